// The story objects driven by scripts on the real adventure task: a page that holds the script until it is
// read, a choice whose answer the script reads, and the system buttons' slide shortened in skip mode.
#include <gtest/gtest.h>

#include "adv/script_fixture.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "script/objects/adv_sys.h"
#include "script/objects/adv_text_system.h"

namespace Tavimora::Testing {
namespace {

class StoryScriptTest : public ScriptFixture {
protected:
    void StartWith(const std::string& mainScript) {
        WriteScript("main.nut", mainScript);
        ASSERT_GE(Start(), 0);
        SquirrelBind::AdvTextSystem::ResetRepeat();
        ASSERT_EQ(app_->PushTask("ADV"), 0);
    }
    void Click(int x, int y) {
        Injector()->MoveMouse(x, y);
        Injector()->SetMouseButton(0, true);
        Frames(1);
        Injector()->SetMouseButton(0, false);
        Frames(1);
    }
};

TEST_F(StoryScriptTest, APageHoldsTheScriptUntilItIsReadAndAChoiceHandsBackItsAnswer) {
    StartWith(
        "adv <- AdvSys(\"anything\"); adv.Init();\n"
        "win <- AdvTextSystem(\"W\"); win.SetPosition(100, 400);\n"
        "step <- 1;\n"
        "win.TextOut(1, \"first page\"); suspend();\n"
        "step <- 2;\n"
        "adv.NormalChoiceInit(2); adv.NormalChoiceCreate(\"one\", 1); adv.NormalChoiceCreate(\"two\", 2);\n"
        "adv.NormalChoiceStart(); suspend();\n"
        "answer <- adv.NormalChoiceEnd();\n"
        "while (true) suspend();\n");
    Frames(5);
    CTaskObject* sys = Adv()->FindObject("AdvSys");
    ASSERT_NE(dynamic_cast<SquirrelBind::AdvSys*>(sys), nullptr) << "named AdvSys whatever the script said";
    EXPECT_EQ(Int("step"), 1);
    Click(600, 200);  // the whole line
    Click(600, 200);  // the page turns
    Frames(2);
    EXPECT_EQ(Int("step"), 2);
    Frames(50);
    Click(400, 180);  // button 2's bar alone
    Frames(20);
    EXPECT_EQ(Int("answer"), 2);
}

TEST_F(StoryScriptTest, InSkipModeTheSystemButtonsSlideInAThirtySecondOfTheTime) {
    StartWith(
        "adv <- AdvSys(\"AdvSys\"); adv.Init();\n"
        "go <- 0; while (go == 0) suspend();\n"
        "adv.MoveSystemButton(500, 529, 0);\n"
        "while (true) suspend();\n");
    Frames(40);  // the start-up slide has ended
    app_->GetAppState()->SetSkipMode(1);
    ASSERT_EQ(app_->GetAppState()->IsSkipMode(), 1);
    ASSERT_EQ(Host()->SetIntegerValue("go", 1), 0);
    Frames(2);  // 15 ms: one frame of the slide is enough
    Gamelib::CSprite* off = Adv()->GetButton(CTaskAdv::kButtonSkip)->GetStateSprite(1);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->GetPosition()->y, 529.0f);
}

}  // namespace
}  // namespace Tavimora::Testing
