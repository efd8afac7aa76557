// On a surface canvas (headless, and a window without a hardware rasterizer) picture copies, colour fills and
// masked drawing are blended on the CPU. The frame must be, pixel for pixel, the frame SDL's software renderer
// draws on its own into a canvas texture, for every kind of quad: plain, tinted and faded, additive, clipped
// by the screen, scaled up and down (point sampled and filtered), untextured, masked.
#include <algorithm>
#include <functional>
#include <random>

#include "graphics_fixture.h"

#include "stb_write.h"

namespace graphics_test {
namespace {

using Korvo::IGraphics;
using Korvo::ITexture;
using Korvo::Matrix4x4;
using Tavimora::Color;
using Tavimora::Rect;

class CpuDrawTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        cpuSurface_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 576, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(cpuSurface_, nullptr);
        cpuRenderer_ = SDL_CreateSoftwareRenderer(cpuSurface_);
        ASSERT_NE(cpuRenderer_, nullptr);
        Korvo::Engine::GraphicsConfig config;
        config.renderer = cpuRenderer_;
        config.surface = cpuSurface_;
        config.loader = loader_;
        config.clock = [] { return 0u; };
        cpu_ = Korvo::Engine::CreateGraphicsDevice(config);
        ASSERT_NE(cpu_, nullptr);
        // A picture with transparent, opaque and partly transparent texels.
        std::mt19937 rng(25);
        std::vector<std::uint8_t> rgba(64 * 48 * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) rgba[i + c] = std::uint8_t(rng());
            const unsigned kind = rng() % 4;
            rgba[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : std::uint8_t(rng());
        }
        std::string png;
        stbi_write_png_to_func(Append, &png, 64, 48, 4, rgba.data(), 64 * 4);
        picture_ = WriteMedia("picture.png", png);
    }
    void TearDown() override {
        if (cpu_) cpu_->Release();
        if (cpuRenderer_) SDL_DestroyRenderer(cpuRenderer_);
        if (cpuSurface_) SDL_FreeSurface(cpuSurface_);
        GraphicsTest::TearDown();
    }

