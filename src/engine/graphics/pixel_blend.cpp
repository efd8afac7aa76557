/*
 * Blends, fills and stretches rows of 32-bit pixels whose alpha is the top byte. Two integer rules
 * exist: a shift by 8 for plain alpha, and a division by 255 for modulated, faded or added pixels
 * and for blended fills. BlendRow picks the rule, then the processor's vector level picks the row
 * function; AVX2 rows pass their remainder to the SSE2 ones, and those finish with the scalar
 * pixel functions. The scalar functions therefore define the result that every vector lane must
 * reproduce exactly. LinearStretch is independent of this: Prepare must succeed before Row, which
 * reuses a scratch row in the object.
 */
#include "graphics/pixel_blend.h"

#include <algorithm>
#include <cstring>

#include "graphics/div255.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace Korvo::Engine {

namespace {

// SDL's packed blitter for plain alpha blending.
inline std::uint32_t AlphaPixel(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t alpha = s >> 24;
    // Both shortcuts are part of the result, not only faster: the formula below would turn a
    // channel of 255 into 254 at alpha 255, and would darken the target at alpha 0.
    if (alpha == 0) return d;
    if (alpha == 255) return s;
    const std::uint32_t inverse = 255 - alpha;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // Each product is truncated on its own: source 200 at alpha 128 over 100 gives 25600 >> 8
        // = 100 plus 12700 >> 8 = 49, so 149. The two parts add up to 254 at most, so nothing
        // carries into the next channel.
        out |= (((sc * alpha) >> 8) + ((dc * inverse) >> 8)) << shift;
    }
    const std::uint32_t da = d >> 24;
    // Alpha follows the same truncation with a factor of 255, so an opaque target drops a little:
    // source alpha 128 over 255 gives 127 + 126 = 253.
    return out | ((((alpha * 255) >> 8) + ((da * inverse) >> 8)) << 24);
}

// SDL's generic blitter: modulation, premultiplication, then blend or add.
inline std::uint32_t GenericPixel(std::uint32_t d, std::uint32_t s, bool additive, const Modulation& mod) {
    std::uint32_t sa = s >> 24, sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
    // For 8-bit factors the AND is 255 only when all three are 255, which makes the modulation a
    // no-op.
    if ((mod.r & mod.g & mod.b) != 255) {
        sr = Div255(sr * mod.r);
        sg = Div255(sg * mod.g);
        sb = Div255(sb * mod.b);
    }
    if (mod.a != 255) sa = Div255(sa * mod.a);
    // Tested after the modulation, since fading can bring a small alpha to 0: 1 * 100 / 255 is 0.
    if (sa == 0) return d;
    if (sa < 255) {
        sr = Div255(sr * sa);
        sg = Div255(sg * sa);
        sb = Div255(sb * sa);
    }
    std::uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
    if (additive) {
        // Adding can pass 255 and is clamped; the target's alpha is left alone, unlike in the
        // blend below.
        dr = std::min(255u, sr + dr);
        dg = std::min(255u, sg + dg);
        db = std::min(255u, sb + db);
    } else {
        const std::uint32_t inverse = 255 - sa;
        // No clamp is needed: a premultiplied channel is at most sa and the target's share at most
        // 255 - sa. Source 200 at alpha 128 over 100 gives 100 + 49 = 149.
        dr = sr + Div255(inverse * dr);
        dg = sg + Div255(inverse * dg);
        db = sb + Div255(inverse * db);
        da = sa + Div255(inverse * da);
    }
    return (da << 24) | (dr << 16) | (dg << 8) | db;
}

