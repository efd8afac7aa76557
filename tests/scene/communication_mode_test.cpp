// The interaction mode on the stepped clock with injected input: the first 500 ms, talk commands chosen by a
// click, heroine parts chosen by press and release on the same part, the bust's bones for a touch only, the
// sounds, the cursor icons, the drift, and many openings that keep engine objects and sound ids.
#include <gtest/gtest.h>

#include <cmath>

#include "app/tavimora_mode.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "heroine/app_model.h"
#include "scene_fixture.h"
#include "script/objects/adv_communication_mode.h"
#include "script/squirrel.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::AdvSys;
using SquirrelBind::CAdvCommunicationMode;
using SquirrelBind::Model;

constexpr const char* kSheet = "media/cg/adv/talk_commands.png";
constexpr const char* kFolder = "media/3d/st/lumira/";

class CommunicationModeTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        CAdvCommunicationMode::ResetShared();
        sys_ = MakeSys();
        mode_ = sys_->GetCommunicationMode();
    }
    int Variable(const std::string& name) {
        int value = -1;
        app_->GetSquirrel()->GetIntegerValue(name, value);
        return value;
    }
    int Active() { return app_->GetTavimoraMode()->IsActive(); }
    void OpenTalk() {
        sys_->InitCommunication("answer", kSheet);
        sys_->SetCommunicationText(11, 80, 140, 0, 0, 240, 56);
        sys_->SetCommunicationText(22, 80, 300, 0, 64, 240, 56);
        sys_->PutCommunicationText(0);
        sys_->PutCommunicationText(1);
    }
    bool OverPlaying() { return mode_->GetSound("over")->IsPlaying(); }
    // The heroine with her hidden bust part, in front of the camera.
    Model* Heroine() {
        task_->SetCameraPosition({0.0f, 110.0f, -260.0f});
        Model* m = Make<Model>("LUMIRA");
        EXPECT_EQ(m->LoadModel((std::string(kFolder) + "lumira_base.mdl").c_str()), 0);
        m->LoadMesh((std::string(kFolder) + "lumira_collision.mdl").c_str(), 1);
        m->SetMeshVisible((std::string(kFolder) + "lumira_collision.mdl").c_str(), 0);
        StoryScale(m);
        Frames(1);
        return m;
    }
    // The first screen point on the centre line whose pick names the part.
    Point2D<int> Find(const char* part) {
        Korvo::ISceneModel* scene = app_->GetModel()->GetModel()->GetSceneModel();
        Korvo::IScene* world = app_->GetScene();
        for (int y = 0; y < 576; ++y) {
            const Korvo::CLine3D ray(world->Unproject(512, float(y), 0.0f), world->Unproject(512, float(y), 1.0f));
            char hit[64] = {};
            if (scene->PickMesh(task_->GetCameraPosition(), ray, hit, sizeof(hit)) && std::string(hit) == part) {
                return {512, y + 2};
            }
        }
        ADD_FAILURE() << "no point picks " << part;
        return {0, 0};
    }
    Korvo::Vector3D Bone(const char* name) {
        return app_->GetModel()->GetModel()->GetSceneModel()->FindNode(name)->GetMatrix().GetPosition();
    }

    AdvSys* sys_ = nullptr;
    CAdvCommunicationMode* mode_ = nullptr;
};

TEST_F(CommunicationModeTest, TalkCommandsChooseOnlyAfterTheFirstHalfSecond) {
    OpenTalk();
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Variable("answer"), 0);
    EXPECT_EQ(mode_->GetCommandCount(), 2u);
    // A click in the first 500 ms chooses nothing.
    Click(200, 168);
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Variable("answer"), 0);
    Wait(500);
    Click(200, 328);
    EXPECT_EQ(Active(), 0) << "the mode closed itself";
    EXPECT_EQ(Variable("answer"), 22);
    EXPECT_TRUE(mode_->GetSound("on")->IsPlaying());
    EXPECT_EQ(CAdvCommunicationMode::GetLastHoveredCommand(), CAdvCommunicationMode::kNoCommand);
    // Everything fades out over 500 ms.
    Wait(520);
    EXPECT_EQ(mode_->GetCommand(0)->GetAlpha(), 0.0f);
    for (Gamelib::CSprite* icon : mode_->GetIcons()) EXPECT_EQ(icon->GetAlpha(), 0.0f);
}

