// Scene sprites: their world size and placement, facing the camera from any side, blending, their place among
// the heroine's triangles, and what releasing an entry or a sprite leaves behind.
#include <SDL.h>

#include "model_fixture.h"
#include "scene/scene.h"

namespace model_test {
namespace {

using Korvo::Matrix4x4;
using Korvo::Vector3D;
using Tavimora::Color;

constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

class SceneSpriteTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (HasFatalFailure()) return;
        // 64 x 32 texels in four quadrants: red, green over blue, white.
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(image, nullptr);
        const struct {
            SDL_Rect area;
            std::uint32_t argb;
        } quadrants[] = {{{0, 0, 32, 16}, kRed}, {{32, 0, 32, 16}, kGreen}, {{0, 16, 32, 16}, kBlue},
                         {{32, 16, 32, 16}, kWhite}};
        for (const auto& q : quadrants)
            SDL_FillRect(image, &q.area,
                         SDL_MapRGB(image->format, (q.argb >> 16) & 0xFF, (q.argb >> 8) & 0xFF, q.argb & 0xFF));
        std::filesystem::create_directories(root_ / "media" / "test");
        ASSERT_EQ(SDL_SaveBMP(image, (root_ / "media" / "test" / "quadrants.bmp").string().c_str()), 0);
        SDL_FreeSurface(image);
        texture_ = graphics_->LoadTexture("media/test/quadrants.bmp", 1, 0);
        ASSERT_NE(texture_, nullptr);
        sprite_ = graphics_->CreateSceneSprite(1, texture_);
        ASSERT_NE(sprite_, nullptr);
        sprite_->SetSource(Tavimora::Rect<int>(0, 0, 64, 32), Color(255, 255, 255, 255));
        sprite_->SetWorldMatrix(Matrix4x4(), {64.0f, 32.0f});
        sprite_->Draw();
        entry_ = scene_->AddSceneSprite(sprite_);
        ASSERT_NE(entry_, nullptr);
    }
    void TearDown() override {
        if (entry_) entry_->Release();
        if (sprite_) sprite_->Release();
        if (texture_) texture_->Release();
        ModelTest::TearDown();
    }

    void Frame(std::initializer_list<Korvo::ISceneModel*> models = {}) {
        if (entry_) entry_->Draw();
        DrawFrame(models);
    }

    // The screen rectangle of a camera-facing quad of half size (hw, hh) around the world point c.
    struct Box {
        float left, top, right, bottom;
    };
    Box ScreenBox(const Vector3D& c, float hw, float hh) {
        const Vector3D view = c.TransformCoord(camera_->GetView());
        auto screen = [&](float dx, float dy) {
            const Vector3D ndc = Vector3D(view.x + dx, view.y + dy, view.z).TransformCoord(camera_->GetProjection());
            return Korvo::Point2D<float>((ndc.x * 0.5f + 0.5f) * 1024.0f, (0.5f - ndc.y * 0.5f) * 576.0f);
        };
        const auto tl = screen(-hw, hh), br = screen(hw, -hh);
        return {tl.x, tl.y, br.x, br.y};
    }

