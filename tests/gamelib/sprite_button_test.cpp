// Sprite buttons on the headless engine: hover, press and click with their sounds, a push in the frame the
// pointer arrives, leaving while pressed, release anywhere, the Enter key, fade times, the state masks, the
// enable switch and the atlas map.
#include "app/app_fixture.h"
#include "gamelib/sound.h"
#include "gamelib/sprite_button.h"

namespace Tavimora::Testing {
namespace {

using Gamelib::CSpriteButton;

// The button covers 60 x 20 pixels from kAt, so kInside lies 30 right and 10 down within it, and
// kOutside lies left of and above it.
constexpr Korvo::Point2D<int> kAt{100, 100};
constexpr Korvo::Point2D<int> kInside{130, 110};
constexpr Korvo::Point2D<int> kOutside{10, 10};

// Holds one button with three sounds. Tests inject input and then step, because the button reacts
// in its Update and not at the moment of injection.
class SpriteButtonTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        // The 60 x 60 texture holds the three button images as 60 x 20 strips at y 0, 20 and 40.
        texture_ = app_->GetGraphics()->CreateTexture(60, 60);
        ASSERT_NE(texture_, nullptr);
        app_->GetGraphics()->FillTexture(texture_, Color(255, 255, 255, 255));
        button_ = new CSpriteButton(app_);
        ASSERT_EQ(button_->Create(texture_, kAt, Rect<float>(0, 0, 60, 20), Rect<float>(0, 20, 60, 20),
                                  Rect<float>(0, 40, 60, 20), 0),
                  0);
        const char* paths[] = {"media/sound/se/se_sys_dialog_over.ogg", "media/sound/se/se_sys_short_click.ogg",
                               "media/sound/se/se_sys_dialog_click_yes.ogg"};
        for (int i = 0; i < 3; ++i) {
            const int id = app_->AllocSoundId();
            sounds_[i] = new Gamelib::CSound(app_, id);
            ASSERT_EQ(sounds_[i]->Load(id, 1.0f, paths[i], 4), 0);
        }
        button_->SetOverSound(sounds_[0]);
        button_->SetPushSound(sounds_[1]);
        button_->SetClickSound(sounds_[2]);
        // Parks the pointer off the button and runs one update, so tests begin from idle wherever
        // the pointer was before.
        Point(kOutside);
    }

    void TearDown() override {
        // The button was given the sounds and the texture, so it goes before them, and all of them
        // go before the app is torn down.
        SafeRelease(button_);
        for (auto*& sound : sounds_) SafeRelease(sound);
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the texture may
        // still be null here.
        if (texture_) texture_->Release();
        AppFixture::TearDown();
    }

    // One engine frame with the button's update, as its screen would run it.
    void Step() {
        Frames(1);
        button_->Update();
    }
    void Point(Korvo::Point2D<int> p) {
        Injector()->MoveMouse(p.x, p.y);
        Step();
    }
    // Runs two updates with the pointer inside, so tests start from a settled hover and not from
    // the frame of arrival.
    void Hover() {
        Point(kInside);
        Step();
    }
    void Button(bool down) {
        Injector()->SetMouseButton(0, down);
        Step();
    }
    // Index 0 is the over sound, 1 the push sound and 2 the click sound, in the order SetUp
    // assigns them.
    int Playing(int i) { return sounds_[i]->IsPlaying(); }

    Korvo::ITexture* texture_ = nullptr;
    CSpriteButton* button_ = nullptr;
    Gamelib::CSound* sounds_[3] = {};
};

TEST_F(SpriteButtonTest, HoverPressAndClickPlayTheirSounds) {
    EXPECT_EQ(button_->GetState(), Gamelib::kStateIdle);
    Hover();
    EXPECT_EQ(button_->GetState(), Gamelib::kStateHover);
    EXPECT_EQ(Playing(0), 1);
    Button(true);
    EXPECT_EQ(button_->GetState(), Gamelib::kStatePressed);
    EXPECT_EQ(Playing(1), 1);
    // A press alone is no click; the click comes with the update that sees the release.
    EXPECT_EQ(button_->IsClicked(), 0);
    Button(false);
    EXPECT_EQ(button_->IsClicked(), 1);
    EXPECT_EQ(button_->GetState(), Gamelib::kStateHover);
    EXPECT_EQ(Playing(2), 1);
    Step();
    EXPECT_EQ(button_->IsClicked(), 0) << "clicked lasts one update";
}

