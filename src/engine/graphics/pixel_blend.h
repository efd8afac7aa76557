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

#include <cstdint>

namespace Korvo::Engine {

// The four factors of the texture's colour and alpha modulation.
struct Modulation {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool None() const { return (r & g & b) == 255 && a == 255; }
};

// Blends `count` source pixels onto `dst`. `additive` picks the additive blend, otherwise alpha blending.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod);

// Blends by the generic rule whatever the modulation: what SDL's software renderer does for a scaled copy.
void BlendRowGeneric(std::uint32_t* dst, const std::uint32_t* src, int count, bool additive, const Modulation& mod);

// Fills `count` pixels with one ARGB colour the way SDL's software renderer fills a rectangle blended (or
// added): always by the generic rule above, even for an opaque colour.
void FillRow(std::uint32_t* dst, int count, std::uint32_t colour, bool additive);

// The pixel SDL's software renderer leaves at `dst` for one source pixel (the rules above).
std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, bool additive, const Modulation& mod);

}  // namespace Korvo::Engine
