// Sprites on the headless engine: hit tests by rectangle, by the alpha mask and by the transformed bounds,
// hover counting, press and click, fades, moves, opacity and masks.
#include "app/app_fixture.h"
#include "app/app_state.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_list.h"
#include "gamelib/sprite_mask.h"
#include "gamelib/sprite_null.h"

namespace Tavimora::Testing {
namespace {

using Gamelib::CSprite;

// Counts the pushes to the engine object and shows the colour it pushed.
class ProbeSprite : public CSprite {
public:
    using CSprite::CSprite;
    void ApplyTransform() override {
        ++applied;
        CSprite::ApplyTransform();
    }
    Color Colour() const { return GetColour(); }
    int applied = 0;
};

class SpriteTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        Frames(1);
    }

    // A w x h render target whose texel alpha is given by the function, read back as the alpha mask.
    template <typename AlphaOf>
    Korvo::ITexture* MakeTexture(int w, int h, AlphaOf alphaOf) {
        Korvo::ITexture* texture = app_->GetGraphics()->CreateTexture(w, h);
        EXPECT_NE(texture, nullptr);
        EXPECT_GE(texture->Lock(0, 0, 0), 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* t = texture->GetBits() + y * texture->GetPitch() + x * 4;
                t[0] = t[1] = t[2] = 255;
                t[3] = static_cast<std::uint8_t>(alphaOf(x, y));
            }
        }
        texture->Unlock();
        return texture;
    }

    // Moves the pointer and runs one frame plus the sprite's update.
    void PointAt(CSprite* sprite, int x, int y) {
        Injector()->MoveMouse(x, y);
        Frames(1);
        sprite->Update();
    }
};

TEST_F(SpriteTest, RectangleHitTestIsStrictOnTheLeftAndTopEdges) {
    auto* sprite = new CSprite(app_, Korvo::Point2D<int>(100, 100), Rect<float>(0, 0, 50, 20), 1);
    ASSERT_EQ(sprite->CreateColor(Color(255, 0, 0, 255)), 0);
    const struct {
        int x, y, hit;
    } cases[] = {
        {100, 110, 0}, {101, 110, 1}, {149, 110, 1}, {150, 110, 0},
        {120, 100, 0}, {120, 101, 1}, {120, 119, 1}, {120, 120, 0},
    };
    for (const auto& c : cases) {
        PointAt(sprite, c.x, c.y);
        EXPECT_EQ(sprite->HitTest(0), c.hit) << c.x << "," << c.y;
    }
    // The clip rectangle (left, top, right, bottom, inclusive) cuts the hit area.
    sprite->SetClipRect(Rect<int>(0, 0, 120, 576));
    PointAt(sprite, 120, 110);
    EXPECT_EQ(sprite->HitTest(0), 1);
    PointAt(sprite, 121, 110);
    EXPECT_EQ(sprite->HitTest(0), 0);
    sprite->Release();
}

TEST_F(SpriteTest, PixelHitTestReadsTheAlphaMask) {
    // Left half opaque, right half transparent; the source starts 4 texels in.
    Korvo::ITexture* texture = MakeTexture(32, 16, [](int x, int) { return x < 16 ? 255 : 0; });
    auto* sprite = new CSprite(app_, texture, Korvo::Point2D<int>(200, 200), Rect<float>(4, 0, 24, 16), 1, 1);
    ASSERT_EQ(sprite->Create(), 0);
    const struct {
        int x, y, hit;
    } cases[] = {{205, 205, 1}, {211, 205, 1}, {212, 205, 0}, {220, 210, 0}};
    for (const auto& c : cases) {
        PointAt(sprite, c.x, c.y);
        EXPECT_EQ(sprite->HitTest(0), c.hit) << c.x;
    }
    // The threshold decides against the mask byte.
    sprite->SetAlphaThreshold(255);
    PointAt(sprite, 205, 205);
    EXPECT_EQ(sprite->HitTest(0), 0);
    sprite->Release();
    texture->Release();
}

