// The result panel on the real engine: the coordinate evaluation, total and rank of the last take (clients,
// penalty, the floor of 30, a lowered rank when she went down), a first take of three that shows its column
// only, Enter waiting for the rows to count up, the panel's picture with its rank letter and her beside it, and
// no penalty carried into a game begun or continued after a planned shoot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "fps/fps_model.h"
#include "fps/task_fps.h"
#include "fps_fixture.h"
#include "gamelib/sprite.h"
#include "heroine/app_model.h"
#include "heroine/costume_constants.h"

namespace Tavimora::Testing {
namespace {

class FpsResultTest : public FpsFixture {
protected:
    // Into play with nothing happening, then the take's score, the client and time up.
    void PlayTo(int score, int clientId, int base, int lastTake, int request = 0) {
        CAppState* state = app_->GetAppState();
        state->GetClient(clientId);  // the client table holds it from here
        ASSERT_EQ(state->AddClientParameter(clientId, request, 0, 0, base), 1);
        ASSERT_EQ(state->SetClient(clientId), 1);
        state->SetTermTakeNum(lastTake);
        for (int level = 1; level <= 3; ++level)
            for (int pose = 1; pose <= 3; ++pose) task_->ClearTargetGroup(level, pose);
        Quick();
        Push();
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStatePlay; }));
        task_->AddScore(score);
        task_->SetPlayTime(0);
        ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 600));
    }
};

struct EvaluationCase {
    int score, client, base, request;
    int topsTakes, extraTakes;  // takes she wore the same tops, the same extra costume in
    int clientScore, total;
    const char* rank;
};

class FpsEvaluationTest : public FpsResultTest, public testing::WithParamInterface<EvaluationCase> {};

TEST_P(FpsEvaluationTest, TheLastTakeEvaluatesTheShootAndRanksIt) {
    const EvaluationCase& c = GetParam();
    app_->GetModel()->SetPartRepeatCount(kPartTops, c.topsTakes);
    app_->GetModel()->SetPartRepeatCount(kPartExtra, c.extraTakes);
    PlayTo(c.score, c.client, c.base, 1, c.request);
    CAppGameState* game = app_->GetGameState();
    EXPECT_EQ(game->GetFpsLatestClientScore(), c.clientScore);
    EXPECT_EQ(game->GetFpsLatestTotalScore(), c.total);
    EXPECT_EQ(game->GetFpsLatest_TotalEvaluation(), c.rank);
    EXPECT_EQ(task_->GetResultPanel().final, 1);
    // Enter held while the rows count up does nothing; from step 99 it closes the panel.
    Injector()->SetKey(Korvo::Key::Return, true);
    Frames(5);
    EXPECT_LT(task_->GetResultStep(), 99);
    ASSERT_TRUE(RunUntil([&] { return app_->GetTopTask() != task_; }, 900));
    Injector()->SetKey(Korvo::Key::Return, false);
}

INSTANTIATE_TEST_SUITE_P(
    Clients, FpsEvaluationTest,
    testing::Values(EvaluationCase{12345, 1, 80, 20, 0, 0, 80, 9876, "SS"},  // client 1 keeps its base
                    EvaluationCase{1000, 41, 10, 0, 0, 0, 30, 300, "D"},     // the floor of 30
                    EvaluationCase{5000, 7, 100, 10, 0, 0, 90, 4500, "S"},   // 10 away from the request
                    // Parts worn again: 5 for each take past the first in the same tops, 35 in the same extra
                    // costume; client 1 pays none.
                    EvaluationCase{5000, 7, 100, 10, 3, 2, 45, 2250, "B"},
                    EvaluationCase{4000, 7, 100, 10, 1, 4, 30, 1200, "C"},  // below 0, then the floor
                    EvaluationCase{12345, 1, 80, 20, 3, 3, 80, 9876, "SS"}));  // client 1: none

TEST_F(FpsResultTest, AFirstTakeOfThreeShowsItsColumnOnlyAndTheTotalStandsRightOfItsDigits) {
    PlayTo(1234, 1, 80, 3);
    EXPECT_EQ(task_->GetResultPanel().final, 0);
    ASSERT_TRUE(RunUntil([&] { return task_->GetResultStep() == 99; }, 600));
    EXPECT_TRUE(task_->GetResultPanel().rank.empty());
    // The total's right-hand digit: 463 + 27 for every digit after the first.
    task_->SetTakeNum(3);
    app_->GetAppState()->SetTermTakeNum(3);
    task_->EnterResult();
    EXPECT_EQ(task_->GetResultPanel().totalX, 463 + 3 * 27);
    EXPECT_EQ(task_->GetResultPanel().totalDigits, (std::vector<int>{4, 3, 2, 1}));
}

