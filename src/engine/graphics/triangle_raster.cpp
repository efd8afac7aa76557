#include "graphics/triangle_raster.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/div255.h"
#include "graphics/geometry_guard.h"
#include "graphics/pixel_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Korvo::Engine {

namespace {

struct Fixed {
    int x, y;
};

// (b - a) x (c - a).
inline int Cross(const Fixed& a, const Fixed& b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

// The least and the most of three, compared pairwise: std::min and std::max of a list were compiled as a loop over
// the list kept in memory.
inline int Least(int a, int b, int c) { return std::min(a, std::min(b, c)); }
inline int Most(int a, int b, int c) { return std::max(a, std::max(b, c)); }

// Whether the edge a -> b is a top or left edge for the winding.
inline bool TopLeft(const Fixed& a, const Fixed& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

constexpr float kLimit = kGeometryLimit;

bool InRange(float v, float low, float high) { return v >= low && v <= high; }  // false for NaN

// Whether the renderer refuses a textured list outright (and draws none of it): a texture coordinate outside
// [0, 1]. A coordinate that is not a number passes its check.
bool RefusedList(const SDL_Vertex* vertices, int count) {
    bool outside = false;
    for (int i = 0; i < count; ++i) {
        const float u = vertices[i].tex_coord.x, v = vertices[i].tex_coord.y;
        outside |= (u < 0.0f) | (u > 1.0f) | (v < 0.0f) | (v > 1.0f);
    }
    return outside;
}

// Whether every texture coordinate lies in [0, 1] and every corner within the limits (not so for a coordinate
// that is not a number): what a model's lists nearly always are, found without looking corner by corner. Then
// also the box of the corners, truncated to whole pixels as the renderer places them.
struct ListBounds {
    bool within = false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};
ListBounds AllWithin(const SDL_Vertex* vertices, int count) {
    ListBounds bounds;
    if (count <= 0) return bounds;
#if defined(__SSE2__)
    // Position and texture coordinates side by side, (x, y, u, v), against their bounds at once.
    const __m128 low = _mm_setr_ps(-kLimit, -kLimit, 0.0f, 0.0f), high = _mm_setr_ps(kLimit, kLimit, 1.0f, 1.0f);
    __m128 within = _mm_castsi128_ps(_mm_set1_epi32(-1));
    __m128 lowest = _mm_set1_ps(kLimit), highest = _mm_set1_ps(-kLimit);
    for (int i = 0; i < count; ++i) {
        const SDL_Vertex& v = vertices[i];
        const __m128 position = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.position)));
        const __m128 texture = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.tex_coord)));
        const __m128 values = _mm_movelh_ps(position, texture);
        within = _mm_and_ps(within, _mm_and_ps(_mm_cmpge_ps(values, low), _mm_cmple_ps(values, high)));
        lowest = _mm_min_ps(lowest, position);
        highest = _mm_max_ps(highest, position);
    }
    bounds.within = _mm_movemask_ps(within) == 0xF;
    alignas(16) float low4[4], high4[4];
    _mm_store_ps(low4, lowest);
    _mm_store_ps(high4, highest);
    const float minX = low4[0], minY = low4[1], maxX = high4[0], maxY = high4[1];
#else
    bool within = true;
    float minX = kLimit, minY = kLimit, maxX = -kLimit, maxY = -kLimit;
    for (int i = 0; i < count; ++i) {
        const SDL_Vertex& v = vertices[i];
        within &= InRange(v.tex_coord.x, 0.0f, 1.0f) & InRange(v.tex_coord.y, 0.0f, 1.0f) &
                  InRange(v.position.x, -kLimit, kLimit) & InRange(v.position.y, -kLimit, kLimit);
        minX = std::min(minX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxX = std::max(maxX, v.position.x);
        maxY = std::max(maxY, v.position.y);
    }
    bounds.within = within;
#endif
    if (bounds.within) {
        // Truncation keeps the order: every corner's whole pixel lies within the box of these.
        bounds.minX = static_cast<int>(minX);
        bounds.minY = static_cast<int>(minY);
        bounds.maxX = static_cast<int>(maxX);
        bounds.maxY = static_cast<int>(maxY);
    }
    return bounds;
}

bool RectanglePair(const SDL_Vertex* t) {
    // Six vertices on only two distinct x and two distinct y: two triangles that may make a rectangle.
    float xs[2] = {t[0].position.x, t[0].position.x}, ys[2] = {t[0].position.y, t[0].position.y};
    int nx = 1, ny = 1;
    for (int i = 1; i < 6; ++i) {
        const float x = t[i].position.x, y = t[i].position.y;
        if (x != xs[0] && (nx == 1 || x != xs[1])) {
            if (nx == 2) return false;
            xs[nx++] = x;
        }
        if (y != ys[0] && (ny == 1 || y != ys[1])) {
            if (ny == 2) return false;
            ys[ny++] = y;
        }
    }
    return true;
}

}  // namespace

bool PlainGeometry(SDL_Renderer* renderer, int width, int height) {
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    return !SDL_RenderIsClipEnabled(renderer) && scaleX == 1.0f && scaleY == 1.0f && viewport.x == 0 &&
           viewport.y == 0 && viewport.w == width && viewport.h == height;
}

bool FitsTexelArithmetic(const TriangleTexels& texels, int minX, int minY, int maxX, int maxY) {
    // No triangle is larger than half the box: when the box passes, each of them does.
    const std::int64_t texelLimit = std::max(texels.width, texels.height);
    const std::int64_t boxWidth = std::int64_t(maxX - minX) * 2;
    const std::int64_t boxHeight = std::int64_t(maxY - minY) * 2;
    return boxWidth * boxHeight * texelLimit <= 0x7FFFFFFF;
}

bool CanRasterOnCpu(const TriangleTexels& texels, const SDL_Vertex* vertices, int count, bool* refused) {
    if (refused) *refused = false;
    if (count % 3 != 0 || texels.data == nullptr || texels.width <= 0 || texels.height <= 0) return false;
    // One pass over the triangles, their corners looked at one by one only when some corner lies outside the
    // bounds (AllWithin). The renderer keeps texel coordinate x twice the area in 32 bits.
    const std::int64_t texelLimit = std::max(texels.width, texels.height);
    // (Corners all on the texture's far edge are drawn here as GuardGeometry hands them to the renderer: on its
    // last texels. See DrawTriangle.)
    bool notANumber = false, outside = false, beyond = false, rectangle = false, lastHalf = false;
    const ListBounds bounds = AllWithin(vertices, count);
    const bool within = bounds.within;
    const bool small = within && FitsTexelArithmetic(texels, bounds.minX, bounds.minY, bounds.maxX, bounds.maxY);
    for (int t = 0; t + 3 <= count; t += 3) {
        const SDL_Vertex* v = vertices + t;
        bool placed = true;
        for (int k = 0; k < 3 && !within; ++k) {
            const float u = v[k].tex_coord.x, w = v[k].tex_coord.y;
            notANumber |= std::isnan(u) | std::isnan(w);
            outside |= (u < 0.0f) | (u > 1.0f) | (w < 0.0f) | (w > 1.0f);
            placed &= InRange(v[k].position.x, -kLimit, kLimit) & InRange(v[k].position.y, -kLimit, kLimit);
        }
        if (!placed) {
            beyond = true;
            lastHalf = false;
            continue;
        }
        if (!small) {
            Fixed d[3];
            for (int k = 0; k < 3; ++k)
                d[k] = {static_cast<int>(v[k].position.x) * 2, static_cast<int>(v[k].position.y) * 2};
            beyond |= std::int64_t(std::abs(Cross(d[0], d[1], d[2].x, d[2].y))) * texelLimit > 0x7FFFFFFF;
        }
        // Two triangles on two columns and two rows each have two corners on a column and two on a row.
        const SDL_FPoint p0 = v[0].position, p1 = v[1].position, p2 = v[2].position;
        const bool half =
            (p0.x == p1.x || p0.x == p2.x || p1.x == p2.x) && (p0.y == p1.y || p0.y == p2.y || p1.y == p2.y);
        rectangle |= half && lastHalf && RectanglePair(v - 3);
        lastHalf = half;
    }
    if (notANumber) return false;
    // A list the renderer refuses is drawn here as it draws it: not at all.
    if (outside) {
        if (refused) *refused = true;
        return true;
    }
    return !beyond && !rectangle;
}

