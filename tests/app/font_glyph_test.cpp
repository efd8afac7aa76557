// The bitmap fonts on the baked demo media: glyph lookups for single-byte, two-byte and CP932 extension
// characters, fonts that fail to load, pages that fail when first needed, and the name glyph blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "app/app_fixture.h"
#include "app/font.h"
#include "gamelib/sprite.h"

namespace Tavimora::Testing {
namespace {

class FontTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(faults_), 0);
        font_ = app_->GetFont();
        ASSERT_NE(font_, nullptr);
    }

    std::vector<std::string> faults_;
    CFont* font_ = nullptr;
};

struct GlyphCase {
    const char* font;
    unsigned code;
    float width, height;
    const char* what;
};

const GlyphCase kGlyphs[] = {
    {"black28", 0x41, 14, 28, "ASCII A"},
    {"black28", 0x20, 14, 28, "space"},
    {"black28", 0x7E, 14, 28, "last printable ASCII byte"},
    {"black28", 0xB1, 14, 28, "half-width katakana A (a single byte)"},
    {"black28", 0xDF, 14, 28, "last half-width katakana"},
    {"black28", 0x82A0, 28, 28, "hiragana a"},
    {"black28", 0x8142, 28, 28, "ideographic full stop"},
    {"pink28", 0x889F, 28, 28, "first JIS level-1 kanji"},
    {"pink28", 0x9872, 28, 28, "last JIS level-1 kanji"},
    {"pink28", 0x989F, 28, 28, "first JIS level-2 kanji (second page)"},
    {"pink28", 0xEAA4, 28, 28, "last JIS level-2 kanji"},
    {"black28", 0x8740, 28, 28, "NEC special: circled one"},
    {"black28", 0x879C, 28, 28, "NEC special: last of row 13"},
    {"black28", 0xED40, 28, 28, "NEC-selected IBM extension"},
    {"black28", 0xFA40, 28, 28, "IBM extension: small roman one"},
    {"system28", 0xFC4B, 28, 28, "last IBM extension kanji"},
    {"pinkruby12", 0x82A0, 12, 12, "ruby hiragana"},
    {"blackruby12", 0x41, 6, 12, "ruby ASCII"},
    {"savefont", 0x8250, 18, 18, "save-list full-width digit"},
};

TEST_F(FontTest, GlyphsOfEveryKindOfCharacter) {
    for (const GlyphCase& c : kGlyphs) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(font_->HasGlyph(c.font, c.code), 1);
        Korvo::ITexture* texture = nullptr;
        Rect<float> source;
        ASSERT_EQ(font_->GetGlyph(c.font, c.code, &texture, &source), 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(source.w, c.width);
        EXPECT_EQ(source.h, c.height);
        const Point2D<int> size = texture->GetSize();
        EXPECT_LE(source.x + source.w, float(size.x));
        EXPECT_LE(source.y + source.h, float(size.y));
        texture->Release();
    }
}

// A glyph's texture is a tile of its page: the glyph's rectangle in it holds exactly the texels at the glyph's
// place on the whole page (read from the glyph table), for glyphs on different pages, rows and tiles.
TEST_F(FontTest, AGlyphsTileHoldsItsTexelsOnThePage) {
    const struct {
        const char* font;
        unsigned code;
    } glyphs[] = {{"black28", 0x41}, {"black28", 0x82A0}, {"pink28", 0x9872}, {"pink28", 0xEAA4}, {"savefont", 0x8250},
                  // The NEC summation sign, which the face lacks: drawn from its Greek capital sigma.
                  {"black28", 0x8794}, {"system28", 0x8794}, {"pinkruby12", 0x8794}};
    // Each whole page, loaded once.
    std::map<std::string, Korvo::ITexture*> pages;
    for (const auto& g : glyphs) {
        SCOPED_TRACE(testing::Message() << g.font << " " << std::hex << g.code);
        // The glyph's record: code (lead byte first; a single byte as itself and 0), width, height, x, y, page.
        std::ifstream table(std::string("media/font/") + g.font + ".bin", std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(table), {}};
        int x = -1, y = -1, page = -1;
        for (std::size_t at = 0; at + 9 <= bytes.size(); at += 9) {
            const unsigned code = g.code <= 0x7E ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1];
            if (code != g.code) continue;
            x = bytes[at + 4] | bytes[at + 5] << 8, y = bytes[at + 6] | bytes[at + 7] << 8, page = bytes[at + 8];
            break;
        }
        ASSERT_GE(page, 0);
        const std::string pagePath = std::string("./media/font/") + g.font + std::to_string(page) + ".png";
        Korvo::ITexture*& whole = pages[pagePath];
        if (!whole) whole = app_->GetGraphics()->LoadTexture(pagePath.c_str(), 0, 1);
        ASSERT_NE(whole, nullptr);
        Korvo::ITexture* tile = nullptr;
        Rect<float> source;
        ASSERT_EQ(font_->GetGlyph(g.font, g.code, &tile, &source), 0);
        ASSERT_GE(whole->Lock(0, 0, 0), 0);
        ASSERT_GE(tile->Lock(0, 0, 0), 0);
        int differing = 0, opaque = 0;
        for (int row = 0; row < int(source.h); ++row) {
            for (int column = 0; column < int(source.w); ++column) {
                const std::uint8_t* a = tile->GetBits() + (int(source.y) + row) * tile->GetPitch() + (int(source.x) + column) * 4;
                const std::uint8_t* b = whole->GetBits() + (y + row) * whole->GetPitch() + (x + column) * 4;
                differing += std::memcmp(a, b, 4) != 0;
                opaque += a[3] != 0;
            }
        }
        EXPECT_EQ(differing, 0);
        if (g.code != 0x20) {
            EXPECT_GT(opaque, 0);
        }
        tile->Unlock();
        whole->Unlock();
        tile->Release();
    }
    for (auto& [path, whole] : pages) whole->Release();
}

