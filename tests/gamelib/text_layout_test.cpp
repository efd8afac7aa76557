// Laying Shift-JIS text out into glyphs with the baked demo fonts (28 x 28 full-width and 14 x 28 half-width
// glyphs, 12 x 12 ruby glyphs): rows, the box edge, the line-start rule, CR and LF, ruby, and texts that
// stop half way.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace Tavimora::Testing {
namespace {

using P = Point2D<int>;
constexpr int R = kTextRowInterval;
// The distance between the tops of two rows: 28 + 4 = 32. An empty row adds only the interval R,
// so in "A\n\n\nB" the B stands at 32 + 4 = 36 and not at 64.
constexpr int kRow = 28 + R;

// One text and the layout expected of it. The widths are pixels, so a box of 84 holds three
// full-width glyphs of 28.
struct LayoutCase {
    const char* what;
    const char* text;
    int boxWidth;
    // Relative to the text's own origin, in reading order; a line break makes no glyph and has no
    // entry.
    std::vector<P> positions;
    // Counts a row that was started but holds nothing yet: "あいう" fills its box exactly and already
    // counts 2.
    int lineCount;
    // The width reaches to the right end of a hanging mark (4 * 28 = 112 in a box of 84). The
    // height includes the interval below a full row even when the new row is empty (32), and 28
    // more once that row has a glyph (60).
    P size;
};

const LayoutCase kLayouts[] = {
    {"four characters in a box of three", "あいうえ", 84, {{0, 0}, {28, 0}, {56, 0}, {0, kRow}}, 2, {84, kRow + 28}},
    {"a full stop hangs past the edge", "あいう。", 84, {{0, 0}, {28, 0}, {56, 0}, {84, 0}}, 2, {112, kRow}},
    {"only the first of two closing marks hangs", "あいう。、", 84,
     {{0, 0}, {28, 0}, {56, 0}, {84, 0}, {0, kRow}}, 2, {112, kRow + 28}},
    {"a closing mark inside the row does not hang", "あ。いう", 84, {{0, 0}, {28, 0}, {56, 0}, {0, kRow}}, 2,
     {84, kRow + 28}},
    {"the last character reaching the edge leaves a started row", "あいう", 84, {{0, 0}, {28, 0}, {56, 0}}, 2,
     {84, kRow}},
    {"LF LF is one break", "A\n\nB", 500, {{0, 0}, {0, kRow}}, 2, {14, kRow + 28}},
    {"LF LF LF is two", "A\n\n\nB", 500, {{0, 0}, {0, kRow + R}}, 3, {14, kRow + R + 28}},
    {"CR LF, LF CR and CR CR are one break each", "A\r\nB\n\rC\r\rD", 500,
     {{0, 0}, {0, kRow}, {0, 2 * kRow}, {0, 3 * kRow}}, 4, {14, 3 * kRow + 28}},
    {"a break at the very start starts no row", "\nA", 500, {{0, 0}}, 1, {14, 28}},
    {"height after A LF B", "A\nB", 500, {{0, 0}, {0, kRow}}, 2, {14, kRow + 28}},
    {"a full row then CR LF starts one row", "あいう\r\nえ", 84, {{0, 0}, {28, 0}, {56, 0}, {0, kRow}}, 2,
     {84, kRow + 28}},
    {"a full row then a lone LF and a two-byte character leaves an empty row", "あいう\nえ", 84,
     {{0, 0}, {28, 0}, {56, 0}, {0, kRow + R}}, 3, {84, kRow + R + 28}},
    {"half-width katakana are single bytes", "ｱｲｳ", 500, {{0, 0}, {14, 0}, {28, 0}}, 1, {42, 28}},
    {"CP932 extension lead bytes", "ⅰ\xED\x40①", 500, {{0, 0}, {28, 0}, {56, 0}}, 1, {84, 28}},
    {"an @ outside a ruby and a lone { are characters", "a@b{c", 500,
     {{0, 0}, {14, 0}, {28, 0}, {42, 0}, {56, 0}}, 1, {70, 28}},
};

TEST_F(TextFixture, LayoutOfRowsBreaksAndTheLineStartRule) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.what);
        // A new text for each case, because the line counts of successive layouts on one text add
        // up.
        Gamelib::CText* text = MakeText(c.boxWidth);
        // The origin is away from zero on purpose for the check below: positions that included it
        // would start at (10, 20).
        EXPECT_EQ(text->SetText(c.text, {10, 20}), 0);
        EXPECT_EQ(Positions(text->GetGlyphs()), c.positions);
        EXPECT_EQ(text->GetGlyphCount(), static_cast<int>(c.positions.size()));
        EXPECT_EQ(text->GetLineCount(), c.lineCount);
        EXPECT_EQ(text->GetTextSize(), c.size);
    }
}

