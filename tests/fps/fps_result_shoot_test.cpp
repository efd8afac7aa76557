// The result panel over a whole shoot: three takes summing their columns into the total the scenario reads,
// a total of 0 drawn as one digit, rank "D" not lowered when she went down, the special event ending the take
// without the panel, and the panel's picture at step 99 (the take columns, the rank letter on its pedestal).
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "fps/task_fps.h"
#include "fps_fixture.h"

namespace Tavimora::Testing {
namespace {

class FpsShootResultTest : public FpsFixture {
protected:
    using Pixels = std::vector<std::uint32_t>;
    // The demo client (base 90, take 1 ten away from her request) with `takes` takes, then take `take` played
    // to time up with `score`.
    void PlayTake(int take, int takes, int score) {
        app_->GetAppState()->SetTermTakeNum(takes);
        task_->SetTakeNum(take);
        for (int level = 1; level <= 3; ++level)
            for (int pose = 1; pose <= 3; ++pose) task_->ClearTargetGroup(level, pose);
        Quick();
        Push();
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
        task_->AddScore(score);
        task_->SetPlayTime(0);
    }
    static Pixels Block(const Pixels& p, int x, int y, int w, int h) {
        Pixels out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) out.push_back(p[size_t(y + j) * 1024 + size_t(x + i)]);
        return out;
    }
};

TEST_F(FpsShootResultTest, ThreeTakesSumTheirColumnsIntoTheShootsTotal) {
    CAppGameState* game = app_->GetGameState();
    game->SetTakeResult(1, 4, 3, 2, 1, 0, 7, 1000);
    game->SetTakeResult(2, 5, 0, 0, 0, 2, 5, 2000);
    PlayTake(3, 3, 3000);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 600));
    EXPECT_EQ(task_->GetResultPanel().final, 1);
    EXPECT_EQ(task_->GetResultPanel().totalScore, 6000);
    EXPECT_EQ(game->GetFpsLatestClientScore(), 80);
    EXPECT_EQ(game->GetFpsLatestTotalScore(), 4800);
    EXPECT_EQ(game->GetFpsLatest_TotalEvaluation(), "S");
    ASSERT_TRUE(RunUntil([&] { return task_->GetResultStep() == 1; }, 60));
    const Pixels early = Shot("/tmp/tavimora-fps-result/step1.bmp");
    ASSERT_TRUE(RunUntil([&] { return task_->GetResultStep() == 99; }, 900));
    Frames(25);  // the rank letter settles
    const Pixels done = Shot("/tmp/tavimora-fps-result/step99.bmp");
    // The score row (y 345): the earlier takes' columns stand from the start, the current one once counted.
    for (int take = 1; take <= 2; ++take) {
        const int x = 327 + 161 * (take - 1);
        EXPECT_EQ(Block(done, x, 345, 18, 20), Block(early, x, 345, 18, 20)) << take;
    }
    EXPECT_NE(Block(done, 327 + 161 * 2, 345, 18, 20), Block(early, 327 + 161 * 2, 345, 18, 20));
    // The rank letter on its pedestal at (810, 346), the total from x = 463 + 3 x 27.
    EXPECT_NE(Block(done, 820, 356, 20, 20), Block(early, 820, 356, 20, 20));
    EXPECT_NE(Block(done, 463 + 81, 472, 20, 20), Block(early, 463 + 81, 472, 20, 20));
}

TEST_F(FpsShootResultTest, ATotalOf0IsOneDigitAndRankDIsNotLoweredWhenSheWentDown) {
    PlayTake(1, 3, 0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 600));
    EXPECT_EQ(task_->GetResultPanel().final, 0);  // not the last take
    task_->EnterGameOver();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 400));
    EXPECT_EQ(task_->GetResultPanel().totalDigits, std::vector<int>{0});
    EXPECT_EQ(task_->GetResultPanel().totalX, 463);
    EXPECT_EQ(task_->GetResultPanel().rank, "D");
    EXPECT_TRUE(task_->GetResultPanel().lowered.empty());
    EXPECT_EQ(app_->GetGameState()->GetFpsLatest_TotalEvaluation(), "D");
}

TEST_F(FpsShootResultTest, TheSpecialEventEndsTheTakeWithoutThePanel) {
    task_->SetSpecialMode(1);
    PlayTake(1, 1, 5000);
    ASSERT_TRUE(RunUntil([&] { return app_->GetTopTask() != task_; }, 20));
    EXPECT_NE(task_->GetResultStep(), 99);
    EXPECT_EQ(app_->GetGameState()->GetFpsLatestTotalScore(), 4000);
}

}  // namespace
}  // namespace Tavimora::Testing
