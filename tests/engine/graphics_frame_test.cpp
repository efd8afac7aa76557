// Frames, drawing order, the last finished frame, render targets and screenshots.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics_fixture.h"

namespace graphics_test {
namespace {

using Korvo::ISprite;
using Korvo::ITexture;
using Korvo::Point2D;
using Tavimora::Color;
using Tavimora::Rect;

constexpr std::uint32_t kBlue = 0xFF0000FFu;

class FrameTest : public GraphicsTest {
protected:
    // Draws a sprite of the texture (or untextured) at p, 1:1, in the frame that is open.
    void DrawAt(ITexture* texture, Point2D<int> p, Rect<float> src, Color colour, int blend = 1) {
        ISprite* sprite = graphics_->CreateSprite(texture, 6, 1, 1, 0, 0);
        ASSERT_NE(sprite, nullptr);
        sprite->Begin();
        sprite->SetPosition(p, src, colour);
        sprite->SetFilter(0);
        sprite->End();
        sprite->SetBlendMode(blend);
        sprite->Render();
        sprite->Release();
    }
};

TEST_F(FrameTest, SpriteOfFilledTextureLandsOnItsPixels) {
    ITexture* red = SolidTexture(16, 8, Color(255, 0, 0, 255));
    graphics_->BeginFrame();
    DrawAt(red, {100, 50}, Rect<float>(0, 0, 16, 8), Color(255, 255, 255, 255));
    graphics_->EndFrame();
    red->Release();

    const Picture shot = Screenshot();
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 576);
    const struct {
        int x, y;
        std::uint32_t colour;
    } cases[] = {
        {100, 50, kRed}, {115, 57, kRed}, {108, 53, kRed},  // corners and inside
        {99, 50, kBlack}, {116, 50, kBlack}, {100, 49, kBlack}, {100, 58, kBlack}, {0, 0, kBlack},
    };
    for (const auto& c : cases) EXPECT_EQ(shot.At(c.x, c.y), c.colour) << "at " << c.x << ", " << c.y;
}

TEST_F(FrameTest, DrawingOrderTintAndBlendModes) {
    ITexture* red = SolidTexture(10, 10, Color(255, 0, 0, 255));
    ITexture* white = SolidTexture(10, 10, Color(255, 255, 255, 255));
    graphics_->BeginFrame();
    // Overlap: the later Render covers the earlier one.
    DrawAt(red, {0, 0}, Rect<float>(0, 0, 10, 10), Color(255, 255, 255, 255));
    DrawAt(nullptr, {5, 0}, Rect<float>(0, 0, 10, 10), Color(0, 0, 255, 255));
    // Tint: a white texture drawn in green.
    DrawAt(white, {40, 0}, Rect<float>(0, 0, 10, 10), Color(0, 255, 0, 255));
    // Additive: two adds of (100, 0, 0) over black.
    DrawAt(nullptr, {60, 0}, Rect<float>(0, 0, 10, 10), Color(100, 0, 0, 255), 2);
    DrawAt(nullptr, {60, 0}, Rect<float>(0, 0, 10, 10), Color(100, 0, 0, 255), 2);
    // Half alpha over black.
    DrawAt(white, {80, 0}, Rect<float>(0, 0, 10, 10), Color(255, 255, 255, 128));
    // Alpha 0 draws nothing.
    DrawAt(white, {100, 0}, Rect<float>(0, 0, 10, 10), Color(255, 255, 255, 0));
    graphics_->EndFrame();
    red->Release();
    white->Release();

    const Picture shot = Screenshot();
    EXPECT_EQ(shot.At(2, 2), kRed);
    EXPECT_EQ(shot.At(7, 2), kBlue);
    EXPECT_EQ(shot.At(45, 5), 0xFF00FF00u);
    EXPECT_EQ(shot.At(65, 5), 0xFFC80000u);
    const std::uint32_t half = shot.At(85, 5) & 0xFF;
    EXPECT_NEAR(int(half), 128, 2);
    EXPECT_EQ(shot.At(105, 5), kBlack);
}

TEST_F(FrameTest, EachFrameStartsBlack) {
    ITexture* red = SolidTexture(4, 4, Color(255, 0, 0, 255));
    graphics_->BeginFrame();
    DrawAt(red, {0, 0}, Rect<float>(0, 0, 4, 4), Color(255, 255, 255, 255));
    graphics_->EndFrame();
    graphics_->BeginFrame();
    graphics_->EndFrame();
    red->Release();
    EXPECT_EQ(Screenshot().At(1, 1), kBlack);
}

TEST_F(FrameTest, ScreenshotSizesAndAreas) {
    // A frame with a red left half, a blue right half and a white mark at (300, 100).
    ITexture* red = SolidTexture(512, 576, Color(255, 0, 0, 255));
    ITexture* blue = SolidTexture(512, 576, Color(0, 0, 255, 255));
    graphics_->BeginFrame();
    DrawAt(red, {0, 0}, Rect<float>(0, 0, 512, 576), Color(255, 255, 255, 255));
    DrawAt(blue, {512, 0}, Rect<float>(0, 0, 512, 576), Color(255, 255, 255, 255));
    DrawAt(nullptr, {300, 100}, Rect<float>(0, 0, 1, 1), Color(255, 255, 255, 255));
    graphics_->EndFrame();
    red->Release();
    blue->Release();

    const Rect<int> area(232, 78, 560, 420);
    const Picture part = Screenshot({1024, 576}, &area);
    ASSERT_EQ(part.width, 560);
    ASSERT_EQ(part.height, 420);
    EXPECT_EQ(part.At(300 - 232, 100 - 78), 0xFFFFFFFFu);
    EXPECT_EQ(part.At(0, 0), kRed);
    EXPECT_EQ(part.At(512 - 232 - 1, 10), kRed);
    EXPECT_EQ(part.At(512 - 232, 10), kBlue);

    const Picture half = Screenshot({512, 288});
    ASSERT_EQ(half.width, 512);
    ASSERT_EQ(half.height, 288);
    EXPECT_EQ(half.At(10, 10), kRed);
    EXPECT_EQ(half.At(500, 280), kBlue);
}

TEST_F(FrameTest, ScreenshotFailuresWriteNothing) {
    graphics_->BeginFrame();
    graphics_->EndFrame();
    const std::string missingFolder = (root_ / "no" / "such" / "shot.bmp").string();
    EXPECT_LT(graphics_->SaveScreenshot(missingFolder.c_str(), {1024, 576}, 0, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
    const Rect<int> outside(2000, 0, 10, 10);
    const std::string path = (root_ / "outside.bmp").string();
    EXPECT_LT(graphics_->SaveScreenshot(path.c_str(), {10, 10}, 0, &outside), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_LT(graphics_->SaveScreenshot("", {1024, 576}, 0, nullptr), 0);
}

// A disk that takes only part of the picture: the write fails in the middle of the file (a file size limit
// gives the same short write a full disk does, without a file system of its own). Nothing is left under the
// name or beside it, and a picture that already had the name is kept as it was.
TEST_F(FrameTest, ScreenshotCutShortLeavesNothingHalfWritten) {
    graphics_->BeginFrame();
    graphics_->EndFrame();
    namespace fs = std::filesystem;
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const Rect<int> area(232, 78, 560, 420);
    const struct {
        const char* name;
        bool older;  // a file of the name exists before
    } cases[] = {{"new.bmp", false}, {"older.bmp", true}};
    for (const auto& c : cases) {
        const fs::path path = root_ / c.name;
        if (c.older) std::ofstream(path) << "an older picture";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // 64 KiB of a 700 KiB picture; the signal a process gets past the limit is ignored, so the write fails.
            const rlimit limit{64 * 1024, 64 * 1024};
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &limit);
            _exit(graphics_->SaveScreenshot(path.c_str(), {1024, 576}, 0, &area) < 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << ": the cut-short write is reported as a failure";
        EXPECT_FALSE(fs::exists(root_ / (std::string(c.name) + ".tmp"))) << c.name;
        if (c.older) {
            EXPECT_EQ(read(path), "an older picture");
        } else {
            EXPECT_FALSE(fs::exists(path)) << c.name;
        }
    }
    // Without the limit the same picture is written whole, and nothing is left beside it.
    const fs::path whole = root_ / "whole.bmp";
    ASSERT_EQ(graphics_->SaveScreenshot(whole.c_str(), {1024, 576}, 0, &area), 0);
    EXPECT_EQ(fs::file_size(whole), 54u + 560u * 3u * 420u);
    EXPECT_FALSE(fs::exists(root_ / "whole.bmp.tmp"));
}

TEST_F(FrameTest, ScreenshotPathWithBackslashes) {
    graphics_->BeginFrame();
    graphics_->EndFrame();
    std::filesystem::create_directories(root_ / "temp");
    const std::string path = root_.string() + "\\temp\\back.bmp";
    EXPECT_EQ(graphics_->SaveScreenshot(path.c_str(), {1024, 576}, 0, nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists(root_ / "temp" / "back.bmp"));
}

// The first pixel of a render target, read through Lock, as 0xAARRGGBB.
std::uint32_t PixelOf(ITexture* texture, int x, int y) {
    EXPECT_GE(texture->Lock(0, 0, 0), 0);
    const std::uint8_t* p = texture->GetBits() + y * texture->GetPitch() + x * 4;
    const std::uint32_t argb = (std::uint32_t(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
    texture->Unlock();
    return argb;
}

TEST_F(FrameTest, RenderTargetStartsAsTheLastFinishedFrame) {
    ITexture* before = graphics_->CreateRenderTarget(-1, -1);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetSize(), (Point2D<int>(1024, 576)));
    EXPECT_EQ(PixelOf(before, 10, 10), kBlack);

    ITexture* red = SolidTexture(20, 20, Color(255, 0, 0, 255));
    graphics_->BeginFrame();
    DrawAt(red, {10, 10}, Rect<float>(0, 0, 20, 20), Color(255, 255, 255, 255));
    graphics_->EndFrame();

    ITexture* after = graphics_->CreateRenderTarget(-1, -1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(PixelOf(after, 15, 15), kRed);
    EXPECT_EQ(PixelOf(after, 5, 5), kBlack);
    EXPECT_EQ(PixelOf(before, 15, 15), kBlack) << "an older target keeps its picture";

    // Copies take the last finished frame, not the frame being drawn.
    graphics_->BeginFrame();
    DrawAt(nullptr, {10, 10}, Rect<float>(0, 0, 20, 20), Color(0, 0, 255, 255));
    EXPECT_EQ(graphics_->CopyScreenToTexture(before, 0), 0);
    EXPECT_EQ(PixelOf(before, 15, 15), kRed);
    graphics_->EndFrame();
    EXPECT_EQ(graphics_->CopyScreenToTexture(before, 0), 0);
    EXPECT_EQ(PixelOf(before, 15, 15), kBlue);

    // Fill gives a target one colour.
    EXPECT_EQ(graphics_->FillTexture(after, Color(0, 255, 0, 255)), 0);
    EXPECT_EQ(PixelOf(after, 500, 300), 0xFF00FF00u);

    before->Release();
    after->Release();
    red->Release();
}

TEST_F(FrameTest, CopyScreenNeedsARenderTarget) {
    EXPECT_LT(graphics_->CopyScreenToTexture(nullptr, 0), 0);
    EXPECT_LT(graphics_->FillTexture(nullptr, Color(0, 0, 0, 255)), 0);
    EXPECT_EQ(graphics_->CreateRenderTarget(0, 10), nullptr);
    EXPECT_EQ(graphics_->CreateTexture(-5, 10), nullptr);
    ITexture* small = graphics_->CreateRenderTarget(64, 32);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetSize(), (Point2D<int>(64, 32)));
    small->Release();
}

TEST_F(FrameTest, TexturesAndSpritesMayOutliveTheDevice) {
    ITexture* texture = SolidTexture(8, 8, Color(255, 0, 0, 255));
    ISprite* sprite = graphics_->CreateSprite(texture, 6, 1, 1, 0, 0);
    graphics_->Release();
    graphics_ = nullptr;
    // The renderer's textures are gone with the device; the objects stay safe to use and to release.
    sprite->Begin();
    sprite->SetPosition({0, 0}, Rect<float>(0, 0, 8, 8), Color(255, 255, 255, 255));
    sprite->End();
    sprite->Render();
    EXPECT_EQ(texture->GetSize(), (Point2D<int>(8, 8)));
    EXPECT_LT(texture->Lock(0, 0, 0), 0);
    sprite->Release();
    texture->Release();
}

}  // namespace
}  // namespace graphics_test