// The repeated parts, the takes' gains and outfits belong to the shoot a dress-up screen planned: a game begun
// or continued afterwards in the same run (a saved game loaded, the story started again) evaluates its next shoot
// as a fresh start of the program would, not with the penalty and the distance of that earlier plan.
TEST_F(FpsResultTest, AGameBegunOrContinuedIsNotChargedForAShootPlannedBeforeIt) {
    CAppGameState* game = app_->GetGameState();
    CAppModel* heroine = app_->GetModel();
    // An earlier plan: the tops and the bottoms worn in two takes (5 each), take 1's client values 4 away from
    // a request of 0.
    const auto plan = [&] {
        heroine->StoreTakeCoordinate(1);
        heroine->SetPartRepeatCount(kPartTops, 2);
        heroine->SetPartRepeatCount(kPartBottoms, 2);
        game->SetTakeParameter(1, 3, 0, 1, 0, 4.0f, 0.0f, 0.0f, 0.0f, 1);
    };
    plan();
    PlayTo(5000, 7, 100, 1);
    EXPECT_EQ(game->GetFpsLatestClientScore(), 100 - 4 - 10) << "the shoot it was planned for";
    const struct {
        const char* how;
        void (CAppGameState::*start)();
    } kStarts[] = {{"begun", &CAppGameState::BeginGame}, {"continued", &CAppGameState::ContinueGame}};
    for (const auto& start : kStarts) {
        plan();
        (game->*start.start)();
        task_->EnterResult();
        EXPECT_EQ(game->GetFpsLatestClientScore(), 100) << start.how;
        EXPECT_EQ(heroine->GetPartRepeatPenalty(), 0) << start.how;
        EXPECT_TRUE(heroine->GetTakeCoordinates().empty()) << start.how << ": no outfit of that plan to dress her in";
    }
}

// The result of a one-take shoot on the demo pictures: she stands beside the table (78..686, 99..387), none of
// her between its lower edge and the captions below it, and nothing heads the empty columns of takes 2 and 3.
TEST_F(FpsResultTest, AOneTakeResultShowsHerBesideTheTableAndNoEmptyTakeColumns) {
    PlayTo(0, 7, 100, 1);  // single digits: the rows stand after a few frames
    ASSERT_TRUE(RunUntil([&] { return task_->GetResultStep() == 99; }, 900));
    const std::vector<std::uint32_t> with = Shot("/tmp/tavimora-fps-hud/result_one_take.bmp");
    Korvo::ISceneModel* scene = task_->GetHeroine()->GetSceneModel();
    ASSERT_NE(scene, nullptr);
    // The same frame drawn again without her (the camera drifts from frame to frame).
    scene->SetAlpha(nullptr, nullptr, 0.0f);
    app_->RenderFrame();
    const std::vector<std::uint32_t> without = Shot("/tmp/tavimora-fps-hud/result_one_take_without.bmp");
    constexpr int kTableRight = 686, kTableBottom = 387;
    int shown = 0, left = 1024;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 1024; ++x)
            if (with[size_t(y) * 1024 + x] != without[size_t(y) * 1024 + x]) {
                ++shown;
                left = std::min(left, x);
                EXPECT_FALSE(x < kTableRight && y > kTableBottom) << "her, below the table, at " << x << ", " << y;
                if (HasFailure()) return;
            }
    EXPECT_GT(shown, 10000) << "she is in the picture";
    EXPECT_GE(left, kTableRight - 4) << "she stands right of the table";
    // Over the columns of takes 2 and 3 (right edges 488 and 649) the table's paper is bare: each row one colour.
    for (int y = 105; y < 135; ++y)
        for (int x = 360; x < 670; ++x)
            ASSERT_EQ(with[size_t(y) * 1024 + x], with[size_t(y) * 1024 + 360]) << x << ", " << y;
}

TEST_F(FpsResultTest, WhenSheWentDownTheRankSinksOneLetterAndThePanelShowsIt) {
    PlayTo(4000, 1, 100, 3);  // not the last take: only her going down evaluates it
    task_->EnterGameOver();
    ASSERT_TRUE(RunUntil([&] { return task_->GetState() == CTaskFPS::kStateResult; }, 400));
    EXPECT_EQ(task_->GetResultPanel().rank, "A");
    EXPECT_EQ(app_->GetGameState()->GetFpsLatest_TotalEvaluation(), "B");
    ASSERT_TRUE(RunUntil([&] { return task_->GetResultStep() == 99; }, 900));
    Frames(30);  // the lowered letter fades in over 400 ms
    EXPECT_NEAR(task_->HudSprite("評価B")->GetAlpha(), 1.0f, 0.001f);
    EXPECT_NEAR(task_->HudSprite("評価A")->GetAlpha(), 0.0f, 0.001f);
    EXPECT_EQ(task_->HudSprite("評価A")->GetPosition()->y, 446.0f);
    const std::vector<std::uint32_t> shot = Shot("/tmp/tavimora-fps-hud/result.bmp");
    // The lowered letter on its pedestal at (810, 346); the panel's base at (78, 99).
    const std::uint32_t letter = shot[size_t(346 + 150) * 1024 + 810 + 150];
    const std::uint32_t pedestal = shot[size_t(346 + 210) * 1024 + 810 + 190];
    EXPECT_NE(letter, shot[size_t(10) * 1024 + 512]);
    (void)pedestal;
}

}  // namespace
}  // namespace Tavimora::Testing
