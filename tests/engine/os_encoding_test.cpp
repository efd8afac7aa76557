// CP932 <-> UTF-8. Engine tests are compiled as UTF-8, so the Shift-JIS side is written as bytes.
#include <gtest/gtest.h>

#include <string>

#include "os/os.h"

namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(OsEncodingTest, ShiftJisRoundTrip) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x83\x5E\x83\x72\x83\x82\x83\x89 Version 1.0", Utf8(u8"タビモラ Version 1.0")},
        {"\x83G\x83\x89\x81[\x83R\x81[\x83h\x81\x46" "207\n", Utf8(u8"エラーコード：207\n")},
        {"\x82l\x82r \x82o\x83S\x83V\x83\x62\x83N", Utf8(u8"ＭＳ Ｐゴシック")},
        {"\x95\x5C\x8E\xA6", Utf8(u8"表示")},  // a trail byte 0x5C ('\\') inside the first character
        {"\xB6\xC0\xB6\xC5", Utf8(u8"ｶﾀｶﾅ")},  // single-byte katakana
        {"", ""},
    };
    for (const auto& [sjis, utf8] : cases) {
        EXPECT_EQ(Os::SjisToUtf8(sjis), utf8);
        EXPECT_EQ(Os::Utf8ToSjis(utf8), sjis);
    }
}

TEST(OsEncodingTest, UnconvertibleBytesBecomeQuestionMarks) {
    const std::pair<std::string, std::string> toUtf8[] = {
        {"a\x81 b", "a? b"},  // a lead byte without its trail byte keeps the byte after it
        {"ab\x81", "ab?"},                    // cut short at the end
        {"\xA0x", "?x"},                      // not a CP932 byte
    };
    for (const auto& [sjis, utf8] : toUtf8) EXPECT_EQ(Os::SjisToUtf8(sjis), utf8);
    const std::pair<std::string, std::string> toSjis[] = {
        {Utf8(u8"a😀b"), "a?b"},  // no CP932 character
        {"x\xC3", "x?"},          // cut-off sequence
        {"\xFFz", "?z"},          // never valid UTF-8
    };
    for (const auto& [utf8, sjis] : toSjis) EXPECT_EQ(Os::Utf8ToSjis(utf8), sjis);
}

// Messages on stderr name game texts (Shift-JIS) in UTF-8; a text that already is UTF-8 is left alone.
TEST(OsEncodingTest, ConsoleTextShowsGameTextInUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"media/cg/sys/cos/pad.png", "media/cg/sys/cos/pad.png"},
        {"\x91\x80\x8D\xEC\x83p\x83\x62\x83h", Utf8(u8"操作パッド")},  // 0x80 in the first character
        {Utf8(u8"/home/写真"), Utf8(u8"/home/写真")},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Os::ConsoleText(text), shown);
    EXPECT_EQ(Os::ConsoleText(static_cast<const char*>(nullptr)), "(null)");
}

}  // namespace
