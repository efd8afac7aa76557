#include "core/core.h"
#include "movie/movie.h"
#include "sound/sound_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "common/faults.h"
#include "core/device_info.h"
#include "core/event_pump.h"
#include "core/icon.h"
#include "core/renderer_choice.h"
#include "engine_parts.h"
#include "graphics/triangle_raster.h"
#include "input/key_table.h"
#include "os/os.h"

namespace Korvo {

ICore* CreateKorvo() {
    Engine::ResetFaultCounters();
    if (Engine::ShouldFail("CreateKorvo")) return nullptr;
    return new Engine::Core();
}

namespace Engine {

namespace {

// The lParam of a key message as Windows builds it: repeat count 1, scan code, extended-key bit, and for a
// release the previous-state and transition bits.
LPARAM KeyMessageParam(int key, bool down) {
    std::uint32_t bits = 1u | (std::uint32_t(key & 0x7F) << 16);
    if (key & 0x80) bits |= 1u << 24;
    if (!down) bits |= 3u << 30;
    return static_cast<LPARAM>(bits);
}

}  // namespace

Core::Core() : options_(GetEngineOptions()), clock_(options_.headless || !options_.inputScript.empty()) {}

Core::~Core() {
    // Devices first: they hold textures and voices of the renderer and the audio device.
    if (input_) input_->Release();
    if (sound_) sound_->Release();
    if (graphics_) graphics_->Release();
    if (loader_) loader_->Release();
    if (fileSystem_) fileSystem_->Release();
    window_.Detach();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (canvas_) SDL_FreeSurface(canvas_);
    if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);

    // The core itself is still counted until this destructor ends.
    const int alive = GetLiveObjectCount() - 1;
    if (alive > 0)
        std::fprintf(stderr, "korvo: %d engine object%s still alive when the core was released\n", alive,
                     alive == 1 ? "" : "s");
    if (ownsVideo_) SDL_Quit();
}

// --- window set-up ------------------------------------------------------------------------------------

void Core::SetWindowTitle(const char* title) {
    title_ = Os::SjisToUtf8(title ? title : "");
    if (sdlWindow_) SDL_SetWindowTitle(sdlWindow_, title_.c_str());
}

void Core::SetIcons(int, int) {
    // The game names Windows icon resources; ours is drawn in code, the same for both sizes.
    wantIcon_ = true;
    if (!sdlWindow_) return;
    if (SDL_Surface* icon = CreateWindowIcon()) {
        SDL_SetWindowIcon(sdlWindow_, icon);
        SDL_FreeSurface(icon);
    }
}

void Core::SetVirtualScreenSize(int width, int height) {
    if (initialized_ || width <= 0 || height <= 0) {
        std::fprintf(stderr, "core: virtual screen %d x %d refused (before Initialize, positive sizes only)\n",
                     width, height);
        return;
    }
    virtualWidth_ = width;
    virtualHeight_ = height;
}

void Core::SetDisplayMode(int width, int height, int fullScreen, int displayOption) {
    if (initialized_) {
        ChangeDisplayMode(width, height, fullScreen, displayOption);
        return;
    }
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    displayOption_ = displayOption;
}

void Core::SetMultiSample(int samples) { multiSample_ = samples; }

int Core::ChangeDisplayMode(int width, int height, int fullScreen, int displayOption) {
    if (width <= 0 || height <= 0) return 0;
    const bool same = width == width_ && height == height_ && (fullScreen != 0) == (fullScreen_ != 0);
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    displayOption_ = displayOption;
    if (!sdlWindow_ || same) return 1;
    if (SDL_SetWindowFullscreen(sdlWindow_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "core: display mode change failed: %s\n", SDL_GetError());
        return 0;
    }
    if (!fullScreen) SDL_SetWindowSize(sdlWindow_, width, height);
    return 1;
}

int Core::ChangeMultiSample(int samples) {
    // The 2-D renderer has no multisampling; the value is kept for the settings round trip.
    multiSample_ = samples;
    return 1;
}

// --- start-up -----------------------------------------------------------------------------------------

int Core::Initialize() {
    if (initialized_) return 0;
    options_ = GetEngineOptions();
    // An input script's frame numbers mean the same game time in a window as headless: its runs step the
    // clock too, and a window still shows their frames at the frame rate.
    const bool scripted = !options_.inputScript.empty();
    clock_.SetStepped(Headless() || scripted);
    clock_.SetPacedSteps(!Headless() && scripted);
    if (ShouldFail("Initialize")) {
        std::fprintf(stderr, "core: Initialize fails (injected fault)\n");
        return -1;
    }
    // What an attempt that failed half-way opened stays until the core is released; no second window.
    if (attempted_) return -1;
    attempted_ = true;
    window_.SetScreenSize(virtualWidth_, virtualHeight_);
    // A window shows its frames to someone waiting on them: its model triangles are drawn by several threads.
    // A headless run draws them on one, since the CPU time of the whole run is what counts there.
    if (Headless()) SetRasterBands(1);
    if (!(Headless() ? OpenCanvas() : OpenWindow()) || !OpenDevices()) return -1;
    if (!options_.inputScript.empty()) script_.Load(options_.inputScript);
    initialized_ = true;
    return 0;
}

bool Core::EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (videoFailed_) return false;
    // The close button must only send WM_CLOSE, never end the run behind the game's back.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A desktop input method sends its whole composition and shows its own candidate window.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "core: no display: %s\n", SDL_GetError());
        videoFailed_ = true;
        return false;
    }
    ownsVideo_ = true;
    return true;
}