TEST_F(SpriteTest, AlphaMaskOfARectangleBeyondTheTextureReadsNothingOutside) {
    Korvo::ITexture* texture = MakeTexture(16, 16, [](int, int) { return 255; });
    // 24 x 24 from (8, 8): three quarters of it lie outside the texture and count as transparent.
    auto* sprite = new CSprite(app_, texture, Korvo::Point2D<int>(300, 300), Rect<float>(8, 8, 24, 24), 1, 1);
    ASSERT_EQ(sprite->Create(), 0);
    PointAt(sprite, 304, 304);
    EXPECT_EQ(sprite->HitTest(0), 1);
    PointAt(sprite, 312, 304);
    EXPECT_EQ(sprite->HitTest(0), 0);
    PointAt(sprite, 304, 312);
    EXPECT_EQ(sprite->HitTest(0), 0);
    sprite->Release();
    texture->Release();
}

TEST_F(SpriteTest, ScaledSpriteIsHitByItsBoundsAndRotatedByItsRectangle) {
    Korvo::ITexture* texture = MakeTexture(20, 20, [](int x, int) { return x < 10 ? 255 : 0; });
    auto* sprite = new CSprite(app_, texture, Korvo::Point2D<int>(400, 200), Rect<float>(0, 0, 20, 20), 1, 1);
    ASSERT_EQ(sprite->Create(), 0);
    sprite->SetClipRect(Rect<int>(0, 0, 405, 576));
    sprite->Scale(2.0f, 2.0f, 0, 0, 0, 0);
    // Around the centre (410, 210): bounds 390..430; neither the clip nor the mask applies.
    PointAt(sprite, 392, 195);
    EXPECT_EQ(sprite->HitTest(0), 1);
    PointAt(sprite, 428, 225);
    EXPECT_EQ(sprite->HitTest(0), 1);
    PointAt(sprite, 432, 210);
    EXPECT_EQ(sprite->HitTest(0), 0);
    sprite->Scale(1.0f, 1.0f, 0, 0, 0, 0);
    sprite->Rotate(0, 0, 45, 0, 0, 0, 0);
    sprite->SetClipRect(Rect<int>(0, 0, 1024, 576));
    PointAt(sprite, 402, 202);
    EXPECT_EQ(sprite->HitTest(0), 1);
    PointAt(sprite, 415, 202);
    EXPECT_EQ(sprite->HitTest(0), 0) << "the mask still applies to a rotated, unscaled sprite";
    sprite->Release();
    texture->Release();
}

TEST_F(SpriteTest, HoverCountsOncePerFrameAndFirstFrameOnlyAnswersOnce) {
    auto* sprite = new CSprite(app_, Korvo::Point2D<int>(100, 100), Rect<float>(0, 0, 50, 20), 1);
    sprite->CreateColor(Color(0, 0, 255, 255));
    PointAt(sprite, 120, 110);
    sprite->Update();  // a second update in the same engine frame
    EXPECT_EQ(sprite->HitTest(1), 1);
    Frames(1);
    sprite->Update();
    EXPECT_EQ(sprite->HitTest(1), 0);
    EXPECT_EQ(sprite->HitTest(0), 1);
    // Leaving resets the count; coming back is a first frame again.
    PointAt(sprite, 10, 10);
    PointAt(sprite, 120, 110);
    EXPECT_EQ(sprite->HitTest(1), 1);
    sprite->ResetHover();
    EXPECT_EQ(sprite->HitTest(1), 0);
    sprite->Release();
}

