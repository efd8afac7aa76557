// Injected mouse and keyboard input through the core's message pump: per-frame button, key and wheel
// states, pointer position and movement; the system pointer's reports round the game's own warps.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/faults.h"
#include "engine/pointer_standin.h"
#include "input/input.h"
#include "korvo/core.h"

namespace {

class InjectedInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Korvo::GetEngineOptions();
        liveAtStart_ = Korvo::GetLiveObjectCount();
        Korvo::EngineOptions options;
        options.headless = true;
        Korvo::SetEngineOptions(options);
        core_ = Korvo::CreateKorvo();
        ASSERT_NE(core_, nullptr);
        ASSERT_EQ(core_->Initialize(), 0);
        input_ = core_->GetInput();
        ASSERT_NE(input_, nullptr);
        mouse_ = input_->GetMouse();
        keyboard_ = input_->GetKeyboard();
        inject_ = input_->GetInjector();
        ASSERT_TRUE(mouse_ && keyboard_ && inject_);
    }
    void TearDown() override {
        if (keyboard_) keyboard_->Release();
        if (mouse_) mouse_->Release();
        if (input_) input_->Release();
        if (core_) core_->Release();
        EXPECT_EQ(Korvo::GetLiveObjectCount(), liveAtStart_);
        Korvo::SetEngineOptions(saved_);
    }
    void Frame() { ASSERT_EQ(core_->ProcessMessages(), 1); }

    Korvo::ICore* core_ = nullptr;
    Korvo::IInput* input_ = nullptr;
    Korvo::IMouse* mouse_ = nullptr;
    Korvo::IKeyboard* keyboard_ = nullptr;
    Korvo::IInputInjector* inject_ = nullptr;

private:
    Korvo::EngineOptions saved_;
    int liveAtStart_ = 0;
};

// Events before each frame, as a string: 'D' down, 'U' up, '.' nothing; then the states expected.
struct ButtonCase {
    const char* name;
    std::vector<std::string> framesEvents;
    std::vector<int> expected;
};

const ButtonCase kButtonCases[] = {
    {"push, hold, release", {"D", ".", ".", "U", "."}, {2, 3, 3, 1, 0}},
    {"push and release in one frame", {"DU", ".", "."}, {2, 1, 0}},
    {"release and push again in one frame", {"D", ".", "UD", ".", "."}, {2, 3, 1, 2, 3}},
    {"three taps in one frame", {"DUDUDU", ".", ".", ".", ".", ".", ".", "."}, {2, 1, 2, 1, 2, 1, 0, 0}},
    {"repeated downs are one push", {"DDD", ".", "UU", "."}, {2, 3, 1, 0}},
    {"a lone release does nothing", {"U", "."}, {0, 0}},
};

TEST_F(InjectedInputTest, ButtonAndKeyStatesFollowTheFrameEdges) {
    for (const ButtonCase& c : kButtonCases) {
        SCOPED_TRACE(c.name);
        for (std::size_t frame = 0; frame < c.framesEvents.size(); ++frame) {
            for (char e : c.framesEvents[frame]) {
                if (e == '.') continue;
                inject_->SetMouseButton(0, e == 'D');
                inject_->SetKey(Korvo::Key::Return, e == 'D');
            }
            Frame();
            const int expected = c.expected[frame];
            EXPECT_EQ(mouse_->GetLeftButton(), expected) << "frame " << frame;
            EXPECT_EQ(mouse_->GetRightButton(), 0);
            EXPECT_EQ(mouse_->IsClicked() != 0, expected == Korvo::kButtonReleased) << "frame " << frame;
            EXPECT_EQ(keyboard_->GetKeyState(Korvo::Key::Return, Korvo::kKeyPushed) != 0, expected == 2);
            EXPECT_EQ(keyboard_->GetKeyState(Korvo::Key::Return, Korvo::kKeyHeld) != 0, expected >= 2);
            EXPECT_EQ(keyboard_->IsKeyDown(Korvo::Key::Return) != 0, expected >= 2);
            EXPECT_EQ(keyboard_->IsKeyReleased(Korvo::Key::Return) != 0, expected == 1);
        }
        // Up and settled before the next case.
        inject_->SetMouseButton(0, false);
        inject_->SetKey(Korvo::Key::Return, false);
        Frame();
        Frame();
    }
}

