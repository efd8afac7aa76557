// IMovie over libtheora and libvorbis: the whole file is read at Open; frames are decoded in order as the engine
// clock reaches them, so a frame is due at (time since Play) x frame rate and a headless run sees the same frames
// every time. The first Vorbis stream, when there is one, is the sound track: the sound manager mixes it as one of
// its tracks, started with the picture and kept on the picture's clock (docs/formats.md, "Movies").
#pragma once

#include <theora/theoradec.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/ref_counted.h"
#include "korvo/core.h"

namespace Korvo::Engine {

class SoundManager;

class Movie final : public RefCounted<IMovie> {
public:
    // Holds a reference on the core, whose clock and file loader it uses, and on the sound manager that plays
    // the sound track (none: the movie plays silently).
    Movie(ICore* core, SoundManager* sound);

    int Open(const char* path) override;
    int GetWidth() override { return opened_ ? int(info_.pic_width) : 0; }
    int GetHeight() override { return opened_ ? int(info_.pic_height) : 0; }
    int Play(int mode) override;
    void Stop() override;
    int IsPlaying() override { return playing_ ? 1 : 0; }
    void SetVolume(float volume) override;
    float GetVolume() override { return volume_; }
    int CopyFrame(ITexture* texture) override;

    // Frames decoded since the picture last started from its first frame (for tests).
    int GetDecodedFrames() const { return decoded_; }
    // The sound track's handle in the sound manager; 0 when the movie has none (for tests).
    int GetSoundTrack() const { return track_; }

    // The most the sound track may stray from the picture's clock before it is put back (a device mixes
    // ahead of the clock by about one of its buffers).
    static constexpr int kSyncToleranceMs = 80;

private:
    ~Movie() override;
    // Back to the first picture packet: headers parsed, decoder made. False when the file is no Theora.
    bool Rewind();
    void ReleaseDecoder();
    // The next Theora packet of the file; false at its end.
    bool NextPacket(ogg_packet& packet);
    bool PullPage();
    // The frame index of this pass due at the clock (frames counted from 1).
    std::int64_t DueFrame() const;
    // Milliseconds of the clock since this pass of the picture began.
    int PassMs() const;
    void Convert(ITexture* texture);
    // Opens the sound track of the file just read; a damaged one is named on stderr.
    void OpenSoundTrack(const char* path);
    void ReleaseSoundTrack();
    // Keeps the sound track where the picture's clock says it should be.
    void FollowPicture();

    ICore* core_;
    SoundManager* sound_;
    std::shared_ptr<const std::string> bytes_;
    bool opened_ = false;
    bool playing_ = false;
    bool loop_ = false;
    float volume_ = 1.0f;
    std::uint32_t start_ = 0;
    // Frames of the picture's earlier passes (a loop), counted from Play.
    std::int64_t passBase_ = 0;
    int decoded_ = 0;
    bool pictureNew_ = false;
    int track_ = 0;

    bool syncOpen_ = false;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    bool streamOpen_ = false;
    long serial_ = -1;
    std::size_t fed_ = 0;
    th_info info_{};
    th_comment comment_{};
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* decoder_ = nullptr;
};

}  // namespace Korvo::Engine
