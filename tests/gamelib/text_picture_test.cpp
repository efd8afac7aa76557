// Text drawn by the headless engine, compared at chosen pixels: full glyphs, the reveal, colour, fade and
// masks, including the glyphs of a text that stopped half way.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gamelib/sprite_mask.h"
#include "text_fixture.h"

namespace Tavimora::Testing {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// The pink of "pink28" where a glyph's ink is solid; the cleared frame is black.
constexpr Rgb kPink{236, 92, 160};
constexpr Rgb kCleared{0, 0, 0};
// Two solid squares (■■) at (100, 100): each glyph cell is 28 x 28, its ink solid around the cell's middle.
constexpr const char* kSquares = "■■";
constexpr Point2D<int> kOrigin{100, 100};
constexpr Point2D<int> kFirst{114, 114}, kSecond{142, 114}, kAside{60, 60}, kBelow{114, 150};

class TextPictureTest : public TextFixture {
protected:
    void TearDown() override {
        SafeRelease(mask_);
        TextFixture::TearDown();
    }

    // Draws one frame holding only the texts and reads the finished frame back.
    void Draw(std::initializer_list<Gamelib::CText*> texts) {
        Korvo::IGraphics* graphics = app_->GetGraphics();
        graphics->BeginFrame();
        for (Gamelib::CText* text : texts) text->Render();
        graphics->EndFrame();
        Korvo::ITexture* frame = graphics->CreateRenderTarget(-1, -1);
        ASSERT_NE(frame, nullptr);
        ASSERT_GE(frame->Lock(0, 0, 0), 0);
        const int pitch = frame->GetPitch();
        const std::uint8_t* bits = frame->GetBits();
        ASSERT_NE(bits, nullptr);
        pixels_.assign(bits, bits + std::size_t(pitch) * 576);
        pitch_ = pitch;
        frame->Unlock();
        frame->Release();
    }

    Rgb At(Point2D<int> p) const {
        const std::uint8_t* px = &pixels_[std::size_t(p.y) * pitch_ + std::size_t(p.x) * 4];
        return {px[2], px[1], px[0]};
    }

