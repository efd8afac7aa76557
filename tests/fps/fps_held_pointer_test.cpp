// Mouse look in a window on a real X display (run under a virtual one, a screen larger than the window and no
// window manager): the desktop's mouse is moved through the X server's test extension as a hand moves it, and
// the take re-centres the pointer as it does in play. Skipped when there is no display.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/desktop_mouse.h"
#include "fps_fixture.h"

namespace Tavimora::Testing {
namespace {

class FpsHeldPointerTest : public FpsFixture {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        if (!hand_.Ready()) GTEST_SKIP() << "the X server's test extension is not there";
        FpsFixture::SetUp();
    }
    // The game in a window; its start-up settings window is confirmed with Return, as a player does.
    int StartGame() override {
        std::atomic<bool> started{false};
        std::thread player([&] {
            DesktopMouse keyboard;
            while (!started) {
                usleep(300 * 1000);
                if (!started) keyboard.TapKey("Return");
            }
        });
        const int result = Start({}, true);
        started = true;
        player.join();
        return result;
    }

    struct Hand {
        int dx, dy;
    };
    struct Reading {
        long x = 0, y = 0;  // the movement the take read, in pixels
        int against = 0;    // frames whose movement went against the hand
        float yaw = 0.0f;   // the degrees the view turned
        bool inWindow = true;
    };

    // The hand's step after every frame for `frames` frames, then a few frames of rest for the last moves.
    Reading Play(const Hand& hand, int frames) {
        Reading r;
        Korvo::IMouse* mouse = app_->GetMouse(1);
        const float yaw = task_->GetYaw();
        for (int f = 0; f < frames + 5; ++f) {
            if (Frame() <= 0) break;
            const int mx = mouse->GetMoveX(), my = mouse->GetMoveY();
            r.x += mx;
            r.y += my;
            if (mx * hand.dx + my * hand.dy < 0) ++r.against;
            if (f < frames) hand_.MoveBy(hand.dx, hand.dy);
            r.inWindow = r.inWindow && InWindow();
        }
        r.yaw = task_->GetYaw() - yaw;
        return r;
    }
    // The take begins with the mouse resting away from the window's centre, and plays until a few frames after
    // its first re-centring has held the pointer; the frames in which the take read a movement.
    int PlayFromRest() {
        task_->SetPlayTime(10 * 60 * 1000);
        Quick();
        const Rect<int> window = app_->GetWindowHandle()->GetWindowRect();
        hand_.MoveTo(window.x + 150, window.y + 120);
        Frames(5);  // the move there is read before the take
        Korvo::IMouse* mouse = app_->GetMouse(1);
        int moved = 0;
        Push();
        for (int f = 0; f < 3000 && (task_->GetState() != CTaskFPS::kStatePlay || f < 60); ++f) {
            if (Frame() <= 0) break;
            if (mouse->GetMoveX() != 0 || mouse->GetMoveY() != 0) ++moved;
        }
        EXPECT_EQ(task_->GetState(), CTaskFPS::kStatePlay);
        return moved;
    }
    bool InWindow() const {
        const Rect<int> window = app_->GetWindowHandle()->GetWindowRect();
        int x = 0, y = 0;
        hand_.Where(x, y);
        return x >= window.x && x < window.x + window.w && y >= window.y && y < window.y + window.h;
    }

    DesktopMouse hand_;
};

// The take holds the pointer without reading the resting mouse as a move. Then steady hands of 10 to 200 pixels
// a frame, a second each, right, left, down, up and both ways aslant: every move is read whole and never against
// the hand, the desktop's pointer never leaves the window, and the view turns the hand's way. Held again by the
// relative mode SDL emulates by warps, a resting mouse reads nothing either. (One game a process: SDL started
// again in the same process does not hold the pointer.)
TEST_F(FpsHeldPointerTest, EveryMoveOfASteadyHandIsReadAndThePointerStaysInTheWindow) {
    EXPECT_EQ(PlayFromRest(), 0) << "frames that read a movement of the resting mouse as the hold began";
    ASSERT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE) << "the take holds the pointer";

    constexpr int kFrames = 60;
    std::vector<Hand> hands;
    for (const int speed : {10, 40, 200})
        for (const Hand way : {Hand{1, 0}, Hand{-1, 0}, Hand{0, 1}, Hand{0, -1}, Hand{3, -4}, Hand{-3, 4}}) {
            const int parts = way.dx && way.dy ? 5 : 1;
            hands.push_back({speed * way.dx / parts, speed * way.dy / parts});
        }
    for (const Hand& hand : hands) {
        SCOPED_TRACE(testing::Message() << hand.dx << "," << hand.dy << " px a frame");
        const Reading r = Play(hand, kFrames);
        EXPECT_EQ(r.x, long(kFrames) * hand.dx);
        EXPECT_EQ(r.y, long(kFrames) * hand.dy);
        EXPECT_EQ(r.against, 0);
        EXPECT_TRUE(r.inWindow) << "the desktop's pointer left the window";
        if (hand.dx) {
            EXPECT_GT(r.yaw * float(hand.dx), 0.025f * float(std::abs(hand.dx) * kFrames)) << "turned " << r.yaw;
        }
    }

    // The pointer given back (as the take does for a panel) and held again at the next re-centring by the
    // relative mode SDL emulates by warps, the mouse resting near the window's corner: no movement is read.
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
    app_->SetCursorVisible(1, 1);
    ASSERT_EQ(Frame(), 1);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE) << "the pointer is given back while the cursor shows";
    const Rect<int> window = app_->GetWindowHandle()->GetWindowRect();
    hand_.MoveTo(window.x + 50, window.y + 40);
    Korvo::IMouse* mouse = app_->GetMouse(1);
    int moved = 0;
    for (int f = 0; f < 60; ++f) {
        ASSERT_EQ(Frame(), 1);
        if (f > 5 && (mouse->GetMoveX() != 0 || mouse->GetMoveY() != 0)) ++moved;  // after the move there
    }
    EXPECT_EQ(moved, 0) << "frames that read a movement of the resting mouse as the hold began by warps";
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE) << "the take holds the pointer again";
    SDL_ResetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP);
}

}  // namespace
}  // namespace Tavimora::Testing