// AlphaPixel for a whole row: groups of four in vectors, then the last pixels one by one, or the
// whole row that way without SSE2.
void AlphaRowSse2(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The alpha channel's own factor is 255, the colour channels' the source alpha.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i ones = _mm_set1_epi16(255);
    const __m128i alphaFactor = _mm_and_si128(alphaLanes, ones);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        // Unaligned loads and stores are used because a row may start at any pixel.
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_and_si128(s, alphaMask);
        const __m128i transparent = _mm_cmpeq_epi32(a, zero);
        // A group that is wholly transparent or wholly opaque is settled here without reading the
        // target.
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
        // Only the source's factor is replaced by 255 in the alpha lanes; the target's factor, 255
        // minus alpha, applies to all four channels, as in AlphaPixel.
        const __m128i flo = _mm_or_si128(_mm_andnot_si128(alphaLanes, alo), alphaFactor);
        const __m128i fhi = _mm_or_si128(_mm_andnot_si128(alphaLanes, ahi), alphaFactor);
        const __m128i ilo = _mm_sub_epi16(ones, alo), ihi = _mm_sub_epi16(ones, ahi);
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        // Products reach at most 255 * 255 = 65025, which fits 16 unsigned bits, so the low half
        // of the multiply is the full product and the shift must be the logical one.
        const __m128i rlo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(slo, flo), 8),
                                          _mm_srli_epi16(_mm_mullo_epi16(dlo, ilo), 8));
        const __m128i rhi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(shi, fhi), 8),
                                          _mm_srli_epi16(_mm_mullo_epi16(dhi, ihi), 8));
        __m128i out = _mm_packus_epi16(rlo, rhi);
        // Transparent pixels keep the target, opaque ones are copied.
        out = _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, out));
        // A mixed group has been through the formula as a whole, so its opaque pixels are put back
        // here, for the reason AlphaPixel returns them early.
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < count; ++i) dst[i] = AlphaPixel(dst[i], src[i]);
}

#if defined(__SSE2__)
// The generic blend of eight 16-bit lanes (two pixels) of source and target, branch-free: a modulation or
// premultiplication by 255 changes nothing, and a source alpha of 0 leaves the target as it is in both blends.
inline __m128i GenericLanesSse2(__m128i s, __m128i d, __m128i factor, bool additive) {
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i alphaFull = _mm_and_si128(alphaLanes, full);
    // Modulates colour and alpha in one multiply, so the alpha spread below is already the faded
    // one.
    s = Div255(_mm_mullo_epi16(s, factor));
    // Lane 3 of each pixel holds alpha; the two shuffles copy it over the lanes of the lower and
    // the upper pixel.
    __m128i sa = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    sa = _mm_shufflehi_epi16(sa, _MM_SHUFFLE(3, 3, 3, 3));
    // Premultiplied colour; the alpha lane times 255 / 255 stays.
    s = Div255(_mm_mullo_epi16(s, _mm_or_si128(_mm_andnot_si128(alphaLanes, sa), alphaFull)));
    if (additive) {
        // The sum is at most 510, so the signed minimum is good enough to clamp it. The alpha
        // lanes are then taken from the target, as GenericPixel does when adding.
        const __m128i sum = _mm_min_epi16(_mm_add_epi16(s, d), full);
        return _mm_or_si128(_mm_andnot_si128(alphaLanes, sum), _mm_and_si128(alphaLanes, d));
    }
    // Here the alpha lane of s still holds sa, so alpha comes out as sa + (255 - sa) * da / 255
    // with no separate step.
    return _mm_add_epi16(s, Div255(_mm_mullo_epi16(d, _mm_sub_epi16(full, sa))));
}

inline __m128i ModulationFactorSse2(const Modulation& mod) {
    // The arguments run from the highest lane down, so lanes 0 to 3 get b, g, r, a, the order in
    // which a little-endian pixel unpacks.
    return _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
}
#endif

// GenericPixel for a row, four pixels at a time. The lane function needs no branches for special
// alphas, so mixed groups need no repair afterwards.
void GenericRowSse2(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = ModulationFactorSse2(mod);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // This looks at the source's own alpha, before modulation. A group faded to nothing by
        // mod.a still passes through the blend, which writes the target back unchanged.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = GenericLanesSse2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), factor, additive);
        const __m128i hi = GenericLanesSse2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), factor, additive);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) {
        if ((src[i] >> 24) != 0) dst[i] = GenericPixel(dst[i], src[i], additive, mod);
    }
}

