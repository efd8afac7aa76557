// Faults the measures of her surface still find in the demo's wardrobe, each held where it was last measured: the
// garment (or, for her skin, the outfit), the measure, how many faults it found and the worst of them. A fault that
// grows past its entry fails as any new fault does; one that is mended fails too until its entry goes, so that
// this list says what is left to mend and never more. It is meant to shrink to nothing.
#pragma once

#include <string>
#include <vector>

namespace Tavimora::Testing::heroine_surface {

struct OpenFault {
    const char* key;      // the garment's key and the outfit it was measured in ("in_tank in in_tank"); for her
                          // skin's own measures, the outfit's name
    const char* measure;  // "shell", "skin folds", "through", "cloth folds", "stretch", "floor", "seat", "hair",
                          // "lying hem"
    int count;            // faults counted over every frame, at most
    float worst;          // the worst of them, at most, in the measure's unit
};

inline const std::vector<OpenFault>& OpenFaults() {
    static const std::vector<OpenFault> faults = {
        {"bo_flare in bo_flare", "cloth folds", 122, 163.9f},
        {"bo_flare in bo_flare", "lying hem", 1370, 8.9f},
        {"bo_flare in tank top over the flared skirt", "cloth folds", 122, 163.9f},
        {"bo_flare in tank top over the flared skirt", "lying hem", 1370, 8.9f},
        {"bo_pantshot in acs_arm_glove", "cloth folds", 962, 176.2f},
        {"bo_pantshot in acs_arm_glove", "seat", 6954, 2.1f},
        {"bo_pantshot in acs_head_ribbon", "cloth folds", 962, 176.2f},
        {"bo_pantshot in acs_head_ribbon", "seat", 6954, 2.1f},
        {"bo_pantshot in first outfit", "cloth folds", 962, 176.2f},
        {"bo_pantshot in first outfit", "seat", 6954, 2.1f},
        {"bo_pantshot in hair_front", "cloth folds", 962, 176.2f},
        {"bo_pantshot in hair_front", "seat", 6954, 2.1f},
        {"bo_pantshot in in_tops09", "cloth folds", 962, 176.2f},
        {"bo_pantshot in in_tops09", "seat", 6954, 2.1f},
        {"bo_pantshot in in_tshirt", "cloth folds", 962, 176.2f},
        {"bo_pantshot in in_tshirt", "seat", 6954, 2.1f},
        {"bo_pantshot in leg_skin", "cloth folds", 962, 176.2f},
        {"bo_pantshot in leg_skin", "seat", 6954, 2.1f},
        {"bo_pantshot in leg_tights", "cloth folds", 962, 176.2f},
        {"bo_pantshot in leg_tights", "seat", 6954, 2.1f},
        {"bo_pantshot in out_jacket", "cloth folds", 962, 176.2f},
        {"bo_pantshot in out_jacket", "seat", 6954, 2.1f},
        {"bo_pantslong in bo_pantslong", "cloth folds", 962, 176.2f},
        {"bo_pantslong in bo_pantslong", "seat", 9516, 2.4f},
        {"bo_skirt in bo_skirt", "cloth folds", 61, 163.9f},
        {"bo_skirt in bo_skirt", "lying hem", 793, 7.0f},
        {"ex_velo in ex_velo", "through", 61, 5.6f},
        {"ex_velo in ex_velo", "cloth folds", 100, 161.8f},
        {"ex_velo in ex_velo", "seat", 5246, 2.5f},
        {"ex_velo in ex_velo", "lying hem", 231, 5.2f},
        {"leg_tights in leg_tights", "seat", 4148, 1.4f},
        {"out_jacket in out_jacket", "through", 80, 3.4f},
        {"out_jacket in out_jacket", "cloth folds", 174, 164.7f},
        {"out_jacket in out_jacket", "floor", 122, 1.7f},
        {"out_neko in out_neko", "through", 80, 3.4f},
        {"out_neko in out_neko", "cloth folds", 976, 179.5f},
        {"out_neko in out_neko", "stretch", 61, 4.1f},
        {"out_neko in out_neko", "floor", 183, 2.2f},
    };
    return faults;
}

}  // namespace Tavimora::Testing::heroine_surface
