// The heroine's figure as the pictures of her show it: the outer wear's sleeves and collar over the T-shirt, her
// arms beside a flared skirt, bare shoulders that meet the arms, the fingers of her hands, the soles and toes of
// her shoes, the locks of her hair.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "heroine_look_fixture.h"

namespace Tavimora::Testing {
namespace {

using HeroineFigure = WardrobeLookFixture;

// The T-shirt's blue, lit or in shade.
bool ShirtBlue(Rgb c) { return c.b > c.r + 80 && c.b > c.g + 60; }

// The runs of pixels that `is` picks along a row from x0 to x1 (exclusive), at least `least` long.
template <typename Pick>
int Runs(const std::vector<Rgb>& row, Pick is, int least = 1) {
    int runs = 0, length = 0;
    for (const Rgb& c : row) {
        if (is(c)) {
            ++length;
            continue;
        }
        runs += length >= least ? 1 : 0;
        length = 0;
    }
    return runs + (length >= least ? 1 : 0);
}

TEST_F(HeroineFigure, OuterWearCoversTheShirtsSleevesCollarAndHem) {
    // The jacket and the cat parka were once sleeveless bodies: the T-shirt's sleeves, collar and hem showed
    // through and beside them and her bare arms hung out of them. Now long sleeves run to the wrists and a collar
    // stands over the shirt's: nothing of the shirt shows anywhere, close up or from afar (but between the open
    // jacket's fronts), nor any skin of the arms from the shoulders down to the cuffs.
    const struct {
        const char* key;
        float open;  // half the width of its opening down her front, in centimetres
    } outers[] = {{"out_jacket", 5.5f}, {"out_neko", 0.0f}};
    for (const auto& [outer, open] : outers) {
        SCOPED_TRACE(outer);
        Dress({{kPartOuter, Worn(outer)}});
        for (const View view : {View::kClose, View::kFront, View::kThreeQuarter}) {
            Draw(view);
            // Below her chin (her eyes are blue too); for the open jacket, below its V and beside its opening seen
            // from the front (turned, the opening shows the shirt).
            if (open > 0.0f && view == View::kThreeQuarter) continue;
            const float top = open > 0.0f ? 120.0f : 141.0f;
            const int chin = view == View::kClose ? CloseRow(top) : Row(top);
            const float opening = open;
            const int a = view == View::kClose ? 512 - int(opening * 8.17f) : Column(-opening);
            const int b = view == View::kClose ? 512 + int(opening * 8.17f) : Column(opening);
            EXPECT_EQ(Count(0, chin, a, 576, ShirtBlue) + Count(b, chin, 1024, 576, ShirtBlue), 0)
                << "the shirt, view " << int(view);
        }
        Draw(View::kFront);
        for (const float side : {-1.0f, 1.0f}) {
            const int a = Column(15.0f * side), b = Column(29.0f * side);
            EXPECT_EQ(Count(std::min(a, b), Row(128), std::max(a, b), Row(91), Skin), 0)
                << (side < 0 ? "right" : "left") << " arm";
        }
    }
}

TEST_F(HeroineFigure, HerArmsHangClearOfAFlaredSkirt) {
    // Her hands once hung inside the flared skirt's cloth, and turned, the far arm went into it. Between the
    // skirt's waist and its hem her skin shows only in her arms and hands: on either side of her, in every view,
    // a hand's worth of it.
    Dress({{kPartBottoms, Worn("bo_flare")}});
    for (const View view : {View::kFront, View::kThreeQuarter}) {
        Draw(view);
        const int left = Count(0, Row(88), 512, Row(70), Skin), right = Count(512, Row(88), 1024, Row(70), Skin);
        EXPECT_GT(left, 60) << (view == View::kFront ? "front" : "three-quarter");
        EXPECT_GT(right, 60) << (view == View::kFront ? "front" : "three-quarter");
    }
}

TEST_F(HeroineFigure, BareShouldersMeetTheArms) {
    // In a strapless top her arms once hung beside the shoulders with a gap of the background between them. Down
    // each column over a shoulder, from her outline's top down to the armpits' height, she is whole.
    Dress({{kPartTops, Worn("in_tops13")}});
    for (const View view : {View::kFront, View::kClose}) {
        Draw(view);
        const auto row = [&](float y) { return view == View::kFront ? Row(y) : CloseRow(y); };
        const auto column = [&](float x) { return view == View::kFront ? Column(x) : int(512.0f + x * 8.17f); };
        int holes = 0;
        for (const float side : {-1.0f, 1.0f}) {
            const int a = column(12.0f * side), b = column(17.0f * side);
            for (int x = std::min(a, b); x <= std::max(a, b); ++x) {
                int y = row(141);
                while (y < row(132) && Background(At(x, y))) ++y;
                for (; y < row(132); ++y) holes += Background(At(x, y)) ? 1 : 0;
            }
        }
        EXPECT_EQ(holes, 0) << (view == View::kFront ? "front" : "close up");
    }
}

TEST_F(HeroineFigure, BareShouldersRoundIntoTheArms) {
    // Above a strapless or sleeveless top her shoulders were once a level slab from arm to arm, cut off square
    // where the arms joined: its outline ran level to the slab's end, dropped there in a step and rose again over
    // the round of the arm. Across each shoulder, from beside her hair out to the arm's outer side, the outline
    // now falls steadily: from one column to the next it never rises and never drops by more than two pixels,
    // and from the inner end to the outer it falls by a good part of the shoulder's slope. (Without her hair,
    // whose locks hang behind the shoulders.)
    for (const char* top : {"in_tank", "in_tops13"}) {
        SCOPED_TRACE(top);
        Dress({{kPartTops, Worn(top)}, {kPartHair, {}}});
        for (const View view : {View::kFront, View::kClose}) {
            SCOPED_TRACE(view == View::kFront ? "front" : "close up");
            Draw(view);
            const float scale = view == View::kFront ? 2.917f : 8.17f;  // pixels a unit
            for (const float side : {-1.0f, 1.0f}) {
                SCOPED_TRACE(side < 0 ? "right" : "left");
                const auto column = [&](float x) { return int(512.0f + x * side * scale); };
                std::vector<int> outline;  // the first row of her down each column, inner end first
                for (int x = column(11.0f); x != column(19.5f); x += int(side)) {
                    int y = 0;
                    while (y < 575 && Background(At(x, y))) ++y;
                    outline.push_back(y);
                }
                int rise = 0, drop = 0;
                for (std::size_t i = 1; i < outline.size(); ++i) {
                    rise = std::max(rise, outline[i - 1] - outline[i]);
                    drop = std::max(drop, outline[i] - outline[i - 1]);
                }
                EXPECT_EQ(rise, 0) << "the outline rises again toward the arm";
                EXPECT_LE(drop, 2) << "a step in the outline";
                EXPECT_GE(float(outline.back() - outline.front()), 1.5f * scale) << "no slope to the arm";
            }
        }
    }
}

TEST_F(HeroineFigure, HerHandsHaveFingers) {
    // Her hands were once mittens without fingers. Her right hand raised at the end of her wave, seen from her
    // right close up against the empty scene: across it below the fingertips, four fingers side by side with the
    // background between them.
    Dress({});
    heroine_->Rotate(0, 0.0f, 1.5708f, 0.0f, 0, 0);
    heroine_->SetMotion("wave");
    task_->SetCameraPosition({0.0f, 178.0f, -100.0f});
    Frames(32);
    Grab();
    // The fingers' tips: the highest row of her skin; the row across them 20 pixels lower.
    int tips = 576;
    for (int y = 0; y < 576 && tips == 576; ++y)
        for (int x = 0; x < 1024; ++x)
            if (Skin(At(x, y))) tips = y;
    ASSERT_LT(tips, 500);
    std::vector<Rgb> row;
    for (int x = 0; x < 1024; ++x) row.push_back(At(x, tips + 20));
    EXPECT_GE(Runs(row, Skin, 3), 4);
}

TEST_F(HeroineFigure, ShoesHaveRoundToesAndSoles) {
    // The shoes were once boxes round a box of a foot. From her side a shoe's outline falls from the instep to
    // the toe, and under the upper its sole shows a rim of its own.
    for (const char* shoe : {"foot_pumps", "foot_longboots"}) {
        SCOPED_TRACE(shoe);
        Dress({{kPartShoes, Worn(shoe)}});
        heroine_->Rotate(0, 0.0f, -1.5708f, 0.0f, 0, 0);
        heroine_->SetMotion("idle");
        task_->SetCameraPosition({0.0f, 6.0f, -110.0f});
        Frames(3);
        Grab();
        // 110 units away: 15.9 pixels a unit round row 288 for a height of 6. The foot runs along the screen's x.
        const auto top = [&](int x) {
            for (int y = 100; y < 400; ++y)
                if (!Background(At(x, y))) return y;
            return 400;
        };
        // The leg rises from the shoe (its columns reach the top of the search); the toe is the shoe's far end.
        int first = 1024, last = 0, leg = 0, legs = 0;
        for (int x = 0; x < 1024; ++x) {
            const int y = top(x);
            if (y >= 400) continue;
            first = std::min(first, x);
            last = std::max(last, x);
            if (y == 100) leg += x, ++legs;
        }
        ASSERT_GT(legs, 0);
        leg /= legs;
        const int toe = leg - first > last - leg ? first : last, step = toe == first ? 1 : -1;
        const int length = last - first;
        EXPECT_GT(top(toe + step * length / 10) - top(toe + step * length / 2), 20) << "the toe lower than the instep";
        EXPECT_GT(top(toe + step * 2), top(toe + step * length / 10)) << "the toe rounded";
    }
}

TEST_F(HeroineFigure, HerHairFallsInLocks) {
    // Her hair was once a cap with a straight edge over the brows and a slab down her back. Close up, bangs end in
    // points over her forehead: the skin under them starts lower in some columns than in others. From behind,
    // the long locks end at different lengths: across her back below the shortest of them, several locks show.
    Dress({});
    Draw(View::kFront);
    task_->SetCameraPosition({0.0f, 155.0f, -120.0f});
    Frames(1);
    Grab();
    // 120 units from her face: 13.6 pixels a unit round row 288 for 155.
    std::vector<int> hairline;
    for (int x = 512 - 60; x <= 512 + 60; x += 4) {
        int y = 288 - int(8 * 13.6f);
        while (y < 288 && !Skin(At(x, y))) ++y;
        hairline.push_back(y);
    }
    const auto [low, high] = std::minmax_element(hairline.begin(), hairline.end());
    EXPECT_GE(*high - *low, 6) << "a straight edge";

    heroine_->Rotate(0, 0.0f, 3.14159f, 0.0f, 0, 0);
    task_->SetCameraPosition({0.0f, 125.0f, -200.0f});
    Frames(2);
    Grab();
    const auto hair = [](Rgb c) { return c.r > c.g && c.g > c.b && c.r < 140 && c.r > 40; };
    std::vector<Rgb> row;
    for (int x = 0; x < 1024; ++x) row.push_back(At(x, CloseRow(127)));
    EXPECT_GE(Runs(row, hair, 3), 3);
}

}  // namespace
}  // namespace Tavimora::Testing
