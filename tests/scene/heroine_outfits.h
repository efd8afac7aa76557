// The outfits her surface is measured in: every garment of the demo's wardrobe and of its extension pack, each
// with what makes an outfit of it (a top with the hot pants, bottoms under the T-shirt, leg wear, shoes, hair
// and accessories with the outfit she first meets the player in, a set costume alone), and the outfits the demo
// itself dresses her in. They come in groups that are measured side by side.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "heroine/demo/demo_wardrobe.h"

namespace Tavimora::Testing {
namespace heroine_surface {

struct Outfit {
    std::string name;  // the garment's key, or what the demo calls the outfit
    std::vector<std::string> keys;
};
struct OutfitGroup {
    std::string name;
    std::vector<Outfit> outfits;
};

// The groups' names, in the order they are listed.
inline const char* const kOutfitGroups[] = {"DemoOutfits", "Hair",          "OuterWear", "Tops",
                                            "MoreTops",    "Bottoms",       "LegWear",   "SetCostumes",
                                            "Accessories"};

// Every outfit measured, each in its group. An outfit that would be measured twice (the T-shirt with the hot
// pants is both a top's outfit and a bottom's) is measured in the first group only.
inline const std::vector<OutfitGroup>& OutfitGroups() {
    static const std::vector<OutfitGroup> groups = [] {
        std::vector<OutfitGroup> all;
        for (const char* name : kOutfitGroups) all.push_back({name, {}});
        auto group = [&all](const std::string& name) -> OutfitGroup& {
            return *std::find_if(all.begin(), all.end(), [&name](const OutfitGroup& g) { return g.name == name; });
        };
        std::set<std::vector<std::string>> listed;
        auto add = [&](const std::string& to, const std::string& name, std::vector<std::string> keys) {
            std::vector<std::string> sorted = keys;
            std::sort(sorted.begin(), sorted.end());
            if (listed.insert(sorted).second) group(to).outfits.push_back({name, std::move(keys)});
        };
        // The outfit the story first dresses her in, and the tank top over the swinging flared skirt.
        std::vector<std::string> first(std::begin(Demo::kFirstOutfit), std::end(Demo::kFirstOutfit));
        add("DemoOutfits", "first outfit", first);
        add("DemoOutfits", "tank top over the flared skirt", {"in_tank", "bo_flare"});
        const std::string top = "in_tshirt", bottoms = "bo_pantshot";
        int tops = 0;
        for (const Demo::DemoCostume& row : Demo::DemoCostumes()) {
            const std::string category = row.category, key = row.key;
            if (category == "31ヘア") add("Hair", key, {top, bottoms, key});
            else if (category == "11アウター") add("OuterWear", key, {top, bottoms, key});
            else if (category == "12トップス") add(tops++ < 8 ? "Tops" : "MoreTops", key, {key, bottoms});
            else if (category == "13ボトムス") add("Bottoms", key, {top, key});
            else if (category == "14レギンス" || category == "15シューズ") add("LegWear", key, {top, bottoms, key});
            else if (category == Demo::kExtraCategory) add("SetCostumes", key, {key});
            else add("Accessories", key, {top, bottoms, key});
        }
        add("SetCostumes", Demo::kExtensionPack.pack, {Demo::kExtensionPack.pack});
        return all;
    }();
    return groups;
}

inline const OutfitGroup& FindOutfitGroup(const std::string& name) {
    const auto& groups = OutfitGroups();
    return *std::find_if(groups.begin(), groups.end(), [&name](const OutfitGroup& g) { return g.name == name; });
}

// Every key any outfit wears.
inline std::set<std::string> AllWornKeys() {
    std::set<std::string> keys;
    for (const OutfitGroup& g : OutfitGroups())
        for (const Outfit& o : g.outfits) keys.insert(o.keys.begin(), o.keys.end());
    return keys;
}

}  // namespace heroine_surface
}  // namespace Tavimora::Testing
