// The free shooting mode: its entry tables, the set-up of the viewfinder and the action panel, the panel's
// opening, arming, poses and talks, the slider, leaving, the live stage, and the screenshots with their names.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "fps/demo/fps_free_demo.h"
#include "fps/fps_fixture.h"
#include "fps/fps_model.h"
#include "fps/free_atlas.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "screens/system/config_data.h"

namespace Tavimora::Testing {
namespace {

namespace fs = std::filesystem;

// --- tables ------------------------------------------------------------------------------------------------

TEST(FreeTables, PoseEntriesByPlaceAndUnlockState) {
    const auto none = [](int, int) { return 0; };
    const auto all = [](int, int) { return 1; };
    const auto studioLocked = CTaskFPS::FreePoseEntries("studio", none);
    ASSERT_EQ(studioLocked.size(), 15u);
    EXPECT_EQ(studioLocked[0], "poseLv1_stand01");
    EXPECT_EQ(studioLocked[8], "poseLv1_lie03");
    EXPECT_EQ(std::vector<std::string>(studioLocked.begin() + 9, studioLocked.end()),
              (std::vector<std::string>{"0_0_poseLv2_off", "0_1_poseLv2_off", "0_2_poseLv2_off", "1_0_poseLv3_off",
                                        "1_1_poseLv3_off", "1_2_poseLv3_off"}));
    const auto park = CTaskFPS::FreePoseEntries("park", all);
    EXPECT_EQ(park[9], "parkLV2_stand");
    EXPECT_EQ(park[14], "parkLV3_lie");
    // Only level 2 sitting unlocked.
    const auto one = CTaskFPS::FreePoseEntries("cafe", [](int level, int pose) { return level == 2 && pose == 2; });
    EXPECT_EQ(one[9], "0_0_poseLv2_off");
    EXPECT_EQ(one[10], "cafeLv2_sit");
    // A place outside the table has the studio's names; the live stage has no lists of its own.
    EXPECT_EQ(CTaskFPS::FreePoseEntries("moon", all)[12], "studioLv3_stand");
    EXPECT_EQ(CTaskFPS::FreePoseEntries("livestage", all).size(), 9u);
}

TEST(FreeTables, TalkKeysRunInListOrder) {
    const auto locked = CTaskFPS::FreeTalkKeys(false);
    ASSERT_EQ(locked.size(), 30u);
    EXPECT_EQ(locked.front(), "00talkbase001");
    EXPECT_EQ(locked[19], "19talkbase020");
    EXPECT_EQ(locked[20], "20talk_off");
    EXPECT_EQ(locked.back(), "29talk_off");
    EXPECT_TRUE(std::is_sorted(locked.begin(), locked.end()));
    const auto open = CTaskFPS::FreeTalkKeys(true);
    EXPECT_EQ(open[20], "20talkex001");
    EXPECT_EQ(open[29], "29talkex010");
}

TEST(FreeTables, PoseNamesGiveLevelPoseAndVariant) {
    const struct {
        const char* name;
        int level, pose, variant;
    } cases[] = {
        {"poseLv1_stand01", 1, 1, 1}, {"poseLv1_sit02", 1, 2, 2}, {"poseLv1_lie03", 1, 3, 3},
        {"parkLV2_sit", 2, 2, 0},     {"studioLv3_lie", 3, 3, 0}, {"beachLv2_stand", 2, 1, 0},
        {"parkLV3_stand", 3, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CTaskFPS::FreePoseChoice choice = CTaskFPS::ParseFreePose(c.name);
        EXPECT_EQ(choice.level, c.level);
        EXPECT_EQ(choice.pose, c.pose);
        EXPECT_EQ(choice.variant, c.variant);
    }
}

TEST(FreeTables, SliderPositionGivesTheListTop) {
    EXPECT_EQ(CTaskFPS::FreeListTop(128, -360), 118);
    EXPECT_EQ(CTaskFPS::FreeListTop(404, -360), 118 - 360);
    EXPECT_EQ(CTaskFPS::FreeListTop(266, -360), 118 - 180);
    EXPECT_EQ(CTaskFPS::FreeListTop(300, 0), 118);
}

TEST(FreeTables, SliderVelocityStepsLimitAndDecay) {
    EXPECT_FLOAT_EQ(CTaskFPS::PushSliderVelocity(0.0f, -1), -8.0f);
    EXPECT_FLOAT_EQ(CTaskFPS::PushSliderVelocity(5.0f, -1), -8.0f);  // a reversal starts at the step
    EXPECT_FLOAT_EQ(CTaskFPS::PushSliderVelocity(-6.0f, -1), -14.0f);
    EXPECT_FLOAT_EQ(CTaskFPS::PushSliderVelocity(0.0f, 1), 8.0f);
    EXPECT_FLOAT_EQ(CTaskFPS::DecaySliderVelocity(-40.0f), -24.0f);
    EXPECT_FLOAT_EQ(CTaskFPS::DecaySliderVelocity(8.0f), 6.0f);
    EXPECT_FLOAT_EQ(CTaskFPS::DecaySliderVelocity(1.3f), 0.0f);   // 0.975 rests
    EXPECT_FLOAT_EQ(CTaskFPS::DecaySliderVelocity(-1.4f), -1.05f);
    // Held for many frames the velocity never passes the limit; released it comes to rest.
    float v = 0.0f;
    for (int i = 0; i < 30; ++i) {
        v = CTaskFPS::DecaySliderVelocity(CTaskFPS::PushSliderVelocity(v, -1));
        EXPECT_GE(v, -32.0f);
    }
    int frames = 0;
    while (v != 0.0f && frames < 100) v = CTaskFPS::DecaySliderVelocity(v), ++frames;
    EXPECT_LT(frames, 20);
}

TEST(FreeTables, PictureNamesFromTheLocalTime) {
    const int t[6] = {2012, 3, 5, 9, 4, 7};
    EXPECT_EQ(CTaskFPS::FreeShotName("C:\\pics\\", t, 0), "C:\\pics\\20120305090407_0.bmp");
    EXPECT_EQ(CTaskFPS::FreeShotName("/p/", t, 12), "/p/20120305090407_12.bmp");
}

// --- the running mode ----------------------------------------------------------------------------------------

// A free shoot at a chosen place; the local time starts at 5 March 2012 09:04:07.
class FreeModeTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Korvo::EngineOptions options;
        options.headless = true;
        options.localTime = "20120305090407";
        Korvo::SetEngineOptions(options);
        app_ = new CApp("タビモラ Version 1.0", nullptr);
        SetApp(app_);
        ASSERT_EQ(app_->Initialize(), 0);
        task_ = dynamic_cast<CTaskFPS*>(app_->FindTask("FPS"));
        ASSERT_NE(task_, nullptr);
        ASSERT_EQ(LoadDemoHeroine(app_), 0);
    }
    void Start(const char* place = "studio") {
        FillFreeShoot(app_, task_, place);
        ASSERT_EQ(app_->PushTask("FPS"), 0);
        ASSERT_EQ(app_->GetTopTask(), task_);
        Frames(2);
    }
    // A button takes the pointer's hover on the frame after it entered, the press a frame later.
    void Click(int button, int x, int y) {
        Injector()->MoveMouse(x, y);
        Frame();
        Frame();
        Injector()->SetMouseButton(button, true);
        Frame();
        Injector()->SetMouseButton(button, false);
        Frame();
    }
    // Opens the panel and waits until its input is armed.
    void OpenPanel() {
        Click(1, 600, 300);
        ASSERT_TRUE(task_->IsFreePanelOpen());
        for (int i = 0; i < 60 && !task_->IsFreePanelArmed(); ++i) Frame();
        ASSERT_TRUE(task_->IsFreePanelArmed());
    }
    fs::path ImageFolder() const {
        std::string folder = app_->GetAppState()->GetImageFolder();
        std::replace(folder.begin(), folder.end(), '\\', '/');
        return folder;
    }
    // Holds the left button until the shot's phases are done.
    void Shoot() {
        Injector()->SetMouseButton(0, true);
        Frame();
        Injector()->SetMouseButton(0, false);
        for (int i = 0; i < 5 && task_->GetScreenshotPhase() != 0; ++i) Frame();
        ASSERT_EQ(task_->GetScreenshotPhase(), 0);
    }
    Gamelib::CSprite* Hud(const char* name) { return task_->HudSprite(name); }
    // The operation setting "free shooting" through the settings table, as the settings screen sets it.
    void SetFreeShooting(int on) {
        auto* config = new CConfigData();
        app_->GetAppState()->ExportConfigTo(*config);
        config->SetValue(5, 3, 0, on);
        app_->GetAppState()->ImportConfigFrom(*config);
        config->Release();
        ASSERT_EQ(app_->GetAppState()->GetFreeShootingOption(), on);
    }
    Gamelib::CSpriteButton* Button(int tab, const std::string& name) {
        return task_->GetFreePanels().at(tab).buttons.at(name);
    }

