// Whether memory grows over repeated cycles, judged from one peak resident size a cycle. The allocator moves the
// peak by a few megabytes from cycle to cycle with no trend (132, 136, 140 MiB back and forth in a release
// build), so no two single cycles are compared. The series grows when the whole band it moves in has risen: the
// highest and the lowest of the last cycles stand above the highest and the lowest of the first cycles judged,
// and the straight line fitted through every cycle judged rises over them, each by more than the allowance. A
// lasting rise moves all three; a cycle or two out of the band move one or two of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tavimora_e2e {

struct MemoryTrend {
    long earlyHighKb = 0, earlyLowKb = 0;  // the highest and the lowest of the first cycles judged
    long lateHighKb = 0, lateLowKb = 0;    // the same of the last cycles
    double riseKb = 0;                     // the fitted line's rise from the first cycle judged to the last
    double allowanceKb = 0;                // a share of earlyHighKb
    bool growing = false;
};

// `peaksKb`: one value a cycle. The first `skip` cycles are left out (the first loads what the run keeps for
// good); `window` cycles at each end make the bands; `share` of the early highest is the allowance. A series too
// short for two windows does not grow.
inline MemoryTrend JudgeMemoryTrend(const std::vector<long>& peaksKb, std::size_t skip = 1, std::size_t window = 5,
                                    double share = 0.05) {
    MemoryTrend trend;
    if (window == 0 || peaksKb.size() < skip + 2 * window) return trend;
    const auto first = peaksKb.begin() + long(skip);
    const auto [earlyLow, earlyHigh] = std::minmax_element(first, first + long(window));
    const auto [lateLow, lateHigh] = std::minmax_element(peaksKb.end() - long(window), peaksKb.end());
    trend.earlyLowKb = *earlyLow, trend.earlyHighKb = *earlyHigh;
    trend.lateLowKb = *lateLow, trend.lateHighKb = *lateHigh;
    // Least squares over the cycles judged, counted from 0.
    const std::size_t n = peaksKb.size() - skip;
    const double meanX = double(n - 1) / 2;
    double meanY = 0;
    for (auto it = first; it != peaksKb.end(); ++it) meanY += double(*it);
    meanY /= double(n);
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = double(i) - meanX;
        sxy += dx * (double(first[long(i)]) - meanY);
        sxx += dx * dx;
    }
    trend.riseKb = sxy / sxx * double(n - 1);
    trend.allowanceKb = double(trend.earlyHighKb) * share;
    trend.growing = double(trend.lateHighKb - trend.earlyHighKb) > trend.allowanceKb &&
                    double(trend.lateLowKb - trend.earlyLowKb) > trend.allowanceKb &&
                    trend.riseKb > trend.allowanceKb;
    return trend;
}

}  // namespace tavimora_e2e