// The generic blend of a picture only faded (its colour not modulated, not added). An opaque source pixel's
// alpha becomes the fade F and every channel, alpha included, is c * F / 255 + d * (255 - F) / 255: four
// pixels of opaque texels take two multiplies and two divisions a lane; any other four the generic blend.
void FadedRowSse2(std::uint32_t* dst, const std::uint32_t* src, int count, const Modulation& mod) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = ModulationFactorSse2(mod);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    // The two weights add up to 255, so a lane's two quotients add up to 255 at most. With F =
    // 128, 200 over 100 gives 100 + 49 = 149, and alpha 255 over 255 gives 128 + 127 = 255: an
    // opaque target stays opaque.
    const __m128i fade = _mm_set1_epi16(mod.a), keep = _mm_set1_epi16(short(255 - mod.a));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i a = _mm_and_si128(s, alphaMask);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        __m128i lo, hi;
        // The short form holds only when all four texels are opaque, because only then is every
        // pixel's faded alpha equal to F. One translucent texel sends the group to the full blend.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) == 0xFFFF) {
            lo = _mm_add_epi16(Div255(_mm_mullo_epi16(slo, fade)), Div255(_mm_mullo_epi16(dlo, keep)));
            hi = _mm_add_epi16(Div255(_mm_mullo_epi16(shi, fade)), Div255(_mm_mullo_epi16(dhi, keep)));
        } else {
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
            lo = GenericLanesSse2(slo, dlo, factor, false);
            hi = GenericLanesSse2(shi, dhi, factor, false);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) {
        if ((src[i] >> 24) != 0) dst[i] = GenericPixel(dst[i], src[i], false, mod);
    }
}

// A colour blended over `count` pixels by the generic rule, its alpha A neither 0 nor 255: every channel is
// its premultiplied value (the colour's c * A / 255, A itself for alpha) + d * (255 - A) / 255.
void FillBlendedSse2(std::uint32_t* dst, int count, std::uint32_t colour) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const std::uint32_t alpha = colour >> 24;
    // Both unpacked pixels are the same colour, so this one vector serves the lower and the upper
    // half of each group.
    const __m128i lanes = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // The source's share is the same for the whole run and is computed once. The alpha lanes are
    // taken unmultiplied, since A * A / 255 would be too small.
    const __m128i premultiplied =
        _mm_or_si128(_mm_andnot_si128(alphaLanes, Div255(_mm_mullo_epi16(lanes, _mm_set1_epi16(short(alpha))))),
                     _mm_and_si128(alphaLanes, lanes));
    const __m128i keep = _mm_set1_epi16(short(255 - alpha));
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = _mm_add_epi16(premultiplied, Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep)));
        const __m128i hi = _mm_add_epi16(premultiplied, Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // The vector loop applies no modulation, so this remainder agrees with it only while a default
    // Modulation has all factors at 255.
    for (; i < count; ++i) dst[i] = GenericPixel(dst[i], colour, false, Modulation{});
}

#if defined(__x86_64__) && defined(__GNUC__)
// Marks that the AVX2 rows exist in this build. Their target attribute lets them use instructions
// the rest of the file need not be built for, so they may be entered only after the processor
// check.
#define KORVO_BLEND_AVX2 1
// The same rows eight pixels at a time. AVX2 unpacks and packs within each 128-bit half, so unpacking a
// vector to 16-bit lanes and packing it back keeps the pixels in order, and every lane computes exactly what
// the SSE2 rows compute; the remainder goes to them.
__attribute__((target("avx2"))) void AlphaRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i ones = _mm256_set1_epi16(255);
    const __m256i alphaFactor = _mm256_and_si256(alphaLanes, ones);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i a = _mm256_and_si256(s, alphaMask);
        const __m256i transparent = _mm256_cmpeq_epi32(a, zero);
        // The mask has one bit for each of the 32 bytes, so it fills an int; it is made unsigned
        // to compare with all ones.
        const unsigned transparentBits = unsigned(_mm256_movemask_epi8(transparent));
        if (transparentBits == 0xFFFFFFFFu) continue;
        const __m256i opaque = _mm256_cmpeq_epi32(a, alphaMask);
        if (unsigned(_mm256_movemask_epi8(opaque)) == 0xFFFFFFFFu) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i a32 = _mm256_srli_epi32(s, 24);
        const __m256i a16 = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
        const __m256i alo = _mm256_unpacklo_epi32(a16, a16), ahi = _mm256_unpackhi_epi32(a16, a16);
        const __m256i flo = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, alo), alphaFactor);
        const __m256i fhi = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, ahi), alphaFactor);
        const __m256i ilo = _mm256_sub_epi16(ones, alo), ihi = _mm256_sub_epi16(ones, ahi);
        const __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
        const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
        const __m256i rlo = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(slo, flo), 8),
                                             _mm256_srli_epi16(_mm256_mullo_epi16(dlo, ilo), 8));
        const __m256i rhi = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(shi, fhi), 8),
                                             _mm256_srli_epi16(_mm256_mullo_epi16(dhi, ihi), 8));
        __m256i out = _mm256_packus_epi16(rlo, rhi);
        // Each selection takes its second operand where the mask is set. A pixel is never both
        // transparent and opaque, so the order of the two does not matter.
        out = _mm256_blendv_epi8(out, d, transparent);
        out = _mm256_blendv_epi8(out, s, opaque);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    // At most seven pixels are left: the SSE2 row takes four if it can and AlphaPixel the rest.
    AlphaRowSse2(dst + i, src + i, count - i);
}

