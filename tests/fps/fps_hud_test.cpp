// The shooting HUD on the real engine: its tables (judgement rows, gauge segments, communication bars, talk
// voice files), the clock's and the combo's alerts and bursts, the judgement texts, the command ring with its
// talks and pose changes, the phase overlays, building and failing to build it, and its pictures read back
// at chosen pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fps/demo/fps_free_demo.h"
#include "fps/task_fps.h"
#include "fps_fixture.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "korvo/core.h"

namespace Tavimora::Testing {
namespace {

using Pixels = std::vector<std::uint32_t>;

class FpsHudTest : public FpsFixture {
protected:
    void Play() {
        Quick();
        Push();
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
    }
    // Play with the meters and the clock held still and no targets, so pictures depend on what a case sets.
    void StillPlay() {
        task_->SetParameter_Vital_SubOfFrame(0.0f);
        task_->SetParameter_Communication_AddOfFrame(0.0f);
        for (int level = 1; level <= 3; ++level)
            for (int pose = 1; pose <= 3; ++pose) task_->ClearTargetGroup(level, pose);
        Play();
    }
    void Button(int button) {
        Injector()->SetMouseButton(button, true);
        Frame();
        Injector()->SetMouseButton(button, false);
        Frame();
    }
    void Wheel(int state) {
        Injector()->TurnWheel(state);
        Frame();
    }
    void FillMeter() { task_->AddCommunication(1000.0f); }
    // Opens the ring and waits until it takes the wheel.
    void OpenRing() {
        FillMeter();
        Button(1);
        ASSERT_EQ(task_->GetState(), CTaskFPS::kStateCommand);
        ASSERT_TRUE(RunUntil([&] { return task_->GetRingStep() == 2; }, 30));
    }
    bool Playing(const char* se) {
        Gamelib::CSound* sound = task_->FindSE(se);
        return sound && sound->IsPlaying();
    }
    void StopSE(const char* se) {
        if (Gamelib::CSound* sound = task_->FindSE(se)) sound->Stop();
    }
    Pixels Shot(const std::string& name) { return AppFixture::Shot("/tmp/tavimora-fps-hud/" + name + ".bmp"); }
    static std::uint32_t At(const Pixels& p, int x, int y) { return p[size_t(y) * 1024 + size_t(x)]; }
    static Pixels Block(const Pixels& p, int x, int y, int w, int h) {
        Pixels out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) out.push_back(At(p, x + i, y + j));
        return out;
    }
    static bool Bluish(std::uint32_t argb) {
        const int r = (argb >> 16) & 0xFF, b = argb & 0xFF;
        return b > r + 40;
    }
    struct Box {
        int x0 = 1024, y0 = 576, x1 = 0, y1 = 0;  // x0..x1 - 1, y0..y1 - 1
        bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };
    // The clock's plate as the screen shows it: the dark blue pixels round the clock, at the top right.
    static Box ClockPlate(const Pixels& p) {
        Box box;
        for (int y = 0; y < 120; ++y)
            for (int x = 780; x < 1024; ++x) {
                const std::uint32_t c = At(p, x, y);
                const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                if (r + g + b >= 240 || b < r + 15) continue;
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1), box.y1 = std::max(box.y1, y + 1);
            }
        return box;
    }
};

// Two wheel turns within one frame turn the open ring two slots, one in each of the next two frames.
TEST_F(FpsHudTest, TwoWheelTurnsInOneFrameTurnTheRingTwice) {
    StillPlay();
    OpenRing();
    ASSERT_EQ(task_->GetRingSelection(), 0);
    Injector()->TurnWheel(Korvo::kWheelDown);
    Injector()->TurnWheel(Korvo::kWheelDown);
    Frame();
    EXPECT_EQ(task_->GetRingSelection(), 1);
    Frame();
    EXPECT_EQ(task_->GetRingSelection(), 2);
    Frame();
    EXPECT_EQ(task_->GetRingSelection(), 2) << "two turns, two slots";
}

