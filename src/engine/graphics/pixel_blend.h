// Blending rows of ARGB8888 pixels on the CPU, giving bit for bit what SDL's software renderer gives when it
// copies an ARGB8888 texture onto an ARGB8888 target unscaled (so a frame drawn partly here, partly by SDL,
// is the frame SDL alone would draw):
// - alpha blending without colour or alpha modulation is SDL's packed-pixel blitter:
//     c = (s.c * s.a >> 8) + (d.c * (255 - s.a) >> 8), a = (s.a * 255 >> 8) + (d.a * (255 - s.a) >> 8),
//   with s.a 0 leaving the pixel and s.a 255 copying it;
// - with modulation, or additive, its generic blitter: the source is modulated (x * m / 255), premultiplied
//   by its alpha (when below 255), then c = s.c + (255 - s.a) * d.c / 255 (alpha alike), or for additive
//   c = min(255, s.c + d.c) with the target's alpha kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Korvo::Engine {

// The four factors of the texture's colour and alpha modulation.
struct Modulation {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool None() const { return (r & g & b) == 255 && a == 255; }
};

// The vector width of the row blends: the widest the processor has (chosen once, at the first blend). Every
// width gives the same bytes; tests switch between them to compare. UseBlendVectors is false (and changes
// nothing) for a width the processor lacks.
enum class BlendVectors { kSse2, kAvx2 };
BlendVectors UsedBlendVectors();
bool UseBlendVectors(BlendVectors vectors);

// Blends `count` source pixels onto `dst`. `additive` picks the additive blend, otherwise alpha blending.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod);

// Blends by the generic rule whatever the modulation: what SDL's software renderer does for a scaled copy.
void BlendRowGeneric(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod);

// Fills `count` pixels with one ARGB colour the way SDL's software renderer fills a rectangle blended (or
// added): always by the generic rule above, even for an opaque colour.
void FillRow(std::uint32_t* dst, int count, std::uint32_t colour, bool additive);

// Sets `count` pixels to one ARGB colour (no blending). Uses the processor's string store where it has one:
// whole cache lines are written without first being read, about twice as fast as a loop of stores.
void SetPixels(std::uint32_t* dst, std::size_t count, std::uint32_t colour);

// SDL's bilinear stretch of ARGB8888 pixels, bit for bit: the intermediate picture its software renderer
// makes for a copy scaled with linear filtering, before blending it like an unscaled copy. Sample positions in
// 16.16 fixed point from the middle of the first step, the pixels beyond the source's edge clamped to it, and
// weights of 7 bits: c = ((c00 * (128 - fy) + c10 * fy) * (128 - fx) + (c01 * (128 - fy) + c11 * fy) * fx) >> 14.
// Keeps its tables between uses, so a stretch of a size seen before allocates nothing.
class LinearStretch {
public:
    // False for sizes it does not take (a source under 2 x 2, any side over 65535, an empty target).
    bool Prepare(int srcW, int srcH, int dstW, int dstH);
    // Row `y` of the stretched picture into `out` (dstW pixels); `src` is the source's top-left pixel and
    // `pitch` its row length in pixels.
    void Row(const std::uint32_t* src, std::ptrdiff_t pitch, int y, std::uint32_t* out);

private:
    struct Axis {
        std::int64_t start = 0;
        int step = 0, leftPad = 0, rightPad = 0;
    };
    static Axis Measure(int srcN, int dstN);

    int srcW_ = 0, srcH_ = 0, dstW_ = 0, dstH_ = 0;
    Axis rows_;
    std::vector<std::int32_t> columns_;  // per target column: source index * 4 (in 16-bit lanes)
    std::vector<std::int32_t> weights_;  // and the weights of the left and right pixel: (128 - f) | f << 16
    std::vector<std::uint16_t> blended_; // a row's source pixels blended vertically, four lanes each
};

// The pixel SDL's software renderer leaves at `dst` for one source pixel (the rules above).
std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, bool additive, const Modulation& mod);

}  // namespace Korvo::Engine