// x / 255 in each 16-bit lane, for x <= 255 * 255 (the same floor as Div255, by a multiply).
__attribute__((target("avx2"))) inline __m256i Div255Avx2(__m256i x) {
    // The multiplier is about 2^23 / 255, and the two shifts remove 16 + 7 bits: 25600 becomes
    // 12850, then 100, which is 25600 / 255 rounded down. As a short the constant is negative, so
    // the multiply must be the unsigned one.
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

// The generic blend of sixteen 16-bit lanes (four pixels) of source and target.
__attribute__((target("avx2"))) inline __m256i GenericLanesAvx2(__m256i s, __m256i d, __m256i factor, bool additive) {
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i alphaFull = _mm256_and_si256(alphaLanes, full);
    s = Div255Avx2(_mm256_mullo_epi16(s, factor));
    // These shuffles work within each 128-bit half, so they spread the alpha of all four pixels
    // just as the SSE2 pair does for two.
    __m256i sa = _mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
    sa = _mm256_shufflehi_epi16(sa, _MM_SHUFFLE(3, 3, 3, 3));
    s = Div255Avx2(_mm256_mullo_epi16(s, _mm256_or_si256(_mm256_andnot_si256(alphaLanes, sa), alphaFull)));
    if (additive) {
        const __m256i sum = _mm256_min_epi16(_mm256_add_epi16(s, d), full);
        return _mm256_or_si256(_mm256_andnot_si256(alphaLanes, sum), _mm256_and_si256(alphaLanes, d));
    }
    return _mm256_add_epi16(s, Div255Avx2(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, sa))));
}

// GenericRowSse2 eight pixels at a time; the skip test and the lane arithmetic must stay in step
// with it, or a pixel's result would depend on its place in the row.
__attribute__((target("avx2"))) void GenericRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int count,
                                                    bool additive, const Modulation& mod) {
    int i = 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i factor = _mm256_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b, mod.a, mod.r,
                                            mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), zero))) == 0xFFFFFFFFu)
            continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i lo =
            GenericLanesAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), factor, additive);
        const __m256i hi =
            GenericLanesAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), factor, additive);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    GenericRowSse2(dst + i, src + i, count - i, additive, mod);
}

// FadedRowSse2 eight pixels at a time.
__attribute__((target("avx2"))) void FadedRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int count,
                                                  const Modulation& mod) {
    int i = 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i factor = _mm256_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b, mod.a, mod.r,
                                            mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i fade = _mm256_set1_epi16(mod.a), keep = _mm256_set1_epi16(short(255 - mod.a));
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i a = _mm256_and_si256(s, alphaMask);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
        const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
        __m256i lo, hi;
        // Opacity is tested first: such a group needs neither the skip test nor the general blend,
        // and F is the alpha of all eight pixels.
        if (unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaMask))) == 0xFFFFFFFFu) {
            lo = _mm256_add_epi16(Div255Avx2(_mm256_mullo_epi16(slo, fade)), Div255Avx2(_mm256_mullo_epi16(dlo, keep)));
            hi = _mm256_add_epi16(Div255Avx2(_mm256_mullo_epi16(shi, fade)), Div255Avx2(_mm256_mullo_epi16(dhi, keep)));
        } else {
            if (unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero))) == 0xFFFFFFFFu) continue;
            lo = GenericLanesAvx2(slo, dlo, factor, false);
            hi = GenericLanesAvx2(shi, dhi, factor, false);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    FadedRowSse2(dst + i, src + i, count - i, mod);
}

