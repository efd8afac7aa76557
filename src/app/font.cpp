#include "app/font.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"

namespace Tavimora {

namespace {

struct FontTableRow {
    const char* key;
    int pages;
};

// The fonts loaded at start-up, in loading order.
constexpr FontTableRow kFonts[] = {
    {"pink28", 2}, {"black28", 2}, {"pinkruby12", 1}, {"blackruby12", 1}, {"savefont", 1}, {"system28", 1},
};

constexpr const char* kFontFolder = "./media/font/";
constexpr int kRecordSize = 9;
// Codes up to this value may be stored in either byte order.
constexpr unsigned kPlainCodeLimit = 0x7E;

// A glyph block holds 6 rows of 16 cells.
constexpr int kBlockColumns = 16;
constexpr unsigned kFirstHalfFirstTrail = 0x3F, kFirstHalfLastTrail = 0x9F;
// Trail 0x9E stands in both charts; it is taken from the first half where the lead byte has one.
constexpr unsigned kFirstHalfTakesUpTo = 0x9E;
constexpr unsigned kSecondHalfFirstTrail = 0x9E, kSecondHalfLastTrail = 0xFD;
constexpr unsigned kSkippedTrail = 0x7F;

bool HasFirstHalfBlock(unsigned lead) {
    return (lead >= 0x81 && lead <= 0x84) || lead == 0x87 || (lead >= 0x89 && lead <= 0x9F) ||
           (lead >= 0xE0 && lead <= 0xEA);
}

bool HasSecondHalfBlock(unsigned lead) {
    return (lead >= 0x81 && lead <= 0x84) || lead == 0x88 || (lead >= 0x89 && lead <= 0x9F) ||
           (lead >= 0xE0 && lead <= 0xEA);
}

unsigned DecodeCode(const std::uint8_t* record) {
    const unsigned v = record[0] | (unsigned(record[1]) << 8);
    return v <= kPlainCodeLimit ? v : ((v & 0xFF) << 8) | (v >> 8);
}

unsigned ReadU16(const std::uint8_t* p) { return p[0] | (unsigned(p[1]) << 8); }

}  // namespace

CFont::CFont(CApp* app) : CAppObject(app) {}

CFont::~CFont() {
    for (auto& [key, texture] : pages_) {
        if (texture) texture->Release();
    }
    pages_.clear();
    fonts_.clear();
}

int CFont::LoadFonts() {
    for (const FontTableRow& row : kFonts) {
        if (LoadFont(row.key, row.pages) != 0) return -1;
    }
    return 0;
}

// The pages of a font are checked at start-up from their headers alone and decoded only when a text first needs
// a glyph on them, and then only the tiles holding the glyphs it needs: the pages of all six fonts together hold
// some 23 million texels, and decoding them (or even reading them whole) would make every start take seconds,
// most of them for kanji no screen has shown yet.
int CFont::LoadFont(const std::string& key, int pages) {
    Korvo::ICore* core = GetApp() ? GetApp()->GetCore() : nullptr;
    Korvo::IFileLoader* loader = core ? core->GetFileLoader() : nullptr;
    const std::string tablePath = kFontFolder + key + ".bin";
    Korvo::IFileData* file = loader ? loader->Open(tablePath.c_str(), 0) : nullptr;
    // A table is read as whole records; bytes after the last whole record are left out. A table without one
    // whole record makes a font with no glyphs, and the fonts after it load as usual.
    if (!file || file->Prepare() != file->GetSize()) {
        std::fprintf(stderr, "font: cannot read the glyph table %s; the font %s has no glyphs\n",
                     Os::ConsoleText(tablePath).c_str(), Os::ConsoleText(key).c_str());
        if (file) file->Release();
        return -1;
    }
    const int count = file->GetSize() / kRecordSize;
    if (count == 0) {
        std::fprintf(stderr, "font: the glyph table %s holds no whole record (%d bytes); the font %s has no glyphs\n",
                     Os::ConsoleText(tablePath).c_str(), file->GetSize(), Os::ConsoleText(key).c_str());
    } else if (const int tail = file->GetSize() % kRecordSize; tail != 0) {
        std::fprintf(stderr, "font: the glyph table %s ends in %d bytes of no whole record; they are left out\n",
                     Os::ConsoleText(tablePath).c_str(), tail);
    }

    std::vector<PngSize> sizes(std::size_t(pages > 0 ? pages : 0));
    for (int p = 0; p < pages; ++p) {
        char path[256];
        std::snprintf(path, sizeof path, "%s%s%d.png", kFontFolder, key.c_str(), p);
        const std::string pageKey = key + std::to_string(p);
        const std::string fault = ReadPngFileSize(loader, path, sizes[std::size_t(p)]);
        if (!fault.empty()) {
            std::fprintf(stderr, "font: %s %s; the font %s has no glyphs\n", fault.c_str(),
                         Os::ConsoleText(path).c_str(), Os::ConsoleText(key).c_str());
            file->Release();
            return -1;
        }
    }

    GlyphTable table;
    table.reserve(std::size_t(count));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file->GetData());
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* r = bytes + std::size_t(i) * kRecordSize;
        GlyphEntry entry;
        const unsigned x = ReadU16(r + 4), y = ReadU16(r + 6), w = r[2], h = r[3];
        entry.source = Rect<float>(float(x), float(y), float(w), float(h));
        // A page number beyond the font's pages names no page: the glyph is known but cannot be drawn. A glyph on
        // one of its pages must lie inside it, else the table is damaged and the font is refused.
        if (r[8] < pages) {
            const PngSize& page = sizes[r[8]];
            if (x + w > page.width || y + h > page.height) {
                std::fprintf(stderr,
                             "font: the glyph table %s is damaged: record %d (%u x %u at %u, %u) lies outside its "
                             "page %d of %u x %u; the font %s has no glyphs\n",
                             Os::ConsoleText(tablePath).c_str(), i, w, h, x, y, int(r[8]), page.width, page.height,
                             Os::ConsoleText(key).c_str());
                file->Release();
                return -1;
            }
            entry.page = r[8];
        }
        table.emplace_back(DecodeCode(r), entry);
    }
    file->Release();
    for (int p = 0; p < pages; ++p) {
        const PngSize& size = sizes[std::size_t(p)];
        PageTiles tiles{std::string(kFontFolder) + key + std::to_string(p) + ".png", size,
                        int((size.width + kTileWidth - 1) / kTileWidth), {}};
        tiles.ends.resize(std::size_t(tiles.columns) * ((size.height + kTileHeight - 1) / kTileHeight));
        for (const auto& [code, glyph] : table) {
            if (glyph.page != p) continue;
            const Rect<float>& r = glyph.source;
            Point2D<int>& end = tiles.ends[std::size_t(int(r.y) / kTileHeight * tiles.columns + int(r.x) / kTileWidth)];
            end.x = std::max(end.x, int(r.x + r.w));
            end.y = std::max(end.y, int(r.y + r.h));
        }
        pageTiles_.insert_or_assign(key + std::to_string(p), std::move(tiles));
    }
    // Sorted by code; of a code that occurs twice the first record stays.
    const auto byCode = [](const auto& a, const auto& b) { return a.first < b.first; };
    // The baked tables come sorted already.
    if (!std::is_sorted(table.begin(), table.end(), byCode)) std::stable_sort(table.begin(), table.end(), byCode);
    table.erase(std::unique(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                table.end());
    fonts_.emplace(key, std::move(table));
    return 0;
}

