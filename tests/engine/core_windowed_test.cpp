// The windowed core on a real display (Xvfb in CI): the window opens at the chosen size, the close button
// only sends WM_CLOSE, SDL events become input states, the desktop's mouse steers a hidden pointer the game
// re-centres. Skipped when there is no display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/desktop_mouse.h"
#include "korvo/core.h"

namespace {

std::vector<unsigned> g_messages;

Korvo::LRESULT Record(Korvo::IWindow*, unsigned message, Korvo::WPARAM, Korvo::LPARAM) {
    g_messages.push_back(message);
    return 0;
}

class WindowedCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        saved_ = Korvo::GetEngineOptions();
        liveAtStart_ = Korvo::GetLiveObjectCount();
        Korvo::SetEngineOptions({});
        core_ = Korvo::CreateKorvo();
        ASSERT_NE(core_, nullptr);
        g_messages.clear();
    }
    void TearDown() override {
        if (!core_) return;
        core_->Release();
        EXPECT_EQ(Korvo::GetLiveObjectCount(), liveAtStart_);
        Korvo::SetEngineOptions(saved_);
    }

    Korvo::ICore* core_ = nullptr;

private:
    Korvo::EngineOptions saved_;
    int liveAtStart_ = 0;
};

TEST_F(WindowedCoreTest, OpensTheChosenSizeAndTurnsEventsIntoInput) {
    EXPECT_NE(core_->IsWidthSupported(640), 0) << "asked before Initialize by the launcher";
    core_->SetWindowTitle("\x83\x5E\x83\x72\x83\x82\x83\x89 windowed test");  // Shift-JIS
    core_->SetIcons(107, 108);
    core_->SetVirtualScreenSize(1024, 576);
    core_->SetDisplayMode(1280, 720, 0, 1);
    ASSERT_EQ(core_->Initialize(), 0);
    core_->SetWindowProc(Record);
    EXPECT_NE(core_->IsWidthSupported(640), 0);
    core_->GetWindowHandle()->SetCursor(Korvo::kCursorHand);
    core_->GetWindowHandle()->SetCursor(Korvo::kCursorArrow);

    const Tavimora::Rect<int> rect = core_->GetWindowHandle()->GetWindowRect();
    EXPECT_GE(rect.w, 1280);
    EXPECT_GE(rect.h, 720);
    SDL_Window* window = SDL_GetWindowFromID(1);
    for (Uint32 id = 1; !window && id < 16; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);

    // The close button, a key and a click as SDL reports them.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&close);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    key.key.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&key);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&click);

    ASSERT_EQ(core_->ProcessMessages(), 1) << "the close button must not end the run by itself";
    ASSERT_EQ(core_->ProcessMessages(), 1);
    EXPECT_NE(std::find(g_messages.begin(), g_messages.end(), Korvo::WM_CLOSE), g_messages.end());
    EXPECT_NE(std::find(g_messages.begin(), g_messages.end(), Korvo::WM_KEYDOWN), g_messages.end());

    Korvo::IInput* input = core_->GetInput();
    Korvo::IKeyboard* keyboard = input->GetKeyboard();
    Korvo::IMouse* mouse = input->GetMouse();
    EXPECT_NE(keyboard->IsKeyDown(Korvo::Key::Escape), 0);
    EXPECT_EQ(mouse->GetLeftButton(), Korvo::kButtonHeld);

    // A warp to the centre of the virtual screen is the centre of the 1280 x 720 window, and no movement.
    mouse->SetPosition({512, 288});
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(core_->ProcessMessages(), 1);
        EXPECT_EQ(mouse->GetX(), 512);
        EXPECT_EQ(mouse->GetY(), 288);
        EXPECT_EQ(mouse->GetMoveX(), 0);
        EXPECT_EQ(mouse->GetMoveY(), 0);
    }

    // Frames are paced to the frame rate.
    core_->SetFrameRate(60);
    const Uint64 start = SDL_GetTicks64();
    for (int i = 0; i < 12; ++i) core_->ProcessMessages();
    EXPECT_GE(SDL_GetTicks64() - start, 150u);

    EXPECT_NE(core_->ChangeDisplayMode(1024, 576, 0, 1), 0);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 576);

    mouse->Release();
    keyboard->Release();
    input->Release();
}