    // Every pixel two pixels inside the box has the quadrant colours (top-left red, top-right green,
    // bottom-left blue, bottom-right white); every pixel two pixels outside it is background. (The
    // rasterizer snaps the corners to its own grid, which may take the last pixel row or column.)
    void ExpectQuadrants(const graphics_test::GraphicsTest::Picture& picture, const Box& box) {
        const int l = int(std::ceil(box.left)) + 2, t = int(std::ceil(box.top)) + 2;
        const int r = int(std::floor(box.right)) - 2, b = int(std::floor(box.bottom)) - 2;
        ASSERT_LT(l, r);
        ASSERT_LT(t, b);
        const float mx = (box.left + box.right) / 2, my = (box.top + box.bottom) / 2;
        int wrong = 0;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) {
                if (std::fabs(x + 0.5f - mx) < 2.0f || std::fabs(y + 0.5f - my) < 2.0f) continue;  // seams
                const std::uint32_t want = y + 0.5f < my ? (x + 0.5f < mx ? kRed : kGreen)
                                                         : (x + 0.5f < mx ? kBlue : kWhite);
                wrong += picture.At(x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << "inside " << l << "," << t << " - " << r << "," << b;
        wrong = 0;
        const int ol = int(std::floor(box.left)) - 2, ot = int(std::floor(box.top)) - 2;
        const int orr = int(std::ceil(box.right)) + 2, ob = int(std::ceil(box.bottom)) + 2;
        for (int x = ol; x <= orr; ++x) wrong += (picture.At(x, ot) != kBackground) + (picture.At(x, ob) != kBackground);
        for (int y = ot; y <= ob; ++y) wrong += (picture.At(ol, y) != kBackground) + (picture.At(orr, y) != kBackground);
        EXPECT_EQ(wrong, 0) << "ring " << ol << "," << ot << " - " << orr << "," << ob;
    }

    Korvo::ITexture* texture_ = nullptr;
    Korvo::ISceneSprite* sprite_ = nullptr;
    Korvo::ISceneEntry* entry_ = nullptr;
};

TEST_F(SceneSpriteTest, TexelsAreSceneUnitsPlacedByTheMatricesAndTheQuadFacesTheCamera) {
    struct Case {
        const char* what;
        Vector3D eye;
        Matrix4x4 world;
        Vector3D centre;
        float scaleX, scaleY;
    } cases[] = {
        {"at the origin", {0, 0, -500}, Matrix4x4(), {0, 0, 0}, 1, 1},
        {"moved", {0, 0, -500}, Matrix4x4::Translation(40, -20, 0), {40, -20, 0}, 1, 1},
        {"farther, smaller", {0, 0, -500}, Matrix4x4::Translation(0, 0, 250), {0, 0, 250}, 1, 1},
        {"scaled, then moved", {0, 0, -500}, Matrix4x4::Scaling(2, 0.5f, 1) * Matrix4x4::Translation(10, 10, 0),
         {10, 10, 0}, 2, 0.5f},
        {"seen from the side", {500, 0, 0}, Matrix4x4(), {0, 0, 0}, 1, 1},
        {"seen from behind and above", {0, 200, 450}, Matrix4x4::Translation(0, 30, 0), {0, 30, 0}, 1, 1},
        {"a turn is not seen", {0, 0, -500}, Matrix4x4::RotationY(60.0f), {0, 0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LookAt(c.eye, c.centre);
        entry_->SetWorldMatrix(c.world);
        Frame();
        ExpectQuadrants(Screenshot(), ScreenBox(c.centre, 32.0f * c.scaleX, 16.0f * c.scaleY));
    }
}

TEST_F(SceneSpriteTest, SourceRectangleTintAndBlendMode) {
    LookAt({0, 0, -500}, {0, 0, 0});
    // The top-right quadrant alone, stretched over the whole quad, and a tint of half red.
    sprite_->SetSource(Tavimora::Rect<int>(32, 0, 32, 16), Color(128, 255, 255, 255));
    Frame();
    const Box box = ScreenBox({0, 0, 0}, 32, 16);
    const int cx = int((box.left + box.right) / 2), cy = int((box.top + box.bottom) / 2);
    EXPECT_EQ(Screenshot().At(cx - 5, cy + 3), 0xFF00FF00u);
    sprite_->SetSource(Tavimora::Rect<int>(32, 16, 32, 16), Color(100, 50, 0, 255));
    Frame();
    EXPECT_EQ(Screenshot().At(cx, cy), 0xFF643200u) << "white texels tinted";
    // Additive: the tint added to the background (110, 120, 140).
    entry_->SetBlendMode(2);
    Frame();
    EXPECT_EQ(Screenshot().At(cx, cy), 0xFFD2AA8Cu);
    // Opacity 0 draws nothing.
    entry_->SetBlendMode(1);
    sprite_->SetSource(Tavimora::Rect<int>(0, 0, 64, 32), Color(255, 255, 255, 0));
    Frame();
    EXPECT_EQ(Screenshot().At(cx, cy), kBackground);
}

TEST_F(SceneSpriteTest, InFrontOfTheHeroineOrBehindHer) {
    Korvo::IModel* model = graphics_->LoadModel(kBase);
    ASSERT_NE(model, nullptr);
    Korvo::ISceneModel* heroine = scene_->CreateSceneModel(model);
    ASSERT_NE(heroine, nullptr);
    heroine->SetWorldMatrix(Described());
    heroine->Animate(1);
    LookAt({0, 105, -400}, {0, 105, 0});
    const Korvo::Point2D<float> waist = ScreenOf(camera_, {0, 105, -11});
    // The quad's top-left (red) quadrant over her waist, 40 units in front of her or 40 behind.
    const struct {
        float z;
        bool seen;
    } cases[] = {{-50.0f, true}, {40.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        entry_->SetWorldMatrix(Matrix4x4::Translation(16, 97, c.z));
        Frame({heroine});
        EXPECT_EQ(Screenshot().At(int(waist.x), int(waist.y)) == kRed, c.seen);
    }
    heroine->Release();
    model->Release();
}

TEST_F(SceneSpriteTest, ReleasedEntriesAndSpritesLeaveNothingBehind) {
    LookAt({0, 0, -500}, {0, 0, 0});
    const int live = Korvo::GetLiveObjectCount();
    // The entry keeps the sprite and its texture alive: released by their makers, it still draws.
    sprite_->Release();
    sprite_ = nullptr;
    texture_->Release();
    texture_ = nullptr;
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
    Frame();
    EXPECT_EQ(Screenshot().At(502, 280), kRed);
    // An entry released after Draw is gone from the queue: the next frame shows the background alone.
    entry_->Draw();
    entry_->Release();
    entry_ = nullptr;
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live - 3);
    DrawFrame({});
    EXPECT_EQ(Screenshot().At(502, 280), kBackground);
}

TEST_F(SceneSpriteTest, WrongArgumentsGiveNull) {
    EXPECT_EQ(graphics_->CreateSceneSprite(1, nullptr), nullptr);
    EXPECT_EQ(scene_->AddSceneSprite(nullptr), nullptr);
}

}  // namespace
}  // namespace model_test
