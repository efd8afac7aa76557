#include "graphics/pixel_blend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Korvo::Engine {

namespace {

// x / 255 for 0 <= x <= 255 * 255, without a division.
inline std::uint32_t Div255(std::uint32_t x) { return (x + (x >> 8) + 1) >> 8; }

// SDL's packed blitter for plain alpha blending.
inline std::uint32_t AlphaPixel(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t alpha = s >> 24;
    if (alpha == 0) return d;
    if (alpha == 255) return s;
    const std::uint32_t inverse = 255 - alpha;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= (((sc * alpha) >> 8) + ((dc * inverse) >> 8)) << shift;
    }
    const std::uint32_t da = d >> 24;
    return out | ((((alpha * 255) >> 8) + ((da * inverse) >> 8)) << 24);
}

// SDL's generic blitter: modulation, premultiplication, then blend or add.
inline std::uint32_t GenericPixel(std::uint32_t d, std::uint32_t s, bool additive, const Modulation& mod) {
    std::uint32_t sa = s >> 24, sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
    if ((mod.r & mod.g & mod.b) != 255) {
        sr = Div255(sr * mod.r);
        sg = Div255(sg * mod.g);
        sb = Div255(sb * mod.b);
    }
    if (mod.a != 255) sa = Div255(sa * mod.a);
    if (sa == 0) return d;
    if (sa < 255) {
        sr = Div255(sr * sa);
        sg = Div255(sg * sa);
        sb = Div255(sb * sa);
    }
    std::uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
    if (additive) {
        dr = std::min(255u, sr + dr);
        dg = std::min(255u, sg + dg);
        db = std::min(255u, sb + db);
    } else {
        const std::uint32_t inverse = 255 - sa;
        dr = sr + Div255(inverse * dr);
        dg = sg + Div255(inverse * dg);
        db = sb + Div255(inverse * db);
        da = sa + Div255(inverse * da);
    }
    return (da << 24) | (dr << 16) | (dg << 8) | db;
}

void AlphaRow(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The alpha channel's own factor is 255, the colour channels' the source alpha.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i ones = _mm_set1_epi16(255);
    const __m128i alphaFactor = _mm_and_si128(alphaLanes, ones);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_and_si128(s, alphaMask);
        const __m128i transparent = _mm_cmpeq_epi32(a, zero);
        if (_mm_movemask_epi8(transparent) == 0xFFFF) continue;
        const __m128i opaque = _mm_cmpeq_epi32(a, alphaMask);
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // Each pixel's alpha in all four 16-bit lanes of its half.
        const __m128i a32 = _mm_srli_epi32(s, 24);
        const __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
        const __m128i alo = _mm_unpacklo_epi32(a16, a16), ahi = _mm_unpackhi_epi32(a16, a16);
        const __m128i flo = _mm_or_si128(_mm_andnot_si128(alphaLanes, alo), alphaFactor);
        const __m128i fhi = _mm_or_si128(_mm_andnot_si128(alphaLanes, ahi), alphaFactor);
        const __m128i ilo = _mm_sub_epi16(ones, alo), ihi = _mm_sub_epi16(ones, ahi);
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        const __m128i rlo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(slo, flo), 8),
                                          _mm_srli_epi16(_mm_mullo_epi16(dlo, ilo), 8));
        const __m128i rhi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(shi, fhi), 8),
                                          _mm_srli_epi16(_mm_mullo_epi16(dhi, ihi), 8));
        __m128i out = _mm_packus_epi16(rlo, rhi);
        // Transparent pixels keep the target, opaque ones are copied.
        out = _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, out));
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < count; ++i) dst[i] = AlphaPixel(dst[i], src[i]);
}

// The generic blend, branch-free: a modulation or premultiplication by 255 changes nothing, and a source
// alpha of 0 leaves the target as it is in both blends.
void GenericRow(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i alphaFull = _mm_and_si128(alphaLanes, full);
    const __m128i factor = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    // x / 255 in each 16-bit lane, for x <= 255 * 255.
    const auto div255 = [one](__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), one), 8);
    };
    const auto blendHalf = [&](__m128i s, __m128i d) {
        s = div255(_mm_mullo_epi16(s, factor));
        __m128i sa = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
        sa = _mm_shufflehi_epi16(sa, _MM_SHUFFLE(3, 3, 3, 3));
        // Premultiplied colour; the alpha lane times 255 / 255 stays.
        s = div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_andnot_si128(alphaLanes, sa), alphaFull)));
        if (additive) {
            const __m128i sum = _mm_min_epi16(_mm_add_epi16(s, d), full);
            return _mm_or_si128(_mm_andnot_si128(alphaLanes, sum), _mm_and_si128(alphaLanes, d));
        }
        return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, sa))));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = blendHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blendHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) {
        if ((src[i] >> 24) != 0) dst[i] = GenericPixel(dst[i], src[i], additive, mod);
    }
}

}  // namespace

void BlendRowGeneric(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod) {
    GenericRow(dst, src, count, additive, mod);
}

void FillRow(std::uint32_t* dst, int count, std::uint32_t colour, bool additive) {
    constexpr int kChunk = 64;
    std::uint32_t source[kChunk];
    std::fill(source, source + kChunk, colour);
    for (int i = 0; i < count; i += kChunk) GenericRow(dst + i, source, std::min(kChunk, count - i), additive, Modulation{});
}

std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, bool additive, const Modulation& mod) {
    if (!additive && mod.None()) return AlphaPixel(dst, src);
    return GenericPixel(dst, src, additive, mod);
}

void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod) {
    if (!additive && mod.None()) {
        AlphaRow(dst, src, count);
        return;
    }
    GenericRow(dst, src, count, additive, mod);
}

}  // namespace Korvo::Engine