// A 1024 x 576 window on a larger screen (away from its corner, no window manager) with the focus, the cursor
// hidden as the shooting mode hides it, and the shooting mode's re-centring: each frame for 32 ms after the
// pointer is put back at the centre, then whenever it comes within 100 px of an edge.
class HeldPointerTest : public WindowedCoreTest {
protected:
    void SetUp() override {
        WindowedCoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hand_.Ready()) GTEST_SKIP() << "the X server's test extension is not there";
    }
    void TearDown() override {
        if (mouse_) mouse_->Release();
        if (input_) input_->Release();
        WindowedCoreTest::TearDown();
    }
    void Open() {
        core_->SetVirtualScreenSize(1024, 576);
        core_->SetDisplayMode(1024, 576, 0, 1);
        ASSERT_EQ(core_->Initialize(), 0);
        for (Uint32 id = 1; !window_ && id < 16; ++id) window_ = SDL_GetWindowFromID(id);
        ASSERT_NE(window_, nullptr);
        SDL_SetWindowInputFocus(window_);
        SDL_GetWindowPosition(window_, &left_, &top_);
        hand_.MoveTo(left_ + 300, top_ + 200);
        for (int i = 0; i < 30 && (SDL_GetKeyboardFocus() != window_ || SDL_GetMouseFocus() != window_); ++i)
            ASSERT_EQ(core_->ProcessMessages(), 1);
        ASSERT_EQ(SDL_GetKeyboardFocus(), window_) << "the window has the focus";
        input_ = core_->GetInput();
        mouse_ = input_->GetMouse();
        core_->GetWindowHandle()->ShowCursor(0);
        recentredAt_ = core_->GetTime();
    }
    void Recentre() {
        const unsigned now = core_->GetTime();
        const int x = mouse_->GetX(), y = mouse_->GetY();
        if (now - recentredAt_ >= 32) {
            if (x > 100 && x < 1024 - 100 && y > 100 && y < 576 - 100) return;
            recentredAt_ = now;
        }
        mouse_->SetPosition({512, 288});
    }
    struct Hand {
        int dx, dy;
    };
    // A steady hand for 45 frames: the movement read is the mouse's, whole, never against it and nothing across
    // it, and the desktop's pointer stays in the window.
    void PlaySteadyHand(const Hand& hand) {
        constexpr int kFrames = 45;
        SCOPED_TRACE(testing::Message() << hand.dx << "," << hand.dy << " px a frame");
        long alongX = 0, alongY = 0;
        int against = 0;
        for (int f = 0; f < kFrames; ++f) {
            ASSERT_EQ(core_->ProcessMessages(), 1);
            const int mx = mouse_->GetMoveX(), my = mouse_->GetMoveY();
            alongX += mx;
            alongY += my;
            if (hand.dx == 0 && hand.dy == 0 ? mx != 0 || my != 0 : mx * hand.dx + my * hand.dy < 0) ++against;
            hand_.MoveBy(hand.dx, hand.dy);
            Recentre();
        }
        // The last move is read in the next frame; the server may hand a move to the window a frame later still.
        for (int f = 0; f < 5; ++f) {
            ASSERT_EQ(core_->ProcessMessages(), 1);
            alongX += mouse_->GetMoveX();
            alongY += mouse_->GetMoveY();
            Recentre();
        }
        EXPECT_EQ(alongX, long(kFrames) * hand.dx);
        EXPECT_EQ(alongY, long(kFrames) * hand.dy);
        EXPECT_EQ(against, 0);
        EXPECT_TRUE(InWindow()) << "the desktop's pointer left the window";
    }
    bool InWindow() const {
        int x = 0, y = 0;
        hand_.Where(x, y);
        return x >= left_ && x < left_ + 1024 && y >= top_ && y < top_ + 576;
    }

    Tavimora::Testing::DesktopMouse hand_;
    SDL_Window* window_ = nullptr;
    int left_ = 0, top_ = 0;
    Korvo::IInput* input_ = nullptr;
    Korvo::IMouse* mouse_ = nullptr;
    unsigned recentredAt_ = 0;
};

// Steady hands of 10 to 200 px a frame in every direction, the mouse moved by the X server's test extension
// after each frame's events and before the game's warp, where a hand's moves fall: the movement read is the
// mouse's, whole, never against it and nothing across it, and the desktop's pointer stays in the window. A
// resting mouse reads none. When the cursor shows again, the desktop's pointer is where the game had it.
TEST_F(HeldPointerTest, EverySteadyHandIsReadWholeAndThePointerStaysInTheWindow) {
    Open();
    std::vector<Hand> hands{{0, 0}};
    for (const int speed : {10, 40, 100, 200})
        for (const Hand way : {Hand{1, 0}, Hand{-1, 0}, Hand{0, 1}, Hand{0, -1}, Hand{3, -4}, Hand{-3, 4}})
            hands.push_back({speed * way.dx / (way.dx && way.dy ? 5 : 1), speed * way.dy / (way.dx && way.dy ? 5 : 1)});
    for (const Hand& hand : hands) PlaySteadyHand(hand);

    core_->GetWindowHandle()->ShowCursor(1);
    ASSERT_EQ(core_->ProcessMessages(), 1);
    int x = 0, y = 0;
    hand_.Where(x, y);
    EXPECT_EQ(x, mouse_->GetScreenX());
    EXPECT_EQ(y, mouse_->GetScreenY());
    EXPECT_EQ(mouse_->GetMoveX(), 0) << "the pointer given back is no movement";
    EXPECT_EQ(mouse_->GetMoveY(), 0);
}

