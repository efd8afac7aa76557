#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "korvo/sync.h"

namespace {

using Korvo::CRandom;

std::vector<std::uint32_t> Draws(CRandom& random, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(random.Next());
    return out;
}

TEST(RandomTest, SameSeedSameNumbers) {
    CRandom a(12345), b(12345), c(12346);
    EXPECT_EQ(Draws(a, 50), Draws(b, 50));
    EXPECT_NE(Draws(a, 50), Draws(c, 50));

    // Seeding again restarts the sequence (the game reseeds with the clock before a draw).
    CRandom d(7);
    const int first = d.GetInt(0, 19);
    d.Seed(7);
    EXPECT_EQ(d.GetInt(0, 19), first);

    CRandom e, f;
    EXPECT_EQ(Draws(e, 10), Draws(f, 10));
}

// The algorithm is fixed: these are its first numbers for two seeds on every machine. A change here
// changes every seeded choice of the game.
TEST(RandomTest, FixedSequence) {
    CRandom zero(0), seeded(20260101);
    const std::vector<std::uint32_t> expectedZero = {0xe823a24eu, 0x7a7ecbd9u, 0x89fd6c06u, 0xae646aa8u};
    const std::vector<std::uint32_t> expectedSeeded = {0xbd1d356du, 0xc9d484b7u, 0x171259c8u, 0x9ccb8ea3u};
    EXPECT_EQ(Draws(zero, 4), expectedZero);
    EXPECT_EQ(Draws(seeded, 4), expectedSeeded);
}

TEST(RandomTest, IntegersCoverTheirInclusiveRange) {
    const struct {
        int a, b;
    } ranges[] = {{0, 19}, {-5, 5}, {3000, 3002}, {10, 0}, {7, 7}, {0, 1}};
    CRandom random(99);
    for (const auto& r : ranges) {
        const int lo = std::min(r.a, r.b), hi = std::max(r.a, r.b);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random.GetInt(r.a, r.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1) << r.a << ".." << r.b;
    }
    std::set<int> signs;
    for (int i = 0; i < 100; ++i) signs.insert(random.GetInt(INT_MIN, INT_MAX) < 0);
    EXPECT_EQ(signs.size(), 2u);
}

TEST(RandomTest, FloatsStayInRange) {
    CRandom random(5);
    int below = 0;
    for (int i = 0; i < 10000; ++i) {
        const float v = random.GetFloat(0, 1);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        below += v < 0.2f;
        const float w = random.GetFloat(2, -2);
        ASSERT_GE(w, -2.0f);
        ASSERT_LE(w, 2.0f);
    }
    EXPECT_NEAR(below, 2000, 200);  // the odds the game compares against hold
    EXPECT_EQ(random.GetFloat(3, 3), 3.0f);
}

}  // namespace