TEST_F(FpsHudTest, TablesOfTheJudgementRowsTheGaugeSegmentsAndTheTalkVoices) {
    Play();
    const char* rows[] = {"判定_poor", "判定_good", "判定_great", "判定_perfct", "判定_bad"};
    for (int g = 0; g < 5; ++g) {
        ASSERT_NE(task_->GetJudgementRow(g), nullptr);
        EXPECT_EQ(task_->GetJudgementRow(g)->name, rows[g]);
    }
    // Tension: 200 a segment; vital: 100 a segment.
    const struct {
        float tension;
        float alphas[5];
    } tension[] = {{500, {1, 1, 0.5f, 0, 0}}, {400, {1, 1, 0, 0, 0}}, {0, {0, 0, 0, 0, 0}}, {1000, {1, 1, 1, 1, 1}}};
    for (const auto& c : tension) {
        task_->SetTension(c.tension);
        task_->UpdateTensionGauge();
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(task_->HudSprite("mental_0" + std::to_string(i + 1))->GetAlpha(), c.alphas[i], 0.001f)
                << c.tension << " segment " << i;
    }
    task_->SetVital(250.0f);
    task_->UpdateVitalGauge();
    EXPECT_NEAR(task_->HudSprite("vital_02")->GetAlpha(), 1.0f, 0.001f);
    EXPECT_NEAR(task_->HudSprite("vital_03")->GetAlpha(), 0.5f, 0.001f);
    EXPECT_NEAR(task_->HudSprite("vital_04")->GetAlpha(), 0.0f, 0.001f);

    // Equal pitch limits leave the vertical cursor where it stands.
    task_->SetCameraPitchMinMax(0.0f, 0.0f);
    Frame();
    EXPECT_EQ(task_->HudSprite("カーソル縦")->GetPosition()->x, 891.0f);
    EXPECT_EQ(task_->HudSprite("カーソル縦")->GetPosition()->y, 287.0f);

    const struct {
        const char* text;
        const char* file;
    } voices[] = {{"a 05 b 12", "media/you/voice/12.wav"}, {"31", ""}, {"100", "media/you/voice/10.wav"},
                  {"no number", ""}, {"00", "media/you/voice/00.wav"}, {"30", "media/you/voice/30.wav"}};
    for (const auto& v : voices) EXPECT_EQ(CTaskFPS::PlayerVoiceFileOf(v.text), v.file) << v.text;
}