// Losing the focus gives the held pointer back to the desktop (no relative mode, no confinement) and lets go of
// the keys that were down; the next re-centring with the focus back holds it again.
TEST_F(HeldPointerTest, TheFocusLostGivesThePointerBack) {
    Open();
    ASSERT_EQ(core_->ProcessMessages(), 1);
    Recentre();
    ASSERT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE) << "the re-centring holds the pointer";
    EXPECT_EQ(SDL_GetWindowMouseGrab(window_), SDL_TRUE);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    lost.window.windowID = SDL_GetWindowID(window_);
    SDL_PushEvent(&lost);
    ASSERT_EQ(core_->ProcessMessages(), 1);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    EXPECT_EQ(SDL_GetWindowMouseGrab(window_), SDL_FALSE);
    mouse_->SetPosition({512, 288});
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE) << "held again with the focus";
}

// With SDL's relative mode emulated by warps, a resting mouse away from the centre reads no movement in the
// frame the hold begins, nor after.
TEST_F(HeldPointerTest, ARestingMouseReadsNothingWhenTheHoldBeginsByWarps) {
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
    Open();
    hand_.MoveTo(left_ + 150, top_ + 120);
    for (int f = 0; f < 5; ++f) ASSERT_EQ(core_->ProcessMessages(), 1);  // the move there is read
    for (int f = 0; f < 20; ++f) {
        ASSERT_EQ(core_->ProcessMessages(), 1);
        EXPECT_EQ(mouse_->GetMoveX(), 0) << "frame " << f;
        EXPECT_EQ(mouse_->GetMoveY(), 0) << "frame " << f;
        if (f == 2) mouse_->SetPosition({512, 288});  // the hold begins
        if (f > 2) Recentre();
    }
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE) << "the pointer is held";
    SDL_ResetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP);
}

// When the desktop refuses relative mode, the player is told plainly what mouse look will do; steady hands that
// keep inside the window are read whole from the desktop's pointer between the re-centring's warps.
TEST_F(HeldPointerTest, ARefusedHoldReadsTheHandBetweenTheWarps) {
    Korvo::EngineOptions options;
    options.faults = {"RelativeMouseMode"};
    Korvo::SetEngineOptions(options);
    core_->Release();
    core_ = Korvo::CreateKorvo();
    ASSERT_NE(core_, nullptr);
    Open();
    testing::internal::CaptureStderr();
    ASSERT_EQ(core_->ProcessMessages(), 1);
    Recentre();
    Recentre();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    EXPECT_NE(said.find("outside it the mouse turns nothing"), std::string::npos) << said;
    EXPECT_EQ(said.find("cannot be held"), said.rfind("cannot be held")) << "said once: " << said;
    for (const Hand hand : {Hand{0, 0}, Hand{10, 0}, Hand{-40, 0}, Hand{0, 40}, Hand{-24, -32}}) PlaySteadyHand(hand);
}

// A key pushed and let go and two wheel turns between two frames, as SDL delivers them: the key reads pushed in
// the next frame and released in the one after; each turn is read, one a frame.
TEST_F(WindowedCoreTest, ATapAndTwoWheelTurnsInOneFrameAreAllRead) {
    core_->SetVirtualScreenSize(1024, 576);
    core_->SetDisplayMode(1024, 576, 0, 1);
    ASSERT_EQ(core_->Initialize(), 0);
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; !window && id < 16; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(core_->ProcessMessages(), 1);
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event key{};
        key.type = type;
        key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        key.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
        key.key.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&key);
    }
    for (int i = 0; i < 2; ++i) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = -1;
        wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        wheel.wheel.windowID = SDL_GetWindowID(window);
        SDL_PushEvent(&wheel);
    }
    Korvo::IInput* input = core_->GetInput();
    Korvo::IKeyboard* keyboard = input->GetKeyboard();
    Korvo::IMouse* mouse = input->GetMouse();
    std::vector<int> shift, wheel;
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(core_->ProcessMessages(), 1);
        shift.push_back(keyboard->GetKeyState(Korvo::Key::LShift, Korvo::kKeyPushed) ? 2
                        : keyboard->IsKeyReleased(Korvo::Key::LShift)                ? 1
                                                                                      : 0);
        wheel.push_back(mouse->GetWheel());
    }
    EXPECT_EQ(shift, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(wheel, (std::vector<int>{Korvo::kWheelDown, Korvo::kWheelDown, Korvo::kWheelNone}));
    mouse->Release();
    keyboard->Release();
    input->Release();
}

