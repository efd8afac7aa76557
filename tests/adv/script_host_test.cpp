// The script host on the real VM: preprocessing, loading, running, suspending, values, reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

using ::testing::HasSubstr;

class ScriptHostTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        WriteScript("leaf.nut", "leaf <- 3;\n");
        WriteScript("middle.nut", "dofile(\"media/script/leaf.nut\");\nmiddle <- leaf + 1;\n");
        WriteScript("self.nut", "selfCount <- (\"selfCount\" in getroottable()) ? selfCount + 1 : 1;\n"
                                "dofile(\"media/script/self.nut\");\n");
        WriteScript("init_texture.nut", "texture <- 7;\n");
        WriteScript("broken.nut", "brokenStart <- 1;\nlocal y = ;\n");
        WriteScript("outer.nut", "dofile(\"media/script/broken.nut\");\nouter <- 12;\n");
        ASSERT_GE(Start(), 0);
    }

    // Loads and runs a script to its end (or first suspension); the host's Run result.
    int LoadAndRun(const std::string& text, const std::string& name = "test") {
        if (Host()->LoadScript(text, name) < 0) return -100;
        return Host()->Run(name);
    }
};

// Each case: the script, a variable and the value it must hold after one run (-12345: must not exist),
// a text stderr must hold, and what loading and running it gives (-100: it does not compile).
struct PreprocessCase {
    const char* what;
    std::string script;
    const char* variable;
    int expected;
    const char* stderrText;
    bool reboot;
    int result = 0;
};

TEST_F(ScriptHostTest, PreprocessingTable) {
    const std::string longName(600, 'n');
    const PreprocessCase cases[] = {
        {"an include", "dofile(\"media/script/leaf.nut\");\nx <- leaf;", "x", 3, "", false},
        {"a nested include", "dofile(\"media/script/middle.nut\");\nx <- middle;", "x", 4, "", false},
        {"a commented include", "// dofile(\"media/script/leaf.nut\");\nx <- 1;", "leaf", -12345, "", false},
        {"a commented include, code first", "x <- 1; // dofile(\"media/script/leaf.nut\");", "leaf", -12345, "", false},
        {"a missing include", "dofile(\"media/script/none.nut\");\nx <- 2;", "x", 2, "media/script/none.nut", false},
        {"a self include stops", "dofile(\"media/script/self.nut\");", "selfCount", CSquirrel::kIncludeDepthLimit,
         "nested too deeply", false},
        {"a long include name", "dofile(\"" + longName + "\");\nx <- 5;", "x", 5, "longer than 511", false},
        {"reboot skips table files", "dofile(\"media/script/init_texture.nut\");", "texture", -12345, "", true},
        {"without reboot they load", "dofile(\"media/script/init_texture.nut\");", "texture", 7, "", false},
        {"a marker without pack text", "//!extra_texture!//\nx <- 8;", "x", 8, "", false},
        // An include that does not compile fails the script that includes it, named with its own line.
        {"an include that does not compile", "dofile(\"media/script/broken.nut\");\nx <- 11;", "x", -12345,
         "the script include media/script/broken.nut does not compile at its line 2 (the error is on standard output); "
         "case10 is not compiled", false, -100},
        {"none of it runs", "dofile(\"media/script/broken.nut\");", "brokenStart", -12345, "broken.nut", false, -100},
        {"the inner one of nested includes", "dofile(\"media/script/outer.nut\");\nx <- outer;", "x", -12345,
         "the script include media/script/broken.nut does not compile at its line 2", false, -100},
        {"five dots before a comment", "x <- 9; .....// note", "x", 9, "", false},
        {"one to six dots", ".// a\n..// b\n...// c\n....// d\n......// e\nx <- 10;", "x", 10, "", false},
    };
    int index = 0;
    for (const PreprocessCase& c : cases) {
        SCOPED_TRACE(c.what);
        app_->GetAppState()->SetRebootFlag(c.reboot ? 1 : 0);
        Host()->Reset();
        ::testing::internal::CaptureStderr();
        const int result = LoadAndRun(c.script, "case" + std::to_string(index++));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Int(c.variable), c.expected);
        if (*c.stderrText) {
            EXPECT_THAT(err, HasSubstr(c.stderrText));
        }
    }
}