TEST_F(SpriteButtonTest, APushAsThePointerArrivesIsNotLost) {
    // Frames between the pointer's arrival and the push (0: the same frame), by mouse button and by Return.
    const struct {
        int framesBeforePush;
        bool returnKey;
    } cases[] = {{0, false}, {1, false}, {3, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesBeforePush << (c.returnKey ? " frames, Return" : " frames"));
        // The previous case ended over the button. Two updates outside bring it back to idle,
        // which the assertion confirms before the next arrival.
        Point(kOutside);
        Point(kOutside);
        ASSERT_EQ(button_->GetState(), Gamelib::kStateIdle);
        Injector()->MoveMouse(kInside.x, kInside.y);
        // With 0 frames the loop is skipped, so the move and the push reach the button in the same
        // update.
        for (int i = 0; i < c.framesBeforePush; ++i) Step();
        if (c.returnKey) {
            Injector()->SetKey(Korvo::Key::Return, true);
        } else {
            Injector()->SetMouseButton(0, true);
        }
        Step();
        EXPECT_EQ(button_->GetState(), Gamelib::kStatePressed);
        if (c.returnKey) {
            Step();  // a held Return completes the click like a release
        } else {
            Button(false);
        }
        EXPECT_EQ(button_->IsClicked(), 1);
        // Lets go of the key so that the next case does not start with Return held. After a mouse
        // case this changes nothing.
        Injector()->SetKey(Korvo::Key::Return, false);
    }
}

TEST_F(SpriteButtonTest, ReleaseOffTheButtonClicksOnlyWhenReleaseAnywhereIsSet) {
    const struct {
        int releaseAnywhere;
        int stateWhileOff;  // after leaving with the button held
        int clicked;        // after the release
        int state;
    } cases[] = {
        {0, Gamelib::kStateIdle, 0, Gamelib::kStateIdle},
        {1, Gamelib::kStatePressed, 1, Gamelib::kStateHover},
    };
    // Without release anywhere, leaving drops the press and the later release does nothing. With
    // it, the press survives outside, and the release clicks and sets the state to hover although
    // the pointer is still off the button.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.releaseAnywhere);
        button_->SetReleaseAnywhere(c.releaseAnywhere);
        Hover();
        Button(true);
        ASSERT_EQ(button_->GetState(), Gamelib::kStatePressed);
        Point(kOutside);
        EXPECT_EQ(button_->GetState(), c.stateWhileOff);
        Button(false);
        EXPECT_EQ(button_->IsClicked(), c.clicked);
        EXPECT_EQ(button_->GetState(), c.state);
        Point(kOutside);
        Point(kOutside);
    }
}

TEST_F(SpriteButtonTest, ReturnKeyPressesAndClicksAHoveredButton) {
    Hover();
    Injector()->SetKey(Korvo::Key::Return, true);
    Step();
    EXPECT_EQ(button_->GetState(), Gamelib::kStatePressed);
    Step();  // still held: the click test takes a held Return like a released button
    EXPECT_EQ(button_->IsClicked(), 1);
    Injector()->SetKey(Korvo::Key::Return, false);
    Step();
}

TEST_F(SpriteButtonTest, FadeTimeDecidesHowTheOverImageAppears) {
    // With no fade time the over image must be fully opaque as soon as the hover is reached.
    button_->SetFadeTime(0);
    Hover();
    EXPECT_EQ(button_->GetStateSprite(Gamelib::kButtonOver)->GetAlpha(), 1.0f);
    Point(kOutside);
    Point(kOutside);
    // Hover runs two frames, about 33 ms, which is at most a third of the 100 ms fade. The alpha
    // must therefore have left 0 but still be below one half.
    button_->SetFadeTime(100);
    Hover();
    const float alpha = button_->GetStateSprite(Gamelib::kButtonOver)->GetAlpha();
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 0.5f);
    EXPECT_EQ(button_->GetStateSprite(Gamelib::kButtonOver)->IsFading(), 1);
}

