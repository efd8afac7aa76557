#include "screens/system/config_data.h"

#include <cstdio>
#include <iterator>

namespace Tavimora {

namespace {

constexpr int kGraphicsPage = 4;

struct DefaultCell {
    int page, item, sub, value;
};
constexpr DefaultCell kDefaults[] = {
    {1, 1, 0, 1},  {1, 2, 0, 50}, {1, 3, 0, 50}, {2, 0, 0, 1},  {2, 1, 0, 60},  {2, 2, 0, 1},
    {2, 3, 0, 50}, {2, 4, 0, 1},  {2, 5, 0, 70}, {3, 0, 0, 18}, {3, 2, 0, 24},  {5, 0, 0, 50},
    {5, 1, 0, 13}, {5, 1, 1, 13}, {5, 2, 0, 26}, {5, 3, 0, 1},
};

struct Slider {
    int page, item;
};
constexpr Slider kSliders[] = {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {2, 5}, {5, 0}};

// Icon of each option code, by code.
constexpr const char* kCodeIcons[] = {
    "ico_off",       "ico_on",        "ico_on",        "ico_class01",   "ico_class02",   "ico_class03",
    "ico_class04",   "ico_count30",   "ico_count60",   "ico_1.5",       "ico_2",         "ico_4",
    "ico_8",         "",              "",              "ico_640",       "ico_800",       "ico_848",
    "ico_1024",      "ico_1280",      "ico_1360",      "ico_1600",      "ico_1680",      "ico_1920",
    "ico_display02", "ico_display01", "ico_count01",   "ico_count02",   "ico_count03",   "ico_count04",
    "ico_count05",   "ico_count06",
};
constexpr int kCountIconSteps = 10;
constexpr int kCountIconWidth = 11;

}  // namespace

bool CConfigData::Index(int page, int item, int sub, int& out) {
    if (sub >= 201) sub -= 201;
    if (page < 0 || page >= kPages || item < 0 || item >= kItems || sub < 0 || sub >= kSubs) {
        std::fprintf(stderr, "tavimora: settings value %d.%d.%d is outside the table\n", page, item, sub);
        return false;
    }
    out = (page * kItems + item) * kSubs + sub;
    return true;
}

int CConfigData::GetValue(int page, int item, int sub) const {
    int i = 0;
    return Index(page, item, sub, i) ? values_[i] : 0;
}

void CConfigData::SetValue(int page, int item, int sub, int value) {
    int i = 0;
    if (Index(page, item, sub, i)) values_[i] = value;
}

void CConfigData::ResetToDefaults() {
    for (int page = 0; page < kPages; ++page) {
        if (page == kGraphicsPage) continue;
        for (int item = 0; item < kItems; ++item) {
            for (int sub = 0; sub < kSubs; ++sub) SetValue(page, item, sub, 0);
        }
    }
    for (const DefaultCell& cell : kDefaults) SetValue(cell.page, cell.item, cell.sub, cell.value);
}

std::string CConfigData::GetCountIconName(int value) {
    const int step = value / kCountIconWidth + 1;
    if (value < 0 || step > kCountIconSteps) return {};
    char name[24];
    std::snprintf(name, sizeof name, "ico_count%02d", step);
    return name;
}

std::string CConfigData::GetIconName(int page, int item) const {
    for (const Slider& slider : kSliders) {
        if (slider.page == page && slider.item == item) return GetCountIconName(GetValue(page, item, 0));
    }
    if (page == kGraphicsPage && item == 0) return {};
    const int code = GetValue(page, item, 0);
    if (code < 0 || code >= static_cast<int>(std::size(kCodeIcons))) return {};
    return kCodeIcons[code];
}

}  // namespace Tavimora
