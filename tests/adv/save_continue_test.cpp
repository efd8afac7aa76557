// Saving at a story point and continuing from the slot: the saved script starts again from its top and
// finds its place through the saved globals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

class SaveContinueTest : public ScriptFixture {};

TEST_F(SaveContinueTest, ALoadedGameResumesInItsScriptAndSceneWithItsValues) {
    WriteScript("main.nut",
                "sys <- TavimoraSys(\"sys\");\n"
                "scene <- 0; value <- 0; label <- \"\";\n"
                "AddScriptIntegerValue(\"scene\"); AddScriptIntegerValue(\"value\"); AddScriptStringValue(\"label\");\n"
                "if (IsContinueGame()) { ContinueGame(); return; }\n"
                "BeginGame();\n"
                "sys.SetNextScript(\"story.nut\");\n");
    WriteScript("story.nut",
                "if (scene < 1) { value = 42; label = \"saved\"; scene = 1; atSave <- 1; suspend(); }\n"
                "if (scene < 2) { resumedAt <- scene; seenValue <- value; seenLabel <- label;\n"
                "                 scene = 2; value = 99; label = \"later\"; }\n"
                "while (true) suspend();\n");
    ASSERT_GE(Start(), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    for (int i = 0; i < 10 && Int("atSave") != 1; ++i) GameFrames(1);
    ASSERT_EQ(Int("atSave"), 1);
    EXPECT_EQ(app_->GetCurrentScriptName(), "story.nut");

    ASSERT_EQ(app_->SaveToSlot(1), 0);
    const std::filesystem::path saveFile = home_.ProductFolder() / "0001" / "save.dat";
    EXPECT_TRUE(std::filesystem::exists(saveFile)) << saveFile;
    EXPECT_GT(std::filesystem::file_size(saveFile), 0u);

    GameFrames(2);  // play on past the save point
    EXPECT_EQ(Int("value"), 99);
    EXPECT_EQ(Int("seenValue"), 42);

    ASSERT_EQ(app_->LoadFromSlot(1), 0);
    // The fade, the restart with a new VM, main.nut, then the saved script.
    bool restarted = false;
    for (int i = 0; i < 60 && !(restarted && Int("scene") == 2); ++i) {
        restarted = restarted || app_->GetAppState()->IsRestartRequested();
        GameFrames(1);
    }
    ASSERT_TRUE(restarted);
    EXPECT_EQ(Int("resumedAt"), 1);
    EXPECT_EQ(Int("seenValue"), 42);
    std::string label;
    ASSERT_EQ(Host()->GetStringValue("seenLabel", label), 0);
    EXPECT_EQ(label, "saved");
    EXPECT_EQ(Int("atSave"), -12345);  // the part before the save point did not run again
    EXPECT_EQ(app_->GetCurrentScriptName(), "story.nut");
    EXPECT_EQ(app_->GetAppState()->IsContinueGame(), 0);
}

}  // namespace
}  // namespace Tavimora::Testing