bool Core::OpenWindow() {
    if (!EnsureVideo()) return false;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sdlWindow_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                                  flags);
    if (!sdlWindow_) {
        std::fprintf(stderr, "core: cannot open a %d x %d window: %s\n", width_, height_, SDL_GetError());
        return false;
    }
    window_.Attach(sdlWindow_);
    if (wantIcon_) SetIcons(0, 0);
    renderer_ = CreateWindowRenderer(sdlWindow_, virtualWidth_, virtualHeight_, canvas_);
    return renderer_ != nullptr;
}

bool Core::OpenCanvas() {
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, virtualWidth_, virtualHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas_) renderer_ = SDL_CreateSoftwareRenderer(canvas_);
    if (!renderer_) {
        std::fprintf(stderr, "core: no software renderer for the headless canvas: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool Core::OpenDevices() {
    const ClockFn clock = [this] { return clock_.Now(); };
    fileSystem_ = CreateFileSystem();
    loader_ = fileSystem_ ? CreateFileLoader(fileSystem_) : nullptr;
    if (!loader_) {
        std::fprintf(stderr, "core: the file system cannot be created\n");
        return false;
    }
    GraphicsConfig graphics;
    graphics.renderer = renderer_;
    graphics.width = virtualWidth_;
    graphics.height = virtualHeight_;
    graphics.present = !Headless();
    graphics.surface = canvas_;
    graphics.window = sdlWindow_;
    graphics.loader = loader_;
    graphics.clock = clock;
    graphics_ = CreateGraphicsDevice(graphics);
    if (!graphics_) {
        std::fprintf(stderr, "core: the graphics device cannot be created\n");
        return false;
    }
    SoundConfig sound;
    sound.loader = loader_;
    sound.clock = clock;
    sound.withDevice = !Headless();
    sound_ = CreateSoundManager(sound);
    if (!sound_) {
        std::fprintf(stderr, "core: the sound device cannot be created\n");
        return false;
    }
    input_ = new Input(virtualWidth_, virtualHeight_);
    if (sdlWindow_) {
        // A run an input script drives leaves the desktop's pointer free.
        const bool capture = options_.inputScript.empty();
        input_->SetWarp([this, capture](int x, int y) { window_.WarpPointer(x, y, capture); });
        // Text input stays off until the game opens the input method.
        SDL_StopTextInput();
        Input* input = input_;
        input_->Method().SetDesktopHooks([](bool open) { open ? SDL_StartTextInput() : SDL_StopTextInput(); },
                                         [input](const Tavimora::Rect<int>& area) {
                                             const ScreenMapping& m = input->Mapping();
                                             SDL_Rect r{int(m.ToWindowX(float(area.x))), int(m.ToWindowY(float(area.y))),
                                                        int(float(area.w) * m.Scale()), int(float(area.h) * m.Scale())};
                                             SDL_SetTextInputRect(&r);
                                         });
    }
    return true;
}

// --- the frame --------------------------------------------------------------------------------------

int Core::ProcessMessages() {
    if (finished_) return 0;
    SaveScriptScreenshots();
    if (options_.frames > 0 && frameCount_ >= static_cast<std::uint32_t>(options_.frames)) return Finish();
    // A quit signal ends the run like a quit message: no dialog is asked, the game shuts down and saves.
    if (Os::QuitSignalReceived() != 0) {
        window_.PostQuitMessage(0);
        Os::QuitSignalAnswered();
    }
    clock_.Tick();
    ++frameCount_;
    if (input_) {
        // The pointer of a scripted run is the script's: a system pointer resting over the window would undo
        // every move of the script.
        if (sdlWindow_) PumpWindowEvents(window_, *input_, options_.inputScript.empty());
        closePending_ = false;  // the pump has taken the close request, if one was waiting
        script_.Apply(frameCount_, *input_->GetInjector());
        const InputFrame frame = input_->Latch();
        input_->StepInputMethod([this](unsigned message, WPARAM w, LPARAM l) { window_.PostMessage(message, w, l); });
        if (frame.closeRequested) window_.PostMessage(WM_CLOSE, 0, 0);
        for (const ControlEdge& edge : frame.keyEdges) {
            if (const unsigned virtualKey = VirtualKeyFromDirectInputKey(edge.control))
                window_.PostMessage(edge.down ? WM_KEYDOWN : WM_KEYUP, virtualKey,
                                    KeyMessageParam(edge.control, edge.down));
        }
    }
    DeliverMessages();
    return window_.IsQuitPosted() ? Finish() : 1;
}

int Core::IsQuitRequested() {
    if (Os::QuitSignalReceived() != 0) {
        Os::QuitSignalAnswered();
        return 1;
    }
    if (!sdlWindow_ || closePending_) return closePending_ ? 1 : 0;
    constexpr std::uint32_t kCloseCheckMs = 100;
    const std::uint32_t now = SDL_GetTicks();
    if (closeCheckedAt_ != 0 && now - closeCheckedAt_ < kCloseCheckMs) return 0;
    closeCheckedAt_ = now;
    // The events stay queued for the pump.
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT)) closePending_ = true;
    SDL_Event events[64];
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE && events[i].window.windowID == SDL_GetWindowID(sdlWindow_))
            closePending_ = true;
    return closePending_ ? 1 : 0;
}

