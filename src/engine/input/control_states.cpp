/*
 * Events wait in arrival order until Latch moves the first edge of each control into down_ and
 * state_ and keeps the rest, still in order, for later calls.
 */
#include "input/control_states.h"

#include <bitset>

namespace Korvo::Engine {

// The newest waiting edge wins over down_, which lags behind the queue. The index is unchecked, so
// Queue tests the range first.
bool ControlStates::LastQueued(int control) const {
    for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it) {
        if (it->control == control) return it->down;
    }
    return down_[control];
}

void ControlStates::Queue(int control, bool down) {
    // Repeats of the state already on the way carry nothing new.
    if (!InRange(control) || LastQueued(control) == down) return;
    waiting_.push_back({control, down});
}

void ControlStates::ReleaseAll() {
    for (int control = 0; control < kControlCount; ++control) Queue(control, false);
}

std::vector<ControlEdge> ControlStates::Latch() {
    // Ends last frame's one-frame states: pushed becomes held, released becomes none.
    for (int control = 0; control < kControlCount; ++control) state_[control] = down_[control] ? 3 : 0;
    std::vector<ControlEdge> applied;
    std::vector<ControlEdge> later;
    std::bitset<kControlCount> moved;
    for (const ControlEdge& edge : waiting_) {
        if (moved[edge.control]) {
            later.push_back(edge);
            continue;
        }
        moved.set(edge.control);
        down_[edge.control] = edge.down;
        state_[edge.control] = edge.down ? 2 : 1;
        applied.push_back(edge);
    }
    waiting_ = std::move(later);
    return applied;
}

}  // namespace Korvo::Engine