    CTaskFPS* task_ = nullptr;
};

TEST_F(FreeModeTest, SetUpBuildsTheHiddenPanelWithTheStudiosLists) {
    Start();
    EXPECT_EQ(task_->GetState(), CTaskFPS::kStatePlay);
    EXPECT_TRUE(task_->IsOverlayVisible());
    const auto& panels = task_->GetFreePanels();
    ASSERT_EQ(panels.at(0).sprites.size(), 15u);
    ASSERT_EQ(panels.at(1).sprites.size(), 30u);
    EXPECT_EQ(panels.at(0).buttons.size(), 16u);  // the entries and the tab button
    EXPECT_EQ(panels.at(1).buttons.size(), 34u);  // the entries, the tab button and the three scroll controls
    // The demo's unlocked studio poses, and placeholders for the others.
    for (const char* name : {"studioLv2_stand", "studioLv2_sit", "0_2_poseLv2_off", "1_0_poseLv3_off",
                             "1_1_poseLv3_off", "studioLv3_lie"})
        EXPECT_TRUE(panels.at(0).sprites.count(name)) << name;
    EXPECT_TRUE(panels.at(1).sprites.count("29talk_off"));
    EXPECT_EQ(task_->GetMinListOffset(), -360);
    // No pose selected, but the first one shows its caption.
    EXPECT_EQ(task_->GetSelectedPose(), "");
    EXPECT_FLOAT_EQ(task_->GetPoseCaptions().at("poseLv1_stand01")->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(task_->GetPoseCaptions().at("poseLv1_sit01")->GetAlpha(), 0.0f);
    // Panel items wait 150 pixels left of their place, transparent; the viewfinder shows at once.
    Gamelib::CSprite* base = Hud("アクションベース");
    EXPECT_FLOAT_EQ(base->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(base->GetPosition()->x, float(base->GetBasePosition().x - 150));
    EXPECT_FLOAT_EQ(Hud("フレーム")->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(panels.at(1).sprites.at("00talkbase001")->GetPosition()->x, float(14 - 150));
}

TEST_F(FreeModeTest, PanelOpensArmsAppliesPosesAndCloses) {
    Start();
    OpenPanel();
    EXPECT_FLOAT_EQ(Hud("アクションベース")->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Hud("sait")->GetAlpha(), 0.0f);
    // Locked placeholders stay inactive; the first pose is highlighted but not selected: clicking applies it.
    const int row = 118 + 24 * 1 + 12;  // poseLv1_stand02
    Click(0, 100, row);
    EXPECT_EQ(task_->GetSelectedPose(), "poseLv1_stand02");
    EXPECT_EQ(task_->GetLevel(), 1);
    EXPECT_EQ(task_->GetPose(), 1);
    EXPECT_EQ(task_->GetMotionType(), 2);
    EXPECT_FLOAT_EQ(task_->GetPoseCaptions().at("poseLv1_stand02")->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(task_->GetPoseCaptions().at("poseLv1_stand01")->GetAlpha(), 0.0f);
    // The unlocked studio pose at level 2 sitting (row 10).
    Click(0, 100, 118 + 24 * 10 + 12);
    EXPECT_EQ(task_->GetSelectedPose(), "studioLv2_sit");
    EXPECT_EQ(task_->GetLevel(), 2);
    EXPECT_EQ(task_->GetPose(), 2);
    // A locked placeholder (row 11) does nothing.
    Click(0, 100, 118 + 24 * 11 + 12);
    EXPECT_EQ(task_->GetSelectedPose(), "studioLv2_sit");
    // The selected pose again: no new dissolve.
    Frames(40);
    Click(0, 100, 118 + 24 * 10 + 12);
    EXPECT_FALSE(app_->GetFadeSprite()->IsFading());
    // Right button: closed, the crosshair back.
    Click(1, 600, 300);
    EXPECT_FALSE(task_->IsFreePanelOpen());
    Frames(15);
    EXPECT_FLOAT_EQ(Hud("sait")->GetAlpha(), 1.0f);
}

// The panel's nine level-1 poses, three of each kind: each one shows her another way than the other two of its
// kind. The three of a kind once played one motion, told apart only by the list's highlight and the caption.
TEST_F(FreeModeTest, EachPoseOfAKindShowsHerItsOwnWay) {
    Start();
    // The overlay hidden (the panel is drawn with it; its input goes on) and the panel open throughout, so that
    // the pointer turns no camera: each pose's camera is its kind's.
    Injector()->SetKey(Korvo::Key::F4, true);
    Frame();
    Injector()->SetKey(Korvo::Key::F4, false);
    OpenPanel();
    ASSERT_FALSE(task_->IsOverlayVisible());
    const char* const kinds[] = {"standing", "sitting", "lying"};
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kinds[kind]);
        // Her pixels in each pose's frame: those that change when she is not drawn.
        std::vector<std::vector<bool>> her;
        for (int v = 0; v < 3; ++v) {
            const int entry = 3 * kind + v;
            Click(0, 100, 118 + 24 * entry + 12);
            ASSERT_EQ(task_->GetSelectedPose(), kFreeLevel1Poses[entry]);
            Frames(45);  // the dissolve is over
            const std::string name = "/tmp/tavimora-fps-poses/" + std::string(kFreeLevel1Poses[entry]);
            const std::vector<std::uint32_t> with = Shot(name + ".bmp");
            task_->GetHeroine()->Fade(0.0f, 0, 0, 0);
            Frame();
            const std::vector<std::uint32_t> without = Shot(name + "_bare.bmp");
            task_->GetHeroine()->Fade(1.0f, 0, 0, 0);
            ASSERT_EQ(with.size(), without.size());
            std::vector<bool> mask(with.size());
            for (std::size_t i = 0; i < with.size(); ++i) mask[i] = with[i] != without[i];
            her.push_back(std::move(mask));
        }
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                int either = 0, one = 0;
                for (std::size_t i = 0; i < her[0].size(); ++i) {
                    either += her[a][i] || her[b][i];
                    one += her[a][i] != her[b][i];
                }
                EXPECT_GT(either, 5000) << kFreeLevel1Poses[3 * kind + a] << ": she is hardly there";
                // At least a quarter of what either pose covers of the picture is hers alone.
                EXPECT_GT(4 * one, either) << kFreeLevel1Poses[3 * kind + a] << " and " << kFreeLevel1Poses[3 * kind + b]
                                           << ": " << one << " of " << either << " pixels differ";
            }
    }
}

TEST_F(FreeModeTest, TalkTabSpeaksScrollsAndIgnoresLinesItHasNot) {
    Start();
    OpenPanel();
    Click(0, 320, 234 + 60);  // the talk tab's button
    EXPECT_EQ(task_->GetFreeTab(), 1);
    for (int i = 0; i < 60 && !task_->IsFreePanelArmed(); ++i) Frame();
    ASSERT_TRUE(task_->IsFreePanelArmed());
    EXPECT_FLOAT_EQ(Hud("スクロールバー")->GetAlpha(), 1.0f);
    Click(0, 100, 118 + 12);  // talkbase001
    Gamelib::CSound* voice = task_->GetVoiceManager()->GetVoiceSound();
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->IsPlaying());
    // Holding the down arrow scrolls the list up; the velocity never passes the limit.
    Injector()->MoveMouse(290, 475);
    Frame();
    Injector()->SetMouseButton(0, true);
    for (int i = 0; i < 20; ++i) {
        Frame();
        EXPECT_LE(task_->GetSliderVelocity(), 32.0f);
    }
    Injector()->SetMouseButton(0, false);
    Frames(30);
    EXPECT_FLOAT_EQ(task_->GetSliderVelocity(), 0.0f);
    const auto& talks = task_->GetFreePanels().at(1).sprites;
    EXPECT_FLOAT_EQ(talks.at("00talkbase001")->GetPosition()->y, float(118 - 360));
    EXPECT_FLOAT_EQ(talks.at("29talk_off")->GetPosition()->y, float(118 + 24 * 14));
    // The demo has twenty lines a level: a "talk_off" row (locked) or an index past them says nothing.
    while (voice->IsPlaying()) Frame();
    Click(0, 100, 118 + 24 * 14 + 12);
    EXPECT_FALSE(voice->IsPlaying());
    // The wheel over the panel scrolls back up.
    Injector()->MoveMouse(150, 300);
    for (int i = 0; i < 20; ++i) {
        Injector()->TurnWheel(6);
        Frame();
    }
    Frames(30);
    EXPECT_FLOAT_EQ(talks.at("00talkbase001")->GetPosition()->y, 118.0f);
}

TEST_F(FreeModeTest, F4HidesTheOverlayAndTheExitButtonEndsTheMode) {
    Start();
    Injector()->SetKey(Korvo::Key::F4, true);
    Frame();
    Injector()->SetKey(Korvo::Key::F4, false);
    Frame();
    EXPECT_FALSE(task_->IsOverlayVisible());
    Injector()->SetKey(Korvo::Key::F4, true);
    Frame();
    Injector()->SetKey(Korvo::Key::F4, false);
    Frame();
    EXPECT_TRUE(task_->IsOverlayVisible());
    OpenPanel();
    Click(0, 191 + 60, 506 + 22);
    EXPECT_TRUE(task_->IsLeaving());
    for (int i = 0; i < 60 && app_->GetTopTask() == task_; ++i) Frame();
    EXPECT_NE(app_->GetTopTask(), task_);
}

TEST_F(FreeModeTest, TheRollKeysTiltTheView) {
    Start();
    auto roll = [&] {
        float yaw = 0, pitch = 0, r = 0;
        task_->GetCameraAngles(yaw, pitch, r);
        return r;
    };
    EXPECT_FLOAT_EQ(roll(), 0.0f);
    // X held: the roll velocity grows by 0.25 a frame up to 1 degree a frame.
    Injector()->SetKey(Korvo::Key::X, true);
    Frames(20);
    Injector()->SetKey(Korvo::Key::X, false);
    Frames(10);
    const float tilted = roll();
    EXPECT_GT(tilted, 10.0f);
    EXPECT_LT(tilted, 25.0f);
    Injector()->SetKey(Korvo::Key::C, true);
    Frames(200);
    Injector()->SetKey(Korvo::Key::C, false);
    Frame();
    EXPECT_FLOAT_EQ(roll(), -90.0f);  // kept within -90 to 90
}

TEST_F(FreeModeTest, LiveStageHasNoPanelAndEndsWithHerPerformance) {
    Start("livestage");
    EXPECT_EQ(task_->GetLevel(), 4);
    EXPECT_TRUE(task_->GetFreePanels().at(0).sprites.empty());
    EXPECT_TRUE(task_->GetFreePanels().at(1).sprites.empty());
    Click(1, 600, 300);
    EXPECT_FALSE(task_->IsFreePanelOpen());
    // The left button still takes pictures.
    Shoot();
    EXPECT_TRUE(fs::exists(ImageFolder() / "20120305090407_0.bmp"));
    bool ended = false;
    for (int i = 0; i < 1200 && !ended; ++i) {
        Frame();
        ended = app_->GetTopTask() != task_;
    }
    EXPECT_TRUE(ended);
}

TEST_F(FreeModeTest, ScreenshotsAreNumberedWithinTheSecondAndShowAPreview) {
    Start();
    const fs::path folder = ImageFolder();
    // A picture of an earlier run in the same second is kept.
    fs::create_directories(folder);
    { std::ofstream(folder / "20120305090407_0.bmp") << "earlier"; }
    Shoot();
    const fs::path first = folder / "20120305090407_1.bmp";
    ASSERT_TRUE(fs::exists(first));
    EXPECT_EQ(fs::file_size(folder / "20120305090407_0.bmp"), 7u);
    SDL_Surface* picture = SDL_LoadBMP(first.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 560);
    EXPECT_EQ(picture->h, 420);
    SDL_FreeSurface(picture);
    ASSERT_NE(task_->GetPreviewSprite(), nullptr);
    EXPECT_TRUE(task_->GetPreviewSprite()->IsFading());
    // Held, the button takes one picture each time the crosshair is back.
    Injector()->SetMouseButton(0, true);
    Frames(20);
    Injector()->SetMouseButton(0, false);
    Frames(5);
    EXPECT_TRUE(fs::exists(folder / "20120305090407_2.bmp"));
    EXPECT_TRUE(fs::exists(folder / "20120305090407_3.bmp"));
    // The next second starts at 0 again.
    Frames(60);
    Shoot();
    bool restarted = false;
    for (const auto& entry : fs::directory_iterator(folder))
        restarted |= entry.path().filename().string().size() == 20 && entry.path().filename().string().ends_with("_0.bmp") &&
                     entry.path().filename() != "20120305090407_0.bmp";
    EXPECT_TRUE(restarted);
}

// A picture taken is heard: the button's frame starts the shutter chosen in the settings (the demo's own, the
// first of the list, by default), and the engine's mixer plays it, its level up, while the preview spins away.
TEST_F(FreeModeTest, AShotSoundsTheShutterThroughTheMixer) {
    Start();
    Frames(60);
    Gamelib::CSound* shutter = task_->FindSE("shutter");
    ASSERT_NE(shutter, nullptr);
    EXPECT_EQ(app_->GetAppState()->GetShutterSoundNum(), 1);
    EXPECT_TRUE(fs::is_regular_file(fs::path(TAVIMORA_MEDIA_ROOT) / "media/sound/se/se_camera_shutter01c.ogg"));
    Korvo::ISoundManager* sound = app_->GetCore()->GetSoundManager();
    ASSERT_NE(sound, nullptr);
    const int id = shutter->GetSoundId();
    EXPECT_FALSE(sound->IsPlaying(id, -1));
    Injector()->SetMouseButton(0, true);
    Frame();
    Injector()->SetMouseButton(0, false);
    EXPECT_TRUE(sound->IsPlaying(id, -1)) << "the shutter with the button";
    int loudest = 0;
    for (int i = 0; i < 6; ++i) {
        Frame();
        loudest = std::max(loudest, sound->GetLevel(id, -1));
    }
    EXPECT_GT(loudest, 0) << "the mixer plays the shutter";
    ASSERT_NE(task_->GetPreviewSprite(), nullptr);
    EXPECT_TRUE(task_->GetPreviewSprite()->IsFading());
    sound->Release();
}

// A picture folder chosen on this system is used byte for byte: a Latin-1 "é" (not UTF-8, and a Shift-JIS lead
// byte) and a "\" in its names take the picture into that very folder, with its preview.
TEST_F(FreeModeTest, APictureGoesIntoTheChosenFolderWhateverItsBytes) {
    Start();
    const fs::path pictures = fs::path(std::getenv("XDG_DATA_HOME")).parent_path() / "pictures";
    const fs::path folder = pictures / "caf\xe9" / "a\\b";
    fs::create_directories(folder);
    app_->GetAppState()->SetImageFolder(folder.string() + "/");
    Shoot();
    EXPECT_TRUE(fs::is_regular_file(folder / "20120305090407_0.bmp"));
    EXPECT_NE(task_->GetPreviewSprite(), nullptr);
    for (const fs::path& parent : {pictures, pictures / "caf\xe9"}) {
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(parent)) ++entries;
        EXPECT_EQ(entries, 1u) << "nothing beside the chosen folder in " << parent;
    }
}

