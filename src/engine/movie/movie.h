// IMovie over libtheora: the whole file is read at Open; frames are decoded in order as the engine clock
// reaches them, so a frame is due at (time since Play) x frame rate and a headless run sees the same frames
// every time. Only the Theora stream is read; a sound track is ignored.
#pragma once

#include <theora/theoradec.h>

#include <cstdint>
#include <string>

#include "common/ref_counted.h"
#include "korvo/core.h"

namespace Korvo::Engine {

class Movie final : public RefCounted<IMovie> {
public:
    // Holds a reference on the core, whose clock and file loader it uses.
    explicit Movie(ICore* core);

    int Open(const char* path) override;
    int GetWidth() override { return opened_ ? int(info_.pic_width) : 0; }
    int GetHeight() override { return opened_ ? int(info_.pic_height) : 0; }
    int Play(int mode) override;
    void Stop() override { playing_ = false; }
    int IsPlaying() override { return playing_ ? 1 : 0; }
    void SetVolume(float volume) override { volume_ = volume; }
    float GetVolume() override { return volume_; }
    int CopyFrame(ITexture* texture) override;

    // Frames decoded since Play (for tests).
    int GetDecodedFrames() const { return decoded_; }

private:
    ~Movie() override;
    // Back to the first picture packet: headers parsed, decoder made. False when the file is no Theora.
    bool Rewind();
    void ReleaseDecoder();
    // The next Theora packet of the file; false at its end.
    bool NextPacket(ogg_packet& packet);
    bool PullPage();
    // The frame index due at the clock (frames counted from 1).
    std::int64_t DueFrame() const;
    void Convert(ITexture* texture);

    ICore* core_;
    std::string bytes_;
    bool opened_ = false;
    bool playing_ = false;
    bool loop_ = false;
    float volume_ = 1.0f;
    std::uint32_t start_ = 0;
    int decoded_ = 0;
    bool pictureNew_ = false;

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
