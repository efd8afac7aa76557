// The reveal of a text glyph by glyph at the player's message speed, and its fade and move as a whole.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/tavimora_mode.h"
#include "text_fixture.h"

namespace Tavimora::Testing {
namespace {

class TextRevealTest : public TextFixture {
protected:
    // The message speed as the interaction mode hands it to the text (it takes precedence over the setting).
    void SetSpeed(float speed) {
        app_->GetTavimoraMode()->SetActive(1);
        app_->GetTavimoraMode()->SetTextParameters(3000, speed);
    }
    static std::vector<int> Reveals(const Gamelib::CText* text) {
        std::vector<int> out;
        for (const Gamelib::CTextSprite* g : text->GetGlyphs()) out.push_back(g->GetReveal());
        return out;
    }
    static void Updates(Gamelib::CText* text, int n) {
        for (int i = 0; i < n; ++i) text->Update();
    }
};

struct RevealCase {
    float speed;
    int updates;
    std::vector<int> reveals;
    int showAll;
};

const RevealCase kReveals[] = {
    // The default 0.5 climbs 16 a frame; each glyph starts 48 behind the one before.
    {0.5f, 0, {0, -48, -96}, 0},
    {0.5f, 1, {16, -32, -80}, 0},
    {0.5f, 3, {48, 0, -48}, 0},
    {0.5f, 16, {255, 208, 160}, 0},
    {0.5f, 21, {255, 255, 240}, 0},
    {0.5f, 22, {255, 255, 255}, 1},
    // 0.99 and above show everything at once.
    {0.99f, 1, {255, 255, 255}, 1},
    {1.0f, 1, {255, 255, 255}, 1},
    // Below 0.1 counts as 0.1: 3.2 a frame, truncated every frame.
    {0.1f, 1, {3, -44, -92}, 0},
    {0.05f, 1, {3, -44, -92}, 0},
    {0.05f, 10, {30, -8, -56}, 0},  // negative values truncate upwards
};

TEST_F(TextRevealTest, RevealAtTheMessageSpeed) {
    ASSERT_EQ(app_->GetFrameSpeed(), 1.0f);
    for (const RevealCase& c : kReveals) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.updates << " updates");
        SetSpeed(c.speed);
        Gamelib::CText* text = MakeText(500);
        ASSERT_EQ(text->SetText("あいう", {0, 0}), 0);
        Updates(text, c.updates);
        EXPECT_EQ(Reveals(text), c.reveals);
        EXPECT_EQ(text->IsShowAll(), c.showAll);
    }
}

TEST_F(TextRevealTest, SkipModeShowsEverythingAtOnce) {
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    app_->GetAppState()->SetSkipMode(1);
    ASSERT_NE(app_->GetAppState()->IsSkipMode(), 0);
    Gamelib::CText* text = MakeText(500);
    ASSERT_EQ(text->SetText("あいう", {0, 0}), 0);
    text->Update();
    EXPECT_EQ(Reveals(text), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(text->IsShowAll(), 1);
}

TEST_F(TextRevealTest, ShowAllFinishesTheRevealAtTheNextUpdate) {
    Gamelib::CText* text = MakeText(500);
    ASSERT_EQ(text->SetText("あいう", {0, 0}), 0);
    text->Update();
    text->ShowAll();
    EXPECT_EQ(text->IsShowAll(), 1);
    text->Update();
    EXPECT_EQ(Reveals(text), (std::vector<int>{255, 255, 255}));
    ASSERT_EQ(text->SetText("あ", {0, 0}), 0);
    EXPECT_EQ(text->IsShowAll(), 0);
}

// A text held at a partial fade still finishes its reveal; the fade scales only what is drawn.
TEST_F(TextRevealTest, ATextFadedBelowFullAlphaStillRevealsCompletely) {
    for (unsigned alpha : {500u, 900u, 1u}) {
        SCOPED_TRACE(alpha);
        Gamelib::CText* text = MakeText(500);
        ASSERT_EQ(text->SetText("あいう", {0, 0}), 0);
        text->Update();
        text->Fade(alpha, 0, 0);
        EXPECT_FLOAT_EQ(text->GetAlpha(), alpha / 1000.0f);
        Updates(text, 21);
        EXPECT_EQ(text->IsShowAll(), 1);
        EXPECT_EQ(Reveals(text), (std::vector<int>{255, 255, 255}));
    }
}

TEST_F(TextRevealTest, FadeAndSetTextMakeTheTextOpaqueAgain) {
    Gamelib::CText* text = MakeText(500);
    ASSERT_EQ(text->SetText("あ", {0, 0}), 0);
    text->Fade(0, 0, 0);
    EXPECT_EQ(text->GetAlpha(), 0.0f);
    ASSERT_EQ(text->SetText("い", {0, 0}), 0);
    EXPECT_EQ(text->GetAlpha(), 1.0f);
}

TEST_F(TextRevealTest, FadeOverTime) {
    Gamelib::CText* text = MakeText(500);
    ASSERT_EQ(text->SetText("あ", {0, 0}), 0);
    text->Fade(0, 0, 0);
    const unsigned start = app_->GetTime();
    text->Fade(1000, 500, 0);
    float previous = 0.0f;
    bool between = false;
    while (app_->GetTime() - start < 500) {
        ASSERT_EQ(Frame(), 1);
        text->Update();
        EXPECT_GE(text->GetAlpha(), previous);
        previous = text->GetAlpha();
        between = between || (previous > 0.0f && previous < 1.0f);
    }
    text->Update();
    EXPECT_TRUE(between);
    EXPECT_EQ(text->GetAlpha(), 1.0f);
}

TEST_F(TextRevealTest, MoveAtOnceAndFromTheIntegerPosition) {
    Gamelib::CText* text = MakeText(500);
    ASSERT_EQ(text->SetText("あ", {10, 20}), 0);
    EXPECT_EQ(text->GetPosition().x, 10.0f);
    text->Move(100, 50, 0, 0);
    EXPECT_EQ(text->GetPosition().x, 100.0f);
    EXPECT_EQ(text->GetPosition().y, 50.0f);

    text->Move(200, 50, 1000, 0);
    Frames(10);
    text->Update();
    const float x = text->GetPosition().x;
    EXPECT_GT(x, 100.0f);
    EXPECT_LT(x, 200.0f);
    // A new move starts from the truncated position reached, not from the tween's own value.
    text->Move(0, 50, 1000, 0);
    text->Update();
    EXPECT_EQ(text->GetPosition().x, static_cast<float>(static_cast<int>(x)));
}

}  // namespace
}  // namespace Tavimora::Testing