// A code is the lead byte times 256 plus the trail byte, so あ (0x82, 0xA0) gives 0x82A0, while a
// single byte such as 0xB1 stays as it is. This holds only while the string literals are compiled
// to Shift-JIS bytes.
TEST_F(TextFixture, SingleAndDoubleByteCodes) {
    Gamelib::CText* text = MakeText(500);
    ASSERT_EQ(text->SetText("Aｱあ①\xFA\x40\xED\x40", {0, 0}), 0);
    std::vector<unsigned> codes;
    for (const Gamelib::CTextSprite* g : text->GetGlyphs()) codes.push_back(g->GetCode());
    EXPECT_EQ(codes, (std::vector<unsigned>{0x41, 0xB1, 0x82A0, 0x8740, 0xFA40, 0xED40}));
}

// Three glyphs fill the box of 84 and 。 hangs from 84 to 112. With the adjustment the icon counts
// from the start of the next row, without it from the right end of the 。 at 112.
TEST_F(TextFixture, IconPositionAfterAHangingFullStop) {
    for (int adjust : {1, 0}) {
        SCOPED_TRACE(adjust);
        Gamelib::CText* text = MakeText(84);
        text->SetIconPositionReturnAdjust(adjust);
        ASSERT_EQ(text->SetText("あいう。", {0, 0}), 0);
        int x = -1, y = -1;
        text->GetIconPosition(&x, &y);
        // After 。 the icon is pulled back half a glyph and raised 2 pixels.
        if (adjust) {
            EXPECT_EQ(P(x, y), P(0 - 14, kRow - 2));
        } else {
            EXPECT_EQ(P(x, y), P(112 - 14, -2));
        }
    }
}

TEST_F(TextFixture, IconAtTheStartOfTheNextRowWhenTheTextEndsWithItsBreak) {
    Gamelib::CText* text = MakeText(84);
    // The row is not broken after 。 (its CR LF does that), and the icon still goes to the next row.
    ASSERT_EQ(text->SetText("あいう。\r\n", {0, 0}), 0);
    // The full row and its CR LF together start one row, not two.
    EXPECT_EQ(text->GetLineCount(), 2);
    int x = -1, y = -1;
    text->GetIconPosition(&x, &y);
    EXPECT_EQ(P(x, y), P(-14, kRow - 2));
}

TEST_F(TextFixture, IconOfATextWithoutGlyphsIsUntouched) {
    Gamelib::CText* text = MakeText(84);
    EXPECT_EQ(text->SetText("", {0, 0}), -1);
    // Values no layout here would give, so that a write to either of them shows.
    int x = 7, y = 9;
    text->GetIconPosition(&x, &y);
    EXPECT_EQ(P(x, y), P(7, 9));
    text->Update();
    // With no glyph to wait for, the reveal counts as finished, so a caller waiting for its end is
    // not held up.
    EXPECT_EQ(text->IsShowAll(), 1);
}

struct RubyCase {
    const char* what;
    const char* text;
    // Base characters and reading glyphs are kept in separate lists; GetGlyphCount counts the base
    // ones alone.
    std::vector<P> base;
    std::vector<P> ruby;
};