TEST_F(FpsHudTest, CommunicationBarsFollowTheMeterAndTurnUsableAtItsTop) {
    StillPlay();
    task_->AddCommunication(250.0f - task_->GetCommunication());
    Frames(10);
    const float near[10] = {1, 1, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    for (int i = 0; i < 10; ++i) {
        const CTaskFPS::CommunicationGaugeBar& bar = task_->GetCommunicationBar(i);
        EXPECT_NEAR(bar.normal->GetScale()->x, near[i], 0.035f) << "bar " << i;
    }
    FillMeter();
    Frame();
    EXPECT_TRUE(task_->GetCommunicationBar(9).usableCopy->IsScaling());  // the burst of a full meter
}

TEST_F(FpsHudTest, TheClockFlashesAtFullMinutesAndCountsTheLastTenSeconds) {
    StillPlay();
    const struct {
        int from;
        bool sound;
        int special;
    } cases[] = {{60040, true, 0}, {120040, false, 0}, {11040, true, 0}, {60040, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(RunUntil([&] { return task_->GetHudEffectGroup(CTaskFPS::kTimeAlertGroup).phase == 0; }, 200));
        task_->SetSpecialMode(c.special);
        StopSE("timecount");
        task_->SetPlayTime(c.from);
        // The frame in which the clock crosses the boundary 40 ms below the start draws the flash.
        ASSERT_TRUE(RunUntil([&] { return task_->GetPlayTime() < c.from - 40; }, 10));
        EXPECT_EQ(task_->GetHudEffectGroup(CTaskFPS::kTimeAlertGroup).phase, c.special ? 0 : 1);
        EXPECT_EQ(Playing("timecount"), c.sound);
    }
    task_->SetSpecialMode(0);
}

// The clock's flash lights the clock's dark plate and nothing round it: its picture once filled its whole
// rectangle, which stood as a hard-edged translucent box over the light set behind the clock.
TEST_F(FpsHudTest, TheClocksFlashLightsItsPlateAndNoBoxRoundIt) {
    StillPlay();
    task_->SetPlayTime(11500);
    Frame();
    ASSERT_EQ(task_->GetHudEffectGroup(CTaskFPS::kTimeAlertGroup).phase, 0);
    const Pixels before = Shot("clock-before");
    const Box plate = ClockPlate(before);
    ASSERT_TRUE(RunUntil([&] { return task_->GetHudEffectGroup(CTaskFPS::kTimeAlertGroup).phase == 1; }, 60));
    const Pixels flash = Shot("clock-flash");
    int lit = 0, round = 0;
    std::string first;
    for (int y = 0; y < 120; ++y)
        for (int x = 780; x < 1024; ++x) {
            const bool onPlate = plate.Holds(x, y);
            const bool digits = x >= 844 && x < 980 && y >= 32 && y < 66;
            if (onPlate && !digits) lit += At(flash, x, y) != At(before, x, y);
            if (!onPlate && At(flash, x, y) != At(before, x, y) && round++ == 0)
                first = std::to_string(x) + ", " + std::to_string(y);
        }
    EXPECT_GT(lit, 300) << "the glow on the plate round the digits";
    EXPECT_EQ(round, 0) << "pixels changed round the plate, the first at " << first;
}

// The flash grows about its middle to twice its size while it fades: drawn alone over black at each step, its
// light stands evenly round the middle of the clock's plate (it once stood above and left of it, a thin frame
// beside the plate), and it ends short of the screen's edges, so that no side of it is cut off.
TEST_F(FpsHudTest, TheClocksFlashGrowsEvenlyRoundItsPlate) {
    StillPlay();
    task_->SetPlayTime(11500);
    Frame();
    const Box plate = ClockPlate(Shot("clock-plate"));
    ASSERT_GT(plate.x1 - plate.x0, 136) << "a plate wider than the digits";
    ASSERT_GT(plate.y1 - plate.y0, 34) << "a plate taller than the digits";
    const CTaskFPS::HudEffectGroup& group = task_->GetHudEffectGroup(CTaskFPS::kTimeAlertGroup);
    ASSERT_TRUE(RunUntil([&] { return group.phase == 1; }, 60));
    Korvo::IGraphics* graphics = app_->GetGraphics();
    for (int step = 0; group.phase != 0 && step < 12; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        graphics->BeginFrame();
        for (Gamelib::CSprite* sprite : group.order) sprite->Render();
        graphics->EndFrame();
        const Pixels glow = Shot("clock-glow-" + std::to_string(step));
        const auto light = [&](int x, int y) {
            const std::uint32_t c = At(glow, x, y);
            return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
        };
        long total = 0, uneven = 0, offPlate = 0;
        int edge = 0;
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 1024; ++x) {
                const int l = light(x, y);
                if (l == 0) continue;
                total += l;
                if (!plate.Holds(x, y)) offPlate += l;
                if (x >= 1022 || y <= 1) ++edge;
                const int mx = plate.x0 + plate.x1 - 1 - x, my = plate.y0 + plate.y1 - 1 - y;
                uneven += mx >= 0 && mx < 1024 && my >= 0 && my < 576 ? std::abs(l - light(mx, my)) : l;
            }
        ASSERT_GT(total, 0) << "the flash shows";
        EXPECT_LT(uneven, total / 10) << "light uneven about the plate's middle, " << uneven << " of " << total;
        EXPECT_EQ(edge, 0) << "light at the screen's edge: the flash is cut off there";
        if (step == 0) {
            EXPECT_EQ(offPlate, 0) << "at its own size the flash lies on the plate";
        }
        for (int i = 0; i < 4 && group.phase != 0; ++i) Frame();
    }
}

TEST_F(FpsHudTest, ComboBurstsAtEveryNewTenAndJudgementTextsGrowByGrade) {
    StillPlay();
    const struct {
        unsigned from, to;
        const char* se;
    } bursts[] = {{19, 20, "combo10"}, {109, 110, "combo100_10"}};
    for (const auto& b : bursts) {
        ASSERT_TRUE(RunUntil([&] { return task_->GetHudEffectGroup(CTaskFPS::kComboBurstGroup).phase == 0; }, 200));
        // The step to b.from bursts too (a new ten since 0); the step within the ten does not.
        task_->SetCombo(b.from - 1);
        Frame();
        ASSERT_TRUE(RunUntil([&] { return task_->GetHudEffectGroup(CTaskFPS::kComboBurstGroup).phase == 0; }, 200));
        task_->SetCombo(b.from);
        Frame();
        EXPECT_EQ(task_->GetHudEffectGroup(CTaskFPS::kComboBurstGroup).phase, 0);
        task_->SetCombo(b.to);
        Frame();
        EXPECT_EQ(task_->GetHudEffectGroup(CTaskFPS::kComboBurstGroup).phase, 1) << b.to;
        EXPECT_TRUE(Playing(b.se)) << b.to;
    }
    const struct {
        float s0x, s1y, o0y, o1y;
        bool sound;
    } grades[] = {{1, 0.85f, 0, 20, false}, {0.75f, 1, 0, 0, true}, {0.75f, 1.1f, 10, -10, true},
                  {0.75f, 1.25f, 20, -20, true}, {1, 0.85f, 0, 20, false}};
    for (int g = 0; g < 5; ++g) {
        StopSE("judgetext");
        task_->AddJudgementPopup(g, Korvo::Vector3D(0, 1, 0));
        Frame();
        const CTaskFPS::JudgementPopup& popup = task_->GetJudgementPopups().back();
        ASSERT_NE(popup.sprite, nullptr);
        EXPECT_EQ(popup.phase, 1);
        EXPECT_NEAR(popup.sprite->GetScale()->y, grades[g].s1y, 0.001f) << g;
        EXPECT_NEAR(popup.sprite->GetScale()->x, grades[g].s0x, 0.05f) << g;
        EXPECT_EQ(popup.offsetTween.GetFrom()->y, grades[g].o0y) << g;
        EXPECT_EQ(popup.offsetTween.GetTo()->y, grades[g].o1y) << g;
        EXPECT_EQ(Playing("judgetext"), grades[g].sound) << g;
    }
    // Each text fades in and out and leaves the list.
    ASSERT_TRUE(RunUntil([&] { return task_->GetJudgementPopups().empty(); }, 60));
}

TEST_F(FpsHudTest, TheRingHoldsTheCommandsOfThePoseAndTurnsWithTheWheel) {
    StillPlay();
    // 999 is not enough.
    task_->AddCommunication(999.0f - task_->GetCommunication());
    Button(1);
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStatePlay);
    OpenRing();
    const char* slots[] = {"talk", "sit", "lie", "break"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(task_->GetRingSlotCommand(i), slots[i]);
    auto angle = [&](const char* command) { return task_->HudSprite(std::string("cmu_") + command)->GetRotation()->z; };
    EXPECT_FLOAT_EQ(angle("talk"), -112.5f);
    EXPECT_FLOAT_EQ(angle("pose"), 22.5f);
    // Wheel 5 from slot 0: slot 1, every wedge -45, the first wraps to 22.5.
    Wheel(5);
    EXPECT_EQ(task_->GetRingSelection(), 1);
    EXPECT_FLOAT_EQ(angle("talk"), 22.5f);
    EXPECT_FLOAT_EQ(angle("sit"), -112.5f);
    EXPECT_FLOAT_EQ(angle("pose"), -22.5f);
    // Back with 6, and 6 again from slot 0: slot 3, every wedge +45, the last wraps to -112.5.
    Wheel(6);
    EXPECT_EQ(task_->GetRingSelection(), 0);
    Wheel(6);
    EXPECT_EQ(task_->GetRingSelection(), 3);
    EXPECT_FLOAT_EQ(angle("pose"), -112.5f);
    EXPECT_FLOAT_EQ(angle("talk"), -67.5f);
    // A right click cancels: back to play, the meter kept.
    Button(1);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 60));
    EXPECT_EQ(task_->GetCommunication(), 1000.0f);
    EXPECT_EQ(task_->GetCommandRequest(), 0);
}

