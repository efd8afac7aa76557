// The heroine's voices and faces in a shoot: the voice players against a clock and a motion of the test's own
// (the draw, fixed windows, intervals, exclusion windows, forced plays), then on the real task: event voices,
// the special voice, face sets and default faces, the gaze timer and her reply to a talk.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fps/fps_voice.h"
#include "fps/task_fps.h"
#include "fps_fixture.h"
#include "gamelib/model.h"
#include "gamelib/model_face.h"
#include "gamelib/model_face_action.h"
#include "gamelib/sound.h"

namespace Tavimora::Testing {
namespace {

// A shoot seen by the voice players: its clock, the heroine's frame and motion type, and a voice channel that
// is busy from a start until the test frees it.
struct ScriptedHost final : IFpsVoiceHost {
    unsigned clock = 1000;
    int frame = 0;
    int type = 1;
    bool playing = false;
    std::vector<std::string> started;

    unsigned GetVoiceClock() override { return clock; }
    int GetVoiceMotionFrame() override { return frame; }
    int GetVoiceMotionType() override { return type; }
    bool IsVoicePlaying() override { return playing; }
    void StartVoice(const std::string& name) override {
        started.push_back(name);
        playing = true;
    }
};

class VoicePlayerTest : public ::testing::Test {
protected:
    void TearDown() override { SafeRelease(set_); }
    CFpsVoicePlayBase* Player(const std::string& name) { return set_->Find(name); }
    // A player with entries of these weights, its voices named "name/0", "name/1", ...
    CFpsVoicePlayBase* Auto(const std::string& name, std::vector<unsigned> weights, unsigned interval = 0,
                            float probability = 1.0f) {
        EXPECT_EQ(set_->AddAuto(name, probability, interval), 0);
        CFpsVoicePlayBase* player = Player(name);
        for (size_t i = 0; i < weights.size(); ++i) player->AddDetail(name + "/" + std::to_string(i), 0, weights[i]);
        return player;
    }