TEST_F(SpriteTest, PushAndClickByButtonAndEnter) {
    auto* sprite = new CSprite(app_, Korvo::Point2D<int>(100, 100), Rect<float>(0, 0, 50, 20), 1);
    sprite->CreateColor(Color(0, 255, 0, 255));
    PointAt(sprite, 120, 110);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    sprite->Update();
    EXPECT_EQ(sprite->IsPushed(1), 1);
    EXPECT_EQ(sprite->IsPushed(0), 1);
    EXPECT_EQ(sprite->IsClicked(1), 0);
    Frames(1);  // held
    sprite->Update();
    EXPECT_EQ(sprite->IsPushed(1), 0);
    EXPECT_EQ(sprite->IsPushed(0), 1);
    Injector()->SetMouseButton(0, false);
    Frames(1);
    sprite->Update();
    EXPECT_EQ(sprite->IsClicked(1), 1);

    // A release anywhere counts for IsClicked(0) only.
    PointAt(sprite, 10, 10);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    Injector()->SetMouseButton(0, false);
    Frames(1);
    sprite->Update();
    EXPECT_EQ(sprite->IsClicked(0), 1);
    EXPECT_EQ(sprite->IsClicked(1), 0);

    // Return pushed over the sprite presses it like the button.
    PointAt(sprite, 120, 110);
    Injector()->SetKey(Korvo::Key::Return, true);
    Frames(1);
    sprite->Update();
    EXPECT_EQ(sprite->IsPushed(1), 1);
    Injector()->SetKey(Korvo::Key::Return, false);
    Frames(1);

    // At alpha 0 nothing is hit, pushed or clicked.
    sprite->Fade(0, 0, 0, 0, 0);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    sprite->Update();
    EXPECT_EQ(sprite->HitTest(0), 0);
    EXPECT_EQ(sprite->IsPushed(0), 0);
    Injector()->SetMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(sprite->IsClicked(0), 0);
    sprite->Release();
}

TEST_F(SpriteTest, FadesMovesAndOpacity) {
    auto* sprite = new ProbeSprite(app_, Korvo::Point2D<int>(0, 0), Rect<float>(0, 0, 10, 10), 0);
    sprite->CreateColor(Color(255, 255, 255, 255));
    sprite->Fade(500, 0, 0, 0, 0);
    EXPECT_EQ(sprite->GetAlpha(), 0.5f);
    EXPECT_EQ(sprite->Colour().a, 127);
    sprite->Fade(500, 100, 0, 0, 0);
    EXPECT_EQ(sprite->IsFading(), 0) << "a fade to the value it has does not run";

    // Opacity changes only when the thousandths differ; 0.501 is 500 thousandths.
    sprite->Fade(1000, 0, 0, 0, 0);
    sprite->SetOpacity(0.5f);
    sprite->Update();
    EXPECT_EQ(sprite->Colour().a, 127);
    const int applied = sprite->applied;
    for (float same : {0.5004f, 0.501f}) {
        sprite->SetOpacity(same);
        sprite->Update();
        EXPECT_EQ(sprite->applied, applied) << same;
    }
    sprite->SetOpacity(0.51f);
    sprite->Update();
    EXPECT_EQ(sprite->applied, applied + 1);
    EXPECT_EQ(sprite->Colour().a, 130);

    // A running fade carries the opacity in its value: 0 -> 1 half-way at opacity 0.5 pushes 0.25.
    sprite->SetOpacity(0.5f);
    sprite->Fade(0, 0, 0, 0, 0);
    sprite->Fade(1000, 1000, 0, 0, 0);
    for (int i = 0; i < 30; ++i) Frames(1);  // 500 ms at 60 frames a second
    sprite->Update();
    EXPECT_NEAR(sprite->GetAlpha(), 0.25f, 0.01f);
    EXPECT_NEAR(sprite->Colour().a, 0.25f * 0.5f * 255, 2.0f);
    sprite->FinishFade();
    sprite->Fade(1000, 0, 0, 0, 0);
    EXPECT_EQ(sprite->Colour().a, 127);

    // FinishMove shows the end point at once, but the integer position waits for the next step.
    sprite->Move(100, 50, 1000, 0, 0, 0);
    EXPECT_EQ(sprite->FinishMove(), 1);
    EXPECT_EQ(sprite->GetPosition()->x, 100.0f);
    EXPECT_EQ(sprite->IsMoving(), 0);
    sprite->SetColor(1.0f, 0.5f, 0.0f);
    sprite->Update();
    EXPECT_EQ(sprite->Colour().r, 255);
    EXPECT_EQ(sprite->Colour().g, 127);
    EXPECT_EQ(sprite->Colour().b, 0);
    EXPECT_EQ(sprite->Colour().a, 127);
    sprite->Release();
}

