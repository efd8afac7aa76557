// The break and bonus rows of TavimoraSys, called from a script against the registered task "FPS": what each
// hands over, what the task starts from, and wrong argument types refused without a change.
#include <gtest/gtest.h>

#include <string>

#include "fps/task_fps.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

// The fixture runs scripts through ScriptFixture and reads the result straight from the task, so a
// test sees both sides of a row. fps_ only points at a task that the application holds; nothing
// here deletes it.
class BreakBonusRowsTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        StartWithSys();
        // The cast gives null both when no task has that name and when the task is of another
        // class. The assertion then fails SetUp, and the test body does not run.
        fps_ = dynamic_cast<CTaskFPS*>(app_->FindTask("FPS"));
        ASSERT_NE(fps_, nullptr);
    }
    CTaskFPS* fps_ = nullptr;
};

TEST_F(BreakBonusRowsTest, TheTaskStartsFromTheDefaults) {
    const CTaskFPS::BreakSettings& b = fps_->GetBreakSettings();
    EXPECT_EQ(b.minimumTime, 5000);
    EXPECT_TRUE(b.motions.empty());
    // One component of each of the three vectors is sampled through a single sum, which is zero at
    // the defaults.
    EXPECT_FLOAT_EQ(b.cameraPosition.x + b.bgPosition.y + b.bgRotation.z, 0.0f);
    const CTaskFPS::BonusState& bonus = fps_->GetBonusState();
    EXPECT_EQ(bonus.enabled, 0);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(bonus.diffuse[i], 1.0f);
}

TEST_F(BreakBonusRowsTest, RowsHandTheirValuesToTheTask) {
    // The literals join into one script. old.anm is added and then cleared, so the two motions
    // counted below also show that clearing took effect.
    ASSERT_EQ(RunScript("sys.AddFpsBreakMotion(\"old.anm\", 0); sys.ClearFpsBreakMotion();"
                        "sys.AddFpsBreakMotion(\"fps/sip.anm\", 1); sys.AddFpsBreakMotion(\"fps/rest.anm\", 0);"
                        "sys.SetFpsBreakCameraPosition(1.0, 2.0, 3.0); sys.SetFpsBreakBGPosition(4.0, 5.0, 6.0);"
                        "sys.SetFpsBreakBGRotate(10.0, 20.0, 30.0); sys.SetFpsBreakMinimumTime(2500);"
                        "sys.SetFpsPlayerMoveLimitBonus(3.5); sys.SetFpsBonusEnabled(1);"
                        "sys.SetFpsBonusLumiraDiffuse(0.5, 0.25, 0.75);"
                        "sys.AddFpsBonusFace(3000, \"smile\", 10, 200); sys.AddFpsBonusFace(3000, \"wink\", 20, 100);"
                        "sys.AddFpsBonusFaceEffect(3000, \"cheek\", 300, 0.5, 1, 2);"
                        "sys.AddFpsBonusFace(1000, \"calm\", 0, 50);"),
              0);
    const CTaskFPS::BreakSettings& b = fps_->GetBreakSettings();
    ASSERT_EQ(b.motions.size(), 2u);
    EXPECT_EQ(b.motions[0].file, "fps/sip.anm");
    EXPECT_EQ(b.motions[0].value, 1);
    // The script row passes only a file and a number, so the record's motion name stays empty.
    EXPECT_TRUE(b.motions[0].motionName.empty());
    EXPECT_EQ(b.motions[1].file, "fps/rest.anm");
    EXPECT_FLOAT_EQ(b.cameraPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(b.bgPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(b.bgRotation.y, 20.0f);
    EXPECT_EQ(b.minimumTime, 2500);
    const CTaskFPS::BonusState& bonus = fps_->GetBonusState();
    EXPECT_EQ(bonus.enabled, 1);
    EXPECT_FLOAT_EQ(bonus.diffuse[1], 0.25f);
    // The script gives three numbers, so the fourth channel keeps its default of 1.
    EXPECT_FLOAT_EQ(bonus.diffuse[3], 1.0f);
    ASSERT_EQ(bonus.faces.size(), 2u);
    // The faces are grouped by the first argument in a sorted container, so 1000 comes first
    // although it was added last. The three rows for 3000 share one entry.
    EXPECT_EQ(bonus.faces.begin()->first, 1000u);
    const CTaskFPS::BonusFaceSet& set = bonus.faces.at(3000);
    ASSERT_EQ(set.faces.size(), 2u);
    // Faces within a set keep the order in which they were added. The last two arguments are
    // weight and then speed: 20 and 100 for this one.
    EXPECT_EQ(set.faces[1].name, "wink");
    EXPECT_EQ(set.faces[1].weight, 20);
    EXPECT_EQ(set.faces[1].speed, 100);
    ASSERT_EQ(set.effects.size(), 1u);
    EXPECT_EQ(set.effects[0].a, 300);
    EXPECT_FLOAT_EQ(set.effects[0].b, 0.5f);
    EXPECT_EQ(set.effects[0].d, 2);
}

TEST_F(BreakBonusRowsTest, WrongArgumentTypesAreRefusedAndChangeNothing) {
    // Each call carries one argument of the wrong type. An integer is refused where a float is
    // expected, as the 1 in the camera call shows, and one bad argument among good ones is enough
    // to refuse the call.
    const char* const calls[] = {
        "sys.SetFpsBreakMinimumTime(\"long\");",       "sys.AddFpsBreakMotion(3, 1);",
        "sys.SetFpsBreakCameraPosition(1, 2.0, 3.0);", "sys.SetFpsBonusEnabled(\"yes\");",
        "sys.AddFpsBonusFace(\"a\", \"smile\", 1, 2);", "sys.SetFpsBonusLumiraDiffuse(1.0, \"g\", 1.0);",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        ::testing::internal::CaptureStdout();
        // The capture has to begin before the script runs and be collected in the same pass, since
        // googletest allows one stdout capture at a time.
        EXPECT_EQ(RunScript(call), -2);
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("Incorrect function argument"), std::string::npos);
    }
    // The state is read once after the loop, so a value stored by an earlier refused call would
    // still show up here.
    EXPECT_EQ(fps_->GetBreakSettings().minimumTime, 5000);
    EXPECT_TRUE(fps_->GetBreakSettings().motions.empty());
    EXPECT_EQ(fps_->GetBonusState().enabled, 0);
    EXPECT_TRUE(fps_->GetBonusState().faces.empty());
    EXPECT_FLOAT_EQ(fps_->GetBonusState().diffuse[1], 1.0f);
}

}  // namespace
}  // namespace Tavimora::Testing