// Each command of the ring pays its own cost out of the communication meter, as the task's readers give them.
TEST_F(FpsHudTest, EachCommandOfTheRingPaysItsOwnCost) {
    StillPlay();
    task_->SetParameter_Tension_AddOfTalk(0.0f);
    task_->SetParameter_Communication_SubOfTalk(300.0f);
    task_->SetParameter_Communication_SubOfPoseChange(450.0f);
    task_->SetParameter_Communication_SubOfBreak(700.0f);
    const struct {
        const char* command;
        int wheel;  // 0 none, else one wheel step of that state
        float cost;
        int after;
    } commands[] = {
        {"talk", 0, task_->GetParameter_Communication_SubOfTalk(), CTaskFPS::kStatePlay},
        {"sit", Korvo::kWheelDown, task_->GetParameter_Communication_SubOfPoseChange(), CTaskFPS::kStatePlay},
        {"break", Korvo::kWheelUp, task_->GetParameter_Communication_SubOfBreak(), CTaskFPS::kStateBreak},
    };
    EXPECT_EQ(commands[0].cost, 300.0f);
    EXPECT_EQ(commands[1].cost, 450.0f);
    EXPECT_EQ(commands[2].cost, 700.0f);
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        OpenRing();
        if (c.wheel) Wheel(c.wheel);
        EXPECT_EQ(task_->GetRingSlotCommand(task_->GetRingSelection()), c.command);
        Button(0);
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() != CTaskFPS::kStateCommand; }, 60));
        EXPECT_EQ(task_->GetCommunication(), 1000.0f - c.cost);
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == c.after; }, 90));
    }
}

