// Per-frame states of keys and mouse buttons from the pushes and releases that arrived between frames.
// Each control moves at most one edge per frame, so a push and release inside one frame still show as
// "pushed" in that frame and "released" in the next; nothing is lost however fast the player taps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "input/key_table.h"

namespace Korvo::Engine {

// Controls: the 256 DirectInput keys, then the mouse buttons.
constexpr int kLeftButtonControl = kKeyCount;
constexpr int kRightButtonControl = kKeyCount + 1;
constexpr int kControlCount = kKeyCount + 2;

struct ControlEdge {
    int control;
    bool down;
};

class ControlStates {
public:
    // An event from the devices or the injector; takes effect at the next Latch.
    void Queue(int control, bool down);
    // Starts a new frame: applies at most one waiting edge per control. Returns the edges applied.
    std::vector<ControlEdge> Latch();
    // 0 none, 1 released this frame, 2 pushed this frame, 3 held.
    int State(int control) const { return InRange(control) ? state_[control] : 0; }
    // Releases every control that is down (the window lost the focus).
    void ReleaseAll();

private:
    static bool InRange(int control) { return control >= 0 && control < kControlCount; }
    bool LastQueued(int control) const;

    std::vector<ControlEdge> waiting_;
    std::array<bool, kControlCount> down_{};
    std::array<std::uint8_t, kControlCount> state_{};
};

}  // namespace Korvo::Engine
