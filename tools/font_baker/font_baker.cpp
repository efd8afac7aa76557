// Bakes the game's bitmap fonts from a TrueType face: for each font a glyph table "<key>.bin" and its PNG
// pages "<key><page>.png", plus the name glyph blocks "black/<first><last>.png", all in one folder.
// Usage: font_baker FACE.ttf OUTPUT_DIR
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <stb_image_write.h>

#include "charset.h"
#include "font_atlas.h"
#include "glyph_blocks.h"
#include "glyph_rasterizer.h"

namespace fs = std::filesystem;
using namespace FontBaker;

namespace {

struct FontDesc {
    const char* key;
    int pages;
    int pageWidth;
    GlyphStyle style;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kPink{236, 92, 160};
constexpr Rgb kInk{24, 24, 24};

// The six fonts the game loads at start-up. Dialogue fonts carry a white edge so they read on any picture, the
// save-list font too (its rows are light and its digits stand close); their glyphs are drawn two texels in
// from each side of the cell, edge included, so that a story choice's answer, one line of the cell's height
// on a plate two rows taller, keeps clear of the plate's edge. The system font is plain ink for light panels;
// every text in it is laid out with a character interval of -6 at a scale of 0.9, so its glyphs keep four
// empty texels on each side (a two-byte glyph then advances 19 pixels and its ink is at most 18 wide).
constexpr int kDialogueInset = 2;
const FontDesc kFonts[] = {
    {"pink28", 2, 2048, {28, kPink, kWhite, 2, 0, kDialogueInset}},
    {"black28", 2, 2048, {28, kInk, kWhite, 2, 0, kDialogueInset}},
    {"pinkruby12", 1, 2048, {12, kPink, kWhite, 1}},
    {"blackruby12", 1, 2048, {12, kInk, kWhite, 1}},
    {"savefont", 1, 2048, {18, kInk, kWhite, 1}},
    {"system28", 1, 4096, {28, kInk, kInk, 0, 4}},
};

// Name glyph blocks are drawn like "black28", in cells of 28 x 28.
constexpr const char* kBlockFolder = "black";
constexpr GlyphStyle kBlockStyle{28, kInk, kWhite, 2, 0, kDialogueInset};

// Two-byte characters are full-width, single bytes half-width, whatever the face's own advance; the margins
// come on top.
int CellWidth(const CharCode& c, const GlyphStyle& style) {
    return (c.doubleByte ? style.CellEm() : style.CellEm() / 2) + 2 * style.margin;
}

// The game loads a page when a text first needs a glyph on it, so a font of two pages keeps what nearly every
// text uses on page 0: single bytes, punctuation, kana, the alphabets (leads up to 0x87) and the level-1 kanji
// of JIS X 0208 (0x889F to 0x9872, the commonly used ones); page 1 holds the rarer level-2 kanji and the
// extensions. A story text then needs one page of about half the texels of both.
constexpr std::uint16_t kFirstLevel2Kanji = 0x989F;

int PageOf(const CharCode& c, int pageCount) {
    if (pageCount < 2 || !c.doubleByte) return 0;
    return c.code < kFirstLevel2Kanji ? 0 : 1;
}

bool BakeFont(GlyphRasterizer& face, const FontDesc& font, const std::vector<CharCode>& chars,
              const std::string& dir, std::vector<CharCode>& missing, std::string& error) {
    std::vector<int> widths, pages;
    for (const CharCode& c : chars) {
        widths.push_back(CellWidth(c, font.style));
        pages.push_back(PageOf(c, font.pages));
    }
    FontAtlas atlas(widths, pages, font.style.pixelSize, font.pageWidth, font.pages);
    std::vector<std::uint8_t> cell;
    missing.clear();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (!face.Render(chars[i].codePoint, widths[i], font.style, cell)) missing.push_back(chars[i]);
        atlas.Add(chars[i].code, widths[i], cell);
    }
    return atlas.Write(dir, font.key, error);
}

// The code point of a two-byte code from the enumerated characters (sorted by code), 0 when it has none.
char32_t CodePointOf(const std::vector<CharCode>& chars, std::uint16_t code) {
    const auto it = std::lower_bound(chars.begin(), chars.end(), code,
                                     [](const CharCode& c, std::uint16_t v) { return c.code < v; });
    return it != chars.end() && it->code == code && it->doubleByte ? it->codePoint : 0;
}

bool BakeBlocks(GlyphRasterizer& face, const std::vector<CharCode>& chars, const std::string& dir,
                std::string& error) {
    const int cell = kBlockStyle.pixelSize;
    const int width = cell * kBlockColumns, height = cell * kBlockRows;
    std::vector<std::uint8_t> page, glyph;
    for (const GlyphBlock& block : NameGlyphBlocks()) {
        page.assign(std::size_t(width) * height * 4, 0);
        const std::vector<std::uint16_t> codes = BlockCellCodes(block);
        for (std::size_t k = 0; k < codes.size(); ++k) {
            const char32_t c = CodePointOf(chars, codes[k]);
            if (c == 0) continue;
            face.Render(c, cell, kBlockStyle, glyph);
            const int cx = int(k % kBlockColumns) * cell, cy = int(k / kBlockColumns) * cell;
            for (int y = 0; y < cell; ++y) {
                std::copy_n(&glyph[std::size_t(y) * cell * 4], cell * 4,
                            &page[(std::size_t(cy + y) * width + cx) * 4]);
            }
        }
        const std::string path = dir + "/" + block.Name() + ".png";
        if (!stbi_write_png(path.c_str(), width, height, 4, page.data(), width * 4)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

// "0x8794 (U+2211)": the game's code and the character the face was asked for.
std::string Name(const CharCode& c) {
    char text[32];
    std::snprintf(text, sizeof text, c.doubleByte ? "0x%04X (U+%04X)" : "0x%02X (U+%04X)", unsigned(c.code),
                  unsigned(c.codePoint));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_baker FACE.ttf OUTPUT_DIR\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string dir = argv[2];
    std::string error;
    GlyphRasterizer face;
    std::vector<CharCode> chars;
    if (!face.Open(argv[1], error) || !EnumerateCp932(chars, error)) {
        std::fprintf(stderr, "font_baker: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(fs::path(dir) / kBlockFolder, ec);
    if (ec) {
        std::fprintf(stderr, "font_baker: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // Sparse glyph pages compress well unfiltered; trying every row filter would double the baking time.
    stbi_write_force_png_filter = 0;
    // Each font and the name blocks are baked on a thread of their own, each with its own rasterizer (the
    // rasterizer keeps scratch buffers); the fonts share nothing else.
    constexpr std::size_t kJobs = std::size(kFonts) + 1;
    std::vector<std::string> errors(kJobs);
    std::vector<std::vector<CharCode>> missing(kJobs);
    std::vector<std::thread> threads;
    for (std::size_t job = 0; job < kJobs; ++job) {
        threads.emplace_back([&, job] {
            GlyphRasterizer own;
            if (!own.Open(argv[1], errors[job])) return;
            if (job < std::size(kFonts)) {
                BakeFont(own, kFonts[job], chars, dir, missing[job], errors[job]);
            } else {
                BakeBlocks(own, chars, (fs::path(dir) / kBlockFolder).string(), errors[job]);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    int failures = 0;
    for (std::size_t job = 0; job < kJobs; ++job) {
        if (!errors[job].empty()) {
            std::fprintf(stderr, "font_baker: %s\n", errors[job].c_str());
            ++failures;
        } else if (!missing[job].empty()) {
            // A face that lacks a whole script would fill the build's log: the first few name the gap.
            constexpr std::size_t kNamed = 8;
            std::string names;
            for (std::size_t i = 0; i < std::min(kNamed, missing[job].size()); ++i)
                names += (i == 0 ? "" : ", ") + Name(missing[job][i]);
            if (missing[job].size() > kNamed) names += ", ...";
            std::printf("font_baker: %s: %zu character%s not in the face, left blank: %s\n", kFonts[job].key,
                        missing[job].size(), missing[job].size() == 1 ? "" : "s", names.c_str());
        }
    }
    if (failures > 0) return 1;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("font_baker: %zu characters in %zu fonts and %zu name blocks in %lld ms\n", chars.size(),
                std::size(kFonts), NameGlyphBlocks().size(), static_cast<long long>(ms));
    return 0;
}
