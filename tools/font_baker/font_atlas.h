// One baked font: glyph cells packed row by row onto a fixed number of pages, each page only as tall as its
// rows, and the glyph table file of 9-byte records (code, width, height, x, y, page) that locates them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FontBaker {

struct GlyphRecord {
    std::uint16_t code;
    std::uint8_t width, height;
    std::uint16_t x, y;
    std::uint8_t page;
};

// The record's 9 bytes: the code lead byte first (a single byte above 0x7E as 0x00 and the byte, one at or
// below 0x7E as the byte and 0x00), then width, height, x and y little-endian, page.
void EncodeRecord(const GlyphRecord& record, std::uint8_t out[9]);

class FontAtlas {
public:
    // `widths` and `pages` give each glyph's cell width and page, in the order the glyphs will be added;
    // all cells are cellHeight high.
    FontAtlas(const std::vector<int>& widths, const std::vector<int>& pages, int cellHeight, int pageWidth,
              int pageCount);

    // Copies the glyph's RGBA cell (width x cellHeight) to its place and records it. Glyphs must come in the
    // order of the widths given to the constructor.
    void Add(std::uint16_t code, int width, const std::vector<std::uint8_t>& rgba);

    // Writes "<dir>/<key>.bin" and "<dir>/<key><page>.png"; false with `error` set on failure.
    bool Write(const std::string& dir, const std::string& key, std::string& error) const;

    const std::vector<GlyphRecord>& Records() const { return records_; }

private:
    struct Page {
        int width, height;
        std::vector<std::uint8_t> rgba;
    };
    struct Place {
        int page, x, y;
    };

    int cellHeight_;
    std::vector<Page> pages_;
    std::vector<Place> places_;
    std::size_t next_ = 0;
    std::vector<GlyphRecord> records_;
};

}  // namespace FontBaker
