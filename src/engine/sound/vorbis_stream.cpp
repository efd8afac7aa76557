/*
 * Opens Ogg Vorbis data inside a caller's arena and serves a stream's samples from a window of
 * decoded frames. Read first places the window, by seeking or by dropping old frames, then lets
 * DecodeMore append chunks until the wanted frame is in it. Window and decoder must stay in step:
 * the decoder's next frame is the one at the window's end, so the decoder moves only in SeekTo and
 * DecodeMore.
 */
#include "sound/vorbis_stream.h"

#include <algorithm>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Korvo::Engine {

namespace {
// Decoded frames kept behind the read position before the window is trimmed.
constexpr std::int64_t kKeepBehind = 8192;
// The decoder's memory: first try and bound. Ordinary streams need some 100 to 300 KB.
constexpr std::size_t kFirstArena = 256 * 1024;
constexpr std::size_t kMaxArena = 32 * 1024 * 1024;
}  // namespace

stb_vorbis* OpenVorbisMemory(const std::string& bytes, std::vector<char>& arena, std::string& error) {
    for (std::size_t size = kFirstArena; size <= kMaxArena; size *= 2) {
        arena.assign(size, 0);
        stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        int code = 0;
        stb_vorbis* decoder = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                     static_cast<int>(bytes.size()), &code, &alloc);
        if (decoder != nullptr) return decoder;
        // Only a lack of memory is worth another try with a doubled arena; a larger one would not
        // cure other errors.
        if (code != VORBIS_outofmem) {
            error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
            arena.clear();
            return nullptr;
        }
    }
    error = "an Ogg Vorbis stream whose decoder needs more than " + std::to_string(kMaxArena / (1024 * 1024)) +
            " MB";
    arena.clear();
    return nullptr;
}

VorbisStream::~VorbisStream() {
    // Runs before the members are destroyed, while the arena the decoder lives in and the bytes it
    // reads still exist.
    if (decoder_ != nullptr) stb_vorbis_close(decoder_);
}

std::unique_ptr<VorbisStream> VorbisStream::Open(std::string bytes, std::string& error) {
    std::unique_ptr<VorbisStream> stream(new VorbisStream());
    stream->bytes_ = std::move(bytes);
    // The decoder reads the compressed bytes in place, so it is opened on the member, which must
    // not change afterwards.
    stream->decoder_ = OpenVorbisMemory(stream->bytes_, stream->arena_, error);
    if (stream->decoder_ == nullptr) return nullptr;
    const stb_vorbis_info info = stb_vorbis_get_info(stream->decoder_);
    const unsigned int length = stb_vorbis_stream_length_in_samples(stream->decoder_);
    if (info.channels <= 0 || info.sample_rate == 0 || length == 0) {
        error = "an Ogg Vorbis stream without samples";
        return nullptr;
    }
    stream->rate_ = static_cast<int>(info.sample_rate);
    stream->channels_ = std::min(info.channels, 2);
    stream->frames_ = length;
    stream->chunk_.resize(static_cast<std::size_t>(kChunkFrames) * stream->channels_);
    return stream;
}

bool VorbisStream::DecodeMore() {
    const int got = stb_vorbis_get_samples_short_interleaved(decoder_, channels_, chunk_.data(),
                                                             static_cast<int>(chunk_.size()));
    if (got <= 0) return false;
    window_.insert(window_.end(), chunk_.begin(), chunk_.begin() + static_cast<std::ptrdiff_t>(got) * channels_);
    return true;
}

bool VorbisStream::SeekTo(std::int64_t frame) {
    // The window must stay contiguous, so frames from before the jump cannot be kept.
    window_.clear();
    windowStart_ = frame;
    return stb_vorbis_seek(decoder_, static_cast<unsigned int>(frame)) != 0;
}

const std::int16_t* VorbisStream::Read(std::int64_t start, std::int64_t wanted, std::int64_t& available) {
    available = 0;
    if (start < 0 || start >= frames_ || wanted <= 0) return nullptr;
    const auto windowEnd = [&] { return windowStart_ + std::int64_t(window_.size()) / channels_; };
    // Forward reads within reach continue the decode; anything else seeks.
    if (start < windowStart_ || start > windowEnd() + kChunkFrames) {
        if (!SeekTo(start)) return nullptr;
    } else if (start - windowStart_ > kKeepBehind) {
        // Keeps 4096 frames behind start: with the window from 0 and start at 10000, 5904 are
        // dropped. As start is at most kChunkFrames past the window's end, drop cannot exceed the
        // window; that needs kKeepBehind to be at least twice kChunkFrames.
        const std::int64_t drop = start - windowStart_ - kKeepBehind / 2;
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop) * channels_);
        windowStart_ += drop;
    }
    // The end is exclusive, so a window ending exactly at start has nothing to return yet. A gap
    // of up to one chunk is decoded through rather than sought over.
    while (windowEnd() <= start) {
        if (!DecodeMore()) return nullptr;
    }
    available = std::min(wanted, windowEnd() - start);
    return window_.data() + (start - windowStart_) * channels_;
}

}  // namespace Korvo::Engine