TEST_F(SpriteButtonTest, MasksPickTheImagesAndUnknownKeysAnswerNull) {
    // The last argument selects the images to move. Here the off image moves alone and the over
    // image keeps its x of 100 from kAt.
    button_->Move(300, 200, 0, 0, Gamelib::kButtonOff);
    EXPECT_EQ(button_->GetStateSprite(Gamelib::kButtonOff)->GetPosition()->x, 300.0f);
    EXPECT_EQ(button_->GetStateSprite(Gamelib::kButtonOver)->GetPosition()->x, 100.0f);
    button_->Move(50, 60, 0, 0, Gamelib::kButtonImages);
    for (int key : {1, 2, 4}) EXPECT_EQ(button_->GetStateSprite(key)->GetPosition()->y, 60.0f);
    // The keys are single bits. 3 combines two of them, so it fits a mask but names no single
    // image.
    EXPECT_EQ(button_->GetStateSprite(3), nullptr);
    EXPECT_EQ(button_->GetStateSprite(Gamelib::kButtonLabel), nullptr);
    for (int key : {1, 2, 4}) EXPECT_NE(button_->GetStateSprite(key), nullptr);
    EXPECT_EQ(button_->SetOffSprite(nullptr, kAt, Rect<float>(0, 0, 1, 1), 0), -1);
}

TEST_F(SpriteButtonTest, DisabledWhileHoveredStaysIdleUntilThePointerComesBack) {
    // The pointer arrives while the button is disabled, and enabling it later does not turn the
    // resting pointer into a hover.
    button_->SetEnable(0);
    Point(kInside);
    Step();
    Step();
    button_->SetEnable(1);
    Step();
    EXPECT_EQ(button_->GetState(), Gamelib::kStateIdle);
    // Resetting the hover makes the resting pointer count as a new arrival, so no mouse move is
    // needed.
    button_->ResetHover();
    Step();
    Step();
    EXPECT_EQ(button_->GetState(), Gamelib::kStateHover);
}

TEST_F(SpriteButtonTest, ButtonFadeDimsTheImagesAndInactiveButtonsTakeNoInput) {
    button_->Fade(0, 0, 0);
    Hover();
    EXPECT_EQ(button_->GetState(), Gamelib::kStateIdle) << "an invisible button is not hovered";
    // Fades towards 1000 thousandths, full opacity, in 200 ms. The 15 steps below take 250 ms and
    // so pass its end.
    button_->Fade(1000, 200, 0);
    EXPECT_EQ(button_->IsFading(), 1);
    for (int i = 0; i < 15; ++i) Step();
    EXPECT_EQ(button_->IsFading(), 0);
    button_->SetActive(0);
    // Leaving first makes the following Hover a real arrival, so idle here comes from the inactive
    // state and not from a pointer that was already inside.
    Point(kOutside);
    Hover();
    EXPECT_EQ(button_->GetState(), Gamelib::kStateIdle);
    button_->SetActive(1);
    Point(kOutside);
    Hover();
    EXPECT_EQ(button_->GetState(), Gamelib::kStateHover);
}

TEST(AtlasMapTest, FirstRowOfANameWinsAndTheMapStartsEmpty) {
    const AtlasRow rows[] = {{"a", 1, 2, 3, 4, "s.png"}, {"b", 5, 6, 7, 8, "s.png"}, {"a", 9, 9, 9, 9, "t.png"}};
    std::map<std::string, AtlasRow> map;
    map["stale"] = AtlasRow{};
    Gamelib::BuildAtlasMap(rows, 3, map);
    // Three rows with two names leave two entries. The size is checked before the lookups because
    // operator[] would insert a missing key.
    EXPECT_EQ(map.size(), 2u);
    // The first number after the name is the width, so 1 comes from the first "a" row; the later
    // one would give 9.
    EXPECT_EQ(map["a"].w, 1);
    EXPECT_EQ(map["a"].file, "s.png");
    // The entry put in beforehand is gone, so the map is emptied before it is filled.
    EXPECT_EQ(map.count("stale"), 0u);
}

}  // namespace
}  // namespace Tavimora::Testing
