// Sprite placement: positions, transforms around the origin, bounds and the Begin/End bracket.
#include "graphics_fixture.h"

namespace graphics_test {
namespace {

using Korvo::ISprite;
using Korvo::ITexture;
using Korvo::Matrix4x4;
using Korvo::Point2D;
using Tavimora::Color;
using Tavimora::Rect;

// Gives each test a sprite over a solid red 40 x 20 texture. The fixture holds one reference to
// each of the two and gives them back before the base class tears down.
class SpriteTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        texture_ = SolidTexture(40, 20, Color(255, 0, 0, 255));
        sprite_ = graphics_->CreateSprite(texture_, 6, 1, 1, 0, 0);
        ASSERT_NE(sprite_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp fails, so the sprite may still be null
        // here.
        if (sprite_) sprite_->Release();
        if (texture_) texture_->Release();
        GraphicsTest::TearDown();
    }
    ITexture* texture_ = nullptr;
    ISprite* sprite_ = nullptr;
};

// The w and h of the bounds hold the right and bottom edges, not a size: a 10 x 10 sprite at (7,
// 9) reports w = 17 and h = 19.
void ExpectBounds(const Rect<float>& b, float left, float top, float right, float bottom) {
    EXPECT_NEAR(b.x, left, 1e-3f);
    EXPECT_NEAR(b.y, top, 1e-3f);
    EXPECT_NEAR(b.w, right, 1e-3f);
    EXPECT_NEAR(b.h, bottom, 1e-3f);
}

TEST_F(SpriteTest, BoundsOfPlacements) {
    // The origin is a fraction of this source rectangle, and matrices apply from left to right.
    // For "scaled about the centre" the pivot is (5, 5) in the source and lands on (105, 55);
    // doubling 10 x 10 around it gives 95 to 115 across and 45 to 65 down.
    const Rect<float> src(0, 0, 10, 10);
    const struct {
        const char* name;
        Point2D<float> origin;
        Matrix4x4 world;
        float left, top, right, bottom;
    } cases[] = {
        {"identity is the plain position", {0.5f, 0.5f}, Matrix4x4::Translation(100, 50, 0), 100, 50, 110, 60},
        {"scaled about the centre", {0.5f, 0.5f},
         Matrix4x4::Scaling(2, 2, 1) * Matrix4x4::Translation(100, 50, 0), 95, 45, 115, 65},
        {"gauge grows from its left edge", {0.0f, 0.5f},
         Matrix4x4::Scaling(3, 1, 1) * Matrix4x4::Translation(100, 50, 0), 100, 50, 130, 60},
        {"top-left origin", {0.0f, 0.0f},
         Matrix4x4::Scaling(0.5f, 0.5f, 1) * Matrix4x4::Translation(100, 50, 0), 100, 50, 105, 55},
        {"quarter turn about the centre", {0.5f, 0.5f},
         Matrix4x4::Scaling(2, 1, 1) * Matrix4x4::RotationZ(90) * Matrix4x4::Translation(100, 50, 0), 100, 45,
         110, 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sprite_->SetOrigin(c.origin);
        sprite_->Begin();
        sprite_->SetTransform(c.world, src, kWhite);
        sprite_->End();
        ExpectBounds(sprite_->GetBounds(), c.left, c.top, c.right, c.bottom);
    }
    sprite_->Begin();
    // The origin is still (0.5, 0.5) from the last case, yet the sprite spans 7 to 17: a plain
    // position is the top-left corner whatever the origin.
    sprite_->SetPosition({7, 9}, src, kWhite);
    sprite_->End();
    ExpectBounds(sprite_->GetBounds(), 7, 9, 17, 19);
    // The whole texture placed by the matrix.
    sprite_->SetOrigin({0.0f, 0.0f});
    sprite_->Begin();
    sprite_->SetTransformColor(Matrix4x4::Translation(1, 2, 0), kWhite);
    // The bracket is still open here, so the bounds checked next show that Draw works with the new
    // transform without waiting for End. With no source rectangle the full 40 x 20 texture is
    // placed.
    sprite_->Draw();
    ExpectBounds(sprite_->GetBounds(), 1, 2, 41, 22);
    EXPECT_EQ(sprite_->GetTexture(), texture_);
}

TEST_F(SpriteTest, SettersInsideTheBracketWaitForEnd) {
    sprite_->Begin();
    sprite_->SetPosition({10, 10}, Rect<float>(0, 0, 10, 10), kWhite);
    sprite_->End();
    sprite_->Begin();
    sprite_->SetPosition({300, 300}, Rect<float>(0, 0, 10, 10), kWhite);
    // The second position is pending, so the bounds are still those of the first bracket.
    ExpectBounds(sprite_->GetBounds(), 10, 10, 20, 20);
    sprite_->End();
    ExpectBounds(sprite_->GetBounds(), 300, 300, 310, 310);
}

TEST_F(SpriteTest, ScaledAndRotatedSpritesCoverTheirBounds) {
    const struct {
        const char* name;
        Matrix4x4 world;
        int filter;
    } cases[] = {
        {"scaled", Matrix4x4::Scaling(2, 3, 1) * Matrix4x4::Translation(200, 200, 0), 1},
        {"rotated", Matrix4x4::RotationZ(90) * Matrix4x4::Translation(200, 200, 0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sprite_->SetOrigin({0.5f, 0.5f});
        sprite_->Begin();
        sprite_->SetTransform(c.world, Rect<float>(0, 0, 40, 20), kWhite);
        sprite_->SetFilter(c.filter);
        sprite_->End();
        // The sampled pixels are chosen from the reported bounds, so this ties what is drawn to
        // what GetBounds says. The scaled case covers 180 to 260 by 180 to 240, the rotated one
        // 210 to 230 by 190 to 230.
        const Rect<float> b = sprite_->GetBounds();
        graphics_->BeginFrame();
        sprite_->Render();
        graphics_->EndFrame();
        const Picture shot = Screenshot();
        // As b.w is the right edge, the middle is the mean of both edges: (180 + 260) / 2 = 220 in
        // the scaled case.
        const int cx = int((b.x + b.w) / 2), cy = int((b.y + b.h) / 2);
        EXPECT_EQ(shot.At(cx, cy), 0xFFFF0000u);
        EXPECT_EQ(shot.At(int(b.x) + 2, int(b.y) + 2), 0xFFFF0000u);
        // The right and bottom edges are exclusive: with an edge at 260 the last covered column is
        // 259, and 257 lies as far inside as b.x + 2 does on the left.
        EXPECT_EQ(shot.At(int(b.w) - 3, int(b.h) - 3), 0xFFFF0000u);
        EXPECT_EQ(shot.At(int(b.x) - 2, cy), kBlack);
        EXPECT_EQ(shot.At(int(b.w) + 2, cy), kBlack);
        EXPECT_EQ(shot.At(cx, int(b.y) - 2), kBlack);
    }
}

TEST_F(SpriteTest, UntouchedSpriteDrawsNothingAndMaskIsHarmless) {
    // A sprite without any placement has empty bounds, and Render must accept it in that state.
    EXPECT_EQ(sprite_->GetBounds().w, 0.0f);
    sprite_->SetMask(nullptr);
    graphics_->BeginFrame();
    sprite_->Render();
    graphics_->EndFrame();
    EXPECT_EQ(Screenshot().At(0, 0), kBlack);
}

TEST_F(SpriteTest, SpriteKeepsItsTextureAlive) {
    ITexture* texture = SolidTexture(8, 8, Color(0, 255, 0, 255));
    ISprite* sprite = graphics_->CreateSprite(texture, 6, 1, 1, 0, 0);
    texture->Release();  // the sprite's reference remains
    sprite->Begin();
    sprite->SetPosition({0, 0}, Rect<float>(0, 0, 8, 8), kWhite);
    sprite->End();
    graphics_->BeginFrame();
    sprite->Render();
    graphics_->EndFrame();
    // The size is read through the sprite after the caller's own reference has gone, so it needs
    // the reference the sprite took.
    EXPECT_EQ(sprite->GetTexture()->GetSize(), (Point2D<int>(8, 8)));
    sprite->Release();
    // The sprite is released by now, but the finished frame keeps its pixels.
    EXPECT_EQ(Screenshot().At(4, 4), 0xFF00FF00u);
}

}  // namespace
}  // namespace graphics_test
