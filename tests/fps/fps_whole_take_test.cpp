// The demo take as a whole, twice in one application: a click too early on group 0's target, one on time on
// group 2's, the next target left to run out; the take's totals land in the save-slot state and are the
// same both times.
#include <gtest/gtest.h>

#include <array>

#include "fps_fixture.h"

namespace Tavimora::Testing {
namespace {

class FpsWholeTakeTest : public FpsFixture {
protected:
    std::array<int, 9> Take() {
        FillStudioShoot(app_, task_);
        Quick();
        task_->SetPlayTime(9000);
        Push();
        auto alive = [&](unsigned group) {
            const CTaskFPS::TargetGroup* g = task_->GetGroup(1, 1, group);
            return !g->live.empty() && g->live[0]->IsAlive();
        };
        EXPECT_TRUE(RunUntil([&] { return alive(0); }));
        Frames(19);
        Click();  // 20 frames after studio_a appeared: too early
        EXPECT_TRUE(RunUntil([&] { return alive(2); }));
        Frames(99);
        Click();  // 100 frames (1667 ms of 2500) after studio_b appeared: on time, and on her shirt
        EXPECT_TRUE(RunUntil([&] { return task_->GetGradeCount(4) >= 1; }, 600));
        EXPECT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 900));
        Injector()->SetKey(Korvo::Key::Return, true);
        EXPECT_TRUE(RunUntil([&] { return app_->GetTopTask() != task_; }, 600));
        Injector()->SetKey(Korvo::Key::Return, false);
        // Read before the story below resumes (its first run starts a new game).
        const TakeResult& take = app_->GetGameState()->GetTakeResult(1);
        return {app_->GetGameState()->GetFpsLatestScore(), take.grades[0], take.grades[1], take.grades[2],
                take.grades[3], take.grades[4], take.combo, take.score, app_->GetGameState()->GetFpsLatestShootCount()};
    }
    void Click() {
        Injector()->SetMouseButton(0, true);
        Frame();
        Injector()->SetMouseButton(0, false);
        Frame();
    }
};

TEST_F(FpsWholeTakeTest, TheDemoTakeStoresItsTotalsAndASecondRunGivesTheSameNumbers) {
    const std::array<int, 9> first = Take();
    // score, grades 3 2 1 0 4 of TakeResult order (3, 2, 1, 0, 4), highest combo, take score, shots.
    EXPECT_EQ(first[4], 1);  // grade 0: the early click
    EXPECT_EQ(first[1], 1);  // grade 3: the click on time (grade 2 raised by her shirt)
    EXPECT_GE(first[5], 1);  // grade 4: the target after them ran out
    EXPECT_EQ(first[6], 1);  // highest combo
    // Both rays also meet her shirt (50): the early one scores 0.5 x 100 + 50, the one on time 2.0 x 150 + 50;
    // the combo bonus is 0 (combo 1 / bias 5).
    EXPECT_EQ(first[7], 100 + 350);
    EXPECT_EQ(first[0], first[7]);
    EXPECT_EQ(first[8], 2);
    const std::array<int, 9> second = Take();
    EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace Tavimora::Testing
