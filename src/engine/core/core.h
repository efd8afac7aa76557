// The engine core: owns the window (or the headless canvas), the clock and every device, and runs the
// message pump that feeds input and the game's window procedure.
#pragma once

#include <SDL.h>

#include <ctime>
#include <memory>
#include <string>

#include "common/ref_counted.h"
#include "core/frame_clock.h"
#include "core/window.h"
#include "input/input.h"
#include "input/input_script.h"
#include "korvo/core.h"

namespace Korvo::Engine {

// The fields of a "YYYYMMDDhhmmss" moment (the engine option for a fixed local time); false when malformed.
bool ParseLocalTime(const std::string& text, std::tm& out);

class Core final : public RefCounted<ICore> {
public:
    Core();

    void SetWindowTitle(const char* title) override;
    void SetIcons(int bigIcon, int smallIcon) override;
    void SetVirtualScreenSize(int width, int height) override;
    void SetDisplayMode(int width, int height, int fullScreen, int displayOption) override;
    void SetMultiSample(int samples) override;
    int Initialize() override;
    void SetWindowProc(WindowProc proc) override { proc_ = proc; }
    int ProcessMessages() override;
    int IsQuitRequested() override;

    std::uint32_t GetTime() override { return clock_.Now(); }
    std::uint32_t GetRealTime() override { return clock_.Now(); }
    void GetLocalTime(int* year, int* month, int* dayOfWeek, int* day, int* hour, int* minute,
                      int* second) override;
    std::uint32_t GetFrameCount() override { return frameCount_; }
    float GetFrameInterval() override { return clock_.Interval(); }
    float GetFps() override { return clock_.Fps(); }
    void SetFrameRate(int fps) override { clock_.SetRate(fps); }
    IWindow* GetWindowHandle() override { return &window_; }

    IGraphics* GetGraphics() override;
    ISoundManager* GetSoundManager() override;
    IInput* GetInput() override;
    IFileSystem* GetFileSystem() override;
    IFileLoader* GetFileLoader() override { return loader_; }
    IMovie* CreateMovie() override;

    int GetDeviceInfo(int index, char* buffer, int size) override;
    int IsWidthSupported(int width) override;
    void SetOption(int option) override { option_ = option; }
    int ResetDevice() override { return 0; }
    int ChangeDisplayMode(int width, int height, int fullScreen, int displayOption) override;
    int ChangeMultiSample(int samples) override;
    unsigned GetDetailLevel() override { return kDetailLevel; }

protected:
    ~Core() override;

private:
    // Bones of every level are registered for the heroine; the engine has no lower-detail modes.
    static constexpr unsigned kDetailLevel = 6;

    struct DisplaySize {
        int width, height;
    };
    bool Headless() const { return options_.headless; }
    // The desktop's size (headless: the size the options give).
    DisplaySize GetDisplaySize();
    bool EnsureVideo();
    bool OpenWindow();
    bool OpenCanvas();
    bool OpenDevices();
    void DeliverMessages();
    // Saves the screenshots the input script names for the frame just drawn, beside the last frame's.
    void SaveScriptScreenshots();
    int Finish();

    EngineOptions options_;
    FrameClock clock_;
    Window window_;
    WindowProc proc_ = nullptr;

    std::string title_ = "Korvo";
    bool wantIcon_ = false;
    int virtualWidth_ = 1024, virtualHeight_ = 576;
    int width_ = 1024, height_ = 576, fullScreen_ = 0, displayOption_ = 0;
    int multiSample_ = 0, option_ = 0;

    bool initialized_ = false;
    bool attempted_ = false;
    bool finished_ = false;
    bool ownsVideo_ = false;
    bool videoFailed_ = false;
    std::uint32_t frameCount_ = 0;
    // When IsQuitRequested last looked at the window's pending events (SDL ticks), and what it saw.
    std::uint32_t closeCheckedAt_ = 0;
    bool closePending_ = false;

    SDL_Window* sdlWindow_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;

    IFileSystem* fileSystem_ = nullptr;
    IFileLoader* loader_ = nullptr;
    IGraphics* graphics_ = nullptr;
    ISoundManager* sound_ = nullptr;
    Input* input_ = nullptr;
    InputScript script_;
};

}  // namespace Korvo::Engine
