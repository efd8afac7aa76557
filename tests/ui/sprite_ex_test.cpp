// Control pictures and texts: state images shown at once or cross-faded through the overlay, the overlay
// dimmed while the control fades, the integer hit test with its alpha threshold, a scale that keeps the
// corner, and a text's own alpha next to the text's fade.
#include <gtest/gtest.h>

#include <vector>

#include "ui/sprite_ex.h"
#include "ui/text_ex.h"
#include "ui_fixture.h"

namespace Tavimora::Testing {
namespace {

class SpriteExTest : public UiFixture {
protected:
    CSpriteEx* MakeButtonPicture() {
        auto* control = new CUiControl(root_, "bt_off", 100, 100);
        CSpriteEx* sprite = control->GetBaseSprite();
        sprite->SetStateName(SPRITE_STATE_ON, "bt_on");
        sprite->SetStateName(SPRITE_STATE_OVER, "bt_over");
        return sprite;
    }
    static int Piece(const CSpriteEx* sprite) { return static_cast<int>(sprite->GetSourceRect().y); }
};

TEST_F(SpriteExTest, SwitchShowsTheNewImageAtOnceAndFadesTheOldOneOutOverIt) {
    CSpriteEx* sprite = MakeButtonPicture();
    ASSERT_EQ(Piece(sprite), 0);
    sprite->SetState(SPRITE_STATE_ON, 200);
    EXPECT_EQ(Piece(sprite), 40);
    ASSERT_NE(sprite->GetOverlay(), nullptr);
    EXPECT_EQ(Piece(sprite->GetOverlay()), 0);
    Steps(6);
    ASSERT_NE(sprite->GetOverlay(), nullptr);
    const int halfway = sprite->GetOverlay()->GetAlpha1000();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1000);
    Steps(8);
    EXPECT_EQ(sprite->GetOverlay(), nullptr);
    EXPECT_EQ(sprite->GetChangeMode(), 0);
}

TEST_F(SpriteExTest, FadeInOverKeepsTheOwnImageAndGoingBackDropsTheOverlay) {
    CSpriteEx* sprite = MakeButtonPicture();
    sprite->FadeState(SPRITE_STATE_OVER, 0);
    ASSERT_NE(sprite->GetOverlay(), nullptr);
    EXPECT_EQ(Piece(sprite->GetOverlay()), 80);
    EXPECT_EQ(sprite->GetOverlay()->GetAlpha1000(), 1000);
    EXPECT_EQ(Piece(sprite), 0);
    sprite->FadeState(SPRITE_STATE_OVER, 100);
    Steps(3);
    ASSERT_NE(sprite->GetOverlay(), nullptr);
    sprite->SetState(SPRITE_STATE_OFF, 0);
    EXPECT_EQ(sprite->GetOverlay(), nullptr);
    // A state name given to a sprite that already shows an image changes nothing visible.
    sprite->SetStateName(SPRITE_STATE_NO, "bt_no");
    EXPECT_EQ(Piece(sprite), 0);
    EXPECT_EQ(sprite->GetOverlay(), nullptr);
}

TEST_F(SpriteExTest, TheOverlayIsHeldAtThreeQuartersWhileTheControlFades) {
    auto* control = new CUiControl(root_, "bt_off", 100, 100);
    CSpriteEx* sprite = control->GetBaseSprite();
    sprite->SetStateName(SPRITE_STATE_OVER, "bt_over");
    sprite->FadeState(SPRITE_STATE_OVER, 0);
    control->FadeIn(500, 0);
    for (int i = 0; i < 10; ++i) {
        Step();
        const int a = sprite->GetAlpha1000();
        ASSERT_LT(a, 1000);
        EXPECT_EQ(sprite->GetOverlay()->GetAlpha1000(), a / 4 * 3) << i;
    }
    Steps(30);
    EXPECT_EQ(sprite->GetAlpha1000(), 1000);
    EXPECT_EQ(sprite->GetOverlay()->GetAlpha1000(), 1000);
}

TEST_F(SpriteExTest, PixelHitTestNeedsAnAlphaAboveEighty) {
    auto* control = new CUiControl(root_, "alpha80", 0, 0);
    CSpriteEx* sprite = control->GetBaseSprite();
    struct Case {
        int x, y, rectangleHit, pixelHit;
    };
    const std::vector<Case> cases = {
        {0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 1}, {3, 0, 1, 1}, {4, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(sprite->IsHit(c.x, c.y), c.rectangleHit) << c.x << "," << c.y;
    control->UsePixelHitTest();
    for (const Case& c : cases) EXPECT_EQ(sprite->IsHit(c.x, c.y), c.pixelHit) << c.x << "," << c.y;
    EXPECT_EQ(control->HitTest(2, 0), 1);
    EXPECT_EQ(control->HitTest(1, 0), 0);
    // The control's rectangle decides once it has been given a size.
    control->SetSize(4, 1);
    EXPECT_EQ(control->HitTest(1, 0), 1);
}

TEST_F(SpriteExTest, AnUnknownPictureShowsNothingAndAnAtlasRowKeepsItsRectangle) {
    static const AtlasRow kGhost[] = {{"ghost", 10, 12, 5, 6, "missing_sheet.tga"}};
    resource_->RegisterAtlas(kGhost, 1);
    auto* ghost = new CUiControl(root_, "ghost", 0, 0);
    EXPECT_EQ(ghost->GetBaseSprite()->HasImage(), 0);
    const Rect<float> rect = ghost->GetBaseSprite()->GetSourceRect();
    EXPECT_EQ(Rect<int>(rect).x, 5);
    EXPECT_EQ(Rect<int>(rect).h, 12);
    EXPECT_EQ(ghost->GetSize(), Point2D<int>(10, 12));
    // Never hit without an image, even inside its size.
    EXPECT_EQ(ghost->HitTest(1, 1), 0);
    auto* nothing = new CUiControl(root_, "no_such_picture.png", 0, 0);
    EXPECT_EQ(nothing->GetBaseSprite()->HasImage(), 0);
    EXPECT_EQ(nothing->GetSize(), Point2D<int>(0, 0));
    Step();
}

TEST_F(SpriteExTest, ScaledPicturesKeepTheirTopLeftCorner) {
    auto* control = new CUiControl(root_, "thumb_off", 100, 100);
    CSpriteEx* sprite = control->GetBaseSprite();
    sprite->SetScale(2.0f, 3.0f);
    Step();
    // A 20 x 20 picture scaled about its centre: the centre moves by half the growth.
    EXPECT_EQ(sprite->GetBasePosition(), Point2D<int>(0, 0));
    EXPECT_EQ(*sprite->GetPosition(), Point2D<float>(110.0f, 120.0f));
    EXPECT_EQ(*sprite->GetScale(), Point2D<float>(2.0f, 3.0f));
}

TEST_F(SpriteExTest, SubPicturesAndTextsKeepTheirOwnAlpha) {
    auto* control = new CUiControl(root_, "panel", 50, 60);
    CSpriteEx* extra = control->AddImage("thumb_off", 10, 10);
    CTextEx* text = control->AddText("black28", "テスト", 20, 30, 200, 40, 0, 0, 1.0f);
    ASSERT_EQ(control->GetSpriteCount(), 2);
    EXPECT_EQ(control->GetSprite(1), extra);
    control->SetSubAlpha(400);
    control->FadeTo(500, 0, 0);
    Step();
    EXPECT_EQ(control->GetBaseSprite()->GetAlpha1000(), 500);
    EXPECT_EQ(extra->GetAlpha1000(), 200);
    EXPECT_EQ(extra->GetOwnAlpha(), 400);
    // The text's own alpha is an integer of its own; the text's fade answers 0.2.
    EXPECT_EQ(text->GetOwnAlpha(), 400);
    EXPECT_NEAR(text->GetAlpha(), 0.2f, 0.001f);
    EXPECT_EQ(text->GetPosition(), Point2D<float>(70.0f, 90.0f));
    EXPECT_EQ(*extra->GetPosition(), Point2D<float>(60.0f, 70.0f));
}

}  // namespace
}  // namespace Tavimora::Testing
