// Sound ids, loading, and playback that follows the engine clock: once, looped regions, pause, voices, levels.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>

#include "sound/sound_manager.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

// These tests drive a sound manager through its public interface and check what it reports against
// times worked out from the length of generated WAV files. A test loads a sound, calls Play, moves
// the fixture's now_ forward, then asks for state. The manager reads that same clock, so no real
// time needs to pass and a position can be checked to the millisecond. The two tests at the end
// make managers of their own that ask for an audio device, and release them themselves.
constexpr int kId = -10;

// 500 ms at 8000 Hz is 4000 samples, so the sound still plays at 499 ms and has ended at exactly
// 500. A finished sound reports position 0, not its length.
TEST_F(SoundTest, PlaysOnceForTheFileLength) {
    LoadWav(kId, "once.wav", SilenceThenTone(8000, 0, 500, 1000), 8000);
    ASSERT_EQ(sound_->Play(kId, 0, -1, 0, 0, 0), 0);
    const struct {
        std::uint32_t at;
        int playing;
        int position;
    } steps[] = {{0, 1, 0}, {16, 1, 16}, {250, 1, 250}, {499, 1, 499}, {500, 0, 0}, {5000, 0, 0}};
    // The steps are offsets from this one start and do not add up: each sets the clock anew.
    const std::uint32_t start = now_;
    for (const auto& s : steps) {
        now_ = start + s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(sound_->IsPlaying(kId, -1), s.playing);
        EXPECT_EQ(sound_->GetPosition(kId), s.position);
    }
}

// Cutting each 17 ms step down to 749 sample frames would lose 0.7 of a frame every time, 84
// frames or nearly 2 ms by step 120, and the exact comparison would fail.
TEST_F(SoundTest, FrameStepsDoNotDrift) {
    // 44.1 kHz: a 17 ms frame is 749.7 sample frames, so the remainder must carry over.
    LoadWav(kId, "long.wav", SilenceThenTone(44100, 0, 3000, 1000), 44100);
    ASSERT_EQ(sound_->Play(kId, 0, -1, 0, 0, 0), 0);
    for (int frame = 1; frame <= 120; ++frame) {
        now_ += 17;
        ASSERT_EQ(sound_->GetPosition(kId), frame * 17) << "frame " << frame;
    }
    // The clock moves 952 ms here with no query in between, so the next call has to catch up in
    // one go. 176 steps of 17 ms make 2992, and the 8 ms added below reach the 3000 ms end
    // exactly.
    for (int frame = 0; frame < 56; ++frame) now_ += 17;  // 2992 ms in all
    EXPECT_EQ(sound_->IsPlaying(kId, -1), 1);
    now_ += 8;
    EXPECT_EQ(sound_->IsPlaying(kId, -1), 0);
}

