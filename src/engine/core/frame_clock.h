// The engine clock and frame pacing. Stepped (headless, or any run an input script drives): every frame
// advances exactly 1000 / rate ms, whatever the machine does, so runs repeat to the millisecond. Real
// (windowed): a monotonic clock, and each frame waits for its turn so the game runs at the frame rate.
#pragma once

#include <chrono>
#include <cstdint>

namespace Korvo::Engine {

class FrameClock {
public:
    // Both clocks start here, so "last time 0" gates in the game are open from the first frame, as on a
    // machine that has been running for a while.
    static constexpr std::uint32_t kStartMs = 60000;

    explicit FrameClock(bool stepped);
    // Switches between stepped and real time; the reading carries on from where it is.
    void SetStepped(bool stepped);
    bool IsStepped() const { return stepped_; }
    // Stepped time whose frames still wait for their turn, so that a window shows them at the frame rate.
    void SetPacedSteps(bool paced) { pacedSteps_ = paced; }

    void SetRate(int fps);
    int Rate() const { return rate_; }
    float Interval() const { return 1000.0f / float(rate_); }

    std::uint32_t Now() const;
    // One frame: stepped, the clock advances one interval; real, waits until the frame is due.
    void Tick();
    // Frames per second over the last second of clock time (the rate until a second has passed).
    float Fps() const { return fps_; }

private:
    using Steady = std::chrono::steady_clock;
    void Pace();
    void MeasureFps();

    bool stepped_;
    bool pacedSteps_ = false;
    int rate_ = 60;
    // Stepped time: whole ms plus the fraction still owed, in 1/rate ms.
    std::uint32_t steppedMs_ = kStartMs;
    int owed_ = 0;
    // Real time: the reading at `realStart_` was `realBaseMs_`.
    Steady::time_point realStart_;
    std::uint32_t realBaseMs_ = kStartMs;
    Steady::time_point deadline_{};
    bool paced_ = false;

    std::uint32_t fpsStart_ = kStartMs;
    int fpsFrames_ = 0;
    float fps_ = 60.0f;
};

}  // namespace Korvo::Engine