GlyphEntry* CFont::Find(GlyphTable& table, unsigned code) {
    const auto it = std::lower_bound(table.begin(), table.end(), code,
                                     [](const auto& glyph, unsigned c) { return glyph.first < c; });
    return it != table.end() && it->first == code ? &it->second : nullptr;
}

void CFont::Insert(GlyphTable& table, unsigned code, const GlyphEntry& entry) {
    const auto it = std::lower_bound(table.begin(), table.end(), code,
                                     [](const auto& glyph, unsigned c) { return glyph.first < c; });
    if (it == table.end() || it->first != code) table.emplace(it, code, entry);
}

Korvo::ITexture* CFont::Tile(const std::string& pageKey, const Rect<float>& source, Point2D<int>& origin) {
    auto page = pageTiles_.find(pageKey);
    if (page == pageTiles_.end()) return nullptr;
    const PageTiles& tiles = page->second;
    const int column = int(source.x) / kTileWidth, row = int(source.y) / kTileHeight;
    const int index = row * tiles.columns + column;
    const std::string tileKey = pageKey + "/" + std::to_string(index);
    origin = {column * kTileWidth, row * kTileHeight};
    if (auto it = pages_.find(tileKey); it != pages_.end()) return it->second;
    if (failedPages_.count(tileKey) != 0) return nullptr;
    // A glyph of no size still gets a texel to stand on.
    const Point2D<int> end = tiles.ends[std::size_t(index)];
    const Rect<int> area(origin.x, origin.y, std::max(end.x, origin.x + 1) - origin.x,
                        std::max(end.y, origin.y + 1) - origin.y);
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    Korvo::ITexture* texture =
        graphics ? graphics->LoadTextureArea(tiles.path.c_str(), {int(tiles.size.width), int(tiles.size.height)}, area)
                 : nullptr;
    if (!texture) {
        std::fprintf(stderr, "font: cannot load the page %s; its glyphs are not drawn\n",
                     Os::ConsoleText(tiles.path).c_str());
        failedPages_.insert(tileKey);
        return nullptr;
    }
    pages_.emplace(tileKey, texture);
    return texture;
}