// On the demo set and pictures: held forward, the camera stops in front of her instead of walking through her;
// a saved picture holds the view down to its last row, none of the HUD's footer below it; and the viewfinder's
// light marks keep a dark rim, so that they show on the light paper close up.
TEST_F(FreeModeTest, TheCameraStopsBeforeHerAndTheViewfinderShowsOnThePaperButNotInPictures) {
    Start();
    Frames(60);  // the fade from black is over
    constexpr float m = Demo::kStageUnitsPerMetre;  // places below are in metres of the set
    const float startZ = task_->GetCameraPosition().z;
    Injector()->SetKey(Korvo::Key::W, true);
    Frames(240);
    Injector()->SetKey(Korvo::Key::W, false);
    Frames(10);
    const float z = task_->GetCameraPosition().z;
    EXPECT_GT(z, startZ + 1.0f * m) << "she walked toward her";
    EXPECT_LT(z, -0.3f * m) << "and stopped in front of her (her hips' front is about 12 cm before her)";

    task_->ResetCameraTo(1, 1);
    Frames(2);
    Shoot();
    fs::path shot;  // the one picture, named by the local time some seconds on
    for (const auto& entry : fs::directory_iterator(ImageFolder())) shot = entry.path();
    SDL_Surface* loaded = SDL_LoadBMP(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    const auto at = [&](int x, int y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch);
        const std::uint32_t c = row[x];
        return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
    };
    // The last rows go on from the rows above them (the floor and the paper), no band across them.
    for (int x = 40; x < 560; x += 60)
        for (int y = 417; y < 420; ++y) EXPECT_LE(std::abs(at(x, y) - at(x, 413)), 45) << x << ", " << y;
    SDL_FreeSurface(picture);

    // The camera close before the paper's wall, 90 cm from it above the curve: the view is all paper. The track
    // of the cursor across the top (rows 72 and 73) has a dark rim on row 71.
    task_->ResetCamera(Korvo::Vector3D(0.0f, 1.6f * m, 1.6f * m), 0.0f, 0.0f);
    Frames(2);
    const std::vector<std::uint32_t> frame = Shot("/tmp/tavimora-fps-hud/free_paper.bmp");
    const auto sum = [&](int x, int y) {
        const std::uint32_t c = frame[std::size_t(y) * 1024 + x];
        return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
    };
    EXPECT_GT(sum(260, 100), 3 * 200) << "the paper";
    EXPECT_LT(sum(260, 71), sum(260, 100) - 3 * 40) << "the track's rim";
}

