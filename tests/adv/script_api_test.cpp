// The game-flow methods and the game-state globals, called from scripts as the scenario calls them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/dialog.h"
#include "fps/task_fps.h"
#include "screens/dressup/dressup_tasks.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

using ::testing::HasSubstr;

// Both tests here start with the global `sys` and the ADV task already up, since their scripts
// call `sys` methods without creating it and read results through Adv(). A script's effect is
// checked from two sides: globals it leaves in the VM, read with Int(), and the C++ state behind
// the two accessors.
class ScriptApiTest : public ScriptFixture {
protected:
    // The base SetUp has to run first, as StartWithSys builds on what it prepares.
    void SetUp() override {
        ScriptFixture::SetUp();
        StartWithSys();
    }
    CAppState* State() { return app_->GetAppState(); }
    CAppGameState* Game() { return app_->GetGameState(); }
};

TEST_F(ScriptApiTest, BadCallsAreReportedAndTheGameGoesOn) {
    // A misspelt screen name pushes nothing, and the script goes on.
    ::testing::internal::CaptureStderr();
    // The result 0 and `after` together show that the unknown name raised no script error: the
    // statement behind the call still ran. The complaint goes to stderr, while the VM's own errors
    // below are captured from stdout.
    EXPECT_EQ(RunScript("sys.CallTask(\"MNEU\"); after <- 1;"), 0);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("MNEU"));
    EXPECT_EQ(Int("after"), 1);
    // Gives a wrongly accepted task change two frames to happen before the top task is looked at.
    Frames(2);
    EXPECT_EQ(app_->GetTopTask()->GetName(), "ADV");

    // Wrong argument types: the VM's report with the call stack; the native does not run.
    struct Bad {
        const char* call;
    } bads[] = {{"sys.SetNextScript(5);"},       {"SetEpisodeName(1.5);"}, {"AddCliant(1, \"a\");"},
                {"IsPublicLocation(\"park\");"}, {"GetLocationPlace(\"1\");"}, {"TavimoraSys(3);"}};
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.call);
        ::testing::internal::CaptureStdout();
        // Unlike the misspelt screen name, a wrong argument type ends the script, so the result is
        // -2.
        EXPECT_EQ(RunScript(bad.call), -2);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_THAT(out, HasSubstr("Incorrect function argument"));
        EXPECT_THAT(out, HasSubstr("CALLSTACK"));
    }
    // Had the first two bad calls reached their natives, these two values would have changed; the
    // starting ones are still there.
    EXPECT_EQ(Adv()->GetNextScript(), "");
    EXPECT_EQ(Game()->GetEpisodeName(), "Prologue.png");
    // A name that is not bound (a misspelt one) gets the VM's own error.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunScript("RandomIntt(1, 2);"), -2);
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("the index 'RandomIntt' does not exist"));
}

// One row of the table: `script` runs first, then `check` looks at what it left. The checks
// capture the test object by `this`, so a row must not outlive its test.
struct ApiCase {
    const char* what;
    const char* script;
    std::function<void()> check;
};