TEST_F(ScriptHostTest, MarkersTakePackTextsOnceAndDotsKeepColumns) {
    app_->GetAppState()->AddExtensionPack({"./media/extension/a.qar", {"packCoordinate <- 12;", "packTexture <- 11;", ""}});
    // The second texture marker stays a comment; dotted prefixes are blanked even inside strings, in place.
    ASSERT_EQ(LoadAndRun("//!extra_texture!//\n//!extra_coordinate!//\n//!extra_texture!//\n//!coordinate_rule!//\n"
                         "s5 <- \"a.....//b\";\ns7 <- \"a.......//b\";\n"),
              0);
    EXPECT_EQ(Int("packTexture"), 11);
    EXPECT_EQ(Int("packCoordinate"), 12);
    std::string s;
    ASSERT_EQ(Host()->GetStringValue("s5", s), 0);
    EXPECT_EQ(s, "a     //b");
    ASSERT_EQ(Host()->GetStringValue("s7", s), 0);
    EXPECT_EQ(s, "a.      //b");  // of seven dots only the last six become blanks
}

// Each pack's text runs at its marker in a function of its own, in the order of the packs: it sees the script's
// locals before the marker and the root table as `this`, its own locals stay its own, and a marker it names itself
// stays a comment (the script's own marker after it takes the texts).
TEST_F(ScriptHostTest, PackTextsRunInThePacksOrderAndKeepTheirLocals) {
    const std::string note = "order <- (\"order\" in getroottable() ? order : \"\")";
    app_->GetAppState()->AddExtensionPack(
        {"./media/extension/a.qar", {note + " + \"a\";\nlocal mine = \"a\";\nseen <- costumes;\n", note + " + \"t\";", ""}});
    app_->GetAppState()->AddExtensionPack(
        {"./media/extension/b.qar", {"local mine = \"b\"; // a pack's own //!extra_texture!// stays a comment\n" + note +
                                         " + \"b\";\nfunction FromB() { return mine; }\nthis.bThis <- this == getroottable() ? 1 : 0;",
                                     "", note + " + \"r\";"}});
    ASSERT_EQ(LoadAndRun("local costumes = 41;\n//!extra_coordinate!//\n//!extra_texture!//\n//!coordinate_rule!//\n"
                         "local mine = \"main\";\nafter <- mine;\nfromB <- FromB();\n"),
              0);
    std::string text;
    ASSERT_EQ(Host()->GetStringValue("order", text), 0);
    EXPECT_EQ(text, "abtr");
    EXPECT_EQ(Int("seen"), 41);
    EXPECT_EQ(Int("bThis"), 1);
    ASSERT_EQ(Host()->GetStringValue("after", text), 0);
    EXPECT_EQ(text, "main");
    ASSERT_EQ(Host()->GetStringValue("fromB", text), 0);
    EXPECT_EQ(text, "b");
}

// A marker after a comment or after code on its line takes the packs' texts as a marker on a line of its own does:
// they are put in on lines of their own.
TEST_F(ScriptHostTest, AMarkerAfterACommentOrCodeOnItsLineTakesThePacksTexts) {
    app_->GetAppState()->AddExtensionPack(
        {"./media/extension/a.qar", {"packRuns <- (\"packRuns\" in getroottable() ? packRuns : 0) + 1;\n", "", ""}});
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"after a comment", "// the packs' costumes: //!extra_coordinate!//\nafter1 <- 1;\n"},
        {"after code", "before2 <- 1; //!extra_coordinate!//\nafter2 <- 2;\n"},
    };
    int runs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(LoadAndRun(c.script, c.what), 0);
        EXPECT_EQ(Int("packRuns"), ++runs);
    }
    EXPECT_EQ(Int("after1") + Int("before2") + Int("after2"), 4);
}

// A pack text put in at a marker before a broken include moves the include's place in the source: the error
// is still found in the include, at the include's own line, and the script is not compiled.
TEST_F(ScriptHostTest, ABrokenIncludeAfterAPackTextIsNamedAtItsOwnLine) {
    app_->GetAppState()->AddExtensionPack({"./media/extension/a.qar", {"", "pack1 <- 1;\npack2 <- 2;\npack3 <- 3;\n", ""}});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadAndRun("//!extra_texture!//\ndofile(\"media/script/broken.nut\");\nx <- 13;\n"), -100);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr("the script include media/script/broken.nut does not compile at its line 2"));
    EXPECT_FALSE(Host()->IsLoaded("test"));
    EXPECT_EQ(Int("pack3"), -12345);
    EXPECT_EQ(Int("x"), -12345);
}

