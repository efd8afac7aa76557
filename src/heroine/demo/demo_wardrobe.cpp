/*
 * Fills the costume database from the demo tables: costumes first, then the skins, then the rules
 * and the values for unworn kinds. Costumes and skins share one helper, which registers a costume,
 * its designs and their colours from the top down.
 */
#include "heroine/demo/demo_wardrobe_fill.h"

#include <string>

#include "heroine/costume_database.h"
#include "heroine/demo/demo_wardrobe.h"

namespace Tavimora::Demo {

namespace {

// A missing costume is found as the shared empty record, so an empty name means not yet
// registered. A design later added to the table for a registered costume is skipped with it.
void AddCostume(CAppCoordianteParameter* db, const char* category, const std::string& name, const std::string& key,
                const std::vector<DemoDesign>& designs) {
    // A costume already in the database keeps its designs and colours: adding a colour again would double it.
    if (!db->FindCostume(category, name).name.empty()) return;
    db->AddCostumeParameter(category, name, key);
    for (const DemoDesign& design : designs) {
        db->AddCostumeParameterDesign(category, name, design.name);
        for (const DemoColour& c : design.colours) {
            db->AddCostumeParameterColor(category, name, design.name, key, c.texture);
            // The values find their colour by its texture name, so the colour has to be added
            // before them.
            db->AddCostumeParameterMainstream(category, name, design.name, c.texture, c.mainstream);
            db->AddCostumeParameterSubculture(category, name, design.name, c.texture, c.subculture);
            db->AddCostumeParameterActive(category, name, design.name, c.texture, c.active);
            db->AddCostumeParameterPassive(category, name, design.name, c.texture, c.passive);
            db->AddCostumeParameterClient1(category, name, design.name, c.texture, c.client[0]);
            db->AddCostumeParameterClient2(category, name, design.name, c.texture, c.client[1]);
            db->AddCostumeParameterClient3(category, name, design.name, c.texture, c.client[2]);
            db->AddCostumeParameterClient4(category, name, design.name, c.texture, c.client[3]);
        }
        // A locked design such as "acs_head_ribbon_02" is registered with its colours but not
        // enabled here.
        if (!design.locked) db->EnableDesign(category, name, design.name);
    }
}

}  // namespace

void FillDemoWardrobe(CAppCoordianteParameter* db) {
    if (!db) return;
    for (const DemoCostume& c : DemoCostumes()) AddCostume(db, c.category, c.name, c.key, c.designs);
    for (const SkinRow& skin : kSkins) {
        // "skin_normal" gives "skin_normal_00a". The colour row keeps only a pointer to this text,
        // so it must outlive the call below.
        const std::string texture = std::string(skin.key) + "_00a";
        AddCostume(db, GetCategoryKeyOfPart(kPartSkin), skin.costume, skin.key, {{skin.design, {{texture.c_str()}}}});
    }
    for (const DemoRule& rule : kDemoRules) db->SetCoordinateRule(rule.costumeKey, rule.category, rule.value);
    for (const DemoRemoval& r : kDemoRemovals)
        db->SetRemovedCoordinateParameter(r.kind, r.values[0], r.values[1], r.values[2], r.values[3], r.client[0],
                                          r.client[1], r.client[2]);
}

}  // namespace Tavimora::Demo