// All rows share one VM and one game state, with no reset between them, so their order matters: a
// row sees what earlier ones left, as the index row does with the "park" opened just before it.
TEST_F(ScriptApiTest, GameFlowAndStateTable) {
    const ApiCase cases[] = {
        {"CallTask twice: the second name wins", "sys.CallTask(\"MENU\"); sys.CallTask(\"OVER\"); sys.CallTask(\"CONFIG\");",
         [this] { EXPECT_EQ(app_->GetNextTaskName(), "CONFIG"); }},
        {"SetNextScript reaches the owning task", "sys.SetNextScript(\"ep09.nut\");",
         [this] { EXPECT_EQ(Adv()->GetNextScript(), "ep09.nut"); }},
        {"a bool is true for any true value", "LockDialog(256);",
         [this] { EXPECT_EQ(State()->IsDialogLocked(), 1); }},
        {"and false for false ones", "LockDialog(0.0);", [this] { EXPECT_EQ(State()->IsDialogLocked(), 0); }},
        {"a place opens once per schedule",
         "sys.ClearLocationPlaceTime(); sys.SetLocationPlaceTime(\"park\", 1, 2, 4, 8); sys.SetLocationPlaceTime(\"park\", 0, 2, 0, 0);",
         [this] {
             LocationTable table;
             State()->GetLocationList(table);
             // The four flags 1, 2, 4 and 8 give 15. The second call for the same place passes 0,
             // 2, 0, 0 and must change nothing; replacing would leave 2, and adding would give 17.
             EXPECT_EQ(table["park"].timesThisTurn, 15);
             EXPECT_EQ(table["park"].timeBits, 1);
             EXPECT_EQ(State()->IsPublicLocation("park", 0), 1);
             EXPECT_EQ(State()->IsPublicLocation("park", 1), 0);
         }},
        {"public-location indices beyond the table", "a <- IsPublicLocation(\"park\", 4); b <- IsPublicLocation(\"park\", -1);",
         [this] {
             // "park" is open at index 0 from the row before, so these zeros come from the
             // indices. Neither 4 nor -1 is a script error.
             EXPECT_EQ(Int("a"), 0);
             EXPECT_EQ(Int("b"), 0);
         }},
        {"a client parameter for an unknown id changes nothing",
         "AddCliant(3, \"a\", \"b\", \"c\", \"d\", \"e\", \"f\"); AddCliant(3, \"A\", \"b\", \"c\", \"d\", \"e\", \"f\");"
         "sys.AddClientParameter(4, 1, 2, 3, 4); sys.AddClientParameter(3, 5, 6, 7, 8);",
         [this] {
             // Adding id 3 again replaces its texts, hence "A" and not "a". The parameters for id
             // 4, which this script never added, must neither fail the script nor land in client
             // 3, whose first value is 5.
             EXPECT_EQ(State()->GetClient(3).texts[0], "A");
             EXPECT_EQ(State()->GetClient(3).values[0], 5);
         }},
        {"ranks of a client improve and bests keep their maxima",
         "AddCliant(7, \"a\", \"b\", \"c\", \"d\", \"e\", \"f\"); AddAchievedCliant(7);",
         [this] {
             // The record is built from the latest FPS results set below the table; the client
             // score 40 is the one given there.
             EXPECT_EQ(State()->GetAchievedClient(7).rank, 6u);
             EXPECT_EQ(State()->GetAchievedClient(7).clientScore, 40u);
         }},
        {"default location parts outside the table stay", "SetDefaultLocation(9, 2); SetDefaultLocation(3, 0);",
         [this] {
             std::string place;
             int code = 0;
             State()->GetDefaultLocation(place, code);
             // Read after both calls: the code 2 that came with the unusable place 9 survives the
             // second call's 0.
             EXPECT_EQ(place, "event");
             EXPECT_EQ(code, 2);
         }},
        {"a saved name keeps its first kind", "AddScriptStringValue(\"x\"); AddScriptIntegerValue(\"x\");",
         [this] {
             // back() on an empty list would be undefined. A failed ASSERT in a lambda leaves just
             // that lambda, so the loop goes on to the next row.
             ASSERT_FALSE(Game()->GetScriptValues().empty());
             EXPECT_EQ(Game()->GetScriptValues().back().kind, 1);
         }},
        {"endings keep their first strings", "AddEnding(3, \"one\", \"1\"); AddEnding(3, \"two\", \"2\"); AddClearEnding(\"one\"); c <- IsClearEnding(\"one\");",
         [this] {
             // The second call with id 3 neither overwrites the entry nor appends another, or the
             // last name would be "two". The cleared mark is then looked up by that first name.
             EXPECT_EQ(State()->GetEndingList().back().name, "one");
             EXPECT_EQ(Int("c"), 1);
         }},
        {"the order sheet keeps its texts", "SetOrderEpisodeTexture(\"e.png\"); SetOrderTitleTexture(\"t.png\"); SetOrderDetailText(\"d\");",
         [this] {
             // The cast gives null for a missing task as well as for one of another type, and the
             // ASSERT stops the check before the pointer is used.
             auto* order = dynamic_cast<CTaskOrder*>(app_->FindTask("ORDER"));
             ASSERT_NE(order, nullptr);
             EXPECT_EQ(order->GetEpisodeTexture(), "e.png");
             EXPECT_EQ(order->GetTitleTexture(), "t.png");
             EXPECT_EQ(order->GetDetailText(), "d");
         }},
        {"the heroine never went down yet; names set means no naming screen",
         "down <- IsLumiraDownFPS(); named <- NameEntry();",
         [this] {
             EXPECT_EQ(Int("down"), 0);
             // 0 because the first and last names are both set before the loop.
             EXPECT_EQ(Int("named"), 0);
         }},
        {"the title menu's choice reads back", "t <- GetSelectTitleItem();",
         [this] { EXPECT_EQ(Int("t"), 4); }},
        {"a new game starts from the first pictures", "SetEpisodeName(\"ep02.png\"); BeginGame(); cont <- IsContinueGame();",
         [this] {
             // BeginGame puts back the starting picture over the "ep02.png" set just before it.
             EXPECT_EQ(Game()->GetEpisodeName(), "Prologue.png");
             EXPECT_EQ(Int("cont"), 0);
         }},
    };
    // These values are what several rows read back, so they must be in place before the loop;
    // building the table above runs none of its checks.
    Game()->SetFpsLatestComboCount(5);
    Game()->SetFpsLatestClientScore(40);
    Game()->SetFpsLatestScore(900);
    Game()->SetFpsLatest_TotalEvaluation("D");
    State()->SetFirstName("a");
    State()->SetLastName("b");
    State()->SetSelectTitleItem(4);
    for (const ApiCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An EXPECT, so the check still runs after a failed script and shows what state it left.
        // Each check comes before the next script, which may overwrite the same state, as the two
        // LockDialog rows do.
        EXPECT_EQ(RunScript(c.script), 0);
        c.check();
    }
}


// The saved game picture: a picture that cannot be loaded keeps the old one.
class SaveGameScreenTest : public ScriptFixture {};

TEST_F(SaveGameScreenTest, AFailedLoadKeepsTheOldPicture) {
    // Start is called by the test itself, not by a shared SetUp, because this one needs its own
    // list of failing calls.
    WriteScript("main.nut", "sys <- TavimoraSys(\"sys\"); sys.SaveGameScreen(); suspend(); sys.SaveGameScreen();");
    // The screen is written, but the written picture cannot be loaded back.
    ASSERT_GE(Start({"LoadTexture:" + GetSaveFolder() + "temp\\back.bmp"}), 0);
    // Taken before the ADV task is pushed, so it is the picture from before the script's save. It
    // must not be null: two null pointers would also compare equal below and prove nothing.
    Korvo::ITexture* before = app_->GetBackgroundTexture();
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    Frames(1);
    // Compares the pointer itself, so even an identical picture loaded anew into another texture
    // would fail.
    EXPECT_EQ(app_->GetBackgroundTexture(), before);
    EXPECT_NE(app_->GetBackgroundTexture(), nullptr);
}

}  // namespace
}  // namespace Tavimora::Testing