    ScriptedHost host_;
    CFpsVoice* set_ = new CFpsVoice(&host_);
};

TEST_F(VoicePlayerTest, TheDrawNeverRepeatsAnEntryButASingleOneKeepsPlaying) {
    struct Case {
        const char* what;
        std::vector<unsigned> weights;
        bool prepared;
        std::vector<int> expected;  // empty: no index twice in a row
    } cases[] = {
        {"one entry repeats", {10}, true, {0, 0, 0, 0, 0, 0}},
        {"two of weight 1 alternate", {1, 1}, true, {}},
        {"three entries never repeat", {5, 1, 3}, true, {}},
        {"a weight-0 entry comes only after the last one", {10, 0}, true, {0, 1, 0, 1, 0, 1}},
        {"voices added after the shoot was prepared are taken in turn", {4, 4, 4}, false, {0, 1, 2, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_->Clear();
        CFpsVoicePlayBase* player = Auto("p", c.weights);
        if (c.prepared) set_->Prepare();
        std::vector<int> chosen;
        for (int i = 0; i < 60; ++i) {
            host_.clock += 17;
            chosen.push_back(player->ChooseVoice());
        }
        if (!c.expected.empty()) {
            chosen.resize(c.expected.size());
            EXPECT_EQ(chosen, c.expected);
            continue;
        }
        for (size_t i = 1; i < chosen.size(); ++i) ASSERT_NE(chosen[i], chosen[i - 1]) << i;
        for (int index = 0; index < int(c.weights.size()); ++index)
            EXPECT_NE(std::count(chosen.begin(), chosen.end(), index), 0) << index;
    }
}

TEST_F(VoicePlayerTest, AFixedVoiceStartsOncePerPassThroughItsWindow) {
    struct Case {
        const char* what;
        float probability;
        int interrupt;
        bool busy;  // the channel stays busy with another voice
        size_t starts;
    } cases[] = {
        {"once per loop", 1.0f, 0, false, 3},
        {"a busy channel keeps it silent", 1.0f, 0, true, 0},
        {"unless it may interrupt", 1.0f, 1, true, 3},
        {"a failed draw uses up the pass", 0.0f, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_->Clear();
        host_.started.clear();
        ASSERT_EQ(set_->AddFixed("f", c.probability, 100, 200, 0, 0), 0);
        Player("f")->AddDetail("fixed", c.interrupt, 1);
        Player("f")->SetTension(2);
        set_->Prepare();
        // Three loops of a 300-frame motion, 10 frames a step; a voice lasts 30 frames.
        for (int loop = 0; loop < 3; ++loop)
            for (int frame = 0; frame < 300; frame += 10) {
                host_.frame = frame;
                host_.clock += 160;
                host_.playing = c.busy || (!host_.started.empty() && frame >= 100 && frame < 130);
                set_->Play(2, 0);
                set_->Play(1, 0);  // another tension: not this player's
            }
        EXPECT_EQ(host_.started.size(), c.starts);
    }
}

TEST_F(VoicePlayerTest, TheIntervalCountsFromTheEndOfAVoice) {
    Auto("a", {1}, 3000);
    set_->Prepare();
    // Busy until 6000: nothing starts however long ago the last attempt was.
    host_.clock = 10000;
    host_.playing = true;
    for (; host_.clock <= 16000; host_.clock += 100) set_->Play(1, 0);
    EXPECT_TRUE(host_.started.empty());
    host_.playing = false;
    for (; host_.started.empty() && host_.clock < 30000; host_.clock += 100) set_->Play(1, 0);
    ASSERT_EQ(host_.started.size(), 1u);
    // The last busy attempt was at 16000: the voice starts 3000 ms after it.
    EXPECT_EQ(host_.clock - 100, 19000u);
}

TEST_F(VoicePlayerTest, ExclusionWindowsTensionsMotionTypesAndForcedPlays) {
    ASSERT_EQ(set_->AddFixed("fixed", 1.0f, 1000, 1001, 50, 150), 0);
    Player("fixed")->AddDetail("fixed", 0, 1);
    Player("fixed")->SetMotionType(1);
    Auto("any", {1});
    Auto("tension3", {1})->SetTension(3);
    Auto("type2", {1})->SetMotionType(2);
    EXPECT_EQ(set_->AddAuto("any", 1.0f, 0), -1);
    EXPECT_EQ(set_->AddFixed("fixed", 1.0f, 0, 0, 0, 0), -1);
    EXPECT_EQ(set_->GetAutoCount(), 3u);
    EXPECT_EQ(set_->GetFixedCount(), 1u);
    set_->Prepare();
    ASSERT_EQ(set_->GetWindows().at(1).size(), 1u);

    struct Case {
        const char* what;
        int frame, type, tension, forced;
        const char* started;  // "" for none
    } cases[] = {
        {"inside the exclusion window", 100, 1, 3, 0, ""},
        {"the window is of motion type 1 only", 100, 3, 3, 0, "any/0"},
        {"outside it the first player by name", 200, 1, 3, 0, "any/0"},
        {"a forced play ignores the window", 100, 1, 3, 1, "any/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_.started.clear();
        host_.playing = false;
        host_.frame = c.frame;
        host_.type = c.type;
        host_.clock += 1000;
        set_->Play(c.tension, c.forced);
        EXPECT_EQ(host_.started.empty() ? "" : host_.started[0], std::string(c.started));
    }
    // Without "any": a player of another tension or motion type stays silent, one of the tension plays.
    set_->Clear();
    EXPECT_EQ(set_->GetAutoCount(), 0u);
    EXPECT_TRUE(set_->GetWindows().at(1).empty());
    Auto("tension3", {1})->SetTension(3);
    Auto("type2", {1})->SetMotionType(2);
    set_->Prepare();
    host_.started.clear();
    host_.playing = false;
    host_.type = 1;
    set_->Play(2, 0);
    EXPECT_TRUE(host_.started.empty());
    set_->Play(3, 0);
    EXPECT_EQ(host_.started, std::vector<std::string>{"tension3/0"});
}

// --- on the real task ---------------------------------------------------------------------------------

class FpsVoiceTest : public FpsFixture {
protected:
    void Play() {
        Quick();
        Push();
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
    }
    CFpsVoiceManager* Voices() const { return task_->GetVoiceManager(); }
    Gamelib::CModel* Heroine() const { return task_->GetHeroine()->GetModel(); }
    const std::string& Face() const { return Heroine()->GetFace()->GetCurrentFace(); }
    bool VoicePlaying() const { return Voices()->GetVoiceSound() && Voices()->GetVoiceSound()->IsPlaying(); }
    void Silence() {
        if (Voices()->GetVoiceSound()) Voices()->GetVoiceSound()->Stop();
    }
    // Without the studio's voices and face sets.
    void Alone() {
        Voices()->ClearPlayVoice();
        task_->ClearVoice();
    }
    // A face set of one face, named like the voice that puts it on.
    void FaceFor(const std::string& voice, const std::string& face) {
        task_->BeginFaceSetting();
        task_->AddFace(face, 0);
        task_->EndFaceSetting(voice);
    }
};

TEST_F(FpsVoiceTest, TheManagerHoldsKindsOneTo47AndRefusesUnknownPlayers) {
    EXPECT_EQ(Voices()->GetSet(0), nullptr);
    EXPECT_NE(Voices()->GetSet(1), nullptr);
    EXPECT_NE(Voices()->GetSet(47), nullptr);
    EXPECT_EQ(Voices()->GetSet(48), nullptr);
    EXPECT_EQ(Voices()->AddAutoPlayVoice(48, "a", 1.0f, 0), -1);
    EXPECT_EQ(Voices()->AddAutoPlayVoice(5, "a", 1.0f, 0), 0);
    EXPECT_EQ(Voices()->AddFixedPlayVoice(5, "a", 1.0f, 0, 0, 0, 0), -1);
    EXPECT_EQ(Voices()->AddPlayVoiceDetails(5, "b", "file", 0, 1), -1);
    EXPECT_EQ(Voices()->SetPlayVoiceTension(6, "a", 2), -1);
    EXPECT_EQ(Voices()->SetPlayVoiceMotionType(5, "a", 2), 0);
    EXPECT_EQ(Voices()->GetSet(5)->Find("a")->GetMotionType(), 2);
    Voices()->ClearPlayVoice();
    EXPECT_EQ(Voices()->GetSet(5)->Find("a"), nullptr);
}

TEST_F(FpsVoiceTest, AnEventVoicePlaysForcedWithItsFaceAndTheShootEndsWithoutItsSets) {
    Alone();
    ASSERT_EQ(Voices()->AddAutoPlayVoice(8, "up", 1.0f, 0), 0);
    ASSERT_EQ(Voices()->AddPlayVoiceDetails(8, "up", "voice/fps/talk_reply_a", 0, 1), 0);
    FaceFor("voice/fps/talk_reply_a", "smile");
    Play();
    Silence();
    task_->PlayVoice(8, 2);
    EXPECT_TRUE(VoicePlaying());
    EXPECT_EQ(Face(), "smile");
    // A voice without a face set leaves her face; one that cannot be loaded still puts its face on.
    FaceFor("voice/fps/missing", "cry");
    Voices()->PlayVoiceFile("voice/fps/studio_ready");
    EXPECT_EQ(Face(), "smile");
    Voices()->PlayVoiceFile("voice/fps/missing");
    EXPECT_EQ(Face(), "cry");
    task_->Term();
    EXPECT_EQ(Voices()->GetSet(8)->Find("up"), nullptr);
    EXPECT_TRUE(task_->GetFaceSets().empty());
}

TEST_F(FpsVoiceTest, NormalVoicesFallSilentBeforeTheSpecialVoiceWhichPlaysOnce) {
    Alone();
    ASSERT_EQ(Voices()->AddAutoPlayVoice(1, "normal", 1.0f, 0), 0);
    ASSERT_EQ(Voices()->AddPlayVoiceDetails(1, "normal", "voice/fps/talk_reply_a", 0, 1), 0);
    FaceFor("voice/fps/talk_reply_a", "normal_face");
    FaceFor("voice/fps/talk_reply_b", "special_face");
    Play();
    task_->SetSpecialMode(1);
    task_->SetSpecialTriggerTime(20000);
    task_->SetSpecialVoice("voice/fps/talk_reply_b");
    struct Case {
        int remaining;
        const char* face;  // the face her voice put on, "" for none
    } cases[] = {{28001, "normal_face"}, {28000, ""}, {20000, ""}, {19999, "special_face"}, {10000, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        Silence();
        Heroine()->SetFace("");
        task_->SetPlayTime(c.remaining);
        Voices()->Update(1, 1);
        EXPECT_EQ(Face(), c.face);
    }
    EXPECT_EQ(task_->IsSpecialTriggered(), 1);
    task_->SetSpecialMode(0);
}

TEST_F(FpsVoiceTest, FaceSetsTheFirstDefinitionWinsAndDefaultIsTakenFromTheLevelsList) {
    Play();
    ASSERT_EQ(task_->GetLevel(), 1);
    FaceFor("v", "first");
    FaceFor("v", "second");
    EXPECT_EQ(task_->ApplyFaceSet("v"), 0);
    EXPECT_EQ(Face(), "first");
    EXPECT_EQ(task_->ApplyFaceSet("none"), -1);

    task_->BeginFaceSetting();
    task_->AddFace("default", 0);
    task_->AddFace("wink", 300);
    task_->AddFaceEffect("blush", 500, 0.8f, 0, 0);
    task_->AddFaceEffect("tears", 200, 0.5f, 0, 100);
    task_->EndFaceSetting("d");
    for (const char* face : {"a", "b", "c"}) task_->AddDefaultFace(1, face);
    task_->AddDefaultFace(2, "other");
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        Frame();
        ASSERT_EQ(task_->ApplyFaceSet("d"), 0);
        seen.insert(Face());
        const Gamelib::CModelAddFace& queue = Heroine()->GetFace()->Queue();
        ASSERT_EQ(queue.names, std::vector<std::string>{"wink"});
        EXPECT_EQ(queue.durations, std::vector<int>{300});
        EXPECT_EQ(Heroine()->GetFaceActions()->GetSize(2), 2u);
    }
    EXPECT_TRUE(seen.size() >= 2 && seen.count("other") == 0) << seen.size();
    // A level without default faces: "default" is skipped and the next face is put on first.
    task_->ClearDefaultFace();
    EXPECT_TRUE(task_->GetDefaultFaces().at(1).empty());
    ASSERT_EQ(task_->ApplyFaceSet("d"), 0);
    EXPECT_EQ(Face(), "wink");
    EXPECT_TRUE(Heroine()->GetFace()->Queue().names.empty());
}

TEST_F(FpsVoiceTest, SheLooksAtTheCameraAndAwayButNeverLyingAtTheFirstLevels) {
    Play();
    // Forced: she looks at once, then away, and the timer waits its interval without force.
    task_->UpdateEyeFocus(0, 0);
    task_->UpdateEyeFocus(1, 1);
    EXPECT_EQ(task_->IsLookingAtCamera(), 1);
    task_->UpdateEyeFocus(1, 1);
    EXPECT_EQ(task_->IsLookingAtCamera(), 0);
    for (int i = 0; i < 20; ++i) task_->UpdateEyeFocus(1, 0);
    EXPECT_EQ(task_->IsLookingAtCamera(), 0);
    // In a special shoot she keeps looking; (0, 0) turns her away all the same.
    task_->SetSpecialMode(1);
    task_->UpdateEyeFocus(1, 1);
    task_->UpdateEyeFocus(1, 1);
    EXPECT_EQ(task_->IsLookingAtCamera(), 1);
    task_->UpdateEyeFocus(0, 0);
    EXPECT_EQ(task_->IsLookingAtCamera(), 0);
    task_->SetSpecialMode(0);
    // Lying at level 1 she never looks, even forced, and stops looking when she lies down.
    task_->UpdateEyeFocus(1, 1);
    ASSERT_EQ(task_->IsLookingAtCamera(), 1);
    task_->ChangePose(3, 1);
    task_->UpdateEyeFocus(1, 0);
    EXPECT_EQ(task_->IsLookingAtCamera(), 0);
    for (int i = 0; i < 5; ++i) task_->UpdateEyeFocus(1, 1);
    EXPECT_EQ(task_->IsLookingAtCamera(), 0);
    task_->ChangePose(1, 1);
    task_->UpdateEyeFocus(1, 1);
    EXPECT_EQ(task_->IsLookingAtCamera(), 1);
}

TEST_F(FpsVoiceTest, TheStudioShootSpeaksWhileSheStandsWithTheLevelsDefaultFace) {
    Play();
    Heroine()->SetFace("");
    // Her first normal voice comes as soon as the ready voice has ended (or at once, when the draw allows).
    ASSERT_TRUE(RunUntil([&] { return !Face().empty(); }, 240));
    EXPECT_TRUE(Face() == "calm" || Face() == "smile") << Face();
    EXPECT_TRUE(VoicePlaying());
    // A pose change speaks over it with its own face.
    task_->ChangePose(2, 1);
    task_->PlayVoice(5, 1);
    EXPECT_EQ(Face(), "surprised");
    EXPECT_TRUE(VoicePlaying());
}

}  // namespace
}  // namespace Tavimora::Testing
