// The result panel that ends every take: one column per take so far, the current take's rows counting up one
// after another; after the last take, or when she went down, the coordinate evaluation, the shoot's total and
// its rank letter, which the scenario reads back.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "fps/task_fps.h"
#include "gamelib/sprite.h"
#include "heroine/app_model.h"

namespace Tavimora {

namespace {
// The seven rows top to bottom are five grade counts, the combo and the score; steps 1 to 7 of
// RenderResult count them up in this order.
constexpr int kRowY[7] = {141, 175, 209, 243, 278, 312, 345};
constexpr int kClientX = 517, kClientY = 406;
constexpr int kTotalX = 463, kTotalY = 472;
// Distance between neighbouring digits, for the small digits of the rows and the large ones of the
// evaluation and total.
constexpr int kSmallStep = 18, kLargeStep = 27;

// One letter below, when she went down; "D" stays.
const char* Lowered(const std::string& rank) {
    const char* const pairs[][2] = {{"SS", "S"}, {"S", "A"}, {"A", "B"}, {"B", "C"}, {"C", "D"}};
    for (const auto& pair : pairs)
        if (rank == pair[0]) return pair[1];
    // Empty stands for "no lower letter", for "D" as for an unknown rank. Callers test for it and
    // then leave the rank as it is.
    return "";
}

int RankVoice(const std::string& rank) {
    const char* const ranks[] = {"SS", "S", "A", "B", "C", "D"};
    // Voice kinds follow the order of the table: "SS" gives 42, "A" 44, "D" 47. An unknown or
    // empty rank gives -1, and the caller plays nothing.
    for (int i = 0; i < 6; ++i)
        if (rank == ranks[i]) return 42 + i;
    return -1;
}

}  // namespace

Gamelib::CSprite* CTaskFPS::ResultSprite(const std::string& name) {
    const auto it = resultSprites_.find(name);
    // A missing name yields the shared null sprite rather than a null pointer, so callers can
    // chain calls without a test.
    return it == resultSprites_.end() || !it->second ? &nullSprite_ : it->second;
}

int CTaskFPS::ComputeClientScore() const {
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    CAppGameState* game = app ? app->GetGameState() : nullptr;
    if (!state || !game) return 30;
    const int n = takeNum_;
    // The three client values are summed over all takes and compared with the client's wishes
    // times the number of takes. With two takes of 50 and 80 against a wish of 60, the sum 130
    // misses 120 by 10, and the score drops by 10 from baseScore.
    float c[3] = {0, 0, 0};
    for (int take = 1; take <= n; ++take)
        if (const TakeParameter* p = game->FindTakeParameter(take))
            for (int k = 0; k < 3; ++k) c[k] += p->client[k];
    const ClientRecord& client = state->GetCurrentClient();
    float d = 0.0f;
    for (int k = 0; k < 3; ++k) d += std::fabs(c[k] - float(client.values[k]) * float(n));
    // The summed deviation is truncated, so 9.9 costs 9 points.
    int score = client.baseScore - int(d);
    const int id = state->GetCurrentClientId();
    // These two clients get the full baseScore, with neither deviation nor repeat penalty taken
    // off.
    if (id == 1 || id == 41) {
        score = client.baseScore;
    } else {
        score -= app->GetModel() ? app->GetModel()->GetPartRepeatPenalty() : 0;
        if (score < 0) score = 0;
    }
    // 30 is the floor for every client, the same value returned above when there is no app state.
    return std::max(score, 30);
}

void CTaskFPS::EnterResult() {
    state_ = kStateResult;
    // All panel sprites start invisible; RenderResult renders them from the first frame and relies
    // on the later fades to reveal them.
    for (auto& [name, sprite] : resultSprites_) sprite->Fade(0, 0, 0, 0, 0);
    for (auto* list : {&resultScoreDigits_, &resultDigits_})
        for (Gamelib::CSprite* sprite : *list) sprite->Fade(1000, 0, 0, 0, 0);
    const struct {
        const char* name;
        int x, y;
    } places[] = {{"リザルトヘッダ", 40, 40}, {"リザルトベース", 78, 99}, {"評価台座", 810, 346}, {"ico_％", 547, 421},
                  {"ico_RANK", 771, 336}, {"ico_コーディネート評価", 132, 399}, {"ico_総合得点", 258, 465}};
    for (const auto& place : places) ResultSprite(place.name)->Move(place.x, place.y, 0, 0, 0, 0);
    // All letters share the place of their pedestal. Setting it again also brings back a letter
    // that the lowering animation moved down.
    for (const char* rank : {"SS", "S", "A", "B", "C", "D"}) ResultSprite(rank)->Move(810, 346, 0, 0, 0, 0);
    ResultSprite("リザルトヘッダ")->Fade(1000, 150, 0, 0, 0);
    ResultSprite("リザルトベース")->Fade(1000, 150, 0, 0, 0);
    // Step 0 waits for the two fades just started; the time, counter and step must be reset
    // together or the count-up would resume from old values.
    result_.step = 0;
    result_.stepTime = Now();
    result_.final = 0;
    result_.counter = 0.0f;
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    CAppGameState* game = app ? app->GetGameState() : nullptr;
    if (state && game && (takeNum_ == state->GetTermTakeNum() || heroineDown_)) {
        result_.final = 1;
        result_.clientScore = ComputeClientScore();
        game->SetFpsLatestClientScore(result_.clientScore);
        UnlockCollectedDesigns();
        // The current take is taken from score_ and only the earlier ones from the stored results,
        // so nothing is counted twice. The sum is 64 bits wide until it is stored.
        long long total = score_;
        for (int take = 1; take < takeNum_; ++take) total += game->GetTakeResult(take).score;
        result_.totalScore = int(total);
        result_.digitIndex = 0;
        result_.totalDigits.clear();
        result_.totalX = kTotalX;
        // Numbers are drawn leftwards from their units digit, so totalX moves right by one step
        // for each further digit and the leading digit stays at kTotalX. For 12345 the units digit
        // lands at 463 + 4 * 27 = 571. A total of 0 still yields one digit.
        for (unsigned v = unsigned(result_.totalScore);;) {
            result_.totalDigits.push_back(int(v % 10));
            v /= 10;
            if (v == 0) break;
            result_.totalX += kLargeStep;
        }
        // The client score acts as a percentage: a total of 12000 at 85 gives 10200. Doubles keep
        // the product from overflowing an int. This value, not the raw total shown on the panel,
        // decides the rank.
        const double evaluation = double(unsigned(result_.totalScore)) * double(result_.clientScore) / 100.0;
        game->SetFpsLatestTotalScore(int(std::uint32_t(std::uint64_t(std::int64_t(evaluation)))));
        result_.rank = game->GetRankLetter(game->GetFpsLatestTotalScore());
        game->SetFpsLatest_TotalEvaluation(result_.rank);
        result_.lowered.clear();
        // result_.rank keeps the original letter, because the panel shows it first and then swaps
        // it for the lowered one; the game state already holds the lowered letter.
        if (heroineDown_) {
            result_.lowered = Lowered(result_.rank);
            if (!result_.lowered.empty()) game->SetFpsLatest_TotalEvaluation(result_.lowered);
        }
    }
    // Special mode skips the panel and ends the task, but only after the final values above have
    // been stored.
    if (specialMode_) {
        state_ = kStateStart;
        endFlag_ = 1;
    }
}

void CTaskFPS::UpdateResult() {
    CApp* app = GetApp();
    if (!app) return;
    // Handles only the end of the panel. Steps 0 to 11 are advanced by RenderResult, which moves
    // on to 99 when nothing is left to animate.
    if (result_.step == 99) {
        if (IsKeyDown(Korvo::Key::Return) || IsKeyDown(Korvo::Key::NumpadEnter) || app->IsLeftButtonDown()) {
            app->Fade(500, 1, Color(255, 255, 255, 255), 1, 0);
            result_.step = 100;
        }
    } else if (result_.step == 100) {
        // Without a fade sprite there is nothing to wait for, so the task ends at once.
        if (!app->GetFadeSprite() || !app->GetFadeSprite()->IsFading()) endFlag_ = 1;
    }
}

void CTaskFPS::DrawResultNumber(int x, int y, unsigned value, int small) {
    const std::vector<Gamelib::CSprite*>& digits = small ? resultScoreDigits_ : resultDigits_;
    // The digit value is used as an index, so an incomplete set of ten draws nothing.
    if (digits.size() != 10) return;
    // The loop below draws no digit for 0, so a single zero is drawn here.
    if (value == 0) {
        digits[0]->RenderAt(x, y, 1.0f);
        return;
    }
    // x is the place of the units digit. A small 305 at x 327 puts 5 at 327, 0 at 309 and 3 at
    // 291.
    for (; value > 0; value /= 10, x -= small ? kSmallStep : kLargeStep) digits[value % 10]->RenderAt(x, y, 1.0f);
}

int CTaskFPS::DrawResultCountUp(int x, int y, unsigned value, int small, int byDigit) {
    const std::vector<Gamelib::CSprite*>& digits = small ? resultScoreDigits_ : resultDigits_;
    // Reporting completion when the digits are missing lets the panel go on to its next step
    // instead of hanging.
    if (digits.size() != 10) return 1;
    const int step = small ? kSmallStep : kLargeStep;
    const int counted = int(result_.counter);
    int complete = 1;
    std::vector<int> places;
    for (unsigned v = value; v > 0; v /= 10) places.push_back(int(v % 10));
    if (value == 0) {
        digits[0]->RenderAt(x, y, 1.0f);
    } else if (byDigit) {
        // Digits left of digitIndex in the list, the lower places, are finished and shown in full;
        // only the one at digitIndex is still counting.
        for (int i = 0; i < result_.digitIndex && i < int(places.size()); ++i)
            digits[size_t(places[size_t(i)])]->RenderAt(x - step * i, y, 1.0f);
        if (result_.digitIndex < int(places.size())) {
            const int digit = places[size_t(result_.digitIndex)];
            const int shown = digit > counted ? counted : digit;
            if (digit > counted) complete = 0;
            digits[size_t(shown)]->RenderAt(x - step * result_.digitIndex, y, 1.0f);
        }
    } else {
        // All digits count at once, each stopping at its own value. For 274 with the counter at 3
        // the display reads 233, and it completes when the counter reaches 7.
        for (size_t i = 0; i < places.size(); ++i) {
            const int digit = places[i];
            if (digit > counted) complete = 0;
            digits[size_t(digit > counted ? counted : digit)]->RenderAt(x - step * int(i), y, 1.0f);
        }
    }
    if (complete) {
        // The one counter serves every row and digit in turn, so it must be back at 0 before the
        // next begins.
        result_.counter = 0.0f;
        if (byDigit) {
            ++result_.digitIndex;
            // Digit by digit, the number is complete only after its last place. A value of 0 has
            // no places and is treated as having one.
            if (result_.digitIndex < int(std::max<size_t>(places.size(), 1))) complete = 0;
        }
        PlaySE("resultscore");
    } else {
        const float f = GetApp() ? GetApp()->GetFrameSpeed() : 1.0f;
        // At most 1 is added per call, so no digit value is skipped on slow frames. At frame speed
        // 1 a digit takes two calls for each unit.
        result_.counter += std::min(1.0f, 0.5f * f);
        if (int(result_.counter) != counted) PlaySE("resultscore");
    }
    return complete;
}

void CTaskFPS::RenderResult() {
    if (heroineDown_ && result_.rank.empty()) return;
    const unsigned now = Now();
    ResultSprite("リザルトヘッダ")->Render();
    ResultSprite("リザルトベース")->Render();
    if (result_.final) {
        for (const char* name : {"ico_コーディネート評価", "ico_％", "ico_総合得点", "ico_RANK", "評価台座"})
            ResultSprite(name)->Render();
        if (!result_.rank.empty()) ResultSprite(result_.rank)->Render();
        if (heroineDown_ && !result_.lowered.empty()) ResultSprite(result_.lowered)->Render();
    }
    CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr;
    const int n = std::max(takeNum_, 1);
    // Earlier takes come from the stored results and are shown complete from the start, in columns
    // 161 pixels apart.
    for (int take = 1; take < n && game; ++take) {
        const TakeResult& r = game->GetTakeResult(take);
        const int values[7] = {r.grades[0], r.grades[1], r.grades[2], r.grades[3], r.grades[4], r.combo, r.score};
        for (int row = 0; row < 7; ++row) DrawResultNumber(327 + 161 * (take - 1), kRowY[row], unsigned(values[row]), 1);
    }
    const int x = 327 + 161 * (n - 1);
    // The live counters fill the grade rows in the order 3, 2, 1, 0, 4, while the stored grades
    // above are read from 0 to 4.
    const unsigned values[7] = {unsigned(gradeCounts_[3]), unsigned(gradeCounts_[2]), unsigned(gradeCounts_[1]),
                                unsigned(gradeCounts_[0]), unsigned(gradeCounts_[4]), maxCombo_, unsigned(score_)};
    for (int row = 0; row < 7; ++row)
        if (result_.step > row + 1) DrawResultNumber(x, kRowY[row], values[row], 1);
    if (result_.final && result_.step > 8) DrawResultNumber(kClientX, kClientY, unsigned(result_.clientScore), 0);
    if (result_.final && result_.step > 9) DrawResultNumber(result_.totalX, kTotalY, unsigned(result_.totalScore), 0);

    const unsigned waited = now - result_.stepTime;
    auto advance = [&](int next) {
        result_.step = next;
        result_.stepTime = now;
    };
    Gamelib::CSprite* letter = ResultSprite(result_.rank);
    switch (result_.step) {
        case 0:
            if (!ResultSprite("リザルトヘッダ")->IsFading() && !ResultSprite("リザルトベース")->IsFading()) advance(1);
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            // The wait is tested first, so counting does not begin, nor its sound play, until 150
            // ms after the previous row ended.
            if (waited >= 150 && DrawResultCountUp(x, kRowY[result_.step - 1], values[result_.step - 1], 1, 0))
                advance(result_.step + 1);
            break;
        case 7:
            if (waited >= 150 && DrawResultCountUp(x, kRowY[6], values[6], 1, 0)) {
                // An intermediate take ends after the score row and waits for input; the last one
                // goes on to evaluation, total and rank.
                if (result_.final) {
                    ResultSprite("ico_コーディネート評価")->Fade(1000, 150, 0, 0, 0);
                    ResultSprite("ico_％")->Fade(1000, 150, 0, 0, 0);
                    advance(8);
                } else {
                    advance(99);
                }
            }
            break;
        case 8:
            if (waited >= 150 && DrawResultCountUp(kClientX, kClientY, unsigned(result_.clientScore), 0, 0)) {
                ResultSprite("ico_総合得点")->Fade(1000, 150, 0, 0, 0);
                result_.digitIndex = 0;
                advance(9);
            }
            break;
        case 9:
            if (waited >= 150 && DrawResultCountUp(result_.totalX, kTotalY, unsigned(result_.totalScore), 0, 1)) {
                const auto motions = rankMotions_.find(result_.rank);
                // When she went down, neither the rank's motion nor its voice is played, but the
                // letter still appears.
                if (!heroineDown_) {
                    if (heroine_ && motions != rankMotions_.end() && !motions->second.empty()) {
                        const std::vector<MotionRecord>& list = motions->second;
                        heroine_->SetMotion(list[0].motionName, list[0].value);
                        // The first motion replaces the current one and the rest are added after
                        // it.
                        for (size_t i = 1; i < list.size(); ++i)
                            heroine_->AddMotion(list[i].motionName, list[i].value, list[i].value2);
                    }
                    if (const int kind = RankVoice(result_.rank); kind >= 0) PlayVoice(kind, 0);
                }
                ResultSprite("ico_RANK")->Fade(1000, 150, 0, 0, 0);
                ResultSprite("評価台座")->Fade(1000, 150, 0, 0, 0);
                letter->Fade(1000, 300, 0, 0, 0);
                // From size 0 the letter grows to 1.2 here, and step 10 lets it settle back to 1.
                letter->Scale(0, 0, 0, 0, 0, 0);
                letter->Scale(1.2f, 1.2f, 300, 3, 0, 0);
                advance(10);
            }
            break;
        case 10:
            if (waited >= 150 && !letter->IsScaling()) {
                letter->Scale(1, 1, 150, 2, 0, 0);
                advance(11);
            }
            break;
        case 11:
            if (waited >= 500 && !letter->IsScaling()) {
                // The earned letter drops 100 pixels while fading out, and the lowered one fades
                // in at the original place.
                if (heroineDown_ && !result_.lowered.empty()) {
                    const Point2D<float>* p = letter->GetPosition();
                    letter->Fade(0, 400, 3, 0, 0);
                    letter->Move(int(p->x), int(p->y) + 100, 400, 0, 0, 0);
                    ResultSprite(result_.lowered)->Fade(1000, 400, 3, 0, 0);
                }
                advance(99);
            }
            break;
        default: break;
    }
}

}  // namespace Tavimora
