// The settings screen: pages by arrows and tabs, presets, the reset question, test sounds, the play-time
// digits, the costume button, unsupported window sizes, whole percents kept across openings, the value icons'
// pictures, and the tab strip's pictures within the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/dialog.h"
#include "picture_cover.h"
#include "screens/system/system_tasks.h"
#include "screens/system_fixture.h"
#include "ui/sprite_ex.h"
#include "ui/ui_button.h"
#include "ui/ui_parent.h"
#include "ui/ui_track_bar.h"

namespace Tavimora::Testing {
namespace {

constexpr int kBackX = 34 + 30, kNextX = 930 + 30, kArrowY = 164 + 29;

class ConfigTest : public SystemScreenTest {
protected:
    void OpenConfig() {
        ASSERT_EQ(Open("CONFIG"), 0);
        Frames(2);
    }
    CTaskConfig* Screen() const { return static_cast<CTaskConfig*>(app_->FindTask("CONFIG")); }
    CConfigData& Table() const { return Screen()->GetConfigData(); }
    std::string ImageOf(CUiControl* control) const { return control->GetBaseSprite()->GetStateName(0); }
    // The option buttons of the shown item panel.
    std::vector<CUiButton*> Options() const {
        std::vector<CUiButton*> out;
        for (CUiControl* child : Screen()->GetItemPanel()->GetChildren()) {
            if (auto* button = dynamic_cast<CUiButton*>(child)) out.push_back(button);
        }
        return out;
    }
    CUiTrackBar* Slider() const {
        for (CUiControl* child : Screen()->GetItemPanel()->GetChildren()) {
            if (auto* slider = dynamic_cast<CUiTrackBar*>(child)) return slider;
        }
        return nullptr;
    }
    void ShowItem(int page, int item) {
        Screen()->SelectPage(page);
        Screen()->SelectItem(item);
        Frames(1);
        ASSERT_EQ(Screen()->GetCurrentPage(), page);
        ASSERT_EQ(Screen()->GetCurrentItem(), item);
    }
    void AnswerYes() {
        ASSERT_TRUE(app_->GetDialog()->IsOpen());
        Wait(400);
        Click(394 + 58, 291 + 17);
        for (int i = 0; i < 60 && Screen()->GetDialogState() != 0; ++i) Frames(1);
        ASSERT_EQ(Screen()->GetDialogState(), 0);
    }
};

TEST_F(ConfigTest, TheArrowsWrapAndTheShownPagesTabDoesNothing) {
    OpenConfig();
    EXPECT_EQ(Screen()->GetCurrentPage(), 0);
    EXPECT_EQ(Screen()->GetCurrentItem(), 0);
    Click(kBackX, kArrowY);
    EXPECT_EQ(Screen()->GetCurrentPage(), 5);
    Wait(200);
    Click(kNextX, kArrowY);
    EXPECT_EQ(Screen()->GetCurrentPage(), 0);
    Wait(200);
    Click(kNextX, kArrowY);
    EXPECT_EQ(Screen()->GetCurrentPage(), 1);
    Wait(200);
    // The text tab (page 1) is the shown page: nothing changes, the item stays.
    Screen()->SelectItem(2);
    Click(62 + 90, 50 + 20);
    EXPECT_EQ(Screen()->GetCurrentPage(), 1);
    EXPECT_EQ(Screen()->GetCurrentItem(), 2);
}

TEST_F(ConfigTest, APresetRefreshesTheFiveGraphicsIconsAndSelectsNone) {
    OpenConfig();
    ShowItem(4, 0);
    Click(521 + 39, 342 + 15);  // preset 5
    EXPECT_EQ(Table().GetValue(4, 2, 0), 11);
    EXPECT_EQ(Table().GetValue(4, 4, 1), 6);
    for (int item = 1; item <= 5; ++item) {
        SCOPED_TRACE(item);
        EXPECT_EQ(ImageOf(Screen()->GetItemIcon(item)), Table().GetIconName(4, item));
    }
    EXPECT_EQ(ImageOf(Screen()->GetItemIcon(2)), "ico_4");
    for (CUiButton* button : Options()) EXPECT_EQ(button->GetCheck(), 0) << button->GetId();
}

TEST_F(ConfigTest, OptionsWriteTheirCellAndTheSoundSwitchesActAtOnce) {
    OpenConfig();
    ShowItem(2, 0);
    Click(521 + 39, 342 + 15);  // BGM off
    EXPECT_EQ(Table().GetValue(2, 0, 0), 0);
    EXPECT_FLOAT_EQ(State()->GetBgmVolume(), 0.0f);
    EXPECT_EQ(ImageOf(Screen()->GetItemIcon(0)), "ico_off");
    Click(423 + 39, 342 + 15);  // BGM on
    EXPECT_EQ(Table().GetValue(2, 0, 0), 1);
    EXPECT_GT(State()->GetBgmVolume(), 0.0f);
    // Shadows: each group writes its own value index.
    ShowItem(4, 4);
    Click(745 + 39, 466 + 15);
    EXPECT_EQ(Table().GetValue(4, 4, 2), 0);
    Click(652 + 39, 426 + 15);
    EXPECT_EQ(Table().GetValue(4, 4, 1), 5);
}

// The value icons on the items' cards are pictures of their values: on the sound page the BGM switch is on (a
// lit track, its knob at the right) and its volume of 60 % lights six of the ten bars of its level.
TEST_F(ConfigTest, TheItemIconsPictureTheirValues) {
    OpenConfig();
    ShowItem(2, 0);
    Wait(300);  // the page and its icons have faded in
    const std::vector<std::uint32_t> shot = Keep("settings-sound-icons");
    ASSERT_EQ(shot.size(), 1024u * 576u);
    constexpr std::uint32_t kLit = 0xD64668, kDim = 0xC8C2D6, kWhite = 0xFFFFFF;
    // An item's icon stands at its card's x + 49, y 141 (the page at y 100, the icon 41 below it).
    const int bgm = 132 + 49, volume = 265 + 49, top = 141;
    const struct {
        int x, y;
        std::uint32_t rgb;
        const char* what;
    } pixels[] = {
        {bgm + 12, top + 11, kLit, "the BGM switch's lit track"},
        {bgm + 33, top + 11, kWhite, "its knob, at the right"},
        {volume + 18, top + 17, kLit, "the sixth bar of the BGM volume's level, lit"},
        {volume + 21, top + 17, kDim, "the seventh, dim"},
    };
    for (const auto& p : pixels) {
        EXPECT_TRUE(Near(shot, p.x, p.y, p.rgb)) << p.what << std::hex << ": " << Rgb(shot, p.x, p.y);
    }
}

TEST_F(ConfigTest, ResetSetsTheVolumesAtOnceAndTheRestWhenTheScreenCloses) {
    State()->SetBgmVolume(20);
    State()->SetSeVolume(90);
    OpenConfig();
    Table().SetValue(1, 0, 0, 1);  // skip unread, until the screen closes
    ShowItem(0, 0);
    Click(451 + 60, 342 + 15);
    EXPECT_EQ(Screen()->GetDialogState(), CTaskConfig::kDialogReset);
    AnswerYes();
    EXPECT_FLOAT_EQ(State()->GetBgmVolume(), 0.6f);
    EXPECT_FLOAT_EQ(State()->GetSeVolume(), 0.5f);
    EXPECT_EQ(Table().GetValue(1, 0, 0), 0);
    EXPECT_EQ(State()->IsSkipUnread(), 0);
    Table().SetValue(1, 0, 0, 1);
    RightClick();
    EXPECT_EQ(Top(), "ADV");
    EXPECT_EQ(State()->IsSkipUnread(), 1);
}

TEST_F(ConfigTest, AVolumeReleasedPlaysItsTestSoundOnlyWhileItsSoundIsOn) {
    OpenConfig();
    struct Case {
        int item;
        int switchCell;  // the item of the on/off cell
        int on;
        const char* sound;
    };
    const Case cases[] = {
        {5, 4, 0, ""},
        {5, 4, 1, "media/sound/se/se_sys_config_volume_voice.ogg"},
        {3, 2, 0, ""},
        {3, 2, 1, "media/sound/se/se_sys_config_volume_se.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item * 10 + c.on);
        Screen()->Term();
        ASSERT_EQ(Screen()->Init(), 0);
        Table().SetValue(2, c.switchCell, 0, c.on);
        ShowItem(2, c.item);
        CUiTrackBar* slider = Slider();
        ASSERT_NE(slider, nullptr);
        slider->SetValue(33);
        Screen()->OnSliderEvent(slider, UI_EVENT_RELEASE);
        EXPECT_EQ(Screen()->GetLastTestSound(), c.sound);
        EXPECT_EQ(Table().GetValue(2, c.item, 0), 33);
    }
    EXPECT_FLOAT_EQ(State()->GetSeVolume(), 0.33f);
}

TEST_F(ConfigTest, PlayTimeDigitsClampAt9) {
    OpenConfig();
    struct Case {
        unsigned hours, minutes;
        const char* digits[5];
    };
    const Case cases[] = {{1234, 5, {"time_09", "time_03", "time_04", "time_00", "time_05"}},
                          {7, 42, {"time_00", "time_00", "time_07", "time_04", "time_02"}}};
    for (const Case& c : cases) {
        Screen()->ShowPlayTime(c.hours, c.minutes);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(ImageOf(Screen()->GetPlayTimeDigit(i)), c.digits[i]) << i;
    }
}

// The tab strip at y 50: the "default" tab from x 0, five tabs 180 wide from x 62, the costume button from x 962,
// closed while an ending is unseen and open after: every picture of the strip shows within the screen and none
// covers another, so each tab shows whole and is the one clicked where it shows.
TEST_F(ConfigTest, TheTabStripLiesWithinTheScreenWithNoTabOverAnother) {
    State()->AddEnding(1, "end_a", "");
    State()->SetMenuLock(0);
    for (const bool costumeOpen : {false, true}) {
        SCOPED_TRACE(costumeOpen ? "costume button open" : "costume button closed");
        if (costumeOpen) State()->AddClearEnding("end_a");
        OpenConfig();
        std::vector<tavimora_test::Cover> strip;
        for (CUiControl* child : Screen()->GetRoot()->GetChildren()) {
            auto* button = dynamic_cast<CUiButton*>(child);
            if (!button || button->GetScreenPosition().y != 50) continue;
            CSpriteEx* picture = button->GetBaseSprite();
            const Rect<int> source(picture->GetSourceRect());
            const Point2D<float> at = button->GetScreenPosition();
            strip.emplace_back(picture->GetTexture(), source.x, source.y, source.w, source.h, int(at.x), int(at.y));
            const tavimora_test::Cover::Bounds b = strip.back().Extent();
            ASSERT_LE(b.left, b.right) << ImageOf(button) << " shows nothing";
            EXPECT_GE(b.left, 0) << ImageOf(button);
            EXPECT_LE(b.right, 1023) << ImageOf(button);
        }
        ASSERT_EQ(strip.size(), 7u);
        for (std::size_t i = 0; i < strip.size(); ++i)
            for (std::size_t j = i + 1; j < strip.size(); ++j)
                EXPECT_EQ(strip[i].Shared(strip[j]), 0) << "pieces " << i << " and " << j << " of the strip";
        Screen()->Term();
        app_->OnTaskEnd(Screen());
    }
}

TEST_F(ConfigTest, TheCostumeButtonWorksOnlyOnceEveryEndingIsSeen) {
    State()->AddEnding(1, "end_a", "");
    State()->AddEnding(2, "end_b", "");
    State()->AddClearEnding("end_a");
    State()->SetMenuLock(0);  // the story unlocks the menu; it does not run here
    OpenConfig();
    auto* costume = dynamic_cast<CUiButton*>(Screen()->GetRoot()->FindChild("costumeButton"));
    ASSERT_NE(costume, nullptr);
    EXPECT_EQ(costume->GetDisable(), 1);
    Click(962 + 31, 50 + 20);
    EXPECT_EQ(Screen()->IsEnd(), 0);
    Screen()->Term();
    State()->AddClearEnding("end_b");
    ASSERT_EQ(Screen()->Init(), 0);
    costume = dynamic_cast<CUiButton*>(Screen()->GetRoot()->FindChild("costumeButton"));
    EXPECT_EQ(costume->GetDisable(), 0);
    Frames(1);
    Click(962 + 31, 50 + 20);
    EXPECT_EQ(Screen()->IsEnd(), 1);
    EXPECT_EQ(State()->IsCoordinateFromConfig(), 1);
}

TEST_F(ConfigTest, WholePercentsSurviveAnOpeningAndAClosing) {
    OpenConfig();
    for (int v : {53, 59}) {
        SCOPED_TRACE(v);
        Table().SetValue(1, 2, 0, v);
        Table().SetValue(2, 1, 0, v);
        Table().SetValue(2, 3, 0, v);
        Table().SetValue(2, 5, 0, v);
        Table().SetValue(5, 0, 0, v);
        State()->ImportConfig();
        Table().ResetToDefaults();
        State()->ExportConfig();
        EXPECT_EQ(Table().GetValue(1, 2, 0), v);
        EXPECT_EQ(Table().GetValue(2, 1, 0), v);
        EXPECT_EQ(Table().GetValue(2, 3, 0), v);
        EXPECT_EQ(Table().GetValue(2, 5, 0), v);
        EXPECT_EQ(Table().GetValue(5, 0, 0), v);
    }
}

// A setting changed on the screen is on the disk as soon as the screen closes, so that a kill right after
// loses nothing: "config.dat" for the settings it holds, "graphics.dat" for the graphics values. A screen
// closed without a change, or with a value moved and put back, writes nothing.
TEST_F(ConfigTest, AChangedSettingIsWrittenWhenTheScreenClosesAndOnlyThen) {
    const auto moveVolume = [this](int value) {
        CUiTrackBar* slider = Slider();
        ASSERT_NE(slider, nullptr);
        slider->SetValue(value);
        Screen()->OnSliderEvent(slider, UI_EVENT_RELEASE);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool config;
        bool graphics;
    } cases[] = {
        {"nothing", [] {}, false, false},
        {"a volume moved and put back",
         [&] {
             ShowItem(2, 1);
             const int volume = Table().GetValue(2, 1, 0);
             moveVolume(volume / 2);
             moveVolume(volume);
         },
         false, false},
        {"BGM off",
         [&] {
             ShowItem(2, 0);
             Click(521 + 39, 342 + 15);
         },
         true, false},
        {"the lowest quality",
         [&] {
             ShowItem(4, 0);
             Click(325 + 39, 342 + 15);
         },
         false, true},
    };
    const std::filesystem::path config = home_.ProductFolder() / "config.dat";
    const std::filesystem::path graphics = home_.ProductFolder() / "graphics.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(config);
        std::filesystem::remove(graphics);
        OpenConfig();
        c.change();
        RightClick();
        Frames(1);
        ASSERT_EQ(Top(), "ADV");
        EXPECT_EQ(std::filesystem::exists(config), c.config);
        EXPECT_EQ(std::filesystem::exists(graphics), c.graphics);
        CAppState stored(nullptr);
        if (c.config) {
            ASSERT_EQ(stored.ReadConfigFile(), 0);
            EXPECT_EQ(stored.GetConfig().bgmOn, 0);
        }
        if (c.graphics) {
            ASSERT_EQ(stored.ReadGraphicsFile(), 0);
            EXPECT_EQ(stored.GetGraphics(), State()->GetGraphics());
            EXPECT_EQ(stored.GetGraphics().multiSample, 2);
        }
    }
}

TEST_F(ConfigTest, RepeatedOpeningsLeaveNoEngineObjects) {
    ExpectOpeningsLeaveNoEngineObjects("CONFIG", 5);
}

class ConfigNarrowDisplayTest : public AppFixture {};

TEST_F(ConfigNarrowDisplayTest, AWidthTheDisplayCannotShowDisablesItsButton) {
    Korvo::EngineOptions options;
    options.headless = true;
    options.displayWidth = 1366;
    options.displayHeight = 768;
    Korvo::SetEngineOptions(options);
    app_ = new CApp("タビモラ Version 1.0", nullptr);
    SetApp(app_);
    ASSERT_EQ(app_->Initialize(), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    ASSERT_EQ(app_->PushTask("CONFIG"), 0);
    auto* screen = static_cast<CTaskConfig*>(app_->FindTask("CONFIG"));
    screen->SelectPage(3);
    screen->SelectItem(0);
    const int before = screen->GetConfigData().GetValue(3, 0, 0);
    for (CUiControl* child : screen->GetItemPanel()->GetChildren()) {
        auto* button = dynamic_cast<CUiButton*>(child);
        if (!button) continue;
        const bool tooWide = button->GetId() >= 21;  // 1600, 1680 and 1920
        EXPECT_EQ(button->GetDisable(), tooWide ? 1 : 0) << button->GetId();
    }
    EXPECT_EQ(screen->GetItemPanel()->GetBaseSprite()->GetStateName(0), "media/cg/sys/config/screen/st_screen01_no.png");
    EXPECT_EQ(screen->GetConfigData().GetValue(3, 0, 0), before);
}

}  // namespace
}  // namespace Tavimora::Testing