// Reading glyphs are 12 pixels wide and start 10 above their row, so they reach 2 pixels into the
// base glyph's cell. In the last case they stand 16 apart: the sixth would start at 73 + 16 = 89,
// past the box of 84, and goes to the start of the next row at y 32 - 10 = 22, over 阿.
const RubyCase kRubies[] = {
    {"one over one", "@{あ}亜@", {{0, 0}}, {{7, -10}}},
    {"two over one", "@{あい}亜@", {{0, 0}}, {{0, -10}, {12, -10}}},
    {"one over two", "@{あ}亜唖@", {{0, 0}, {28, 0}}, {{21, -10}}},
    {"one over each of two", "@{あい}亜唖@", {{0, 0}, {28, 0}}, {{7, -10}, {35, -10}}},
    {"after other text", "いう@{あ}亜@", {{0, 0}, {28, 0}, {56, 0}}, {{63, -10}}},
    {"CR and LF inside the reading are skipped", "@{あ\r\nい}亜@", {{0, 0}}, {{0, -10}, {12, -10}}},
    {"a reading running past the row goes on over the next row", "@{あいうえおか}亜唖娃阿@",
     {{0, 0}, {28, 0}, {56, 0}, {0, kRow}},
     {{9, -10}, {25, -10}, {41, -10}, {57, -10}, {73, -10}, {0, kRow - 10}}},
};

TEST_F(TextFixture, RubyPlacement) {
    for (const RubyCase& c : kRubies) {
        SCOPED_TRACE(c.what);
        Gamelib::CText* text = MakeText(84);
        EXPECT_EQ(text->SetText(c.text, {0, 0}), 0);
        EXPECT_EQ(Positions(text->GetGlyphs()), c.base);
        EXPECT_EQ(Positions(text->GetRubyGlyphs()), c.ruby);
        // The source width shows that the glyph comes from the 12-pixel ruby font and is not a
        // 28-pixel glyph scaled down.
        for (const Gamelib::CTextSprite* g : text->GetRubyGlyphs()) EXPECT_EQ(g->GetSource().w, 12.0f);
    }
}

TEST_F(TextFixture, RubyGlyphsRevealWithTheirBaseCharacter) {
    Gamelib::CText* text = MakeText(500);
    ASSERT_EQ(text->SetText("い@{あ}亜@", {0, 0}), 0);
    // Steps: い 0, the reading 1, 亜 2.
    ASSERT_EQ(text->GetGlyphCount(), 2);
    // Each step starts 48 lower, so step 2 gives -96. If the reading took no step of its own, 亜
    // would start at -48.
    EXPECT_EQ(text->GetGlyphs()[1]->GetReveal(), -96);
    ASSERT_EQ(text->GetRubyGlyphs().size(), 1u);
    // The reading glyph takes the value of 亜 and not that of its own step, -48, so both appear
    // together.
    EXPECT_EQ(text->GetRubyGlyphs()[0]->GetReveal(), -96);
}

TEST_F(TextFixture, RubyFontFollowsTheTextFont) {
    EXPECT_EQ(MakeText(84, 0, 0, "black28")->GetRubyFontKey(), "blackruby12");
    EXPECT_EQ(MakeText(84, 0, 0, "pink28")->GetRubyFontKey(), "pinkruby12");
    // An empty font name falls back to "black28".
    Gamelib::CText* text = MakeText(84, 0, 0, "");
    EXPECT_EQ(text->GetFontKey(), "black28");
    // The ruby font is chosen anew on SetFont, and its name need not match the text font's:
    // "system28" takes the pink one.
    text->SetFont("system28");
    EXPECT_EQ(text->GetRubyFontKey(), "pinkruby12");
}

struct BrokenCase {
    const char* what;
    const char* text;
    // What SetText returns: an unfinished ruby still counts as success (0), while a character that
    // cannot be drawn, or a lead byte at the end outside a reading, gives -1.
    int result;
    int glyphs;
    // Stays 0 throughout: a reading is placed only when its ruby is complete. "@{あ}亜" keeps 亜 as a
    // plain glyph and drops the reading.
    int rubyGlyphs;
};

