// Story pictures from the headless engine, compared at chosen pixels: a page half typed, a whole page with
// its icon (and without it in skip mode), a read page in the read colour, the choice with one button hovered,
// its stacked answers apart and its labels each whole on its bar.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gamelib/sprite.h"
#include "gamelib/text.h"
#include "gamelib/text_sprite.h"
#include "script/objects/adv_choice.h"
#include "script/objects/adv_text_icon.h"
#include "picture_cover.h"
#include "story_fixture.h"

namespace Tavimora::Testing {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

constexpr Rgb kPink{236, 92, 160};  // solid ink of "pink28"
constexpr Rgb kBlack{0, 0, 0};
constexpr const char* kSquares = "■■■■■■■■■■■■■■■■■■■■";  // twenty solid glyphs
constexpr Point2D<int> kOrigin{100, 100};
constexpr Point2D<int> kFirst{114, 114}, kLast{114 + 19 * 28, 114};

class StoryPictureTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        sys_ = MakeSys();
        window_ = MakeWindow();
        window_->SetFont("pink28");
        window_->SetPositionXY(kOrigin.x, kOrigin.y);
    }

    // The last finished frame.
    void Grab() {
        Korvo::ITexture* frame = app_->GetGraphics()->CreateRenderTarget(-1, -1);
        ASSERT_NE(frame, nullptr);
        ASSERT_GE(frame->Lock(0, 0, 0), 0);
        pitch_ = frame->GetPitch();
        pixels_.assign(frame->GetBits(), frame->GetBits() + std::size_t(pitch_) * 576);
        frame->Unlock();
        frame->Release();
    }
    Rgb At(Point2D<int> p) const {
        const std::uint8_t* px = &pixels_[std::size_t(p.y) * pitch_ + std::size_t(p.x) * 4];
        return {px[2], px[1], px[0]};
    }
    // A texel of the "advsys" sheet.
    Rgb Sheet(int x, int y) {
        Korvo::ITexture* sheet = app_->FindTexture("advsys");
        EXPECT_GE(sheet->Lock(0, 0, 0), 0);
        const std::uint8_t* px = sheet->GetBits() + std::size_t(y) * sheet->GetPitch() + std::size_t(x) * 4;
        const Rgb rgb{px[2], px[1], px[0]};
        sheet->Unlock();
        return rgb;
    }
    static bool Near(const Rgb& a, const Rgb& b) {
        return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
    }

    SquirrelBind::AdvSys* sys_ = nullptr;
    SquirrelBind::AdvTextSystem* window_ = nullptr;
    int pitch_ = 0;
    std::vector<std::uint8_t> pixels_;
};

TEST_F(StoryPictureTest, AHalfTypedPageThenTheWholePageWithItsIcon) {
    Then([this] { window_->TextOut(1, kSquares); });
    Frames(1);
    const auto& glyphs = window_->GetText()->GetGlyphs();
    ASSERT_EQ(glyphs.size(), 20u);
    for (int i = 0; i < 100 && glyphs.front()->GetReveal() < 255; ++i) Frames(1);
    ASSERT_FALSE(window_->GetText()->IsShowAll());
    ASSERT_LE(glyphs.back()->GetReveal(), 0);
    Grab();
    EXPECT_EQ(At(kFirst), kPink) << "the first glyphs are out";
    EXPECT_EQ(At(kLast), kBlack) << "the last one is not yet";

    for (int i = 0; i < 600 && !sys_->GetTextIcon()->IsShown(); ++i) Frames(1);
    ASSERT_TRUE(sys_->GetTextIcon()->IsShown());
    Frames(41);  // the icon at full alpha
    Grab();
    EXPECT_EQ(At(kLast), kPink);
    const Point2D<int> icon = sys_->GetTextIcon()->GetIconPosition();
    const Point2D<int> inside{icon.x + 20, icon.y + 20};
    EXPECT_EQ(At(inside), Sheet(410 + 20, 329 + 20)) << "the first icon (pink font) at full alpha";
}

TEST_F(StoryPictureTest, AHiddenWindowIsNotDrawnAndComesBackUnchanged) {
    Then([this] { window_->TextOut(1, kSquares); });
    Frames(1);
    Click(600, 300);  // the whole line at once
    Frames(1);
    Grab();
    ASSERT_EQ(At(kLast), kPink);
    state_->SetMessageWindowHidden(1);
    Frames(1);
    Grab();
    EXPECT_EQ(At(kFirst), kBlack);
    EXPECT_EQ(At(kLast), kBlack);
    state_->SetMessageWindowHidden(0);
    Frames(1);
    Grab();
    EXPECT_EQ(At(kFirst), kPink);
    EXPECT_EQ(At(kLast), kPink);
}

