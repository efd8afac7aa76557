// A stand-in for the desktop's pointer under a game that warps it. A hand moves the mouse by a steady step each
// frame; the system carries out the game's warps in one of the ways window systems do (at once, a frame or
// five late, reported twice, followed by a report of the old place, or never) and reports each place of its
// pointer with the motion it measured from the mouse, which never holds a warp's jump. Its pointer stays in the
// window.
#pragma once

#include <algorithm>
#include <vector>

#include "input/input.h"

namespace Tavimora::Testing {

enum class WarpDelivery {
    kAtOnce,            // carried out at once and reported as a report of its own
    kAtOnceUnreported,  // carried out at once; the next report is the hand's move from the warp's target
    kLate,              // the hand's next move is reported from the old place, then the warp is carried out
    kFiveFramesLate,    // the same five frames later, the warps in between carried out in turn
    kTwice,             // reported, then reported once more after the hand's next move
    kOldPlaceAfter,     // reported, then the place before it is reported again
    kNever,             // refused: the pointer goes on from where it was
};

inline const char* WarpDeliveryName(WarpDelivery d) {
    switch (d) {
        case WarpDelivery::kAtOnce: return "AtOnce";
        case WarpDelivery::kAtOnceUnreported: return "AtOnceUnreported";
        case WarpDelivery::kLate: return "Late";
        case WarpDelivery::kFiveFramesLate: return "FiveFramesLate";
        case WarpDelivery::kTwice: return "Twice";
        case WarpDelivery::kOldPlaceAfter: return "OldPlaceAfter";
        case WarpDelivery::kNever: return "Never";
    }
    return "?";
}

inline const WarpDelivery kWarpDeliveries[] = {
    WarpDelivery::kAtOnce, WarpDelivery::kAtOnceUnreported, WarpDelivery::kLate,  WarpDelivery::kFiveFramesLate,
    WarpDelivery::kTwice,  WarpDelivery::kOldPlaceAfter,    WarpDelivery::kNever,
};

class PointerStandIn {
public:
    // The window is `width` x `height` pixels; the pointer starts at (x, y).
    PointerStandIn(Korvo::Engine::Input& input, WarpDelivery delivery, float x, float y, int width, int height)
        : input_(input), delivery_(delivery), x_(x), y_(y), width_(width), height_(height) {
        input_.SetWarp([this](int tx, int ty) { OnWarp(float(tx), float(ty)); });
    }
    ~PointerStandIn() { input_.SetWarp(nullptr); }
    PointerStandIn(const PointerStandIn&) = delete;
    PointerStandIn& operator=(const PointerStandIn&) = delete;

    // One frame of the system, before the game's frame begins: the hand moves the mouse by (dx, dy), and the
    // system reports its pointer round the warps the game asked for since the last frame.
    void Frame(float dx, float dy) {
        ++frame_;
        std::vector<Place> warped;
        warped.swap(warped_);
        for (const Place& w : warped) {
            if (delivery_ == WarpDelivery::kAtOnce || delivery_ == WarpDelivery::kTwice ||
                delivery_ == WarpDelivery::kOldPlaceAfter)
                Report(w.x, w.y, 0, 0);
            if (delivery_ == WarpDelivery::kOldPlaceAfter) Report(w.fromX, w.fromY, 0, 0);
        }
        Move(dx, dy);
        for (const Place& w : warped) {
            if (delivery_ == WarpDelivery::kTwice) Report(w.x, w.y, 0, 0);
        }
        for (auto w = late_.begin(); w != late_.end();) {
            if (w->due > frame_) {
                ++w;
                continue;
            }
            x_ = w->x;
            y_ = w->y;
            Report(x_, y_, 0, 0);
            w = late_.erase(w);
        }
    }
    // Where the system has its pointer.
    float X() const { return x_; }
    float Y() const { return y_; }
    int Warps() const { return warps_; }

private:
    struct Place {
        float x, y, fromX, fromY;
        int due;  // the frame a late warp is carried out in
    };

    void OnWarp(float x, float y) {
        ++warps_;
        switch (delivery_) {
            case WarpDelivery::kNever: return;
            case WarpDelivery::kLate: late_.push_back({x, y, x_, y_, frame_ + 1}); return;
            case WarpDelivery::kFiveFramesLate: late_.push_back({x, y, x_, y_, frame_ + 5}); return;
            default: break;
        }
        warped_.push_back({x, y, x_, y_, frame_});
        x_ = x;
        y_ = y;
    }
    void Move(float dx, float dy) {
        x_ = std::clamp(x_ + dx, 0.0f, float(width_ - 1));
        y_ = std::clamp(y_ + dy, 0.0f, float(height_ - 1));
        Report(x_, y_, dx, dy);
    }
    void Report(float x, float y, float dx, float dy) { input_.OnPointer(x, y, dx, dy); }

    Korvo::Engine::Input& input_;
    WarpDelivery delivery_;
    float x_, y_;
    int width_, height_;
    std::vector<Place> warped_, late_;
    int frame_ = 0, warps_ = 0;
};

}  // namespace Tavimora::Testing