// FillBlendedSse2 eight pixels at a time.
__attribute__((target("avx2"))) void FillBlendedAvx2(std::uint32_t* dst, int count, std::uint32_t colour) {
    int i = 0;
    const __m256i zero = _mm256_setzero_si256();
    const std::uint32_t alpha = colour >> 24;
    const __m256i lanes = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(colour)), zero);
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    // Built once as in FillBlendedSse2, alpha lanes again unmultiplied; the unpacked colour
    // repeats in both 128-bit halves.
    const __m256i premultiplied = _mm256_or_si256(
        _mm256_andnot_si256(alphaLanes, Div255Avx2(_mm256_mullo_epi16(lanes, _mm256_set1_epi16(short(alpha))))),
        _mm256_and_si256(alphaLanes, lanes));
    const __m256i keep = _mm256_set1_epi16(short(255 - alpha));
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i lo =
            _mm256_add_epi16(premultiplied, Div255Avx2(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep)));
        const __m256i hi =
            _mm256_add_epi16(premultiplied, Div255Avx2(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    FillBlendedSse2(dst + i, count - i, colour);
}
#endif

// The widest rows the processor runs, chosen once; tests may ask for the SSE2 rows.
BlendVectors& Vectors() {
    // A static local is initialised on the first call, so the processor is asked once. The
    // function returns a reference so that UseBlendVectors can overwrite the choice for later
    // rows.
    static BlendVectors chosen = [] {
#if defined(KORVO_BLEND_AVX2)
        if (__builtin_cpu_supports("avx2")) return BlendVectors::kAvx2;
#endif
        return BlendVectors::kSse2;
    }();
    return chosen;
}

void AlphaRow(std::uint32_t* dst, const std::uint32_t* src, int count) {
#if defined(KORVO_BLEND_AVX2)
    if (Vectors() == BlendVectors::kAvx2) return AlphaRowAvx2(dst, src, count);
#endif
    AlphaRowSse2(dst, src, count);
}

void GenericRow(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod) {
    // Unmodulated colour without adding is all the faded rows need. No modulation at all also
    // qualifies: with F = 255 an opaque texel becomes c * 255 / 255 + d * 0, a plain copy.
    const bool faded = !additive && (mod.r & mod.g & mod.b) == 255;
#if defined(KORVO_BLEND_AVX2)
    if (Vectors() == BlendVectors::kAvx2) {
        if (faded) return FadedRowAvx2(dst, src, count, mod);
        return GenericRowAvx2(dst, src, count, additive, mod);
    }
#endif
    if (faded) return FadedRowSse2(dst, src, count, mod);
    GenericRowSse2(dst, src, count, additive, mod);
}

}  // namespace

BlendVectors UsedBlendVectors() { return Vectors(); }

// Returns false and leaves the choice as it was when AVX2 is not in the build or the processor
// lacks it; accepting it there would run instructions that cannot execute.
bool UseBlendVectors(BlendVectors vectors) {
    if (vectors == BlendVectors::kAvx2) {
#if defined(KORVO_BLEND_AVX2)
        if (!__builtin_cpu_supports("avx2")) return false;
#else
        return false;
#endif
    }
    Vectors() = vectors;
    return true;
}

// Uses the 255 rule even with neutral modulation, where BlendRow would take the shift rule. The
// two differ: white at alpha 128 over opaque white gives 255 here and 253 there.
void BlendRowGeneric(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod) {
    GenericRow(dst, src, count, additive, mod);
}

void FillRow(std::uint32_t* dst, int count, std::uint32_t colour, bool additive) {
    if (!additive) {
        // Alpha 0 leaves the target, 255 sets the colour.
        const std::uint32_t alpha = colour >> 24;
        // A count of zero or less also ends here, before the fill computes an end pointer from it.
        if (alpha == 0 || count <= 0) return;
        if (alpha == 255) {
            std::fill(dst, dst + count, colour);
            return;
        }
#if defined(KORVO_BLEND_AVX2)
        // The blended fill follows the generic rule, not AlphaPixel's, whatever vector level is in
        // use.
        if (Vectors() == BlendVectors::kAvx2) return FillBlendedAvx2(dst, count, colour);
#endif
        return FillBlendedSse2(dst, count, colour);
    }
    // An additive fill has no row function of its own, so a short run of the colour on the stack
    // serves as the source again and again: 150 pixels go as 64, 64 and 22.
    constexpr int kChunk = 64;
    std::uint32_t source[kChunk];
    std::fill(source, source + kChunk, colour);
    for (int i = 0; i < count; i += kChunk) GenericRow(dst + i, source, std::min(kChunk, count - i), additive, Modulation{});
}