TEST_F(StoryPictureTest, TheIconIsNotDrawnInSkipMode) {
    window_->SetPositionXY(2000, 2000);
    sys_->GetTextIcon()->SetIconType(1);
    sys_->GetTextIcon()->Show({300, 200});
    Frames(41);
    Grab();
    EXPECT_EQ(At({320, 220}), Sheet(443 + 20, 329 + 20));
    state_->SetSkipMode(1);
    ASSERT_EQ(state_->IsSkipMode(), 1);
    Frames(1);
    Grab();
    EXPECT_EQ(At({320, 220}), kBlack);
    EXPECT_EQ(sys_->GetTextIcon()->IsShown(), 1) << "shown and blinking, only not drawn";
    state_->SetSkipMode(0);
}

TEST_F(StoryPictureTest, AReadPageInTheReadColour) {
    app_->SetCurrentScriptName("picture.nut");
    state_->MarkTextRead("picture.nut", 3);
    window_->SetReadTextColor(0.5f, 0.75f, 1.0f, 1.0f);
    Then([this] { window_->TextOut(3, kSquares); });
    Then([this] { window_->TextOut(4, kSquares); });
    Frames(1);
    Click(600, 300);
    Frames(1);
    Grab();
    const Rgb read = At(kFirst);
    EXPECT_TRUE(Near(read, {236 * 127 / 255, 92 * 191 / 255, 160})) << read;
    Click(600, 300);  // turns the page: page 4 was never read and is drawn in its own colour
    Click(600, 300);
    Frames(1);
    Grab();
    EXPECT_EQ(At(kFirst), kPink);
}

TEST_F(StoryPictureTest, TheChoiceWithOneButtonHovered) {
    window_->SetPositionXY(2000, 2000);
    sys_->NormalChoiceInit(3);
    sys_->NormalChoiceCreate("一", 1);
    sys_->NormalChoiceCreate("二", 2);
    sys_->NormalChoiceCreate("三", 3);
    sys_->NormalChoiceStart();
    Injector()->MoveMouse(430, 213);  // on button 1's bar alone
    Frames(50);
    ASSERT_EQ(sys_->GetChoice()->GetHoverKey(), "1_OVER");
    Grab();
    // Button 1 over (the "choice_over" cell), full; buttons 2 and 3 off at 80 %.
    EXPECT_EQ(At({430, 213}), Sheet(275, 310 + 71));
    const Rgb off = Sheet(273, 71);
    EXPECT_TRUE(Near(At({400, 180}), {off.r * 800 / 1000, off.g * 800 / 1000, off.b * 800 / 1000})) << At({400, 180});
    EXPECT_EQ(At({60, 60}), kBlack) << "outside every bar";
    EXPECT_EQ(At({300, 120}), kBlack) << "above the top bar, inside its cell";
}

// The menu stacks its three answers 30 to 33 pixels apart, each cut whole (325 x 155) from the sheet: what each
// state's picture shows, at its button's corner, covers nothing another button shows, in any state, so no
// answer hides the edge of the one above it, lit or not.
TEST_F(StoryPictureTest, TheStackedAnswersStandApartInEveryState) {
    const Point2D<int> corners[3] = {{155, 142}, {127, 109}, {70, 79}};
    const int stateTops[3] = {0, 155, 310};  // off, on, over
    Korvo::ITexture* sheet = app_->FindTexture("advsys");
    ASSERT_NE(sheet, nullptr);
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            for (const int sa : stateTops)
                for (const int sb : stateTops) {
                    const tavimora_test::Cover first(sheet, 0, sa, 325, 155, corners[a].x, corners[a].y);
                    const tavimora_test::Cover second(sheet, 0, sb, 325, 155, corners[b].x, corners[b].y);
                    ASSERT_FALSE(first.Empty());
                    EXPECT_EQ(first.Shared(second), 0)
                        << "buttons " << a + 1 << " and " << b + 1 << " (cells at rows " << sa << " and " << sb << ")";
                }
}

TEST_F(StoryPictureTest, EveryAnswerLabelStandsOnItsBar) {
    window_->SetPositionXY(2000, 2000);
    sys_->NormalChoiceInit(3);
    for (int b = 1; b <= 3; ++b) sys_->NormalChoiceCreate("新人の紹介", b);
    sys_->NormalChoiceStart();
    Injector()->MoveMouse(60, 60);  // on no answer: each shows its off bar at 80 %
    Frames(50);
    Grab();
    const Rgb off = Sheet(273, 71);
    const Rgb bar{off.r * 800 / 1000, off.g * 800 / 1000, off.b * 800 / 1000};
    SquirrelBind::CAdvChoice* choice = sys_->GetChoice();
    for (int b = 1; b <= 3; ++b) {
        const std::string& name = SquirrelBind::CAdvChoice::StateName(b, 0);
        const Point2D<float> at = choice->GetTextPosition(name);
        const Point2D<int> size = choice->GetText(name)->GetTextSize();
        // Just left of the label, on its first and last rows: the bar, not the scene round it.
        for (const int y : {int(at.y), int(at.y) + size.y - 1}) {
            const Point2D<int> p(int(at.x) - 3, y);
            EXPECT_TRUE(Near(At(p), bar)) << "button " << b << " at (" << p.x << ", " << p.y << "): " << At(p);
        }
    }
}

}  // namespace
}  // namespace Tavimora::Testing
