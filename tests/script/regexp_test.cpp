// The script library's regexp class, matched by the game's own matcher: the same patterns, results and error texts
// as the library's matcher (both are asked the same questions on a table of patterns and on generated ones), and a
// match that would run for ever ends with a script error instead.

#include "hang_guard.h"
#include "script/binding/script_regexp.h"
#include "script_vm.h"

#include <gmock/gmock.h>
#include <sqstdstring.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace Tavimora::SquirrelBind::Testing {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using tavimora_test::HangGuard;
using tavimora_test::kHangSeconds;

// What a pattern does with a text from a start: compiled or the error, whether the whole text matches, where the
// search finds it, what each group captured, and the number of groups. The same words from both matchers.
std::string LibraryAnswer(const std::string& pattern, const std::string& given, std::size_t start)
{
    // The library's "\b" reads the byte after the text's end: a zero here, as the game's matcher reads it.
    std::vector<char> buffer(given.begin(), given.end());
    buffer.resize(given.size() + 2, '\0');
    const char* text = buffer.data();
    const SQChar* error = nullptr;
    SQRex* rex = sqstd_rex_compile(pattern.c_str(), &error);
    if (rex == nullptr) return std::string("error ") + error;
    std::string out = sqstd_rex_match(rex, text) == SQTrue ? "match" : "no";
    sqstd_rex_free(rex);
    // A fresh one for the search: the library's groups keep what an earlier call left in them.
    rex = sqstd_rex_compile(pattern.c_str(), &error);
    const SQChar *begin = nullptr, *end = nullptr;
    if (sqstd_rex_search(rex, text + start, &begin, &end) == SQTrue) {
        out += " " + std::to_string(begin - text) + "-" + std::to_string(end - text) + " [";
        for (SQInteger i = 0; i < sqstd_rex_getsubexpcount(rex); ++i) {
            SQRexMatch group{};
            sqstd_rex_getsubexp(rex, i, &group);
            if (group.len > 0)
                out += " " + std::to_string(group.begin - text) + "-" + std::to_string(group.begin + group.len - text);
            else
                out += " 0-0";
        }
        out += " ]";
    } else {
        out += " none";
    }
    out += " n" + std::to_string(sqstd_rex_getsubexpcount(rex));
    sqstd_rex_free(rex);
    return out;
}

constexpr const char* kProbeScript = R"(
return function(pattern, text, start) {
    local r = null;
    try { r = regexp(pattern); } catch (e) { return "error " + e; }
    local out = r.match(text) ? "match" : "no";
    local found = r.search(text, start);
    if (found) {
        out += " " + found.begin + "-" + found.end + " [";
        foreach (g in r.capture(text, start)) out += " " + g.begin + "-" + g.end;
        out += " ]";
    } else {
        out += " none";
    }
    return out + " n" + r.subexpcount();
};
)";

class RegexpTest : public ScriptVm {
protected:
    void SetUp() override
    {
        ScriptVm::SetUp();
        probe_ = Run(kProbeScript);
    }
    void TearDown() override
    {
        probe_.Clear();
        ScriptVm::TearDown();
    }

    // The same question to the regexp class of the script library in place.
    std::string ScriptAnswer(const std::string& pattern, const std::string& text, std::size_t start)
    {
        const SQInteger top = sq_gettop(vm);
        sq_pushobject(vm, probe_.GetObjectHandle());
        sq_pushroottable(vm);
        sq_pushstring(vm, pattern.data(), SQInteger(pattern.size()));
        sq_pushstring(vm, text.data(), SQInteger(text.size()));
        sq_pushinteger(vm, SQInteger(start));
        std::string answer = "<the probe failed>";
        const SQChar* result = nullptr;
        if (SQ_SUCCEEDED(sq_call(vm, 4, SQTrue, SQFalse)) && SQ_SUCCEEDED(sq_getstring(vm, -1, &result))) answer = result;
        sq_settop(vm, top);
        return answer;
    }