// Nothing of the viewfinder lies in a saved picture: taken with the overlay shown and with it hidden (F4), the
// background along its edges is the same picture. The ruler's ticks once hung into its top rows, and a corner
// mark's arm into its lower left.
TEST_F(FreeModeTest, ASavedPictureHoldsNoneOfTheViewfinder) {
    Start();
    Frames(60);  // the fade from black is over
    const fs::path folder = ImageFolder();
    Shoot();
    Injector()->SetKey(Korvo::Key::F4, true);
    Frame();
    Injector()->SetKey(Korvo::Key::F4, false);
    Frames(10);
    ASSERT_FALSE(task_->IsOverlayVisible());
    Shoot();
    std::vector<fs::path> pictures;  // named by the time, in the order taken
    for (const auto& entry : fs::directory_iterator(folder)) pictures.push_back(entry.path());
    std::sort(pictures.begin(), pictures.end());
    ASSERT_EQ(pictures.size(), 2u);
    const std::vector<std::uint32_t> shown = LoadBmp(pictures[0].string()), bare = LoadBmp(pictures[1].string());
    ASSERT_EQ(shown.size(), std::size_t(560) * 420);
    ASSERT_EQ(bare.size(), shown.size());
    // The top rows, and the left and right bands down the whole picture (she stands in the middle, moving).
    int differ = 0;
    std::string first;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 560; ++x) {
            if (y >= 10 && x >= 40 && x < 520) continue;
            const std::size_t i = std::size_t(y) * 560 + std::size_t(x);
            if (shown[i] != bare[i] && differ++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
        }
    EXPECT_EQ(differ, 0) << "the first at " << first;
}