TEST_F(InjectedInputTest, ChangesShowOnlyAfterTheNextPass) {
    inject_->SetMouseButton(1, true);
    inject_->SetKey(Korvo::Key::Space, true);
    EXPECT_EQ(mouse_->GetRightButton(), 0);
    EXPECT_EQ(keyboard_->IsKeyDown(Korvo::Key::Space), 0);
    Frame();
    EXPECT_EQ(mouse_->GetRightButton(), Korvo::kButtonPushed);
    EXPECT_NE(keyboard_->IsKeyDown(Korvo::Key::Space), 0);
}

TEST_F(InjectedInputTest, PressedKeyIsTheLowestPushedThisFrame) {
    inject_->SetKey(Korvo::Key::Down, true);
    inject_->SetKey(Korvo::Key::Space, true);
    inject_->SetKey(Korvo::Key::Return, true);
    Frame();
    EXPECT_EQ(keyboard_->GetPressedKey(), Korvo::Key::Return);
    inject_->SetKey(Korvo::Key::Tab, true);
    Frame();
    EXPECT_EQ(keyboard_->GetPressedKey(), Korvo::Key::Tab) << "held keys are not pushed again";
    Frame();
    EXPECT_EQ(keyboard_->GetPressedKey(), 0);
    inject_->SetKey(Korvo::Key::Escape, true);
    inject_->SetKey(Korvo::Key::Escape, false);
    Frame();
    EXPECT_EQ(keyboard_->GetPressedKey(), Korvo::Key::Escape) << "a tap inside one frame still counts";
}

// Turns that come within one frame are each read, one a frame in the order they came.
TEST_F(InjectedInputTest, WheelReportsEveryTurnOneAFrame) {
    constexpr int up = Korvo::kWheelUp, down = Korvo::kWheelDown, none = Korvo::kWheelNone;
    struct Case {
        std::vector<int> turns;     // in one frame
        std::vector<int> expected;  // the readings of the frames after
    };
    const Case cases[] = {{{}, {none}},
                          {{up}, {up, none}},
                          {{down, down}, {down, down, none}},
                          {{up, down}, {up, down, none}},
                          {{up, up, down}, {up, up, down, none}}};
    for (const Case& c : cases) {
        for (int turn : c.turns) inject_->TurnWheel(turn);
        std::vector<int> read;
        for (std::size_t f = 0; f < c.expected.size(); ++f) {
            Frame();
            read.push_back(mouse_->GetWheel());
        }
        EXPECT_EQ(read, c.expected) << c.turns.size() << " turns in one frame";
    }
}

TEST_F(InjectedInputTest, PointerPositionAndMovement) {
    Frame();
    EXPECT_EQ(mouse_->GetX(), -1) << "no pointer seen yet";
    EXPECT_EQ(mouse_->GetMoveX(), 0);

    inject_->MoveMouse(100, 200);
    Frame();
    EXPECT_EQ(mouse_->GetX(), 100);
    EXPECT_EQ(mouse_->GetY(), 200);
    EXPECT_EQ(mouse_->GetScreenX(), 100) << "headless, the window sits at the desktop's origin";
    EXPECT_EQ(mouse_->GetScreenY(), 200);

    inject_->MoveMouse(110, 190);
    inject_->MoveMouse(130, 185);
    Frame();
    EXPECT_EQ(mouse_->GetMoveX(), 30);
    EXPECT_EQ(mouse_->GetMoveY(), -15);
    Frame();
    EXPECT_EQ(mouse_->GetMoveX(), 0);

    mouse_->SetPosition({512, 288});
    EXPECT_EQ(mouse_->GetX(), 512) << "a warp shows at once";
    Frame();
    EXPECT_EQ(mouse_->GetX(), 512);
    EXPECT_EQ(mouse_->GetMoveX(), 0) << "warps add no movement";
    EXPECT_EQ(mouse_->GetMoveY(), 0);
    inject_->MoveMouse(515, 288);
    Frame();
    EXPECT_EQ(mouse_->GetMoveX(), 3);
}

TEST_F(InjectedInputTest, BadInjectionsAreReportedAndIgnored) {
    testing::internal::CaptureStderr();
    inject_->SetKey(0, true);
    inject_->SetKey(300, true);
    inject_->SetMouseButton(2, true);
    inject_->TurnWheel(7);
    const std::string messages = testing::internal::GetCapturedStderr();
    Frame();
    EXPECT_EQ(keyboard_->GetPressedKey(), 0);
    EXPECT_EQ(mouse_->GetWheel(), Korvo::kWheelNone);
    EXPECT_EQ(keyboard_->GetKeyState(300, 0), 0);
    EXPECT_EQ(keyboard_->GetKeyState(-1, 1), 0);
    EXPECT_NE(messages.find("key code 300"), std::string::npos) << messages;
    EXPECT_NE(messages.find("mouse button 2"), std::string::npos) << messages;
    EXPECT_NE(messages.find("wheel state 7"), std::string::npos) << messages;
}