// Every text in "system28" is laid out at a scale of 0.9 with a character interval of -6: a glyph advances
// trunc(width x 0.9) - 6 pixels, so its ink, scaled, must fit that advance or it runs into its neighbour.
TEST_F(FontTest, SystemFontInkFitsItsTightAdvance) {
    const struct {
        unsigned code;
        const char* what;
    } kWide[] = {{0x8E42, "撮"}, {0x959E, "服"}, {0x8AE8, "願"}, {0x8A43, "海"}, {0x9195, "装"}, {0x57, "W"}};
    for (const auto& c : kWide) {
        SCOPED_TRACE(c.what);
        Korvo::ITexture* texture = nullptr;
        Rect<float> source;
        ASSERT_EQ(font_->GetGlyph("system28", c.code, &texture, &source), 0);
        std::vector<std::uint8_t> alpha;
        ASSERT_TRUE(Gamelib::ReadAlphaMask(texture, source, alpha));
        texture->Release();
        const int w = int(source.w), h = int(source.h);
        int left = w, right = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (alpha[std::size_t(y * w + x)] > 0) left = std::min(left, x), right = std::max(right, x);
        ASSERT_GE(right, left) << "no ink";
        const int advance = int(source.w * 0.9f) - 6;
        EXPECT_LE(float(right - left + 1) * 0.9f, float(advance)) << "ink " << left << ".." << right;
    }
}

TEST_F(FontTest, UnknownCodesAndFontsLeaveTheOutputsAlone) {
    const struct {
        const char* font;
        unsigned code;
    } misses[] = {
        {"black28", 0x7F},    // not a character
        {"black28", 0x80},    // a lead byte range gap
        {"black28", 0x85A0},  // no character at lead 0x85
        {"black28", 0xF040},  // user-defined area: not baked
        {"black28", 0x82},    // a lead byte on its own
        {"nosuchfont", 0x41},
        {"", 0x41},
    };
    for (const auto& m : misses) {
        SCOPED_TRACE(testing::Message() << m.font << " " << std::hex << m.code);
        EXPECT_EQ(font_->HasGlyph(m.font, m.code), 0);
        auto* sentinel = reinterpret_cast<Korvo::ITexture*>(0x1234);
        Korvo::ITexture* texture = sentinel;
        Rect<float> source(1, 2, 3, 4);
        EXPECT_EQ(font_->GetGlyph(m.font, m.code, &texture, &source), -1);
        EXPECT_EQ(texture, sentinel);
        EXPECT_EQ(source.x, 1);
        EXPECT_EQ(source.h, 4);
    }
}

TEST_F(FontTest, ConstantSizes) {
    EXPECT_EQ(font_->GetFontSize(), 28.0f);
    EXPECT_EQ(font_->GetRubyFontSize(), 12.0f);
}

// Name glyph blocks go into a font of their own here ("black" + 99), so the cells are not hidden behind the
// glyphs "black28" already has.
struct BlockCase {
    unsigned code;
    int result;
    bool glyph;
    float x, y;
    const char* what;
};

const BlockCase kBlocks[] = {
    {0x829F, 0, true, 28, 0, "trail 0x9F: cell 1 of the second half"},
    {0x829E, 0, true, 14 * 28, 5 * 28, "trail 0x9E: cell 94 of the first half"},
    {0x8240, 0, true, 28, 0, "cell 1 of the first half"},
    {0x8280, 0, true, 0, 4 * 28, "0x7F takes no cell"},
    {0x889F, 0, true, 28, 0, "lead 0x88 has only its second half"},
    {0x8740, 0, true, 28, 0, "lead 0x87 has only its first half"},
    {0xEA9F, 0, true, 28, 0, "the last lead byte with blocks"},
    {0x827F, 0, false, 0, 0, "trail 0x7F: loaded, no glyph"},
    {0x82FD, 0, false, 0, 0, "the last code of a second half: loaded, no glyph"},
    {0x8540, -1, false, 0, 0, "lead 0x85 has no block"},
    {0x879F, -1, false, 0, 0, "trail 0x9F of lead 0x87: no second half"},
    {0x8840, -1, false, 0, 0, "first half of lead 0x88"},
    {0xEB40, -1, false, 0, 0, "lead 0xEB"},
    {0xB1, -1, false, 0, 0, "a single byte"},
};

