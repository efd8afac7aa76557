// The nesting estimate of a script text: every form the compiler descends into counts, long flat texts do not.

#include "script/binding/source_nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace Tavimora::SquirrelBind::Testing {
namespace {

// Generated script texts go through the nesting estimate, which is checked both as a raw depth and
// as the verdict CheckSourceNesting builds on it: an empty string for an accepted text, a message
// for a refused one. The texts are measured and not run, so no VM is opened and the names in them
// need not exist.
std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// With 1 << 30 as the third argument, depths far beyond the 1000 levels of the normal check can be
// reported.
int Depth(const std::string& text) { return MeasureSourceNesting(text.data(), text.size(), 1 << 30).depth; }

TEST(SourceNestingTest, EveryFormTheCompilerDescendsIntoCounts)
{
    // Twice the 1000 levels named in the refusal, so each form must be refused as well as
    // measured.
    constexpr int kLevels = 2000;
    struct Case {
        const char* form;
        std::string text;
    };
    // Forms that repeat kLevels / 2 times add two levels a piece, one for the if and one for the
    // else: 1000 repeats must reach 2000.
    const Case cases[] = {
        {"brackets", "x <- " + Repeat("(", kLevels) + "1" + Repeat(")", kLevels)},
        {"indexes", "x <- " + Repeat("t[", kLevels) + "0" + Repeat("]", kLevels)},
        {"blocks", Repeat("{", kLevels) + Repeat("}", kLevels)},
        {"prefix minus", "x <- " + Repeat("- ", kLevels) + "1"},
        {"not", "x <- " + Repeat("!", kLevels) + "1"},
        {"typeof", "x <- " + Repeat("typeof ", kLevels) + "1"},
        {"assignments across lines", Repeat("a =\n", kLevels) + "1"},
        {"assignments before line breaks", Repeat("a\n= ", kLevels) + "1"},
        {"or", "x <- " + Repeat("a || ", kLevels) + "1"},
        {"conditions", "x <- " + Repeat("a ? 1 : ", kLevels) + "1"},
        {"ifs on lines of their own", Repeat("if (a)\n", kLevels) + "x = 1"},
        {"else if chains", Repeat("if (a) {} else ", kLevels / 2) + "{}"},
        {"else after semicolons", Repeat("if (a) ", kLevels / 2) + "x;" + Repeat(" else y;", kLevels / 2)},
        {"loops", Repeat("while (a) ", kLevels) + "x = 1"},
        {"do loops", Repeat("do ", kLevels) + "x;" + Repeat(" while (a)", kLevels)},
        {"tries", Repeat("try ", kLevels) + "{}" + Repeat(" catch (e) {}", kLevels)},
        {"lambdas", "f <- " + Repeat("@(x) ", kLevels) + "1"},
        {"functions", "f <- " + Repeat("function(x) return ", kLevels) + "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_GE(Depth(c.text), kLevels);
        EXPECT_NE(CheckSourceNesting(c.text.data(), c.text.size()), "");
    }
}

TEST(SourceNestingTest, LongFlatTextsPass)
{
    struct Case {
        const char* form;
        std::string text;
    };
    // Nearly all repeat more than 1000 times, so a level not given back at the end of a statement
    // or element would add up past the limit. The else if chain does nest, but 400 pairs at two
    // levels each come to about 800.
    const Case cases[] = {
        {"statements with semicolons", Repeat("a = -b + c;\n", 5000)},
        {"statements without", Repeat("a = b - c\nf(a)\nlocal d = !a\n", 5000)},
        {"a table of tables", "t <- {\n" + Repeat("  k = { name = \"x\", size = -1 },\n", 5000) + "}"},
        {"a table without commas", "t <- {\n" + Repeat("  k = 1\n", 5000) + "}"},
        {"an array", "a <- [" + Repeat("-1, ", 20000) + "0]"},
        {"a class", "class C {\n" + Repeat("  function f(a) { if (a) return 1; else return 2; }\n", 2000) + "}"},
        {"ifs one after another", Repeat("if (a) x = 1;\nif (b) { y = 2; }\n", 3000)},
        {"loops one after another", Repeat("f()\nwhile (a) { x++ }\ndo { x-- } while (x)\n", 3000)},
        {"an else if chain of 400 branches", Repeat("if (a == 1) x = 1; else ", 400) + "x = 0;"},
        {"brackets in strings and comments", Repeat("s = \"((((\" + @\"[[[[\"\"\" + '('; // ((((\n/* [[[[ */\n", 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(CheckSourceNesting(c.text.data(), c.text.size()), "");
    }
}

TEST(SourceNestingTest, TheRefusalNamesTheLineWhereTheLimitIsPassed)
{
    const std::string text = "local a = 1;\n// (((\nlocal b = \"\n\";\nx <- " + Repeat("(", 1001) + "1" + Repeat(")", 1001);
    EXPECT_EQ(CheckSourceNesting(text.data(), text.size()), "the text nests deeper than 1000 levels at line 5");
    const SourceNesting nesting = MeasureSourceNesting(text.data(), text.size());
    EXPECT_EQ(nesting.depth, 1001);
    EXPECT_EQ(nesting.line, 5);
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
