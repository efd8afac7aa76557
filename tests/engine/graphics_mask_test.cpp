// Masks and colour rectangles: what a mask lets through, weighted by its alpha, nested masks, and the
// references sprites hold on their masks.
#include <cstring>

#include "graphics/mask_sprite.h"
#include "graphics_fixture.h"

namespace graphics_test {
namespace {

using Korvo::IColorRect;
using Korvo::IMaskSprite;
using Korvo::ISprite;
using Korvo::ITexture;
using Korvo::Matrix4x4;
using Korvo::Point2D;
using Tavimora::Color;
using Tavimora::Rect;

class MaskTest : public GraphicsTest {
protected:
    // A w x h texture whose texels are opaque white on the left half and transparent on the right half.
    ITexture* HalfMaskTexture(int w, int h) {
        ITexture* texture = graphics_->CreateTexture(w, h);
        EXPECT_NE(texture, nullptr);
        if (!texture) return nullptr;
        EXPECT_GE(texture->Lock(0, 0, 0), 0);
        std::uint8_t* bits = texture->GetBits();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* t = bits + y * texture->GetPitch() + x * 4;
                t[0] = t[1] = t[2] = 255;
                t[3] = x < w / 2 ? 255 : 0;
            }
        }
        texture->Unlock();
        return texture;
    }

    IMaskSprite* PlacedMask(ITexture* texture, int x, int y, const Rect<float>& src, int alpha = 255) {
        IMaskSprite* mask = graphics_->CreateMaskSprite(texture, 6);
        EXPECT_NE(mask, nullptr);
        mask->Begin();
        mask->SetTransform(Matrix4x4::Translation(float(x), float(y), 0), src, Color(255, 255, 255, alpha));
        mask->End();
        return mask;
    }

    // Draws one red 40 x 20 sprite at (90, 95) with the mask and answers the frame.
    Picture DrawRedSprite(IMaskSprite* mask) {
        ITexture* red = SolidTexture(40, 20, Color(255, 0, 0, 255));
        ISprite* sprite = graphics_->CreateSprite(red, 6, 1, 1, 0, 0);
        sprite->Begin();
        sprite->SetPosition({90, 95}, Rect<float>(0, 0, 40, 20), kWhite);
        sprite->End();
        sprite->SetMask(mask);
        graphics_->BeginFrame();
        sprite->Render();
        graphics_->EndFrame();
        sprite->Release();
        red->Release();
        return Screenshot();
    }
};

TEST_F(MaskTest, SpriteShowsOnlyWhereTheMaskCovers) {
    ITexture* maskTexture = HalfMaskTexture(20, 10);
    IMaskSprite* mask = PlacedMask(maskTexture, 100, 100, Rect<float>(0, 0, 20, 10));
    mask->Render();  // draws nothing
    const Picture shot = DrawRedSprite(mask);
    const struct {
        int x, y;
        std::uint32_t expected;
    } points[] = {
        {100, 100, kRed},   {109, 109, kRed},   {105, 104, kRed},     // the opaque half of the mask
        {110, 104, kBlack}, {119, 109, kBlack},                      // its transparent half
        {95, 104, kBlack},  {105, 99, kBlack},  {105, 110, kBlack},  // sprite outside the mask
    };
    for (const auto& p : points) EXPECT_EQ(shot.At(p.x, p.y), p.expected) << p.x << "," << p.y;
    mask->Release();
    maskTexture->Release();
}

TEST_F(MaskTest, MaskAlphaWeakensTheClipAndNullRemovesIt) {
    ITexture* maskTexture = HalfMaskTexture(20, 10);
    IMaskSprite* half = PlacedMask(maskTexture, 100, 100, Rect<float>(0, 0, 20, 10), 128);
    Picture shot = DrawRedSprite(half);
    // Half of the red reaches the black screen (the blend rounds down).
    EXPECT_NEAR(double((shot.At(105, 104) >> 16) & 0xFF), 128.0, 1.0);
    EXPECT_EQ(shot.At(105, 104) & 0xFFFFu, 0u);
    shot = DrawRedSprite(nullptr);
    EXPECT_EQ(shot.At(95, 104), kRed);
    EXPECT_EQ(shot.At(115, 104), kRed);
    half->Release();
    maskTexture->Release();
}

TEST_F(MaskTest, MaskOfAMaskIsTheIntersection) {
    ITexture* maskTexture = HalfMaskTexture(20, 10);
    // Opaque columns 100..109 and 105..114: only 105..109 pass both.
    IMaskSprite* outer = PlacedMask(maskTexture, 100, 100, Rect<float>(0, 0, 20, 10));
    IMaskSprite* inner = PlacedMask(maskTexture, 105, 100, Rect<float>(0, 0, 20, 10));
    inner->SetMask(outer);
    const Picture shot = DrawRedSprite(inner);
    EXPECT_EQ(shot.At(104, 104), kBlack);
    EXPECT_EQ(shot.At(105, 104), kRed);
    EXPECT_EQ(shot.At(109, 104), kRed);
    EXPECT_EQ(shot.At(110, 104), kBlack);
    // A mask that would clip itself is refused.
    outer->SetMask(inner);
    inner->Release();
    outer->Release();
    maskTexture->Release();
}

