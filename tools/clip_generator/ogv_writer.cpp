/*
 * Turns finished pictures and mono samples into one Ogg file holding a Theora and a Vorbis stream.
 * Each encoder passes its packets through an Ogg stream of its own, and TakePages copies out the
 * pages that come ready, stamped with their end times. WriteOgv collects these pages in memory,
 * merges the data pages by time and only then opens the file. Within an encoder, Headers must run
 * before Pictures or Samples, since a stream has to start with its header packets.
 */
#include "ogv_writer.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace clip_generator {

namespace {

// A page carries its stream's serial number, which is how a reader tells the interleaved streams
// apart, so the two must differ.
constexpr int kPictureSerial = 0x5441564d;
constexpr int kSoundSerial = 0x54415653;
constexpr int kPictureQuality = 56;  // Theora's 0..63
constexpr float kSoundQuality = 0.4f;  // Vorbis's -0.1..1
// Samples handed to the sound encoder at a time (it works on the stack in proportion to what one call gets).
constexpr int kSoundChunk = 4096;

// A page and the time its last finished packet ends at (seconds).
struct TimedPage {
    double end;
    std::string bytes;
};

// Copies the page, because an ogg_page only points into buffers of the stream that later calls on
// it reuse.
std::string Bytes(const ogg_page& page) {
    std::string out(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
    return out;
}

// The pages the stream has ready (all of them when flushing), each timed by its granule position (`timeOf`
// with `codec`); a page on which no packet ends keeps the time of the one before.
template <typename Context>
void TakePages(ogg_stream_state& stream, bool flush, double (*timeOf)(Context*, ogg_int64_t), Context* codec,
               std::vector<TimedPage>& out) {
    ogg_page page;
    // Pageout holds packets back until a page is reasonably full, while flush also gives out a
    // short page.
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        // The inherited time keeps a stream's pages in ascending order, which the merge in
        // WriteOgv relies on; a granule of -1 has no time of its own.
        const double before = out.empty() ? 0.0 : out.back().end;
        out.push_back({granule >= 0 ? timeOf(codec, granule) : before, Bytes(page)});
    }
}

// Owns the Theora encoder and its Ogg stream. Copying is deleted because a copy would free the
// same encoder and buffers twice.
class PictureEncoder {
public:
    explicit PictureEncoder(const ClipFormat& format) : format_(format) {
        th_info info;
        th_info_init(&info);
        info.frame_width = std::uint32_t(format.width);
        info.frame_height = std::uint32_t(format.height);
        info.pic_width = std::uint32_t(format.width);
        info.pic_height = std::uint32_t(format.height);
        info.fps_numerator = std::uint32_t(format.framesPerSecond);
        info.fps_denominator = 1;
        info.aspect_numerator = info.aspect_denominator = 1;
        info.pixel_fmt = TH_PF_420;
        info.colorspace = TH_CS_UNSPECIFIED;
        info.quality = kPictureQuality;
        // The low 6 bits of a granule position count the pictures since the last key frame, so key
        // frames lie at most 64 pictures apart.
        info.keyframe_granule_shift = 6;
        // Returns null for settings Theora refuses, such as a frame width or height that is not a
        // multiple of 16. Ready() reports that, and must be checked before the other methods use
        // the encoder.
        encoder_ = th_encode_alloc(&info);
        th_info_clear(&info);
        th_comment_init(&comment_);
        ogg_stream_init(&stream_, kPictureSerial);
    }
    ~PictureEncoder() {
        th_comment_clear(&comment_);
        if (encoder_) th_encode_free(encoder_);
        ogg_stream_clear(&stream_);
    }
    PictureEncoder(const PictureEncoder&) = delete;
    PictureEncoder& operator=(const PictureEncoder&) = delete;

    bool Ready() const { return encoder_ != nullptr; }

    // The first header alone on the stream's first page, then the others.
    void Headers(std::vector<TimedPage>& first, std::vector<TimedPage>& rest) {
        ogg_packet packet;
        bool firstPacket = true;
        // Called until it returns 0, as Theora hands over its header packets one at a time.
        while (th_encode_flushheader(encoder_, &comment_, &packet) > 0) {
            ogg_stream_packetin(&stream_, &packet);
            if (firstPacket) TakePages(stream_, true, TimeOf, Codec(), first);
            firstPacket = false;
        }
        TakePages(stream_, true, TimeOf, Codec(), rest);
    }

    bool Pictures(const std::vector<Picture>& pictures, std::vector<TimedPage>& pages) {
        const int w = format_.width, h = format_.height;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            // A copy, because the plane buffers take non-const pointers and the caller's pictures
            // are const.
            Picture picture = pictures[i];
            th_ycbcr_buffer planes;
            planes[0] = {w, h, w, picture.y.data()};
            // 4:2:0 keeps one colour sample for each 2 by 2 block, so both colour planes have half
            // the width, height and stride.
            planes[1] = {w / 2, h / 2, w / 2, picture.cb.data()};
            planes[2] = {w / 2, h / 2, w / 2, picture.cr.data()};
            if (th_encode_ycbcr_in(encoder_, planes) != 0) return false;
            ogg_packet packet;
            // The second argument is true only at the last picture, which lets the encoder mark
            // the end of the stream on its final packet.
            while (th_encode_packetout(encoder_, i + 1 == pictures.size(), &packet) > 0)
                ogg_stream_packetin(&stream_, &packet);
            TakePages(stream_, false, TimeOf, Codec(), pages);
        }
        // Flushes the packets still waiting for a full page; otherwise the clip's last pictures
        // would be lost.
        TakePages(stream_, true, TimeOf, Codec(), pages);
        return true;
    }

private:
    // Gives the time at which the picture ends, not starts: at 24 pictures a second, the one with
    // index 23 gives 1.0.
    static double TimeOf(th_enc_ctx* encoder, ogg_int64_t granule) { return th_granule_time(encoder, granule); }
    th_enc_ctx* Codec() { return encoder_; }

