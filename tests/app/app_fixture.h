// A headless application on the demo media, in a private data and runtime folder, for tests that drive
// the real engine. Every engine object must be gone after shutdown.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/story_first_media.h"
#include "korvo/core.h"

namespace Tavimora::Testing {

class TempHome {
public:
    TempHome() {
        char pattern[] = "/tmp/tavimora-test-XXXXXX";
        root_ = mkdtemp(pattern);
        data_ = root_ / "data";
        runtime_ = root_ / "runtime";
        std::filesystem::create_directories(data_);
        std::filesystem::create_directories(runtime_);
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& Data() const { return data_; }
    std::filesystem::path ProductFolder() const { return data_ / "Quendrath" / "TAVIMORA" / "product"; }

private:
    std::filesystem::path root_, data_, runtime_;
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo media, but a new game starts the story at once instead of the title.
        ASSERT_EQ(chdir(MakeStoryFirstMedia(home_.Data().parent_path()).c_str()), 0);
        liveBefore_ = Korvo::GetLiveObjectCount();
    }

    // Starts the application headless (or, `windowed`, in a window on $DISPLAY) with the given engine faults;
    // returns Initialize's result.
    int Start(std::vector<std::string> faults = {}, bool windowed = false) {
        Korvo::EngineOptions options;
        options.headless = !windowed;
        options.faults = std::move(faults);
        Korvo::SetEngineOptions(options);
        app_ = new CApp("タビモラ Version 1.0", nullptr);
        SetApp(app_);
        return app_->Initialize();
    }

    void Stop() {
        if (!app_) return;
        app_->Shutdown();
        SetApp(nullptr);
        app_->Release();
        app_ = nullptr;
        Korvo::SetEngineOptions({});
    }

    // One pass of the frame loop, as CApp::Run makes it.
    int Frame() {
        if (app_->GetCore()->ProcessMessages() == 0) return 0;
        app_->UpdateFrame();
        app_->RenderFrame();
        return app_->TaskTransition() < 0 ? -1 : 1;
    }

    // The engine's input injector (the input device's own; the reference GetInput adds is given back).
    Korvo::IInputInjector* Injector() {
        Korvo::IInput* input = app_->GetCore()->GetInput();
        Korvo::IInputInjector* injector = input->GetInjector();
        input->Release();
        return injector;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(Frame(), 1);
    }

    // The last finished frame, saved as a screenshot at path and read back as ARGB words, row by row.
    std::vector<std::uint32_t> Shot(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_GE(app_->GetGraphics()->SaveScreenshot(path.c_str(), Korvo::Point2D<int>(1024, 576), 0, nullptr), 0);
        return LoadBmp(path);
    }

    // A BMP file read as ARGB words, row by row (empty when it does not load).
    static std::vector<std::uint32_t> LoadBmp(const std::string& path) {
        std::vector<std::uint32_t> argb;
        SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
        EXPECT_NE(loaded, nullptr) << path;
        if (!loaded) return argb;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
            argb.insert(argb.end(), row, row + s->w);
        }
        SDL_FreeSurface(s);
        SDL_FreeSurface(loaded);
        return argb;
    }

    void TearDown() override {
        Stop();
        EXPECT_EQ(Korvo::GetLiveObjectCount(), liveBefore_) << "engine objects left alive";
    }

    TempHome home_;
    CApp* app_ = nullptr;
    int liveBefore_ = 0;
};

}  // namespace Tavimora::Testing
