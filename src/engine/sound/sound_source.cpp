/*
 * Turns the bytes of a sound file into a source that voices read frames from. OpenSound looks at
 * the leading signature and hands the bytes to the WAV decoder, the whole-file Ogg Vorbis decoder
 * or VorbisStream. Both decoders here end in a DecodedSound with at most two channels of 16-bit
 * samples at the file's own rate, since Voice::Mix adapts the rate while playing. Failures come
 * back as null with a message in error.
 */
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
    // A trailing partial frame is not counted: 5 samples in stereo make 2 frames, so Read never
    // hands out half a frame.
    frames_ = channels > 0 ? std::int64_t(samples_.size()) / channels : 0;
}

const std::int16_t* DecodedSound::Read(std::int64_t start, std::int64_t wanted, std::int64_t& available) {
    available = 0;
    if (start < 0 || start >= frames_ || wanted <= 0) return nullptr;
    available = std::min(wanted, frames_ - start);
    return samples_.data() + start * channels_;
}

namespace {

std::unique_ptr<SoundSource> DecodeWav(const std::string& bytes, std::string& error) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL close rw itself, on failure too, so no path here frees it.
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
    // SDL converts in place and the data may grow on the way, 8-bit samples doubling to 16-bit for
    // one, so the buffer is len_mult times the input.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    if (length > 0) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // len_cvt counts only after a conversion that ran; otherwise the data still has its loaded
    // length.
    const int outBytes = cvt.needed ? cvt.len_cvt : cvt.len;
    // Rounds down to whole frames: 10 bytes of stereo are 5 samples, of which 4 are kept.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(outBytes) / 2 / channels * channels);
    if (!samples.empty()) std::memcpy(samples.data(), work.data(), samples.size() * 2);
    return std::make_unique<DecodedSound>(wav.freq, channels, std::move(samples));
}

// The whole stream decoded at once; the decoder's memory is ours (OpenVorbisMemory), so a stream that turns out
// damaged half-way leaks nothing.
std::unique_ptr<SoundSource> DecodeOgg(const std::string& bytes, std::string& error) {
    std::vector<char> arena;
    stb_vorbis* decoder = OpenVorbisMemory(bytes, arena, error);
    if (decoder == nullptr) return nullptr;
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    if (info.channels <= 0 || info.sample_rate == 0 || info.sample_rate > INT_MAX) {
        stb_vorbis_close(decoder);
        error = "an Ogg Vorbis stream without channels or rate";
        return nullptr;
    }
    const int channels = std::min(info.channels, 2);
    std::vector<std::int16_t> samples;
    std::vector<short> chunk(std::size_t(4096) * std::size_t(channels));
    for (;;) {
        // The length is given in shorts over all channels but the result in frames, hence the
        // multiplication below.
        const int got = stb_vorbis_get_samples_short_interleaved(decoder, channels, chunk.data(),
                                                                 static_cast<int>(chunk.size()));
        if (got <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(got) * channels);
    }
    stb_vorbis_close(decoder);
    if (samples.empty()) {
        error = "an Ogg Vorbis stream without samples";
        return nullptr;
    }
    return std::make_unique<DecodedSound>(static_cast<int>(info.sample_rate), channels, std::move(samples));
}

}  // namespace

std::unique_ptr<SoundSource> OpenSound(std::string bytes, bool stream, std::string& error) {
    // The WAVE check reads up to byte 12, and the decoders take the size as an int.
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
