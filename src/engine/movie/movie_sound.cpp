#include "movie/movie_sound.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Korvo::Engine {

namespace {
constexpr std::size_t kFeedBytes = 4096;
// Decoded frames kept behind the read position, so that a small step back (the picture's clock putting the
// sound right) needs no decoding from the start.
constexpr std::int64_t kKeepBehind = 16384;
// The rates a sound track may have.
constexpr long kLowestRate = 1000, kHighestRate = 192000;
}  // namespace

// The packets of the file's first Vorbis stream, decoded in order: headers first (Begin), then samples (Next).
class VorbisTrackDecoder {
public:
    explicit VorbisTrackDecoder(const std::string& bytes) : bytes_(bytes) {
        ogg_sync_init(&sync_);
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisTrackDecoder() {
        if (synthesis_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
        if (streamOpen_) ogg_stream_clear(&stream_);
        ogg_sync_clear(&sync_);
    }
    VorbisTrackDecoder(const VorbisTrackDecoder&) = delete;
    VorbisTrackDecoder& operator=(const VorbisTrackDecoder&) = delete;

    MovieSoundTrack::Found Begin();
    // Appends the next decoded frames (interleaved, at most two channels) to `out`; false at the end of the
    // stream or where it breaks off (Damage then says how).
    bool Next(std::vector<std::int16_t>& out);

    int Rate() const { return int(info_.rate); }
    int Channels() const { return channels_; }
    const std::string& Damage() const { return damage_; }

private:
    // The next page of the file; false at its end.
    bool PullPage(ogg_page& page);
    // The next packet of the stream; false at the end of the file or at a gap in the stream.
    bool NextPacket(ogg_packet& packet);

    const std::string& bytes_;
    std::size_t fed_ = 0;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    bool streamOpen_ = false;
    long serial_ = -1;
    bool sawEnd_ = false;  // the stream's last page came
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool synthesis_ = false;
    int channels_ = 0;
    std::string damage_;
};

bool VorbisTrackDecoder::PullPage(ogg_page& page) {
    // A result below 0 is a stretch of bytes that made no page (a damaged page): the stream it belonged to shows
    // a gap at its next page.
    while (ogg_sync_pageout(&sync_, &page) != 1) {
        if (fed_ >= bytes_.size()) return false;
        const std::size_t n = std::min(kFeedBytes, bytes_.size() - fed_);
        char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(n));
        if (buffer == nullptr) return false;
        std::memcpy(buffer, bytes_.data() + fed_, n);
        ogg_sync_wrote(&sync_, static_cast<long>(n));
        fed_ += n;
    }
    return true;
}

bool VorbisTrackDecoder::NextPacket(ogg_packet& packet) {
    for (;;) {
        const int got = ogg_stream_packetout(&stream_, &packet);
        if (got == 1) return true;
        if (got < 0) {
            damage_ = "a part of it is missing";
            return false;
        }
        ogg_page page;
        if (!PullPage(page)) {
            if (!sawEnd_) damage_ = "it ends before its last page";
            return false;
        }
        if (ogg_page_serialno(&page) != serial_) continue;
        ogg_stream_pagein(&stream_, &page);
        sawEnd_ = sawEnd_ || ogg_page_eos(&page) != 0;
    }
}

MovieSoundTrack::Found VorbisTrackDecoder::Begin() {
    // Every stream of an Ogg file starts with a page of its own, and all those pages stand before any other.
    while (!streamOpen_) {
        ogg_page page;
        if (!PullPage(page) || !ogg_page_bos(&page)) return MovieSoundTrack::Found::kNone;
        ogg_stream_state candidate;
        ogg_stream_init(&candidate, ogg_page_serialno(&page));
        ogg_stream_pagein(&candidate, &page);
        ogg_packet packet;
        if (ogg_stream_packetout(&candidate, &packet) != 1 || vorbis_synthesis_idheader(&packet) != 1) {
            ogg_stream_clear(&candidate);
            continue;
        }
        stream_ = candidate;
        streamOpen_ = true;
        serial_ = ogg_page_serialno(&page);
        sawEnd_ = ogg_page_eos(&page) != 0;
        if (vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0) {
            damage_ = "its first header cannot be read";
            return MovieSoundTrack::Found::kDamaged;
        }
    }
    // The comment and set-up headers.
    for (int header = 1; header < 3; ++header) {
        ogg_packet packet;
        if (!NextPacket(packet)) {
            damage_ = "its headers are incomplete";
            return MovieSoundTrack::Found::kDamaged;
        }
        if (vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0) {
            damage_ = "its headers cannot be read";
            return MovieSoundTrack::Found::kDamaged;
        }
    }
    if (info_.channels <= 0 || info_.rate < kLowestRate || info_.rate > kHighestRate) {
        damage_ = "its channels or rate are out of range";
        return MovieSoundTrack::Found::kDamaged;
    }
    if (vorbis_synthesis_init(&dsp_, &info_) != 0) {
        damage_ = "its decoder cannot be set up";
        return MovieSoundTrack::Found::kDamaged;
    }
    vorbis_block_init(&dsp_, &block_);
    synthesis_ = true;
    channels_ = std::min(info_.channels, 2);
    return MovieSoundTrack::Found::kSound;
}

bool VorbisTrackDecoder::Next(std::vector<std::int16_t>& out) {
    if (!synthesis_ || !damage_.empty()) return false;
    for (;;) {
        float** pcm = nullptr;
        const int frames = vorbis_synthesis_pcmout(&dsp_, &pcm);
        if (frames > 0) {
            for (int i = 0; i < frames; ++i) {
                for (int c = 0; c < channels_; ++c) {
                    const float sample = std::clamp(pcm[c][i], -1.0f, 1.0f);
                    out.push_back(static_cast<std::int16_t>(std::lrint(sample * 32767.0f)));
                }
            }
            vorbis_synthesis_read(&dsp_, frames);
            return true;
        }
        ogg_packet packet;
        if (!NextPacket(packet)) return false;
        if (vorbis_synthesis(&block_, &packet) != 0) {
            damage_ = "a packet of it cannot be decoded";
            return false;
        }
        vorbis_synthesis_blockin(&dsp_, &block_);
    }
}

MovieSoundTrack::MovieSoundTrack(std::shared_ptr<const std::string> file) : file_(std::move(file)) {}

MovieSoundTrack::~MovieSoundTrack() = default;

MovieSoundTrack::Opened MovieSoundTrack::Open(std::shared_ptr<const std::string> file) {
    Opened result;
    if (file == nullptr) return result;
    VorbisTrackDecoder probe(*file);
    result.found = probe.Begin();
    if (result.found == Found::kNone) return result;
    if (result.found == Found::kDamaged) {
        result.damage = probe.Damage();
        return result;
    }
    // Once through the stream: its length, and whether it breaks off somewhere.
    const std::int64_t most = std::int64_t(kMostSeconds) * probe.Rate();
    std::int64_t frames = 0;
    std::vector<std::int16_t> chunk;
    while (frames < most && probe.Next(chunk)) {
        frames += std::int64_t(chunk.size()) / probe.Channels();
        chunk.clear();
    }
    frames = std::min(frames, most);
    if (!probe.Damage().empty()) {
        result.found = Found::kDamaged;
        result.damage = probe.Damage();
        result.damagedAtMs = frames * 1000 / probe.Rate();
    }
    if (frames == 0) return result;
    std::unique_ptr<MovieSoundTrack> track(new MovieSoundTrack(std::move(file)));
    track->rate_ = probe.Rate();
    track->channels_ = probe.Channels();
    track->frames_ = frames;
    if (!track->Restart()) return result;
    result.track = std::move(track);
    return result;
}

bool MovieSoundTrack::Restart() {
    decoder_ = std::make_unique<VorbisTrackDecoder>(*file_);
    window_.clear();
    windowStart_ = 0;
    decodedEnd_ = 0;
    return decoder_->Begin() == Found::kSound;
}

bool MovieSoundTrack::DecodeMore() {
    if (decodedEnd_ >= frames_) return false;
    const std::size_t before = window_.size();
    if (!decoder_->Next(window_)) return false;
    // Nothing beyond the track's length (the samples after its most, or after damage found at Open).
    const std::int64_t got = std::int64_t(window_.size() - before) / channels_;
    const std::int64_t kept = std::min(got, frames_ - decodedEnd_);
    window_.resize(before + std::size_t(kept) * std::size_t(channels_));
    decodedEnd_ += kept;
    return kept > 0;
}

const std::int16_t* MovieSoundTrack::Read(std::int64_t start, std::int64_t wanted, std::int64_t& available) {
    available = 0;
    if (start < 0 || start >= frames_ || wanted <= 0 || decoder_ == nullptr) return nullptr;
    // Backwards past the window: decoded afresh from the start of the stream.
    if (start < windowStart_ && !Restart()) return nullptr;
    const auto trimBefore = [this](std::int64_t frame) {
        const std::int64_t drop = std::min(frame - windowStart_, decodedEnd_ - windowStart_);
        if (drop <= 0) return;
        window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop * channels_));
        windowStart_ += drop;
    };
    if (start - windowStart_ > 2 * kKeepBehind) trimBefore(start - kKeepBehind);
    while (decodedEnd_ <= start) {
        if (!DecodeMore()) return nullptr;
        if (start - windowStart_ > 2 * kKeepBehind) trimBefore(start - kKeepBehind);
    }
    available = std::min(wanted, decodedEnd_ - start);
    return window_.data() + (start - windowStart_) * channels_;
}

}  // namespace Korvo::Engine