void Core::DeliverMessages() {
    for (const WindowMessage& m : window_.TakeMessages()) {
        if (proc_) proc_(&window_, m.message, m.wparam, m.lparam);
        else if (m.message == WM_CLOSE) window_.PostQuitMessage(0);  // nobody to ask: closing ends the run
    }
}

void Core::SaveScriptScreenshots() {
    // The frame the last pass began is drawn now: its screenshots are the ones of frame N, as a run of N
    // frames saves its last one.
    if (frameCount_ == 0) return;
    if (options_.screenshot.empty()) return;
    const std::string folder = std::filesystem::path(options_.screenshot).parent_path().string();
    for (const std::string& name : script_.Screenshots(frameCount_)) {
        const std::string path = folder + "/" + name;
        const Point2D<int> size(virtualWidth_, virtualHeight_);
        if (SaveFrameAt(graphics_, path, size) < 0)
            std::fprintf(stderr, "core: frame %u could not be saved to %s\n", frameCount_, path.c_str());
    }
}

int Core::Finish() {
    if (finished_) return 0;
    finished_ = true;
    const std::string& path = options_.screenshot;
    if (!path.empty()) {
        const Point2D<int> size(virtualWidth_, virtualHeight_);
        if (SaveFrameAt(graphics_, path, size) < 0)
            std::fprintf(stderr, "core: the last frame could not be saved to %s\n", path.c_str());
    }
    return 0;
}

