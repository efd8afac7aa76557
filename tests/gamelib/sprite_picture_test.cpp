// A headless frame with coloured, textured, faded, scaled and masked sprites, compared with the expected
// pixels at chosen points (the software renderer is exact). The frame is kept as screenshots/sprites.bmp in
// the build folder.
#include <filesystem>

#include "../../tools/demo_media/demo_look.h"
#include "app/app_fixture.h"
#include "app/dialog_atlas.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_mask.h"

namespace Tavimora::Testing {
namespace {

using Gamelib::CSprite;

constexpr std::uint32_t kBlack = 0xFF000000u;

// Draws into the headless frame and reads the pixels back, so positions, blending and masks are
// checked by their visible result.
class SpritePictureTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        Frames(1);
    }

    // Takes the first row with the name. An unknown name gives a default rectangle instead of a
    // failure, so a mistyped name would show up only in the pixel checks.
    Rect<float> Piece(const char* name) {
        for (const AtlasRow& row : kDialogAtlas) {
            if (row.name == name) return Rect<float>(float(row.x), float(row.y), float(row.w), float(row.h));
        }
        return {};
    }
};

TEST_F(SpritePictureTest, FrameWithSpritesAndAMaskedSprite) {
    Korvo::IGraphics* graphics = app_->GetGraphics();
    Korvo::ITexture* sheet = graphics->LoadTexture(kDialogSheetPath, 1, 0);
    Korvo::ITexture* checker = graphics->LoadTexture("media/cg/demo/checker.png", 1, 0);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(checker, nullptr);
    // Left half of the mask opaque, right half transparent.
    Korvo::ITexture* maskTexture = graphics->CreateTexture(40, 40);
    ASSERT_GE(maskTexture->Lock(0, 0, 0), 0);
    for (int y = 0; y < 40; ++y) {
        // Byte 3 of each four-byte texel is its alpha. Rows are stepped by the pitch, which may be
        // larger than 40 * 4. Column 19 gets 255 and column 20 gets 0.
        for (int x = 0; x < 40; ++x) maskTexture->GetBits()[y * maskTexture->GetPitch() + x * 4 + 3] = x < 20 ? 255 : 0;
    }
    maskTexture->Unlock();

    auto* red = new CSprite(app_, Korvo::Point2D<int>(40, 40), Rect<float>(0, 0, 100, 60), 0);
    red->CreateColor(Color(255, 0, 0, 255));
    auto* button = new CSprite(app_, sheet, Korvo::Point2D<int>(200, 40), Piece("bt_はいoff"), 0, 0);
    button->Create();
    auto* half = new CSprite(app_, Korvo::Point2D<int>(40, 150), Rect<float>(0, 0, 50, 50), 0);
    half->CreateColor(Color(255, 255, 255, 255));
    // 500 thousandths of 255 is 127.5, cut to 127, so white over black reads 0x7F in each channel.
    half->Fade(500, 0, 0, 0, 0);
    auto* scaled = new CSprite(app_, checker, Korvo::Point2D<int>(600, 40), Rect<float>(0, 0, 64, 64), 0, 0);
    scaled->Create();
    // Scaling works around the centre (632, 72), so the doubled sprite covers x 568 to 695 and y 8
    // to 135. The point (584, 24) then shows texel (8, 8), and (616, 24) shows texel (24, 8).
    scaled->Scale(2.0f, 2.0f, 0, 0, 0, 0);
    // The opaque half covers x 320 to 339 of the blue sprite, which itself starts at 300.
    auto* mask = new Gamelib::CSpriteMask(app_, maskTexture, Korvo::Point2D<int>(320, 150), Rect<float>(0, 0, 40, 40));
    ASSERT_EQ(mask->Create(), 0);
    auto* masked = new CSprite(app_, Korvo::Point2D<int>(300, 150), Rect<float>(0, 0, 100, 40), 0);
    masked->CreateColor(Color(0, 0, 255, 255));
    // Comes after CreateColor because a sprite without an engine object does not take a mask.
    masked->SetMaskSprite(mask);

    CSprite* sprites[] = {red, button, half, scaled, masked};
    graphics->BeginFrame();
    for (CSprite* sprite : sprites) sprite->Render();
    // Drawing the mask itself must leave no picture: the blue at (325, 160) is still expected
    // afterwards.
    mask->Render();
    graphics->EndFrame();
    const std::vector<std::uint32_t> shot = Shot(std::string(TAVIMORA_MEDIA_ROOT) + "/screenshots/sprites.bmp");
    // Stops the test on a wrong size, because the lookup below indexes the pixels without a bounds
    // check.
    ASSERT_EQ(shot.size(), 1024u * 576u);
    // Pixels are stored row by row, 1024 to a row. Setting the alpha byte leaves just the colour
    // to compare.
    const auto at = [&](int x, int y) { return shot[static_cast<std::size_t>(y) * 1024 + x] | 0xFF000000u; };

    // The edge points pin the exact extent: 100 columns from x 40 end at 139, so 140 is already
    // background.
    const struct {
        const char* what;
        int x, y;
        std::uint32_t argb;
    } points[] = {
        {"colour sprite", 60, 60, 0xFFFF0000u},
        {"colour sprite, last column", 139, 99, 0xFFFF0000u},
        {"right of the colour sprite", 140, 60, kBlack},
        // "bt_はいoff" (117 x 35) at (200, 40): its off face 30 rows down, its outline along its top edge (the
        // corners are rounded off).
        {"sheet piece inside", 310, 70, 0xFF000000u | DemoLook::FaceAt(DemoLook::kOff, 30, 35).Packed()},
        {"sheet piece frame", 220, 40, 0xFF000000u | DemoLook::kOff.outline.Packed()},
        {"half faded white", 60, 170, 0xFF7F7F7Fu},
        {"scaled checker, dark cell", 584, 24, 0xFFBFBFBFu},
        {"scaled checker, light cell", 616, 24, 0xFFFFFFFFu},
        {"masked sprite where the mask is opaque", 325, 160, 0xFF0000FFu},
        {"masked sprite where the mask is clear", 345, 160, kBlack},
        {"masked sprite outside the mask", 305, 160, kBlack},
        {"masked sprite below the mask", 325, 195, kBlack},
    };
    for (const auto& p : points) EXPECT_EQ(at(p.x, p.y), p.argb) << p.what << std::hex << " " << at(p.x, p.y);

    // Moving the mask moves the window onto the sprite.
    mask->MaskMove(350, 150, 0, 0, 0);
    // The opaque half now covers x 350 to 369, so 355 turns blue and 325 goes black. The mask is
    // not rendered this time; the sprite is still cut by it.
    graphics->BeginFrame();
    masked->Render();
    graphics->EndFrame();
    const std::vector<std::uint32_t> moved = Shot(std::string(TAVIMORA_MEDIA_ROOT) + "/screenshots/sprites_mask_moved.bmp");
    EXPECT_EQ(moved[160 * 1024 + 325] | 0xFF000000u, kBlack);
    EXPECT_EQ(moved[160 * 1024 + 355] | 0xFF000000u, 0xFF0000FFu);

    // The masked sprite holds a reference to the mask, so the sprites are released before the mask
    // and the textures.
    for (CSprite* sprite : sprites) sprite->Release();
    mask->Release();
    maskTexture->Release();
    checker->Release();
    sheet->Release();
}

}  // namespace
}  // namespace Tavimora::Testing
