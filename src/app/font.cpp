#include "app/font.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/png_header.h"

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
// a glyph on them: the pages of all six fonts together hold some 23 million texels, and decoding them (or even
// reading them whole) would make every start take seconds, most of them for kanji no screen has shown yet.
int CFont::LoadFont(const std::string& key, int pages) {
    Korvo::ICore* core = GetApp() ? GetApp()->GetCore() : nullptr;
    Korvo::IFileLoader* loader = core ? core->GetFileLoader() : nullptr;
    const std::string tablePath = kFontFolder + key + ".bin";
    Korvo::IFileData* file = loader ? loader->Open(tablePath.c_str(), 0) : nullptr;
    if (!file || file->Prepare() != file->GetSize() || file->GetSize() < 0) {
        std::fprintf(stderr, "font: cannot read the glyph table %s; the font %s has no glyphs\n", tablePath.c_str(),
                     key.c_str());
        if (file) file->Release();
        return -1;
    }

    std::vector<PngSize> sizes(std::size_t(pages > 0 ? pages : 0));
    for (int p = 0; p < pages; ++p) {
        char path[256];
        std::snprintf(path, sizeof path, "%s%s%d.png", kFontFolder, key.c_str(), p);
        const std::string pageKey = key + std::to_string(p);
        const std::string fault = ReadPngFileSize(loader, path, sizes[std::size_t(p)]);
        if (!fault.empty()) {
            std::fprintf(stderr, "font: %s %s; the font %s has no glyphs\n", fault.c_str(), path, key.c_str());
            file->Release();
            return -1;
        }
        if (pages_.count(pageKey) == 0 && pendingPages_.count(pageKey) == 0) pendingPages_.emplace(pageKey, path);
    }

    GlyphTable table;
    table.reserve(std::size_t(file->GetSize() / kRecordSize));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file->GetData());
    const int count = file->GetSize() / kRecordSize;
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
                             tablePath.c_str(), i, w, h, x, y, int(r[8]), page.width, page.height, key.c_str());
                file->Release();
                return -1;
            }
            entry.page = r[8];
        }
        table.emplace_back(DecodeCode(r), entry);
    }
    file->Release();
    // Sorted by code; of a code that occurs twice the first record stays.
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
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

Korvo::ITexture* CFont::Page(const std::string& pageKey) {
    if (pageKey.empty()) return nullptr;
    if (auto it = pages_.find(pageKey); it != pages_.end()) return it->second;
    auto pending = pendingPages_.find(pageKey);
    if (pending == pendingPages_.end() || failedPages_.count(pageKey) != 0) return nullptr;
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    Korvo::ITexture* texture = graphics ? graphics->LoadTexture(pending->second.c_str(), 0, 1) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "font: cannot load the page %s; its glyphs are not drawn\n", pending->second.c_str());
        failedPages_.insert(pageKey);
        return nullptr;
    }
    pendingPages_.erase(pending);
    pages_.emplace(pageKey, texture);
    return texture;
}

int CFont::GetGlyph(const std::string& fontKey, unsigned code, Korvo::ITexture** texture, Rect<float>* source) {
    auto font = fonts_.find(fontKey);
    if (font == fonts_.end()) return -1;
    GlyphEntry* glyph = Find(font->second, code);
    if (!glyph) return -1;
    GlyphEntry& entry = *glyph;
    if (!entry.texture && entry.page >= 0) entry.texture = Page(fontKey + std::to_string(entry.page));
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
        std::fprintf(stderr, "font: cannot load the name glyph block %s\n", path);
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
