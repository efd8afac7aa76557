// Sounds on the headless engine (play positions follow the engine clock): volumes clamped, voices in turn,
// fades that stop the sound, master volumes, loops with loop points.
#include "app/app_fixture.h"
#include "app/app_state.h"
#include "gamelib/sound.h"

namespace Tavimora::Testing {
namespace {

using Gamelib::CSound;

constexpr const char* kShort = "media/sound/se/se_sys_title_decision.ogg";  // 250 ms

// Each test gets a fresh CSound under an id allocated from the app. The fixture loads nothing, so
// a test picks its own volume and voice count.
class SoundTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        id_ = app_->AllocSoundId();
        sound_ = new CSound(app_, id_);
    }
    void TearDown() override {
        SafeRelease(sound_);
        AppFixture::TearDown();
    }
    // Update follows each engine frame, so the sound sees the clock move in steps of one frame
    // instead of one jump.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            sound_->Update();
        }
    }
    int id_ = 0;
    CSound* sound_ = nullptr;
};

TEST_F(SoundTest, LoadClampsTheVolume) {
    // NaN compares false with both limits, so a plain pair of limit checks could let it through;
    // it has to end as 0.
    const struct {
        float given, kept;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        ASSERT_EQ(sound_->Load(id_, c.given, kShort, 1), 0);
        EXPECT_EQ(sound_->GetVolume(), c.kept) << c.given;
    }
    // A missing file answers -1 and the sound keeps its id.
    EXPECT_EQ(sound_->Load(id_, 1.0f, "media/sound/se/missing.ogg", 1), -1);
    EXPECT_EQ(sound_->GetSoundId(), id_);
}

TEST_F(SoundTest, VoicesAreTakenInTurn) {
    ASSERT_EQ(sound_->Load(id_, 1.0f, kShort, 2), 0);
    // The index is read before Play and names the voice that Play will use. With two voices the
    // third Play wraps back to voice 0.
    const unsigned expected[] = {0, 1, 0, 1};
    for (unsigned voice : expected) {
        EXPECT_EQ(sound_->GetVoiceIndex(), voice);
        sound_->Play();
        EXPECT_EQ(sound_->IsPlaying(), 1);
    }
    // A stream has one voice.
    ASSERT_EQ(sound_->LoadStream(id_, 1.0f, kShort), 0);
    sound_->Play();
    EXPECT_EQ(sound_->GetVoiceIndex(), 0u);
}

TEST_F(SoundTest, VolumeSetAtOnceToZeroStops) {
    ASSERT_EQ(sound_->Load(id_, 1.0f, kShort, 1), 0);
    // The endless loop rules out a natural end, and no frame runs before the check, so SetVolume
    // itself must have stopped the sound.
    sound_->LoopPlay(-1, 0, 0);
    sound_->SetVolume(0, 0.0f);
    EXPECT_EQ(sound_->IsPlaying(), 0);
}

TEST_F(SoundTest, FadesEndOnTheirUpdate) {
    const struct {
        float to;
        int playingAfter;
    } cases[] = {{0.0f, 0}, {0.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        ASSERT_EQ(sound_->Load(id_, 1.0f, kShort, 1), 0);
        // The file lasts 250 ms, so without the loop it could end by itself half-way through the
        // 500 ms fade.
        sound_->LoopPlay(-1, 0, 0);
        sound_->SetVolume(500, c.to);
        Step(15);  // 250 ms
        // Half-way from 1.0 the volume is 0.5 for the fade to 0 and 0.75 for the fade to 0.5.
        EXPECT_NEAR(sound_->GetVolume(), (1.0f + c.to) / 2.0f, 0.05f);
        EXPECT_EQ(sound_->IsPlaying(), 1);
        // Now 31 frames have run, about 517 ms, which is just past the end of the fade.
        Step(16);
        EXPECT_EQ(sound_->GetVolume(), c.to);
        EXPECT_EQ(sound_->IsPlaying(), c.playingAfter);
        sound_->Stop();
    }
}

TEST_F(SoundTest, MusicSwitchedOffKeepsPlayingSilently) {
    ASSERT_EQ(sound_->Load(id_, 1.0f, kShort, 1), 0);
    sound_->SetType(Gamelib::kSoundMusic);
    sound_->LoopPlay(-1, 0, 0);
    app_->GetAppState()->SetBgmEnabled(0);
    Step(3);
    EXPECT_EQ(sound_->IsPlaying(), 1);
    EXPECT_EQ(sound_->GetVolume(), 1.0f) << "the master volume is not the sound's own";
}

TEST_F(SoundTest, LoopPointsHoldThePositionInTheirRegion) {
    ASSERT_EQ(sound_->Load(id_, 1.0f, kShort, 1), 0);
    // No frame runs between this reading and LoopPlay, so elapsed counts from the start of play.
    const unsigned start = app_->GetTime();
    sound_->LoopPlay(-1, 50, 150);
    // Play starts at the loop start and wraps every 100 ms, on the exact headless clock.
    for (int frames : {7, 23}) {
        Step(frames);
        const unsigned elapsed = app_->GetTime() - start;
        // An elapsed time of 120 ms gives 50 + 20 = 70. The position runs from 50 to 149 and never
        // reaches 150.
        EXPECT_EQ(sound_->GetPosition(), static_cast<int>(50 + elapsed % 100)) << elapsed;
        EXPECT_EQ(sound_->IsPlaying(), 1);
    }
}

}  // namespace
}  // namespace Tavimora::Testing
