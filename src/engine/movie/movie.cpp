/*
 * Plays a Theora movie from memory, decoding pictures as the engine clock reaches them and writing
 * them into a texture as 32-bit texels. Open reads the file and parses the headers, Play sets the
 * clock's origin, and CopyFrame, which the caller has to keep calling, does the decoding. File
 * bytes go through libogg's page and packet layers to the Theora decoder. Looping restarts the
 * stream at its first byte and carries the finished frames in passBase_, so one start time serves
 * the whole run. The sound manager plays the sound track, which is moved to the picture's clock
 * when it drifts.
 */
#include "movie/movie.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "os/os.h"
#include "common/faults.h"
#include "movie/movie_sound.h"
#include "sound/sound_manager.h"

namespace Korvo::Engine {

namespace {

constexpr std::size_t kFeedBytes = 4096;

std::uint8_t Clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

Movie::Movie(ICore* core, SoundManager* sound) : core_(core), sound_(sound) {
    if (core_) core_->AddRef();
    if (sound_) sound_->AddRef();
}

// The sound track is removed through sound_, so that has to happen before the reference on the
// sound manager is given up.
Movie::~Movie() {
    ReleaseSoundTrack();
    ReleaseDecoder();
    if (sound_) sound_->Release();
    if (core_) core_->Release();
}

// Can be called repeatedly: the pointers and flags are reset, so nothing is freed twice.
void Movie::ReleaseDecoder() {
    if (decoder_) th_decode_free(decoder_);
    decoder_ = nullptr;
    if (setup_) th_setup_free(setup_);
    setup_ = nullptr;
    if (syncOpen_) {
        th_info_clear(&info_);
        th_comment_clear(&comment_);
        if (streamOpen_) ogg_stream_clear(&stream_);
        ogg_sync_clear(&sync_);
    }
    streamOpen_ = false;
    syncOpen_ = false;
}

// Takes one page from the file, feeding libogg up to 4096 bytes at a time until a page is
// complete. True means only that a page was consumed, perhaps one of another stream, so callers
// ask for a packet again and loop.
bool Movie::PullPage() {
    ogg_page page;
    while (ogg_sync_pageout(&sync_, &page) != 1) {
        const std::string& bytes = *bytes_;
        if (fed_ >= bytes.size()) return false;
        const std::size_t n = std::min(kFeedBytes, bytes.size() - fed_);
        char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(n));
        std::memcpy(buffer, bytes.data() + fed_, n);
        ogg_sync_wrote(&sync_, static_cast<long>(n));
        fed_ += n;
    }
    if (!streamOpen_) {
        // Until the Theora stream is found, only pages that begin a stream matter; others are
        // dropped.
        if (!ogg_page_bos(&page)) return true;
        // A stream begins: is it Theora?
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&page));
        ogg_stream_pagein(&test, &page);
        ogg_packet packet;
        if (ogg_stream_packetpeek(&test, &packet) == 1 && th_decode_headerin(&info_, &comment_, &setup_, &packet) > 0) {
            ogg_stream_packetout(&test, &packet);
            // The struct copy hands libogg's buffers over to stream_, so test must not be cleared
            // on this path. Its first header is already parsed and taken out, and Rewind goes on
            // with the second.
            stream_ = test;
            streamOpen_ = true;
            serial_ = ogg_page_serialno(&page);
        } else {
            ogg_stream_clear(&test);
        }
        return true;
    }
    if (ogg_page_serialno(&page) == serial_) ogg_stream_pagein(&stream_, &page);
    return true;
}

// Starts again from byte 0 with fresh Ogg and Theora state, as both Open and each new pass need.
bool Movie::Rewind() {
    ReleaseDecoder();
    ogg_sync_init(&sync_);
    th_info_init(&info_);
    th_comment_init(&comment_);
    syncOpen_ = true;
    fed_ = 0;
    serial_ = -1;
    // The headers: every packet the header reader accepts, up to the first picture packet, which stays.
    for (;;) {
        ogg_packet packet;
        if (streamOpen_) {
            const int got = ogg_stream_packetpeek(&stream_, &packet);
            if (got == 1) {
                const int r = th_decode_headerin(&info_, &comment_, &setup_, &packet);
                if (r < 0) return false;
                // Zero marks the first picture packet. It was only peeked at, so it stays queued
                // and NextPacket delivers it to the decoder.
                if (r == 0) break;
                ogg_stream_packetout(&stream_, &packet);
                continue;
            }
        }
        if (!PullPage()) return false;
    }
    if (info_.pic_width == 0 || info_.pic_height == 0) return false;
    decoder_ = th_decode_alloc(&info_, setup_);
    return decoder_ != nullptr;
}