TEST_F(SoundTest, LoopRegionsInMilliseconds) {
    LoadWav(kId, "loop.wav", SilenceThenTone(8000, 0, 1000, 1000), 8000);
    // A count of -1 loops without end, and the position is start + at % (end - start): for 10100
    // ms in a 400 ms region, 200 + 100 = 300. With a count of 2, the passes fill 800 ms from 200
    // to 600, then the last 400 ms of the file play out, which ends the sound at 1200.
    const struct {
        const char* name;
        int count, start, end;
        std::uint32_t at;
        int playing;
        int position;
    } cases[] = {
        {"starts at the loop start", -1, 200, 600, 0, 1, 200},
        {"inside the region", -1, 200, 600, 150, 1, 350},
        {"wraps at the end", -1, 200, 600, 400, 1, 200},
        {"after many passes", -1, 200, 600, 10100, 1, 300},
        {"whole file", -1, 0, 0, 2300, 1, 300},
        {"an empty region is the whole file", -1, 700, 300, 1250, 1, 250},
        {"an end past the file is its end", -1, 500, 90000, 700, 1, 700},
        {"two passes, then on to the end", 2, 200, 600, 800, 1, 600},
        {"two passes, near the end", 2, 200, 600, 1199, 1, 999},
        {"two passes, then stopped", 2, 200, 600, 1200, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t start = now_;
        ASSERT_EQ(sound_->Play(kId, 1, c.count, c.start, c.end, 0), 0);
        now_ = start + c.at;
        EXPECT_EQ(sound_->IsPlaying(kId, 0), c.playing);
        EXPECT_EQ(sound_->GetPosition(kId), c.position);
        // Endless cases are still playing here, and the next case must begin at its own loop
        // start.
        sound_->Stop(kId, -1);
    }
}

// The file is 500 ms of silence, then 500 ms of a square wave, whose magnitude is 12000 at each
// sample. The expected level is therefore exact wherever in the tone it is measured. The steps
// keep well away from the edge at 500 ms.
TEST_F(SoundTest, LevelFollowsTheFile) {
    LoadWav(1, "talk.wav", SilenceThenTone(8000, 500, 500, 12000), 8000);
    EXPECT_EQ(sound_->GetLevel(1, 0), 0) << "not playing";
    ASSERT_EQ(sound_->Play(1, 0, -1, 0, 0, 0), 0);
    const std::uint32_t start = now_;
    const struct {
        std::uint32_t at;
        int level;
    } steps[] = {{100, 0}, {400, 0}, {750, 12000}, {990, 12000}, {1000, 0}};
    for (const auto& s : steps) {
        now_ = start + s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(sound_->GetLevel(1, 0), s.level);
        EXPECT_EQ(sound_->GetLevel(1, -1), s.level);
    }
    EXPECT_EQ(sound_->GetLevel(99, 0), 0) << "unknown id";
}

// Pause and Stop both make IsPlaying 0, but Pause keeps the position. Paused at 100 ms and played
// again at 300, the sound is at 200 when the clock reads 400, so the pause does not count. After
// Stop, Play begins from 0.
TEST_F(SoundTest, PauseResumesAndStopRestarts) {
    LoadWav(kId, "music.wav", SilenceThenTone(8000, 0, 2000, 1000), 8000);
    const std::uint32_t start = now_;
    ASSERT_EQ(sound_->Play(kId, 1, -1, 0, 0, 0), 0);
    now_ = start + 100;
    EXPECT_EQ(sound_->Pause(kId, -1), 0);
    now_ = start + 300;
    EXPECT_EQ(sound_->IsPlaying(kId, -1), 0);
    EXPECT_EQ(sound_->GetPosition(kId), 100);
    ASSERT_EQ(sound_->Play(kId, 1, -1, 0, 0, 0), 0);
    now_ = start + 400;
    EXPECT_EQ(sound_->GetPosition(kId), 200);
    EXPECT_EQ(sound_->Stop(kId, -1), 0);
    EXPECT_EQ(sound_->IsPlaying(kId, -1), 0);
    EXPECT_EQ(sound_->GetPosition(kId), 0);
    ASSERT_EQ(sound_->Play(kId, 1, -1, 0, 0, 0), 0);
    now_ = start + 450;
    EXPECT_EQ(sound_->GetPosition(kId), 50);
}

TEST_F(SoundTest, VoicesPlayTogether) {
    LoadWav(kId, "se.wav", SilenceThenTone(8000, 0, 300, 1000), 8000, 1, 2);
    // Voice -1 leaves the choice to the manager, which must take the idle voice for the second
    // Play and not cut off the first.
    ASSERT_EQ(sound_->Play(kId, 0, -1, 0, 0, -1), 0);
    now_ += 100;
    ASSERT_EQ(sound_->Play(kId, 0, -1, 0, 0, -1), 0);
    EXPECT_EQ(sound_->IsPlaying(kId, 0), 1);
    EXPECT_EQ(sound_->IsPlaying(kId, 1), 1);
    EXPECT_EQ(sound_->GetPosition(kId), 0) << "the voice started last";
    now_ += 250;  // voice 0 ended at 300 ms, voice 1 is at 250 ms
    EXPECT_EQ(sound_->IsPlaying(kId, 0), 0);
    EXPECT_EQ(sound_->IsPlaying(kId, 1), 1);
    EXPECT_EQ(sound_->IsPlaying(kId, -1), 1);
    EXPECT_EQ(sound_->Stop(kId, 1), 0);
    EXPECT_EQ(sound_->IsPlaying(kId, -1), 0);

    // The sound was loaded with two voices, so 0 and 1 are the valid numbers. For an unknown id,
    // Play and SetVolume return a negative error, while the queries below answer a plain 0.
    EXPECT_LT(sound_->Play(kId, 0, -1, 0, 0, 2), 0) << "no voice 2";
    EXPECT_LT(sound_->Play(12345, 0, -1, 0, 0, 0), 0) << "nothing loaded";
    EXPECT_LT(sound_->SetVolume(12345, 0.5f, -1), 0);
    EXPECT_EQ(sound_->SetVolume(kId, 3.0f, -1), 0);
    EXPECT_EQ(sound_->IsPlaying(12345, -1), 0);
    EXPECT_EQ(sound_->GetPosition(12345), 0);
}

// An id counts as taken once it is handed out, even with nothing loaded into it; otherwise these
// five calls could return the same one.
TEST_F(SoundTest, FreshIds) {
    std::set<int> ids;
    for (int i = 0; i < 5; ++i) {
        const int id = sound_->CreateSoundId(-4096, -1);
        EXPECT_GE(id, -4096);
        EXPECT_LE(id, -1);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 5u);
    // A narrow range runs out; unloading frees its ids.
    const int a = sound_->CreateSoundId(5, 6);
    const int b = sound_->CreateSoundId(5, 6);
    EXPECT_NE(a, b);
    // Negative ids are valid, so the failure value has to lie outside the ranges asked for.
    EXPECT_EQ(sound_->CreateSoundId(5, 6), INT_MIN);
    sound_->Unload(a);
    EXPECT_EQ(sound_->CreateSoundId(5, 6), a);
    // An id loaded directly is not handed out.
    LoadWav(7, "seven.wav", SilenceThenTone(8000, 0, 10, 1000), 8000);
    EXPECT_EQ(sound_->CreateSoundId(7, 8), 8);
    EXPECT_EQ(sound_->Unload(7), 0);
    EXPECT_LT(sound_->Unload(7), 0);
    EXPECT_EQ(sound_->IsPlaying(7, -1), 0);
}

// Play succeeds even though an endless loop over zero samples could never advance; the sound
// simply counts as not playing.
TEST_F(SoundTest, EmptyWavLoadsAndNeverPlays) {
    LoadWav(kId, "empty.wav", {}, 8000);
    EXPECT_EQ(sound_->Play(kId, 1, -1, 0, 0, 0), 0);
    EXPECT_EQ(sound_->IsPlaying(kId, -1), 0);
    EXPECT_EQ(sound_->GetLevel(kId, -1), 0);
}

TEST_F(SoundTest, LoadFailures) {
    // The explicit length of 24 keeps the zero bytes in the string, which would otherwise end
    // after the fifth character.
    WriteMedia("broken.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    WriteMedia("broken.ogg", "OggS but no vorbis in here at all");
    WriteMedia("text.ogg", "just some words");
    const std::string good = WriteMedia("good.wav", MakeWav(SilenceThenTone(8000, 0, 100, 100), 8000, 1));
    for (const char* path : {"media/test/missing.wav", "media/test/broken.wav", "media/test/broken.ogg",
                             "media/test/text.ogg", ""}) {
        SCOPED_TRACE(path);
        EXPECT_LT(sound_->Load(path, 0, kId, 1, 1), 0);
    }
    // None of the failed loads may leave a playable sound under the id.
    EXPECT_LT(sound_->Play(kId, 0, -1, 0, 0, 0), 0);
    {
        // The fault lasts only for this block. The same path and id load normally after it, so a
        // failed load does not spoil the id.
        graphics_test::FaultScope faults({"Load:" + good});
        EXPECT_LT(sound_->Load(good.c_str(), 0, kId, 1, 1), 0);
    }
    EXPECT_EQ(sound_->Load(good.c_str(), 0, kId, 1, 1), 0);
    EXPECT_EQ(sound_->Play(kId, 0, -1, 0, 0, 0), 0);
}

TEST_F(SoundTest, StereoWavAndOggVorbis) {
    std::vector<std::int16_t> stereo;
    // 4410 frames at 44100 Hz last 100 ms. The left channel is silent and the right swings between
    // 9000 and -9000, so a level of 9000 shows that the channels are not averaged, which would
    // give 4500.
    for (int i = 0; i < 4410; ++i) {
        stereo.push_back(0);
        stereo.push_back(i % 20 < 10 ? 9000 : -9000);
    }
    LoadWav(kId, "stereo.wav", stereo, 44100, 2);
    ASSERT_EQ(sound_->Play(kId, 0, -1, 0, 0, 0), 0);
    now_ += 50;
    EXPECT_EQ(sound_->GetLevel(kId, 0), 9000);
    now_ += 50;
    EXPECT_EQ(sound_->IsPlaying(kId, 0), 0);

    // The demo media's sound effects are Ogg Vorbis.
    const std::filesystem::path ogg =
        std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media" / "sound" / "se" / "se_sys_title_decision.ogg";
    // Skipping leaves the test here, after the WAV checks above have already run.
    if (!std::filesystem::exists(ogg)) GTEST_SKIP() << "no demo media at " << ogg;
    std::filesystem::copy_file(ogg, root_ / "media" / "test" / "decision.ogg");
    ASSERT_EQ(sound_->Load("media/test/decision.ogg", 1, 2, 1, 1), 0);
    ASSERT_EQ(sound_->Play(2, 0, -1, 0, 0, 0), 0);
    now_ += 20;
    EXPECT_EQ(sound_->IsPlaying(2, -1), 1);
    EXPECT_GT(sound_->GetLevel(2, 0), 1000);
    now_ += 10000;
    EXPECT_EQ(sound_->IsPlaying(2, -1), 0);
}

// The inherited fixture still makes sound_ without a device; these tests leave it alone and call
// Create(true) for a second manager.
class SoundDeviceTest : public SoundTest {};

TEST_F(SoundDeviceTest, MixerRunsOnTheAudioDevice) {
    // The tests run with the dummy audio driver, which consumes sound in real time.
    auto* device = Create(true);
    ASSERT_NE(device, nullptr);
    // Create(true) can return a working manager that has no device, so a null check alone does not
    // tell whether there is one.
    if (!static_cast<Korvo::Engine::SoundManager*>(device)->HasDevice()) {
        device->Release();
        GTEST_SKIP() << "no audio device here";
    }
    const std::string path = WriteMedia("music.wav", MakeWav(SilenceThenTone(22050, 0, 1000, 8000), 22050, 1));
    ASSERT_EQ(device->Load(path.c_str(), 1, 0, 1, 1), 0);
    ASSERT_EQ(device->Play(0, 1, -1, 0, 0, 0), 0);
    int position = 0;
    // now_ stands still here, so the position can only move if the device consumes sound. The wait
    // ends at the first progress or after 300 rounds of 10 ms.
    for (int i = 0; i < 300 && position == 0; ++i) {
        SDL_Delay(10);
        position = device->GetPosition(0);
    }
    EXPECT_GT(position, 0) << "the device consumed nothing in 3 s";
    EXPECT_EQ(device->IsPlaying(0, -1), 1);

    // A streamed Ogg Vorbis sound, looped, decodes on the audio thread while the game thread asks its level.
    const std::filesystem::path ogg =
        std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media" / "sound" / "se" / "se_sys_title_decision.ogg";
    if (std::filesystem::exists(ogg)) {
        std::filesystem::copy_file(ogg, root_ / "media" / "test" / "loop.ogg");
        ASSERT_EQ(device->Load("media/test/loop.ogg", 1, 3, 1, 1), 0);
        ASSERT_EQ(device->Play(3, 1, -1, 0, 0, 0), 0);
        // The highest of 60 readings is kept, because a single one could fall in a quiet part of
        // the effect.
        int level = 0;
        for (int i = 0; i < 60; ++i) {
            SDL_Delay(10);
            level = std::max(level, device->GetLevel(3, 0));
        }
        EXPECT_GT(level, 1000);
        EXPECT_EQ(device->IsPlaying(3, -1), 1) << "a looped stream keeps playing";
    }
    device->Release();
}

TEST_F(SoundDeviceTest, WithoutADeviceSoundsFollowTheClock) {
    const char* saved = SDL_getenv("SDL_AUDIODRIVER");
    // The value is copied before the variable is overwritten, as the pointer from SDL_getenv may
    // not stay valid after that.
    const std::string savedDriver = saved ? saved : "";
    SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto* fallback = Create(true);
    // The driver is put back before the first assertion, since a failing ASSERT returns at once
    // and would leave the wrong driver set for later tests.
    SDL_setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    ASSERT_NE(fallback, nullptr);
    EXPECT_FALSE(static_cast<Korvo::Engine::SoundManager*>(fallback)->HasDevice());
    const std::string path = WriteMedia("se.wav", MakeWav(SilenceThenTone(8000, 0, 200, 8000), 8000, 1));
    ASSERT_EQ(fallback->Load(path.c_str(), 0, kId, 1, 1), 0);
    ASSERT_EQ(fallback->Play(kId, 0, -1, 0, 0, 0), 0);
    now_ += 150;
    EXPECT_EQ(fallback->GetPosition(kId), 150);
    now_ += 50;
    EXPECT_EQ(fallback->IsPlaying(kId, -1), 0);
    fallback->Release();
}

}  // namespace
}  // namespace sound_test
