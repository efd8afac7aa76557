// Recursive critical section and seeded random numbers.
#pragma once

#include <cstdint>
#include <mutex>

namespace Korvo {

// The same thread may enter a section it already holds.
class CCriticalSection {
public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// A fixed algorithm (the same seed gives the same numbers on every machine).
class CRandom {
public:
    CRandom();
    explicit CRandom(std::uint32_t seed);
    void Seed(std::uint32_t seed);
    // Both ends inclusive; a > b swaps them.
    int GetInt(int a, int b);
    // In [a, b].
    float GetFloat(float a, float b);
    std::uint32_t Next();

private:
    std::uint64_t state_ = 0;
};

}  // namespace Korvo