void SetPixels(std::uint32_t* dst, std::size_t count, std::uint32_t colour) {
#if defined(__x86_64__) && defined(__GNUC__)
    // Pixels are 4 bytes, so writing a single one is enough to bring the pointer to an 8-byte
    // boundary for the paired stores.
    if ((reinterpret_cast<std::uintptr_t>(dst) & 7) != 0 && count > 0) {
        *dst++ = colour;
        --count;
    }
    std::size_t words = count / 2;
    // The string store advances its pointer register, so it gets a copy; dst is still needed for
    // an odd last pixel. Six pixels from a misaligned start go as one, then two pairs, then
    // dst[4].
    std::uint32_t* at = dst;
    const std::uint64_t pair = (std::uint64_t(colour) << 32) | colour;
    // Stores the pair `words` times, and nothing for 0. Pointer and count are in-out operands
    // because the instruction changes them, and the memory clobber tells the compiler that pixels
    // were written.
    asm volatile("rep stosq" : "+D"(at), "+c"(words) : "a"(pair) : "memory");
    if (count % 2 != 0) dst[count - 1] = colour;
#else
    std::fill_n(dst, count, colour);
#endif
}

// Works out where destination samples fall on a source axis in 16.16 fixed point, and how many at
// each end lack a source pixel on both sides.
LinearStretch::Axis LinearStretch::Measure(int srcN, int dstN) {
    Axis axis;
    // Prepare limits srcN to 65535, so the shift stays within 32 unsigned bits, and refuses a dstN
    // of 0.
    axis.step = int((std::uint32_t(srcN) << 16) / std::uint32_t(dstN));
    // The first sample at the middle of the first step, rounded, less half a source pixel.
    const std::int64_t half = (std::int64_t(axis.step) * 0x8000 + 0x8000) >> 16;
    axis.start = half - 0x8000;
    std::int64_t at = axis.start;
    for (int i = 0; i < dstN; ++i, at += axis.step) {
        // Stretching 4 pixels to 8 gives step 32768 and start -16384, a quarter pixel before the
        // first centre. Sample 0 is left of it, samples 1 to 6 have index 0, 0, 1, 1, 2, 2, and
        // sample 7 has index 3, past srcN - 2, so each pad is 1.
        if (at < 0) {
            ++axis.leftPad;
        } else if (int(std::uint32_t(at) >> 16) > srcN - 2) {
            ++axis.rightPad;
        }
    }
    return axis;
}

// Builds the tables Row reads. Refused sizes return before any member changes, and the sizes of
// the last success return at once with its tables kept. Each source side needs 2 pixels, because
// interpolation reads a neighbour.
bool LinearStretch::Prepare(int srcW, int srcH, int dstW, int dstH) {
    if (srcW < 2 || srcH < 2 || dstW <= 0 || dstH <= 0 || srcW > 65535 || srcH > 65535 || dstW > 65535 ||
        dstH > 65535)
        return false;
    if (srcW == srcW_ && srcH == srcH_ && dstW == dstW_ && dstH == dstH_) return true;
    srcW_ = srcW, srcH_ = srcH, dstW_ = dstW, dstH_ = dstH;
    rows_ = Measure(srcH, dstH);
    const Axis cols = Measure(srcW, dstW);
    columns_.resize(static_cast<std::size_t>(dstW));
    weights_.resize(static_cast<std::size_t>(dstW));
    // The position starts at the first unpadded column, because the loop advances it only in the
    // middle branch.
    std::int64_t at = cols.start + std::int64_t(cols.leftPad) * cols.step;
    for (int i = 0; i < dstW; ++i) {
        int index = 0, frac = 0;
        if (i < cols.leftPad) {
            index = 0, frac = 0;
        } else if (i >= dstW - cols.rightPad) {
            // Weight 128 on the right neighbour yields the last source pixel alone, while the pair
            // read still ends inside the row; index srcW - 1 would read past it.
            index = srcW - 2, frac = 128;
        } else {
            index = int(std::uint32_t(at) >> 16);
            // The fraction keeps 7 bits: position 49152 gives index 0 and 49152 >> 9 = 96, so
            // 96/128 of the right pixel and 32/128 of the left.
            frac = int(std::uint32_t(at >> 9) & 127);
            at += cols.step;
        }
        // An offset in channels, not pixels, since the blended row holds four values a pixel.
        columns_[static_cast<std::size_t>(i)] = index * 4;
        // The right weight sits in the high half and the left in the low, matching the left-right
        // pairs that the multiply-add in Row works on.
        weights_[static_cast<std::size_t>(i)] = std::int32_t((std::uint32_t(frac) << 16) | std::uint32_t(128 - frac));
    }
    blended_.resize(static_cast<std::size_t>(srcW) * 4);
    return true;
}

