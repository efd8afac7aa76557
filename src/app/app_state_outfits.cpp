// Read marks, saved outfits and unlocked poses.
#include "app/app.h"
#include "app/app_state.h"
#include "heroine/app_model.h"
#include "heroine/costume_constants.h"
#include "heroine/costume_database.h"

namespace Tavimora {

namespace {

constexpr const char* kModelExtension = ".mdl";
constexpr const char* kMissSound = "se_sys_target_miss";

// Skin texture name fragments and the skin costume each stands for, checked in this order.
struct SkinCostume {
    const char* textureFragment;  // null: any other texture
    const char* costume;
};
constexpr SkinCostume kSkinCostumes[] = {
    {"skin_hiyake02", "0030_セクシー水着あと"},
    {"skin_hiyake_00", "0020_こんがり小麦色"},
    {nullptr, "0010_ナチュラル"},
};

// "media/.../name/name.mdl" -> "name": the first ".mdl" goes, then every folder.
std::string ExtraCostumeName(std::string file) {
    const std::size_t extension = file.find(kModelExtension);
    if (extension == std::string::npos) return file;
    file.erase(extension, std::string(kModelExtension).size());
    for (std::size_t slash; (slash = file.find('/')) != std::string::npos;) file.erase(0, slash + 1);
    return file;
}

}  // namespace

int CAppState::IsTextRead(const std::string& key, int id) const {
    auto it = readTable_.find(key);
    return it != readTable_.end() && it->second.count(id) ? 1 : 0;
}

int CAppState::SaveMyCoordinate(int slot, const std::map<int, PartRecord>& wornParts, const std::string& skinTexture) {
    CAppCoordianteParameter* costumes = app_ ? app_->GetCoordinateParameter() : nullptr;
    for (const auto& [kind, part] : wornParts) {
        if (kind != kPartExtra || !costumes) continue;
        if (costumes->IsExclusiveCostume(ExtraCostumeName(part.modelFile))) {
            if (app_) app_->PlaySystemSe(kMissSound);
            return 0;
        }
    }
    CoordinateSet set;
    set.parts = wornParts;
    set.skinTexture = skinTexture;
    myCoordinates_.erase(slot);
    myCoordinates_.emplace(slot, std::move(set));
    return 1;
}

int CAppState::SaveMyCoordinate(int slot) {
    CAppModel* model = app_ ? app_->GetModel() : nullptr;
    if (!model) return 0;
    return SaveMyCoordinate(slot, model->GetWornParts(), model->GetSkinTextureName());
}

int CAppState::KeepMyCoordinate(int slot) {
    const MyCoordinateTable before = myCoordinates_;
    if (!SaveMyCoordinate(slot)) return 0;
    if (WriteMyCoordinateFile() == 0) return 1;
    myCoordinates_ = before;
    return -1;
}

int CAppState::GetMyCoordinatePart(int slot, int kind, std::string& model, std::string& texture) {
    auto it = myCoordinates_.find(slot);
    if (it == myCoordinates_.end()) {
        model.clear();
        texture.clear();
        return -1;
    }
    const CoordinateSet& set = it->second;
    if (kind == kPartSkin) {
        texture = set.skinTexture;
        const char* costume = kSkinCostumes[0].costume;
        for (const SkinCostume& skin : kSkinCostumes) {
            costume = skin.costume;
            if (!skin.textureFragment || set.skinTexture.find(skin.textureFragment) != std::string::npos) break;
        }
        CAppCoordianteParameter* costumes = app_ ? app_->GetCoordinateParameter() : nullptr;
        model = costumes ? costumes->GetEnabledCostume(GetCategoryKeyOfPart(kPartSkin), costume).modelPath
                         : std::string();
        return 0;
    }
    // A kind the outfit lacks reads as an empty part; asking does not add one to the stored outfit.
    auto part = set.parts.find(kind);
    model = part != set.parts.end() ? part->second.modelFile : std::string();
    texture = part != set.parts.end() ? part->second.colorTexture : std::string();
    return 0;
}

void CAppState::UnlockPose(int take, int level, int pose) {
    poses_[GetTakeLocation(take).place][level][pose] = 1;
}

int CAppState::IsPoseUnlocked(const std::string& place, int level, int pose) const {
    // Asking never adds entries: an entry made here would be written to "motion.dat" as a record of its own.
    auto p = poses_.find(place);
    if (p == poses_.end()) return 0;
    auto l = p->second.find(level);
    if (l == p->second.end()) return 0;
    auto q = l->second.find(pose);
    return q == l->second.end() ? 0 : q->second;
}

}  // namespace Tavimora
