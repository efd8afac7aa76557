/*
 * Keeps a millisecond clock that advances by computed steps or follows the steady clock, and holds
 * frames to a rate. Tick runs once per frame: it moves stepped time, waits in Pace where pacing
 * applies, then measures the frame rate by whichever clock is active.
 */
#include "core/frame_clock.h"

#include <cstdio>
#include <thread>

namespace Korvo::Engine {

FrameClock::FrameClock(bool stepped) : stepped_(stepped), realStart_(Steady::now()) {}

void FrameClock::SetStepped(bool stepped) {
    if (stepped == stepped_) return;
    // Read before the mode changes, because Now picks its source by stepped_; both bases then
    // continue from it.
    const std::uint32_t now = Now();
    stepped_ = stepped;
    steppedMs_ = now;
    owed_ = 0;
    realStart_ = Steady::now();
    realBaseMs_ = now;
    paced_ = false;
}

void FrameClock::SetRate(int fps) {
    if (fps < 1 || fps > 1000) {
        std::fprintf(stderr, "core: frame rate %d outside 1..1000; kept at %d\n", fps, rate_);
        return;
    }
    if (fps == rate_) return;
    rate_ = fps;
    owed_ = 0;
    paced_ = false;
    fpsStart_ = Now();
    fpsFrames_ = 0;
    fps_ = float(fps);
}

std::uint32_t FrameClock::Now() const {
    if (stepped_) return steppedMs_;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - realStart_);
    return realBaseMs_ + static_cast<std::uint32_t>(elapsed.count());
}

void FrameClock::Tick() {
    if (stepped_) {
        // 1000 ms per `rate_` frames exactly: the remainder of each step is carried, never dropped.
        owed_ += 1000;
        // At 60 fps the steps are 16, 17 and 17 ms, with 40, 20 and 0 carried over.
        steppedMs_ += static_cast<std::uint32_t>(owed_ / rate_);
        owed_ %= rate_;
        if (pacedSteps_) Pace();
    } else {
        Pace();
    }
    MeasureFps();
}

void FrameClock::Pace() {
    const auto interval = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double, std::milli>(Interval()));
    const auto now = Steady::now();
    if (!paced_) {
        paced_ = true;
        deadline_ = now;
        return;
    }
    // Counted from the previous deadline, not from now, so one late wake-up does not delay the
    // frames after it.
    deadline_ += interval;
    if (deadline_ > now) {
        std::this_thread::sleep_until(deadline_);
    } else if (now - deadline_ > interval) {
        // Far behind (a stall, a dragged window): start afresh instead of racing to catch up.
        deadline_ = now;
    }
}

void FrameClock::MeasureFps() {
    ++fpsFrames_;
    const std::uint32_t now = Now();
    const std::uint32_t span = now - fpsStart_;
    if (span >= 1000) {
        fps_ = float(fpsFrames_) * 1000.0f / float(span);
        fpsStart_ = now;
        fpsFrames_ = 0;
    }
}

}  // namespace Korvo::Engine
