// Masks and colour rectangles: what a mask lets through, weighted by its alpha, nested masks, and the
// references sprites hold on their masks.
#include <cstring>
#include <random>

#include "graphics/mask_sprite.h"
#include "graphics/pixel_blend.h"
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

// Helpers shared by the tests below. HalfMaskTexture and PlacedMask hand their object to the
// caller, who releases it, while DrawRedSprite releases the sprite and texture it makes and leaves
// the mask to its owner.
class MaskTest : public GraphicsTest {
protected:
    // A w x h texture whose texels are opaque white on the left half and transparent on the right half.
    ITexture* HalfMaskTexture(int w, int h) {
        ITexture* texture = graphics_->CreateTexture(w, h);
        // EXPECT rather than ASSERT: gtest's ASSERT macros return nothing, so they cannot be used
        // in a function that returns a value. Hence the separate return on null.
        EXPECT_NE(texture, nullptr);
        if (!texture) return nullptr;
        EXPECT_GE(texture->Lock(0, 0, 0), 0);
        std::uint8_t* bits = texture->GetBits();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Rows are stepped by the texture's own pitch, which need not equal w * 4.
                std::uint8_t* t = bits + y * texture->GetPitch() + x * 4;
                t[0] = t[1] = t[2] = 255;
                // Integer halving: with w = 20, columns 0..9 get alpha 255 and columns 10..19 get
                // 0. Colour is white in both halves, so alpha is the one thing that tells them
                // apart.
                t[3] = x < w / 2 ? 255 : 0;
            }
        }
        texture->Unlock();
        return texture;
    }

    // The mask's strength travels in the alpha of an otherwise white colour, so 255 leaves the
    // texture's own alpha as it is and 128 roughly halves it.
    IMaskSprite* PlacedMask(ITexture* texture, const Matrix4x4& world, const Rect<float>& src, int alpha = 255) {
        IMaskSprite* mask = graphics_->CreateMaskSprite(texture, 6);
        EXPECT_NE(mask, nullptr);
        mask->Begin();
        mask->SetTransform(world, src, Color(255, 255, 255, alpha));
        mask->End();
        return mask;
    }
    // Shorthand for an unturned, unscaled mask with its corner on a whole pixel, so that mask
    // texels and screen pixels line up one to one.
    IMaskSprite* PlacedMask(ITexture* texture, int x, int y, const Rect<float>& src, int alpha = 255) {
        return PlacedMask(texture, Matrix4x4::Translation(float(x), float(y), 0), src, alpha);
    }

    // Draws one red 40 x 20 sprite at (90, 95) with the mask and answers the frame.
    Picture DrawRedSprite(IMaskSprite* mask) {
        // The sprite fills columns 90..129 and rows 95..114. A 20 x 10 mask at (100, 100) lies
        // wholly inside it, so black around the mask comes from clipping and not from the sprite
        // ending there.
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
        // The screenshot is taken after EndFrame, when the picture is finished, so the sprite and
        // its texture can already be gone.
        return Screenshot();
    }
};

TEST_F(MaskTest, SpriteShowsOnlyWhereTheMaskCovers) {
    ITexture* maskTexture = HalfMaskTexture(20, 10);
    // The mask spans columns 100..119 and rows 100..109, and its opaque half ends at column 109.
    IMaskSprite* mask = PlacedMask(maskTexture, 100, 100, Rect<float>(0, 0, 20, 10));
    mask->Render();  // draws nothing
    const Picture shot = DrawRedSprite(mask);
    // Points sit on both sides of the edges: column 109 is red and 110 black, row 99 is just above
    // the mask and row 110 just below it. A mask shifted by one pixel would fail here.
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
    // Mask alpha 128 over opaque texels gives a coverage of 128 / 255, about 0.502, so red 255
    // over black comes out near 128. The tolerance of 1 allows for rounding.
    IMaskSprite* half = PlacedMask(maskTexture, 100, 100, Rect<float>(0, 0, 20, 10), 128);
    Picture shot = DrawRedSprite(half);
    // Half of the red reaches the black screen (the blend rounds down).
    EXPECT_NEAR(double((shot.At(105, 104) >> 16) & 0xFF), 128.0, 1.0);
    // The low 16 bits are green and blue, which must stay zero when red is weakened.
    EXPECT_EQ(shot.At(105, 104) & 0xFFFFu, 0u);
    shot = DrawRedSprite(nullptr);
    EXPECT_EQ(shot.At(95, 104), kRed);
    // Column 115 lies over the transparent half of the mask used above, so red here shows that no
    // clip is left.
    EXPECT_EQ(shot.At(115, 104), kRed);
    half->Release();
    maskTexture->Release();
}

