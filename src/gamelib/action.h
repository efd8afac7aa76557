// Tweens: a value moving from one end to the other over a duration along one of thirteen easing curves.
#pragma once

#include <cstdint>

#include "korvo/math.h"

namespace Tavimora {
unsigned GetAppTime();
}

namespace Tavimora::Gamelib {

// Ease computes with these numbers: from 1 to 6 odd is in and even is out, from 7 to 12 odd is
// in-out and even is out-in, and each code indexes the power table. Renumbering would change the
// curves.
enum Easing {
    EASE_LINEAR = 0,
    EASE_IN_QUAD = 1,
    EASE_OUT_QUAD = 2,
    EASE_IN_QUART = 3,
    EASE_OUT_QUART = 4,
    EASE_IN_POW8 = 5,
    EASE_OUT_POW8 = 6,
    EASE_IN_OUT_QUAD = 7,
    EASE_OUT_IN_QUAD = 8,
    EASE_IN_OUT_QUART = 9,
    EASE_OUT_IN_QUART = 10,
    EASE_IN_OUT_POW8 = 11,
    EASE_OUT_IN_POW8 = 12,
};

namespace detail {

// t raised to 2, 4 or 8 by repeated squaring in single precision.
inline float Power(float t, int power) {
    float r = t * t;
    if (power >= 4) r = r * r;
    if (power >= 8) r = r * r;
    return r;
}

// Slow start: from 0 to 100 over 1000 with power 2, the value at 500 is 100 * 0.25 = 25.
template <typename T>
T EaseIn(const T& a, const T& b, std::uint32_t d, std::uint32_t e, int power) {
    const float t = static_cast<float>(e) / static_cast<float>(d);
    return a + (b - a) * Power(t, power);
}

template <typename T>
T EaseOut(const T& a, const T& b, std::uint32_t d, std::uint32_t e, int power) {
    // The share of time still left, falling from 1 to 0. The subtraction is unsigned, so e must
    // not exceed d. At 500 of 1000 with power 2, 0 to 100 gives 100 - 25 = 75.
    const float u = static_cast<float>(d - e) / static_cast<float>(d);
    return b + (a - b) * Power(u, power);
}

}  // namespace detail

// The curve value for easing `code` at elapsed time e of duration d (d > 0).
template <typename T>
T Ease(int code, const T& a, const T& b, std::uint32_t d, std::uint32_t e) {
    using detail::EaseIn;
    using detail::EaseOut;
    static constexpr int kPower[] = {0, 2, 2, 4, 4, 8, 8, 2, 2, 4, 4, 8, 8};
    // Code 0 and any code outside the table run linearly, which also keeps the index below in
    // range.
    if (code < 1 || code > 12) {
        const float t = static_cast<float>(e) / static_cast<float>(d);
        return a + (b - a) * t;
    }
    const int p = kPower[code];
    if (code <= 6) return (code % 2 == 1) ? EaseIn(a, b, d, e, p) : EaseOut(a, b, d, e, p);
    // In-out (odd codes) and out-in (even codes), split at half the duration.
    const std::uint32_t h = d >> 1;
    const T m = (a + b) / 2.0f;
    const bool inFirst = (code % 2 == 1);
    // Each half is a full curve to or from the midpoint. Code 7 from 0 to 100 over 1000 gives 12.5
    // at 250 and 87.5 at 750. With d = 1, h is 0 and the first half is never entered, so nothing
    // divides by zero.
    if (e < h) return inFirst ? EaseIn(a, m, h, e, p) : EaseOut(a, m, h, e, p);
    return inFirst ? EaseOut(m, b, d - h, e - h, p) : EaseIn(m, b, d - h, e - h, p);
}

// A tween driven by polling: Start sets the ends and the clock, each Update recomputes the current
// value from the application time, and GetCurrent reads it.
template <typename T>
class CAction {
public:
    CAction() : from_(), to_(), current_() {}
    CAction(const CAction&) = default;
    CAction& operator=(const CAction&) = default;
    virtual ~CAction() = default;

    // Sets the timing without starting; the end values and the current value stay as they were.
    virtual void Init(unsigned duration, unsigned startTime, int easing, int wait) {
        playing_ = 0;
        duration_ = duration;
        startTime_ = startTime;
        easing_ = easing;
        wait_ = wait;
        scale_ = 1.0f;
    }
    virtual void Reset() {
        startTime_ = duration_ = 0;
        easing_ = wait_ = playing_ = 0;
        scale_ = 1.0f;
    }
    virtual void Start(const T& from, const T& to, unsigned duration, int wait, int easing) {
        current_ = from;
        from_ = from;
        to_ = to;
        duration_ = duration;
        startTime_ = GetAppTime();
        easing_ = easing;
        wait_ = wait;
        if (duration != 0) {
            playing_ = 1;
        } else {
            // A zero duration completes at once, so the end value can be read without any Update.
            playing_ = 0;
            current_ = to_;
            from_ = to_;
        }
    }
    virtual int Update() {
        if (!playing_) return 0;
        // Unsigned subtraction gives the right elapsed time even when the clock wraps.
        const std::uint32_t e = GetAppTime() - startTime_;
        // This test also guarantees Ease a duration above zero and an elapsed time below it.
        if (e >= duration_) {
            current_ = to_;
            playing_ = 0;
        } else {
            current_ = Ease(easing_, from_, to_, duration_, e) * scale_;
        }
        // The call that reaches the end still returns 1, so a caller sees the final value as a
        // change; the next call returns 0.
        return 1;
    }
    virtual int Finish() {
        if (!IsPlaying()) return 0;
        current_ = to_;
        SetPlaying(0);
        return 1;
    }
    virtual void SetStartTime(unsigned ms) { startTime_ = ms; }
    virtual unsigned GetStartTime() const { return startTime_; }
    virtual void SetDuration(unsigned ms) { duration_ = ms; }
    virtual unsigned GetDuration() const { return duration_; }
    virtual void SetFrom(const T& v) { from_ = v; }
    virtual void SetTo(const T& v) { to_ = v; }
    virtual void SetCurrent(const T& v) { current_ = v; }
    virtual const T* GetFrom() const { return &from_; }
    virtual const T* GetTo() const { return &to_; }
    virtual const T* GetCurrent() const { return &current_; }
    // A bitwise test: with playing_ at 1, only an odd wait_ counts, and a wait_ of 2 would give 0.
    virtual int IsWaitPlaying() const { return wait_ & playing_; }
    virtual int IsPlaying() const { return playing_; }
    virtual void SetPlaying(int playing) { playing_ = playing; }
    virtual void SetScale(float scale) { scale_ = scale; }
    virtual float GetScale() const { return scale_; }
    virtual void SetEasing(int easing) { easing_ = easing; }
    virtual int GetEasing() const { return easing_; }

private:
    std::uint32_t startTime_ = 0;
    std::uint32_t duration_ = 0;
    T from_;
    T to_;
    T current_;
    int easing_ = 0;
    int wait_ = 0;
    int playing_ = 0;
    float scale_ = 1.0f;
};

}  // namespace Tavimora::Gamelib
