// The take outfits of the dress-up screen: building them from what the heroine wears, the repeat rule across
// takes, the gains of a take, and putting the current take's outfit on the heroine.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/app.h"
#include "app/game_state.h"
#include "heroine/app_model.h"
#include "heroine/costume_constants.h"
#include "heroine/costume_database.h"
#include "screens/dressup/genre_costume_info.h"
#include "screens/dressup/task_coordinate.h"
#include "ui/ui_control.h"

namespace Tavimora {

namespace {

constexpr const char* kCoordinateFolder = "media/3d/st/lumira/coordinate/";

// Bare skin and the "not used" entry count as wearing nothing, so two takes that both leave a part
// off do not repeat each other.
bool IsWearing(const WornItem& item) {
    return !item.costume.empty() && item.costume != kCostumeNotUsed && item.costume != kCostumeSkin;
}

// The four parameter sums of a take, added up in 64 bits: the values come from the scenario's tables (a removal
// value may be any int), so thirteen parts can pass the int range; a sum that does is held at its end.
struct WideSums {
    std::int64_t mainstream = 0, subculture = 0, active = 0, passive = 0;
};

// Holds a sum at the nearer end of the int range instead of letting it wrap: 3000000000 becomes
// 2147483647.
std::int32_t ClampToInt(std::int64_t value) {
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Looks up with find, so asking for an unknown kind does not add a null entry that
// ReleaseCategoryInfos would later call through.
CGenreCostumeInfo* CTaskCoordinate::GetCategoryInfo(int kind) {
    auto it = categoryInfos_.find(kind);
    return it == categoryInfos_.end() ? nullptr : it->second;
}

void CTaskCoordinate::ReleaseCategoryInfos() {
    for (auto& [kind, info] : categoryInfos_) info->Release();
    categoryInfos_.clear();
    // currentInfo_ points at one of the infos just released, so it must not outlive them.
    currentInfo_ = nullptr;
}

// Two passes: first each kind gets its info and a blank part, then the parts are filled. The takes
// start as copies of the entry outfit, so they are equal until the player changes one.
void CTaskCoordinate::BuildOutfitModel() {
    ReleaseCategoryInfos();
    entryOutfit_.clear();
    for (TakeOutfit& take : takes_) take.parts.clear();
    for (int kind : kOutfitKinds) {
        auto* info = new CGenreCostumeInfo(GetApp());
        info->SetKind(kind);
        categoryInfos_[kind] = info;
        entryOutfit_[kind] = WornItem();
        for (TakeOutfit& take : takes_) take.parts[kind] = WornItem();
    }
    for (int kind : kOutfitKinds) {
        categoryInfos_[kind]->FillFromSaved(entryOutfit_[kind], -1);
        for (TakeOutfit& take : takes_) take.parts[kind] = entryOutfit_[kind];
    }
    // The takes were just read from what she wears, so there is nothing to put on the model yet.
    applied_ = 1;
    FindDuplicates();
}

// A model path in kPartExtra is what marks a set costume as worn. An invalid take counts as not
// wearing one.
int CTaskCoordinate::IsSetCostumeWorn(int take) {
    if (take < 0 || take >= kTakeCount) return 0;
    return takes_[take].parts[kPartExtra].modelPath.empty() ? 0 : 1;
}

std::string CTaskCoordinate::GetSetCostumeModelName(int take) {
    CGenreCostumeInfo* info = GetCategoryInfo(kPartExtra);
    if (!info || take < 0 || take >= kTakeCount) return std::string();
    // Looked up by the stored costume name; the key returned is what IsAllowedWith is asked with.
    return info->FindCostume(takes_[take].parts[kPartExtra].costume)->key;
}

// The effective flags of the takes in use are settled first, because a part hidden by a set
// costume cannot repeat another. Then each pair of takes is compared by costume and design, colour
// left aside. If takes 0 and 2 share both in different colours, both are flagged, take 1 stays
// clear and the result is 1.
int CTaskCoordinate::FindDuplicates() {
    for (int t = 0; t < takeCount_; ++t) {
        const std::string setKey = GetSetCostumeModelName(t);
        const int setWorn = IsSetCostumeWorn(t);
        for (int kind : kOutfitKinds) {
            WornItem& item = takes_[t].parts[kind];
            item.duplicate = 0;
            item.effective = 1;
            if (setWorn) {
                CGenreCostumeInfo* info = GetCategoryInfo(kind);
                item.effective = info ? info->IsAllowedWith(setKey) : 0;
            }
        }
    }
    int found = 0;
    for (int kind : kOutfitKinds) {
        // Hair and skin may stay the same from take to take, so they are not flagged.
        if (kind == kPartHair || kind == kPartSkin) continue;
        for (int l = 0; l < takeCount_; ++l) {
            for (int m = 0; m < takeCount_; ++m) {
                if (l == m) continue;
                WornItem& a = takes_[l].parts[kind];
                WornItem& b = takes_[m].parts[kind];
                if (!IsWearing(a) || !IsWearing(b) || !a.effective || !b.effective) continue;
                if (a.costume != b.costume || a.design != b.design) continue;
                a.duplicate = b.duplicate = 1;
                found = 1;
            }
        }
    }
    return found;
}

// Adds up what each part of the take brings, leaving out the kinds that a set costume shuts out.
// It trusts the duplicate flags as they stand, so FindDuplicates must have run since the last
// change of clothes.
void CTaskCoordinate::ComputeTakeParameter(int take) {
    if (take < 0 || take >= kTakeCount) return;
    CApp* app = GetApp();
    CAppCoordianteParameter* db = app ? app->GetCoordinateParameter() : nullptr;
    WideSums wide;
    TakeParameterSums sums;
    const int setWorn = IsSetCostumeWorn(take);
    const std::string setKey = GetSetCostumeModelName(take);
    for (int kind : kOutfitKinds) {
        CGenreCostumeInfo* info = GetCategoryInfo(kind);
        if (setWorn && !(info && info->IsAllowedWith(setKey))) continue;
        const WornItem& item = takes_[take].parts[kind];
        if (item.color.enabled) {
            int weight = 1;
            if (item.duplicate) {
                // Only the first take that repeats the costume and design keeps its parameter gains.
                int counted = 0;
                // Counts the flagged takes up to this one. With takes 0 and 1 flagged, take 0
                // meets counted = 0 and keeps weight 1, while take 1 meets counted = 1 and drops
                // to 0.
                for (int t = 0; t < takeCount_; ++t) {
                    if (!takes_[t].parts[kind].duplicate) continue;
                    if (t == take && counted > 0) weight = 0;
                    ++counted;
                }
            }
            wide.mainstream += std::int64_t(item.color.mainstream) * weight;
            wide.subculture += std::int64_t(item.color.subculture) * weight;
            wide.active += std::int64_t(item.color.active) * weight;
            wide.passive += std::int64_t(item.color.passive) * weight;
            // The client gains are added without the weight, so a repeated part still brings them.
            for (int i = 0; i < 4; ++i) sums.client[i] += item.color.client[i];
        } else if ((kind == kPartOuter || kind == kPartShoes) && db) {
            const RemovedPartParameter removed = db->GetRemovedCoordinateParameter(kind);
            wide.mainstream += removed.mainstream;
            wide.subculture += removed.subculture;
            wide.active += removed.active;
            wide.passive += removed.passive;
            for (int i = 0; i < 3; ++i) sums.client[i] += removed.client[i];
        }
    }
    sums.mainstream = ClampToInt(wide.mainstream);
    sums.subculture = ClampToInt(wide.subculture);
    sums.active = ClampToInt(wide.active);
    sums.passive = ClampToInt(wide.passive);
    if (CAppGameState* game = app ? app->GetGameState() : nullptr)
        game->SetTakeParameter(take + 1, sums.mainstream, sums.subculture, sums.active, sums.passive, sums.client[0],
                               sums.client[1], sums.client[2], sums.client[3], 1);
    gains_ = sums;
}

// Counts, for each kind, the takes flagged as repeating. FindDuplicates flags at least two takes
// together, so a count worth storing starts at 2; kinds below that are not written to the model.
void CTaskCoordinate::StoreRepeatCounts() {
    CAppModel* model = GetApp() ? GetApp()->GetModel() : nullptr;
    if (!model) return;
    for (int kind : kOutfitKinds) {
        CGenreCostumeInfo* info = GetCategoryInfo(kind);
        int count = 0;
        for (int t = 0; t < takeCount_; ++t) {
            if (IsSetCostumeWorn(t) && !(info && info->IsAllowedWith(GetSetCostumeModelName(t)))) continue;
            if (takes_[t].parts[kind].duplicate) ++count;
        }
        if (count > 1) model->SetPartRepeatCount(kind, count);
    }
}

// Brings the model to the current take. If it still has another take on, that one is stored and
// queued for removal before the current one is loaded, so the clothes already on the model are
// kept under their own take number.
void CTaskCoordinate::ApplyOutfitToModel(int force) {
    if (!force && !dirty_) return;
    CAppModel* model = GetApp() ? GetApp()->GetModel() : nullptr;
    int removeFirst = 1;
    if (model && modelTake_ != currentTake_) {
        model->StoreTakeCoordinate(static_cast<unsigned>(modelTake_ + 1));
        model->QueueTakeRemoval(static_cast<unsigned>(modelTake_ + 1));
        // The old take has just been queued for removal as a whole, so the parts are applied with
        // removeFirst at 0.
        removeFirst = 0;
        model->LoadTakeCoordinate(static_cast<unsigned>(currentTake_ + 1));
    }
    TakeOutfit& take = takes_[currentTake_];
    if (IsSetCostumeWorn(currentTake_)) {
        const std::string setKey = GetSetCostumeModelName(currentTake_);
        for (int kind : kOutfitKinds) {
            CGenreCostumeInfo* info = GetCategoryInfo(kind);
            if (!info) continue;
            if (info->IsAllowedWith(setKey)) {
                info->ApplyToModel(take.parts[kind], removeFirst);
            } else {
                // A kind that the set costume shuts out is taken off the model, though the take
                // keeps its entry, so it can return once the set costume is gone.
                info->RemoveFromModel();
            }
        }
    } else {
        for (int kind : kOutfitKinds)
            if (CGenreCostumeInfo* info = GetCategoryInfo(kind)) info->ApplyToModel(take.parts[kind], removeFirst);
    }
    // Runs once, after the kinds have been gone through, rather than after each part.
    if (model) model->Remake();
    // From here on the next call sees no switch of takes and does not store or load again.
    modelTake_ = currentTake_;
    if (outfitMark_) outfitMark_->SetVisible(0);
    dirty_ = 0;
    applied_ = 1;
}

// With the preview on the player sees the old clothes, so the mark tells them the picture is
// behind; with it off clearing applied_ is enough.
void CTaskCoordinate::MarkOutfitDirty() {
    dirty_ = 1;
    if (IsPreviewOn()) {
        if (outfitMark_) outfitMark_->SetVisible(1);
    } else {
        applied_ = 0;
    }
}

void CTaskCoordinate::RestoreEntryOutfit() {
    TakeOutfit& take = takes_[currentTake_];
    for (int kind : kOutfitKinds) {
        WornItem& item = take.parts[kind];
        const WornItem& entry = entryOutfit_[kind];
        // Compared before the assignment below, which overwrites the old costume, design and
        // colour and the changed flag with them.
        const int changed =
            item.costume != entry.costume || item.design != entry.design || item.colorIndex != entry.colorIndex;
        item = entry;
        item.changed = changed;
    }
    // If she came in without a top, the entry outfit is not enough and the base clothes are put
    // over it. This comes before FindDuplicates, so the flags describe the final parts.
    if (take.parts[kPartTops].modelPath.empty()) DressBaseClothes();
    FindDuplicates();
    MarkOutfitDirty();
}

// Sets top, bottoms and hair by file path and gives bare skin for the leggings. For "in_tshirt"
// the model is the folder plus "in_tshirt/in_tshirt.mdl" and the texture ends in "in_tshirt_00a".
void CTaskCoordinate::DressBaseClothes() {
    static const struct {
        int kind;
        const char* key;
    } kBase[] = {{kPartTops, "in_tshirt"}, {kPartBottoms, "bo_pantshot"}, {kPartHair, "hair_normal"}};
    TakeOutfit& take = takes_[currentTake_];
    for (const auto& base : kBase) {
        WornItem& item = take.parts[base.kind];
        const std::string folder = std::string(kCoordinateFolder) + base.key + "/";
        item.modelPath = folder + base.key + ".mdl";
        item.colorTexture = folder + base.key + "_00a";
        item.changed = 1;
        // The paths must be set by now, since the info is given nothing but the item to search
        // with.
        if (CGenreCostumeInfo* info = GetCategoryInfo(base.kind)) info->FindByTexture(item);
    }
    if (CGenreCostumeInfo* legs = GetCategoryInfo(kPartLeggings)) legs->SetWornItem(take.parts[kPartLeggings], kCostumeSkin, "", 0);
}

// Fills the current take from a saved slot where BuildOutfitModel passes -1. The repeat flags
// described the previous parts, so they are worked out again; gains_ is not recomputed here.
void CTaskCoordinate::WearSavedOutfit(int slot) {
    TakeOutfit& take = takes_[currentTake_];
    for (int kind : kOutfitKinds)
        if (CGenreCostumeInfo* info = GetCategoryInfo(kind)) info->FillFromSaved(take.parts[kind], slot);
    FindDuplicates();
    applied_ = 1;
}

}  // namespace Tavimora
