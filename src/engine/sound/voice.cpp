/*
 * Moves a voice through its sound and reads samples at its position. Start sets the region and the
 * pass count; from then on Mix or AdvanceMs drives the voice, both through Advance, which calls
 * Wrap at the region's end to loop, run on or stop. While a voice plays, position stays below
 * regionEnd, and Advance and Mix rely on that.
 */
#include "sound/voice.h"

#include <algorithm>
#include <cstdlib>

namespace Korvo::Engine {

void Voice::Start(const SoundSource& sound, bool looping, int count, int startMs, int endMs) {
    const std::int64_t total = sound.Frames();
    std::int64_t start = std::clamp<std::int64_t>(sound.MsToFrames(std::max(startMs, 0)), 0, total);
    std::int64_t end = endMs > 0 ? std::clamp<std::int64_t>(sound.MsToFrames(endMs), 0, total) : total;
    // Also covers a start past the end of the sound. A sound with frames thus gets a non-empty
    // region, and each turn of the loop in Advance uses up at least one frame.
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

void Voice::Wrap(const SoundSource& sound) {
    if (loop && passesLeft != 0) {
        // With a count of 2 the first wrap leaves 1 and jumps back; the second leaves 0 and ends
        // the looping, so the region is heard twice. An endless -1 skips the countdown.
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
    Stop();
}

void Voice::Advance(const SoundSource& sound, std::int64_t frames) {
    while (state == State::kPlaying && frames > 0) {
        const std::int64_t step = std::min(frames, regionEnd - position);
        position += step;
        frames -= step;
        if (position >= regionEnd) Wrap(sound);
    }
}

void Voice::AdvanceMs(const SoundSource& sound, std::uint32_t ms) {
    if (state != State::kPlaying) return;
    const double exact = double(ms) * double(sound.Rate()) / 1000.0 + carry;
    const auto frames = static_cast<std::int64_t>(exact);
    // At 22050 Hz, 16 ms are 352.8 frames: 352 are played and 0.8 is kept, so the next 16 ms give
    // 353.
    carry = exact - double(frames);
    Advance(sound, frames);
}

void Voice::Mix(SoundSource& sound, float* out, int frames, int outRate) {
    const double ratio = double(sound.Rate()) / double(outRate);
    const int channels = sound.Channels();
    int i = 0;
    while (i < frames && state == State::kPlaying) {
        std::int64_t available = 0;
        const std::int16_t* run = sound.Read(position, regionEnd - position, available);
        if (run == nullptr || available <= 0) {
            Stop();
            break;
        }
        // Mix from this run until the position leaves it (its end, or a wrap back to the loop start).
        const std::int64_t runStart = position;
        while (i < frames && state == State::kPlaying && position >= runStart && position < runStart + available) {
            const std::int16_t* s = run + (position - runStart) * channels;
            const float left = s[0];
            const float right = channels > 1 ? s[1] : left;
            out[i * 2] += left * volume;
            out[i * 2 + 1] += right * volume;
            ++i;
            carry += ratio;
            // At 22050 Hz into 44100 the ratio is 0.5, so each source frame serves two output
            // frames; nothing is interpolated.
            const auto whole = static_cast<std::int64_t>(carry);
            carry -= double(whole);
            Advance(sound, whole);
        }
    }
}

int Voice::Peak(SoundSource& sound, std::int64_t windowFrames) const {
    std::int64_t from = std::max<std::int64_t>(0, position - windowFrames);
    const std::int64_t to = std::min(sound.Frames(), position + windowFrames);
    int peak = 0;
    while (from < to) {
        std::int64_t available = 0;
        const std::int16_t* run = sound.Read(from, to - from, available);
        if (run == nullptr || available <= 0) break;
        for (std::int64_t i = 0; i < available * sound.Channels(); ++i) peak = std::max(peak, std::abs(int(run[i])));
        from += available;
    }
    // The magnitude of -32768 is 32768, one above the stated range.
    return std::min(peak, 32767);
}

}  // namespace Korvo::Engine