TEST_F(SpriteTest, MaskIsHeldUntilReplaced) {
    Korvo::ITexture* texture = MakeTexture(8, 8, [](int, int) { return 255; });
    auto* mask = new Gamelib::CSpriteMask(app_, texture, Korvo::Point2D<int>(0, 0), Rect<float>(0, 0, 8, 8));
    ASSERT_EQ(mask->Create(), 0);
    auto* sprite = new CSprite(app_, texture, Korvo::Point2D<int>(0, 0), Rect<float>(0, 0, 8, 8), 0, 0);
    sprite->SetMaskSprite(mask);
    EXPECT_EQ(mask->GetRefCount(), 1) << "a sprite without engine object holds no mask";
    sprite->Create();
    sprite->SetMaskSprite(mask);
    EXPECT_EQ(mask->GetRefCount(), 2);
    sprite->SetMaskSprite(nullptr);
    EXPECT_EQ(mask->GetRefCount(), 1);
    sprite->Release();
    mask->Release();
    texture->Release();
}

TEST_F(SpriteTest, NullSpriteIgnoresCommands) {
    Gamelib::CSpriteNull null;
    EXPECT_EQ(null.IsNull(), 1);
    EXPECT_EQ(null.Create(), 0);
    EXPECT_EQ(null.IsCreated(), 0);
    EXPECT_EQ(null.CreateColor(Color()), 0);
    null.Fade(300, 500, 0, 0, 0);
    EXPECT_EQ(null.IsFading(), 0);
    null.Move(5, 6, 0, 0, 0, 0);
    EXPECT_EQ(null.GetPosition()->x, 5.0f);
    EXPECT_EQ(null.HitTest(0), 0);
    EXPECT_EQ(null.IsPushed(0), 0);
    EXPECT_EQ(null.IsClicked(0), 0);
    EXPECT_EQ(null.GetMouse(), nullptr);
    null.Render();
}

TEST_F(SpriteTest, ListLooksUpByKeyAndIndexAndNeverAnswersNull) {
    auto* list = new Gamelib::CSpriteList<std::string>();
    auto* first = new CSprite(app_, nullptr, Korvo::Point2D<int>(0, 0), Rect<float>(0, 0, 4, 4), 0, 0);
    auto* second = new CSprite(app_, nullptr, Korvo::Point2D<int>(0, 0), Rect<float>(0, 0, 4, 4), 0, 0);
    auto* third = new CSprite(app_, nullptr, Korvo::Point2D<int>(0, 0), Rect<float>(0, 0, 4, 4), 0, 0);
    list->Add("a", first);
    EXPECT_EQ(first->IsCreated(), 1) << "Add creates a sprite that has no engine object";
    list->Add("b", second);
    list->Add("a", third);  // a repeated key: the lookup keeps the first sprite
    EXPECT_EQ(list->Count(), 3u);
    EXPECT_EQ(list->Get("a"), first);
    EXPECT_EQ(list->GetByIndex(2), third);
    EXPECT_EQ(list->GetKey(2), "a");
    EXPECT_EQ(list->Get("zz")->IsNull(), 1);
    EXPECT_EQ(list->GetByIndex(3)->IsNull(), 1);
    list->Clear();
    EXPECT_EQ(list->Count(), 0u);
    EXPECT_EQ(list->Get("a")->IsNull(), 1);
    third->Release();  // reached only by index: the list leaves it to its caller
    list->Release();
}

}  // namespace
}  // namespace Tavimora::Testing
