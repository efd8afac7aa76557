/*
 * Holds one engine model and its scene instance by reference, and changes the model's parts,
 * materials and textures by name. Callers pass paths, which are cut down to the file name that
 * identifies a part. ApplyMaterials walks through the materials and passes each one's texture name
 * to ApplyTextureParameter, which looks up the toon and shadow values. SetMeshTexture gives a
 * single part new textures and uses the same helper for skin materials. Methods that work on the
 * model do nothing until ReplaceModelData has stored one; ApplyTextureParameter leaves that check
 * to its callers.
 */
#include "gamelib/model_base.h"

#include <vector>

#include "app/app.h"
#include "gamelib/heroine.h"

namespace Tavimora::Gamelib {

namespace {

constexpr int kNameSize = 1024;

// The part file of a path: its file name with the extension ("hair_front.mdl").
std::string PartFile(const std::string& path) {
    std::string part;
    ExtractFileName(path, part, 0);
    return part;
}

std::string TextureNameOf(Korvo::IMaterial* material) {
    // The zeroed buffer reads as an empty name should GetName write nothing.
    char name[kNameSize] = {};
    material->GetName(name, kNameSize);
    return name;
}

// The base body's materials that keep their look: "line" is left alone, these get toon value 0.
constexpr const char* kBaseBody = "lumira_base.mdl";
constexpr const char* kLineMaterial = "line";
constexpr const char* kFlatToonMaterials[] = {"head_normal", "head_mauth", "head_shadow_off", "eye_ncl1_2"};
constexpr const char* kBodyTexture = "media/3d/st/lumira/body_base.png";
constexpr const char* kHipTexture = "media/3d/st/lumira/coordinate/body_hip/body_hip.png";

}  // namespace

// "parts/hair.front.mdl" gives "hair.front.mdl", or "hair" with stripExtension, since the cut is
// at the first dot and not the last. A path without a slash is taken whole, and one that ends in a
// slash gives an empty name.
void ExtractFileName(const std::string& path, std::string& out, int stripExtension) {
    const std::size_t slash = path.find_last_of("/\\");
    out = slash == std::string::npos ? path : path.substr(slash + 1);
    if (stripExtension) out = out.substr(0, out.find('.'));
}

// The instance goes before the model data it was made from.
CModelBase::~CModelBase() {
    if (sceneModel_) sceneModel_->Release();
    if (modelData_) modelData_->Release();
}

// The old reference is dropped before the new pointer is stored, so passing the object already
// held needs a second reference, as AttachModelData takes. Null just empties the slot.
void CModelBase::ReplaceModelData(Korvo::IModel* data) {
    if (modelData_) modelData_->Release();
    modelData_ = data;
}

// Visibility is switched off on the other model before it is attached, so the new parts do not
// appear until SetMeshVisible names their file. The caller keeps its reference to the other model
// and releases it itself.
void CModelBase::MergeModel(Korvo::IModel* other) {
    if (!modelData_ || !other) return;
    other->SetPartVisible(nullptr, 0);
    modelData_->Attach(other);
}

void CModelBase::SetMeshVisible(const std::string& path, int visible) {
    if (modelData_) modelData_->SetPartVisibleByFile(PartFile(path).c_str(), nullptr, visible);
}

void CModelBase::EraseMesh(const std::string& path) {
    if (modelData_) modelData_->RemovePart(PartFile(path).c_str(), nullptr);
}

// Only the heroine's model passes the setting on; for other models the call has no effect.
void CModelBase::NotifyAppModel(int physxOff) {
    if (!heroine_ || !GetApp() || !GetApp()->GetHeroine()) return;
    GetApp()->GetHeroine()->SetBottomsPhysics(physxOff);
}

int CModelBase::SetMotionLoopAt(int motion, int loop) {
    return sceneModel_ ? sceneModel_->SetMotionLoop(motion, loop) : 0;
}

int CModelBase::SetSceneModel(Korvo::ISceneModel* sceneModel) {
    if (!sceneModel) return -1;
    if (sceneModel_) sceneModel_->Release();
    sceneModel_ = sceneModel;
    return 0;
}

// Drawing happens in pass 0 alone; other passes are accepted and return 0.
int CModelBase::RenderPass(int pass) {
    if (pass == 0 && sceneModel_) sceneModel_->Draw();
    return 0;
}

// A texture without a table entry is normal and counts as success, with the material left
// untouched. Only a toon texture that is named but cannot be loaded gives false, and that includes
// the case of no graphics object.
bool CModelBase::ApplyTextureParameter(const char* group, const char* part, const char* material,
                                       const std::string& textureName, bool baseBody) {
    const ITextureParameterTable* table = GetApp() ? GetApp()->GetTextureParameterTable() : nullptr;
    TextureParameterRecord record;
    if (!table || !table->GetTextureParameter(textureName, record)) return true;
    Korvo::IGraphics* graphics = GetApp()->GetGraphics();
    Korvo::ITexture* toon = graphics ? graphics->LoadTexture(record.toonTexture.c_str(), 1, 0) : nullptr;
    // A record that names no toon texture goes on with a null one, so its toon value, colour and
    // shadow settings still reach the material.
    if (!toon && !record.toonTexture.empty()) return false;
    float value = record.toonValue;
    bool leaveAlone = false;
    // The exceptions hold for the base body alone; the same material names in another part get the
    // values of their record.
    if (baseBody) {
        const std::string name = material;
        leaveAlone = name == kLineMaterial;
        for (const char* flat : kFlatToonMaterials)
            if (name == flat) value = 0.0f;
    }
    if (!leaveAlone) {
        modelData_->SetMaterialTexture(group, part, material, 1, toon, value, &record.toonColor);
        // The shadow flag follows from the value: 1 for a value above 0, otherwise 0.
        modelData_->SetMaterialParameter(group, part, material, record.shadowValue > 0 ? 1 : 0, record.shadowValue,
                                         &record.shadowColor);
    }
    if (toon) toon->Release();
    return true;
}

void CModelBase::ApplyMaterials() {
    if (!modelData_) return;
    char partName[kNameSize], groupName[kNameSize], materialName[kNameSize];
    const int parts = modelData_->GetPartCount();
    for (int i = 0; i < parts; ++i) {
        modelData_->GetPartNameAt(i, partName, kNameSize);
        modelData_->GetPartName(partName, groupName, kNameSize);
        // The whole group name has to match, so a part file that merely contains this name gets no
        // exceptions.
        const bool baseBody = std::string(groupName) == kBaseBody;
        const int materials = modelData_->GetMaterialCountOf(partName);
        for (int j = 0; j < materials; ++j) {
            modelData_->GetMaterialName(groupName, partName, j, materialName, kNameSize);
            Korvo::IMaterial* material = modelData_->GetMaterial(groupName, partName, materialName);
            if (!material) continue;
            // A named toon texture that cannot be loaded ends the whole operation.
            if (!ApplyTextureParameter(groupName, partName, materialName, TextureNameOf(material), baseBody)) return;
        }
    }
}

// Works in two ways, depending on how many textures the part uses now. With one, each material
// gets the given texture, except skin materials, which get the fixed body or hip texture. With
// several, the given texture is ignored, and textureName only tells which colour variant to load
// for each material. The caller's reference to the texture is not released here.
void CModelBase::SetMeshTexture(const std::string& path, Korvo::ITexture* texture, const std::string& textureName,
                                int, int, int) {
    if (!modelData_) return;
    const std::string part = PartFile(path);
    char meshName[kNameSize], materialName[kNameSize];

    // Does the part use more than one texture?
    bool several = false;
    std::string previous;
    bool first = true;
    const int meshes = modelData_->GetMeshCount(part.c_str());
    for (int i = 0; i < meshes; ++i) {
        modelData_->GetMeshName(part.c_str(), i, meshName, kNameSize);
        const int materials = modelData_->GetMaterialCount(part.c_str(), meshName);
        for (int j = 0; j < materials; ++j) {
            modelData_->GetMaterialName(part.c_str(), meshName, j, materialName, kNameSize);
            Korvo::IMaterial* material = modelData_->GetMaterial(part.c_str(), meshName, materialName);
            if (!material) continue;
            const std::string name = TextureNameOf(material);
            // Comparing neighbours is enough: if two names in the sequence differ, some adjacent
            // pair differs too. The flag first keeps the first name from being compared with the
            // empty start value.
            if (!first && name != previous) several = true;
            previous = name;
            first = false;
        }
    }

    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    if (!several) {
        for (int i = 0; i < meshes; ++i) {
            modelData_->GetMeshName(part.c_str(), i, meshName, kNameSize);
            const int materials = modelData_->GetMaterialCount(part.c_str(), meshName);
            for (int j = 0; j < materials; ++j) {
                modelData_->GetMaterialName(part.c_str(), meshName, j, materialName, kNameSize);
                const std::string name = materialName;
                const char* skin = nullptr;
                // The order of the tests matters: a material named "body_hip" contains both words
                // and gets the body texture.
                if (name.find("body") != std::string::npos || name.find("leg_skin") != std::string::npos) {
                    skin = kBodyTexture;
                } else if (name.find("hip") != std::string::npos) {
                    skin = kHipTexture;
                }
                if (!skin) {
                    modelData_->SetTexture(part.c_str(), meshName, materialName, texture);
                    continue;
                }
                Korvo::ITexture* loaded = graphics ? graphics->LoadTexture(skin, 1, 0) : nullptr;
                if (!loaded) break;  // the remaining materials of this mesh are skipped
                modelData_->SetTexture(part.c_str(), meshName, materialName, loaded);
                loaded->Release();
                // Skin textures bring their own toon and shadow settings, so these are applied
                // along with the texture. A failure ends the whole call, and materials already
                // changed stay changed.
                if (!ApplyTextureParameter(part.c_str(), meshName, materialName, skin, false)) return;
            }
        }
        return;
    }

    // Colour variants: the first letter a..z for which textureName holds "00" + letter.
    std::string variant = "00";
    // The search goes by letter, not by position: a name holding "00c" and then "00b" gives
    // variant "00b". If no letter matches, the variant stays "00".
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (textureName.find(std::string("00") + letter) != std::string::npos) {
            variant += letter;
            break;
        }
    }
    if (variant == "00a") return;  // the model's own textures are variant a
    for (int i = 0; i < meshes; ++i) {
        modelData_->GetMeshName(part.c_str(), i, meshName, kNameSize);
        const int materials = modelData_->GetMaterialCount(part.c_str(), meshName);
        for (int j = 0; j < materials; ++j) {
            modelData_->GetMaterialName(part.c_str(), meshName, j, materialName, kNameSize);
            Korvo::IMaterial* material = modelData_->GetMaterial(part.c_str(), meshName, materialName);
            if (!material) continue;
            std::string name = TextureNameOf(material);
            const std::size_t at = name.find("00a");
            if (at == std::string::npos) continue;
            // With variant "00c", a material whose texture is "skirt_00a.png" gets
            // "skirt_00c.png". Only the first "00a" in the name is replaced, and materials without
            // one are skipped above.
            name.replace(at, 3, variant);
            Korvo::ITexture* loaded = graphics ? graphics->LoadTexture(name.c_str(), 1, 0) : nullptr;
            // A variant that cannot be loaded leaves this material's texture as it is, and the
            // loop goes on with the next material.
            if (!loaded) continue;
            modelData_->SetTexture(part.c_str(), meshName, materialName, loaded);
            loaded->Release();
        }
    }
}

}  // namespace Tavimora::Gamelib