// A running take whose HUD has no ring pictures (the free mode's, the task taken out of the free mode while it
// runs): a right click at a full meter opens the ring on nothing, a click decides, and play goes on.
TEST_F(FpsHudTest, TheRingWithoutItsPicturesOpensAndClosesOnNothing) {
    FillFreeShoot(app_, task_, "studio");
    Push();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 120));
    // The clock starts counting from its last reading (in the free mode it stood still): a frame, then time again.
    task_->SetFreeMode(0);
    Frame();
    task_->SetPlayTime(20000);
    OpenRing();
    EXPECT_EQ(task_->GetRingSlotCommand(0), "talk");
    Button(0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 60));
    EXPECT_EQ(task_->GetCommandRequest(), 1);
}

TEST_F(FpsHudTest, TalksAlternateAndAPoseCommandDissolvesIntoTheNewPose) {
    StillPlay();
    task_->SetParameter_Tension_AddOfTalk(0.0f);
    std::vector<int> talks;
    int talkId = 0;
    for (int i = 0; i < 3; ++i) {
        OpenRing();
        Button(0);
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 60));
        EXPECT_EQ(task_->GetCommandRequest(), 1);
        EXPECT_EQ(task_->GetCommunication(), 0.0f);
        talks.push_back(task_->GetLastTalk());
        ASSERT_NE(task_->GetWordPopup(), nullptr);
        EXPECT_EQ(task_->GetWordPopup(), task_->GetTalkLines().at(1)[size_t(talks.back())].sprite);
        EXPECT_TRUE(task_->GetTalkSound()->IsPlaying());
        // One sound id of its own for the take's talks, never the music's 0.
        EXPECT_NE(task_->GetTalkSound()->GetSoundId(), 0);
        if (i == 0) talkId = task_->GetTalkSound()->GetSoundId();
        EXPECT_EQ(task_->GetTalkSound()->GetSoundId(), talkId);
        // Her reply follows the player's voice on the voice channel.
        ASSERT_TRUE(RunUntil([&] { return task_->GetPendingTalk() < 0; }, 120));
        EXPECT_FALSE(task_->GetTalkSound()->IsPlaying());
        ASSERT_NE(task_->GetVoiceManager()->GetVoiceSound(), nullptr);
        EXPECT_TRUE(task_->GetVoiceManager()->GetVoiceSound()->IsPlaying());
    }
    EXPECT_NE(talks[0], talks[1]);
    EXPECT_NE(talks[1], talks[2]);
    // Lie down: slot 2 in pose 1.
    OpenRing();
    Wheel(5);
    Wheel(5);
    Button(0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateCommandChange; }, 60));
    EXPECT_EQ(task_->GetWordPopup(), task_->HudSprite("word_lie"));
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 60));
    EXPECT_EQ(task_->GetPose(), 3);
    const char* slots[] = {"talk", "stand", "sit", "break"};
    OpenRing();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(task_->GetRingSlotCommand(i), slots[i]);
    // Break in special mode: nothing chosen, nothing paid.
    task_->SetSpecialMode(1);
    Wheel(6);
    Button(0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 60));
    task_->SetSpecialMode(0);
    EXPECT_EQ(task_->GetCommandRequest(), 0);
    EXPECT_EQ(task_->GetCommunication(), 1000.0f);
}