TEST_F(ScriptHostTest, LoadingRunningAndFinishing) {
    // A name loaded twice keeps its first script.
    ASSERT_EQ(Host()->LoadScript("x <- 1;", "twice"), 0);
    ASSERT_EQ(Host()->LoadScript("x <- 2;", "twice"), 0);
    EXPECT_EQ(Host()->Run("twice"), 0);
    EXPECT_EQ(Int("x"), 1);
    // It ran to its end: finished, and the entry goes with the question.
    EXPECT_TRUE(Host()->IsFinished("twice"));
    EXPECT_FALSE(Host()->IsLoaded("twice"));
    // A name never loaded counts as finished; running it does nothing.
    EXPECT_TRUE(Host()->IsFinished("never"));
    EXPECT_EQ(Host()->Run("never"), 0);
}

TEST_F(ScriptHostTest, ValuesWhileSuspendedLeaveTheStackAlone) {
    ASSERT_EQ(LoadAndRun("f <- 2.7; n <- -2.7; s <- \"text\"; suspend(); after <- 1;"), 0);
    EXPECT_EQ(Host()->GetState("test"), CSquirrel::kSuspended);
    HSQUIRRELVM vm = Host()->GetVM();
    const SQInteger top = sq_gettop(vm);
    int value = 0;
    EXPECT_EQ(Host()->GetIntegerValue("f", value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(Host()->GetIntegerValue("n", value), 0);
    EXPECT_EQ(value, -2);
    EXPECT_EQ(Host()->GetIntegerValue("s", value), -1);
    EXPECT_EQ(Host()->GetIntegerValue("missing", value), -1);
    std::string text;
    EXPECT_EQ(Host()->GetStringValue("f", text), -1);
    EXPECT_EQ(Host()->SetIntegerValue("i", 5), 0);
    EXPECT_EQ(Host()->SetStringValue("t", "x"), 0);
    EXPECT_EQ(Host()->DefineFloatVariable("g", 1.5f), 0);
    EXPECT_EQ(sq_gettop(vm), top);
    EXPECT_FALSE(Host()->IsFinished("test"));
    EXPECT_EQ(Host()->Run("test"), 0);
    EXPECT_EQ(Int("after"), 1);
    EXPECT_EQ(Int("i"), 5);
    EXPECT_TRUE(Host()->IsFinished("test"));
}

TEST_F(ScriptHostTest, OnlyTheFirstCallScriptSuspends) {
    ASSERT_EQ(LoadAndRun("CallScript(\"a.nut\"); first <- 1; CallScript(\"b.nut\"); second <- 2; CallScript(5);"), 0);
    EXPECT_EQ(Int("first"), -12345);
    EXPECT_EQ(Adv()->GetCallScriptCount(), 1);
    EXPECT_EQ(Host()->Run("test"), 0);
    EXPECT_EQ(Int("second"), 2);
    EXPECT_EQ(Adv()->GetCallScriptCount(), 2);
    EXPECT_TRUE(Host()->IsFinished("test"));
}

TEST_F(ScriptHostTest, ErrorsAreReportedOnStandardOutput) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Host()->LoadScript("x <- 1;\ny <- ;\n", "bad"), -1);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("console_buffer"));
    EXPECT_THAT(out, HasSubstr("line = (2)"));
    EXPECT_THAT(out, HasSubstr("column"));
    EXPECT_FALSE(Host()->IsLoaded("bad"));

    // A first-run error ends the script at once: reported once, finished, never run again.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LoadAndRun("count <- 1; nothing();", "fails"), -2);
    EXPECT_EQ(Host()->Run("fails"), 0);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("the index 'nothing' does not exist"));
    EXPECT_EQ(out.find("AN ERROR HAS OCCURRED"), out.rfind("AN ERROR HAS OCCURRED")) << out;
    EXPECT_TRUE(Host()->IsFinished("fails"));

    // An error after a wake-up ends the script as well.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LoadAndRun("suspend(); nothing();", "late"), 0);
    EXPECT_EQ(Host()->Run("late"), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Host()->IsFinished("late"));
}