bool Movie::NextPacket(ogg_packet& packet) {
    for (;;) {
        const int r = ogg_stream_packetout(&stream_, &packet);
        if (r == 1) return true;
        if (r < 0) continue;  // a gap in the stream: go on with the next packet
        if (!PullPage()) return false;
    }
}

// Whatever was open is dropped first, so a failed Open leaves the movie closed rather than on the
// old file.
int Movie::Open(const char* path) {
    ReleaseSoundTrack();
    ReleaseDecoder();
    opened_ = playing_ = false;
    bytes_.reset();
    IFileLoader* loader = core_ ? core_->GetFileLoader() : nullptr;
    IFileData* data = (loader && path && !ShouldFail("MovieOpen")) ? loader->Open(path, 0) : nullptr;
    if (!data) {
        std::fprintf(stderr, "korvo: the movie %s cannot be read\n", Os::ConsoleText(path).c_str());
        return -1;
    }
    data->Prepare();
    auto bytes = std::make_shared<std::string>();
    // After a short read the string stays empty, and Rewind then fails for want of a page.
    if (data->GetReadSize() == data->GetSize())
        bytes->assign(data->GetData(), static_cast<std::size_t>(data->GetSize()));
    data->Release();
    bytes_ = std::move(bytes);
    opened_ = Rewind();
    if (!opened_) {
        std::fprintf(stderr, "korvo: %s holds no Theora stream\n", Os::ConsoleText(path).c_str());
        ReleaseDecoder();
        bytes_.reset();
        return -1;
    }
    OpenSoundTrack(path);
    return 0;
}

void Movie::OpenSoundTrack(const char* path) {
    MovieSoundTrack::Opened sound = MovieSoundTrack::Open(bytes_);
    if (sound.found == MovieSoundTrack::Found::kDamaged) {
        if (sound.track) {
            std::fprintf(stderr, "korvo: the sound track of %s is damaged (%s): it plays its first %lld ms\n", path,
                         sound.damage.c_str(), static_cast<long long>(sound.damagedAtMs));
        } else {
            std::fprintf(stderr, "korvo: the sound track of %s is damaged (%s): the movie plays without sound\n",
                         path, sound.damage.c_str());
        }
    }
    // The track is moved from here, so the messages above have to test it first. Without a sound
    // manager it is simply discarded.
    if (sound.track && sound_) track_ = sound_->AddTrack(std::move(sound.track));
}

void Movie::ReleaseSoundTrack() {
    if (track_ != 0 && sound_) sound_->RemoveTrack(track_);
    track_ = 0;
}

// Mode 1 loops; any other value plays once. The clock is read after Rewind, so the time spent
// parsing headers does not count as playing time.
int Movie::Play(int mode) {
    if (!opened_ || !Rewind()) return -1;
    loop_ = mode == 1;
    start_ = core_->GetTime();
    passBase_ = 0;
    decoded_ = 0;
    pictureNew_ = false;
    playing_ = true;
    if (track_ != 0) sound_->PlayTrack(track_, 0, volume_);
    return 0;
}

// The decoder and frame count remain, so CopyFrame can still deliver the last decoded picture.
void Movie::Stop() {
    playing_ = false;
    if (track_ != 0) sound_->StopTrack(track_);
}

void Movie::SetVolume(float volume) {
    volume_ = volume;
    if (track_ != 0) sound_->SetTrackVolume(track_, volume);
}

// Counting from 1 makes the first picture due at once. At 30 frames a second, 100 ms gives 100 *
// 30 / 1000 + 1 = 4 in the first pass. A rate of zero in the header falls back to 30 over 1.
std::int64_t Movie::DueFrame() const {
    const std::uint32_t elapsed = core_->GetTime() - start_;
    const std::int64_t num = info_.fps_numerator ? info_.fps_numerator : 30;
    const std::int64_t den = info_.fps_denominator ? info_.fps_denominator : 1;
    return std::int64_t(elapsed) * num / (den * 1000) + 1 - passBase_;
}