// The studio's two soft boxes, seen from the mode's first view and from either side: the front of each is its
// white diffuser all over. The diffuser was once a sheet of its own just in front of the black shell's front face,
// and with the triangles ordered by the depth of their middles half of it was drawn under that face: each front
// split along a diagonal, one triangle white, the other black.
TEST_F(FreeModeTest, TheSoftBoxesShowTheirWhiteFrontsAllOver) {
    Start();
    Injector()->SetKey(Korvo::Key::F4, true);
    Frame();
    Injector()->SetKey(Korvo::Key::F4, false);
    Frames(60);  // the fade from black is over, the overlay hidden
    ASSERT_FALSE(task_->IsOverlayVisible());
    constexpr float m = Demo::kStageUnitsPerMetre;  // places below are in metres of the set
    const struct {
        const char* what;
        bool reset;
        Korvo::Vector3D eye;
    } views[] = {{"the first view", false, {}}, {"from the left", true, {-0.7f * m, 1.2f * m, -3.2f * m}},
                 {"from the right", true, {0.7f * m, 1.2f * m, -3.2f * m}}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.what);
        if (view.reset) task_->ResetCamera(view.eye, 0.0f, 0.0f);
        Frames(2);
        const std::vector<std::uint32_t> frame = Shot("/tmp/tavimora-fps-hud/free_softboxes.bmp");
        ASSERT_EQ(frame.size(), std::size_t(1024) * 576);
        Korvo::ICamera* camera = task_->GetCamera();
        ASSERT_NE(camera, nullptr);
        for (const float side : {-1.0f, 1.0f}) {
            SCOPED_TRACE(side < 0 ? "left box" : "right box");
            // The middle of the front (in metres), turned 35 degrees toward her; points inside its rim.
            const float turn = side * 35.0f * 3.14159265f / 180.0f;
            const Korvo::Vector3D middle(side * 1.70f * m, 2.0f * m, 1.30f * m);
            int seen = 0, dark = 0;
            std::string first;
            for (int i = -4; i <= 4; ++i)
                for (int j = -5; j <= 5; ++j) {
                    const float x = 0.30f * m * float(i) / 4.0f, y = 0.40f * m * float(j) / 5.0f;
                    const Korvo::Vector3D p = middle + Korvo::Vector3D(x * std::cos(turn), y, -x * std::sin(turn));
                    const Korvo::Vector3D ndc = p.TransformCoord(camera->GetView() * camera->GetProjection());
                    const int px = int((ndc.x * 0.5f + 0.5f) * 1024.0f), py = int((0.5f - ndc.y * 0.5f) * 576.0f);
                    // On the picture above the footer.
                    if (p.TransformCoord(camera->GetView()).z <= 0.0f || px < 0 || px >= 1024 || py < 0 || py >= 490)
                        continue;
                    ++seen;
                    const std::uint32_t c = frame[std::size_t(py) * 1024 + std::size_t(px)];
                    const int darkest = std::min({int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)});
                    if (darkest < 150 && dark++ == 0)
                        first = std::to_string(px) + ", " + std::to_string(py) + ": " + std::to_string(darkest);
                }
            EXPECT_GE(seen, 60);
            EXPECT_EQ(dark, 0) << "the first at " << first;
        }
    }
}