// The system's reports of its pointer, frame by frame, round a warp the game makes: the pointer rests at
// (1000, 100) in a window of the virtual screen's size, the game warps it to the centre (512, 288) in frame 1,
// and the system reports the warp at once, late, twice, never, or with the player's own moves before and after
// it. Each report is "x,y" or "x,y,dx,dy", the mouse's motion the system measured with it (none when left
// out), several in a frame separated by spaces. The warp's jump is never movement: a still pointer moves
// nothing in any frame, a moved one moves by what the player did, and the pointer is where the system says.
struct WarpReportCase {
    const char* name;
    std::vector<std::string> frames;  // from frame 1, whose update makes the warp after its reports
    int moveX, moveY;                 // the movement of all frames together
    int endX, endY;                   // where the pointer is once the warp has settled
};

const WarpReportCase kWarpReportCases[] = {
    {"reported at once", {"1000,100", "512,288", "512,288"}, 0, 0, 512, 288},
    {"reported five frames late", {"1000,100", "1000,100", "1000,100", "1000,100", "1000,100", "1000,100", "512,288"},
     0, 0, 512, 288},
    {"reported, then the old place again, then once more", {"1000,100", "512,288", "1000,100", "512,288"}, 0, 0, 512, 288},
    {"reported twice in one frame round an old place", {"1000,100", "512,288 1000,100 512,288", "512,288"}, 0, 0, 512, 288},
    {"never reported (the system refused it)", {"1000,100", "1000,100", "1000,100", "1000,100", "1000,100"}, 0, 0, 1000,
     100},
    {"moved before the system saw the warp, and after it",
     {"1000,100", "1003,100,3,0", "1005,102,2,2", "1005,102", "514,290,2,2", "517,290,3,0"}, 10, 4, 517, 290},
    {"moved, then the warp reported again late", {"1000,100", "512,288", "516,288,4,0", "512,288", "518,288,2,0"}, 6, 0,
     518, 288},
};

void PrintTo(const WarpReportCase& c, std::ostream* os) { *os << c.name; }

class WarpReportTest : public ::testing::TestWithParam<WarpReportCase> {};

TEST_P(WarpReportTest, TheWarpsOwnJumpIsNoMovement) {
    const WarpReportCase& c = GetParam();
    auto* input = new Korvo::Engine::Input(1024, 576);
    std::vector<std::pair<int, int>> warps;
    input->SetWarp([&](int x, int y) { warps.emplace_back(x, y); });
    Korvo::IMouse* mouse = input->GetMouse();
    const bool still = c.moveX == 0 && c.moveY == 0;
    // "x,y[,dx,dy]" to the input.
    const auto report = [&](const std::string& text, bool withMotion) {
        float v[4] = {0, 0, 0, 0};
        std::istringstream fields(text);
        std::string field;
        for (int i = 0; i < 4 && std::getline(fields, field, ','); ++i) v[i] = std::stof(field);
        input->OnPointer(v[0], v[1], withMotion ? v[2] : 0.0f, withMotion ? v[3] : 0.0f);
    };
    int moveX = 0, moveY = 0;
    for (std::size_t f = 0; f < c.frames.size() + 40; ++f) {
        if (f < c.frames.size()) {
            std::istringstream reports(c.frames[f]);
            std::string one;
            while (reports >> one) report(one, true);
        } else if (!c.frames.empty()) {
            // Then the system goes on reporting where its pointer last was.
            const std::string& last = c.frames.back();
            report(last.substr(last.rfind(' ') == std::string::npos ? 0 : last.rfind(' ') + 1), false);
        }
        input->Latch();
        moveX += mouse->GetMoveX();
        moveY += mouse->GetMoveY();
        if (still) {
            EXPECT_EQ(mouse->GetMoveX(), 0) << "frame " << f;
            EXPECT_EQ(mouse->GetMoveY(), 0) << "frame " << f;
        }
        if (f == 0) {
            mouse->SetPosition({512, 288});
            EXPECT_EQ(mouse->GetX(), 512) << "a warp shows at once";
        }
    }
    EXPECT_EQ(warps, (std::vector<std::pair<int, int>>{{512, 288}}));
    EXPECT_EQ(moveX, c.moveX);
    EXPECT_EQ(moveY, c.moveY);
    EXPECT_EQ(mouse->GetX(), c.endX);
    EXPECT_EQ(mouse->GetY(), c.endY);
    mouse->Release();
    input->Release();
}

