#include "sound/sound_decoder.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>

// stb_vorbis is compiled here, for the engine alone.
#include <stb_vorbis.h>

namespace Korvo::Engine {

namespace {

// Keeps the first two channels of interleaved samples.
void KeepTwoChannels(PcmSound& sound) {
    if (sound.channels <= 2) return;
    const std::int64_t frames = sound.Frames();
    std::vector<std::int16_t> stereo(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t f = 0; f < frames; ++f) {
        stereo[f * 2] = sound.samples[f * sound.channels];
        stereo[f * 2 + 1] = sound.samples[f * sound.channels + 1];
    }
    sound.samples = std::move(stereo);
    sound.channels = 2;
}

bool DecodeWav(const std::uint8_t* bytes, std::size_t size, PcmSound& sound, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr) {
        error = SDL_GetError();
        return false;
    }
    const int channels = spec.channels > 2 ? 2 : spec.channels;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, channels, spec.freq) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return false;
    }
    cvt.len = static_cast<int>(length);
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    if (length > 0) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return false;
    }
    const int outBytes = cvt.needed ? cvt.len_cvt : cvt.len;
    sound.rate = spec.freq;
    sound.channels = channels;
    sound.samples.resize(static_cast<std::size_t>(outBytes) / 2 / channels * channels);
    if (!sound.samples.empty()) std::memcpy(sound.samples.data(), work.data(), sound.samples.size() * 2);
    return true;
}

bool DecodeOgg(const std::uint8_t* bytes, std::size_t size, PcmSound& sound, std::string& error) {
    int channels = 0, rate = 0;
    short* output = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes, static_cast<int>(size), &channels, &rate, &output);
    if (frames < 0 || output == nullptr || channels <= 0 || rate <= 0) {
        std::free(output);
        error = "not a readable Ogg Vorbis stream";
        return false;
    }
    sound.rate = rate;
    sound.channels = channels;
    sound.samples.assign(output, output + static_cast<std::size_t>(frames) * channels);
    std::free(output);
    KeepTwoChannels(sound);
    return true;
}

}  // namespace

bool DecodeSound(const std::uint8_t* bytes, std::size_t size, PcmSound& sound, std::string& error) {
    if (bytes == nullptr || size < 12 || size > static_cast<std::size_t>(INT_MAX)) {
        error = "too short to be a sound";
        return false;
    }
    if (std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0) {
        return DecodeWav(bytes, size, sound, error);
    }
    if (std::memcmp(bytes, "OggS", 4) == 0) return DecodeOgg(bytes, size, sound, error);
    error = "neither WAV nor Ogg Vorbis";
    return false;
}

}  // namespace Korvo::Engine
