// Glyph tables read from hand-made ".bin" files: the two byte orders of the code field, repeated codes, page
// numbers beyond the font's pages, tables with bytes after their last whole record and tables without one. The
// demo media is linked into a private folder whose font folder holds the hand-made tables in place of links to
// the baked ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/font.h"
#include "gamelib/text.h"

namespace Tavimora::Testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Record(std::uint8_t c0, std::uint8_t c1, int w, int h, int x, int y, int page) {
    return {c0, c1, std::uint8_t(w), std::uint8_t(h), std::uint8_t(x & 0xFF), std::uint8_t(x >> 8),
            std::uint8_t(y & 0xFF), std::uint8_t(y >> 8), std::uint8_t(page)};
}

class FontTableTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        root_ = home_.Data().parent_path() / "media-root";
        const fs::path real = fs::path(TAVIMORA_MEDIA_ROOT) / "media";
        fs::create_directories(root_ / "media" / "font");
        for (const fs::directory_entry& e : fs::directory_iterator(real)) {
            if (e.path().filename() != "font") fs::create_directory_symlink(e.path(), root_ / "media" / e.path().filename());
        }
        for (const fs::directory_entry& e : fs::directory_iterator(real / "font")) {
            fs::create_symlink(e.path(), root_ / "media" / "font" / e.path().filename());
        }
    }

    void WriteTable(const std::string& key, const std::vector<std::vector<std::uint8_t>>& records,
                    std::size_t tail = 0) {
        const fs::path file = root_ / "media" / "font" / (key + ".bin");
        fs::remove(file);  // the link to the baked table
        std::ofstream out(file, std::ios::binary);
        for (const auto& r : records) out.write(reinterpret_cast<const char*>(r.data()), std::streamsize(r.size()));
        for (std::size_t i = 0; i < tail; ++i) out.put('\x7F');
    }

    void StartHere() {
        ASSERT_EQ(chdir(root_.c_str()), 0);
        ASSERT_EQ(Start(), 0);
    }

    Rect<float> Glyph(const char* font, unsigned code) {
        Korvo::ITexture* texture = nullptr;
        Rect<float> source(-1, -1, -1, -1);
        if (app_->GetFont()->GetGlyph(font, code, &texture, &source) == 0) texture->Release();
        return source;
    }

    fs::path root_;
};

TEST_F(FontTableTest, RecordsAndTheirCodes) {
    const std::vector<std::vector<std::uint8_t>> pink = {
        Record(0x82, 0xA0, 28, 28, 56, 28, 0),  // two-byte, lead byte first
        Record(0x00, 0x41, 14, 28, 300, 0, 0),  // A stored the other way round
    };
    WriteTable("pink28", pink);
    WriteTable("black28", {
                              Record(0x41, 0x00, 14, 28, 1, 0, 0),    // A, plain
                              Record(0x00, 0xB1, 14, 28, 2, 0, 0),    // a half-width katakana
                              Record(0x82, 0xA0, 28, 28, 3, 0, 0),    // the first of a code wins
                              Record(0x82, 0xA0, 28, 28, 999, 0, 0),  // repeated
                              Record(0x82, 0xA2, 28, 28, 4, 0, 7),    // page 7 of a two-page font
                          });
    StartHere();
    CFont* font = app_->GetFont();
    EXPECT_EQ(font->HasGlyph("pink28", 0x82A0), 1);
    EXPECT_EQ(font->HasGlyph("pink28", 0x41), 1);
    EXPECT_EQ(font->HasGlyph("pink28", 0x7F7F), 0);
    const Rect<float> a = Glyph("pink28", 0x82A0);
    EXPECT_EQ(a.x, 56);
    EXPECT_EQ(a.y, 28);
    EXPECT_EQ(a.w, 28);
    // The rectangle is the glyph's place in the page's tile that holds it (256 texels wide): x 300 is 44 in the
    // second.
    EXPECT_EQ(Glyph("pink28", 0x41).x, 300 - 256);
    EXPECT_EQ(Glyph("black28", 0x41).x, 1);
    EXPECT_EQ(Glyph("black28", 0xB1).x, 2);
    EXPECT_EQ(Glyph("black28", 0x82A0).x, 3);
    // A glyph on a page the font does not have is known but cannot be drawn.
    EXPECT_EQ(font->HasGlyph("black28", 0x82A2), 1);
    EXPECT_EQ(Glyph("black28", 0x82A2).x, -1);
    // The fonts after them loaded from the baked tables.
    EXPECT_EQ(font->HasGlyph("system28", 0x82A0), 1);
}

