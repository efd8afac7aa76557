#include "sound/sound_source.h"

#include <SDL.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "sound/vorbis_stream.h"

// stb_vorbis is compiled here, for the engine alone.
#include <stb_vorbis.h>

namespace Korvo::Engine {

DecodedSound::DecodedSound(int rate, int channels, std::vector<std::int16_t> samples) : samples_(std::move(samples)) {
    rate_ = rate;
    channels_ = channels;
    frames_ = channels > 0 ? std::int64_t(samples_.size()) / channels : 0;
}

const std::int16_t* DecodedSound::Read(std::int64_t start, std::int64_t wanted, std::int64_t& available) {
    available = 0;
    if (start < 0 || start >= frames_ || wanted <= 0) return nullptr;
    available = std::min(wanted, frames_ - start);
    return samples_.data() + start * channels_;
}

namespace {

// Keeps the first two channels of interleaved samples.
std::vector<std::int16_t> FirstTwoChannels(const std::int16_t* samples, std::int64_t frames, int channels) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * std::min(channels, 2));
    if (channels <= 2) {
        if (!out.empty()) std::memcpy(out.data(), samples, out.size() * 2);
        return out;
    }
    for (std::int64_t f = 0; f < frames; ++f) {
        out[f * 2] = samples[f * channels];
        out[f * 2 + 1] = samples[f * channels + 1];
    }
    return out;
}

std::unique_ptr<SoundSource> DecodeWav(const std::string& bytes, std::string& error) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length) == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    const int channels = wav.channels > 2 ? 2 : wav.channels;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, channels, wav.freq) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    cvt.len = static_cast<int>(length);
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    if (length > 0) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const int outBytes = cvt.needed ? cvt.len_cvt : cvt.len;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(outBytes) / 2 / channels * channels);
    if (!samples.empty()) std::memcpy(samples.data(), work.data(), samples.size() * 2);
    return std::make_unique<DecodedSound>(wav.freq, channels, std::move(samples));
}

std::unique_ptr<SoundSource> DecodeOgg(const std::string& bytes, std::string& error) {
    int channels = 0, rate = 0;
    short* output = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &output);
    if (frames < 0 || output == nullptr || channels <= 0 || rate <= 0) {
        std::free(output);
        error = "not a readable Ogg Vorbis stream";
        return nullptr;
    }
    auto sound = std::make_unique<DecodedSound>(rate, std::min(channels, 2), FirstTwoChannels(output, frames, channels));
    std::free(output);
    return sound;
}

}  // namespace

std::unique_ptr<SoundSource> OpenSound(std::string bytes, bool stream, std::string& error) {
    if (bytes.size() < 12 || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "too short to be a sound";
        return nullptr;
    }
    if (bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0) return DecodeWav(bytes, error);
    if (bytes.compare(0, 4, "OggS") == 0) {
        if (stream) return VorbisStream::Open(std::move(bytes), error);
        return DecodeOgg(bytes, error);
    }
    error = "neither WAV nor Ogg Vorbis";
    return nullptr;
}

}  // namespace Korvo::Engine