namespace {

// n / d rounded down for d >= 2 and 0 <= n < 2^63, by one multiplication: with L = ceil(log2 d) - 1 and
// m = ceil(2^(64 + L) / d) (below 2^64), n * m / 2^(64 + L) exceeds n / d by less than n / 2^(64 + L) <= 1 / d,
// too little to reach the next whole number.
class Reciprocal {
public:
    explicit Reciprocal(std::uint64_t d) : shift_(std::bit_width(d - 1) - 1) {
        if (d <= kSmall) {
            // L = 0 will do where every n lies below 256 d (colours; texel coordinates lie lower still):
            // n < 2^64 / d holds for d <= 2^28, and 2^64 / d rounded up is a 64-bit division.
            shift_ = 0;
            multiplier_ = ~std::uint64_t(0) / d + 1;
        } else {
            const unsigned __int128 top = static_cast<unsigned __int128>(1) << (64 + shift_);
            multiplier_ = std::uint64_t((top + d - 1) / d);
        }
    }
    std::uint32_t operator()(std::uint64_t n) const {
        return std::uint32_t(std::uint64_t((static_cast<unsigned __int128>(n) * multiplier_) >> 64) >> shift_);
    }
    // Whether NarrowReciprocal divides by d every n below d * bound exactly: those n lie below 2^31.
    static bool NarrowFits(std::uint64_t d, std::uint64_t bound) {
        return d <= kSmall && d * bound <= (std::uint64_t(1) << 31);
    }

private:
    friend class NarrowReciprocal;
    static constexpr std::uint64_t kSmall = std::uint64_t(1) << 28;
    int shift_;
    std::uint64_t multiplier_ = 0;
};

// The same division for 0 <= n < 2^31 by one product of two 32-bit numbers, which the processor keeps in any
// register (the 64 x 64-bit product ties up two): n * m / 2^(31 + l) rounded down, with l = ceil(log2 d) and
// m = ceil(2^(31 + l) / d) below 2^32. As m d - 2^(31 + l) < d <= 2^l, this is exact for every 31-bit n (the
// division by an invariant integer of Granlund and Montgomery). m comes from the wide multiplier, ceil(2^64 / d)
// for d <= 2^28, without a division: ceil(ceil(x) / 2^k) = ceil(x / 2^k).
class NarrowReciprocal {
public:
    NarrowReciprocal() = default;
    NarrowReciprocal(const Reciprocal& wide, std::uint64_t d) : shift_(31 + std::bit_width(d - 1)) {
        const int k = 64 - shift_;
        multiplier_ = (wide.multiplier_ >> k) + ((wide.multiplier_ & ((std::uint64_t(1) << k) - 1)) != 0);
    }
    std::uint32_t operator()(std::uint64_t n) const {
        return std::uint32_t((std::uint64_t(std::uint32_t(n)) * multiplier_) >> shift_);
    }

private:
    int shift_ = 0;
    std::uint64_t multiplier_ = 0;
};

// n / d rounded down, for d > 0 (a division the compiler does not make a floor).
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d;
    return n % d < 0 ? q - 1 : q;
}

// One edge's bound on the pixels of each row, stepped row by row without a division. With the edge value
// a = w + bias at the row's first column and the step s along the row, the pixels inside are those with
// x >= ceil(-a / s) = floor((s - 1 - a) / s) for s > 0 (a lower bound), and those with x <= floor(a / -s) for
// s < 0 (an upper bound). An edge with s = 0 admits whole rows or none: it limits the rows walked instead.
struct EdgeBound {
    std::int32_t q = 0, r = 0, dq = 0, dr = 0, divisor = 1;

    // The bound of the first row, its change a row.
    void Start(std::int64_t n, std::int64_t dn, std::int32_t d) {
        divisor = d;
        q = std::int32_t(FloorDiv(n, d));
        r = std::int32_t(n - std::int64_t(q) * d);
        dq = std::int32_t(FloorDiv(dn, d));
        dr = std::int32_t(dn - std::int64_t(dq) * d);
    }
    void Next() {
        r += dr;
        const std::int32_t carry = -std::int32_t(r >= divisor);
        q += dq - carry;
        r -= divisor & carry;
    }
};

// A quantity n(x, y) / area interpolated over the triangle (a texel coordinate, a colour): n at the current
// row's first column, its change a row and a column. Inside the triangle n >= 0, where truncation is floor.
struct Linear {
    std::int64_t row = 0, stepRow = 0, stepX = 0;
    std::uint64_t At(int x) const { return std::uint64_t(row + std::int64_t(x) * stepX); }
};

// How the vertex colours modulate the texels of a span: not interpolated (one colour for the triangle),
// interpolated as one grey, or as three colours.
enum class Shade { kFlat, kGrey, kColour };

#if defined(__SSE2__)
using Lanes = __m128i;  // one pixel's blue, green, red and alpha in the low four 16-bit lanes

inline __m128i Unpack(std::uint32_t p) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), _mm_setzero_si128()); }
inline Lanes Factors(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return _mm_setr_epi16(short(b), short(g), short(r), short(a), 0, 0, 0, 0);
}
inline Lanes GreyFactors(std::uint32_t grey, std::uint32_t a) {
    return _mm_insert_epi16(_mm_set1_epi16(short(grey)), int(a), 3);
}

// The texel modulated by the factors, premultiplied by its alpha and blended onto the target: each channel
// c = s.c * s.a / 255 + (255 - s.a) * d.c / 255 (alpha: s.a + (255 - s.a) * d.a / 255) after s.c = t.c * m.c / 255.
// A transparent texel gives the target back, an opaque one itself, so neither needs a case of its own.
inline std::uint32_t ModulateBlend(std::uint32_t dst, std::uint32_t texel, Lanes factors) {
    const __m128i s = Div255(_mm_mullo_epi16(Unpack(texel), factors));
    const __m128i alpha = _mm_shufflelo_epi16(s, 0xFF);
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, 0);
    const __m128i premultiply = _mm_or_si128(_mm_andnot_si128(alphaLane, alpha), _mm_and_si128(alphaLane, _mm_set1_epi16(255)));
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    const __m128i out = _mm_add_epi16(Div255(_mm_mullo_epi16(s, premultiply)), Div255(_mm_mullo_epi16(Unpack(dst), rest)));
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
}
// The same for an opaque texel under an opaque factor: the blend gives the modulated texel itself, so the
// target is not read.
inline std::uint32_t Modulate(std::uint32_t texel, Lanes factors) {
    const __m128i s = Div255(_mm_mullo_epi16(Unpack(texel), factors));
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(s, s)));
}
#else
struct Lanes {
    std::uint32_t r, g, b, a;
};
inline Lanes Factors(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) { return {r, g, b, a}; }
inline Lanes GreyFactors(std::uint32_t grey, std::uint32_t a) { return {grey, grey, grey, a}; }

