// Draws one character of a TrueType face into a glyph cell: coverage from stb_truetype, then the fill colour
// over an optional outline of a few pixels, as straight (not premultiplied) RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <stb_truetype.h>

namespace FontBaker {

struct Rgb {
    std::uint8_t r, g, b;
};

struct GlyphStyle {
    int pixelSize;       // the cell height; the em is this less twice the margin and twice the inset
    Rgb fill;
    Rgb outline;
    int outlineRadius;   // 0: no outline
    // Empty texels on each side of the glyph: a font laid out with a negative character interval draws its
    // glyphs that much smaller in the same cell, so that neighbours stand close without overlapping.
    int margin = 0;
    // Empty texels round the glyph inside its cell, the cell keeping the size the margin gives it: the glyph
    // and its outline then stand clear of the rows above and below the line, so that a line set on a plate
    // no taller than the cell (a story choice's answer) keeps clear of the plate's edge.
    int inset = 0;

    int Em() const { return pixelSize - 2 * margin - 2 * inset; }
    int CellEm() const { return pixelSize - 2 * margin; }
};

class GlyphRasterizer {
public:
    // Reads the face; false with `error` set when the file is missing or not a TrueType face.
    bool Open(const std::string& path, std::string& error);

    // Renders the code point centred in a cell of cellWidth x style.pixelSize into `rgba` (resized to the
    // cell). A character the face lacks is drawn from a look-alike it has, where there is one. False when the
    // face has neither (the cell stays transparent).
    bool Render(char32_t codePoint, int cellWidth, const GlyphStyle& style, std::vector<std::uint8_t>& rgba);

private:
    // The face's glyph for the code point or its look-alike; 0 when it has neither.
    int FindGlyph(char32_t codePoint) const;

    std::vector<unsigned char> file_;
    stbtt_fontinfo font_{};
    float ascentShare_ = 0.88f;  // the baseline's place in the cell, as a share of the cell height
    std::vector<std::uint8_t> coverage_;
    std::vector<std::uint8_t> outline_;
};

}  // namespace FontBaker