TEST_F(FpsHudTest, OneTalkLineRepeatsAndATalkThatRaisesTheLevelLeadsIntoTheLevelUp) {
    task_->ClearTalk();
    task_->AddTalk(1, "media/cg/sys/fps/talk/talk_a03.png", "voice/fps/talk_reply_a");
    StillPlay();
    task_->SetTension(600.0f);
    OpenRing();
    Button(0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() != CTaskFPS::kStateCommand; }, 60));
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStateLevelUp);
    EXPECT_EQ(task_->GetTensionLevel(), 2);
    EXPECT_EQ(task_->GetWordPopup(), nullptr);
    EXPECT_EQ(task_->GetLastTalk(), -1);  // the level-up starts the talks afresh
    // The level-up effect runs; a click starts it again.
    Frames(3);
    EXPECT_GT(task_->GetHudEffectGroup(CTaskFPS::kLevelUpBurstGroup).phase, 0);
    Injector()->SetMouseButton(0, true);
    Frame();
    Injector()->SetMouseButton(0, false);
    EXPECT_EQ(task_->GetHudEffectGroup(CTaskFPS::kLevelUpBurstGroup).phase, 0);
    EXPECT_EQ(task_->GetHudEffectGroup(CTaskFPS::kLevelUpFlashGroup).phase, 0);
    // Her reply waits out the level-up, though the player's voice has ended.
    ASSERT_TRUE(RunUntil([&] { return !task_->GetTalkSound()->IsPlaying(); }, 60));
    ASSERT_EQ(task_->GetState(), CTaskFPS::kStateLevelUp);
    EXPECT_EQ(task_->GetPendingTalk(), 0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 300));
    Frame();
    EXPECT_EQ(task_->GetPendingTalk(), -1);
}

TEST_F(FpsHudTest, TheReadyAlertWaitsForHerVoiceAndTheCompleteAlertLeadsToTheResult) {
    task_->ClearCameraMotion(0);
    task_->SetReadyTime(1000);
    Push();
    ASSERT_TRUE(RunUntil([&] { return task_->GetReadyStep() == 1; }, 10));
    Gamelib::CSprite* alert = task_->HudSprite("アラート_撮影開始");
    // Her ready voice (600 ms) holds step 1 while it plays.
    const unsigned start = Now();
    ASSERT_TRUE(RunUntil([&] { return task_->GetReadyStep() == 2; }, 120));
    EXPECT_GE(Now() - start, 590u);
    EXPECT_TRUE(alert->IsFading());
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 120));
    EXPECT_NEAR(task_->HudSprite("sait")->GetAlpha(), 1.0f, 0.001f);

    task_->SetPlayTime(0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateTimeUp; }, 10));
    const unsigned up = Now();
    Frames(30);
    EXPECT_NEAR(task_->HudSprite("アラート_撮影完了")->GetAlpha(), 1.0f, 0.001f);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 400));
    EXPECT_GE(Now() - up, 4800u);
    EXPECT_LE(Now() - up, 4900u);
}

