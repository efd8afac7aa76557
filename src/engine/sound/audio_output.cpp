/*
 * Opens SDL's default audio device and feeds it from the mixing function given to Open: Callback,
 * on SDL's audio thread, has that function fill a float buffer and rounds the result to 16-bit
 * samples.
 */
#include "sound/audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Korvo::Engine {

AudioOutput::~AudioOutput() {
    // Closing the device ends the callbacks before mix_ is destroyed.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open(MixFn mix) {
    mix_ = std::move(mix);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "sound: no audio (%s); sounds play silently on the game clock\n", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request, so Callback can count on 4 bytes per stereo
    // frame.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        std::fprintf(stderr, "sound: no audio device (%s); sounds play silently on the game clock\n",
                     SDL_GetError());
        return false;
    }
    rate_ = have.freq;
    // The device opens paused, so rate_ is set before the first callback reads it.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Callback(void* self, Uint8* stream, int length) {
    auto* output = static_cast<AudioOutput*>(self);
    const int frames = length / 4;
    thread_local std::vector<float> mix;
    mix.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    output->mix_(mix.data(), frames, output->rate_);
    auto* out = reinterpret_cast<Sint16*>(stream);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // Mixed voices can add up past 16 bits: 40000 becomes 32767.
        out[i] = static_cast<Sint16>(std::clamp(std::lround(mix[i]), -32768L, 32767L));
    }
}

}  // namespace Korvo::Engine