inline std::uint32_t ModulateBlend(std::uint32_t dst, std::uint32_t texel, Lanes m) {
    const std::uint32_t alpha = Div255((texel >> 24) * m.a), rest = 255 - alpha;
    const std::uint32_t red = Div255(Div255(((texel >> 16) & 0xFF) * m.r) * alpha);
    const std::uint32_t green = Div255(Div255(((texel >> 8) & 0xFF) * m.g) * alpha);
    const std::uint32_t blue = Div255(Div255((texel & 0xFF) * m.b) * alpha);
    return ((alpha + Div255(rest * (dst >> 24))) << 24) | ((red + Div255(rest * ((dst >> 16) & 0xFF))) << 16) |
           ((green + Div255(rest * ((dst >> 8) & 0xFF))) << 8) | (blue + Div255(rest * (dst & 0xFF)));
}
inline std::uint32_t Modulate(std::uint32_t texel, Lanes m) {
    return 0xFF000000u | (Div255(((texel >> 16) & 0xFF) * m.r) << 16) | (Div255(((texel >> 8) & 0xFF) * m.g) << 8) |
           Div255((texel & 0xFF) * m.b);
}
#endif

// The interpolated quantities of a span at its first pixel, and their steps along it.
struct SpanValues {
    std::uint64_t x, y, r, g, b, a;
};

// How a span is drawn. A list of textured triangles may be drawn in two passes instead of one (see
// DrawBandNearestFirst): first nearest first, each pixel taking only the first write it meets, and only when
// that write covers it whatever lay below; then in the list's order, only the pixels the first pass left.
enum class Pass { kInOrder, kNearestFirst, kLeftOver };

// The pixels of a span drawn nearest first, or left over (one byte a pixel, `cells`).
enum Cell : std::uint8_t { kOpen = 0, kCovered = 1, kLeft = 2 };

// The bytes of `cells` equal to `value` among the next kRun, bit i for byte i (FirstBytes(n) keeps the first
// n). Bytes past the end of a box's row are read but not counted: Cells keeps kRun more than it uses.
constexpr int kRun = 16;
#if defined(__SSE2__)
inline unsigned Matching(const std::uint8_t* cells, std::uint8_t value) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(value)))));
}
#else
inline unsigned Matching(const std::uint8_t* cells, std::uint8_t value) {
    unsigned bits = 0;
    for (int i = 0; i < kRun; ++i) bits |= unsigned(cells[i] == value) << i;
    return bits;
}
#endif
inline unsigned FirstBytes(int n) { return n >= kRun ? (1u << kRun) - 1 : (1u << n) - 1; }

// The pixels inside a small triangle, a row of its box at a time: bit x for the pixel x from the box's first column
// (kRun of them), set where every edge value w + bias is at least 0 (as the walk finds them). Within a box at most
// kRun pixels wide and kInsideRows high, every such edge value lies well within 16 bits (see DrawTriangle), so the
// three edges of a row's kRun pixels take two SSE registers each.
constexpr int kInsideRows = 64;
#if defined(__SSE2__)
class InsideRows {
public:
    // Each edge's value at the first row's first pixel (bias included), its change a pixel along the row and a row.
    InsideRows(const int first[3], const int along[3], const int down[3]) {
        const __m128i low = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), high = _mm_add_epi16(low, _mm_set1_epi16(8));
        for (int e = 0; e < 3; ++e) {
            const __m128i start = _mm_set1_epi16(short(first[e])), step = _mm_set1_epi16(short(along[e]));
            low_[e] = _mm_add_epi16(start, _mm_mullo_epi16(low, step));
            high_[e] = _mm_add_epi16(start, _mm_mullo_epi16(high, step));
            down_[e] = _mm_set1_epi16(short(down[e]));
        }
    }
    // The current row's pixels inside; then on to the next row.
    unsigned Next() {
        // A lane is outside where any edge value is negative: the sign of the three ORed, a byte a lane once packed.
        const __m128i low = _mm_or_si128(_mm_or_si128(low_[0], low_[1]), low_[2]);
        const __m128i high = _mm_or_si128(_mm_or_si128(high_[0], high_[1]), high_[2]);
        const unsigned outside = unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
        for (int e = 0; e < 3; ++e) {
            low_[e] = _mm_add_epi16(low_[e], down_[e]);
            high_[e] = _mm_add_epi16(high_[e], down_[e]);
        }
        return ~outside & 0xFFFFu;
    }

private:
    __m128i low_[3], high_[3], down_[3];
};
#else
class InsideRows {
public:
    InsideRows(const int first[3], const int along[3], const int down[3]) {
        for (int e = 0; e < 3; ++e) {
            row_[e] = first[e];
            along_[e] = along[e];
            down_[e] = down[e];
        }
    }
    unsigned Next() {
        unsigned inside = 0;
        for (int x = 0; x < kRun; ++x)
            inside |= unsigned(row_[0] + x * along_[0] >= 0 && row_[1] + x * along_[1] >= 0 &&
                               row_[2] + x * along_[2] >= 0)
                      << x;
        for (int e = 0; e < 3; ++e) row_[e] += down_[e];
        return inside;
    }

private:
    int row_[3], along_[3], down_[3];
};
#endif

// Moves the span's values one pixel on: the texel coordinates and what the shading and alpha use.
template <Shade kShade, bool kAlpha>
inline void Advance(SpanValues& n, const SpanValues& step) {
    n.x += step.x;
    n.y += step.y;
    if constexpr (kShade != Shade::kFlat) n.r += step.r;
    if constexpr (kShade == Shade::kColour) {
        n.g += step.g;
        n.b += step.b;
    }
    if constexpr (kAlpha) n.a += step.a;
}