    ClipFormat format_;
    th_enc_ctx* encoder_ = nullptr;
    th_comment comment_{};
    ogg_stream_state stream_{};
};

// The Vorbis counterpart, for one channel. The block refers to the analysis state and that state
// to info_, so the object must stay where it was built.
class SoundEncoder {
public:
    explicit SoundEncoder(const ClipFormat& format) {
        vorbis_info_init(&info_);
        ready_ = vorbis_encode_init_vbr(&info_, 1, format.sampleRate, kSoundQuality) == 0;
        vorbis_comment_init(&comment_);
        if (ready_) {
            vorbis_analysis_init(&dsp_, &info_);
            vorbis_block_init(&dsp_, &block_);
        }
        ogg_stream_init(&stream_, kSoundSerial);
    }
    ~SoundEncoder() {
        ogg_stream_clear(&stream_);
        // The analysis state exists only if the setup succeeded, and it is cleared before info_,
        // whose setup it still reads.
        if (ready_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    SoundEncoder(const SoundEncoder&) = delete;
    SoundEncoder& operator=(const SoundEncoder&) = delete;

    bool Ready() const { return ready_; }

    void Headers(std::vector<TimedPage>& first, std::vector<TimedPage>& rest) {
        ogg_packet id, comment, code;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comment, &code);
        ogg_stream_packetin(&stream_, &id);
        // Flushed before the other two headers go in, so that the identification header has the
        // first page to itself.
        TakePages(stream_, true, TimeOf, Codec(), first);
        ogg_stream_packetin(&stream_, &comment);
        ogg_stream_packetin(&stream_, &code);
        TakePages(stream_, true, TimeOf, Codec(), rest);
    }

    void Samples(const std::vector<float>& samples, std::vector<TimedPage>& pages) {
        for (std::size_t first = 0; first < samples.size(); first += kSoundChunk) {
            // The last chunk may be short: 132300 samples make 32 chunks of 4096 and one of 1228.
            const int count = int(std::min<std::size_t>(kSoundChunk, samples.size() - first));
            float** buffer = vorbis_analysis_buffer(&dsp_, count);
            std::copy_n(samples.begin() + std::ptrdiff_t(first), count, buffer[0]);
            vorbis_analysis_wrote(&dsp_, count);
            Drain(pages);
        }
        // Zero samples tell the encoder that the input has ended, so the Drain that follows gets
        // the remaining blocks and the end-of-stream mark.
        vorbis_analysis_wrote(&dsp_, 0);
        Drain(pages);
        TakePages(stream_, true, TimeOf, Codec(), pages);
    }

private:
    void Drain(std::vector<TimedPage>& pages) {
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            // No packet is asked for here, since the block goes through the bitrate manager, which
            // must be emptied before it takes the next one.
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet)) ogg_stream_packetin(&stream_, &packet);
            TakePages(stream_, false, TimeOf, Codec(), pages);
        }
    }
    static double TimeOf(vorbis_dsp_state* dsp, ogg_int64_t granule) { return vorbis_granule_time(dsp, granule); }
    vorbis_dsp_state* Codec() { return &dsp_; }

    bool ready_ = false;
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
};

}  // namespace

bool WriteOgv(const std::filesystem::path& file, const ClipFormat& format, const std::vector<Picture>& pictures,
              const std::vector<float>& samples) {
    PictureEncoder picture(format);
    SoundEncoder sound(format);
    if (!picture.Ready() || !sound.Ready()) return false;
    std::vector<TimedPage> firstPages, headerPages, picturePages, soundPages;
    // Both streams' opening pages go into one list and their other headers into a second, because
    // Ogg wants the first page of each stream ahead of all other pages.
    picture.Headers(firstPages, headerPages);
    sound.Headers(firstPages, headerPages);
    // A failed encode returns here, before an existing file is touched.
    if (!picture.Pictures(pictures, picturePages)) return false;
    sound.Samples(samples, soundPages);
    // The two streams' pages by the time they end; a picture page first where they end together.
    std::vector<TimedPage> data;
    // Merge needs both inputs sorted by end time and takes from the first on a tie. Picture pages
    // ending at 0.5 and 1.0 and a sound page ending at 1.0 come out as picture, picture, sound.
    std::merge(picturePages.begin(), picturePages.end(), soundPages.begin(), soundPages.end(),
               std::back_inserter(data), [](const TimedPage& a, const TimedPage& b) { return a.end < b.end; });
    std::error_code error;
    // An error here is not checked, as a folder that is still absent makes fopen fail.
    std::filesystem::create_directories(file.parent_path(), error);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    bool written = true;
    for (const std::vector<TimedPage>* pages : {&firstPages, &headerPages, &data})
        for (const TimedPage& page : *pages)
            written = written && std::fwrite(page.bytes.data(), 1, page.bytes.size(), out) == page.bytes.size();
    // Fclose comes first so that the file is closed even after a failed write; its own result
    // counts too, since buffered bytes may reach the disk only then.
    return std::fclose(out) == 0 && written;
}

}  // namespace clip_generator