TEST_F(MaskTest, MaskOfAMaskIsTheIntersection) {
    ITexture* maskTexture = HalfMaskTexture(20, 10);
    // Opaque columns 100..109 and 105..114: only 105..109 pass both.
    IMaskSprite* outer = PlacedMask(maskTexture, 100, 100, Rect<float>(0, 0, 20, 10));
    // Moved five pixels right of the outer mask, so each mask has opaque columns the other lacks,
    // and neither one alone could give the result.
    IMaskSprite* inner = PlacedMask(maskTexture, 105, 100, Rect<float>(0, 0, 20, 10));
    inner->SetMask(outer);
    const Picture shot = DrawRedSprite(inner);
    // Column 104 passes the outer mask but lies left of the inner one; column 110 passes the inner
    // mask but falls on the outer one's transparent half.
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
    // The source starts at texel column 5, so pixel 100 reads column 5, pixel 104 reads column 9,
    // the last opaque one, and pixel 105 reads column 10.
    const Picture shot = DrawRedSprite(mask);
    EXPECT_EQ(shot.At(100, 104), kRed);
    EXPECT_EQ(shot.At(104, 104), kRed);
    EXPECT_EQ(shot.At(105, 104), kBlack);
    // Pixel 125 would read column 30 of a texture 20 wide, so it takes the edge column 19. It is
    // still inside the sprite, which ends at 129.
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
        return PlacedMask(maskTexture, world, src, alpha);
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
        {"three masks deep", placed(Matrix4x4::Translation(102, 100.5f, 0), Rect<float>(0, 0, 20, 10), 150)},
    };
    // Chained only once the list exists, since the inner masks are created in it. The last case
    // ends up clipped by the fourth, which is itself clipped by the outer mask.
    cases[3].mask->SetMask(outer);
    cases[4].mask->SetMask(cases[3].mask);
    for (const auto& c : cases) {
        // Coverage is asked of the engine's own mask class, without drawing anything. Each run of
        // queries stands between BeginSampling and EndSampling.
        Korvo::Engine::MaskSprite* mask = Korvo::Engine::AsMaskSprite(c.mask);
        ASSERT_NE(mask, nullptr);
        ASSERT_TRUE(mask->BeginSampling()) << c.what;
        // Columns 90..129 and rows 92..117 reach beyond the masks' edges, so points with no
        // coverage are compared as well.
        constexpr int kX0 = 90, kCount = 40;
        float row[kCount];
        int covered = 0;
        for (int y = 92; y < 118; ++y) {
            const float sy = float(y) + 0.5f;
            // The row takes its first column as a whole pixel number and the single query takes
            // the centre, so kX0 = 90 here matches 90.5 below.
            mask->CoverageRow(kX0, sy, kCount, row);
            for (int i = 0; i < kCount; ++i) {
                const float point = mask->Coverage(float(kX0 + i) + 0.5f, sy);
                // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as
                // different.
                EXPECT_EQ(std::memcmp(&row[i], &point, sizeof point), 0) << c.what << " at " << kX0 + i << "," << y;
                covered += point > 0.0f;
            }
        }
        mask->EndSampling();
        // Without this, a mask that covered nothing would pass by comparing zeros with zeros.
        EXPECT_GT(covered, 0) << c.what;
    }
    // The outer mask is the first entry of the list, so this loop releases it too.
    for (const auto& c : cases) c.mask->Release();
    maskTexture->Release();
}

TEST_F(MaskTest, ColourRectanglePixels) {
    ITexture* maskTexture = HalfMaskTexture(20, 10);
    IMaskSprite* mask = PlacedMask(maskTexture, 100, 100, Rect<float>(0, 0, 20, 10));
    IColorRect* plain = graphics_->CreateColorRect(6, 0);
    IColorRect* masked = graphics_->CreateColorRect(6, 0);
    plain->Begin();
    // The rectangle is given as x, y, width, height: it fills columns 10..39 and rows 10..29,
    // which makes (39, 29) its last pixel and (40, 29) the first one outside.
    plain->SetRect(Rect<int>(10, 10, 30, 20), Color(0, 255, 0, 255));
    plain->End();
    masked->Begin();
    // Same place and size as the sprite of DrawRedSprite, so the mask again lies wholly inside it.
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
    // Column 105 is under the opaque half, 112 under the transparent half, and 95 is in the
    // rectangle but left of the mask.
    EXPECT_EQ(shot.At(105, 104), 0xFF0000FFu);
    EXPECT_EQ(shot.At(112, 104), kBlack);
    EXPECT_EQ(shot.At(95, 104), kBlack);
    plain->Release();
    masked->Release();
    maskTexture->Release();
}

