// The soak's judgement of memory growth on series of peak resident sizes (MiB, one a cycle): the allocator's
// steps back and forth pass, a lasting rise fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_trend.h"

namespace {

// The release build's peaks over twenty cycles: 132, 136 and 140 MiB back and forth, no trend. The second cycle
// at the band's floor and the last at its top, 8 MiB apart, are more than 5 % of the second.
const std::vector<int> kNoise = {136, 132, 140, 136, 132, 140, 136, 140, 132, 136,
                                 140, 136, 132, 136, 140, 132, 136, 132, 136, 140};

std::vector<long> Kb(const std::vector<int>& mib) {
    std::vector<long> kb;
    for (int m : mib) kb.push_back(long(m) * 1024);
    return kb;
}

// kNoise with `perCycle` MiB more every cycle and `step` MiB more from cycle `from` (counted from 0) on.
std::vector<int> Noise(int perCycle, int step = 0, int from = 0) {
    std::vector<int> series = kNoise;
    for (int k = 0; k < int(series.size()); ++k) series[std::size_t(k)] += perCycle * k + (k >= from ? step : 0);
    return series;
}

TEST(MemoryTrendTest, TheAllocatorsStepsPassAndALastingRiseFails) {
    std::vector<int> lateHigh = kNoise;
    lateHigh.back() = 148;
    std::vector<int> earlyLow = kNoise;
    earlyLow[1] = 120;
    const struct {
        const char* what;
        std::vector<int> mib;
        bool growing;
    } cases[] = {
        {"the allocator's steps back and forth", kNoise, false},
        {"the last cycle two steps above the band", lateHigh, false},
        {"the second cycle far below the band", earlyLow, false},
        {"the first five judged at the band's floor, the rest over all of it",
         {140, 132, 132, 132, 132, 132, 136, 140, 136, 132, 140, 136, 140, 132, 136, 140, 136, 140, 136, 140},
         false},
        {"falling", {140, 140, 139, 139, 138, 138, 137, 137, 136, 136, 135, 135, 134, 134, 133, 133, 132, 132, 131, 131},
         false},
        {"1 MiB a cycle under the same steps", Noise(1), true},
        {"2 MiB a cycle, steady", {130, 132, 134, 136, 138, 140, 142, 144, 146, 148,
                                  150, 152, 154, 156, 158, 160, 162, 164, 166, 168},
         true},
        {"16 MiB more from the eleventh cycle on, kept", Noise(0, 16, 10), true},
        {"too few cycles to judge", {132, 140, 150, 160, 170, 180, 190, 200, 210, 220}, false},
    };
    for (const auto& c : cases) {
        const tavimora_e2e::MemoryTrend trend = tavimora_e2e::JudgeMemoryTrend(Kb(c.mib));
        EXPECT_EQ(trend.growing, c.growing)
            << c.what << ": early " << trend.earlyLowKb << "-" << trend.earlyHighKb << " kB, late " << trend.lateLowKb
            << "-" << trend.lateHighKb << " kB, rise " << trend.riseKb << " kB, allowance " << trend.allowanceKb;
    }
}

}  // namespace
