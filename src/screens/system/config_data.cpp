#include "screens/system/config_data.h"

#include <cstdio>

namespace Tavimora {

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

}  // namespace Tavimora
