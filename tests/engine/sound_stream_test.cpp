// Streamed Ogg Vorbis: decoding on demand gives the same samples, positions and levels as decoding at once.
#include <filesystem>
#include <fstream>

#include "sound/sound_source.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

using Korvo::Engine::OpenSound;
using Korvo::Engine::SoundSource;

// The longest sound effect of the demo media, or "" when the demo media was not built.
std::string DemoOgg() {
    const std::filesystem::path ogg =
        std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media" / "sound" / "se" / "se_sys_title_decision.ogg";
    // A missing file leaves the stream unopened, so both iterators are at the end at once and the
    // string is empty; the tests take that as their sign to skip.
    std::ifstream in(ogg, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Frame `frame`, channel 0, read through the source.
int SampleAt(SoundSource& source, std::int64_t frame) {
    std::int64_t available = 0;
    const std::int16_t* p = source.Read(frame, 1, available);
    EXPECT_NE(p, nullptr) << "frame " << frame;
    // 99999 is beyond the 16-bit maximum of 32767, so a failed read can't pass for a real sample.
    return p && available > 0 ? p[0] : 99999;
}

TEST(SoundStream, SamplesMatchTheWholeDecode) {
    const std::string bytes = DemoOgg();
    if (bytes.empty()) GTEST_SKIP() << "no demo media";
    std::string error;
    std::unique_ptr<SoundSource> whole = OpenSound(bytes, false, error);
    std::unique_ptr<SoundSource> stream = OpenSound(bytes, true, error);
    ASSERT_NE(whole, nullptr) << error;
    ASSERT_NE(stream, nullptr) << error;
    // The loops below index both buffers by the whole decode's length and channel count, so a
    // mismatch must stop the test here.
    ASSERT_EQ(stream->Frames(), whole->Frames());
    ASSERT_EQ(stream->Rate(), whole->Rate());
    ASSERT_EQ(stream->Channels(), whole->Channels());
    ASSERT_GT(whole->Frames(), 2 * 4096) << "too short to cross the stream's chunks";

    // Forward in runs, as the mixer reads.
    for (std::int64_t frame = 0; frame < whole->Frames();) {
        std::int64_t gotWhole = 0, gotStream = 0;
        const std::int16_t* a = whole->Read(frame, 1000, gotWhole);
        const std::int16_t* b = stream->Read(frame, 1000, gotStream);
        ASSERT_NE(b, nullptr) << "frame " << frame;
        ASSERT_GT(gotStream, 0);
        // Either source may hand out fewer than the 1000 frames asked for, so only the shared part
        // is compared and the next read starts right after it.
        const std::int64_t n = std::min(gotWhole, gotStream);
        // Channels are interleaved: 1000 stereo frames are 2000 samples.
        for (std::int64_t i = 0; i < n * whole->Channels(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << frame;
        frame += n;
    }
    // Jumps back and far ahead seek.
    for (std::int64_t frame : {std::int64_t(100), whole->Frames() - 1, std::int64_t(5000), std::int64_t(0),
                               whole->Frames() / 2, std::int64_t(4095), std::int64_t(4096)}) {
        // The forward pass left the stream at its end, so 100 is a jump back. 4095 and 4096 lie on
        // either side of a chunk boundary.
        EXPECT_EQ(SampleAt(*stream, frame), SampleAt(*whole, frame)) << "frame " << frame;
    }
    // Starts at 7 so that the 0 expected below must have been written by Read.
    std::int64_t available = 7;
    EXPECT_EQ(stream->Read(stream->Frames(), 10, available), nullptr);
    EXPECT_EQ(available, 0);
}

TEST(SoundStream, BrokenStreamsAreRefused) {
    const std::string bytes = DemoOgg();
    if (bytes.empty()) GTEST_SKIP() << "no demo media";
    std::string error;
    // The first page of an Ogg Vorbis file takes 58 bytes, so 40 cut it off inside the
    // identification header.
    EXPECT_EQ(OpenSound(bytes.substr(0, 40), true, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(SoundTest, StreamedAndLoadedPlayAlike) {
    const std::string bytes = DemoOgg();
    if (bytes.empty()) GTEST_SKIP() << "no demo media";
    const std::string path = WriteMedia("decision.ogg", bytes);
    ASSERT_EQ(sound_->Load(path.c_str(), 0, 10, 1, 1), 0);
    ASSERT_EQ(sound_->Load(path.c_str(), 1, 11, 1, 1), 0);
    ASSERT_EQ(sound_->Play(10, 0, -1, 0, 0, 0), 0);
    ASSERT_EQ(sound_->Play(11, 0, -1, 0, 0, 0), 0);
    bool heard = false;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(sound_->IsPlaying(11, -1), sound_->IsPlaying(10, -1));
        EXPECT_EQ(sound_->GetPosition(11), sound_->GetPosition(10));
        EXPECT_EQ(sound_->GetLevel(11, 0), sound_->GetLevel(10, 0));
        // Two silent channels would also agree at every step; this proves that something was
        // played.
        heard = heard || sound_->GetLevel(11, 0) > 1000;
        now_ += 17;
    }
    EXPECT_TRUE(heard);
    // The clock has moved 40 * 17 = 680 by now, which the effect must not outlast.
    EXPECT_EQ(sound_->IsPlaying(11, -1), 0);
}

}  // namespace
}  // namespace sound_test