    // One frame of every kind of quad on `graphics`.
    void DrawScene(IGraphics* graphics) {
        ITexture* picture = graphics->LoadTexture(picture_.c_str(), 1, 0);
        ASSERT_NE(picture, nullptr);
        Korvo::IMaskSprite* mask = graphics->CreateMaskSprite(picture, 6);
        mask->SetTransform(Matrix4x4::Translation(620, 150, 0), Rect<float>(0, 0, 64, 48), Color(255, 255, 255, 200));
        graphics->BeginFrame();
        Korvo::IColorRect* background = graphics->CreateColorRect(0, 0);
        background->SetRect(Rect<int>(0, 0, 1024, 576), Color(40, 60, 80, 255));
        background->Render(0);
        background->SetRect(Rect<int>(500, -10, 300, 200), Color(250, 10, 90, 100));
        background->Render(0);
        background->Release();

        const struct {
            Matrix4x4 world;  // with the origin at the top-left corner
            Rect<float> src;
            Color colour;
            int blend;
            bool masked;
            int filter = 0;
        } quads[] = {
            {Matrix4x4::Translation(100, 100, 0), {0, 0, 64, 48}, {255, 255, 255, 255}, 1, false},
            {Matrix4x4::Translation(-20, 540, 0), {8, 4, 40, 30}, {200, 100, 50, 128}, 1, false},
            {Matrix4x4::Translation(1000, -7, 0), {0, 0, 64, 48}, {255, 255, 255, 90}, 1, false},
            {Matrix4x4::Translation(300, 200, 0), {0, 0, 64, 48}, {255, 255, 255, 200}, 2, false},
            {Matrix4x4::Scaling(1.5f, 1.5f, 1) * Matrix4x4::Translation(400, 300, 0), {0, 0, 64, 48},
             {255, 255, 255, 180}, 1, false},
            {Matrix4x4::Scaling(0.5f, 0.75f, 1) * Matrix4x4::Translation(40, 400, 0), {4, 2, 50, 40},
             {90, 255, 255, 255}, 1, false},
            {Matrix4x4::Scaling(2.0f, 1.25f, 1) * Matrix4x4::Translation(200, 40, 0), {0, 0, 64, 48},
             {255, 255, 255, 255}, 2, false},
            {Matrix4x4::Scaling(3.0f, 3.0f, 1) * Matrix4x4::Translation(950, 500, 0), {0, 0, 64, 48},
             {255, 255, 255, 255}, 1, false},
            {Matrix4x4::Translation(600, 140, 0), {0, 0, 64, 48}, {255, 200, 255, 230}, 1, true},
            {Matrix4x4::Translation(630, 160, 0), {0, 0, 64, 48}, {255, 255, 255, 255}, 2, true},
            // Scaled with linear filtering: up, down, by uneven factors, from part of the picture.
            {Matrix4x4::Scaling(1.5f, 1.5f, 1) * Matrix4x4::Translation(700, 20, 0), {0, 0, 64, 48},
             {255, 255, 255, 255}, 1, false, 1},
            {Matrix4x4::Scaling(1.37f, 2.71f, 1) * Matrix4x4::Translation(820, 250, 0), {3, 5, 41, 29},
             {255, 255, 255, 140}, 1, false, 1},
            {Matrix4x4::Scaling(0.6f, 0.45f, 1) * Matrix4x4::Translation(120, 250, 0), {0, 0, 64, 48},
             {120, 255, 30, 255}, 1, false, 1},
            {Matrix4x4::Scaling(4.0f, 3.0f, 1) * Matrix4x4::Translation(330, 380, 0), {10, 10, 2, 3},
             {255, 255, 255, 255}, 1, false, 1},
            {Matrix4x4::Scaling(2.25f, 1.1f, 1) * Matrix4x4::Translation(520, 420, 0), {0, 0, 64, 48},
             {200, 180, 255, 220}, 2, false, 1},
        };
        for (const auto& q : quads) {
            Korvo::ISprite* sprite = graphics->CreateSprite(picture, 6, 1, 1, 0, 0);
            sprite->SetOrigin({0.0f, 0.0f});
            sprite->SetBlendMode(q.blend);
            if (q.masked) sprite->SetMask(mask);
            sprite->SetTransform(q.world, q.src, q.colour);
            sprite->SetFilter(q.filter);
            sprite->Render();
            sprite->Release();
        }
        Korvo::ISprite* plain = graphics->CreateSprite(nullptr, 6, 1, 1, 0, 0);
        plain->SetPosition({700, 400}, Rect<float>(0, 0, 120, 50), Color(0, 255, 0, 100));
        plain->Render();
        plain->SetBlendMode(2);
        plain->SetPosition({760, 420}, Rect<float>(0, 0, 120, 50), Color(255, 0, 0, 160));
        plain->Render();
        plain->Release();
        graphics->EndFrame();
        mask->Release();
        picture->Release();
    }

    std::string picture_;
    SDL_Surface* cpuSurface_ = nullptr;
    SDL_Renderer* cpuRenderer_ = nullptr;
    IGraphics* cpu_ = nullptr;
};

TEST_F(CpuDrawTest, TheFrameIsTheSoftwareRenderersOwn) {
    DrawScene(graphics_);
    const Picture bySdl = Screenshot();
    std::swap(graphics_, cpu_);
    DrawScene(graphics_);
    const Picture onCpu = Screenshot();
    std::swap(graphics_, cpu_);
    ASSERT_EQ(onCpu.argb.size(), bySdl.argb.size());
    int differ = 0;
    for (int y = 0; y < bySdl.height; ++y) {
        for (int x = 0; x < bySdl.width; ++x) {
            if (onCpu.At(x, y) == bySdl.At(x, y)) continue;
            if (++differ <= 5) {
                ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << onCpu.At(x, y) << " on the CPU, "
                              << bySdl.At(x, y) << " by SDL";
            }
        }
    }
    EXPECT_EQ(differ, 0);
}