// Draws a span, `outStep` pixels (and `cellStep` bytes) from one of its pixels to the next: 1 along a row, the
// stride down a column; `cells` are its pixels' bytes for the two-pass drawing. Nearest first, returns whether the
// span meets a pixel left over (or leaves one): the second pass must draw it there. `kCovering`: every write
// covers what lies below (opaque texels under opaque vertices), so no texel's alpha is looked at.
template <Shade kShade, bool kAlpha, Pass kPass, bool kCovering, typename Divide>
inline bool TexturedSpan(std::uint32_t* out, std::ptrdiff_t outStep, [[maybe_unused]] std::uint8_t* cells,
                         [[maybe_unused]] std::ptrdiff_t cellStep, int count, const TriangleTexels& texels,
                         SpanValues n, const SpanValues& step, const Divide& divide, const SDL_Color& flat) {
    const std::uint32_t* data = texels.data;
    const std::ptrdiff_t width = texels.width;
    [[maybe_unused]] Lanes factors = Factors(flat.r, flat.g, flat.b, flat.a);
    [[maybe_unused]] bool left = false;
    for (int x = 0; x < count; ++x) {
        if constexpr (kPass != Pass::kInOrder) {
            // A pixel another pass draws: only the interpolation moves on.
            if (cells[x * cellStep] != (kPass == Pass::kNearestFirst ? kOpen : kLeft)) {
                if constexpr (kPass == Pass::kNearestFirst) left |= cells[x * cellStep] == kLeft;
                Advance<kShade, kAlpha>(n, step);
                continue;
            }
        }
        const std::uint32_t texel = data[std::ptrdiff_t(divide(n.y)) * width + divide(n.x)];
        const std::uint32_t a = kAlpha ? divide(n.a) : flat.a;
        if constexpr (kShade == Shade::kGrey) {
            factors = GreyFactors(divide(n.r), a);
        } else if constexpr (kShade == Shade::kColour) {
            factors = Factors(divide(n.r), divide(n.g), divide(n.b), a);
        } else if constexpr (kAlpha) {
            factors = Factors(flat.r, flat.g, flat.b, a);
        }
        Advance<kShade, kAlpha>(n, step);
        const bool opaque = kCovering || ((texel >> 24) == 255 && a == 255);
        if constexpr (kPass == Pass::kNearestFirst) {
            if (opaque) {
                out[x * outStep] = Modulate(texel, factors);
                cells[x * cellStep] = kCovered;
            } else if ((texel >> 24) * a >= 255) {
                // A write that shows what lies below: the pixel is drawn in order by the second pass. One whose
                // alpha comes to 0 leaves the pixel as it was, and so does not count.
                cells[x * cellStep] = kLeft;
                left = true;
            }
        } else {
            out[x * outStep] = opaque ? Modulate(texel, factors) : ModulateBlend(out[x * outStep], texel, factors);
        }
    }
    return left;
}

// The pixel bytes of the two-pass drawing of one band (Cell), and which of its rows hold a pixel left over.
// Every byte is kOpen between drawings: only the box the triangles touched is cleared after one.
struct Cells {
    std::vector<std::uint8_t> bytes, leftRows;
    int stride = 0, top = 0;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // the box touched
    bool left = false;
    std::vector<std::pair<int, int>> second;  // the triangles the second pass draws (list, first vertex), nearest first

    void Prepare(int width, int firstRow, int rows) {
        const size_t size = size_t(width) * size_t(rows);
        if (bytes.size() < size + kRun) bytes.resize(size + kRun);
        if (leftRows.size() < size_t(rows)) leftRows.resize(size_t(rows));
        stride = width;
        top = firstRow;
        x0 = y0 = INT_MAX;
        x1 = y1 = INT_MIN;
        left = false;
        second.clear();
    }
    std::uint8_t* Row(int y) { return bytes.data() + std::ptrdiff_t(y - top) * stride; }
    void Touch(int left0, int right, int top0, int bottom) {
        x0 = std::min(x0, left0);
        x1 = std::max(x1, right);
        y0 = std::min(y0, top0);
        y1 = std::max(y1, bottom);
    }
    // Whether every pixel of the box is covered: a triangle within it changes nothing, nearest first.
    bool Covered(int x, int y, int width, int height) {
        const std::uint8_t* cells = Row(y) + x;
        if (width <= kRun) {
            // Most boxes (a model's small triangles): one run of bytes a row, the row's start stepped along.
            const unsigned all = FirstBytes(width);
            for (int row = 0; row < height; ++row, cells += stride)
                if ((Matching(cells, kCovered) & all) != all) return false;
            return true;
        }
        const int whole = width / kRun * kRun;
        const unsigned last = FirstBytes(width - whole);
        for (int row = y; row < y + height; ++row) {
            const std::uint8_t* cells = Row(row) + x;
            for (int i = 0; i < whole; i += kRun)
                if (Matching(cells + i, kCovered) != FirstBytes(kRun)) return false;
            if ((Matching(cells + whole, kCovered) & last) != last) return false;
        }
        return true;
    }
    // Whether every pixel of the box inside the triangle is covered (`inside` at the box's first row).
    bool CoveredInside(int x, int y, int width, int height, InsideRows inside) {
        const std::uint8_t* cells = Row(y) + x;
        const unsigned columns = FirstBytes(width);
        for (int row = 0; row < height; ++row, cells += stride)
            if ((inside.Next() & columns & ~Matching(cells, kCovered)) != 0) return false;
        return true;
    }
    bool LeftOnRow(int y) const { return leftRows[size_t(y - top)] != 0; }
    void LeaveRow(int y) {
        leftRows[size_t(y - top)] = 1;
        left = true;
    }
    void Clear() {
        for (int y = y0; y < y1; ++y) std::fill(Row(y) + x0, Row(y) + x1, kOpen);
        if (y0 < y1) std::fill(leftRows.begin() + (y0 - top), leftRows.begin() + (y1 - top), 0);
    }
};

