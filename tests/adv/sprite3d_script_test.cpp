// Sprite3D as the scripts call it: a star made, scaled and set additive from a script, and wrong calls that are
// reported while the game goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "script/objects/sprite3d.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

using ::testing::HasSubstr;

class Sprite3DScriptTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        StartWithSys();
    }
    SquirrelBind::Sprite3D* Find(const std::string& name) {
        return dynamic_cast<SquirrelBind::Sprite3D*>(Adv()->FindObject(name));
    }
};

TEST_F(Sprite3DScriptTest, AScriptPlacesAStarAndWrongCallsAreReported) {
    ASSERT_EQ(RunScript("star <- Sprite3D(\"star\");"
                        "star.Create(-30.0, 160.0, 0.0, \"media/cg/adv/star3d.png\");"
                        "star.Scale(0, 0.5, 0.5, 0.5, 0, 1);"
                        "star.Move(400, -30.0, 170.0, 0.0, 7, 1);"
                        "star.SetBlendMode(2);"
                        "star.SetPriority(5);"),
              0);
    SquirrelBind::Sprite3D* star = Find("star");
    ASSERT_NE(star, nullptr);
    EXPECT_NE(star->GetSceneSprite(), nullptr);
    EXPECT_EQ(star->IsBusy(), 0) << "a Sprite3D never holds the script";
    Frames(30);
    EXPECT_EQ(*star->GetPositionTween().GetCurrent(), (Korvo::Point3D<float>(-30, 170, 0)));

    // Wrong argument types or counts: the VM's report; nothing runs and the star stays where it is.
    const char* bads[] = {
        "star.Create(0, 0, 0, \"media/cg/adv/star3d.png\");",  // ints for floats
        "star.Move(0, 1.0, 2.0, 3.0, 0);",                       // one argument short
        "star.Scale(\"big\", 1.0, 1.0, 1.0, 0, 0);",
        "star.SetBlendMode(2.0);",
        "Sprite3D(3);",
    };
    for (const char* bad : bads) {
        SCOPED_TRACE(bad);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RunScript(bad), -2);
        EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("CALLSTACK"));
    }
    EXPECT_EQ(*star->GetPositionTween().GetCurrent(), (Korvo::Point3D<float>(-30, 170, 0)));

    // A picture that is not there is named; the script and the game go on.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunScript("lost <- Sprite3D(\"lost\"); lost.Create(0.0, 0.0, 0.0, \"media/cg/adv/nothing.png\");"
                        "lost.Move(0, 1.0, 1.0, 1.0, 0, 0); after <- 1;"),
              0);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr("Sprite3D.Create: the picture media/cg/adv/nothing.png cannot be loaded"));
    EXPECT_EQ(Int("after"), 1);
    Frames(2);
    EXPECT_EQ(app_->GetTopTask()->GetName(), "ADV");
    ASSERT_EQ(RunScript("star = null; lost = null;"), 0);
    EXPECT_EQ(Find("star"), nullptr);
}

}  // namespace
}  // namespace Tavimora::Testing