    static bool Near(const Rgb& a, const Rgb& b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    // A mask over the second glyph's cell only.
    Gamelib::CSpriteMask* MaskOverSecondGlyph() {
        Korvo::ITexture* white = app_->GetGraphics()->LoadTexture("media/cg/demo/checker.png", 1, 0);
        EXPECT_NE(white, nullptr);
        mask_ = new Gamelib::CSpriteMask(app_, white, {128, 90}, Rect<float>(0, 0, 28, 48));
        if (white) white->Release();
        EXPECT_EQ(mask_->Create(), 0);
        return mask_;
    }

    Gamelib::CText* Squares() {
        Gamelib::CText* text = MakeText(500, 0, 0, "pink28");
        EXPECT_EQ(text->SetText(kSquares, kOrigin), 0);
        return text;
    }

    std::vector<std::uint8_t> pixels_;
    int pitch_ = 0;
    Gamelib::CSpriteMask* mask_ = nullptr;
};

TEST_F(TextPictureTest, FullyShownGlyphsAreDrawnExactly) {
    Gamelib::CText* text = Squares();
    text->ShowAll();
    text->Update();
    Draw({text});
    EXPECT_EQ(At(kFirst), kPink);
    EXPECT_EQ(At(kSecond), kPink);
    EXPECT_EQ(At(kAside), kCleared);
    EXPECT_EQ(At(kBelow), kCleared);
}

TEST_F(TextPictureTest, TheRevealDrawsTheFirstGlyphFaintAndTheNextNotYet) {
    Gamelib::CText* text = Squares();
    text->Update();  // reveal values 16 and -32 at the default speed
    Draw({text});
    EXPECT_TRUE(Near(At(kFirst), {236 * 16 / 255, 92 * 16 / 255, 160 * 16 / 255}, 1)) << At(kFirst);
    EXPECT_EQ(At(kSecond), kCleared);
}

TEST_F(TextPictureTest, ColourAndFade) {
    Gamelib::CText* text = MakeText(500, 0, 0, "pink28");
    text->SetColor(0.0f, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(text->SetText(kSquares, kOrigin), 0);
    text->ShowAll();
    text->Update();
    Draw({text});
    EXPECT_EQ(At(kFirst), (Rgb{0, 92, 160}));

    text->Fade(500, 0, 0);  // alpha 127 of 255
    Draw({text});
    EXPECT_TRUE(Near(At(kFirst), {0, 92 * 127 / 255, 160 * 127 / 255}, 1)) << At(kFirst);
}

TEST_F(TextPictureTest, AColourChangeWaitsForTheNextRebuild) {
    Gamelib::CText* text = Squares();
    text->ShowAll();
    text->Update();
    text->SetColor(0.0f, 1.0f, 1.0f, 1.0f);
    text->Update();
    Draw({text});
    EXPECT_EQ(At(kFirst), kPink);  // shown and still: nothing is rebuilt
    ASSERT_EQ(text->SetText(kSquares, kOrigin), 0);
    text->ShowAll();
    text->Update();
    Draw({text});
    EXPECT_EQ(At(kFirst), (Rgb{0, 92, 160}));
}

// A fade that stops below full alpha still lets the reveal finish: every glyph ends at the fade's alpha.
TEST_F(TextPictureTest, ARevealUnderAPartialFadeEndsAtTheFadeAlpha) {
    Gamelib::CText* text = Squares();
    text->Fade(500, 0, 0);
    for (int i = 0; i < 30; ++i) text->Update();
    EXPECT_EQ(text->IsShowAll(), 1);
    Draw({text});
    const Rgb half{236 * 127 / 255, 92 * 127 / 255, 160 * 127 / 255};
    EXPECT_TRUE(Near(At(kFirst), half, 1)) << At(kFirst);
    EXPECT_TRUE(Near(At(kSecond), half, 1)) << At(kSecond);
}

TEST_F(TextPictureTest, AMaskClipsTheGlyphs) {
    Gamelib::CText* text = Squares();
    EXPECT_EQ(text->SetMaskSprite(MaskOverSecondGlyph()), 0);
    text->ShowAll();
    text->Update();
    Draw({text});
    EXPECT_EQ(At(kFirst), kCleared);
    EXPECT_TRUE(Near(At(kSecond), kPink, 2)) << At(kSecond);

    EXPECT_EQ(text->SetMaskSprite(nullptr), 0);
    Draw({text});
    EXPECT_EQ(At(kFirst), kPink);
}

// A layout stopped by a character without a glyph shows the glyphs before it, in their place.
TEST_F(TextPictureTest, ATextThatStopsHalfWayShowsWhatItMade) {
    Gamelib::CText* text = MakeText(500, 0, 0, "pink28");
    EXPECT_EQ(text->SetText("■\x85\x40■", kOrigin), -1);
    ASSERT_EQ(text->GetGlyphCount(), 1);
    text->ShowAll();
    text->Update();
    Draw({text});
    EXPECT_EQ(At(kFirst), kPink);
    EXPECT_EQ(At(kSecond), kCleared);
}

// A layout stopped by a character without a glyph still gives the glyphs it made the mask.
TEST_F(TextPictureTest, ATextThatStopsHalfWayKeepsItsGlyphsMasked) {
    Gamelib::CText* text = MakeText(500, 0, 0, "pink28");
    EXPECT_EQ(text->SetMaskSprite(MaskOverSecondGlyph()), 0);
    EXPECT_EQ(text->SetText("■\x85\x40■", kOrigin), -1);
    ASSERT_EQ(text->GetGlyphCount(), 1);
    text->ShowAll();
    text->Update();
    Draw({text});
    EXPECT_EQ(At(kFirst), kCleared);
}

}  // namespace
}  // namespace Tavimora::Testing
