// The game's bitmap fonts: glyph pictures on PNG pages located by one glyph table per font, and the glyph
// blocks for names typed by the player, pulled in one character at a time.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/object.h"
#include "app/png_header.h"
#include "korvo/korvo.h"
#include "value_types.h"

namespace Tavimora {

using Korvo::Point2D;

struct GlyphEntry {
    // Borrowed from the page map (not counted); null while the glyph's page has not been needed yet.
    Korvo::ITexture* texture = nullptr;
    Rect<float> source;
    // The page of its font the glyph lies on, for pages loaded when first needed; -1 for none.
    int page = -1;
};

class CFont : public CAppObject {
public:
    explicit CFont(CApp* app);
    ~CFont() override;

    // Loads the glyph tables of the six fonts; 0, or -1 at the first font that cannot be loaded.
    int LoadFonts();
    // 0 with the glyph's texture (one reference added for the caller) and its rectangle; -1 with both
    // outputs untouched when the font or the code is unknown.
    int GetGlyph(const std::string& fontKey, unsigned code, Korvo::ITexture** texture, Rect<float>* source);
    int HasGlyph(const std::string& fontKey, unsigned code);
    // Adds one two-byte character from its name glyph block to the font folder + size; -1 when the code
    // has no block or the block picture cannot be loaded.
    int LoadGlyphBlock(unsigned code, const std::string& folder, int size, int cellWidth, int cellHeight);
    float GetFontSize() const { return 28.0f; }
    float GetRubyFontSize() const { return 12.0f; }

private:
    // One font's glyphs sorted by code, one entry a code: some 7,900 a font, looked up by binary search (a
    // tree of them took a node allocation per glyph, tens of milliseconds of every start).
    using GlyphTable = std::vector<std::pair<unsigned, GlyphEntry>>;
    static GlyphEntry* Find(GlyphTable& table, unsigned code);
    // Adds the glyph unless the table has the code already.
    static void Insert(GlyphTable& table, unsigned code, const GlyphEntry& entry);

    int LoadFont(const std::string& key, int pages);
    // A page is loaded in tiles of this size, each as a texture of its own, only those holding glyphs a text
    // needs: a tile holds the glyphs whose top-left corner lies in it, and reaches as far right and down as
    // they do.
    static constexpr int kTileWidth = 256;
    static constexpr int kTileHeight = 32;
    struct PageTiles {
        std::string path;
        PngSize size;
        int columns = 0;
        // Per tile, row by row: how far its glyphs reach (0, 0 for a tile without glyphs).
        std::vector<Point2D<int>> ends;
    };
    // The texture of the tile holding the glyph at `source` on the page, loading it on first use, and the
    // tile's top-left corner on the page; null (reported once) when it cannot be loaded.
    Korvo::ITexture* Tile(const std::string& pageKey, const Rect<float>& source, Point2D<int>& origin);

    // Texture key -> texture, one reference each. Page tiles are keyed by font key + page number + "/" + tile
    // number, name glyph block pictures by the code in decimal.
    std::map<std::string, Korvo::ITexture*> pages_;
    // The font pages: page key (font key + page number) -> its file and tiles.
    std::map<std::string, PageTiles> pageTiles_;
    std::set<std::string> failedPages_;
    std::map<std::string, GlyphTable> fonts_;
};

}  // namespace Tavimora
