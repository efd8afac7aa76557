#include "sound/voice.h"

#include <algorithm>
#include <cstdlib>

namespace Korvo::Engine {

void Voice::Start(const PcmSound& sound, bool looping, int count, int startMs, int endMs) {
    const std::int64_t total = sound.Frames();
    std::int64_t start = std::clamp<std::int64_t>(sound.MsToFrames(std::max(startMs, 0)), 0, total);
    std::int64_t end = endMs > 0 ? std::clamp<std::int64_t>(sound.MsToFrames(endMs), 0, total) : total;
    if (start >= end) {
        start = 0;
        end = total;
    }
    regionStart = start;
    regionEnd = end;
    loop = looping;
    passesLeft = looping && count > 0 ? count : -1;
    position = start;
    carry = 0.0;
    state = total > 0 ? State::kPlaying : State::kStopped;
}

void Voice::Wrap(const PcmSound& sound) {
    if (loop && passesLeft != 0) {
        if (passesLeft > 0 && --passesLeft == 0) {
            // The last pass is done: run on to the end of the file.
            loop = false;
            regionEnd = sound.Frames();
            if (position < regionEnd) return;
        } else {
            position = regionStart + (position - regionEnd);
            return;
        }
    }
    state = State::kStopped;
    position = 0;
}

void Voice::Advance(const PcmSound& sound, std::int64_t frames) {
    while (state == State::kPlaying && frames > 0) {
        const std::int64_t step = std::min(frames, regionEnd - position);
        position += step;
        frames -= step;
        if (position >= regionEnd) Wrap(sound);
    }
}

void Voice::AdvanceMs(const PcmSound& sound, std::uint32_t ms) {
    if (state != State::kPlaying) return;
    const double exact = double(ms) * double(sound.rate) / 1000.0 + carry;
    const auto frames = static_cast<std::int64_t>(exact);
    carry = exact - double(frames);
    Advance(sound, frames);
}

void Voice::Mix(const PcmSound& sound, float* out, int frames, int outRate) {
    const double ratio = double(sound.rate) / double(outRate);
    const std::int16_t* s = sound.samples.data();
    for (int i = 0; i < frames && state == State::kPlaying; ++i) {
        const std::int64_t base = position * sound.channels;
        const float left = s[base];
        const float right = sound.channels > 1 ? s[base + 1] : left;
        out[i * 2] += left * volume;
        out[i * 2 + 1] += right * volume;
        carry += ratio;
        const auto whole = static_cast<std::int64_t>(carry);
        carry -= double(whole);
        Advance(sound, whole);
    }
}

int Voice::Peak(const PcmSound& sound, std::int64_t windowFrames) const {
    const std::int64_t total = sound.Frames();
    const std::int64_t from = std::max<std::int64_t>(0, position - windowFrames);
    const std::int64_t to = std::min(total, position + windowFrames);
    int peak = 0;
    for (std::int64_t i = from * sound.channels; i < to * sound.channels; ++i) {
        peak = std::max(peak, std::abs(int(sound.samples[i])));
    }
    return std::min(peak, 32767);
}

}  // namespace Korvo::Engine