bool ParseLocalTime(const std::string& text, std::tm& out) {
    if (text.size() != 14 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    auto field = [&](std::size_t at, std::size_t n) { return std::stoi(text.substr(at, n)); };
    out = std::tm{};
    out.tm_year = field(0, 4) - 1900;
    out.tm_mon = field(4, 2) - 1;
    out.tm_mday = field(6, 2);
    out.tm_hour = field(8, 2);
    out.tm_min = field(10, 2);
    out.tm_sec = field(12, 2);
    if (!(out.tm_mon >= 0 && out.tm_mon < 12 && out.tm_mday >= 1 && out.tm_mday <= 31 && out.tm_hour < 24 &&
          out.tm_min < 60 && out.tm_sec < 60))
        return false;
    // A day past the end of its month (30 February, 31 April) would roll into the next month.
    std::tm check = out;
    const std::time_t moment = timegm(&check);
    return check.tm_mon == out.tm_mon && check.tm_mday == out.tm_mday && moment != std::time_t(-1);
}


void Core::GetLocalTime(int* year, int* month, int* dayOfWeek, int* day, int* hour, int* minute, int* second) {
    std::tm local{};
    std::tm fixed{};
    if (ParseLocalTime(options_.localTime, fixed)) {
        // The fixed moment plus the engine clock's seconds since it started, counted as UTC so that no
        // daylight-saving change of the machine moves it.
        const std::time_t start = timegm(&fixed) + std::time_t((clock_.Now() - FrameClock::kStartMs) / 1000u);
        gmtime_r(&start, &local);
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local);
    }
    const std::pair<int*, int> fields[] = {{year, local.tm_year + 1900}, {month, local.tm_mon + 1},
                                           {dayOfWeek, local.tm_wday},   {day, local.tm_mday},
                                           {hour, local.tm_hour},        {minute, local.tm_min},
                                           {second, local.tm_sec}};
    for (const auto& [out, value] : fields) {
        if (out) *out = value;
    }
}

// --- devices ------------------------------------------------------------------------------------------

// Each getter hands out a reference of its own, which the caller releases.
template <typename T>
static T* Share(T* device, const char* op) {
    if (ShouldFail(op) || !device) return nullptr;
    device->AddRef();
    return device;
}

IGraphics* Core::GetGraphics() { return Share(graphics_, "GetGraphics"); }
ISoundManager* Core::GetSoundManager() { return Share(sound_, "GetSoundManager"); }
IInput* Core::GetInput() { return Share<IInput>(input_, "GetInput"); }
IFileSystem* Core::GetFileSystem() { return Share(fileSystem_, "GetFileSystem"); }
IMovie* Core::CreateMovie() {
    return ShouldFail("CreateMovie") ? nullptr : new Movie(this, dynamic_cast<SoundManager*>(sound_));
}

Core::DisplaySize Core::GetDisplaySize() {
    if (!Headless() && EnsureVideo()) {
        const int display = sdlWindow_ ? std::max(0, SDL_GetWindowDisplayIndex(sdlWindow_)) : 0;
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(display, &mode) == 0) return {mode.w, mode.h};
    }
    return {options_.displayWidth, options_.displayHeight};
}

int Core::GetDeviceInfo(int index, char* buffer, int size) {
    if (index < 0 || index >= kDeviceInfoCount || !buffer || size <= 0) return -1;
    const DisplaySize display = GetDisplaySize();
    DeviceFacts facts;
    facts.headless = Headless();
    facts.renderer = renderer_;
    facts.displayWidth = display.width;
    facts.displayHeight = display.height;
    const std::string text = DescribeDevice(index, facts);
    const int length = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

int Core::IsWidthSupported(int width) { return width > 0 && width <= GetDisplaySize().width; }

}  // namespace Engine
}  // namespace Korvo

namespace Korvo {

bool IsLocalTimeValid(const std::string& text) {
    std::tm fields{};
    return Engine::ParseLocalTime(text, fields);
}

}  // namespace Korvo
