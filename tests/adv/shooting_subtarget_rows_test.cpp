// The sub-target rows of TavimoraSys, called from scripts against the registered task "FPS": what they hand
// over, what they refuse, and the story's studio shoot, whose bird is the shooting demo's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "fps/demo/fps_demo.h"
#include "fps/task_fps.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

// Scripts are run against the real CTaskFPS found under "FPS", and the outcome is read back from
// the task itself and not from the script. Describe turns the task's targets, items and groups
// into one text, so a single comparison also catches a value that landed in the wrong place. The
// first test fills one target, sends keys that are refused and then clears in two steps; the
// second compares the story script's text with the one FillStudioShoot leaves. SetUp has to start
// the app before it can look the task up.
class SubTargetRowsTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        StartWithSys();
        fps_ = dynamic_cast<CTaskFPS*>(app_->FindTask("FPS"));
        // dynamic_cast gives null for a task of another class as well as for none. A fatal failure
        // in SetUp keeps the test body from running, so the tests use fps_ unchecked.
        ASSERT_NE(fps_, nullptr);
    }
    // Everything the task keeps of its sub-targets and items, as text.
    std::string Describe() {
        // Default stream formatting drops trailing zeros and keeps six significant digits: 3.0 is
        // written as 3, 2.5 as 2.5.
        std::ostringstream s;
        // Names the task does not hold are skipped without a trace, which is why an emptied task
        // gives an empty text.
        for (const std::string name : {"studio_bird", "owl"}) {
            const SubTarget* t = fps_->FindSubTarget(name);
            if (!t) continue;
            s << name << " " << t->modelFile << " " << t->ringNode << " " << t->score << " " << t->item << " "
              << t->windowStart << " " << t->windowEnd << " " << t->odds << " " << t->ringScale << " from "
              << t->path.GetFrom()->x << "," << t->path.GetFrom()->y << "," << t->path.GetFrom()->z << " to "
              << t->path.GetTo()->x << "," << t->path.GetTo()->y << "," << t->path.GetTo()->z << " "
              << t->path.GetDuration() << " " << t->path.GetEasing();
            for (const MotionRecord& m : t->motions) s << " (" << m.file << " " << m.value << ")";
            s << "\n";
        }
        for (const std::string item : {"studio_gift", "sack"}) {
            const SubTargetItem* i = fps_->FindSubTargetItem(item);
            if (!i) continue;
            s << item << " " << i->limit << " " << i->given;
            for (const SubTargetItemDesign& d : i->designs) s << " " << d.design << ":" << d.odds;
            s << "\n";
        }
        // Level and pose are written without a gap, so "23 owl" means level 2, pose 3. A target
        // listed twice in a group would appear twice.
        for (int level = 1; level <= 4; ++level)
            for (int pose = 1; pose <= 3; ++pose)
                for (const SubTarget* t : fps_->GetSubTargetGroup(level, pose)) s << level << pose << " " << t->name << " ";
        return s.str();
    }

    CTaskFPS* fps_ = nullptr;
};