// One walk for both kinds of triangle: textured ones blended as a texture (`kTextured`), plain ones filled
// with their interpolated colour by the renderer's draw blend mode (`blend`).
// Only the rows [rowBegin, rowEnd) of the canvas are drawn: a band drawn this way is exactly that band of the
// whole drawing, every row being worked out from the triangle alone.
// `row` holds a plain triangle's colours of one row before they are blended.
// `cells` holds the band's pixel bytes of the two-pass drawing, `stride` to a row, from the row `canvasTop`.
template <bool kTextured, Pass kPass = Pass::kInOrder>
[[gnu::always_inline]] inline void DrawTriangle(const RenderContext::Pixels& canvas, const TriangleTexels& texels,
                                                const SDL_Vertex* v, SDL_BlendMode blend, int canvasTop,
                                                int canvasBottom, std::uint32_t* row, Cells* cells = nullptr) {
    {
        const Fixed d[3] = {{static_cast<int>(v[0].position.x) * 2, static_cast<int>(v[0].position.y) * 2},
                            {static_cast<int>(v[1].position.x) * 2, static_cast<int>(v[1].position.y) * 2},
                            {static_cast<int>(v[2].position.x) * 2, static_cast<int>(v[2].position.y) * 2}};
        // Flat triangles and those off the canvas (or off the band) go before any other work.
        int area = Cross(d[0], d[1], d[2].x, d[2].y);
        if (area == 0) return;
        // The pixel box of the half-pixel points, clipped to the canvas.
        const int minX = Least(d[0].x, d[1].x, d[2].x), maxX = Most(d[0].x, d[1].x, d[2].x);
        const int minY = Least(d[0].y, d[1].y, d[2].y), maxY = Most(d[0].y, d[1].y, d[2].y);
        int boxX = minX >> 1, boxY = minY >> 1;
        const int boxW = (maxX - minX) >> 1, boxH = (maxY - minY) >> 1;
        if (boxW <= 0 || boxH <= 0) return;
        const int x1 = std::min(boxX + boxW, canvas.width), y1 = std::min(boxY + boxH, canvasBottom);
        boxX = std::max(boxX, 0);
        boxY = std::max(boxY, canvasTop);
        const int width = x1 - boxX, height = y1 - boxY;
        if (width <= 0 || height <= 0) return;
        if constexpr (kPass == Pass::kNearestFirst)
            if (cells->Covered(boxX, boxY, width, height)) return;

        const bool clockwise = area > 0;
        area = std::abs(area);
        const int sign = clockwise ? 1 : -1;
        const int stepX0 = sign * ((d[1].y - d[2].y) * 2), stepY0 = sign * ((d[2].x - d[1].x) * 2);
        const int stepX1 = sign * ((d[2].y - d[0].y) * 2), stepY1 = sign * ((d[0].x - d[2].x) * 2);
        const int stepX2 = sign * ((d[0].y - d[1].y) * 2), stepY2 = sign * ((d[1].x - d[0].x) * 2);
        const int px = boxX * 2 + 1, py = boxY * 2 + 1;
        const int row0 = sign * Cross(d[1], d[2], px, py);
        const int row1 = sign * Cross(d[2], d[0], px, py);
        const int row2 = sign * Cross(d[0], d[1], px, py);
        // The pixels of a row inside all three edges: w + bias >= 0 with w = row + x * step.
        const int rowOf[3] = {row0 + (TopLeft(d[1], d[2], clockwise) ? 0 : -1),
                              row1 + (TopLeft(d[2], d[0], clockwise) ? 0 : -1),
                              row2 + (TopLeft(d[0], d[1], clockwise) ? 0 : -1)};
        // A small box not all covered may still hold no pixel to draw: those of the triangle covered, the rest of
        // the box not (a model's triangles lie across the edges of nearer ones). Its pixels inside are found a row
        // at a time (InsideRows), before the triangle's edges are bounded and its values set up; the box's own
        // test comes first, as it costs less and passes half of a model's boxes. The edge values there
        // fit 16 bits: on the half-pixel grid, a vertex lies at most 2 kRun + 1 across and 2 kInsideRows + 1 down
        // from another, a pixel's centre (of the kRun from the clipped box's first column) at most 4 kRun + 2
        // across and 2 kInsideRows + 2 down from a vertex, so |w| <= 33 * 130 + 129 * 66 = 12804.
        if constexpr (kPass == Pass::kNearestFirst) {
            if (boxW <= kRun && boxH <= kInsideRows) {
                const int along[3] = {stepX0, stepX1, stepX2}, down[3] = {stepY0, stepY1, stepY2};
                if (cells->CoveredInside(boxX, boxY, width, height, InsideRows(rowOf, along, down))) return;
            }
        }
        // A small textured triangle that is taller than wide is walked column by column instead (but for the
        // pixels left over, which are found row by row): a model's small triangles are often thin, and each line
        // walked costs as much as a few of its pixels. Every pixel is worked out from the triangle alone, so the
        // order it is reached in changes none of them. A tall one is not: each pixel of a column lies on another
        // row of the canvas (and of the picture), and past a few dozen rows they no longer stay in the cache from
        // one column to the next. Below, a line is a row (or a column), and the pixels along it run across x (or
        // down y).
        constexpr bool kMayTurn = kTextured && kPass != Pass::kLeftOver;
        constexpr int kTallestColumn = 32;
        const bool columns = kMayTurn && width < height && height <= kTallestColumn;
        const int lines = columns ? width : height;
        // Each edge's change a pixel along a line, and from one line to the next.
        const int alongOf[3] = {columns ? stepY0 : stepX0, columns ? stepY1 : stepX1, columns ? stepY2 : stepX2};
        const int acrossOf[3] = {columns ? stepX0 : stepY0, columns ? stepX1 : stepY1, columns ? stepX2 : stepY2};
        const auto lineAxis = [&](const Fixed& p) { return columns ? p.x : p.y; };
        // The lines are walked in two parts split at the middle vertex: in each, one edge bounds every line from
        // the start and one from the end. Vertices lie on even half-pixel coordinates and pixel centres on odd
        // ones, so no line passes through a vertex: a pixel inside the two edges of its part lies strictly inside
        // the third edge, whose bound can be left out. Edge e lies opposite vertex e: the long edge opposite
        // the middle vertex, the first part's short edge opposite the last vertex, the second part's opposite
        // the first.
        int top = 0, middle = 1, bottom = 2;
        if (lineAxis(d[middle]) < lineAxis(d[top])) std::swap(middle, top);
        if (lineAxis(d[bottom]) < lineAxis(d[middle])) std::swap(bottom, middle);
        if (lineAxis(d[middle]) < lineAxis(d[top])) std::swap(middle, top);
        // The lines (from the box's first) of the first part: those before the middle vertex.
        const int split = std::clamp((lineAxis(d[middle]) >> 1) - (columns ? boxX : boxY), 0, lines);
        // The bound of edge e from the line y on: with s > 0 a lower one (its pixels x >= ceil(-a / s)), with
        // s < 0 an upper one (x <= floor(a / -s)); an edge bounding a line has s != 0.
        const auto bound = [&](int e, int y) {
            EdgeBound b;
            const std::int64_t a = rowOf[e] + std::int64_t(y) * acrossOf[e];
            if (alongOf[e] > 0)
                b.Start(alongOf[e] - 1 - a, -std::int64_t(acrossOf[e]), alongOf[e]);
            else
                b.Start(a, acrossOf[e], -alongOf[e]);
            return b;
        };
        // The long edge bounds both parts from one side; the short edges take the other side in turn.
        const bool longLower = alongOf[middle] > 0;
        // (Each assigned by name, not through a reference chosen at run time, which would keep the two bounds in
        // memory rather than in registers for the whole walk.)
        const EdgeBound longEdge = bound(middle, 0), shortEdge = bound(split > 0 ? bottom : top, 0);
        EdgeBound lower = longLower ? longEdge : shortEdge, upper = longLower ? shortEdge : longEdge;

        Fixed s[3] = {};
        if constexpr (kTextured) {
            for (int k = 0; k < 3; ++k)
                s[k] = {static_cast<int>(v[k].tex_coord.x * float(texels.width)),
                        static_cast<int>(v[k].tex_coord.y * float(texels.height))};
            // Texel coordinates reach the largest one only up to one less.
            const int sMaxX = Most(s[0].x, s[1].x, s[2].x), sMinX = Least(s[0].x, s[1].x, s[2].x);
            const int sMaxY = Most(s[0].y, s[1].y, s[2].y), sMinY = Least(s[0].y, s[1].y, s[2].y);
            for (Fixed& p : s) {
                if (sMaxX > sMinX && p.x == sMaxX) --p.x;
                if (sMaxY > sMinY && p.y == sMaxY) --p.y;
                // Corners all one past the last texel on an axis (coordinate 1 at each, TexelsOnFarEdge) read the
                // last texel, as GuardGeometry moves them for the renderer, and never past the texture.
                if (sMinX >= texels.width) p.x = texels.width - 1;
                if (sMinY >= texels.height) p.y = texels.height - 1;
            }
        }
        const SDL_Color c0 = v[0].color, c1 = v[1].color, c2 = v[2].color;
        const auto same = [](const SDL_Color& a, const SDL_Color& b) {
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        };
        const bool uniform = same(c0, c1) && same(c1, c2);
        const bool modColour = c0.r != 255 || c1.r != 255 || c2.r != 255 || c0.g != 255 || c1.g != 255 ||
                               c2.g != 255 || c0.b != 255 || c1.b != 255 || c2.b != 255;
        const bool modAlpha = c0.a != 255 || c1.a != 255 || c2.a != 255;
        // An opaque colour blended covers the target as it would unblended.
        const SDL_BlendMode fillBlend =
            !kTextured && blend == SDL_BLENDMODE_BLEND && !modAlpha ? SDL_BLENDMODE_NONE : blend;
        // Interpolated factors are needed only where they vary and modulate: a factor of 255 at every vertex
        // is 255 everywhere inside. A plain triangle takes every channel from its vertices.
        const bool trackColour = !uniform && (modColour || !kTextured);
        const bool trackAlpha = !uniform && (modAlpha || !kTextured);
        // Grey vertices (a lit white material) give one factor for all three colours.
        const bool grey = kTextured && c0.r == c0.g && c0.g == c0.b && c1.r == c1.g && c1.g == c1.b &&
                          c2.r == c2.g && c2.g == c2.b;

        // Every interpolated quantity is n(x, y) / area with n linear in the edge values: n at the row's first
        // column grows by a constant a row, n along a row by a constant a pixel.
        const Reciprocal divide{std::uint64_t(area)};
        // A textured triangle's spans divide by the narrow product where every texel coordinate and colour fits
        // it: each lies below the area times the picture's longer side, or 256.
        const std::uint64_t longest = std::uint64_t(Most(texels.width, texels.height, 256));
        const bool narrow = kTextured && Reciprocal::NarrowFits(std::uint64_t(area), longest);
        const NarrowReciprocal narrowDivide =
            narrow ? NarrowReciprocal(divide, std::uint64_t(area)) : NarrowReciprocal();
        const auto linear = [&](std::int64_t a0, std::int64_t a1, std::int64_t a2, std::int64_t base) {
            Linear l;
            l.stepRow = acrossOf[0] * a0 + acrossOf[1] * a1 + acrossOf[2] * a2;
            l.row = row0 * a0 + row1 * a1 + row2 * a2 + base;
            l.stepX = alongOf[0] * a0 + alongOf[1] * a1 + alongOf[2] * a2;
            return l;
        };
        // Texel coordinates: s2 + w0 (s0 - s2) / area + w1 (s1 - s2) / area.
        Linear lx, ly, lr, lg, lb, la;
        if constexpr (kTextured) {
            lx = linear(s[0].x - s[2].x, s[1].x - s[2].x, 0, std::int64_t(s[2].x) * area);
            ly = linear(s[0].y - s[2].y, s[1].y - s[2].y, 0, std::int64_t(s[2].y) * area);
        }
        if (trackColour) {
            lr = linear(c0.r, c1.r, c2.r, 0);
            if (!grey) {
                lg = linear(c0.g, c1.g, c2.g, 0);
                lb = linear(c0.b, c1.b, c2.b, 0);
            }
        }
        if (trackAlpha) la = linear(c0.a, c1.a, c2.a, 0);
        const SpanValues steps{std::uint64_t(lx.stepX), std::uint64_t(ly.stepX), std::uint64_t(lr.stepX),
                               std::uint64_t(lg.stepX), std::uint64_t(lb.stepX), std::uint64_t(la.stepX)};
        const Shade shade = !trackColour ? Shade::kFlat : grey ? Shade::kGrey : Shade::kColour;
        const std::uint32_t flat = (std::uint32_t(c0.a) << 24) | (std::uint32_t(c0.r) << 16) |
                                   (std::uint32_t(c0.g) << 8) | c0.b;

        // Line by line; a textured triangle's lines with their spans made for the way it is shaded.
        const auto walk = [&]<Shade kShade, bool kAlpha, bool kCovering, bool kColumns>()
                              __attribute__((always_inline)) {
            // Taken into locals: a pixel or byte written could, for all the compiler knows, change a field read
            // through a reference, which would then be read again on every line.
            const std::ptrdiff_t pixelStride = canvas.stride;
            [[maybe_unused]] const TriangleTexels picture = texels;
            std::uint32_t* rowPixels = canvas.Row(boxY) + boxX;
            [[maybe_unused]] std::uint8_t* rowCells = nullptr;
            [[maybe_unused]] std::ptrdiff_t cellStride = 0;
            if constexpr (kPass != Pass::kInOrder) {
                rowCells = cells->Row(boxY) + boxX;
                cellStride = cells->stride;
                cells->Touch(boxX, boxX + width, boxY, boxY + height);
            }
            // From one line to the next, and from one pixel to the next along a line.
            const std::ptrdiff_t pixelLine = kColumns ? 1 : pixelStride, pixelStep = kColumns ? pixelStride : 1;
            [[maybe_unused]] const std::ptrdiff_t cellLine = kColumns ? 1 : cellStride;
            [[maybe_unused]] const std::ptrdiff_t cellStep = kColumns ? cellStride : 1;
            const int lineLength = kColumns ? height : width;
            for (int y = 0; y < (kColumns ? width : height); ++y, rowPixels += pixelLine) {
                if (y == split && y > 0) {
                    if (longLower)
                        upper = bound(top, y);
                    else
                        lower = bound(top, y);
                }
                const int first = std::max(lower.q, 0);
                const int end = std::min(upper.q, lineLength - 1) + 1;
                bool drawn = first < end;
                if constexpr (kPass == Pass::kLeftOver) drawn = drawn && cells->LeftOnRow(boxY + y);
                if (drawn) {
                    std::uint32_t* out = rowPixels;
                    if constexpr (kTextured) {
                        std::uint8_t* spanCells = kPass == Pass::kInOrder ? nullptr : rowCells + first * cellStep;
                        // Nearest first, a span with no pixel open is walked all the same: most are a few
                        // pixels long, and the span passes over what another pass draws at a byte's test each,
                        // for less than scanning its bytes first would cost.
                        SpanValues n{lx.At(first), ly.At(first), 0, 0, 0, 0};
                        if constexpr (kShade != Shade::kFlat) n.r = lr.At(first);
                        if constexpr (kShade == Shade::kColour) {
                            n.g = lg.At(first);
                            n.b = lb.At(first);
                        }
                        if constexpr (kAlpha) n.a = la.At(first);
                        std::uint32_t* const spanPixels = out + first * pixelStep;
                        const bool left =
                            narrow ? TexturedSpan<kShade, kAlpha, kPass, kCovering>(
                                         spanPixels, pixelStep, spanCells, cellStep, end - first, picture, n, steps,
                                         narrowDivide, c0)
                                   : TexturedSpan<kShade, kAlpha, kPass, kCovering>(
                                         spanPixels, pixelStep, spanCells, cellStep, end - first, picture, n, steps,
                                         divide, c0);
                        if (left) {
                            // A column leaves pixels on some of its rows: the second pass looks at all of them.
                            if constexpr (kColumns)
                                for (int p = first; p < end; ++p) cells->LeaveRow(boxY + p);
                            else
                                cells->LeaveRow(boxY + y);
                        }
                    } else if (uniform && fillBlend == SDL_BLENDMODE_NONE) {
                        std::fill(out + first, out + end, flat);
                    } else {
                        // The renderer fills the triangle into a scratch picture of the colour and, unless the
                        // blend mode is none, blits it onto the target by that mode.
                        std::uint32_t* colours = fillBlend == SDL_BLENDMODE_NONE ? out + first : row;
                        const int n = end - first;
                        if (uniform) {
                            std::fill(colours, colours + n, flat);
                        } else {
                            std::uint64_t nr = lr.At(first), ng = lg.At(first), nb = lb.At(first), na = la.At(first);
                            for (int x = 0; x < n; ++x) {
                                colours[x] = (divide(na) << 24) | (divide(nr) << 16) | (divide(ng) << 8) | divide(nb);
                                nr += steps.r;
                                ng += steps.g;
                                nb += steps.b;
                                na += steps.a;
                            }
                        }
                        if (fillBlend != SDL_BLENDMODE_NONE)
                            BlendRow(out + first, colours, n, fillBlend == SDL_BLENDMODE_ADD, {});
                    }
                }
                if constexpr (kPass != Pass::kInOrder) rowCells += cellLine;
                lower.Next();
                upper.Next();
                lx.row += lx.stepRow;
                ly.row += ly.stepRow;
                if constexpr (kShade != Shade::kFlat) lr.row += lr.stepRow;
                if constexpr (kShade == Shade::kColour) {
                    lg.row += lg.stepRow;
                    lb.row += lb.stepRow;
                }
                if constexpr (kAlpha) la.row += la.stepRow;
            }
        };
        // A picture of opaque texels under opaque vertices covers what lies below at every pixel.
        const bool covering = kTextured && texels.opaque && !trackAlpha && c0.a == 255;
        const auto walkLines = [&]<Shade kShade, bool kAlpha, bool kCovering>() __attribute__((always_inline)) {
            if constexpr (kMayTurn)
                if (columns) return walk.template operator()<kShade, kAlpha, kCovering, true>();
            walk.template operator()<kShade, kAlpha, kCovering, false>();
        };
        const auto walkShaded = [&]<Shade kShade>() __attribute__((always_inline)) {
            if (trackAlpha)
                walkLines.template operator()<kShade, true, false>();
            else if (covering)
                walkLines.template operator()<kShade, false, true>();
            else
                walkLines.template operator()<kShade, false, false>();
        };
        if constexpr (!kTextured)
            walk.template operator()<Shade::kColour, true, false, false>();
        else if (shade == Shade::kGrey)
            walkShaded.template operator()<Shade::kGrey>();
        else if (shade == Shade::kFlat)
            walkShaded.template operator()<Shade::kFlat>();
        else
            walkShaded.template operator()<Shade::kColour>();
    }
}

