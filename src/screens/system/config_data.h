// The settings screen's value table: pages 0..5, items 0..6, values 0..2 (201..203 stand for 0..2). Most
// cells hold the code of the option button that stands for a setting; sliders hold 0..99.
#pragma once

#include <cstdint>
#include <string>

#include "app/object.h"

namespace Tavimora {

class CConfigData : public CObject {
public:
    static constexpr int kPages = 6, kItems = 7, kSubs = 3;

    CConfigData() { ResetToDefaults(); }

    int GetValue(int page, int item, int sub) const;
    void SetValue(int page, int item, int sub, int value);
    // The defaults of every page but the graphics page (4), which keeps its cells.
    void ResetToDefaults();
    // The picture of an item's icon, from its first value.
    std::string GetIconName(int page, int item) const;
    // "ico_count01" .. "ico_count10" for 0..109; empty otherwise.
    static std::string GetCountIconName(int value);

private:
    // Indexes out of the table are ignored (reads answer 0) rather than touching memory outside it.
    static bool Index(int page, int item, int sub, int& out);
    std::int32_t values_[kPages * kItems * kSubs] = {};
};

}  // namespace Tavimora
