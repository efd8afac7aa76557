#include "sound/vorbis_stream.h"

#include <algorithm>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Korvo::Engine {

namespace {
// Decoded frames kept behind the read position before the window is trimmed.
constexpr std::int64_t kKeepBehind = 8192;
}  // namespace

VorbisStream::~VorbisStream() {
    if (decoder_ != nullptr) stb_vorbis_close(decoder_);
}

std::unique_ptr<VorbisStream> VorbisStream::Open(std::string bytes, std::string& error) {
    std::unique_ptr<VorbisStream> stream(new VorbisStream());
    stream->bytes_ = std::move(bytes);
    int code = 0;
    stream->decoder_ = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(stream->bytes_.data()),
                                              static_cast<int>(stream->bytes_.size()), &code, nullptr);
    if (stream->decoder_ == nullptr) {
        error = "not a readable Ogg Vorbis stream";
        return nullptr;
    }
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
        const std::int64_t drop = start - windowStart_ - kKeepBehind / 2;
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop) * channels_);
        windowStart_ += drop;
    }
    while (windowEnd() <= start) {
        if (!DecodeMore()) return nullptr;
    }
    available = std::min(wanted, windowEnd() - start);
    return window_.data() + (start - windowStart_) * channels_;
}

}  // namespace Korvo::Engine