// A frame that begins with an opaque picture over the whole canvas is not cleared first; every other frame is,
// whatever draws first (a picture that leaves a border, a faded one, a turning one) and when nothing is drawn.
TEST_F(CpuDrawTest, EveryFrameStartsFromTheClearedCanvasOrCoversItWhole) {
    std::vector<std::uint8_t> rgba(1024 * 576 * 4);
    for (int y = 0; y < 576; ++y) {
        for (int x = 0; x < 1024; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * 1024 + x) * 4];
            p[0] = std::uint8_t(x * 7 ^ y * 3), p[1] = std::uint8_t(x + y), p[2] = std::uint8_t(y * 5), p[3] = 255;
        }
    }
    // (A BMP: unlike a PNG, written without compressing, which takes long under the sanitizers.)
    std::string bmp;
    stbi_write_bmp_to_func(Append, &bmp, 1024, 576, 4, rgba.data());
    const std::string backdrop = WriteMedia("backdrop.bmp", bmp);

    const auto frames = [&](IGraphics* graphics) {
        std::vector<Picture> shots;
        ITexture* whole = graphics->LoadTexture(backdrop.c_str(), 1, 0);
        ITexture* picture = graphics->LoadTexture(picture_.c_str(), 1, 0);
        EXPECT_NE(whole, nullptr);
        EXPECT_NE(picture, nullptr);
        if (whole == nullptr || picture == nullptr) return shots;
        Korvo::ISprite* cover = graphics->CreateSprite(whole, 6, 1, 1, 0, 0);
        Korvo::ISprite* small = graphics->CreateSprite(picture, 6, 1, 1, 0, 0);
        const auto frame = [&](const std::function<void()>& draw) {
            graphics->BeginFrame();
            draw();
            graphics->EndFrame();
            std::swap(graphics_, graphics);
            shots.push_back(Screenshot());
            std::swap(graphics_, graphics);
        };
        const auto drawCover = [&](const Korvo::Point2D<int>& at, std::uint8_t alpha) {
            cover->SetPosition(at, Rect<float>(0, 0, 1024, 576), Color(255, 255, 255, alpha));
            cover->Render();
        };
        frame([&] { drawCover({0, 0}, 255); });
        frame([] {});
        frame([&] { drawCover({3, 2}, 255); });
        frame([&] { drawCover({0, 0}, 255); });
        frame([&] { drawCover({0, 0}, 200); });
        frame([&] {
            small->SetOrigin({0.5f, 0.5f});
            small->SetTransform(Matrix4x4::RotationZXY(0, 0, 0.7f) * Matrix4x4::Translation(500, 300, 0),
                                Rect<float>(0, 0, 64, 48), Color(255, 255, 255, 255));
            small->Render();
        });
        cover->Release();
        small->Release();
        picture->Release();
        whole->Release();
        return shots;
    };
    const std::vector<Picture> bySdl = frames(graphics_);
    const std::vector<Picture> onCpu = frames(cpu_);
    ASSERT_EQ(bySdl.size(), 6u);
    ASSERT_EQ(onCpu.size(), bySdl.size());
    for (std::size_t f = 0; f < bySdl.size(); ++f) {
        ASSERT_EQ(onCpu[f].argb.size(), bySdl[f].argb.size());
        int differ = 0;
        for (std::size_t i = 0; i < bySdl[f].argb.size(); ++i) differ += onCpu[f].argb[i] != bySdl[f].argb[i];
        EXPECT_EQ(differ, 0) << "frame " << f;
    }
    EXPECT_EQ(bySdl[1].At(10, 10), 0xFF000000u);
    EXPECT_EQ(bySdl[2].At(1, 1), 0xFF000000u);
}

// A filtered, scaled picture is stretched once and the stretch kept (two sizes of it); changing its texels
// (through a lock) or its size stretches it again.
TEST_F(CpuDrawTest, AKeptStretchFollowsThePicturesTexelsAndSize) {
    const auto frames = [&](IGraphics* graphics) {
        std::vector<Picture> shots;
        ITexture* picture = graphics->LoadTexture(picture_.c_str(), 1, 0);
        EXPECT_NE(picture, nullptr);
        if (picture == nullptr) return shots;
        Korvo::ISprite* sprite = graphics->CreateSprite(picture, 6, 1, 1, 0, 0);
        sprite->SetOrigin({0.0f, 0.0f});
        sprite->SetFilter(1);
        const auto frame = [&](float scale) {
            sprite->SetTransform(Matrix4x4::Scaling(scale, scale, 1) * Matrix4x4::Translation(40, 30, 0),
                                 Rect<float>(0, 0, 64, 48), Color(255, 255, 255, 255));
            graphics->BeginFrame();
            sprite->Render();
            graphics->EndFrame();
            std::swap(graphics_, graphics);
            const Tavimora::Rect<int> area(0, 0, 300, 200);
            shots.push_back(Screenshot({300, 200}, &area));
            std::swap(graphics_, graphics);
        };
        const auto change = [&] {
            EXPECT_EQ(picture->Lock(0, 0, 0), 0);
            std::uint8_t* bits = picture->GetBits();
            for (int i = 0; i < 64 * 48 * 4; i += 4) bits[i] = std::uint8_t(255 - bits[i]), bits[i + 3] ^= 0x55;
            picture->Unlock();
        };
        frame(2.5f);
        change();
        frame(2.5f);
        frame(1.75f);
        frame(2.5f);
        change();
        frame(1.75f);
        sprite->Release();
        picture->Release();
        return shots;
    };
    const std::vector<Picture> bySdl = frames(graphics_);
    const std::vector<Picture> onCpu = frames(cpu_);
    ASSERT_EQ(bySdl.size(), 5u);
    ASSERT_EQ(onCpu.size(), bySdl.size());
    EXPECT_NE(bySdl[0].argb, bySdl[1].argb);
    for (std::size_t f = 0; f < bySdl.size(); ++f) EXPECT_EQ(onCpu[f].argb, bySdl[f].argb) << "frame " << f;
}