TEST_F(SubTargetRowsTest, RowsHandTheirValuesToTheTaskAndRefuseOtherKeys) {
    // The targets and items are added before the calls that refer to them. Levels 0 and 5 and
    // poses 0 and 4 lie just outside the ranges Describe walks, so a refused key that slipped into
    // a neighbouring group would show in the text.
    ASSERT_EQ(RunScript("sys.ClearFpsSubTarget();"
                        "sys.AddFpsSubTargetItem(\"sack\", 2);"
                        "sys.AddFpsSubTargetItemCostume(\"sack\", \"acs_neck_choker_02\", 0.25);"
                        "sys.AddFpsSubTarget(\"owl\");"
                        "sys.SetFpsSubTargetModel(\"owl\", \"fps/subtarget/owl.mdl\", \"owl_ring\");"
                        "sys.AddFpsSubTargetMotion(\"owl\", \"fps/subtarget/owl_fly.anm\", 1);"
                        "sys.SetFpsSubTargetStartPosition(\"owl\", 1.0, 2.0, 3.0);"
                        "sys.SetFpsSubTargetMove(\"owl\", 2500, -1.0, 2.5, 3.0, 2);"
                        "sys.SetFpsSubTargetScore(\"owl\", 120);"
                        "sys.SetFpsSubTargetItem(\"owl\", \"sack\");"
                        "sys.SetFpsSubTargetTiming(\"owl\", 30000, 20000, 0.5);"
                        "sys.SetFpsSubTargetRingScale(\"owl\", 0.02);"
                        "sys.AddFpsSubTargetGroup(2, 3, \"owl\");"
                        "sys.AddFpsSubTargetGroup(2, 3, \"owl\");"  // listed once
                        "sys.AddFpsSubTargetGroup(0, 1, \"owl\"); sys.AddFpsSubTargetGroup(5, 1, \"owl\");"
                        "sys.AddFpsSubTargetGroup(1, 0, \"owl\"); sys.AddFpsSubTargetGroup(1, 4, \"owl\");"
                        "sys.AddFpsSubTargetGroup(-1, 1, \"owl\");"
                        // Unknown names: a message, nothing set, and the script goes on.
                        "sys.SetFpsSubTargetScore(\"crow\", 5); sys.SetFpsSubTargetItem(\"owl\", \"bag\");"
                        "sys.AddFpsSubTargetItemCostume(\"bag\", \"x\", 1.0); sys.AddFpsSubTargetGroup(1, 1, \"crow\");"),
              0);
    // The refused calls must leave no mark: the score is still 120, the item is still "sack", and
    // "23 owl" stands once although it was added twice. The window 30000 to 20000 is kept in the
    // order given, even though its end is the lower number.
    EXPECT_EQ(Describe(),
              "owl fps/subtarget/owl.mdl owl_ring 120 sack 30000 20000 0.5 0.02 from 1,2,3 to -1,2.5,3 2500 2 "
              "(fps/subtarget/owl_fly.anm 1)\n"
              "sack 2 0 acs_neck_choker_02:0.25\n"
              "23 owl ");

    ::testing::internal::CaptureStdout();
    // The float 1.5 stands where the call above passed the integer 30000. The start is read
    // afterwards to show that the failed call changed nothing.
    EXPECT_EQ(RunScript("sys.SetFpsSubTargetTiming(\"owl\", 1.5, 0, 0.5);"), -2);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Incorrect function argument"), std::string::npos);
    EXPECT_EQ(fps_->FindSubTarget("owl")->windowStart, 30000);

    // Clearing the groups only removes the listing; the target itself can still be found.
    ASSERT_EQ(RunScript("sys.ClearFpsSubTargetGroup();"), 0);
    EXPECT_EQ(Describe().find("23 owl"), std::string::npos);
    EXPECT_NE(fps_->FindSubTarget("owl"), nullptr);
    // This clear also takes the items: "sack" would otherwise still give a line.
    ASSERT_EQ(RunScript("sys.ClearFpsSubTarget();"), 0);
    EXPECT_EQ(Describe(), "");
}

// The story's shoot (shoot_studio.nut) sends the demo job's bird and gift, value for value.
TEST_F(SubTargetRowsTest, TheStoryShootsBirdIsTheDemoShootsBird) {
    std::ifstream in(std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media" / "script" / "shoot_studio.nut",
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Opening the file is not checked, so a missing script would show up here as an empty text.
    ASSERT_FALSE(text.empty());
    // The newline keeps the added call off the script's last line, which might end in a comment.
    ASSERT_EQ(RunScript(text + "\nStudioShoot(1, 20000);"), 0);
    const std::string scripted = Describe();
    // The scripted text is taken first because this fills the same task.
    FillStudioShoot(app_, fps_);
    EXPECT_EQ(scripted, Describe());
    // Two empty texts would also be equal, so one known line is looked for: limit 1, none given,
    // odds 1 and 0.5.
    EXPECT_NE(scripted.find("studio_gift 1 0 acs_head_ribbon_02:1 acs_neck_choker_02:0.5"), std::string::npos)
        << scripted;
}

}  // namespace
}  // namespace Tavimora::Testing