// A run-time error is named on stderr by the file and line it came from, through includes, and by the
// function it was in; the script ends there.
TEST_F(ScriptHostTest, RuntimeErrorsNameTheirScriptFunctionAndLine) {
    WriteScript("helpers.nut", "// helpers\nfunction Helper(v) {\n    return v.missing;\n}\n");
    // Functions defined by one script and called from another: their place comes from the script that defined them.
    ASSERT_EQ(LoadAndRun("dofile(\"media/script/helpers.nut\");\nhelpersLoaded <- 1;\n", "defs.nut"), 0);
    ASSERT_EQ(Int("helpersLoaded"), 1);
    struct Case {
        const char* what;
        const char* name;
        std::string script;
        int wakeUps;  // runs after the first
        const char* report;
    };
    const Case cases[] = {
        {"at the top level", "top.nut", "x <- 1;\nnothing();\n", 0,
         "script error in top.nut line 2: the index 'nothing' does not exist; top.nut ends there"},
        {"after an include, which moves the text's lines", "after.nut",
         "dofile(\"media/script/middle.nut\");\n// dofile(\"media/script/none.nut\");\n\nnothing();\n", 0,
         "script error in after.nut line 4: the index 'nothing' does not exist"},
        {"inside an included file", "inner.nut", "dofile(\"media/script/helpers.nut\");\nHelper({});\n", 0,
         "script error in inner.nut line 2, in Helper (media/script/helpers.nut line 3): the index 'missing' does not exist"},
        {"in a function of another script, after a wake-up", "later.nut", "suspend();\n\nHelper({});\nafter <- 1;\n", 1,
         "script error in later.nut line 3, in Helper (media/script/helpers.nut line 3): the index 'missing' does not exist; "
         "later.nut ends there"},
        {"a value thrown by the script", "thrown.nut", "function Fail() {\n    throw \"no luck\";\n}\nFail();\n", 0,
         "script error in thrown.nut line 4, in Fail (thrown.nut line 2): no luck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        int result = LoadAndRun(c.script, c.name);
        for (int i = 0; i < c.wakeUps; ++i) result = Host()->Run(c.name);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.wakeUps ? 0 : -2);
        EXPECT_THAT(err, HasSubstr(c.report));
        EXPECT_EQ(err.find("script error"), err.rfind("script error")) << err;
        // The VM's own report, with the call stack, stays on standard output.
        EXPECT_THAT(out, HasSubstr("AN ERROR HAS OCCURRED"));
        EXPECT_EQ(Host()->HasFailed(c.name), 1);
        EXPECT_TRUE(Host()->IsFinished(c.name));
    }
    EXPECT_EQ(Int("after"), -12345);
    // A script that runs to its end has not failed.
    ASSERT_EQ(LoadAndRun("fine <- 1;", "fine.nut"), 0);
    EXPECT_EQ(Host()->HasFailed("fine.nut"), 0);
}

TEST_F(ScriptHostTest, ThePrinterCutsLongLines) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(LoadAndRun("local s = \"\"; for (local i = 0; i < 5000; ++i) s += \"w\"; print(s);"), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string(2047, 'w') + "\n");
}

TEST_F(ScriptHostTest, ResetDestroysEveryBoundObjectOnceAndOpensANewVm) {
    // Objects go into the top task.
    WriteScript("main.nut", "");
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    // Three objects: one held by a global, one in a cycle, one suspended in a local.
    ASSERT_EQ(LoadAndRun("held <- Probe(\"a\"); local t = {p = Probe(\"b\")}; t.self <- t;"
                         "local p = Probe(\"c\"); suspend();"),
              0);
    EXPECT_EQ(Adv()->GetChildren().size(), 3u);
    Host()->Reset();
    EXPECT_EQ(Probe::destroyed, 3);
    EXPECT_TRUE(Adv()->GetChildren().empty());
    EXPECT_EQ(Int("held"), -12345);
    EXPECT_TRUE(Host()->IsFinished("test"));
    // The API is there again on the new VM.
    EXPECT_EQ(LoadAndRun("again <- Probe(\"d\"); x <- IsContinueGame();", "again"), 0);
    EXPECT_EQ(Int("x"), 0);
    Host()->Reset();
    EXPECT_EQ(Probe::destroyed, 4);
}


TEST_F(ScriptHostTest, ThousandsOfWakeUpsKeepTheStackInPlace) {
    ASSERT_EQ(LoadAndRun("n <- 0; while (true) { ::n++; suspend(); }"), 0);
    HSQUIRRELVM vm = Host()->GetVM();
    const SQInteger top = sq_gettop(vm);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(Host()->Run("test"), 0);
    EXPECT_EQ(sq_gettop(vm), top);
    EXPECT_EQ(Int("n"), 5001);
}

}  // namespace
}  // namespace Tavimora::Testing
