// Rebuilding the heroine's look after the queue is applied: the worn parts shown, what one garment hides of
// another, the leggings that fit high heels, the hip picture, then the skin, a fresh scene instance and the
// physics variant of the bottoms.
#include <initializer_list>

#include "app/app.h"
#include "gamelib/model.h"
#include "heroine/app_model.h"
#include "heroine/costume_database.h"
#include "korvo/korvo.h"

namespace Tavimora {

namespace {

constexpr int kMeshNameSize = 512;
constexpr int kObjectNameSize = 1024;

using OutfitNames::Contains;
// An empty list matches nothing.
bool ContainsAny(const std::string& text, std::initializer_list<const char*> pieces) {
    for (const char* piece : pieces)
        if (Contains(text, piece)) return true;
    return false;
}

// The hip's pictures, each taken when a fresh draw falls below its threshold; the last one otherwise.
constexpr const char* kHipFolder = "media/3d/st/lumira/coordinate/body_hip/";
struct HipPicture {
    float below;
    const char* file;
};
// Each row draws anew, so the thresholds are not shares of one draw. With even draws the first
// picture comes up in 0.2 of cases, the second in 0.8 * 0.4 = 0.32, the third in 0.48 * 0.6 =
// 0.288, the fourth in about 0.154 and the last in about 0.038.
constexpr HipPicture kHipPictures[] = {
    {0.2f, "body_hip_00a.png"}, {0.4f, "body_hip_00b.png"}, {0.6f, "body_hip_00c.png"}, {0.8f, "body_hip_00d.png"}};
constexpr const char* kLastHipPicture = "body_hip_00e.png";

// Pant legs over the leg sections ("leg" materials with a section digit), first match wins.
struct LegCover {
    // The marks are looked for in the name of the covering object, the sections in the names of
    // the materials to be hidden.
    std::initializer_list<const char*> marks;
    std::initializer_list<const char*> sections;
};
const LegCover kPantsCovers[] = {
    {{"pantshot", "bo_minipolo"}, {"1"}},
    {{"pantsshort"}, {"1", "2"}},
    {{"pantshalf"}, {"1", "2", "3"}},
    {{"pantslong", "bo_jersey"}, {"1", "2", "3", "4"}},
};
// An object has to carry one of these marks before the rows above are tried; one that then matches
// no row hides nothing.
constexpr std::initializer_list<const char*> kPantsMarks = {"pants", "bo_jersey", "bo_minipolo"};

// Boots over pant legs (materials of long pants and jerseys with a section digit), first match wins.
const LegCover kBootCovers[] = {
    {{"foot_thighhighboots"}, {"2", "3"}},
    {{"foot_westernboots", "foot_longboots", "foot_shortboots", "foot_shortboots_tiger"}, {"3"}},
};

std::string ObjectAt(Korvo::IModel* data, int index) {
    char name[kObjectNameSize] = {};
    data->GetPartNameAt(index, name, kObjectNameSize);
    return name;
}

// `size` is the limit told to the engine and must not exceed kObjectNameSize, the real size of the
// buffer.
std::string FileOf(Korvo::IModel* data, const std::string& object, int size) {
    char group[kObjectNameSize] = {};
    data->GetPartName(object.c_str(), group, size);
    return group;
}

bool IsShown(Korvo::IModel* data, const std::string& object, int groupSize = kObjectNameSize) {
    return data->IsPartVisible(FileOf(data, object, groupSize).c_str(), object.c_str()) != 0;
}

// Hides, on every visible object, the materials whose name contains one of `marks` and one of `sections`.
void HideMaterials(Korvo::IModel* data, std::initializer_list<const char*> marks,
                   std::initializer_list<const char*> sections) {
    const int count = data->GetPartCount();
    for (int i = 0; i < count; ++i) {
        const std::string object = ObjectAt(data, i);
        const std::string file = FileOf(data, object, kMeshNameSize);
        if (!data->IsPartVisible(file.c_str(), object.c_str())) continue;
        const int materials = data->GetMaterialCount(file.c_str(), object.c_str());
        for (int k = 0; k < materials; ++k) {
            char material[kMeshNameSize] = {};
            data->GetMaterialName(file.c_str(), object.c_str(), k, material, kMeshNameSize);
            const std::string name = material;
            // The section digit counts anywhere in the name. This step only hides; a section comes
            // back when a later rebuild shows the materials again, in ShowWornParts for worn files
            // and in ApplyObjectRules for the bare legs.
            if (ContainsAny(name, marks) && ContainsAny(name, sections))
                data->SetMaterialVisible(object.c_str(), material, 0);
        }
    }
}

// The costume key of a model file: its file name without ".mdl" (the whole path when it has no ".mdl").
std::string CostumeKeyOf(const std::string& modelFile) {
    // "x/bo_jersey.mdl" loses the four characters of ".mdl" and then everything up to the last
    // slash, which leaves "bo_jersey".
    std::string name = modelFile;
    const std::size_t extension = name.find(".mdl");
    if (extension == std::string::npos) return name;
    name.erase(extension, 4);
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// What ShowWornParts learns about the whole outfit before ApplyObjectRules judges single objects.
// hipRule starts at 1, so with nothing worn the hip is shown and gets a picture.
struct CAppModel::DressFacts {
    bool pants = false, bikini = false, sports = false, jersey = false, minipolo = false;
    bool highheel = false, noHand = false, exLeg = false, exHand = false, exHeadphone = false;
    int skinLimit = 0;
    bool exModel = false;
    int hipRule = 1;
};

void CAppModel::Remake() {
    if (!model_ || !model_->GetModelData()) return;
    // The order matters: the queue must be applied before the worn parts are read, the facts must
    // be complete before the object rules use them, and the covering rules come after the object
    // rules, which would otherwise show the covered leg sections again. A failed load in the queue
    // does not stop the rebuild.
    ApplyPartChanges();
    Korvo::IModel* data = model_->GetModelData();
    DressFacts facts;
    ShowWornParts(data, facts);
    ApplyObjectRules(data, facts);
    ApplyCoveringRules(data);
    ApplySkin(data, facts.skinLimit);
    model_->Setup();
    SetBottomsPhysics(0);
}

void CAppModel::ShowWornParts(Korvo::IModel* data, DressFacts& facts) {
    const PartRecord& outer = wornParts_[kPartOuter];
    // A worn outer garment hides the back materials of tops and extra costumes, unless its file
    // name or path contains "neko".
    const bool hidesBacks = outer.flag != 0 && !Contains(outer.modelFile, "neko");
    CAppCoordianteParameter* database = GetApp() ? GetApp()->GetCoordinateParameter() : nullptr;
    for (auto& [kind, record] : wornParts_) {
        // An empty file name would address every file of the model.
        if (record.key.empty()) continue;
        const char* key = record.key.c_str();
        // Hidden first and shown again only if flagged, so a record that has a file but no flag
        // stays out of sight.
        data->SetPartVisibleByFile(key, nullptr, 0);
        if (!record.flag) continue;
        data->SetPartVisibleByFile(key, nullptr, 1);
        // Brings back the materials that an earlier rebuild hid in this file, such as backs under
        // an outer garment or trouser sections under boots; the rules that follow hide again what
        // is covered now.
        data->SetFileMaterialVisible(key, nullptr, nullptr, 1);
        const int meshes = data->GetMeshCount(key);
        for (int i = 0; i < meshes; ++i) {
            char buffer[kMeshNameSize] = {};
            data->GetMeshName(key, i, buffer, kMeshNameSize);
            const std::string mesh = buffer;
            if ((kind == kPartTops || kind == kPartExtra) && hidesBacks) {
                const int materials = data->GetMaterialCount(key, buffer);
                for (int j = 0; j < materials; ++j) {
                    char material[kMeshNameSize] = {};
                    data->GetMaterialName(key, buffer, j, material, kMeshNameSize);
                    if (Contains(material, "back")) data->SetMaterialVisible(buffer, material, 0);
                }
            }
            // The facts only ever turn true, so one matching part or mesh is enough. Garment types
            // are read from the file name, shoes, gloves and extra pieces from the mesh names: a
            // mesh "acs_arm_mitten" sets noHand, and ApplyObjectRules then hides the object
            // "hand".
            facts.pants |= Contains(record.key, "pants");
            facts.bikini |= Contains(record.key, "bo_bikini");
            facts.sports |= Contains(record.key, "bo_sports");
            facts.jersey |= Contains(record.key, "bo_jersey");
            facts.minipolo |= Contains(record.key, "bo_minipolo");
            facts.highheel |= Contains(mesh, "foot_") && Contains(mesh, "_highheel");
            facts.noHand |= ContainsAny(mesh, {"acs_arm_boxerglove", "acs_arm_cat", "acs_arm_glove", "acs_arm_mitten",
                                               "acs_arm_nabe"}) ||
                            (Contains(mesh, "acs_") && Contains(mesh, "nohand"));
            const bool extra = Contains(mesh, "ex_");
            facts.exLeg |= extra && Contains(mesh, "leg");
            facts.exHand |= extra && Contains(mesh, "hand");
            facts.exHeadphone |= extra && Contains(mesh, "headphone");
            if (ContainsAny(mesh, {"ex_velo", "ex_qordelin", "ex_sarune"}) || (extra && Contains(mesh, "skinlimit")))
                facts.skinLimit = 1;
        }
        facts.exModel |= Contains(record.modelFile, "ex");
        facts.hipRule = database ? database->GetCoordinateRule(CostumeKeyOf(record.modelFile), kPartPants) : 0;
    }
}

void CAppModel::ApplyObjectRules(Korvo::IModel* data, const DressFacts& facts) {
    const int count = data->GetPartCount();
    for (int i = 0; i < count; ++i) {
        const std::string n = ObjectAt(data, i);
        const char* object = n.c_str();
        if (Contains(n, "body_hip")) {
            // Three steps, the later one winning: shown by default, hidden under the listed
            // garments, shown again with a picture when the hip rule is not 0. A rule of 0 leaves
            // the decision to the garments.
            data->SetPartVisible(object, 1);
            if (facts.pants || facts.bikini || facts.jersey || facts.sports || facts.minipolo || facts.exModel)
                data->SetPartVisible(object, 0);
            if (facts.hipRule != 0) {
                data->SetPartVisible(object, 1);
                ApplyHipTexture(data, object);
            }
        }
        // An extra costume with legs of its own replaces every "leg" object that lacks "ex" in its
        // name. Both outcomes are set, so the objects return once that costume is gone.
        if (Contains(n, "leg")) data->SetPartVisible(object, facts.exLeg && !Contains(n, "ex") ? 0 : 1);
        // Sections of the bare legs that pants hid at an earlier rebuild show again; the covering rules below
        // hide those that the pants worn now cover.
        if (Contains(n, "leg") && !Contains(n, "leg_")) data->SetMaterialVisible(object, nullptr, 1);
        // The whole name is compared, since a glove or an extra costume may have "hand" in its own
        // object names and must stay visible.
        if (n == "hand") data->SetPartVisible(object, facts.exHand || facts.noHand ? 0 : 1);
        if (Contains(n, "headphone")) data->SetPartVisible(object, facts.exHeadphone && !Contains(n, "ex") ? 0 : 1);
        if (Contains(n, "leg_") && IsShown(data, n)) {
            const bool heelCut = Contains(n, "_highheel");
            // Leggings show only in the cut that fits the shoes. With high heels on,
            // "leg_x_highheel" is shown and "leg_x" is not; with other shoes or none it is the
            // reverse.
            data->SetMaterialVisible(object, nullptr, heelCut == facts.highheel ? 1 : 0);
        }
    }
}

void CAppModel::ApplyHipTexture(Korvo::IModel* data, const char* object) {
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    // Graphics can only be set here if there is an app, so this check also covers the GetApp call
    // that follows.
    if (!graphics) return;
    Korvo::CRandom random(GetApp()->GetTime());
    const char* file = kLastHipPicture;
    for (const HipPicture& picture : kHipPictures) {
        if (random.GetFloat(0.0f, 1.0f) < picture.below) {
            file = picture.file;
            break;
        }
    }
    Korvo::ITexture* texture = graphics->LoadTexture((std::string(kHipFolder) + file).c_str(), 1, 0);
    // If the picture cannot be loaded, the hip keeps the texture it has.
    if (!texture) return;
    data->SetPartTexture(object, nullptr, texture);
    texture->Release();
}

void CAppModel::ApplyCoveringRules(Korvo::IModel* data) {
    const int count = data->GetPartCount();
    for (int i = 0; i < count; ++i) {
        const std::string n = ObjectAt(data, i);
        // Only visible trousers cover anything. An object with "pantshalf" in its name hides the
        // leg materials with 1, 2 or 3 in theirs and leaves section 4 bare.
        if (ContainsAny(n, kPantsMarks) && IsShown(data, n)) {
            for (const LegCover& cover : kPantsCovers) {
                if (!ContainsAny(n, cover.marks)) continue;
                HideMaterials(data, {"leg"}, cover.sections);
                break;
            }
        }
        for (const LegCover& cover : kBootCovers) {
            if (!ContainsAny(n, cover.marks)) continue;
            // Boots hide the trouser legs they enclose: a visible "foot_longboots" takes away
            // section 3 of long pants and jerseys, "foot_thighhighboots" sections 2 and 3. The
            // search ends at the first matching row even if the boots are hidden.
            if (IsShown(data, n)) HideMaterials(data, {"bo_pantslong", "bo_jersey"}, cover.sections);
            break;
        }
    }
}

}  // namespace Tavimora
