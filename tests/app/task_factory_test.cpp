// The task's factories for screen pictures: colour sprites, sprites and masks by texture key, and buttons,
// checked through what they draw on the headless canvas.
#include <gtest/gtest.h>

#include <string>

#include "app/task.h"
#include "app_fixture.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/sprite_mask.h"

namespace Tavimora::Testing {
namespace {

// Opaque, because the pixel lookup below sets alpha to 0xFF before comparing: an undrawn pixel of
// colour 0 reads as this value whatever its alpha.
constexpr std::uint32_t kBlack = 0xFF000000u;
// A sheet the application registers at start-up.
constexpr const char* kSheetKey = "advsys";

// Brings the application up with ADV on the stack, since the factories are methods of a task. A
// failed ASSERT in this SetUp() keeps the test body from running, so the bodies use task_ without
// checking it.
class TaskFactoryTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(app_->PushTask("ADV"), 0);
        Frames(1);
        task_ = app_->GetTopTask();
        ASSERT_NE(task_, nullptr);
    }

    CTask* task_ = nullptr;
};

// Asks all three factories for the same key and expects them to agree. The checks are EXPECTs, so
// one wrong factory neither hides the others' results nor skips the releases; that is why mask and
// button are tested for null before use.
TEST_F(TaskFactoryTest, FactoriesByKeyAnswerNullForAKeyThatIsNotRegistered) {
    const Rect<int> whole(-1, 0, 0, 0);
    const Rect<int> piece(0, 0, 20, 20);
    const struct {
        const char* key;
        bool made;
    } rows[] = {{kSheetKey, true}, {"no such sheet", false}, {"", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        Gamelib::CSprite* sprite = task_->CreateSpriteByKey(row.key, {10, 10}, whole);
        Gamelib::CSpriteMask* mask = task_->CreateMaskSprite(row.key, {10, 10}, whole);
        Gamelib::CSpriteButton* button = task_->CreateButton(row.key, {10, 10}, piece, piece, piece, 0);
        EXPECT_EQ(sprite != nullptr, row.made);
        EXPECT_EQ(mask != nullptr, row.made);
        EXPECT_EQ(button != nullptr, row.made);
        if (mask) {
            EXPECT_NE(mask->GetMaskObject(), nullptr);
        }
        if (button) {
            EXPECT_NE(button->GetStateSprite(Gamelib::kButtonOver), nullptr);
        }
        // All three pointers are null in the rows with an unregistered key, so a plain Release()
        // call would not do here.
        SafeRelease(sprite);
        SafeRelease(mask);
        SafeRelease(button);
    }
}

TEST_F(TaskFactoryTest, ColourSpriteTakesItsSizeFromTheRectangleAndMaskClipsBySourcePiece) {
    Korvo::IGraphics* graphics = app_->GetGraphics();
    // The rectangle's own corner is not used: only its width and height.
    Gamelib::CSprite* red = task_->CreateColorSprite(Color(255, 0, 0, 255), {40, 30}, Rect<int>(500, 500, 60, 20));
    ASSERT_NE(red, nullptr);
    // A 16 x 16 piece of an opaque picture as a mask over a blue colour sprite.
    ASSERT_EQ(task_->LoadTexture("checker", "media/cg/demo/checker.png"), 0);
    Gamelib::CSpriteMask* mask = task_->CreateMaskSprite("checker", {200, 30}, Rect<int>(0, 0, 16, 16));
    ASSERT_NE(mask, nullptr);
    // Blue covers x 190 to 249 and y 30 to 69, the mask x 200 to 215 and y 30 to 45. Blue thus
    // sticks out to the left, to the right and below, where the points look for black.
    Gamelib::CSprite* blue = task_->CreateColorSprite(Color(0, 0, 255, 255), {190, 30}, Rect<int>(0, 0, 60, 40));
    ASSERT_NE(blue, nullptr);
    blue->SetMaskSprite(mask);

    graphics->BeginFrame();
    red->Render();
    blue->Render();
    // The points inside the mask piece still expect pure blue after this call, so the mask's own
    // Render() must not paint the checker picture over it.
    mask->Render();
    graphics->EndFrame();
    const std::vector<std::uint32_t> shot = Shot(std::string(TAVIMORA_MEDIA_ROOT) + "/screenshots/task_factories.bmp");
    ASSERT_EQ(shot.size(), 1024u * 576u);
    // The picture is row by row, 1024 pixels wide: (99, 49) is index 49 * 1024 + 99 = 50275. The
    // size check above keeps the points within the vector.
    const auto at = [&](int x, int y) { return shot[static_cast<std::size_t>(y) * 1024 + x] | 0xFF000000u; };

    const struct {
        const char* what;
        int x, y;
        std::uint32_t argb;
    } points[] = {
        {"colour sprite, first pixel", 40, 30, 0xFFFF0000u},
        {"colour sprite, last pixel", 99, 49, 0xFFFF0000u},
        {"right of the colour sprite", 100, 30, kBlack},
        {"below the colour sprite", 40, 50, kBlack},
        {"masked sprite inside the mask piece", 205, 35, 0xFF0000FFu},
        {"masked sprite, last pixel of the mask piece", 215, 45, 0xFF0000FFu},
        {"masked sprite outside the mask piece", 195, 35, kBlack},
        {"masked sprite beyond the mask piece", 216, 35, kBlack},
        {"masked sprite below the mask piece", 205, 46, kBlack},
    };
    for (const auto& p : points) EXPECT_EQ(at(p.x, p.y), p.argb) << p.what << std::hex << " " << at(p.x, p.y);

    red->Release();
    blue->Release();
    mask->Release();
}

// Checks no pixels: each of the three states must have a sprite of its own key, placed at the
// position given to the button.
TEST_F(TaskFactoryTest, ButtonShowsItsThreeStatePiecesAtThePosition) {
    const Rect<int> off(0, 0, 30, 10), over(0, 10, 30, 10), on(0, 20, 30, 10);
    Gamelib::CSpriteButton* button = task_->CreateButton(kSheetKey, {300, 200}, off, over, on, 1);
    ASSERT_NE(button, nullptr);
    for (int key : {Gamelib::kButtonOff, Gamelib::kButtonOver, Gamelib::kButtonOn}) {
        Gamelib::CSprite* state = button->GetStateSprite(key);
        ASSERT_NE(state, nullptr) << key;
        EXPECT_EQ(state->GetBasePosition().x, 300) << key;
        EXPECT_EQ(state->GetBasePosition().y, 200) << key;
    }
    button->Release();
}

}  // namespace
}  // namespace Tavimora::Testing
