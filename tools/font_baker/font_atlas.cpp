/*
 * Packs glyph images into rows of equal height on RGBA pages and saves them as PNG files beside a
 * table of nine-byte records. The constructor fixes the places from the widths alone and Add fills
 * them one by one, so glyphs must arrive in the order of those widths. Write comes last.
 */
#include "font_atlas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <stb_image_write.h>

namespace FontBaker {

// Codes up to 0x7E are followed by a zero; others go high byte first, so 0x82A0 becomes 82 A0.
// Positions go low byte first: x = 300 becomes 2C 01.
void EncodeRecord(const GlyphRecord& r, std::uint8_t out[9]) {
    if (r.code <= 0x7E) {
        out[0] = std::uint8_t(r.code);
        out[1] = 0;
    } else {
        out[0] = std::uint8_t(r.code >> 8);
        out[1] = std::uint8_t(r.code & 0xFF);
    }
    out[2] = r.width;
    out[3] = r.height;
    out[4] = std::uint8_t(r.x & 0xFF);
    out[5] = std::uint8_t(r.x >> 8);
    out[6] = std::uint8_t(r.y & 0xFF);
    out[7] = std::uint8_t(r.y >> 8);
    out[8] = r.page;
}

FontAtlas::FontAtlas(const std::vector<int>& widths, const std::vector<int>& pages, int cellHeight,
                     int pageWidth, int pageCount)
    : cellHeight_(cellHeight) {
    pages_.resize(std::size_t(pageCount));
    for (Page& p : pages_) p = {pageWidth, cellHeight, {}};  // an unused page is one empty row
    // Per page, rows of cells left to right.
    std::vector<Place> pens(std::size_t(pageCount), Place{0, 0, 0});
    // With pageWidth 64 and cellHeight 20, widths 30, 30, 10 on one page land at (0,0), (30,0)
    // and, as 70 passes 64, (0,20); the page height becomes 40. Each width needs its entry in
    // pages.
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int page = std::clamp(pages[i], 0, pageCount - 1);
        Place& pen = pens[std::size_t(page)];
        if (pen.x + widths[i] > pageWidth) {
            pen.x = 0;
            pen.y += cellHeight;
        }
        places_.push_back({page, pen.x, pen.y});
        pen.x += widths[i];
        pages_[std::size_t(page)].height = pen.y + cellHeight;
    }
    // Allocated only now because the heights are final after the last glyph; the zeros leave
    // unused space transparent.
    for (Page& p : pages_) p.rgba.assign(std::size_t(p.width) * std::size_t(p.height) * 4, 0);
}

// The width must equal the one reserved for this place, and rgba must hold width * cellHeight_ * 4
// bytes. Glyphs beyond the reserved places are ignored.
void FontAtlas::Add(std::uint16_t code, int width, const std::vector<std::uint8_t>& rgba) {
    if (next_ >= places_.size()) return;
    const Place& at = places_[next_++];
    Page& page = pages_[std::size_t(at.page)];
    for (int y = 0; y < cellHeight_; ++y) {
        std::memcpy(&page.rgba[(std::size_t(at.y + y) * page.width + at.x) * 4], &rgba[std::size_t(y) * width * 4],
                    std::size_t(width) * 4);
    }
    // Width, height and page get one byte each in the record, so none may exceed 255.
    records_.push_back({code, std::uint8_t(width), std::uint8_t(cellHeight_), std::uint16_t(at.x),
                        std::uint16_t(at.y), std::uint8_t(at.page)});
}

bool FontAtlas::Write(const std::string& dir, const std::string& key, std::string& error) const {
    const std::string binPath = dir + "/" + key + ".bin";
    std::ofstream bin(binPath, std::ios::binary | std::ios::trunc);
    for (const GlyphRecord& r : records_) {
        std::uint8_t bytes[9];
        EncodeRecord(r, bytes);
        bin.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    bin.close();
    if (!bin) {
        error = "cannot write " + binPath;
        return false;
    }
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const Page& p = pages_[i];
        const std::string pngPath = dir + "/" + key + std::to_string(i) + ".png";
        if (!stbi_write_png(pngPath.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
            error = "cannot write " + pngPath;
            return false;
        }
    }
    return true;
}

}  // namespace FontBaker