TEST_F(MaskTest, SourceRectanglePastTheTextureEdgeReadsOnlyItsTexels) {
    ITexture* maskTexture = HalfMaskTexture(20, 10);
    // The source runs 30 texels past the right edge: those places repeat the edge column (transparent).
    IMaskSprite* mask = PlacedMask(maskTexture, 100, 100, Rect<float>(5, 0, 40, 10));
    const Picture shot = DrawRedSprite(mask);
    EXPECT_EQ(shot.At(100, 104), kRed);
    EXPECT_EQ(shot.At(104, 104), kRed);
    EXPECT_EQ(shot.At(105, 104), kBlack);
    EXPECT_EQ(shot.At(125, 104), kBlack);
    mask->Release();
    maskTexture->Release();
}

TEST_F(MaskTest, CoverageOfARowIsTheCoverageOfEachPoint) {
    // The row-at-a-time coverage that masked drawing uses gives, bit for bit, the coverage of each pixel
    // centre: masks at whole and fractional places, turned and scaled, weakened, and a mask of a mask.
    ITexture* maskTexture = HalfMaskTexture(20, 10);
    IMaskSprite* outer = PlacedMask(maskTexture, 100, 100, Rect<float>(0, 0, 20, 10));
    const auto placed = [&](const Matrix4x4& world, const Rect<float>& src, int alpha) {
        IMaskSprite* mask = graphics_->CreateMaskSprite(maskTexture, 6);
        mask->Begin();
        mask->SetTransform(world, src, Color(255, 255, 255, alpha));
        mask->End();
        return mask;
    };
    const struct {
        const char* what;
        IMaskSprite* mask;
    } cases[] = {
        {"whole place", outer},
        {"fractional place, weakened", placed(Matrix4x4::Translation(100.3f, 99.6f, 0), Rect<float>(0.5f, 0, 19, 10), 77)},
        {"turned and scaled", placed(Matrix4x4::RotationZ(25.0f) * Matrix4x4::Scaling(1.5f, 0.75f, 1) *
                                         Matrix4x4::Translation(98.5f, 97, 0),
                                     Rect<float>(0, 0, 20, 10), 255)},
        {"mask of a mask", placed(Matrix4x4::Translation(104.5f, 101.25f, 0), Rect<float>(0, 0, 20, 10), 200)},
    };
    cases[3].mask->SetMask(outer);
    for (const auto& c : cases) {
        Korvo::Engine::MaskSprite* mask = Korvo::Engine::AsMaskSprite(c.mask);
        ASSERT_NE(mask, nullptr);
        ASSERT_TRUE(mask->BeginSampling()) << c.what;
        constexpr int kX0 = 90, kCount = 40;
        float row[kCount];
        int covered = 0;
        for (int y = 92; y < 118; ++y) {
            const float sy = float(y) + 0.5f;
            mask->CoverageRow(kX0, sy, kCount, row);
            for (int i = 0; i < kCount; ++i) {
                const float point = mask->Coverage(float(kX0 + i) + 0.5f, sy);
                EXPECT_EQ(std::memcmp(&row[i], &point, sizeof point), 0) << c.what << " at " << kX0 + i << "," << y;
                covered += point > 0.0f;
            }
        }
        mask->EndSampling();
        EXPECT_GT(covered, 0) << c.what;
    }
    for (const auto& c : cases) c.mask->Release();
    maskTexture->Release();
}

TEST_F(MaskTest, ColourRectanglePixels) {
    ITexture* maskTexture = HalfMaskTexture(20, 10);
    IMaskSprite* mask = PlacedMask(maskTexture, 100, 100, Rect<float>(0, 0, 20, 10));
    IColorRect* plain = graphics_->CreateColorRect(6, 0);
    IColorRect* masked = graphics_->CreateColorRect(6, 0);
    plain->Begin();
    plain->SetRect(Rect<int>(10, 10, 30, 20), Color(0, 255, 0, 255));
    plain->End();
    masked->Begin();
    masked->SetRect(Rect<int>(90, 95, 40, 20), Color(0, 0, 255, 255));
    masked->End();
    masked->SetMask(mask);
    // The rectangle holds its own reference: the owner of the mask may let go of it first.
    mask->Release();
    graphics_->BeginFrame();
    plain->Render(0);
    masked->Render(0);
    graphics_->EndFrame();
    const Picture shot = Screenshot();
    EXPECT_EQ(shot.At(10, 10), 0xFF00FF00u);
    EXPECT_EQ(shot.At(39, 29), 0xFF00FF00u);
    EXPECT_EQ(shot.At(40, 29), kBlack);
    EXPECT_EQ(shot.At(105, 104), 0xFF0000FFu);
    EXPECT_EQ(shot.At(112, 104), kBlack);
    EXPECT_EQ(shot.At(95, 104), kBlack);
    plain->Release();
    masked->Release();
    maskTexture->Release();
}

}  // namespace
}  // namespace graphics_test
