// The settings screen's value table: pages 0..5, items 0..6, sub 0..2 (sub 201..203 stand for 0..2).
#pragma once

#include <cstdint>

namespace Tavimora {

class CConfigData {
public:
    static constexpr int kPages = 6, kItems = 7, kSubs = 3;
    int GetValue(int page, int item, int sub) const;
    void SetValue(int page, int item, int sub, int value);

private:
    // Indexes out of the table are ignored (reads answer 0) rather than touching memory outside it.
    static bool Index(int page, int item, int sub, int& out);
    std::int32_t values_[kPages * kItems * kSubs] = {};
};

}  // namespace Tavimora
