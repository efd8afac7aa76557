// The build-time check of the scenario scripts: a Shift-JIS character ending in 0x5C ("\") inside an
// ordinary "..." string is refused; elsewhere it is harmless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/script_encoder/sjis_literal_check.h"

namespace {

// "表" is 0x95 0x5C in Shift-JIS, "春" 0x8F 0x74.
constexpr const char* kHyou = "\x95\x5C";
constexpr const char* kHaru = "\x8F\x74";

struct Case {
    const char* what;
    std::string text;
    std::vector<int> lines;
};

TEST(ScriptEncodingTest, BackslashTrailBytesInOrdinaryStrings) {
    const std::string h = kHyou;
    const Case cases[] = {
        {"in a string", "a <- \"" + h + "\";", {1}},
        {"on the third line", "x <- 1;\ny <- 2;\nz <- \"a" + h + "b\";", {3}},
        {"in a verbatim string", "a <- @\"" + h + "\";", {}},
        {"a verbatim string with a doubled quote", "a <- @\"\"\"" + h + "\";", {}},
        {"in a line comment", "// " + h + "\na <- 1;", {}},
        {"in a hash comment", "# " + h + "\na <- 1;", {}},
        {"in a block comment", "/* " + h + " */ a <- \"ok\";", {}},
        {"after an escaped quote", "a <- \"\\\"" + h + "\";", {1}},
        {"an ordinary character", std::string("a <- \"") + kHaru + "\";", {}},
        {"two in one string", "a <- \"" + h + h + "\";", {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScriptEncoder::FindBackslashTrailBytes(c.text), c.lines);
    }
}

}  // namespace