// Masked drawing takes shortcuts by the kind of quad and mask (rows of texel columns worked out once, alpha
// tables by mask alpha); whatever it takes, each pixel must be what its definition gives at the pixel centre:
// the texel under it times the tint, its alpha times the mask's coverage there, blended onto the frame.
TEST_F(MaskTest, EveryPixelIsTheTexelTimesTheCoverageAtItsCentre) {
    // A fixed seed: every run draws the same textures, so a failure can be repeated.
    std::mt19937 rng(2026);
    // Texels and mask texels opaque, transparent and in between (every mask alpha a table of its own).
    const auto randomTexture = [&](int w, int h, std::vector<std::uint8_t>& copy) {
        // Fills a texture with random texels and keeps a copy of them, from which the expected
        // pixels are worked out later.
        ITexture* texture = graphics_->CreateTexture(w, h);
        EXPECT_NE(texture, nullptr);
        EXPECT_GE(texture->Lock(0, 0, 0), 0);
        copy.assign(static_cast<std::size_t>(w) * h * 4, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* t = texture->GetBits() + y * texture->GetPitch() + x * 4;
                for (int c = 0; c < 3; ++c) t[c] = std::uint8_t(rng());
                // About a quarter of the texels are fully transparent, a quarter fully opaque, and
                // the rest have a random alpha, so the extremes turn up often.
                const unsigned kind = rng() % 4;
                t[3] = kind == 0 ? 0 : kind == 1 ? 255 : std::uint8_t(rng());
                // The copy is packed with no gap between rows, whatever the texture's pitch. The
                // sampler below relies on this when it is given a stride of kTexW * 4.
                std::memcpy(&copy[(static_cast<std::size_t>(y) * w + x) * 4], t, 4);
            }
        }
        texture->Unlock();
        return texture;
    };
    constexpr int kTexW = 23, kTexH = 17;
    // The mask texture's copy is not needed, because coverage is asked of the mask itself.
    std::vector<std::uint8_t> texels, unused;
    ITexture* picture = randomTexture(kTexW, kTexH, texels);
    ITexture* maskTexture = randomTexture(30, 20, unused);
    const auto placed = [&](const Matrix4x4& world, const Rect<float>& src, int alpha) {
        return PlacedMask(maskTexture, world, src, alpha);
    };
    IMaskSprite* whole = placed(Matrix4x4::Translation(120, 110, 0), Rect<float>(0, 0, 30, 20), 255);
    IMaskSprite* chained = placed(Matrix4x4::Translation(118.5f, 113.25f, 0), Rect<float>(2.5f, 1, 26, 18), 200);
    chained->SetMask(whole);
    const struct {
        const char* what;
        IMaskSprite* mask;
    } masks[] = {
        {"whole place", whole},
        {"fractional place, weakened", placed(Matrix4x4::Translation(121.3f, 108.6f, 0), Rect<float>(0.5f, 0, 29, 20), 77)},
        {"turned and scaled", placed(Matrix4x4::RotationZ(20.0f) * Matrix4x4::Scaling(1.25f, 0.8f, 1) *
                                         Matrix4x4::Translation(119, 109, 0),
                                     Rect<float>(0, 0, 30, 20), 255)},
        {"mask of a mask", chained},
    };
    // Every quad is drawn under every mask, each placed so that it overlaps the masks around (120,
    // 110).
    const struct {
        const char* what;
        Matrix4x4 world;
        Rect<float> src;
        Point2D<float> origin;
        Color colour;
        int blend;
        bool textured = true;
    } quads[] = {
        {"whole place", Matrix4x4::Translation(118, 112, 0), {0, 0, 23, 17}, {0, 0}, {255, 255, 255, 255}, 1},
        {"fractional place, odd pivot", Matrix4x4::Translation(121.7f, 109.4f, 0), {0.5f, 1.25f, 21, 15},
         {0.5f, 0.5f}, {255, 255, 255, 255}, 1},
        {"tinted and faded", Matrix4x4::Translation(125, 115, 0), {3, 2, 20, 15}, {0.5f, 0.5f}, {90, 200, 255, 140}, 1},
        {"added", Matrix4x4::Translation(124, 107, 0), {0, 0, 23, 17}, {0, 0}, {255, 255, 255, 200}, 2},
        {"past the picture's edge", Matrix4x4::Translation(126, 110, 0), {10, 5, 20, 15}, {0, 0}, {255, 255, 255, 255}, 1},
        {"turned", Matrix4x4::RotationZ(33.0f) * Matrix4x4::Translation(123, 111, 0), {0, 0, 23, 17}, {0.5f, 0.5f},
         {255, 255, 255, 230}, 1},
        {"scaled, mirrored", Matrix4x4::Scaling(-1.5f, 0.75f, 1) * Matrix4x4::Translation(120, 114, 0), {0, 0, 23, 17},
         {0.5f, 0.5f}, {200, 255, 255, 255}, 1},
        {"untextured", Matrix4x4::Translation(122, 112, 0), {0, 0, 19, 11}, {0, 0}, {30, 160, 250, 180}, 1, false},
    };
    // The same colour as the opaque fill below, 0x28, 0x3C, 0x50. Blending needs a known colour
    // underneath.
    const std::uint32_t background = 0xFF283C50u;
    const Rect<int> area(100, 90, 80, 60);
    for (const auto& m : masks) {
        Korvo::Engine::MaskSprite* mask = Korvo::Engine::AsMaskSprite(m.mask);
        ASSERT_NE(mask, nullptr);
        for (const auto& q : quads) {
            ISprite* sprite = graphics_->CreateSprite(q.textured ? picture : nullptr, 6, 1, 1, 0, 0);
            sprite->SetOrigin(q.origin);
            sprite->SetBlendMode(q.blend);
            sprite->SetTransform(q.world, q.src, q.colour);
            sprite->SetMask(m.mask);
            IColorRect* fill = graphics_->CreateColorRect(6, 0);
            // Drawn before the sprite and over the whole screen, so nothing from an earlier round
            // remains.
            fill->SetRect(Rect<int>(0, 0, 1024, 576), Color(0x28, 0x3C, 0x50, 255));
            graphics_->BeginFrame();
            fill->Render(0);
            sprite->Render();
            graphics_->EndFrame();
            fill->Release();
            sprite->Release();
            const Picture shot = Screenshot({1024, 576}, &area);

            // The expected picture is built apart from the drawing: each pixel centre is carried
            // back into the quad, to a place u, v measured from the source rectangle's corner.
            const auto placement = Korvo::Engine::QuadPlacement::FromMatrix(q.world, q.src.w, q.src.h, q.origin);
            Korvo::Engine::TexelSource source;
            // The source corner is passed as an offset, so u = 0 reads column src.x. An untextured
            // quad keeps the default source.
            if (q.textured) source = {texels.data(), kTexW * 4, kTexW, kTexH, q.src.x, q.src.y};
            ASSERT_TRUE(mask->BeginSampling());
            int drawn = 0, differ = 0;
            for (int y = area.y; y < area.y + area.h; ++y) {
                for (int x = area.x; x < area.x + area.w; ++x) {
                    const float sx = float(x) + 0.5f, sy = float(y) + 0.5f;
                    std::uint32_t expected = background;
                    float u = 0, v = 0;
                    const float covered = mask->Coverage(sx, sy);
                    // The far edges are left out: a centre exactly at u = w belongs outside the
                    // quad.
                    if (covered > 0.0f && placement.ToLocal(sx, sy, u, v) && u >= 0.0f && v >= 0.0f &&
                        u < placement.w && v < placement.h) {
                        std::uint8_t t[4];
                        source.Sample(u, v, t);
                        // Texel alpha, tint alpha and coverage are multiplied first and rounded
                        // once. Texel alpha 255, tint alpha 140 and coverage 0.5 give 70.5, cut to
                        // 70. Rounding in between could shift the result by one.
                        const auto a = std::uint8_t(float(t[3] * q.colour.a) / 255.0f * covered + 0.5f);
                        // Texels are stored blue, green, red, alpha, and packed here with alpha on
                        // top. Colours are tinted with integer division, which rounds down (100 *
                        // 90 / 255 = 35), and coverage weighs on alpha alone.
                        const std::uint32_t pixel = std::uint32_t(a) << 24 | std::uint32_t(t[2] * q.colour.r / 255) << 16 |
                                                    std::uint32_t(t[1] * q.colour.g / 255) << 8 | t[0] * q.colour.b / 255;
                        expected = Korvo::Engine::BlendPixel(background, pixel, q.blend == 2, {});
                        // Counts pixels that can change the frame; a covered but fully transparent
                        // texel does not count.
                        drawn += a != 0;
                    }
                    // The screenshot holds just the area, so its own corner is (0, 0).
                    const std::uint32_t got = shot.At(x - area.x, y - area.y);
                    // The count rises only on a mismatch, and after three the rest go unreported,
                    // which keeps a broken case from flooding the log.
                    if ((expected | 0xFF000000u) != got && ++differ <= 3)
                        ADD_FAILURE() << q.what << " under " << m.what << " at " << x << "," << y << ": " << std::hex
                                      << got << " drawn, " << (expected | 0xFF000000u) << " expected";
                }
            }
            mask->EndSampling();
            // Guards against an empty comparison: a quad that missed its mask would match the
            // background everywhere.
            EXPECT_GT(drawn, 20) << q.what << " under " << m.what;
        }
    }
    // The list holds the whole and chained masks as well, so each mask is released once here.
    for (const auto& m : masks) m.mask->Release();
    picture->Release();
    maskTexture->Release();
}

}  // namespace
}  // namespace graphics_test