// Damage found at load, from the table and the pages' headers alone: the damaged font is refused like one whose
// table is missing (loading stops there), with a message naming the file.
TEST_F(FontTableTest, ADamagedFontIsRefusedAtLoad) {
    struct Case {
        const char* what;
        const char* file;  // below media/font
        std::string bytes;
        const char* message;
    };
    // The baked page's first bytes with the width changed (the header's checksum then fails), and a page that
    // claims 16384 x 16384 pixels with a sound header.
    std::ifstream page(fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "font" / "savefont0.png", std::ios::binary);
    std::string baked((std::istreambuf_iterator<char>(page)), {});
    std::string damaged = baked;
    damaged[18] = '\x7F';
    std::string bomb = baked.substr(0, 33);
    bomb[16] = 0, bomb[17] = 0, bomb[18] = 0x40, bomb[19] = 0;
    bomb[20] = 0, bomb[21] = 0, bomb[22] = 0x40, bomb[23] = 0;
    // The checksum of the changed header, so that only the size is wrong.
    unsigned crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(bomb[std::size_t(i)]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) bomb[std::size_t(29 + i)] = char((crc >> (24 - 8 * i)) & 0xFF);
    std::string table;
    for (const auto& r : {Record(0x41, 0x00, 14, 28, 1, 0, 0), Record(0x42, 0x00, 14, 28, 2040, 0, 0)})
        table.append(r.begin(), r.end());
    const Case cases[] = {
        {"page header damaged", "savefont0.png", damaged, "header is damaged"},
        {"page of 16384 x 16384", "savefont0.png", bomb, "size is out of range"},
        {"page that is no picture", "savefont0.png", std::string(4096, 'x'), "no PNG picture"},
        {"glyph beyond its page", "savefont.bin", table, "savefont.bin is damaged: record 1"},
    };
    StartHere();
    for (const Case& c : cases) {
        const fs::path file = root_ / "media" / "font" / c.file;
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << c.bytes;
        auto* font = new CFont(app_);
        testing::internal::CaptureStderr();
        EXPECT_EQ(font->LoadFonts(), -1) << c.what;
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
        EXPECT_NE(messages.find(c.file), std::string::npos) << c.what << ": " << messages;
        EXPECT_EQ(font->HasGlyph("blackruby12", 0x41), 1) << c.what;
        EXPECT_EQ(font->HasGlyph("savefont", 0x41), 0) << c.what;
        font->Release();
        fs::remove(file);
        fs::create_symlink(fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "font" / c.file, file);
    }
}

