// The heroine's skin colour (natural, tanned, swimsuit tan lines) and its pass over her materials during a
// rebuild, and the physics variants of her bottoms.
#include <map>

#include "app/app.h"
#include "gamelib/model.h"
#include "heroine/app_model.h"
#include "heroine/costume_database.h"
#include "korvo/korvo.h"

namespace Tavimora {

namespace {

constexpr int kNameSize = 512;
constexpr int kPhysicsNameSize = 256;
constexpr const char* kSkinFolder = "./media/3d/st/lumira/";
constexpr const char* kPhysicsMark = "physx";

using OutfitNames::Contains;

// The skin colours of the costume database, each recognised in a texture path by its mark; the first row
// whose mark matches wins, the last row has none.
struct SkinColour {
    const char* mark;
    const char* costume;
    const char* design;
};
// The row with the null mark must stay last, because SkinColourOf stops there whatever the name. A
// path holding "skin_hiyake02_00a" matches the first row and not the second, whose mark has "_00"
// where this name has "02".
constexpr SkinColour kSkinColours[] = {
    {"skin_hiyake02", "0030_セクシー水着あと", "skin_hiyake02_00"},
    {"skin_hiyake_00", "0020_こんがり小麦色", "skin_hiyake_00"},
    {nullptr, "0010_ナチュラル", "skin_normal_00"},
};

// The result refers to the static table, so it can be kept. An empty or unknown name ends at the
// natural row.
const SkinColour& SkinColourOf(const std::string& name) {
    for (const SkinColour& row : kSkinColours)
        if (!row.mark || Contains(name, row.mark)) return row;
    return kSkinColours[std::size(kSkinColours) - 1];
}

// The region pictures of a skin: body, head, blush.
struct SkinFiles {
    const char* mark;  // in the worn skin texture; null: natural skin
    const char* body;
    const char* head;
    const char* tere;
};
// Both tans share their head and blush pictures and differ only in the body picture. ApplySkin
// looks for these marks in skinTexture_, so they must stay pieces of the colour texture paths in
// the database.
constexpr SkinFiles kSkinFiles[] = {
    {"hiyake_00", "coordinate/skin_hiyake/skin_hiyake_00a.png", "head_hiyake.png", "head_hiyake_tere.png"},
    {"hiyake02", "coordinate/skin_hiyake02/skin_hiyake02_00a.png", "head_hiyake.png", "head_hiyake_tere.png"},
};
constexpr SkinFiles kNaturalSkin = {nullptr, "body_base.png", "head_normal.png", "head_tere.png"};

constexpr const char* kBodyRegion = "body";
constexpr const char* kHeadRegion = "head";
constexpr const char* kTereRegion = "tere";

}  // namespace

// Gives back the reference taken by LoadTexture. A copied CSkin would release the same texture
// twice; the null test covers a region that holds no texture.
CAppModel::CSkin::~CSkin() {
    if (texture) texture->Release();
}

// Stores the first enabled colour of the matching design. If none is enabled, GetColor answers
// with its empty record and skinTexture_ becomes empty, which GetWornSkin and ApplySkin both read
// as natural skin.
void CAppModel::AttachSkinColor(const std::string& name) {
    const SkinColour& skin = SkinColourOf(name);
    CAppCoordianteParameter* database = GetApp() ? GetApp()->GetCoordinateParameter() : nullptr;
    skinTexture_ = database ? database->GetColor(GetCategoryKeyOfPart(kPartSkin), skin.costume, skin.design, 0, 0).texturePath
                            : std::string();
}

// Works the costume out again from the stored texture path, as only that path is kept. The model
// path is empty while the costume is not enabled.
void CAppModel::GetWornSkin(std::string& modelFile, std::string& texture) const {
    texture = skinTexture_;
    CAppCoordianteParameter* database = GetApp() ? GetApp()->GetCoordinateParameter() : nullptr;
    modelFile = database ? database->GetEnabledCostume(GetCategoryKeyOfPart(kPartSkin),
                                                       SkinColourOf(skinTexture_).costume).modelPath
                         : std::string();
}

void CAppModel::ApplySkin(Korvo::IModel* data, int skinLimit) {
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    if (!graphics) return;
    SkinFiles files = kNaturalSkin;
    // A non-zero limit keeps the natural pictures whatever skinTexture_ says.
    if (skinLimit == 0) {
        for (const SkinFiles& row : kSkinFiles) {
            if (!Contains(skinTexture_, row.mark)) continue;
            files = row;
            break;
        }
    }
    // Built in place so that each region owns its texture once.
    std::map<std::string, CSkin> regions;
    // The pieces cover natural and tanned names alike, so a material is found whichever skin its
    // name carries, also on the way back from a tan to natural.
    regions.try_emplace(kBodyRegion, files.body, std::vector<std::string>{"body_base", "skin_hiyake_00a", "skin_hiyake02_00a"});
    regions.try_emplace(kHeadRegion, files.head, std::vector<std::string>{"head_normal", "head_hiyake"});
    regions.try_emplace(kTereRegion, files.tere, std::vector<std::string>{});
    // The textures live as long as the local map; each is released when it goes out of scope at
    // the end of the method.
    for (auto& [name, region] : regions)
        region.texture = graphics->LoadTexture((std::string(kSkinFolder) + region.file).c_str(), 1, 0);
    const char* order[] = {kBodyRegion, kHeadRegion, kTereRegion};

    const int count = data->GetPartCount();
    for (int i = 0; i < count; ++i) {
        char object[kNameSize] = {}, group[kNameSize] = {};
        data->GetPartNameAt(i, object, kNameSize);
        data->GetPartName(object, group, kNameSize);
        const int materials = data->GetMaterialCount(group, object);
        for (int k = 0; k < materials; ++k) {
            char material[kNameSize] = {};
            data->GetMaterialName(group, object, k, material, kNameSize);
            Korvo::IMaterial* found = data->GetMaterial(group, object, material);
            if (!found) continue;
            char textureName[kNameSize] = {};
            found->GetName(textureName, kNameSize);
            for (const char* name : order) {
                CSkin& region = regions.at(name);
                // This compares pointers, not text, and works because the order array holds the
                // very same constant. The blush is laid over each material found, whatever its
                // name, so its list of pieces stays empty.
                if (name == kTereRegion) {
                    data->SetLayerTexture(group, object, material, kTereRegion, region.texture);
                    continue;
                }
                for (const std::string& piece : region.replaces) {
                    if (!Contains(textureName, piece.c_str())) continue;
                    data->SetTexture(group, object, material, region.texture);
                    break;
                }
            }
        }
    }
}

// Shows either the physics meshes of the worn bottoms or their plain counterparts. All names are
// read first, because the choice depends on whether at least one mesh carries the mark.
void CAppModel::SetBottomsPhysics(int physxOff) {
    if (!model_ || !model_->GetModelData() || !model_->GetSceneModel()) return;
    Korvo::IModel* data = model_->GetModelData();
    Korvo::ISceneModel* scene = model_->GetSceneModel();
    const std::string& part = wornParts_[kPartBottoms].key;
    if (part.empty()) return;
    std::vector<std::string> meshes;
    bool hasVariant = false;
    const int count = data->GetMeshCount(part.c_str());
    for (int i = 0; i < count; ++i) {
        char mesh[kPhysicsNameSize] = {};
        data->GetMeshName(part.c_str(), i, mesh, kPhysicsNameSize);
        meshes.emplace_back(mesh);
        hasVariant |= Contains(mesh, kPhysicsMark);
    }
    // Without this exit, bottoms that have only plain meshes would vanish whenever physxOff is 0.
    if (!hasVariant) return;
    for (const std::string& mesh : meshes) {
        const bool physics = Contains(mesh, kPhysicsMark);
        // With physxOff 0 a mesh marked "physx" gets 1 and a plain one 0; with physxOff 1 the two
        // values swap.
        const int visible = physxOff != 0 ? !physics : physics;
        scene->SetPartVisibleByFile(part.c_str(), mesh.c_str(), visible);
    }
}

}  // namespace Tavimora
