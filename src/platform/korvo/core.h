// The engine core: window, message pump, clocks and access to every other device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files.h"
#include "graphics.h"
#include "input.h"
#include "interface.h"
#include "sound.h"
#include "window.h"

namespace Korvo {

class ICore : public IInterface {
public:
    // Shift-JIS title.
    virtual void SetWindowTitle(const char* title) = 0;
    virtual void SetIcons(int bigIcon, int smallIcon) = 0;
    virtual void SetVirtualScreenSize(int width, int height) = 0;
    virtual void SetDisplayMode(int width, int height, int fullScreen, int displayOption) = 0;
    virtual void SetMultiSample(int samples) = 0;
    // Opens the window (or the headless canvas) and the devices; negative on failure.
    virtual int Initialize() = 0;
    virtual void SetWindowProc(WindowProc proc) = 0;
    // One pass of the message pump; calls the window procedure. 0 once the program must quit.
    // Windowed it paces frames to the frame rate; headless it steps the clock one frame interval.
    virtual int ProcessMessages() = 0;
    // Nonzero once a quit signal came or the window's close button was pressed and the pump has not yet
    // answered it: for work that runs long inside one frame and must stop so the pump can quit. Reads the
    // window's pending events without taking them (at most every 100 ms); the pump still delivers them.
    virtual int IsQuitRequested() = 0;

    // Game clock in ms (unsigned, wraps).
    virtual std::uint32_t GetTime() = 0;
    virtual std::uint32_t GetRealTime() = 0;
    virtual void GetLocalTime(int* year, int* month, int* dayOfWeek, int* day, int* hour, int* minute,
                              int* second) = 0;
    virtual std::uint32_t GetFrameCount() = 0;
    // Nominal ms per frame (1000 / frame rate), never 0.
    virtual float GetFrameInterval() = 0;
    virtual float GetFps() = 0;
    virtual void SetFrameRate(int fps) = 0;
    virtual IWindow* GetWindowHandle() = 0;

    // Each device getter hands out a reference of its own, which the caller releases (the file loader and
    // the window handle are the core's and are not released).
    virtual IGraphics* GetGraphics() = 0;
    virtual ISoundManager* GetSoundManager() = 0;
    virtual IInput* GetInput() = 0;
    virtual IFileSystem* GetFileSystem() = 0;
    virtual IFileLoader* GetFileLoader() = 0;
    // A new movie player on the engine clock, or null when the engine plays no movies.
    virtual IMovie* CreateMovie() = 0;

    // One-line descriptions of the device for the launcher, index 0..7.
    virtual int GetDeviceInfo(int index, char* buffer, int size) = 0;
    int GetDeviceInfo0(char* b, int n) { return GetDeviceInfo(0, b, n); }
    int GetDeviceInfo1(char* b, int n) { return GetDeviceInfo(1, b, n); }
    int GetDeviceInfo2(char* b, int n) { return GetDeviceInfo(2, b, n); }
    int GetDeviceInfo3(char* b, int n) { return GetDeviceInfo(3, b, n); }
    int GetDeviceInfo4(char* b, int n) { return GetDeviceInfo(4, b, n); }
    int GetDeviceInfo5(char* b, int n) { return GetDeviceInfo(5, b, n); }
    int GetDeviceInfo6(char* b, int n) { return GetDeviceInfo(6, b, n); }
    int GetDeviceInfo7(char* b, int n) { return GetDeviceInfo(7, b, n); }
    // Nonzero when a window of that width (16:9) fits the display.
    virtual int IsWidthSupported(int width) = 0;
    virtual void SetOption(int option) = 0;
    virtual int ResetDevice() = 0;
    // Nonzero on success.
    virtual int ChangeDisplayMode(int width, int height, int fullScreen, int displayOption) = 0;
    virtual int ChangeMultiSample(int samples) = 0;
    virtual unsigned GetDetailLevel() = 0;
};

// How the entry point configures the engine before creating it.
struct EngineOptions {
    bool headless = false;
    // Headless: the run ends after this many frames (0: no limit).
    int frames = 0;
    // One input event per line, by frame number (docs/formats.md).
    std::string inputScript;
    // The last finished frame is saved here as a BMP when the run ends.
    std::string screenshot;
    // "YYYYMMDDhhmmss": GetLocalTime starts at this moment and runs on with the engine clock (headless, the
    // stepped one), so that names made from the local time repeat. Empty: the system's local time.
    std::string localTime;
    // Engine operations that must fail, for tests of the callers' error paths: "Op" fails every call,
    // "Op#N" only the Nth, "Op:arg" the calls with that argument (docs/formats.md lists the names).
    std::vector<std::string> faults;
    // Headless display size reported to IsWidthSupported.
    int displayWidth = 1920;
    int displayHeight = 1080;
};

void SetEngineOptions(const EngineOptions& options);
const EngineOptions& GetEngineOptions();
// Whether text is a moment EngineOptions::localTime accepts (a real date and time, "YYYYMMDDhhmmss").
bool IsLocalTimeValid(const std::string& text);

// The engine's factory: a new core, or null.
ICore* CreateKorvo();

}  // namespace Korvo