// The baked record of a code in a baked table (the code stored lead byte first).
std::vector<std::uint8_t> BakedRecord(const char* key, unsigned code) {
    std::ifstream in(fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "font" / (std::string(key) + ".bin"), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    for (std::size_t at = 0; at + 9 <= bytes.size(); at += 9) {
        if ((unsigned(bytes[at]) << 8 | bytes[at + 1]) == code) return {bytes.begin() + long(at), bytes.begin() + long(at) + 9};
    }
    return {};
}

// Two stray bytes after the last whole record (a table of 20 bytes): the two records are the font's glyphs, the
// bytes are left out with a line on stderr, the fonts after it load, and a text in the font is drawn.
TEST_F(FontTableTest, BytesAfterTheLastWholeRecordAreLeftOut) {
    const std::vector<std::uint8_t> square = BakedRecord("pink28", 0x81A1), a = BakedRecord("pink28", 0x82A0);
    ASSERT_EQ(square.size(), 9u);
    ASSERT_EQ(a.size(), 9u);
    WriteTable("pink28", {square, a}, 2);
    ASSERT_EQ(fs::file_size(root_ / "media" / "font" / "pink28.bin"), 20u);
    testing::internal::CaptureStderr();
    StartHere();
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("pink28.bin ends in 2 bytes of no whole record"), std::string::npos) << messages;
    CFont* font = app_->GetFont();
    EXPECT_EQ(font->HasGlyph("pink28", 0x81A1), 1);
    EXPECT_EQ(font->HasGlyph("pink28", 0x82A0), 1);
    EXPECT_EQ(font->HasGlyph("pink28", 0x41), 0) << "a glyph of the baked table, not of this one";
    EXPECT_EQ(font->HasGlyph("system28", 0x41), 1) << "the fonts after it are loaded";

    // Two squares at (100, 100), drawn pink where their ink is solid, round the middle of each 28 x 28 cell.
    auto* text = new Gamelib::CText(app_, "pink28", {500, 576}, 0, 0);
    ASSERT_EQ(text->SetText("■■", {100, 100}), 0);
    text->ShowAll();
    text->Update();
    Korvo::IGraphics* graphics = app_->GetGraphics();
    graphics->BeginFrame();
    text->Render();
    graphics->EndFrame();
    text->Release();
    Korvo::ITexture* frame = graphics->CreateRenderTarget(-1, -1);
    ASSERT_NE(frame, nullptr);
    ASSERT_GE(frame->Lock(0, 0, 0), 0);
    const auto rgb = [&](int x, int y) {
        const std::uint8_t* p = frame->GetBits() + y * frame->GetPitch() + x * 4;
        return std::vector<int>{p[2], p[1], p[0]};
    };
    EXPECT_EQ(rgb(114, 114), (std::vector<int>{236, 92, 160}));
    EXPECT_EQ(rgb(142, 114), (std::vector<int>{236, 92, 160}));
    EXPECT_EQ(rgb(60, 60), (std::vector<int>{0, 0, 0}));
    frame->Unlock();
    frame->Release();
}

// A table of 0 to 8 bytes holds no whole record: its font is loaded with no glyphs (said on stderr) and the
// fonts after it load from their own tables.
TEST_F(FontTableTest, ATableWithoutAWholeRecordIsAFontWithNoGlyphs) {
    const struct {
        const char* key;
        std::size_t bytes;
        const char* after;  // a font loaded after it
    } cases[] = {
        {"pink28", 8, "black28"}, {"pink28", 0, "black28"}, {"savefont", 8, "system28"},
        {"savefont", 1, "system28"}, {"system28", 0, nullptr},
    };
    StartHere();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ", " + std::to_string(c.bytes) + " bytes");
        WriteTable(c.key, {}, c.bytes);
        auto* font = new CFont(app_);
        testing::internal::CaptureStderr();
        EXPECT_EQ(font->LoadFonts(), 0);
        const std::string messages = testing::internal::GetCapturedStderr();
        const std::string said = "the glyph table ./media/font/" + std::string(c.key) + ".bin holds no whole record";
        EXPECT_NE(messages.find(said), std::string::npos) << messages;
        EXPECT_EQ(font->HasGlyph(c.key, 0x41), 0);
        EXPECT_EQ(font->HasGlyph(c.key, 0x82A0), 0);
        if (c.after) {
            EXPECT_EQ(font->HasGlyph(c.after, 0x82A0), 1) << "the fonts after it are loaded";
        }
        font->Release();
        const fs::path file = root_ / "media" / "font" / (std::string(c.key) + ".bin");
        fs::remove(file);
        fs::create_symlink(fs::path(TAVIMORA_MEDIA_ROOT) / "media" / "font" / file.filename(), file);
    }
}

// The pink font cut to 8 bytes at start-up: the narrator's lines in the black font after it are still laid out.
TEST_F(FontTableTest, ThePinkFontCutShortLeavesTheNarratorsLines) {
    WriteTable("pink28", {}, 8);
    testing::internal::CaptureStderr();
    StartHere();
    testing::internal::GetCapturedStderr();
    auto* pink = new Gamelib::CText(app_, "pink28", {500, 576}, 0, 0);
    auto* black = new Gamelib::CText(app_, "black28", {500, 576}, 0, 0);
    EXPECT_EQ(pink->SetText("あいう", {100, 100}), -1);
    EXPECT_EQ(pink->GetGlyphCount(), 0);
    EXPECT_EQ(black->SetText("あいう", {100, 100}), 0);
    EXPECT_EQ(black->GetGlyphCount(), 3);
    pink->Release();
    black->Release();
}

}  // namespace
}  // namespace Tavimora::Testing
