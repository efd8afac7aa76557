// One voice of a sound: its play state, position and loop region, advanced either by the mixer (frames
// it consumed) or by the engine clock when there is no audio device.
#pragma once

#include <cstdint>

#include "sound/sound_source.h"

namespace Korvo::Engine {

struct Voice {
    enum class State { kStopped, kPlaying, kPaused };

    State state = State::kStopped;
    std::int64_t position = 0;   // frames from the start of the file
    std::int64_t regionStart = 0;
    std::int64_t regionEnd = 0;  // exclusive
    bool loop = false;
    int passesLeft = -1;         // loop passes still to play; -1 endless
    float volume = 1.0f;
    double carry = 0.0;          // fraction of a frame not yet advanced (clock) or resampled (mixer)
    std::uint64_t startSerial = 0;

    // Starts at the region [startMs, endMs) of the sound (0, 0 or an empty region: the whole file). Looping
    // repeats the region; count > 0 plays it that many times and then runs on to the end of the file.
    void Start(const SoundSource& sound, bool looping, int count, int startMs, int endMs);
    // Moves on by `frames`, wrapping at the loop end and stopping at the end.
    void Advance(const SoundSource& sound, std::int64_t frames);
    // Moves on by the frames that `ms` milliseconds hold, keeping the remainder for the next call.
    void AdvanceMs(const SoundSource& sound, std::uint32_t ms);
    // Adds `frames` stereo frames at `outRate` to `out` (interleaved floats), moving the voice on. A source
    // that stops giving samples stops the voice.
    void Mix(SoundSource& sound, float* out, int frames, int outRate);
    // Peak amplitude (0..32767) of the samples within `windowFrames` either side of the position.
    int Peak(SoundSource& sound, std::int64_t windowFrames) const;

    bool IsPlaying() const { return state == State::kPlaying; }
    void Stop() {
        state = State::kStopped;
        position = 0;
    }

private:
    // Where playback goes after the last frame of the loop region or of the file.
    void Wrap(const SoundSource& sound);
};

}  // namespace Korvo::Engine