    void ExpectSameAnswers(const std::string& pattern, const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts) {
            for (const std::size_t start : {std::size_t(0), std::size_t(1), text.size()}) {
                if (start > text.size()) continue;
                EXPECT_EQ(ScriptAnswer(pattern, text, start), LibraryAnswer(pattern, text, start))
                    << "pattern \"" << pattern << "\", text \"" << text << "\" from " << start;
            }
        }
    }

    SquirrelObject probe_;
};

TEST_F(RegexpTest, PatternsAnswerAsTheLibrarysMatcherDoes)
{
    const std::vector<std::string> texts = {"",       "a",        "aa",         "aaab",     "abc",      "xabcx",
                                            "ab ab",  " foo bar", "foo  ",      "a1_b2 C",  "(a(b)c)",  "{x}",
                                            "\n\t x", "AbC dEf",  "abcdabcd",   "x.y\\z",   "cab?",     "a-b]c",
                                            "bbbc",   "abababc",  "aXbXc",      "}{}{{}}",  "foo.bar",  "\xe9\xe8 ab",
                                            "{{x}",   "x{",       "{}{",        "(()"};
    const char* patterns[] = {
        // Characters, sets and anchors.
        "a", "abc", ".", "a.c", "^abc", "abc$", "^$", "^", "$", "[abc]", "[^abc]", "[a-c]+", "[a-cx-z]", "[-a]", "[a\\]]",
        "[\\w]+", "[\\s\\d]", "[\\n\\t]", "x\\n\\t", "\\.", "\\\\", "\\?", "\\w+", "\\W", "\\s+", "\\S+", "\\d+", "\\D",
        "\\x+", "\\X", "\\c", "\\C", "\\p+", "\\P+", "\\l+", "\\u+", "\\a+", "\\A", "\\bfoo\\b", "\\Bo", "o\\b", "\\b",
        "\\B", "\\m()", "\\m{}", "\\m{}x", "\\\xe9", "[\\\xe9-\\\xe8]",
        // Repeats and their bounds, which the library keeps in 16 bits.
        "a*", "a+", "a?", "a{2}", "a{2,}", "a{2,3}", "a{0,1}b", "a{0}", "a{65537}", "a{1,65536}", "a*?", "a+b", "a*ab",
        "b*c", ".*c", ".*", ".+", "[ab]*c", "x*", "a?b?c?",
        // Groups and alternatives, with the library's numbering of what they record.
        "(a)(b)", "(a|b)c", "a|b|c", "(?:ab)+", "(a*)b", "(ab)*", "(a|b)*c", "((a)|b)+", "(a|ab)(c|bcd)(d*)", "x|(y)",
        "(a)|b", "(?:a|(b))c", "((ab)|(a))b", "(a(b(c)))", "a(?:b|c)d", "(a+)+b", "(.*)(c)", "(a|)b", "(|a)b",
        // Patterns that are not patterns.
        "a**", "a++", "(", "(a", "a)", "[", "[]", "[^]", "[a-]", "[z-a]", "[\\d-z]", "[a-\\w]", "[+-]", "a{", "a{x}",
        "a{1x", "a{1,2", "a{1234567890}", "(?a)", "\\m", "\\maa", "{", "a|", "|a", "\xe9", "[\xe9]", "a\t",
    };
    for (const char* pattern : patterns) ExpectSameAnswers(pattern, texts);
}

