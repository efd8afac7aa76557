// Buttons: state pictures from the name's stem, hover, press, checked and disabled looks, radio groups,
// and sounds that play once per hover or click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelib/sound.h"
#include "ui/sprite_ex.h"
#include "ui/ui_button.h"
#include "ui_fixture.h"

namespace Tavimora::Testing {
namespace {

class ButtonTest : public UiFixture {
protected:
    // The y of the sheet piece the button shows on top: the overlay's while there is one.
    static int ShownPiece(CUiButton* button) {
        CSpriteEx* base = button->GetBaseSprite();
        const CSpriteEx* top = base->GetOverlay() ? base->GetOverlay() : base;
        return static_cast<int>(top->GetSourceRect().y);
    }
    static constexpr int kOff = 0, kOn = 40, kOver = 80, kNo = 120;
};

TEST_F(ButtonTest, StateNamesComeFromTheStemOfTheOffName) {
    struct Case {
        std::string image, over, on, no;
    };
    const std::vector<Case> cases = {
        {"bt確認YES_off", "bt確認YES_over", "bt確認YES_on", "bt確認YES_no"},
        {"bt_off", "bt_over", "bt_on", "bt_no"},
        {"ab", "abover", "abon", "abno"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        auto* button = new CUiButton(root_, c.image, 0, 0);
        CSpriteEx* base = button->GetBaseSprite();
        EXPECT_EQ(base->GetStateName(SPRITE_STATE_OFF), c.image);
        EXPECT_EQ(base->GetStateName(SPRITE_STATE_OVER), c.over);
        EXPECT_EQ(base->GetStateName(SPRITE_STATE_ON), c.on);
        EXPECT_EQ(base->GetStateName(SPRITE_STATE_NO), c.no);
    }
}

TEST_F(ButtonTest, HoverPressAndReleaseChangeThePicture) {
    auto* button = new CUiButton(root_, "bt_off", 100, 100);
    ASSERT_TRUE(button->GetBaseSprite()->HasImage());
    EXPECT_EQ(button->GetSize(), Point2D<int>(100, 40));
    Move(900, 500);
    Step();
    EXPECT_EQ(ShownPiece(button), kOff);
    Move(150, 120);
    Step();
    EXPECT_EQ(ShownPiece(button), kOver);
    Button(true);
    Step();
    EXPECT_EQ(ShownPiece(button), kOn);
    Button(false);
    Step();
    EXPECT_EQ(ShownPiece(button), kOver);
    Move(900, 500);
    Step();
    // Leaving shows the off picture at once: the cross-fade is dropped.
    EXPECT_EQ(ShownPiece(button), kOff);
    EXPECT_EQ(button->GetBaseSprite()->GetOverlay(), nullptr);
}

TEST_F(ButtonTest, AHandlerThatRefusesSuppressesTheDefaultReaction) {
    struct Case {
        int refused;
        int expectedAfterEnter;
        int expectedAfterPress;
    };
    const std::vector<Case> cases = {
        {UI_EVENT_ENTER, kOff, kOn},
        {UI_EVENT_PRESS, kOver, kOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        Recorder recorder;
        recorder.answer = 0;
        recorder.answerFor = c.refused;
        auto* button = new CUiButton(root_, "bt_off", 100, 100);
        button->SetEvent(&recorder, &Recorder::On, UI_EVENT_ENTER | UI_EVENT_PRESS);
        Move(150, 120);
        Step();
        EXPECT_EQ(ShownPiece(button), c.expectedAfterEnter);
        // The button takes the focus whatever the handler answered.
        EXPECT_EQ(GetFocusedControl(), button);
        Button(true);
        Step();
        EXPECT_EQ(ShownPiece(button), c.expectedAfterPress);
        Button(false);
        Move(900, 500);
        Steps(2);
        root_->DeleteChildren();
    }
}

TEST_F(ButtonTest, ACheckedButtonKeepsItsOnPicture) {
    auto* button = new CUiButton(root_, "bt_off", 100, 100);
    button->SetCheck(1);
    EXPECT_EQ(ShownPiece(button), kOn);
    Move(150, 120);
    Step();
    Button(true);
    Step();
    Button(false);
    Step();
    EXPECT_EQ(ShownPiece(button), kOn);
    // Unchecked while the pointer is on it: the over picture at once.
    button->SetCheck(0);
    EXPECT_EQ(ShownPiece(button), kOver);
    Move(900, 500);
    Step();
    EXPECT_EQ(ShownPiece(button), kOff);
}

TEST_F(ButtonTest, ADisabledButtonShowsItsNoPictureAndTakesNoInput) {
    Recorder recorder;
    auto* button = new CUiButton(root_, "bt_off", 100, 100);
    button->SetEvent(&recorder, &Recorder::On, kInputMask);
    button->SetDisable(1);
    Steps(8);
    EXPECT_EQ(ShownPiece(button), kNo);
    EXPECT_EQ(button->IsEnabled(), 0);
    Move(150, 120);
    Step();
    Button(true);
    Step();
    Button(false);
    Step();
    EXPECT_TRUE(recorder.events.empty());
    button->SetDisable(0);
    EXPECT_EQ(button->IsEnabled(), 1);
}

TEST_F(ButtonTest, ClickingARadioButtonChecksOnlyItInItsGroup) {
    Recorder recorder;
    std::vector<CUiButton*> group;
    for (int i = 0; i < 3; ++i) {
        auto* radio = new CUiButton(root_, "bt_off", 100, 100 + i * 50);
        radio->SetRadio(5, i + 1);
        radio->SetEvent(&recorder, &Recorder::On, UI_EVENT_CLICK);
        group.push_back(radio);
    }
    auto* other = new CUiButton(root_, "bt_off", 300, 100);
    other->SetCheck(1);
    group[0]->SetCheck(1);
    for (int pick : {1, 2, 1}) {
        SCOPED_TRACE(pick);
        Move(150, 120 + pick * 50);
        Step();
        Button(true);
        Step();
        Button(false);
        Step();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(group[static_cast<size_t>(i)]->GetCheck(), i == pick ? 1 : 0) << i;
        // A checked radio button keeps its on picture after the release.
        EXPECT_EQ(ShownPiece(group[static_cast<size_t>(pick)]), kOn);
        EXPECT_EQ(other->GetCheck(), 1);
    }
    // The handler saw every click, with the sender whose id names the choice.
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[1].first->GetId(), 3);
}

TEST_F(ButtonTest, HoverAndClickSoundsPlayOnce) {
    auto* button = new CUiButton(root_, "bt_off", 100, 100);
    button->SetSound("media/sound/se/se_sys_short_over.ogg", "media/sound/se/se_sys_short_click.ogg");
    Gamelib::CSound* hover = button->GetSoundHandle(UI_SOUND_HOVER);
    Gamelib::CSound* click = button->GetSoundHandle(UI_SOUND_CLICK);
    ASSERT_NE(hover, nullptr);
    ASSERT_NE(click, nullptr);
    EXPECT_NE(hover->GetSoundId(), click->GetSoundId());
    // Each play takes the next voice, so the voice index counts the plays.
    const unsigned hoverVoice = hover->GetVoiceIndex();
    const unsigned clickVoice = click->GetVoiceIndex();
    Move(150, 120);
    Steps(5);
    EXPECT_EQ(hover->GetVoiceIndex(), hoverVoice + 1);
    EXPECT_EQ(click->GetVoiceIndex(), clickVoice);
    Button(true);
    Steps(3);
    Button(false);
    Steps(3);
    EXPECT_EQ(hover->GetVoiceIndex(), hoverVoice + 1);
    EXPECT_EQ(click->GetVoiceIndex(), clickVoice + 1);
    // The same sound name again is the same cached sound.
    auto* second = new CUiButton(root_, "bt_off", 300, 100);
    second->SetSound("media/sound/se/se_sys_short_over.ogg", "");
    EXPECT_EQ(second->GetSoundHandle(UI_SOUND_HOVER), hover);
}

}  // namespace
}  // namespace Tavimora::Testing