int Movie::PassMs() const {
    const std::uint32_t elapsed = core_->GetTime() - start_;
    const std::int64_t num = info_.fps_numerator ? info_.fps_numerator : 30;
    const std::int64_t den = info_.fps_denominator ? info_.fps_denominator : 1;
    // Earlier passes are turned back into time: after 90 frames at 30 a second, 3000 ms are taken
    // off, so 3100 ms on the clock is 100 ms into this pass.
    return static_cast<int>(std::int64_t(elapsed) - passBase_ * den * 1000 / num);
}

void Movie::FollowPicture() {
    if (track_ == 0) return;
    if (!playing_) {
        sound_->StopTrack(track_);
        return;
    }
    // A sound track that has ended stays ended (it may be shorter than the picture); a playing one that strays
    // from the clock, a device's for instance, is put back.
    const int position = sound_->GetTrackPosition(track_);
    const int due = PassMs();
    // With 500 ms due, a track at 430 ms is left alone, while one at 400 ms is restarted at 500.
    if (position >= 0 && std::abs(position - due) > kSyncToleranceMs) sound_->PlayTrack(track_, due, volume_);
}

// Late calls catch up by decoding each frame in turn, since Theora pictures build on earlier ones,
// but only the newest is converted.
int Movie::CopyFrame(ITexture* texture) {
    if (!opened_ || !decoder_) return -1;
    if (playing_) {
        std::int64_t due = DueFrame();
        while (decoded_ < due) {
            ogg_packet packet;
            if (!NextPacket(packet)) {
                // A pass that gave no frames ends playback even when looping; otherwise an empty
                // stream would rewind forever.
                if (!loop_ || decoded_ == 0 || !Rewind()) {
                    playing_ = false;
                    break;
                }
                // The next pass starts where this one ended on the clock, and its sound with it.
                passBase_ += decoded_;
                decoded_ = 0;
                // Due again relative to the new pass: 94 after a 90-frame pass becomes 4.
                due = DueFrame();
                if (track_ != 0) sound_->PlayTrack(track_, PassMs(), volume_);
                continue;
            }
            th_decode_packetin(decoder_, &packet, nullptr);
            ++decoded_;
            pictureNew_ = true;
        }
        FollowPicture();
    }
    if (decoded_ == 0) return -1;
    // Without a texture the picture stays marked as new, so a later call that brings one still
    // receives it.
    if (pictureNew_ && texture) {
        Convert(texture);
        pictureNew_ = false;
    }
    return 0;
}

void Movie::Convert(ITexture* texture) {
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(decoder_, planes) != 0) return;
    if (texture->Lock(0, 0, 0) < 0) return;
    std::uint8_t* bits = texture->GetBits();
    if (!bits) {
        texture->Unlock();
        return;
    }
    const int pitch = texture->GetPitch();
    const Point2D<int> size = texture->GetSize();
    // Chroma is halved across in 4:2:0 and 4:2:2, but halved down only in 4:2:0.
    const int xShift = info_.pixel_fmt == TH_PF_444 ? 0 : 1;
    const int yShift = info_.pixel_fmt == TH_PF_420 ? 1 : 0;
    const int w = std::min(int(info_.pic_width), size.x);
    const int h = std::min(int(info_.pic_height), size.y);
    for (int y = 0; y < h; ++y) {
        // The planes hold the whole coded frame, so the visible picture's offset is added before
        // the chroma shift. With pic_y 8, row 3 reads luma row 11 and, in 4:2:0, chroma row 5.
        const int py = int(info_.pic_y) + y;
        const unsigned char* luma = planes[0].data + py * planes[0].stride;
        const unsigned char* cb = planes[1].data + (py >> yShift) * planes[1].stride;
        const unsigned char* cr = planes[2].data + (py >> yShift) * planes[2].stride;
        std::uint8_t* out = bits + y * pitch;
        for (int x = 0; x < w; ++x) {
            const int px = int(info_.pic_x) + x;
            // BT.601 video range, in integers so that every machine makes the same texels.
            const int c = luma[px] - 16;
            const int d = cb[px >> xShift] - 128;
            const int e = cr[px >> xShift] - 128;
            // Bytes go out as blue, green, red, alpha. The factors are scaled by 256, and 128
            // rounds the shift: with neutral chroma, luma 16 gives 0 and 235 gives 255.
            out[x * 4 + 0] = Clamp((298 * c + 516 * d + 128) >> 8);
            out[x * 4 + 1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
            out[x * 4 + 2] = Clamp((298 * c + 409 * e + 128) >> 8);
            out[x * 4 + 3] = 255;
        }
    }
    texture->Unlock();
}

}  // namespace Korvo::Engine