INSTANTIATE_TEST_SUITE_P(Deliveries, WarpReportTest, ::testing::ValuesIn(kWarpReportCases),
                         [](const ::testing::TestParamInfo<WarpReportCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// A steady hand through the shooting mode's re-centring: each frame for 32 ms after the pointer is put back at
// the centre, and then whenever it comes within 100 px of an edge, the game warps it to (512, 288) while the
// hand moves the mouse by the same step every frame for 120 frames. Whatever order the system reports its
// pointer and the warps in, the movement read is the hand's (at least 97 % of it, no frame against it, nothing
// across it), a still hand reads no movement in any frame, and once the hand rests and the game stops warping
// the pointer is where the system has it.
struct HandReading {
    double along = 0, across = 0;  // the movement read along the hand's way and across it, in pixels
    int framesAgainst = 0;         // frames whose movement went against the hand (for a still hand: any movement)
    int warps = 0;
    bool placedRight = false;
};

HandReading ReadSteadyHand(Tavimora::Testing::WarpDelivery delivery, int dx, int dy) {
    constexpr int kFrames = 120;
    HandReading r;
    auto* input = new Korvo::Engine::Input(1024, 576);
    Korvo::IMouse* mouse = input->GetMouse();
    {
        // A still hand rests near an edge, where the game keeps warping it.
        Tavimora::Testing::PointerStandIn system(*input, delivery, dx || dy ? 300.0f : 1000.0f, 100.0f, 1024, 576);
        const double length = std::hypot(double(dx), double(dy));
        double recentredAt = 0;
        for (int f = 0; f < kFrames; ++f) {
            system.Frame(float(dx), float(dy));
            input->Latch();
            const int mx = mouse->GetMoveX(), my = mouse->GetMoveY();
            if (length == 0) {
                if (mx != 0 || my != 0) ++r.framesAgainst;
            } else {
                const double along = (mx * dx + my * dy) / length;
                r.along += along;
                r.across += (mx * dy - my * dx) / length;
                if (along < 0) ++r.framesAgainst;
            }
            // The shooting mode's re-centring, on a clock of 60 frames a second.
            const double now = f * 1000.0 / 60.0;
            const int x = mouse->GetX(), y = mouse->GetY();
            if (now - recentredAt >= 32) {
                if (x > 100 && x < 1024 - 100 && y > 100 && y < 576 - 100) continue;
                recentredAt = now;
            }
            mouse->SetPosition({512, 288});
        }
        r.warps = system.Warps();
        for (int f = 0; f < 3; ++f) {
            system.Frame(0, 0);
            input->Latch();
        }
        r.placedRight = mouse->GetX() == int(system.X()) && mouse->GetY() == int(system.Y());
    }
    mouse->Release();
    input->Release();
    return r;
}

class SteadyHandTest : public ::testing::TestWithParam<Tavimora::Testing::WarpDelivery> {};

TEST_P(SteadyHandTest, IsReadWholeThroughTheRecentring) {
    struct Hand {
        const char* way;
        int dx, dy;
    };
    std::vector<Hand> hands{{"still", 0, 0}};
    for (const int speed : {10, 20, 60, 100, 150, 200}) {
        hands.push_back({"horizontal", speed, 0});
        hands.push_back({"vertical", 0, -speed});
        hands.push_back({"diagonal", -speed * 3 / 5, speed * 4 / 5});
    }
    for (const Hand& hand : hands) {
        SCOPED_TRACE(testing::Message() << hand.way << " " << hand.dx << "," << hand.dy << " px a frame");
        const HandReading r = ReadSteadyHand(GetParam(), hand.dx, hand.dy);
        EXPECT_GT(r.warps, 0);
        EXPECT_EQ(r.framesAgainst, 0);
        EXPECT_TRUE(r.placedRight);
        const double moved = std::hypot(double(hand.dx), double(hand.dy)) * 120;
        EXPECT_GE(r.along, 0.97 * moved) << "of " << moved << " px";
        EXPECT_LE(std::fabs(r.across), 0.03 * moved);
    }
}

INSTANTIATE_TEST_SUITE_P(Deliveries, SteadyHandTest, ::testing::ValuesIn(Tavimora::Testing::kWarpDeliveries),
                         [](const ::testing::TestParamInfo<Tavimora::Testing::WarpDelivery>& info) {
                             return std::string(Tavimora::Testing::WarpDeliveryName(info.param));
                         });

}  // namespace
