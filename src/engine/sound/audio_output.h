// The SDL audio device: 16-bit stereo, filled from a mixing function on SDL's audio thread.
#pragma once

#include <SDL.h>

#include <functional>

namespace Korvo::Engine {

class AudioOutput {
public:
    // Fills `frames` interleaved stereo float frames (pre-zeroed) at the device's rate.
    using MixFn = std::function<void(float* out, int frames, int rate)>;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens and starts the default device; false with a message on stderr when there is none.
    bool Open(MixFn mix);
    bool IsOpen() const { return device_ != 0; }
    int Rate() const { return rate_; }

private:
    static void Callback(void* self, Uint8* stream, int length);

    MixFn mix_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    int rate_ = 0;
};

}  // namespace Korvo::Engine
