#include "korvo/sync.h"

#include <algorithm>

// PCG32 (XSH RR variant, O'Neill 2014) with a fixed stream: the same seed gives the same sequence on every
// machine and compiler.

namespace Korvo {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;  // odd: selects the stream
constexpr std::uint32_t kDefaultSeed = 0;

}  // namespace

CRandom::CRandom() { Seed(kDefaultSeed); }

CRandom::CRandom(std::uint32_t seed) { Seed(seed); }

void CRandom::Seed(std::uint32_t seed) {
    state_ = 0;
    Next();
    state_ += seed;
    Next();
}

std::uint32_t CRandom::Next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Lemire's multiply-and-reject: every value of the range is equally likely. The number of draws a call
// takes depends only on the sequence, so results stay reproducible per seed.
int CRandom::GetInt(int a, int b) {
    if (a > b) std::swap(a, b);
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    if (range > 0xFFFFFFFFULL) return static_cast<int>(static_cast<std::int64_t>(a) + Next());
    const auto span = static_cast<std::uint32_t>(range);
    std::uint64_t product = static_cast<std::uint64_t>(Next()) * span;
    auto low = static_cast<std::uint32_t>(product);
    if (low < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(Next()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(product >> 32));
}

// One draw scaled onto [a, b]; both ends can come out (draws 0 and 2^32 - 1).
float CRandom::GetFloat(float a, float b) {
    const double t = Next() / 4294967295.0;
    const double value = a + (static_cast<double>(b) - a) * t;
    const auto lo = static_cast<double>(std::min(a, b));
    const auto hi = static_cast<double>(std::max(a, b));
    return static_cast<float>(std::clamp(value, lo, hi));
}

}  // namespace Korvo