TEST_F(RegexpTest, GeneratedPatternsAnswerAsTheLibrarysMatcherDoes)
{
    // Elements repeated alone, inside groups and alternatives, on texts of the same few letters. What matches
    // nothing (an anchor, or a group) is not repeated: the library would repeat it 65,536 times at every place.
    const char* atoms[] = {"a", "b", "c", " ", ".", "[ab]", "[^a ]", "\\w", "\\s", "\\d", "[a-c]", "^", "$", "\\b"};
    constexpr std::size_t kRepeatable = 11;
    const char* repeats[] = {"", "", "", "*", "+", "?", "{1,2}", "{2}", "{0,}"};
    std::mt19937 random(1234);
    auto pick = [&random](std::size_t n) { return std::size_t(random() % n); };
    auto element = [&] {
        const std::size_t atom = pick(std::size(atoms));
        return std::string(atoms[atom]) + (atom < kRepeatable ? repeats[pick(std::size(repeats))] : "");
    };
    for (int n = 0; n < 400; ++n) {
        std::string pattern;
        const std::size_t parts = 1 + pick(4);
        for (std::size_t p = 0; p < parts; ++p) {
            switch (pick(5)) {
                case 0: pattern += "(" + element() + element() + ")"; break;
                case 1: pattern += "(?:" + element() + "|" + element() + ")"; break;
                case 2: pattern += "(" + element() + "|" + element() + element() + ")"; break;
                default: pattern += element(); break;
            }
        }
        if (pick(4) == 0) pattern += "|" + element();
        std::vector<std::string> texts;
        for (int t = 0; t < 4; ++t) {
            std::string text;
            for (std::size_t length = pick(9); length > 0; --length) text += "abc 1"[pick(5)];
            texts.push_back(text);
        }
        ExpectSameAnswers(pattern, texts);
        if (HasFailure()) return;
    }
}

struct RefusedCase {
    const char* statement;
    const char* error;
};

TEST_F(RegexpTest, CallsTheLibraryLeftUncheckedAreRefused)
{
    const RefusedCase cases[] = {
        {"class C {} regexp.match.call(C(), \"a\")", "match(): this is not a regexp"},
        {"class R extends regexp { constructor() {} } R().search(\"a\")", "search(): the regexp was not constructed"},
        {"regexp(\"a\").search(\"abc\", 4)", "search(): the start 4 lies outside the text (0 to 3)"},
        {"regexp(\"a\").capture(\"abc\", -1)", "capture(): the start -1 lies outside the text (0 to 3)"},
        {"regexp.constructor.call(blob(4), \"a\")", "regexp(): this is not a regexp"},
    };
    for (const RefusedCase& c : cases) EXPECT_EQ(Try(c.statement), c.error) << c.statement;
    // Constructed again, a regexp takes the new pattern; a class derived from it works as it did.
    EXPECT_EQ(Try("local r = regexp(\"a\"); r.constructor(\"b\"); if (!r.match(\"b\")) throw \"not b\""), "ok");
    EXPECT_EQ(Try("class R extends regexp { function twice(t) { return match(t + t); } } if (!R(\"(ab)+\").twice(\"ab\")) throw \"no\""),
              "ok");
}