TEST_F(FreeModeTest, NoPictureWithTheOptionOffThePanelOpenOrNoFreeName) {
    Start();
    const fs::path folder = ImageFolder();
    auto count = [&] {
        int n = 0;
        if (fs::exists(folder))
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
        return n;
    };
    SetFreeShooting(0);
    Injector()->SetMouseButton(0, true);
    Frames(3);
    Injector()->SetMouseButton(0, false);
    Frame();
    EXPECT_EQ(count(), 0);
    SetFreeShooting(1);
    OpenPanel();
    Click(0, 700, 300);
    EXPECT_EQ(count(), 0);
    Click(1, 600, 300);
    Frames(20);
    // Every number of this second taken: nothing is saved over them, and no preview shows.
    Frames(60);  // a fresh second: 09:04:08 and later
    fs::create_directories(folder);
    int t[7] = {};
    app_->GetCore()->GetLocalTime(&t[0], &t[1], &t[6], &t[2], &t[3], &t[4], &t[5]);
    for (int n = 0; n < 1000; ++n) std::ofstream(CTaskFPS::FreeShotName(folder.string() + "/", t, n)) << "x";
    Shoot();
    EXPECT_EQ(count(), 1000);
    EXPECT_EQ(task_->GetPreviewSprite(), nullptr);
    EXPECT_FLOAT_EQ(Hud("sait")->GetAlpha(), 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(Hud("sait")->GetAlpha(), 1.0f);
}

// A picture the folder does not take (a folder that does not exist, a file standing at the folder's name): no
// sound but the shutter's, no preview and nothing else shown; the crosshair comes back and the next picture,
// into a folder that takes it, is saved and shown.
TEST_F(FreeModeTest, ASaveThatFailsShowsNothingAndTheNextOneWorks) {
    Start();
    const std::string kept = app_->GetAppState()->GetImageFolder();
    const fs::path base = ImageFolder();
    fs::create_directories(base);
    { std::ofstream(base / "taken") << "not a folder"; }
    for (const char* folder : {"missing", "taken"}) {
        SCOPED_TRACE(folder);
        app_->GetAppState()->SetImageFolder((base / folder).string() + "\\");
        Shoot();
        EXPECT_EQ(task_->GetPreviewSprite(), nullptr);
        Gamelib::CSound* miss = task_->FindSE("bad_shot");
        ASSERT_NE(miss, nullptr);
        EXPECT_FALSE(miss->IsPlaying());
        EXPECT_FALSE(fs::exists(base / "missing"));
        EXPECT_EQ(fs::file_size(base / "taken"), 12u);
        Frames(10);
        EXPECT_FLOAT_EQ(Hud("sait")->GetAlpha(), 1.0f);
    }
    app_->GetAppState()->SetImageFolder(kept);
    Shoot();
    EXPECT_NE(task_->GetPreviewSprite(), nullptr);
}

}  // namespace
}  // namespace Tavimora::Testing
