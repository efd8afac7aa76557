// A graphics device on a software renderer over a 1024 x 576 surface, with a file loader whose mount is a
// scratch folder, for tests that draw frames and read their pixels back.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/faults.h"
#include "engine_parts.h"
#include "korvo/core.h"

namespace graphics_test {

// Sets engine faults (and restarts their call counts) for one scope.
class FaultScope {
public:
    // Keeps the other engine options and replaces only the fault list. The counters restart after
    // the new options are set, so a fault that depends on a call count starts from this scope.
    explicit FaultScope(std::vector<std::string> faults) : saved_(Korvo::GetEngineOptions()) {
        Korvo::EngineOptions options = saved_;
        options.faults = std::move(faults);
        Korvo::SetEngineOptions(options);
        Korvo::Engine::ResetFaultCounters();
    }
    // Puts back the whole options object as saved, so other option changes made inside the scope
    // are undone too.
    ~FaultScope() {
        Korvo::SetEngineOptions(saved_);
        Korvo::Engine::ResetFaultCounters();
    }
    // A copy would restore the saved options a second time, at the end of its own life.
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;

private:
    Korvo::EngineOptions saved_;
};

// A scratch working folder with "media/test" mounted (as the folder in place of "media/test.qar").
class ScratchMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counted before the file system and loader exist, so TearDown can expect the same number
        // once they are released.
        liveAtStart_ = Korvo::GetLiveObjectCount();
        savedFolder_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "tavimora_graphics_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer; root_ is set from
        // the result.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "media" / "test");
        // Must come before AddArchive, whose path is relative to the working folder.
        std::filesystem::current_path(root_);
        fileSystem_ = Korvo::Engine::CreateFileSystem();
        ASSERT_NE(fileSystem_, nullptr);
        ASSERT_GE(fileSystem_->AddArchive("media/test.qar"), 0);
        loader_ = Korvo::Engine::CreateFileLoader(fileSystem_);
        ASSERT_NE(loader_, nullptr);
    }

    // GoogleTest also runs this after a fatal failure in SetUp, hence the null checks.
    void TearDown() override {
        if (loader_) loader_->Release();
        if (fileSystem_) fileSystem_->Release();
        // Objects a test created must be released by now, or this reports them.
        EXPECT_EQ(Korvo::GetLiveObjectCount(), liveAtStart_) << "engine objects left alive";
        // Leaves the scratch folder before deleting it; the error_code overload keeps a failed
        // removal from throwing.
        std::filesystem::current_path(savedFolder_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Writes a file below media/test/ and answers its game path ("media/test/<name>").
    std::string WriteMedia(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = root_ / "media" / "test" / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file can be loaded as
        // soon as the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return "media/test/" + name;
    }

    std::filesystem::path root_;
    Korvo::IFileSystem* fileSystem_ = nullptr;
    Korvo::IFileLoader* loader_ = nullptr;

private:
    std::filesystem::path savedFolder_;
    int liveAtStart_ = 0;
};

class GraphicsTest : public ScratchMediaTest {
protected:
    void SetUp() override {
        ScratchMediaTest::SetUp();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1024, 576, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        Korvo::Engine::GraphicsConfig config;
        // No surface is set here, unlike the second device in CpuDrawTest, whose frames are
        // compared with this one's.
        config.renderer = renderer_;
        config.loader = loader_;
        // Time stands still at 0, so frames do not depend on how fast the test runs.
        config.clock = [] { return 0u; };
        graphics_ = Korvo::Engine::CreateGraphicsDevice(config);
        ASSERT_NE(graphics_, nullptr);
    }

    // Releases in reverse order of creation, and before the base class counts live objects. A test
    // that releases the device itself must set graphics_ to null.
    void TearDown() override {
        if (graphics_) graphics_->Release();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        ScratchMediaTest::TearDown();
    }

    // The last finished frame as a screenshot read back from its BMP file.
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint32_t> argb;
        // Forces alpha to 0xFF, so comparisons see colour only. No range check: x and y must lie
        // inside the picture.
        std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x] | 0xFF000000u; }
    };
    // Reads from graphics_, so a test with a second device swaps the pointers around the call. If
    // the file can't be loaded, the picture comes back empty.
    Picture Screenshot(const Korvo::Point2D<int>& size = {1024, 576}, const Tavimora::Rect<int>* area = nullptr) {
        const std::string path = (root_ / "shot.bmp").string();
        Picture picture;
        EXPECT_GE(graphics_->SaveScreenshot(path.c_str(), size, 0, area), 0);
        SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
        EXPECT_NE(loaded, nullptr) << SDL_GetError();
        if (!loaded) return picture;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        picture.width = argb->w;
        picture.height = argb->h;
        for (int y = 0; y < argb->h; ++y) {
            // pitch counts bytes and may include padding, so rows are stepped in bytes and then
            // packed without gaps, as At expects: (3, 2) at width 1024 is index 2051.
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                     static_cast<std::size_t>(y) * argb->pitch);
            picture.argb.insert(picture.argb.end(), row, row + argb->w);
        }
        SDL_FreeSurface(argb);
        SDL_FreeSurface(loaded);
        return picture;
    }

    // A texture of one colour (a render target filled by the device).
    Korvo::ITexture* SolidTexture(int w, int h, const Tavimora::Color& colour) {
        Korvo::ITexture* texture = graphics_->CreateTexture(w, h);
        EXPECT_NE(texture, nullptr);
        if (texture) {
            EXPECT_EQ(graphics_->FillTexture(texture, colour), 0);
        }
        return texture;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    Korvo::IGraphics* graphics_ = nullptr;
};

// Laid out as 0xAARRGGBB with full alpha, to compare directly with what At returns.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr Tavimora::Color kWhite(255, 255, 255, 255);

}  // namespace graphics_test