// A list the renderer accepts (see RefusedList).
void DrawTextured(const RenderContext::Pixels& canvas, const TriangleTexels& texels, const SDL_Vertex* vertices,
                  int count, int rowBegin, int rowEnd) {
    const int canvasBottom = std::min(canvas.height, rowEnd), canvasTop = std::max(rowBegin, 0);
    for (int t = 0; t + 3 <= count; t += 3)
        DrawTriangle<true>(canvas, texels, vertices + t, SDL_BLENDMODE_BLEND, canvasTop, canvasBottom, nullptr);
}

// The renderer draws an untextured list triangle by triangle, except where a triangle and the one before it
// make an axis-aligned rectangle of one colour: that pair becomes a filled rectangle, blended, and every
// triangle after it in the list is blended too. Vertices are matched with the previous triangle's by
// position and colour; the corners come from the later triangle: its top-left-most and bottom-right-most.
struct QuadCorners {
    int a, b;
};

inline bool SameVertex(const SDL_Vertex& p, const SDL_Vertex& q) {
    return p.position.x == q.position.x && p.position.y == q.position.y && p.color.r == q.color.r &&
           p.color.g == q.color.g && p.color.b == q.color.b && p.color.a == q.color.a;
}

// Whether the triangle k (three vertex numbers) and the previous one prev make a rectangle of one colour, and
// its corners.
bool FindQuad(const SDL_Vertex* v, const int prev[3], const int k[3], QuadCorners& out) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) shared += prev[j] == k[0] || prev[j] == k[1] || prev[j] == k[2];
    if (shared != 2) return false;
    const auto x = [&](int i) { return v[i].position.x; };
    const auto y = [&](int i) { return v[i].position.y; };
    int a, b;
    if (x(k[0]) <= x(k[1]) && y(k[0]) <= y(k[1]))
        a = x(k[0]) <= x(k[2]) && y(k[0]) <= y(k[2]) ? k[0] : k[2];
    else
        a = x(k[1]) <= x(k[2]) && y(k[1]) <= y(k[2]) ? k[1] : k[2];
    if (x(k[0]) >= x(k[1]) && y(k[0]) >= y(k[1]))
        b = x(k[0]) >= x(k[2]) && y(k[0]) >= y(k[2]) ? k[0] : k[2];
    else
        b = x(k[1]) >= x(k[2]) && y(k[1]) >= y(k[2]) ? k[1] : k[2];
    const int c = k[0] != a && k[0] != b ? k[0] : k[1] != a && k[1] != b ? k[1] : k[2];
    const int c2 = prev[0] != a && prev[0] != b ? prev[0] : prev[1] != a && prev[1] != b ? prev[1] : prev[2];
    const auto corner = [&](int i) { return (x(a) == x(i) && y(b) == y(i)) || (y(a) == y(i) && x(b) == x(i)); };
    if (!corner(c) || !corner(c2)) return false;
    const auto same = [&](int i) {
        const SDL_Color p = v[a].color, q = v[i].color;
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    };
    if (!same(b) || !same(c) || !same(c2)) return false;
    out = {a, b};
    return true;
}