int CFont::GetGlyph(const std::string& fontKey, unsigned code, Korvo::ITexture** texture, Rect<float>* source) {
    auto font = fonts_.find(fontKey);
    if (font == fonts_.end()) return -1;
    GlyphEntry* glyph = Find(font->second, code);
    if (!glyph) return -1;
    GlyphEntry& entry = *glyph;
    if (!entry.texture && entry.page >= 0) {
        Point2D<int> origin;
        entry.texture = Tile(fontKey + std::to_string(entry.page), entry.source, origin);
        // From now on the rectangle is the glyph's place in its tile.
        if (entry.texture) entry.source = Rect<float>(entry.source.x - float(origin.x), entry.source.y - float(origin.y),
                                                      entry.source.w, entry.source.h);
    }
    if (!entry.texture) return -1;
    if (!texture || !source) return 0;
    entry.texture->AddRef();
    *texture = entry.texture;
    *source = entry.source;
    return 0;
}

int CFont::HasGlyph(const std::string& fontKey, unsigned code) {
    auto font = fonts_.find(fontKey);
    return font != fonts_.end() && Find(font->second, code) != nullptr ? 1 : 0;
}

int CFont::LoadGlyphBlock(unsigned code, const std::string& folder, int size, int cellWidth, int cellHeight) {
    const unsigned lead = code / 256, trail = code % 256;
    unsigned firstTrail = 0, lastTrail = 0;
    if (HasFirstHalfBlock(lead) && trail >= kFirstHalfFirstTrail && trail <= kFirstHalfTakesUpTo) {
        firstTrail = kFirstHalfFirstTrail;
        lastTrail = kFirstHalfLastTrail;
    } else if (HasSecondHalfBlock(lead) && trail >= kSecondHalfFirstTrail && trail <= kSecondHalfLastTrail) {
        firstTrail = kSecondHalfFirstTrail;
        lastTrail = kSecondHalfLastTrail;
    } else {
        return -1;
    }

    char path[256];
    std::snprintf(path, sizeof path, "%s%s/%04X%04X.png", kFontFolder, folder.c_str(), lead * 256 + firstTrail,
                  lead * 256 + lastTrail);
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    Korvo::ITexture* loaded = graphics ? graphics->LoadTexture(path, 0, 1) : nullptr;
    if (!loaded) {
        std::fprintf(stderr, "font: cannot load the name glyph block %s\n", Os::ConsoleText(path).c_str());
        return -1;
    }
    // A code asked for again finds its page key taken: the picture already there is used.
    auto [page, inserted] = pages_.emplace(std::to_string(code), loaded);
    if (!inserted) loaded->Release();
    Korvo::ITexture* texture = page->second;

    int cell = -1, k = 0;
    for (unsigned t = firstTrail; t < lastTrail; ++t) {
        if (t == kSkippedTrail) continue;
        if (t == trail) {
            cell = k;
            break;
        }
        ++k;
    }
    if (cell < 0) return 0;  // trail 0x7F, or the last code of a second half: no cell

    GlyphEntry entry;
    entry.texture = texture;
    entry.source = Rect<float>(float((cell % kBlockColumns) * cellWidth), float((cell / kBlockColumns) * cellHeight),
                               float(cellWidth), float(cellHeight));
    Insert(fonts_[folder + std::to_string(size)], code, entry);
    return 0;
}

}  // namespace Tavimora