TEST_F(FontTest, NameGlyphBlocks) {
    for (const BlockCase& c : kBlocks) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(font_->LoadGlyphBlock(c.code, "black", 99, 28, 28), c.result);
        EXPECT_EQ(font_->HasGlyph("black99", c.code), c.glyph ? 1 : 0);
        if (!c.glyph) continue;
        Korvo::ITexture* texture = nullptr;
        Rect<float> source;
        ASSERT_EQ(font_->GetGlyph("black99", c.code, &texture, &source), 0);
        EXPECT_EQ(source.x, c.x);
        EXPECT_EQ(source.y, c.y);
        EXPECT_EQ(source.w, 28);
        EXPECT_EQ(source.h, 28);
        EXPECT_EQ(texture->GetSize().x, 16 * 28);
        EXPECT_EQ(texture->GetSize().y, 6 * 28);
        texture->Release();
    }
}

TEST_F(FontTest, NameGlyphBlockOfACodeAskedForTwice) {
    EXPECT_EQ(font_->LoadGlyphBlock(0x827F, "black", 99, 28, 28), 0);
    EXPECT_EQ(font_->LoadGlyphBlock(0x827F, "black", 99, 28, 28), 0);
    EXPECT_EQ(font_->LoadGlyphBlock(0x82A0, "black", 99, 28, 28), 0);
    EXPECT_EQ(font_->LoadGlyphBlock(0x82A0, "black", 99, 28, 28), 0);
    EXPECT_EQ(font_->HasGlyph("black99", 0x82A0), 1);
    // The fixture's teardown checks that neither second picture was left alive.
}

TEST_F(FontTest, AMissingBlockPictureIsReported) {
    EXPECT_EQ(font_->LoadGlyphBlock(0x82A0, "nosuchfolder", 28, 28, 28), -1);
    EXPECT_EQ(font_->HasGlyph("nosuchfolder28", 0x82A0), 0);
}

struct LoadFault {
    const char* fault;
    const char* firstMissing;  // this font and those after it get no table
};

class FontLoadFaultTest : public AppFixture, public testing::WithParamInterface<LoadFault> {};

TEST_P(FontLoadFaultTest, AFontThatCannotBeReadStopsTheLoadingThere) {
    ASSERT_EQ(Start({GetParam().fault}), 0);
    const char* order[] = {"pink28", "black28", "pinkruby12", "blackruby12", "savefont", "system28"};
    auto* fresh = new CFont(app_);
    EXPECT_EQ(fresh->LoadFonts(), -1);
    bool before = true;
    for (const char* key : order) {
        if (std::string(key) == GetParam().firstMissing) before = false;
        EXPECT_EQ(fresh->HasGlyph(key, 0x41), before ? 1 : 0) << key;
    }
    fresh->Release();
}

INSTANTIATE_TEST_SUITE_P(Faults, FontLoadFaultTest,
                         testing::Values(LoadFault{"OpenFile:./media/font/blackruby12.bin", "blackruby12"},
                                         LoadFault{"OpenFile:./media/font/savefont0.png", "savefont"},
                                         LoadFault{"OpenFile:./media/font/pink281.png", "pink28"}));

class FontFaultTest : public FontTest {
protected:
    void SetUp() override {
        faults_ = {"LoadTexture:./media/font/black281.png"};
        FontTest::SetUp();
    }
};

TEST_F(FontFaultTest, APageThatCannotBeDecodedFailsOnlyItsGlyphs) {
    Korvo::ITexture* texture = nullptr;
    Rect<float> source;
    EXPECT_EQ(font_->HasGlyph("black28", 0x989F), 1);
    EXPECT_EQ(font_->GetGlyph("black28", 0x989F, &texture, &source), -1);  // level-2 kanji: page 1
    EXPECT_EQ(font_->GetGlyph("black28", 0x989F, &texture, &source), -1);  // asked again, not reloaded
    EXPECT_EQ(texture, nullptr);
    ASSERT_EQ(font_->GetGlyph("black28", 0x82A0, &texture, &source), 0);  // kana: page 0
    texture->Release();
    ASSERT_EQ(font_->GetGlyph("black28", 0x889F, &texture, &source), 0);  // level-1 kanji: page 0
    texture->Release();
}

}  // namespace
}  // namespace Tavimora::Testing