void DrawPlain(const RenderContext::Pixels& canvas, const SDL_Vertex* vertices, int count, SDL_BlendMode blend,
               int rowBegin, int rowEnd) {
    // A plain triangle's colours of one row before they are blended (kept by each drawing thread).
    static thread_local std::vector<std::uint32_t> scratch;
    if (scratch.size() < size_t(std::max(canvas.width, 0))) scratch.resize(size_t(canvas.width));
    const int canvasBottom = std::min(canvas.height, rowEnd), canvasTop = std::max(rowBegin, 0);
    // A matched vertex has the position and colour of the one it stands for: the triangle is drawn from its own.
    const auto triangle = [&](int first) {
        DrawTriangle<false>(canvas, TriangleTexels{}, vertices + first, blend, canvasTop, canvasBottom, scratch.data());
    };
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i + 3 <= count; i += 3) {
        // A rectangle's half has two corners on one column and two on one row. A triangle that is not one
        // makes no rectangle with its neighbours; its corners are all apart, so matching them against the
        // previous triangle's would change nothing the next triangle's test sees, and is left out.
        const SDL_FPoint p0 = vertices[i].position, p1 = vertices[i + 1].position, p2 = vertices[i + 2].position;
        const bool halfRectangle =
            (p0.x == p1.x || p0.x == p2.x || p1.x == p2.x) && (p0.y == p1.y || p0.y == p2.y || p1.y == p2.y);
        // Each vertex stands for the first of the previous triangle's it matches.
        int k[3] = {i, i + 1, i + 2};
        for (int j = 0; j < 3 && halfRectangle && prev[0] >= 0; ++j)
            for (const int p : prev)
                if (SameVertex(vertices[p], vertices[i + j])) {
                    k[j] = p;
                    break;
                }
        if (prev[0] < 0) {
            std::copy(k, k + 3, prev);
            continue;
        }
        QuadCorners quad;
        if (!halfRectangle || !FindQuad(vertices, prev, k, quad)) {
            triangle(i - 3);
            std::copy(k, k + 3, prev);
            continue;
        }
        prev[0] = -1;
        blend = SDL_BLENDMODE_BLEND;
        const SDL_FPoint a = vertices[quad.a].position, b = vertices[quad.b].position;
        const float w = b.x - a.x, h = b.y - a.y;
        if (w == 0.0f || h == 0.0f) continue;
        // The renderer's rectangle: each field truncated, at least one pixel wide and high.
        const int left = std::max(int(a.x), 0), right = std::min(int(a.x) + std::max(int(w), 1), canvas.width);
        const int top = std::max(int(a.y), canvasTop);
        const int bottom = std::min(int(a.y) + std::max(int(h), 1), canvasBottom);
        const SDL_Color c = vertices[k[0]].color;
        const std::uint32_t colour = (std::uint32_t(c.a) << 24) | (std::uint32_t(c.r) << 16) |
                                     (std::uint32_t(c.g) << 8) | c.b;
        for (int y = top; left < right && y < bottom; ++y) FillRow(canvas.Row(y) + left, right - left, colour, false);
    }
    if (prev[0] >= 0) triangle(count / 3 * 3 - 3);
}

}  // namespace