TEST_F(CommunicationModeTest, HoverSoundsIconOpacityAndDrift) {
    OpenTalk();
    Injector()->MoveMouse(900, 500);
    Wait(520);
    ASSERT_EQ(mode_->GetIcons().size(), 4u);
    Wait(220);
    EXPECT_NEAR(mode_->GetIcons()[0]->GetAlpha(), 0.3f, 1e-3f) << "the talk icon, nothing under the cursor";
    for (int k = 1; k < 4; ++k) EXPECT_EQ(mode_->GetIcons()[k]->GetAlpha(), 0.0f);
    EXPECT_EQ(mode_->GetIcons()[0]->GetPosition()->x, 900.0f - 79.0f) << "the icon follows the cursor";

    // Over a command: "over" plays once, the icon shows fully.
    Injector()->MoveMouse(200, 168);
    Frames(1);
    EXPECT_TRUE(OverPlaying());
    mode_->GetSound("over")->Stop();
    Frames(2);
    EXPECT_FALSE(OverPlaying()) << "once per change";
    Wait(220);
    EXPECT_EQ(mode_->GetIcons()[0]->GetAlpha(), 1.0f);
    // To the other command, away, and back: each change plays it again.
    Injector()->MoveMouse(200, 328);
    Frames(1);
    EXPECT_TRUE(OverPlaying());
    mode_->GetSound("over")->Stop();
    Injector()->MoveMouse(900, 500);
    Frames(1);
    Injector()->MoveMouse(200, 328);
    Frames(1);
    EXPECT_TRUE(OverPlaying());

    // The commands drift within 14 pixels of their base positions.
    Injector()->MoveMouse(900, 500);
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const Point2D<float>& at = *mode_->GetCommand(0)->GetPosition();
        ASSERT_LE(std::fabs(at.x - 80.0f), 14.0f * 2 + 1);
        ASSERT_LE(std::fabs(at.y - 140.0f), 14.0f * 2 + 1);
    }
}

TEST_F(CommunicationModeTest, PartsChooseOnPressAndReleaseOnTheSamePartAndATouchPushesTheBust) {
    Heroine();
    const Point2D<int> bust = Find("collision_bust");
    const Point2D<int> head = Find("head");
    struct Case {
        const char* what;
        int kind;
        Point2D<int> press, release;
        int chosen;
        bool pushed;
    };
    const Case cases[] = {
        {"press on the bust, release on the head", 1, bust, head, 0, false},
        {"touch on the bust", 1, bust, bust, 7, true},
        {"look at the bust", 2, bust, bust, 7, false},
        {"touch on the head", 1, head, head, 8, false},
    };
    for (const Case& c : cases) {
        CAdvCommunicationMode::ResetShared();
        sys_->InitCommunication("part", "null");
        if (c.kind == 1) {
            sys_->SetCommunicationTouch(7, "collision_bust");
            sys_->SetCommunicationTouch(8, "head");
        } else {
            sys_->SetCommunicationLook(7, "collision_bust");
            sys_->SetCommunicationLook(8, "head");
        }
        Injector()->MoveMouse(c.press.x, c.press.y);
        Wait(520);
        const Korvo::Vector3D before = Bone("bust_bone_L00");
        Injector()->SetMouseButton(0, true);
        Frames(1);
        Injector()->MoveMouse(c.release.x, c.release.y);
        Frames(1);
        Injector()->SetMouseButton(0, false);
        Frames(1);
        EXPECT_EQ(Variable("part"), c.chosen) << c.what;
        const Korvo::Vector3D after = Bone("bust_bone_L00");
        EXPECT_EQ(std::fabs(after.x - before.x - 0.035f) < 1e-4f, c.pushed) << c.what;
        if (c.pushed) {
            EXPECT_NEAR(after.y - before.y, -0.035f, 1e-4f);
            EXPECT_NEAR(after.z - before.z, 0.035f, 1e-4f);
        }
        sys_->EndCommunication();
        Frames(1);
    }
}

TEST_F(CommunicationModeTest, ManyOpeningsKeepFourIconsTwoSoundsAndTheirIds) {
    OpenTalk();
    const int overId = mode_->GetSound("over")->GetSoundId();
    const int onId = mode_->GetSound("on")->GetSoundId();
    sys_->EndCommunication();
    const int live = Korvo::GetLiveObjectCount();
    // The first free id: handed out and given back at once.
    const int freeId = app_->AllocSoundId();
    app_->GetSound()->Unload(freeId);
    for (int i = 0; i < 2000; ++i) {
        // Openings on the heroine's parts: no command sheet to read again, so the loop stays quick.
        sys_->InitCommunication("part", "null");
        sys_->SetCommunicationTouch(1, "collision_bust");
        sys_->EndCommunication();
    }
    OpenTalk();
    EXPECT_EQ(mode_->GetCommandCount(), 2u) << "the commands of the last opening only";
    sys_->EndCommunication();
    EXPECT_EQ(mode_->GetIcons().size(), 4u);
    EXPECT_EQ(mode_->GetSound("over")->GetSoundId(), overId);
    EXPECT_EQ(mode_->GetSound("on")->GetSoundId(), onId);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
    const int stillFree = app_->AllocSoundId();
    EXPECT_EQ(stillFree, freeId) << "no opening used up an id";
    app_->GetSound()->Unload(stillFree);
}

}  // namespace
}  // namespace Tavimora::Testing