// A match that backtracks without end, or reads a long text again from every place, on the binding layer alone: the
// call's own bound ends it. A balanced pair with nothing to close it after its opening character ends at once.
TEST_F(RegexpTest, AMatchThatWouldRunForEverEndsWithAScriptError)
{
    constexpr const char* kStopped = "(): it ran for more than 2000 ms";
    const struct {
        const char* what;
        const char* statement;
        const char* outcome;
    } cases[] = {
        {"nested repeats", "regexp(\"((((a*)*)*)*)*\").match(\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab\")", kStopped},
        {"a search over 2 MiB",
         "local s = \"ab\"; while (s.len() < 2 * 1024 * 1024) s += s; regexp(\"(a|b)*c\").search(s)", kStopped},
        {"a capture over 2 MiB",
         "local s = \"ab\"; while (s.len() < 2 * 1024 * 1024) s += s; regexp(\"(a|b)*c\").capture(s, 1)", kStopped},
        // Every opening character of the text is read on to the closing one at its end, never reached.
        {"a balanced pair searched over 1 MiB",
         "local s = \"a\"; while (s.len() < 1024 * 1024) s += s; regexp(@\"\\mab\").search(s + \"b\")", kStopped},
        {"a balanced pair matched after a repeat",
         "local s = \"a\"; while (s.len() < 1024 * 1024) s += s; regexp(@\"a*\\mab\").match(s + \"b\")", kStopped},
        {"a balanced pair never closed in 2 MiB (read again from every place, it would run for minutes)",
         "local s = \"a\"; while (s.len() < 2 * 1024 * 1024) s += s; if (regexp(@\"\\mab\").search(s) != null) throw \"found\"",
         "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In a child that the alarm ends, should the match run on: well past the budget, and soon enough that a
        // match that is not stopped fails in seconds.
        EXPECT_EXIT(
            {
                alarm(kHangSeconds);
                const std::time_t start = std::time(nullptr);
                const std::string error = Try(c.statement);
                std::fprintf(stderr, "%s after %lld s\n", error.c_str(), static_cast<long long>(std::time(nullptr) - start));
                std::_Exit(0);
            },
            ExitedWithCode(0), ::testing::AllOf(HasSubstr(c.outcome), ::testing::ContainsRegex("after [0-9] s")));
    }
    // The VM goes on, and a match that ends is not bounded by its steps.
    EXPECT_EQ(Try("local s = \"\"; for (local i = 0; i < 20000; i++) s += \"ab\"; if (!regexp(\"(ab)+\").match(s)) throw \"no\""),
              "ok");
}

// The matcher counts its steps, a byte a balanced pair reads as one, and asks whether to stop; a stop ends the call
// wherever it is.
TEST(ScriptRegexpTest, AStopEndsTheMatchAtItsNextQuestion)
{
    struct CountingStop final : ScriptRegexp::StopQuestion {
        bool ShouldStop() override { return ++asked == 3; }
        int asked = 0;
    };
    const std::string closedFarOff = "a" + std::string(200000, 'x') + "b";
    const struct {
        const char* pattern;
        std::string text;
        bool search;
    } cases[] = {
        {"((a*)*)*b", std::string(30, 'a') + "c", false},
        // The pair's one scan for its close.
        {"\\mab", closedFarOff, false},
        {"\\mab", "xxxx" + closedFarOff, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        CountingStop stop;
        std::string error;
        std::unique_ptr<ScriptRegexp> regexp = ScriptRegexp::Compile(c.pattern, std::strlen(c.pattern), error);
        ASSERT_NE(regexp, nullptr) << error;
        std::size_t begin = 0, end = 0;
        const ScriptRegexp::Outcome outcome = c.search ? regexp->Search(c.text.data(), c.text.size(), 0, begin, end, stop)
                                                       : regexp->Match(c.text.data(), c.text.size(), stop);
        EXPECT_EQ(outcome, ScriptRegexp::Outcome::kStopped);
        EXPECT_EQ(stop.asked, 3);
        EXPECT_EQ(regexp->Steps(), 3 * ScriptRegexp::kStepsPerCheck);
    }
}

// Opening characters after the text's last closing one are not read on from: a search over them takes steps in
// proportion to the text, not to its square. A matcher that reads on fails at once: the search is stopped once it
// has taken more steps than that, and should it not count them, the guard ends the test program within seconds.
TEST(ScriptRegexpTest, ABalancedPairReadsNoFurtherThanTheLastClosingCharacter)
{
    constexpr std::size_t kLength = 100000;
    constexpr std::uint64_t kLinear = 8 * kLength;
    struct StepLimit final : ScriptRegexp::StopQuestion {
        // Asked every kStepsPerCheck steps.
        bool ShouldStop() override { return ++asked * ScriptRegexp::kStepsPerCheck > kLinear; }
        std::uint64_t asked = 0;
    };
    const HangGuard guard("ABalancedPairReadsNoFurtherThanTheLastClosingCharacter", kHangSeconds);
    std::string error;
    for (const char* pattern : {"\\mab", "x*\\mab", "(\\mab)+"}) {
        SCOPED_TRACE(pattern);
        std::unique_ptr<ScriptRegexp> regexp = ScriptRegexp::Compile(pattern, std::strlen(pattern), error);
        ASSERT_NE(regexp, nullptr) << error;
        for (const std::string& text : {std::string(kLength, 'a'), "b" + std::string(kLength, 'a')}) {
            StepLimit stop;
            std::size_t begin = 0, end = 0;
            EXPECT_EQ(regexp->Search(text.data(), text.size(), 0, begin, end, stop), ScriptRegexp::Outcome::kNoMatch)
                << "stopped after " << regexp->Steps() << " steps";
            EXPECT_LT(regexp->Steps(), kLinear);
        }
    }
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
