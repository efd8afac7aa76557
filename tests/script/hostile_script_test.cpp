// One statement of a script used to take the whole game down inside the VM: sizes the library took from the
// script as they came, the one integer division that traps, a thread running a native function, a text nested
// deeper than the compiler's stack. Each case runs in a child process, so that a crash fails the case instead of
// ending the test program; each must end as a script error with a clear text, or with a defined result.

#include "script/binding/script_memory.h"
#include "script/binding/source_nesting.h"
#include "script_vm.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace Tavimora::SquirrelBind::Testing {
namespace {

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

struct HostileCase {
    const char* script;
    const char* outcome;
};

class HostileScriptTest : public ScriptVm {
protected:
    // Runs the scripts one after another in a child process (one process for all: they are cheap, the process
    // is not): what each returns (a text) or the text of the error it ends with must hold its `outcome`. A
    // crash fails them all, and the outcomes written before it show which one it was.
    template <std::size_t N>
    void ExpectOutcomes(const HostileCase (&cases)[N])
    {
        std::vector<::testing::Matcher<const std::string&>> outcomes;
        for (const HostileCase& c : cases) outcomes.push_back(HasSubstr(std::string(c.script) + " -> " + c.outcome));
        EXPECT_EXIT(
            {
                // The VM's own report of each error (with its locals) is of no use here.
                if (std::freopen("/dev/null", "w", stdout) == nullptr) std::_Exit(2);
                for (const HostileCase& c : cases) {
                    std::string result;
                    try {
                        const SquirrelObject value = Run(c.script);
                        result = value.AsText() != nullptr ? value.AsText() : "<not a text>";
                    } catch (const SquirrelError& error) {
                        result = error.Text();
                    }
                    std::fprintf(stderr, "%s -> %s\n", c.script, result.c_str());
                }
                std::_Exit(0);
            },
            ExitedWithCode(0), ::testing::AllOfArray(outcomes));
    }
};

TEST_F(HostileScriptTest, SizesAreCheckedBeforeTheLibraryTakesThem)
{
    const HostileCase cases[] = {
        {"array(-1);", "array(): -1 elements is not a size"},
        {"array(1 << 40);", "array(): 1099511627776 elements do not fit the script memory budget (256 MiB)"},
        {"array(1 << 40, 0);", "array(): 1099511627776 elements do not fit the script memory budget"},
        {"[1].resize(-1);", "resize(): -1 elements is not a size"},
        {"[1].resize(1 << 40);", "resize(): 1099511627776 elements do not fit"},
        {"blob(16).readblob(-1);", "readblob(): -1 bytes is not a size"},
        // The stream class blobs and files share, which getbase() reaches, is checked too.
        {"blob.getbase().readblob.call(blob(16), -1);", "readblob(): -1 bytes is not a size"},
        {"blob(1 << 40);", "blob(): 1099511627776 bytes do not fit the script memory budget"},
        {"blob(2147483647);", "blob(): 2147483647 bytes do not fit the script memory budget"},
        {"blob(4).resize(-1);", "resize(): -1 bytes is not a size"},
    };
    ExpectOutcomes(cases);
    // Sizes within the budget work as they always did.
    EXPECT_EQ(Run("local a = array(3, 7); a.resize(5, 1); return a.len() * 100 + a[4];").AsInteger(), 501);
    EXPECT_EQ(Run("local b = blob(4); b.writen(0x41424344, 'i'); b.seek(0); return b.readblob(2).len();").AsInteger(), 2);
}

// The library writes a blob's bytes from where they lie after growing the stream: a blob written into itself was read
// from the buffer it had just left. It is copied first, and a write that would grow a blob past the budget (a blob
// doubled by itself thirty times) is refused.
TEST_F(HostileScriptTest, ABlobWrittenIntoItselfIsCopiedFirst)
{
    const std::string text = "local s = \"\"; foreach (c in b) s += c.tochar(); return s;";
    const std::string grown = "local b = blob(4); b.writen(0x44434241, 'i'); b.writeblob(b); b.writeblob(b); " + text;
    const std::string stream = "local b = blob(4); b.writen(0x44434241, 'i'); blob.getbase().writeblob.call(b, b); " + text;
    const std::string large = "local b = blob(4096); b.writeblob(b); b.writeblob(b); return b.len() + \" bytes\";";
    const std::string doubled = "local b = blob(64); for (local i = 0; i < 30; i++) b.writeblob(b); return \"written\";";
    const HostileCase cases[] = {
        {grown.c_str(), "ABCDABCDABCDABCD"},
        {stream.c_str(), "ABCDABCD"},
        {large.c_str(), "8192 bytes"},
        {doubled.c_str(), "writeblob(): 2097152 bytes more do not fit the script memory budget (8 MiB)"},
        // Another blob is written as it always was; what is no blob is refused by the library.
        {"local b = blob(0), c = blob(3); b.writeblob(c); b.writeblob(c); return b.len() + \"\";", "6"},
        {"blob(0).writeblob(\"text\");", "parameter 1 has an invalid type 'string'"},
    };
    ScriptMemory::SetBudget(std::size_t(8) << 20);
    ExpectOutcomes(cases);
    ScriptMemory::SetBudget(0);
}

TEST_F(HostileScriptTest, TheSmallestIntegerDividedByMinusOneWraps)
{
    // As -2^63 * -1 does in the VM: the quotient is -2^63 and the remainder 0.
    const HostileCase cases[] = {
        {"return ((-9223372036854775807-1) / -1).tostring();", "-9223372036854775808"},
        {"return ((-9223372036854775807-1) % -1).tostring();", "0"},
        {"local x = -9223372036854775807-1; x /= -1; return x.tostring();", "-9223372036854775808"},
        {"local x = -9223372036854775807-1; x %= -1; return x.tostring();", "0"},
        {"local d = -1; return ((-9223372036854775807-1) * d).tostring();", "-9223372036854775808"},
        {"return (7 / 0).tostring();", "division by zero"},
    };
    ExpectOutcomes(cases);
    EXPECT_STREQ(Run("return (-7 / 2).tostring() + \",\" + (-7 % 2);").AsText(), "-3,-1");
}

TEST_F(HostileScriptTest, ThreadsRunScriptFunctionsAndAreCalledOnlyWhenIdle)
{
    const HostileCase cases[] = {
        {"newthread(suspend).call();", "newthread(): a thread runs a script function, not a native one"},
        {"newthread(print);", "newthread(): a thread runs a script function"},
        {"local t = newthread(@() suspend(1)); t.call(); t.call();", "call(): the thread is suspended; wake it up instead"},
        {"local t = null; t = newthread(@() t.call()); t.call();", "call(): the thread is running already"},
    };
    ExpectOutcomes(cases);
    // A thread that calls a thread that suspends is fine: the inner one waits to be woken up, the outer one goes on.
    EXPECT_STREQ(Run("local log = \"\";\n"
                     "local inner = newthread(function() { log += \"a\"; suspend(1); log += \"c\"; });\n"
                     "local outer = newthread(function() { inner.call(); log += \"b\"; });\n"
                     "outer.call(); inner.wakeup(); return log + inner.getstatus();")
                     .AsText(),
                 "abcidle");
}

TEST_F(HostileScriptTest, TextsNestedTooDeeplyAreNotCompiled)
{
    // A hundred thousand levels: each would run the compiler (or the pattern compiler) off its stack.
    const std::string deepFile = ::testing::TempDir() + "tavimora_deep.nut";
    std::ofstream(deepFile) << "return " << std::string(100000, '[') << "1" << std::string(100000, ']') << ";\n";
    const std::string byteCode = ::testing::TempDir() + "tavimora_compiled.cnut";
    const std::string loadDeep = "loadfile(\"" + deepFile + "\");";
    const std::string doDeep = "dofile(\"" + deepFile + "\");";
    const std::string loadCompiled = "writeclosuretofile(\"" + byteCode + "\", @() 1); loadfile(\"" + byteCode + "\");";
    const std::string deepRefused = "loadfile(): " + deepFile + ": the text nests deeper than 1000 levels at line 1";
    const std::string doRefused = "dofile(): " + deepFile + ": the text nests deeper than 1000 levels at line 1";
    const std::string compiledRefused = "loadfile(): " + byteCode + " holds compiled byte code, which is not loaded";
    const HostileCase cases[] = {
        {loadDeep.c_str(), deepRefused.c_str()},
        {doDeep.c_str(), doRefused.c_str()},
        {loadCompiled.c_str(), compiledRefused.c_str()},
        {"loadfile(\"/dev/zero\");", "loadfile(): /dev/zero is not a file"},
        {"local p = \"(\"; while (p.len() < 100000) p += p; compilestring(p);",
         "compilestring(): the text nests deeper than 1000 levels at line 1"},
        {"local p = \"if (1) \"; while (p.len() < 100000) p += p; compilestring(p);",
         "compilestring(): the text nests deeper than 1000 levels at line 1"},
        {"local p = \"(\"; while (p.len() < 100000) p += p; regexp(p);", "regexp(): a pattern of 131072 bytes is longer than 4096"},
    };
    ExpectOutcomes(cases);
    std::string text = "return ";
    text.append(50000, '[');
    text += "1";
    text.append(50000, ']');
    EXPECT_THAT([&] {
        try {
            SquirrelContext::CompileText(text.c_str(), "deep");
        } catch (const SquirrelError& error) {
            return std::string(error.Text());
        }
        return std::string("compiled");
    }(), HasSubstr("deep: the text nests deeper than 1000 levels at line 1"));
    // Nesting that real scripts use compiles as before.
    EXPECT_EQ(Run("return compilestring(\"return [[[1]]][0][0][0] + (-(-(2)));\")();").AsInteger(), 3);
}

// One statement used to take many times the memory budget before the budget was looked at (a format() of 250 long
// texts, a split() into millions of pieces, a line of joins): the texts that format, split, escape and the joins of
// strings build are sized before they are made. Each such statement ends with a script error naming the budget, and
// the VM never holds much more than the budget meanwhile.
TEST_F(HostileScriptTest, OneStatementStaysWithinTheMemoryBudget)
{
    constexpr std::size_t kBudget = std::size_t(24) << 20;
    const std::string four = "local t = \"abcdefgh\"; while (t.len() < 4 * 1024 * 1024) t += t;\n";
    const std::string array = "local a = array(256 * 1024, 0);\n";
    // `part` n times, comma-separated, with % standing for 1, 2, ...
    auto Repeated = [](const std::string& part, int n) {
        std::string list;
        for (int i = 1; i <= n; ++i) {
            std::string one = part;
            if (const std::size_t at = one.find('%'); at != std::string::npos) one.replace(at, 1, std::to_string(i));
            list += (i > 1 ? ", " : "") + one;
        }
        return list;
    };
    std::string formats = "\"", arguments;
    for (int i = 0; i < 40; ++i) {
        formats += "%s";
        arguments += ", t";
    }
    const struct {
        const char* what;
        std::string statement;
    } cases[] = {
        {"format", four + "format(" + formats + "\"" + arguments + ");"},
        {"split", "local c = \",\"; while (c.len() < 4 * 1024 * 1024) c += c;\nsplit(c, \",\");"},
        {"escape", "local e = \"\\x01\"; while (e.len() < 4 * 1024 * 1024) e += e;\nescape(e);"},
        {"joins", four + "local u = t + t + t + t + t + t + t + t;"},
        {"a join through _tostring",
         four + "class Big { s = null; constructor(x) { s = x; } function _tostring() { return s; } }\n"
                "local b = Big(t); local u = \"\" + b + b + b + b + b + b + b + b;"},
        {"clones in one literal", array + "local x = [" + Repeated("clone a", 12) + "];"},
        {"clones of a table", "local k = {}; for (local i = 0; i < 65536; i++) k[i] <- i;\nlocal x = [" +
                                  Repeated("clone k", 12) + "];"},
        {"clones of a blob", "local b = blob(4 * 1024 * 1024);\nlocal x = [" + Repeated("clone b", 12) + "];"},
        {"clones in a map", array + "local x = array(64, 0).map(@(v) clone a);"},
        {"array slices", array + "local x = [" + Repeated("a.slice(0)", 12) + "];"},
        {"text slices", four + "local x = [" + Repeated("t.slice(%)", 12) + "];"},
        {"a map of a map", array + "local x = array(64, 0).map(@(v) a.map(@(w) w));"},
    };
    EXPECT_EXIT(
        {
            if (std::freopen("/dev/null", "w", stdout) == nullptr) std::_Exit(2);
            ScriptMemory::SetBudget(kBudget);
            for (const auto& c : cases) {
                ScriptMemory::ResetPeak();
                std::string result = "ran";
                try {
                    Run(c.statement);
                } catch (const SquirrelError& error) {
                    result = error.Text();
                }
                std::fprintf(stderr, "%s -> %s; peak within 1.5 budgets: %s\n", c.what, result.c_str(),
                             ScriptMemory::Peak() < kBudget * 3 / 2 ? "yes" : "no");
                sq_collectgarbage(vm);
            }
            std::_Exit(0);
        },
        ExitedWithCode(0),
        ::testing::AllOf(
            ::testing::ContainsRegex("format -> format\\(\\): a text of [0-9]+ bytes does not fit the script memory budget "
                                     "\\(24 MiB\\); peak within 1.5 budgets: yes"),
            HasSubstr("split -> split(): 4194305 pieces do not fit the script memory budget (24 MiB); peak within 1.5 "
                      "budgets: yes"),
            HasSubstr("escape -> escape(): a text of 16777216 bytes does not fit the script memory budget (24 MiB); peak "
                      "within 1.5 budgets: yes"),
            HasSubstr("joins -> a string of 8388608 bytes does not fit the script memory budget (24 MiB); peak within 1.5 "
                      "budgets: yes"),
            HasSubstr("a join through _tostring -> a string of "),
            HasSubstr("clones in one literal -> clone: an array of 262144 elements does not fit the script memory "
                      "budget (24 MiB); peak within 1.5 budgets: yes"),
            HasSubstr("clones of a table -> clone: a table of 65536 slots does not fit"),
            HasSubstr("clones of a blob -> clone: a blob of 4194304 bytes does not fit"),
            HasSubstr("clones in a map -> clone: an array of 262144 elements does not fit"),
            HasSubstr("array slices -> slice(): 262144 elements do not fit the script memory budget (24 MiB)"),
            HasSubstr("text slices -> slice(): a text of 41943"),
            HasSubstr("a map of a map -> map(): 262144 elements do not fit the script memory budget (24 MiB)"),
            ::testing::Not(HasSubstr("budgets: no")), ::testing::Not(HasSubstr("-> ran"))));
    // Texts within the budget are built as they always were.
    EXPECT_STREQ(Run("return format(\"%s-%03d-%.1f|%5s|%%\", \"a\", 7, 2.25, \"bc\");").AsText(), "a-007-2.2|   bc|%");
    EXPECT_STREQ(Run("local p = split(\"a,b;;c\", \",;\"); return p.len() + \":\" + p[0] + p[1] + p[2] + p[3];").AsText(),
                 "4:abc");
    EXPECT_STREQ(Run("return escape(\"a\\\"b\\x01\");").AsText(), "a\\\"b\\x01");
    EXPECT_STREQ(Run("return \"ab\" + 1 + 2.5 + true;").AsText(), "ab12.5true");
    // Copies, slices, maps and filters within the budget are made as they always were.
    EXPECT_STREQ(Run("local a = [1, 2, 3], t = {x = 1}, b = blob(2); local c = clone a, u = clone t, d = clone b; c.append(4);"
                     "return c.len() + \":\" + a.len() + \":\" + u.x + \":\" + d.len();")
                     .AsText(),
                 "4:3:1:2");
    EXPECT_STREQ(Run("local a = [1, 2, 3, 4]; local s = a.slice(1, -1), m = a.map(@(v) v * 2), f = a.filter(@(i, v) v % 2 == 0);"
                     "return s.len() + \":\" + s[0] + \":\" + m[3] + \":\" + f.len() + \":\" + \"abcdef\".slice(-4, 4) + "
                     "\"ab\".toupper() + \"CD\".tolower();")
                     .AsText(),
                 "2:2:8:2:cdABcd");
}

// A size is refused only when what the call makes would pass the budget, and every way a blob grows is held to it
// alike: a filter is held to what it keeps, not to the array it reads; a write onto a large blob that the library
// would double is given just the room it needs when that fits, whichever function writes it; a resize counts its new
// buffer whole; a write into room the blob has already costs nothing. Nothing here takes the VM past the budget.
TEST_F(HostileScriptTest, SizesAreRefusedOnlyWhereTheyWouldPassTheBudget)
{
    constexpr std::size_t kBudget = std::size_t(16) << 20;
    const std::string array = "local a = array(393216, 0);\n";  // 6 MiB
    const std::string large = "local b = blob(7 << 20); b.seek(0, 'e');\n";
    const std::string tooLarge = "local b = blob(9 << 20); b.seek(0, 'e');\n";
    const struct {
        const char* what;
        std::string statement;
        const char* outcome;
    } cases[] = {
        {"a filter that keeps nothing", array + "return a.filter(@(i, v) false).len() + \"\";", "0"},
        {"a filter that keeps every fourth", array + "return a.filter(@(i, v) i % 4 == 0).len() + \"\";", "98304"},
        {"a filter that keeps everything", array + "return a.filter(@(i, v) true).len() + \"\";",
         "filter(): 262145 elements kept do not fit the script memory budget (16 MiB)"},
        {"a blob written onto a large blob", large + "b.writeblob(blob(1)); return b.len() + \"\";", "7340033"},
        {"a number written onto a large blob", large + "b.writen(0x41424344, 'i'); return b.len() + \"\";", "7340036"},
        {"a number written through the stream class",
         large + "blob.getbase().writen.call(b, 1.5, 'd'); return b.len() + \"\";", "7340040"},
        {"a number written past the budget", tooLarge + "b.writen(1, 'i');",
         "writen(): 4 bytes more do not fit the script memory budget (16 MiB)"},
        {"a number written past the budget through the stream class",
         tooLarge + "blob.getbase().writen.call(b, 1, 'l');",
         "writen(): 8 bytes more do not fit the script memory budget (16 MiB)"},
        {"a blob written past the budget", tooLarge + "b.writeblob(blob(1));",
         "writeblob(): 1 bytes more do not fit the script memory budget (16 MiB)"},
        {"a blob resized past the budget", "local b = blob(6 << 20); b.resize(12 << 20);",
         "resize(): 12582912 bytes do not fit the script memory budget (16 MiB)"},
        {"a blob written into room it has", "local b = blob(0); b.resize(10 << 20); local d = blob(4 << 20);\n"
                                            "b.writeblob(d); b.writen(7, 'i'); return b.len() + \"\";",
         "4194308"},
        {"a blob read for more than it holds", "return blob(16).readblob(1 << 40).len() + \"\";", "16"},
    };
    std::vector<::testing::Matcher<const std::string&>> outcomes;
    for (const auto& c : cases)
        outcomes.push_back(HasSubstr(std::string(c.what) + " -> " + c.outcome + "; peak within the budget: yes"));
    EXPECT_EXIT(
        {
            if (std::freopen("/dev/null", "w", stdout) == nullptr) std::_Exit(2);
            ScriptMemory::SetBudget(kBudget);
            for (const auto& c : cases) {
                sq_collectgarbage(vm);
                ScriptMemory::ResetPeak();
                std::string result = "ran";
                try {
                    const SquirrelObject value = Run(c.statement);
                    if (value.AsText() != nullptr) result = value.AsText();
                } catch (const SquirrelError& error) {
                    result = error.Text();
                }
                std::fprintf(stderr, "%s -> %s; peak within the budget: %s\n", c.what, result.c_str(),
                             ScriptMemory::Peak() <= kBudget ? "yes" : "no");
            }
            std::_Exit(0);
        },
        ExitedWithCode(0), ::testing::AllOfArray(outcomes));
    // Blobs within the budget grow and shrink as they always did, and a filter's function is called, and fails, as
    // it always was.
    EXPECT_STREQ(Run("local b = blob(4); b.resize(100); local l = b.len(); b.seek(4); b.writen(0x41, 'b'); b.resize(2);"
                     "return l + \":\" + b.len() + \":\" + b.tell();")
                     .AsText(),
                 "4:2:2");
    EXPECT_STREQ(Run("local seen = \"\";"
                     "local f = [5, 6, 7].filter(function(i, v) { seen += this.len() + \"/\" + i + \"=\" + v + \" \"; return i != 1; });"
                     "return seen + f.len() + \":\" + f[1];")
                     .AsText(),
                 "3/0=5 3/1=6 3/2=7 2:7");
    EXPECT_EQ(Try("[1, 2].filter(@(i, v) nothing)"), "the index 'nothing' does not exist");
    EXPECT_EQ(Try("[1, 2].filter(function(i, v) { throw \"refused\"; })"), "refused");
    EXPECT_THAT(Try("[1, 2].filter(5)"), HasSubstr("parameter 1 has an invalid type 'integer'"));
}

}  // namespace
}  // namespace Tavimora::SquirrelBind::Testing