// Makes destination row y, from 0 to dstH_ - 1, by blending two source rows into the scratch row
// and then interpolating across it. The pitch counts pixels, not bytes, as it is added to a pixel
// pointer.
void LinearStretch::Row(const std::uint32_t* src, std::ptrdiff_t pitch, int y, std::uint32_t* out) {
    // The row's two source rows and the lower one's weight; rows beyond the edges take the edge row alone.
    const std::int64_t at = rows_.start + std::int64_t(y) * rows_.step;
    int index = 0, below = 0, frac = 0;
    if (y < rows_.leftPad) {
        index = 0;
    } else if (y > dstH_ - 1 - rows_.rightPad) {
        // With `below` and `frac` left at 0 both pointers name this row and it gets the full
        // weight 128, so no row past the last is read.
        index = srcH_ - 1;
    } else {
        index = int(std::uint32_t(at) >> 16);
        frac = int(std::uint32_t(at >> 9) & 127);
        below = 1;
    }
    const auto* upper = reinterpret_cast<const std::uint8_t*>(src + index * pitch);
    const auto* lower = reinterpret_cast<const std::uint8_t*>(src + (index + below) * pitch);
    const unsigned f1 = unsigned(frac), f0 = 128u - f1;
    std::uint16_t* v = blended_.data();
    // The vertical sum is kept at 7 extra bits instead of being rounded here. Its maximum, 255 *
    // 128 = 32640, still fits a signed 16-bit lane, which the multiply-add below requires.
    for (int i = 0; i < srcW_ * 4; ++i) v[i] = static_cast<std::uint16_t>(upper[i] * f0 + lower[i] * f1);
    // (Locals: the vector stores below may alias anything, members included.)
    const std::int32_t* columns = columns_.data();
    const std::int32_t* weightsOf = weights_.data();
    const int width = dstW_;
    int x = 0;
#if defined(__SSE2__)
    // Per pixel: the left and right pixels' lanes side by side, then one multiply-add per channel with the
    // column's weights; four pixels packed and stored at once.
    const auto pixel = [&](int column) {
        // Loads eight values, the left pixel and its right neighbour. The index is at most srcW_ -
        // 2, so the load ends inside the scratch row.
        const __m128i both =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + columns[column]));
        const __m128i pairs = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
        const __m128i weights = _mm_set1_epi32(weightsOf[column]);
        // The shift removes both 7-bit weights at once. Channels 100 and 200 with weights 32 and
        // 96 give 12800 * 32 + 25600 * 96 = 2867200, and >> 14 makes 175.
        return _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 14);
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i low = _mm_packs_epi32(pixel(x), pixel(x + 1));
        const __m128i high = _mm_packs_epi32(pixel(x + 2), pixel(x + 3));
        // Every value is 255 at most by now, so the packing only narrows and never clamps.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    // The same arithmetic for the last columns, or for all of them without SSE2; a change to
    // weights or shift must be made in both.
    for (; x < width; ++x) {
        const std::uint16_t* left = v + columns[x];
        const std::uint32_t weights = std::uint32_t(weightsOf[x]);
        const std::uint32_t wl = weights & 0xFFFF, wr = weights >> 16;
        std::uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c) pixel |= ((std::uint32_t(left[c]) * wl + std::uint32_t(left[c + 4]) * wr) >> 14) << (8 * c);
        out[x] = pixel;
    }
}

std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, bool additive, const Modulation& mod) {
    // The same choice of rule as in BlendRow, so a pixel blended alone equals the one blended
    // within a row.
    if (!additive && mod.None()) return AlphaPixel(dst, src);
    return GenericPixel(dst, src, additive, mod);
}

void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod) {
    // Only a plain blend without modulation may take the shift rule, which handles neither factors
    // nor adding.
    if (!additive && mod.None()) {
        AlphaRow(dst, src, count);
        return;
    }
    GenericRow(dst, src, count, additive, mod);
}

}  // namespace Korvo::Engine