// A picture copied again and again blends only where it is not fully transparent: frame after frame, clipped
// by any edge of the screen, faded or added, and after its texels change (the see-through band filled, then
// cleared again), the frame stays the renderer's own.
TEST_F(CpuDrawTest, ARepeatedCopySkipsOnlyTransparentTexels) {
    // Rows 0-5 fully transparent; columns 0-11 opaque (a run copied as it is when neither faded nor added);
    // columns 12-51 transparent (a gap wider than any join); the rest as loaded.
    const auto carve = [](ITexture* picture, bool fillBand) {
        EXPECT_EQ(picture->Lock(0, 0, 0), 0);
        std::uint8_t* bits = picture->GetBits();
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                std::uint8_t* p = bits + (y * 64 + x) * 4;
                if (x < 12) p[3] = 255;
                if (y < 6) p[3] = 0;
                if (x >= 12 && x < 52) p[3] = fillBand && y >= 6 ? std::uint8_t(40 + x) : 0;
            }
        }
        picture->Unlock();
    };
    const auto frames = [&](IGraphics* graphics) {
        std::vector<Picture> shots;
        ITexture* picture = graphics->LoadTexture(picture_.c_str(), 1, 0);
        EXPECT_NE(picture, nullptr);
        if (picture == nullptr) return shots;
        carve(picture, false);
        Korvo::ISprite* sprite = graphics->CreateSprite(picture, 6, 1, 1, 0, 0);
        const auto frame = [&](Korvo::Point2D<int> at, const Rect<float>& src, std::uint8_t alpha, int blend) {
            sprite->SetBlendMode(blend);
            sprite->SetPosition(at, src, Color(255, 255, 255, alpha));
            graphics->BeginFrame();
            Korvo::IColorRect* backdrop = graphics->CreateColorRect(0, 0);
            backdrop->SetRect(Rect<int>(0, 0, 1024, 576), Color(40, 60, 80, 255));
            backdrop->Render(0);
            backdrop->Release();
            // Twice at each place: what is kept from one copy serves the next.
            sprite->Render();
            sprite->Render();
            graphics->EndFrame();
            // The screen around the copy.
            const int left = std::clamp(at.x - 20, 0, 1024 - 110), top = std::clamp(at.y - 20, 0, 576 - 90);
            const Tavimora::Rect<int> area(left, top, 110, 90);
            std::swap(graphics_, graphics);
            shots.push_back(Screenshot({1024, 576}, &area));
            std::swap(graphics_, graphics);
        };
        const Rect<float> whole(0, 0, 64, 48), part(4, 3, 56, 40);
        frame({100, 100}, whole, 255, 1);
        frame({100, 100}, whole, 255, 1);
        frame({-30, -8}, whole, 255, 1);
        frame({990, 550}, whole, 160, 1);
        frame({-20, 200}, part, 255, 2);
        frame({300, 200}, part, 120, 1);
        carve(picture, true);
        frame({300, 200}, part, 120, 1);
        frame({300, 200}, part, 120, 1);
        carve(picture, false);
        frame({300, 200}, part, 255, 1);
        sprite->Release();
        picture->Release();
        return shots;
    };
    const std::vector<Picture> bySdl = frames(graphics_);
    const std::vector<Picture> onCpu = frames(cpu_);
    ASSERT_EQ(bySdl.size(), 9u);
    ASSERT_EQ(onCpu.size(), bySdl.size());
    EXPECT_NE(bySdl[5].argb, bySdl[6].argb);
    for (std::size_t f = 0; f < bySdl.size(); ++f) EXPECT_EQ(onCpu[f].argb, bySdl[f].argb) << "frame " << f;
}

}  // namespace
}  // namespace graphics_test