// The window's renderer by the rule of core/renderer_choice.h: without a GPU, SDL's software renderer (never
// Mesa's software GL); the SDL_RENDER_DRIVER hint overrides the rule. A frame is presented either way.
TEST_F(WindowedCoreTest, ChoosesTheRendererByTheRule) {
    if (std::getenv("SDL_RENDER_DRIVER") != nullptr) GTEST_SKIP() << "SDL_RENDER_DRIVER is set for the run";
    bool gpu = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        gpu = gpu || entry.path().filename().string().rfind("renderD", 0) == 0;
    const auto rendererLine = [](Korvo::ICore* core) {
        char line[256] = {};
        core->GetDeviceInfo(5, line, sizeof line);
        return std::string(line);
    };
    const auto presentOneFrame = [](Korvo::ICore* core) {
        Korvo::IGraphics* graphics = core->GetGraphics();
        ASSERT_NE(graphics, nullptr);
        graphics->BeginFrame();
        graphics->EndFrame();
        graphics->Release();
    };

    ASSERT_EQ(core_->Initialize(), 0);
    const std::string chosen = rendererLine(core_);
    if (!gpu) {
        EXPECT_EQ(chosen, "Renderer: software (software)");
    }
    presentOneFrame(core_);
    core_->Release();

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    core_ = Korvo::CreateKorvo();
    ASSERT_NE(core_, nullptr);
    const int initialized = core_->Initialize();
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    ASSERT_EQ(initialized, 0);
    EXPECT_EQ(rendererLine(core_).rfind("Renderer: opengl", 0), 0u) << rendererLine(core_);
    presentOneFrame(core_);
}

// Without a GPU the frame is copied into the window surface: a frame the same as the one before is not presented
// again, one that changed only in a band presents that band, and a window shown again is drawn whole.
TEST_F(WindowedCoreTest, PresentsOnlyWhatChanged) {
    if (std::getenv("SDL_RENDER_DRIVER") != nullptr) GTEST_SKIP() << "SDL_RENDER_DRIVER is set for the run";
    core_->SetVirtualScreenSize(1024, 576);
    core_->SetDisplayMode(1024, 576, 0, 1);
    ASSERT_EQ(core_->Initialize(), 0);
    char line[256] = {};
    core_->GetDeviceInfo(5, line, sizeof line);
    if (std::string(line) != "Renderer: software (software)") GTEST_SKIP() << "a GPU presents: " << line;
    SDL_Window* window = SDL_GetWindowFromID(1);
    for (Uint32 id = 1; !window && id < 16; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    Korvo::IGraphics* graphics = core_->GetGraphics();
    ASSERT_NE(graphics, nullptr);
    Korvo::IColorRect* rect = graphics->CreateColorRect(6, 0);
    // A grey frame, with a blue bar across rows 290..309 when `bar`.
    const auto frame = [&](bool bar) {
        core_->ProcessMessages();
        graphics->BeginFrame();
        rect->SetRect(Tavimora::Rect<int>(0, 0, 1024, 576), Tavimora::Color(100, 100, 100, 255));
        rect->Render(0);
        if (bar) {
            rect->SetRect(Tavimora::Rect<int>(0, 290, 1024, 20), Tavimora::Color(0, 0, 255, 255));
            rect->Render(0);
        }
        graphics->EndFrame();
    };
    const auto pixel = [&](int x, int y) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        return *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                        y * surface->pitch + x * 4) & 0xFFFFFFu;
    };
    const auto poke = [&](int x, int y) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        *reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4) =
            0xFFFF00FFu;
    };
    constexpr std::uint32_t kGrey = 0x646464u, kBlue = 0x0000FFu, kMarked = 0xFF00FFu;
    ASSERT_EQ(SDL_GetWindowSurface(window)->w, 1024);
    frame(false);
    EXPECT_EQ(pixel(10, 10), kGrey);
    EXPECT_EQ(pixel(500, 300), kGrey);
    // Marks in the window surface stay through a frame like the one before: nothing was presented.
    poke(10, 10);
    poke(500, 300);
    frame(false);
    EXPECT_EQ(pixel(10, 10), kMarked);
    EXPECT_EQ(pixel(500, 300), kMarked);
    // The bar's rows are presented, the rest not.
    frame(true);
    EXPECT_EQ(pixel(500, 300), kBlue);
    EXPECT_EQ(pixel(10, 10), kMarked);
    // Shown again, the window is drawn whole.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&exposed);
    frame(true);
    EXPECT_EQ(pixel(10, 10), kGrey);
    EXPECT_EQ(pixel(500, 300), kBlue);
    rect->Release();
    graphics->Release();
}

}  // namespace