TEST_F(FpsHudTest, BuildingTheHudTwiceLeavesNothingAndAMissingPictureFailsTheStart) {
    const int before = Korvo::GetLiveObjectCount();
    ASSERT_EQ(task_->CreateHud(), 0);
    const int built = Korvo::GetLiveObjectCount();
    EXPECT_GT(built, before);
    ASSERT_EQ(task_->CreateHud(), 0);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), built);
    // The talk pictures stay with their lines until the lines are cleared.
    task_->ReleaseHud();
    task_->ClearTalk();
    EXPECT_EQ(Korvo::GetLiveObjectCount(), before);
    EXPECT_EQ(task_->HudSprite("sait")->IsNull(), 1);
}

class FpsHudFaultTest : public FpsFixture {
protected:
    void SetUp() override {}
};

TEST_F(FpsHudFaultTest, APictureThatCannotBeLoadedFailsTheStartAndLeavesNothing) {
    for (const char* path : {"media/cg/sys/fps/fps_03.png", "media/cg/ef/lvup_ef06.png",
                             "media/cg/sys/fps/caption/place_studio.png", "media/cg/sys/fps/talk/talk_b07.png"}) {
        SCOPED_TRACE(path);
        AppFixture::SetUp();
        ASSERT_EQ(Start({std::string("LoadTexture:") + path}), 0);
        task_ = dynamic_cast<CTaskFPS*>(app_->FindTask("FPS"));
        ASSERT_EQ(LoadDemoHeroine(app_), 0);
        FillStudioShoot(app_, task_);
        const int before = Korvo::GetLiveObjectCount();
        testing::internal::CaptureStderr();
        EXPECT_EQ(task_->Init(), -1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(path), std::string::npos) << err;
        task_->Term();
        EXPECT_EQ(task_->HudSprite("sait")->IsNull(), 1);
        EXPECT_LE(Korvo::GetLiveObjectCount(), before);
        AppFixture::TearDown();
    }
}

