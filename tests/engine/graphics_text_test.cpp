// The system font: DrawText puts Shift-JIS text on the frame at its top-left point.
#include "graphics_fixture.h"

namespace graphics_test {
namespace {

using Tavimora::Color;

class TextTest : public GraphicsTest {
protected:
    // Number of lit pixels in the rectangle [x0, x1) x [y0, y1) of the last frame, and whether any is reddish.
    struct Count {
        int lit = 0;
        int red = 0;
    };
    static Count Lit(const Picture& shot, int x0, int y0, int x1, int y1) {
        Count count;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = shot.At(x, y);
                if (p != kBlack) ++count.lit;
                if (((p >> 16) & 0xFF) > 128 && (p & 0xFF) < 64) ++count.red;
            }
        }
        return count;
    }
};

TEST_F(TextTest, TextIsDrawnFromItsTopLeft) {
    ASSERT_EQ(graphics_->CreateFont("ＭＳ Ｐゴシック", 16, "appFont"), 0);
    graphics_->BeginFrame();
    EXPECT_EQ(graphics_->DrawText("appFont", {200, 100}, Color(255, 0, 0, 255), "撮影 60"), 0);
    graphics_->EndFrame();
    const Picture shot = Screenshot();
    const Count inside = Lit(shot, 200, 100, 300, 124);
    EXPECT_GT(inside.lit, 20);
    EXPECT_GT(inside.red, 5);
    EXPECT_EQ(Lit(shot, 0, 0, 1024, 99).lit, 0) << "nothing above the point";
    EXPECT_EQ(Lit(shot, 0, 99, 199, 140).lit, 0) << "nothing left of the point";
}

TEST_F(TextTest, KeysAndBadInput) {
    EXPECT_LT(graphics_->DrawText("nofont", {0, 0}, Color(255, 255, 255, 255), "a"), 0);
    EXPECT_LT(graphics_->CreateFont("ＭＳ ゴシック", 0, "zero"), 0);
    ASSERT_EQ(graphics_->CreateFont("ＭＳ ゴシック", 24, "naming"), 0);
    // The same key again replaces the font.
    ASSERT_EQ(graphics_->CreateFont("ＭＳ Ｐゴシック", 12, "naming"), 0);
    graphics_->BeginFrame();
    EXPECT_EQ(graphics_->DrawText("naming", {0, 0}, Color(255, 255, 255, 255), ""), 0);
    // A lone Shift-JIS lead byte is no text.
    EXPECT_LT(graphics_->DrawText("naming", {0, 0}, Color(255, 255, 255, 255), "\x82"), 0);
    graphics_->EndFrame();
    EXPECT_EQ(Lit(Screenshot(), 0, 0, 200, 40).lit, 0);
}

TEST_F(TextTest, LineBreaksStartNewLines) {
    ASSERT_EQ(graphics_->CreateFont("ＭＳ Ｐゴシック", 16, "appFont"), 0);
    graphics_->BeginFrame();
    EXPECT_EQ(graphics_->DrawText("appFont", {10, 10}, Color(255, 255, 255, 255), "A\nB"), 0);
    graphics_->EndFrame();
    const Picture shot = Screenshot();
    EXPECT_GT(Lit(shot, 10, 10, 40, 26).lit, 0);
    EXPECT_GT(Lit(shot, 10, 28, 40, 50).lit, 0);
}

}  // namespace
}  // namespace graphics_test
