// Division by 255 without a division, as the blends need it: exact (the floor) for 0 <= x <= 65535, which holds
// every product of two 8-bit channels.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Korvo::Engine {

inline std::uint32_t Div255(std::uint32_t x) { return (x * 0x8081u) >> 23; }

#if defined(__SSE2__)
// The same in each 16-bit lane.
inline __m128i Div255(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7); }
#endif

}  // namespace Korvo::Engine