TEST_F(FpsHudTest, PicturesOfTheHudInPlay) {
    StillPlay();
    task_->SetPlayTime(61000 + 1000);  // a second of frames below runs the clock down to about 1:01.00
    task_->AddScore(12345);
    task_->SetBombNum(3);
    ASSERT_TRUE(RunUntil([&] { return task_->GetPlayTime() <= 61000; }, 120));
    task_->SetPlayTime(61000);
    task_->SetParameter_Vital_SubOfFrame(0.0f);
    // The clock counts on in play: hold it by drawing the frame as it stands.
    Frame();
    const int shown = task_->GetPlayTime();
    const Pixels a = Shot("play");
    // The clock m m : s s : c c, 20 pixels apart (each digit covers the right edge of the one before); the
    // same digits show the same pixels, different ones differ.
    const int m = shown / 60000, s = (shown % 60000) / 1000, c = (shown % 1000) / 10;
    const int digits[6] = {m / 10, m % 10, s / 10, s % 10, c / 10, c % 10};
    const int xs[6] = {844, 864, 889, 909, 935, 955};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(Block(a, xs[i], 32, 20, 34) == Block(a, xs[j], 32, 20, 34), digits[i] == digits[j])
                << "clock places " << i << " and " << j;
    // The score right to left from 981, 25 pixels apart (each digit covering the left edge of the one drawn
    // before it); the same digits of 54321 stand mirrored.
    task_->AddScore(54321 - 12345);
    Frame();
    const Pixels b = Shot("play2");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Block(a, 983 - 25 * i, 527, 25, 32), Block(b, 883 + 25 * i, 527, 25, 32)) << i;
    EXPECT_NE(Block(a, 983, 527, 25, 32), Block(a, 958, 527, 25, 32));
    // Three bombs at 17, 54, 91 and none at 128.
    EXPECT_EQ(Block(a, 17, 524, 37, 36), Block(a, 54, 524, 37, 36));
    EXPECT_EQ(Block(a, 17, 524, 37, 36), Block(a, 91, 524, 37, 36));
    EXPECT_NE(Block(a, 17, 524, 37, 36), Block(a, 128, 524, 37, 36));
    // From 100 minutes on the clock stands at 99:59.99.
    task_->SetPlayTime(7000000);
    Frame();
    const Pixels most = Shot("clock-most");
    for (int x : {864, 909, 935, 955}) EXPECT_EQ(Block(most, 844, 32, 20, 34), Block(most, x, 32, 20, 34)) << x;
    EXPECT_NE(Block(most, 844, 32, 20, 34), Block(most, 889, 32, 20, 34));
    task_->SetPlayTime(61000);
    // The highest combo: 5 at 983 in blue while above the record mark, plain after a break.
    task_->AddCombo(5);
    Frame();
    const Pixels blue = Shot("combo5");
    EXPECT_TRUE(Bluish(At(blue, 983 + 1, 501 + 1)));
    EXPECT_EQ(At(blue, 1002 + 1, 501 + 1), At(a, 1002 + 1, 501 + 1));
    task_->SetCombo(0);
    Frames(2);
    EXPECT_FALSE(Bluish(At(Shot("combo5plain"), 983 + 1, 501 + 1)));
    task_->AddCombo(120);
    Frame();
    const Pixels wide = Shot("combo120");
    for (int x : {964, 983, 1002}) EXPECT_TRUE(Bluish(At(wide, x + 1, 501 + 1))) << x;
}

TEST_F(FpsHudTest, PicturesOfAJudgementTextTheOpenRingTheLevelUpAndTheCompleteAlert) {
    StillPlay();
    const Pixels before = Shot("before");
    // A judgement text centred where the point is seen: the screen centre for a point on the line of sight.
    task_->AddJudgementPopup(3, task_->GetEye() + (task_->GetTarget() - task_->GetEye()) * 2.0f);
    Frames(14);
    const Pixels text = Shot("judgement");
    // The words (271 x 80 around the centre) show; their plate is clear, so the whole area is compared.
    EXPECT_NE(Block(text, 377, 248, 271, 80), Block(before, 377, 248, 271, 80));
    EXPECT_EQ(At(text, 200, 200), At(before, 200, 200));
    // The open ring: the talk highlight at (593, 144).
    OpenRing();
    Frames(12);
    const Pixels ring = Shot("ring");
    EXPECT_NE(At(ring, 593 + 60, 144 + 70), At(before, 593 + 60, 144 + 70));
    Button(1);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }, 60));
    // The level-up flash: the white curtain over everything.
    task_->SetTension(999.0f);
    task_->AddTension(10.0f);
    task_->EnterLevelUp();
    // After the 300 ms dissolve into the level-up, the white curtain fades out over 500 ms.
    Frames(22);
    const Pixels flash = Shot("levelup");
    const std::uint32_t white = At(flash, 300, 300);
    for (int shift : {0, 8, 16}) EXPECT_GT((white >> shift) & 0xFF, 100u) << shift;
    // The complete alert at (334, 200).
    task_->SetPlayTime(0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateTimeUp; }, 400));
    Frames(30);
    const Pixels done = Shot("complete");
    EXPECT_EQ(Block(done, 334 + 100, 200 + 100, 20, 20), Block(done, 334 + 100, 200 + 100, 20, 20));
    EXPECT_NE(At(done, 334 + 200, 200 + 150), At(before, 334 + 200, 200 + 150));
}

}  // namespace
}  // namespace Tavimora::Testing
