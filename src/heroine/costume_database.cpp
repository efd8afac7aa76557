/*
 * Stores the wardrobe as a tree of categories, costumes, designs and colours, along with the rules
 * for combining costumes and the values of removed parts. It has to be filled from the top down,
 * because adding a design or colour, setting a value or enabling an entry does nothing when its
 * parent is missing. Lookups for reading answer with a shared empty record instead of failing.
 * Enabling sets flags in the tree, and UpdateNewFlags derives the "new" marks from the enabled and
 * seen flags, so it has to run after either has changed.
 */
#include "heroine/costume_database.h"

#include "heroine/app_model.h"
#include "heroine/costume_constants.h"

namespace Tavimora {

namespace {

// The shared records a lookup of a missing key answers with.
const CoordinateCategory kEmptyCategory{};
const CoordinateCostume kEmptyCostume{};
const CoordinateDesign kEmptyDesign{};
const CoordinateColor kEmptyColor{};

// The part kinds a new coordinate rule row holds (no 8, no extra costume 9).
constexpr int kRuleRowKinds[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15};
// Clothing kinds: an extra costume that allows none of them cannot be worn with a saved outfit.
constexpr int kClothingKinds[] = {kPartOuter, kPartTops, kPartBottoms, kPartLeggings, kPartShoes};

// Asset paths of built-in and extension-pack costumes.
const std::string kCostumeImages = "media/cg/sys/cos/";
const std::string kCoordinateModels = "media/3d/st/lumira/coordinate/";
const std::string kExtensionFolder = "media/extension/";

// An empty part is found in any text, so a colour search with one settles on the first colour.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Kinds 1 to 14 start with a default record, the unused 8 included. Kind 15 gets none, but
// GetRemovedCoordinateParameter answers with the same default for it.
CAppCoordianteParameter::CAppCoordianteParameter(CApp* app) : app_(app) {
    for (int kind = 1; kind <= 14; ++kind) removedParts_[kind] = RemovedPartParameter{};
}

// The pointer leads into the stored tree, so writing through it changes the database. Using find
// instead of operator[] keeps a mistyped category from being added as an empty one.
CoordinateCostume* CAppCoordianteParameter::FindCostumeToChange(const std::string& category, const std::string& name) {
    auto c = categories_.find(category);
    if (c == categories_.end()) return nullptr;
    auto costume = c->second.costumes.find(name);
    return costume == c->second.costumes.end() ? nullptr : &costume->second;
}

// Null when the category, the costume or the design is missing, so callers need to test only this
// one result before they write.
CoordinateDesign* CAppCoordianteParameter::FindDesignToChange(const std::string& category, const std::string& name,
                                                              const std::string& design) {
    CoordinateCostume* costume = FindCostumeToChange(category, name);
    if (!costume) return nullptr;
    auto d = costume->designs.find(design);
    return d == costume->designs.end() ? nullptr : &d->second;
}

// The key names both the folder and the file: "abc" gives
// "media/3d/st/lumira/coordinate/abc/abc.mdl".
std::string CAppCoordianteParameter::CostumeModelPath(const std::string& key) {
    return kCoordinateModels + key + "/" + key + ".mdl";
}

// The pack name is used three times: "p1" gives "media/extension/p1/coordinate/p1/p1.mdl".
std::string CAppCoordianteParameter::ExCostumeModelPath(const std::string& pack) {
    return kExtensionFolder + pack + "/coordinate/" + pack + "/" + pack + ".mdl";
}

// The path carries no file extension. Its text matters beyond loading: the skin code recognises a
// tan by pieces of it, and SetEnabledCostume finds a colour by it.
std::string CAppCoordianteParameter::ColorTexturePath(const std::string& folder, const std::string& file) {
    return kCoordinateModels + folder + "/" + file;
}

std::string CAppCoordianteParameter::ExColorTexturePath(const std::string& pack, const std::string& file) {
    return kExtensionFolder + pack + "/coordinate/" + pack + "/" + file;
}

// Creates the category on first use, which makes this the only step of filling the tree that needs
// no parent.
void CAppCoordianteParameter::AddCostume(const std::string& category, const std::string& name,
                                         CoordinateCostume costume) {
    CoordinateCategory& c = categories_[category];
    c.key = category;
    costume.name = name;
    c.costumes.emplace(name, std::move(costume));  // an existing costume keeps its designs
}

// Derives the three pictures and the model path from the one key, so the asset files must be named
// after it. The display name serves only as the key in the category's map.
void CAppCoordianteParameter::AddCostumeParameter(const std::string& category, const std::string& name,
                                                  const std::string& key) {
    CoordinateCostume costume;
    costume.key = key;
    costume.nameImage = kCostumeImages + "name/" + key + ".png";
    costume.thumbnail = kCostumeImages + "thum/" + key + ".png";
    costume.textImage = kCostumeImages + "text/" + key + ".png";
    costume.modelPath = CostumeModelPath(key);
    AddCostume(category, name, std::move(costume));
}

void CAppCoordianteParameter::AddExCostumeParameter(const std::string& category, const std::string& name,
                                                    const std::string& pack) {
    const std::string folder = kExtensionFolder + pack + "/";
    CoordinateCostume costume;
    // Marks the entry for EnableExtensionCostumes, which passes over entries without this flag;
    // designs and colours of a pack carry their own.
    costume.fromExtension = 1;
    costume.key = pack;
    costume.nameImage = folder + "name/" + pack + ".png";
    costume.thumbnail = folder + "thum/" + pack + ".png";
    costume.textImage = folder + "text/" + pack + ".png";
    costume.modelPath = ExCostumeModelPath(pack);
    AddCostume(category, name, std::move(costume));
}

// A design for an unknown costume is dropped without notice. A second design with the same key is
// ignored, and the first keeps its colours.
void CAppCoordianteParameter::AddDesign(const std::string& category, const std::string& name,
                                        CoordinateDesign design) {
    if (CoordinateCostume* costume = FindCostumeToChange(category, name)) {
        // The key is copied so that it does not depend on the design, which is moved from in the
        // next statement.
        const std::string key = design.key;
        costume->designs.emplace(key, std::move(design));
    }
}

void CAppCoordianteParameter::AddCostumeParameterDesign(const std::string& category, const std::string& name,
                                                        const std::string& design) {
    CoordinateDesign d;
    d.key = design;
    d.image = kCostumeImages + "design/" + design + ".png";
    AddDesign(category, name, std::move(d));
}

void CAppCoordianteParameter::AddExCostumeParameterDesign(const std::string& category, const std::string& name,
                                                          const std::string& design, const std::string& pack) {
    CoordinateDesign d;
    d.fromExtension = 1;
    d.key = design;
    d.image = kExtensionFolder + pack + "/design/" + design + ".png";
    AddDesign(category, name, std::move(d));
}

// Colours are appended without a check for duplicates, so adding one twice gives two entries. The
// order of adding is the order that GetColor counts in.
void CAppCoordianteParameter::AddColor(const std::string& category, const std::string& name,
                                       const std::string& design, CoordinateColor color) {
    if (CoordinateDesign* d = FindDesignToChange(category, name, design)) d->colors.push_back(std::move(color));
}

// The file name goes into both paths: folder "a" and file "a_01" give a texture ending in
// "coordinate/a/a_01" and the swatch "media/cg/sys/cos/color/a_01.png". SetColorValue searches the
// swatch path, SetEnabledCostume the texture path.
void CAppCoordianteParameter::AddCostumeParameterColor(const std::string& category, const std::string& name,
                                                       const std::string& design, const std::string& folder,
                                                       const std::string& file) {
    CoordinateColor color;
    color.texturePath = ColorTexturePath(folder, file);
    color.swatchImage = kCostumeImages + "color/" + file + ".png";
    AddColor(category, name, design, std::move(color));
}

void CAppCoordianteParameter::AddExCostumeParameterColor(const std::string& category, const std::string& name,
                                                         const std::string& design, const std::string& pack,
                                                         const std::string& file) {
    CoordinateColor color;
    color.fromExtension = 1;
    color.texturePath = ExColorTexturePath(pack, file);
    color.swatchImage = kExtensionFolder + pack + "/color/" + file + ".png";
    AddColor(category, name, design, std::move(color));
}

// Runs the setter on the first colour, in order of adding, whose swatch path contains the part.
// The match is by piece, so "a_1" also fits "a_12.png"; the part should be long enough to single
// out one colour. Without a match nothing is changed.
template <typename Set>
void CAppCoordianteParameter::SetColorValue(const std::string& category, const std::string& name,
                                            const std::string& design, const std::string& part, Set set) {
    CoordinateDesign* d = FindDesignToChange(category, name, design);
    if (!d) return;
    for (CoordinateColor& color : d->colors) {
        if (Contains(color.swatchImage, part)) {
            set(color);
            return;
        }
    }
}

// This setter and the ones after it differ only in the field they write. They must follow the
// adding of the colour, since a value for a missing one is lost silently.
void CAppCoordianteParameter::AddCostumeParameterMainstream(const std::string& category, const std::string& name,
                                                            const std::string& design, const std::string& part,
                                                            int value) {
    SetColorValue(category, name, design, part, [value](CoordinateColor& c) { c.mainstream = value; });
}

void CAppCoordianteParameter::AddCostumeParameterSubculture(const std::string& category, const std::string& name,
                                                            const std::string& design, const std::string& part,
                                                            int value) {
    SetColorValue(category, name, design, part, [value](CoordinateColor& c) { c.subculture = value; });
}

void CAppCoordianteParameter::AddCostumeParameterActive(const std::string& category, const std::string& name,
                                                        const std::string& design, const std::string& part,
                                                        int value) {
    SetColorValue(category, name, design, part, [value](CoordinateColor& c) { c.active = value; });
}

void CAppCoordianteParameter::AddCostumeParameterPassive(const std::string& category, const std::string& name,
                                                         const std::string& design, const std::string& part,
                                                         int value) {
    SetColorValue(category, name, design, part, [value](CoordinateColor& c) { c.passive = value; });
}

// Client numbers count from 1 and the array from 0, so Client1 writes client[0] and Client4 writes
// client[3].
void CAppCoordianteParameter::AddCostumeParameterClient1(const std::string& category, const std::string& name,
                                                         const std::string& design, const std::string& part,
                                                         float value) {
    SetColorValue(category, name, design, part, [value](CoordinateColor& c) { c.client[0] = value; });
}

void CAppCoordianteParameter::AddCostumeParameterClient2(const std::string& category, const std::string& name,
                                                         const std::string& design, const std::string& part,
                                                         float value) {
    SetColorValue(category, name, design, part, [value](CoordinateColor& c) { c.client[1] = value; });
}

void CAppCoordianteParameter::AddCostumeParameterClient3(const std::string& category, const std::string& name,
                                                         const std::string& design, const std::string& part,
                                                         float value) {
    SetColorValue(category, name, design, part, [value](CoordinateColor& c) { c.client[2] = value; });
}

void CAppCoordianteParameter::AddCostumeParameterClient4(const std::string& category, const std::string& name,
                                                         const std::string& design, const std::string& part,
                                                         float value) {
    SetColorValue(category, name, design, part, [value](CoordinateColor& c) { c.client[3] = value; });
}

// Enables a single colour, unlike EnableDesign, which enables all colours of the design. Returns 0
// on success and -1 when the costume, the design or a matching colour is missing; in that case no
// flag has been touched.
int CAppCoordianteParameter::SetEnabledCostume(const std::string& category, const std::string& name,
                                               const std::string& design, const std::string& part) {
    CoordinateCostume* costume = FindCostumeToChange(category, name);
    CoordinateDesign* d = FindDesignToChange(category, name, design);
    if (!costume || !d) return -1;
    for (CoordinateColor& color : d->colors) {
        if (Contains(color.texturePath, part)) {
            // The design and the costume are switched on with the colour, because GetEnabledDesign
            // and GetEnabledCostume would otherwise still answer with empty records.
            color.enabled = d->enabled = costume->enabled = 1;
            return 0;
        }
    }
    return -1;
}

// The first call for a costume creates its row with zeros for all the rule kinds, and later calls
// change one value each. An unknown category still leaves the row behind, and the mere presence of
// a row matters to IsExclusiveCostume.
void CAppCoordianteParameter::SetCoordinateRule(const std::string& costumeKey, const std::string& categoryKey,
                                                int value) {
    auto [row, added] = coordinateRules_.try_emplace(costumeKey);
    if (added) {
        for (int kind : kRuleRowKinds) row->second[kind] = 0;
    }
    const int kind = GetPartKindOfCategory(categoryKey);
    // Kind 0 means the category key is unknown; storing it would add an entry that belongs to no
    // part.
    if (kind != 0) row->second[kind] = value;
}

// Replaces the whole record of the kind, so all values must be passed each time.
void CAppCoordianteParameter::SetRemovedCoordinateParameter(int kind, int mainstream, int subculture, int active,
                                                            int passive, float client1, float client2,
                                                            float client3) {
    removedParts_[kind] = RemovedPartParameter{mainstream, subculture, active, passive, {client1, client2, client3}};
}

// The empty category has no costumes, so searches and loops built on this result need no test of
// their own for a missing category.
const CoordinateCategory& CAppCoordianteParameter::FindCategory(const std::string& category) const {
    auto c = categories_.find(category);
    return c == categories_.end() ? kEmptyCategory : c->second;
}

const CoordinateCostume& CAppCoordianteParameter::FindCostume(const std::string& category,
                                                              const std::string& name) const {
    const CoordinateCategory& c = FindCategory(category);
    auto costume = c.costumes.find(name);
    return costume == c.costumes.end() ? kEmptyCostume : costume->second;
}

// A costume that is not enabled looks the same to the caller as one that does not exist: both give
// the empty record.
const CoordinateCostume& CAppCoordianteParameter::GetEnabledCostume(const std::string& category,
                                                                    const std::string& name) const {
    const CoordinateCostume& costume = FindCostume(category, name);
    return costume.enabled ? costume : kEmptyCostume;
}

// Both the costume and the design must be enabled; the flags of the colours are not looked at.
const CoordinateDesign& CAppCoordianteParameter::GetEnabledDesign(const std::string& category,
                                                                  const std::string& name,
                                                                  const std::string& design) const {
    const CoordinateCostume& costume = GetEnabledCostume(category, name);
    auto d = costume.designs.find(design);
    return d != costume.designs.end() && d->second.enabled ? d->second : kEmptyDesign;
}

// With all set, the index counts every colour of the design; otherwise it counts the enabled ones
// only. For colours flagged 0, 1, 1, index 1 gives the second colour with all set and the third
// without. The enabled flags of the costume and the design play no part here.
const CoordinateColor& CAppCoordianteParameter::GetColor(const std::string& category, const std::string& name,
                                                         const std::string& design, unsigned index, int all) const {
    const CoordinateCostume& costume = FindCostume(category, name);
    auto d = costume.designs.find(design);
    // An index past the full list can be turned away for both ways of counting, as there are never
    // more enabled colours than colours.
    if (d == costume.designs.end() || index >= d->second.colors.size()) return kEmptyColor;
    if (all != 0) return d->second.colors[index];
    unsigned enabled = 0;
    for (const CoordinateColor& color : d->second.colors) {
        if (!color.enabled) continue;
        if (enabled == index) return color;
        ++enabled;
    }
    return kEmptyColor;
}

// Counts by the same rule as GetColor, so with the same value of all the valid indexes run from 0
// to this count minus 1.
int CAppCoordianteParameter::GetColorCount(const std::string& category, const std::string& name,
                                           const std::string& design, int all) const {
    const CoordinateCostume& costume = FindCostume(category, name);
    auto d = costume.designs.find(design);
    if (d == costume.designs.end()) return 0;
    int count = 0;
    for (const CoordinateColor& color : d->second.colors) {
        if (all != 0 || color.enabled) ++count;
    }
    return count;
}

void CAppCoordianteParameter::GetCostumeNames(const std::string& category, std::vector<std::string>& out,
                                              int all) const {
    // Clearing first means that a missing category leaves an empty list and not the names of an
    // earlier call.
    out.clear();
    for (const auto& [name, costume] : FindCategory(category).costumes) {
        if (all != 0 || costume.enabled) out.push_back(name);
    }
}

void CAppCoordianteParameter::GetDesignNames(const std::string& category, const std::string& name,
                                             std::vector<std::string>& out, int all) const {
    out.clear();
    for (const auto& [key, design] : FindCostume(category, name).designs) {
        if (all != 0 || design.enabled) out.push_back(key);
    }
}

// The answer 0 covers a missing row and a missing kind as well as a stored 0; a caller that must
// tell them apart has to check for the row itself.
int CAppCoordianteParameter::GetCoordinateRule(const std::string& costumeKey, int kind) const {
    auto row = coordinateRules_.find(costumeKey);
    if (row == coordinateRules_.end()) return 0;
    auto value = row->second.find(kind);
    return value == row->second.end() ? 0 : value->second;
}

int CAppCoordianteParameter::IsExclusiveCostume(const std::string& costumeKey) const {
    // Needed because GetCoordinateRule also gives 0 for a missing row: without this test, a
    // costume that has no rules would count as exclusive.
    if (!coordinateRules_.count(costumeKey)) return 0;
    for (int kind : kClothingKinds) {
        if (GetCoordinateRule(costumeKey, kind) != 0) return 0;
    }
    return 1;
}

// Returns a copy, since the default for an unknown kind is a temporary that a reference could not
// outlive.
RemovedPartParameter CAppCoordianteParameter::GetRemovedCoordinateParameter(int kind) const {
    auto it = removedParts_.find(kind);
    return it == removedParts_.end() ? RemovedPartParameter{} : it->second;
}

// Enables the costume, the design and all its colours together. The seen flags are left alone, so
// entries not yet seen show up as new at the next UpdateNewFlags.
int CAppCoordianteParameter::EnableDesign(const std::string& category, const std::string& name,
                                          const std::string& design) {
    CoordinateCostume* costume = FindCostumeToChange(category, name);
    CoordinateDesign* d = FindDesignToChange(category, name, design);
    if (!costume || !d) return -1;
    costume->enabled = d->enabled = 1;
    for (CoordinateColor& color : d->colors) color.enabled = 1;
    return 0;
}

// Finds the part kind from the model name, then searches that category for a design whose key
// equals the name. Returns 1 if one was still locked and 0 otherwise. With testOnly set the answer
// is the same but nothing is enabled, so a caller can ask first.
int CAppCoordianteParameter::UnlockDesign(const std::string& modelName, int testOnly) {
    const int partKind = CAppModel::GetPartKind(modelName);
    // Designs are unlocked in the categories of worn parts; skin and extra costumes are never handed out.
    if (partKind == kPartSkin || partKind == kPartExtra || partKind == kPartPants) return 0;
    const char* category = GetCategoryKeyOfPart(partKind);
    // Kinds without a category give null, which must not reach the map lookup, where it would be
    // turned into a string.
    if (!category) return 0;
    auto c = categories_.find(category);
    if (c == categories_.end()) return 0;
    for (auto& [name, costume] : c->second.costumes) {
        for (auto& [key, design] : costume.designs) {
            if (key != modelName || design.enabled) continue;
            // Changing the tree inside the loop does no harm to the iteration, because
            // EnableDesign only sets flags and adds or removes nothing.
            if (!testOnly) EnableDesign(category, name, key);
            return 1;
        }
    }
    return 0;
}

// Switches on the pack entries that are still locked and marks them unseen, so that UpdateNewFlags
// reports them as new. Each level is tested for its own fromExtension flag. The result is always
// 0.
int CAppCoordianteParameter::EnableExtensionCostumes() {
    for (auto& [key, category] : categories_) {
        for (auto& [name, costume] : category.costumes) {
            // An enabled costume is skipped with everything below it, so repeated calls do not
            // reset its seen flags.
            if (!costume.fromExtension || costume.enabled) continue;
            costume.enabled = 1;
            costume.seen = 0;
            for (auto& [designKey, design] : costume.designs) {
                if (!design.fromExtension || design.enabled) continue;
                design.enabled = 1;
                design.seen = 0;
                for (CoordinateColor& color : design.colors) {
                    if (!color.fromExtension || color.enabled) continue;
                    color.enabled = 1;
                    color.seen = 0;
                }
            }
        }
    }
    return 0;
}

// Only enabled entries are marked; the seen flag of a locked one stays as it is, so it can still
// appear as new once enabled. The isNew marks do not change until UpdateNewFlags runs.
void CAppCoordianteParameter::MarkAllSeen() {
    for (auto& [key, category] : categories_) {
        for (auto& [name, costume] : category.costumes) {
            if (costume.enabled) costume.seen = 1;
            for (auto& [designKey, design] : costume.designs) {
                if (design.enabled) design.seen = 1;
                for (CoordinateColor& color : design.colors) {
                    if (color.enabled) color.seen = 1;
                }
            }
        }
    }
}

// Rebuilds the marks from nothing on each call. The summary collects what is new at any level of a
// costume: if costume and design have been seen but one colour has not, the costume's isNew stays
// 0 while newSummary holds kNewColor.
void CAppCoordianteParameter::UpdateNewFlags() {
    for (auto& [key, category] : categories_) {
        for (auto& [name, costume] : category.costumes) {
            costume.isNew = 0;
            // Flags are only ever added below, so without this reset old ones would remain after
            // everything has been seen.
            costume.newSummary = 0;
            if (costume.enabled && !costume.seen) {
                costume.isNew = 1;
                costume.newSummary |= kNewCostume;
            }
            for (auto& [designKey, design] : costume.designs) {
                design.isNew = 0;
                if (design.enabled && !design.seen) {
                    design.isNew = 1;
                    costume.newSummary |= kNewDesign;
                }
                for (CoordinateColor& color : design.colors) {
                    color.isNew = 0;
                    if (color.enabled && !color.seen) {
                        color.isNew = 1;
                        costume.newSummary |= kNewColor;
                    }
                }
            }
        }
    }
}

}  // namespace Tavimora
