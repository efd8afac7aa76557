// A movie's sound track on the headless engine clock: mixed from Play in step with the picture to its end, at the
// movie's volume from the moment it is set, silent after Stop, started again with a looping picture; kept on the
// picture's clock by a device that runs at its own pace; and movie files without a sound track or with a damaged
// one, whose picture plays all the same. The files are the demo's
// clip and copies of it with pages taken out or damaged.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine_parts.h"
#include "graphics_fixture.h"
#include "korvo/korvo.h"
#include "movie/movie.h"
#include "sound/sound_manager.h"

namespace movie_test {
namespace {

namespace fs = std::filesystem;

// The clip's length: 72 pictures at 24 a second.
constexpr int kClipMs = 3000;

std::string DemoClip() {
    std::ifstream in(fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "cg" / "movie" / "ep01_clip.ogv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One page of an Ogg file: where it lies, its stream and its place in that stream.
struct OggPage {
    std::size_t at = 0, size = 0;
    std::uint32_t serial = 0;
    int number = 0;  // counted in its stream from 0
};

std::uint32_t Le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// The pages of an Ogg file in order.
std::vector<OggPage> Pages(const std::string& bytes) {
    std::vector<OggPage> pages;
    for (std::size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
        const int segments = std::uint8_t(bytes[at + 26]);
        std::size_t body = 0;
        for (int s = 0; s < segments; ++s) body += std::uint8_t(bytes[at + 27 + std::size_t(s)]);
        const std::size_t size = 27 + std::size_t(segments) + body;
        pages.push_back({at, size, Le32(bytes, at + 14), int(Le32(bytes, at + 18))});
        at += size;
    }
    return pages;
}

// Where the page's body starts.
std::size_t BodyOf(const std::string& bytes, const OggPage& page) {
    return page.at + 27 + std::uint8_t(bytes[page.at + 26]);
}

// The serial of the sound stream: the one whose first packet is Vorbis's identification header.
std::uint32_t SoundSerial(const std::string& bytes, const std::vector<OggPage>& pages) {
    for (const OggPage& p : pages)
        if (p.number == 0 && bytes.compare(BodyOf(bytes, p), 7, "\x01vorbis") == 0) return p.serial;
    return 0;
}

// Ogg's page checksum (CRC-32, polynomial 0x04C11DB7, not reflected), over the page with its checksum field 0.
void Reseal(std::string& bytes, const OggPage& page) {
    for (int i = 22; i < 26; ++i) bytes[page.at + std::size_t(i)] = 0;
    std::uint32_t crc = 0;
    for (std::size_t i = page.at; i < page.at + page.size; ++i) {
        crc ^= std::uint32_t(std::uint8_t(bytes[i])) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) bytes[page.at + 22 + std::size_t(i)] = char((crc >> (8 * i)) & 0xFF);
}

class MovieSoundTest : public graphics_test::ScratchMediaTest {
protected:
    void SetUp() override {
        ScratchMediaTest::SetUp();
        if (HasFatalFailure()) return;
        // The core mounts the scratch folder itself.
        loader_->Release();
        loader_ = nullptr;
        fileSystem_->Release();
        fileSystem_ = nullptr;
        clip_ = DemoClip();
        if (clip_.empty()) GTEST_SKIP() << "no demo media";
        saved_ = Korvo::GetEngineOptions();
        Korvo::EngineOptions options = saved_;
        options.headless = true;
        Korvo::SetEngineOptions(options);
        core_ = Korvo::CreateKorvo();
        ASSERT_NE(core_, nullptr);
        core_->SetFrameRate(60);
        ASSERT_EQ(core_->Initialize(), 0);
        Korvo::IFileSystem* files = core_->GetFileSystem();
        ASSERT_NE(files, nullptr);
        EXPECT_GE(files->AddArchive("media/test.qar"), 0);
        files->Release();
        sound_ = dynamic_cast<Korvo::Engine::SoundManager*>(core_->GetSoundManager());
        ASSERT_NE(sound_, nullptr);
    }
    void TearDown() override {
        for (Korvo::IMovie* movie : movies_) movie->Release();
        if (sound_) sound_->Release();
        if (core_) {
            core_->Release();
            Korvo::SetEngineOptions(saved_);
        }
        ScratchMediaTest::TearDown();
    }

    // The file written below media/test/ and opened as a movie (released at tear-down).
    Korvo::Engine::Movie* Open(const std::string& name, const std::string& bytes) {
        auto* movie = static_cast<Korvo::Engine::Movie*>(core_->CreateMovie());
        movies_.push_back(movie);
        EXPECT_EQ(movie->Open(WriteMedia(name, bytes).c_str()), 0) << name;
        return movie;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(core_->ProcessMessages(), 1);
    }
    // What the mixer would play next: the sum of its sample magnitudes over a short stretch.
    float Loudness() {
        std::vector<float> mix(2 * 1024, 0.0f);
        sound_->PeekMix(mix.data(), 1024, 44100);
        float sum = 0.0f;
        for (float sample : mix) sum += std::fabs(sample);
        return sum;
    }

    std::string clip_;
    Korvo::ICore* core_ = nullptr;
    Korvo::Engine::SoundManager* sound_ = nullptr;
    std::vector<Korvo::IMovie*> movies_;
    Korvo::EngineOptions saved_;
};

TEST_F(MovieSoundTest, TheSoundTrackPlaysInStepWithThePictureAtTheMoviesVolumeAndStopsWithIt) {
    Korvo::Engine::Movie* movie = Open("clip.ogv", clip_);
    const int track = movie->GetSoundTrack();
    ASSERT_NE(track, 0) << "the clip has a sound track";
    EXPECT_EQ(Loudness(), 0.0f) << "nothing plays before Play";
    movie->SetVolume(1.0f);
    ASSERT_EQ(movie->Play(0), 0);
    const std::uint32_t start = core_->GetTime();
    Frames(10);
    movie->CopyFrame(nullptr);
    // A new volume reaches the mixer at once.
    const float full = Loudness();
    ASSERT_GT(full, 0.0f);
    movie->SetVolume(0.5f);
    EXPECT_NEAR(Loudness() / full, 0.5f, 0.001f);
    // To the end, the sound stands where the picture's clock does.
    int strayed = 0, frames = 0;
    while (movie->IsPlaying() && frames++ < 600) {
        Frames(1);
        movie->CopyFrame(nullptr);
        const int position = sound_->GetTrackPosition(track);
        if (movie->IsPlaying() && position >= 0 && std::abs(position - int(core_->GetTime() - start)) > 1) ++strayed;
    }
    EXPECT_EQ(strayed, 0);
    EXPECT_NEAR(double(core_->GetTime() - start), kClipMs, 40.0);
    EXPECT_EQ(sound_->GetTrackPosition(track), -1) << "the sound ends with the picture";
    EXPECT_EQ(Loudness(), 0.0f);

    // Stopped half-way, it is silent.
    ASSERT_EQ(movie->Play(0), 0);
    Frames(30);
    movie->CopyFrame(nullptr);
    EXPECT_GT(Loudness(), 0.0f);
    movie->Stop();
    EXPECT_EQ(movie->IsPlaying(), 0);
    EXPECT_EQ(sound_->GetTrackPosition(track), -1);
    EXPECT_EQ(Loudness(), 0.0f);
}

TEST_F(MovieSoundTest, ALoopingMovieStartsItsSoundAgainWithItsPicture) {
    Korvo::Engine::Movie* movie = Open("loop.ogv", clip_);
    ASSERT_EQ(movie->Play(1), 0);
    const std::uint32_t start = core_->GetTime();
    while (core_->GetTime() - start < kClipMs + 500) {
        Frames(1);
        movie->CopyFrame(nullptr);
    }
    EXPECT_EQ(movie->IsPlaying(), 1);
    const int intoPass = int(core_->GetTime() - start) - kClipMs;
    EXPECT_EQ(movie->GetDecodedFrames(), intoPass * 24 / 1000 + 1) << "the picture is in its second pass";
    EXPECT_NEAR(sound_->GetTrackPosition(movie->GetSoundTrack()), intoPass, 1) << "and its sound with it";
    EXPECT_GT(Loudness(), 0.0f);
}

TEST_F(MovieSoundTest, WithADeviceTheSoundIsKeptOnThePicturesClock) {
    // The device (the tests' dummy driver) consumes sound in real time; the core's clock steps a frame a call.
    Korvo::Engine::SoundConfig config;
    config.clock = [this] { return core_->GetTime(); };
    config.withDevice = true;
    auto* device = static_cast<Korvo::Engine::SoundManager*>(Korvo::Engine::CreateSoundManager(config));
    if (!device->HasDevice()) {
        device->Release();
        GTEST_SKIP() << "no audio device here";
    }
    auto* movie = new Korvo::Engine::Movie(core_, device);
    ASSERT_EQ(movie->Open(WriteMedia("device.ogv", clip_).c_str()), 0);
    const int track = movie->GetSoundTrack();
    ASSERT_EQ(movie->Play(0), 0);
    const std::uint32_t start = core_->GetTime();
    // How far the sound stands from the picture's clock once a frame has been shown.
    int worst = 0;
    const auto look = [&] {
        movie->CopyFrame(nullptr);
        const int position = device->GetTrackPosition(track);
        if (position >= 0) worst = std::max(worst, std::abs(position - int(core_->GetTime() - start)));
    };
    // The clock runs far ahead of the device (frames without waiting)...
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        look();
    }
    // ...and the device runs ahead of a clock that stands still.
    SDL_Delay(300);
    look();
    // Within the tolerance, give or take one buffer the device took meanwhile (1024 frames, 23 ms).
    EXPECT_LE(worst, Korvo::Engine::Movie::kSyncToleranceMs + 30);
    movie->Release();
    device->Release();
}

TEST_F(MovieSoundTest, FilesWithoutASoundTrackOrWithADamagedOnePlayTheirPicture) {
    const std::vector<OggPage> pages = Pages(clip_);
    const std::uint32_t serial = SoundSerial(clip_, pages);
    std::vector<OggPage> sound;
    std::string silent;
    for (const OggPage& p : pages) {
        if (p.serial == serial)
            sound.push_back(p);
        else
            silent += clip_.substr(p.at, p.size);
    }
    ASSERT_GE(sound.size(), 4u) << "the first header, the others, and sound on two pages at least";
    // The first page of sound after the headers lost to a flipped byte (its checksum no longer matches): the
    // stream has a gap where it was.
    std::string lost = clip_;
    const OggPage& first = sound[2];
    lost[first.at + first.size - 5] ^= 0x5A;
    // The set-up header (the second page) readable as a page but not as a header.
    std::string headers = clip_;
    headers[BodyOf(clip_, sound[1]) + 1] ^= 0x20;
    Reseal(headers, sound[1]);
    const struct {
        const char* what;
        std::string bytes;
        bool sound;           // some sound plays
        const char* message;  // on stderr ("" none)
    } cases[] = {
        {"no sound track", silent, false, ""},
        {"a page lost", lost, false, "is damaged (a part of it is missing): the movie plays without sound"},
        {"headers damaged", headers, false, "is damaged (its headers cannot be read): the movie plays without sound"},
        {"cut short", clip_.substr(0, sound.back().at), true,
         "is damaged (it ends before its last page): it plays its first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        Korvo::Engine::Movie* movie = Open("case.ogv", c.bytes);
        const std::string messages = testing::internal::GetCapturedStderr();
        if (*c.message)
            EXPECT_NE(messages.find("the sound track of media/test/case.ogv " + std::string(c.message)),
                      std::string::npos)
                << messages;
        else
            EXPECT_EQ(messages, "");
        EXPECT_EQ(movie->GetSoundTrack() != 0, c.sound);
        ASSERT_EQ(movie->Play(0), 0);
        Frames(12);
        EXPECT_EQ(movie->CopyFrame(nullptr), 0);
        EXPECT_EQ(movie->GetDecodedFrames(), 5) << "200 ms of pictures";
        EXPECT_EQ(Loudness() > 0.0f, c.sound);
        movie->Stop();
    }
}

}  // namespace
}  // namespace movie_test
