#include "glyph_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace FontBaker {

namespace {

// Characters of the code space a Japanese face may lack, each drawn from a character of the same shape that
// such faces have: CP932's NEC summation sign (0x8794, U+2211) is the Greek capital sigma (0x83B0).
struct LookAlike {
    char32_t wanted, drawn;
};
constexpr LookAlike kLookAlikes[] = {{U'\u2211', U'\u03A3'}};

}  // namespace

int GlyphRasterizer::FindGlyph(char32_t codePoint) const {
    const int glyph = stbtt_FindGlyphIndex(&font_, int(codePoint));
    if (glyph != 0) return glyph;
    for (const LookAlike& l : kLookAlikes)
        if (l.wanted == codePoint) return stbtt_FindGlyphIndex(&font_, int(l.drawn));
    return 0;
}

bool GlyphRasterizer::Open(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the face " + path;
        return false;
    }
    file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(file_.data(), 0);
    if (file_.empty() || offset < 0 || !stbtt_InitFont(&font_, file_.data(), offset)) {
        error = path + " is not a TrueType face";
        return false;
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font_, &ascent, &descent, &lineGap);
    if (ascent - descent > 0) ascentShare_ = float(ascent) / float(ascent - descent);
    return true;
}

bool GlyphRasterizer::Render(char32_t codePoint, int cellWidth, const GlyphStyle& style,
                             std::vector<std::uint8_t>& rgba) {
    const int cellHeight = style.pixelSize;
    const std::size_t cellArea = std::size_t(cellWidth) * std::size_t(cellHeight);
    rgba.assign(cellArea * 4, 0);
    coverage_.assign(cellArea, 0);

    const int glyph = FindGlyph(codePoint);
    if (glyph == 0) return false;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font_, float(style.Em()));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font_, glyph, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font_, glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return true;  // a space

    // Centre the glyph's advance in the cell (a face whose advance differs from the cell still sits in the
    // middle), with the baseline at the face's ascent share of the em, below the margin and the inset.
    const int penX = int(std::lround((float(cellWidth) - float(advance) * scale) / 2.0f));
    const int baseline = style.margin + style.inset + int(std::lround(ascentShare_ * float(style.Em())));
    std::vector<unsigned char> bitmap(std::size_t(w) * std::size_t(h));
    stbtt_MakeGlyphBitmap(&font_, bitmap.data(), w, h, w, scale, scale, glyph);
    for (int y = 0; y < h; ++y) {
        const int cy = baseline + y0 + y;
        if (cy < 0 || cy >= cellHeight) continue;
        for (int x = 0; x < w; ++x) {
            const int cx = penX + x0 + x;
            if (cx < 0 || cx >= cellWidth) continue;
            coverage_[std::size_t(cy) * cellWidth + cx] = bitmap[std::size_t(y) * w + x];
        }
    }

    // The outline is the coverage grown by a disc of the radius.
    const int r = style.outlineRadius;
    outline_.assign(cellArea, 0);
    if (r > 0) {
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                std::uint8_t best = 0;
                for (int dy = -r; dy <= r; ++dy) {
                    const int sy = y + dy;
                    if (sy < 0 || sy >= cellHeight) continue;
                    for (int dx = -r; dx <= r; ++dx) {
                        const int sx = x + dx;
                        if (sx < 0 || sx >= cellWidth || dx * dx + dy * dy > r * r + 1) continue;
                        best = std::max(best, coverage_[std::size_t(sy) * cellWidth + sx]);
                    }
                }
                outline_[std::size_t(y) * cellWidth + x] = best;
            }
        }
    }

    // Fill over outline, straight alpha.
    for (std::size_t i = 0; i < cellArea; ++i) {
        const float fa = coverage_[i] / 255.0f;
        const float oa = outline_[i] / 255.0f;
        const float a = fa + oa * (1.0f - fa);
        if (a <= 0.0f) continue;
        auto mix = [&](std::uint8_t fill, std::uint8_t edge) {
            return std::uint8_t(std::lround((fill * fa + edge * oa * (1.0f - fa)) / a));
        };
        rgba[i * 4 + 0] = mix(style.fill.r, style.outline.r);
        rgba[i * 4 + 1] = mix(style.fill.g, style.outline.g);
        rgba[i * 4 + 2] = mix(style.fill.b, style.outline.b);
        rgba[i * 4 + 3] = std::uint8_t(std::lround(a * 255.0f));
    }
    return true;
}

}  // namespace FontBaker