// Malformed texts never read past their end (the sanitizers watch every byte) and keep what was made.
const BrokenCase kBroken[] = {
    {"a ruby reading never closed", "あ@{いう", 0, 1, 0},
    {"a reading ending in half a character", "あ@{い\x82", 0, 1, 0},
    {"a ruby without base text", "@{あ}@い", 0, 1, 0},
    {"a ruby never ended by @", "@{あ}亜", 0, 1, 0},
    {"a text ending in a lead byte", "あ\x82", -1, 1, 0},
    {"a character without a glyph stops the layout", "あ\x85\x40い", -1, 1, 0},
    {"a control byte without a glyph", "あ\x01い", -1, 1, 0},
};

TEST_F(TextFixture, MalformedTexts) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.what);
        Gamelib::CText* text = MakeText(500);
        EXPECT_EQ(text->SetText(c.text, {0, 0}), c.result);
        EXPECT_EQ(text->GetGlyphCount(), c.glyphs);
        EXPECT_EQ(static_cast<int>(text->GetRubyGlyphs().size()), c.rubyGlyphs);
        // The whole string is kept, including the part the layout did not reach.
        EXPECT_EQ(text->GetText(), c.text);
    }
}

TEST_F(TextFixture, ScaleAndCharacterInterval) {
    Gamelib::CText* text = MakeText(1000, -6);
    // Set before SetText, since the layout works with the scaled glyph sizes.
    text->SetScale(0.9f);
    ASSERT_EQ(text->SetText("あいA", {0, 0}), 0);
    // trunc(28 * 0.9) = 25 and trunc(14 * 0.9) = 12, each followed by -6.
    EXPECT_EQ(Positions(text->GetGlyphs()), (std::vector<P>{{0, 0}, {19, 0}, {38, 0}}));
    // The interval after the last glyph counts too: 38 + 12 - 6 = 44.
    EXPECT_EQ(text->GetTextSize(), P(44, 25));
}

TEST_F(TextFixture, LineCountsOfTwoLayoutsAddUpUntilCleared) {
    Gamelib::CText* text = MakeText(84);
    ASSERT_EQ(text->SetText("あいうえ", {0, 0}), 0);
    ASSERT_EQ(text->SetText("あいうえ", {0, 0}), 0);
    // The count starts at 1 and each layout adds its one break: 1 + 1 + 1 = 3. SetText does not
    // reset it; Clear does.
    EXPECT_EQ(text->GetLineCount(), 3);
    text->Clear();
    EXPECT_EQ(text->GetLineCount(), 1);
    EXPECT_EQ(text->GetGlyphCount(), 0);
    EXPECT_EQ(text->GetText(), "");
    EXPECT_EQ(text->GetTextSize(), P(0, 0));
}

// Empty input is refused before the old glyphs are dropped, so setting "" does not blank a text;
// Clear does that.
TEST_F(TextFixture, AnEmptyTextKeepsTheOldGlyphs) {
    Gamelib::CText* text = MakeText(84);
    ASSERT_EQ(text->SetText("あい", {0, 0}), 0);
    EXPECT_EQ(text->SetText("", {5, 5}), -1);
    EXPECT_EQ(text->GetGlyphCount(), 2);
}

// IsKinsoku takes a whole character code as GetCode gives it, lead byte high. Neighbouring codes
// such as 0x8169 and 0x816B, the single bytes 0x2E and 0x21, and 0 must all give 0, so the marks
// cannot be tested as one range.
TEST(Kinsoku, TheFifteenClosingMarks) {
    const unsigned marks[] = {0x8141, 0x8142, 0x8143, 0x8144, 0x8148, 0x8149, 0x816A, 0x816C,
                              0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178, 0x817A};
    for (unsigned m : marks) EXPECT_EQ(Gamelib::IsKinsoku(m), 1) << std::hex << m;
    for (unsigned other : {0x8140u, 0x8145u, 0x8169u, 0x816Bu, 0x8175u, 0x82A0u, 0x2Eu, 0x21u, 0u})
        EXPECT_EQ(Gamelib::IsKinsoku(other), 0) << std::hex << other;
}

}  // namespace
}  // namespace Tavimora::Testing