void RasterTriangles(const RenderContext::Pixels& canvas, const TriangleTexels& texels, const SDL_Vertex* vertices,
                     int count) {
    if (RefusedList(vertices, count)) return;
    DrawTextured(canvas, texels, vertices, count, 0, canvas.height);
}

bool CanFillOnCpu(const SDL_Vertex* vertices, int count, SDL_BlendMode blend) {
    if (count % 3 != 0 ||
        (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD))
        return false;
    for (int i = 0; i < count; ++i)
        if (!InRange(vertices[i].position.x, -kLimit, kLimit) || !InRange(vertices[i].position.y, -kLimit, kLimit))
            return false;
    return true;
}

void FillTriangles(const RenderContext::Pixels& canvas, const SDL_Vertex* vertices, int count, SDL_BlendMode blend) {
    DrawPlain(canvas, vertices, count, blend, 0, canvas.height);
}

namespace {

// Draws textured lists nearest first where the triangles overlap a lot (a model's far sides and layers lie
// under its near ones): a pixel takes the first write it meets when that write covers whatever lies below (an
// opaque texel at full vertex alpha), so the writes under it are never worked out. A pixel whose first write
// shows what lies below is left to a second pass that draws the lists in order, but only those pixels. A
// write whose alpha comes to nothing changes no pixel and is passed over. The pixels are the in-order ones.
void DrawBandNearestFirst(const RenderContext::Pixels& canvas, const RasterJob* jobs, int count, int rowBegin,
                          int rowEnd) {
    static thread_local Cells cells;
    const int top = std::max(rowBegin, 0), bottom = std::min(canvas.height, rowEnd);
    if (top >= bottom) return;
    cells.Prepare(canvas.width, top, bottom - top);
    for (int j = count - 1; j >= 0; --j) {
        const RasterJob& job = jobs[j];
        if (!job.accepted && RefusedList(job.vertices, job.count)) continue;
        for (int t = job.count / 3 * 3 - 3; t >= 0; t -= 3) {
            cells.left = false;
            DrawTriangle<true, Pass::kNearestFirst>(canvas, job.texels, job.vertices + t, SDL_BLENDMODE_BLEND, top,
                                                    bottom, nullptr, &cells);
            if (cells.left) cells.second.emplace_back(j, t);
        }
    }
    // Only the triangles that met a pixel left over draw in the second pass, in the lists' order.
    for (auto it = cells.second.rbegin(); it != cells.second.rend(); ++it) {
        const RasterJob& job = jobs[it->first];
        DrawTriangle<true, Pass::kLeftOver>(canvas, job.texels, job.vertices + it->second, SDL_BLENDMODE_BLEND, top,
                                            bottom, nullptr, &cells);
    }
    cells.Clear();
}

// Whether the lists are best drawn nearest first: all textured, and few of them translucent (a faded model's
// pixels would all be left to the second pass).
bool NearestFirst(const RasterJob* jobs, int count) {
    int translucent = 0, triangles = 0;
    for (int j = 0; j < count; ++j) {
        if (!jobs[j].texels.data) return false;
        translucent += jobs[j].count > 0 && jobs[j].vertices[0].color.a != 255;
        triangles += jobs[j].count / 3;
    }
    return triangles > 1 && translucent * 4 <= count;
}

void DrawBand(const RenderContext::Pixels& canvas, const RasterJob* jobs, int count, int rowBegin, int rowEnd) {
    if (NearestFirst(jobs, count)) {
        DrawBandNearestFirst(canvas, jobs, count, rowBegin, rowEnd);
        return;
    }
    for (int j = 0; j < count; ++j) {
        const RasterJob& job = jobs[j];
        if (!job.texels.data)
            DrawPlain(canvas, job.vertices, job.count, job.blend, rowBegin, rowEnd);
        else if (job.accepted || !RefusedList(job.vertices, job.count))
            DrawTextured(canvas, job.texels, job.vertices, job.count, rowBegin, rowEnd);
    }
}

// Worker threads that each draw one horizontal band of the canvas while the calling thread draws the first.
class BandWorkers {
public:
    explicit BandWorkers(int threads) {
        for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { Work(i); });
    }
    ~BandWorkers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        start_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }
    int Bands() const { return int(workers_.size()) + 1; }

    void Run(const RenderContext::Pixels& canvas, const RasterJob* jobs, int count) {
        {
            std::lock_guard lock(mutex_);
            canvas_ = canvas;
            jobs_ = jobs;
            count_ = count;
            busy_ = int(workers_.size());
            ++generation_;
        }
        start_.notify_all();
        DrawBand(canvas, jobs, count, 0, BandEnd(0));
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    int BandEnd(int band) const { return int(std::int64_t(canvas_.height) * (band + 1) / Bands()); }

    void Work(int band) {
        unsigned seen = 0;
        for (;;) {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            lock.unlock();
            DrawBand(canvas_, jobs_, count_, BandEnd(band - 1), BandEnd(band));
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    unsigned generation_ = 0;
    int busy_ = 0;
    bool stop_ = false;
    RenderContext::Pixels canvas_;
    const RasterJob* jobs_ = nullptr;
    int count_ = 0;
};

int ForcedBandThreads() {
    if (const char* forced = std::getenv("KORVO_RASTER_THREADS"); forced && *forced)
        return std::clamp(std::atoi(forced), 1, 16);
    return 0;
}

int DefaultBandThreads() {
    if (const int forced = ForcedBandThreads()) return forced;
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
}

std::atomic<int> g_bandThreads{0};

// Below this many triangles a list is drawn on the calling thread: waking the workers would cost more.
constexpr int kBandedTriangles = 512;

}  // namespace

int RasterBands() {
    int threads = g_bandThreads.load(std::memory_order_relaxed);
    if (threads == 0) {
        threads = DefaultBandThreads();
        g_bandThreads.store(threads, std::memory_order_relaxed);
    }
    return threads;
}

void SetRasterBands(int threads) {
    if (ForcedBandThreads() == 0) g_bandThreads.store(std::clamp(threads, 1, 16), std::memory_order_relaxed);
}

void DrawJobs(const RenderContext::Pixels& canvas, const RasterJob* jobs, int count) {
    int triangles = 0;
    for (int j = 0; j < count; ++j) triangles += jobs[j].count / 3;
    const int bands = RasterBands();
    if (bands <= 1 || triangles < kBandedTriangles || canvas.height < 2 * bands) {
        DrawBand(canvas, jobs, count, 0, canvas.height);
        return;
    }
    // Drawing happens on the render thread only; the pool follows a change of the thread count.
    static std::unique_ptr<BandWorkers> workers;
    if (!workers || workers->Bands() != bands) workers = std::make_unique<BandWorkers>(bands);
    workers->Run(canvas, jobs, count);
}

}  // namespace Korvo::Engine
