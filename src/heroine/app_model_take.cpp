// One outfit per take of a photo job: stored and loaded during the dress-up screen, taken off when it
// closes, and put on again take by take in the shoot.
#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "heroine/app_model.h"

namespace Tavimora {

namespace {

constexpr unsigned kTakes[] = {1, 2, 3};

}  // namespace

// Starts the screen with no stored takes and remembers the outfit worn on entry, which
// ResetTakeCoordinates later gives to takes that were never stored.
void CAppModel::BeginCoordinate() {
    takeCoordinates_.clear();
    if (CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr) {
        for (unsigned take : kTakes) game->SetTakeParameter(static_cast<int>(take), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    for (auto& [kind, count] : repeatCounts_) count = 0;
    entryParts_ = wornParts_;
}

void CAppModel::StoreTakeCoordinate(unsigned take) { takeCoordinates_[take] = {wornParts_, skinTexture_}; }

// The first load of a take stores the current outfit under it instead, so what she wears does not
// change.
void CAppModel::LoadTakeCoordinate(unsigned take) {
    auto it = takeCoordinates_.find(take);
    if (it == takeCoordinates_.end()) {
        StoreTakeCoordinate(take);
        return;
    }
    wornParts_ = it->second.parts;
    skinTexture_ = it->second.skinTexture;
}

// A take that was never stored counts as unchanged. Records compare by model file and colour
// texture, so a different flag or key alone is no change.
int CAppModel::IsTakeCoordinateChanged(unsigned take) const {
    auto it = takeCoordinates_.find(take);
    if (it == takeCoordinates_.end()) return 0;
    return it->second.parts == wornParts_ && it->second.skinTexture == skinTexture_ ? 0 : 1;
}

void CAppModel::QueueTakeRemoval(unsigned take) {
    for (auto& [kind, record] : takeCoordinates_[take].parts) {
        PartRecord& removal = pendingRemoval_[kind];
        // A removal already queued with a model file is kept.
        if (removal.modelFile.empty()) removal = record;
    }
}

void CAppModel::ResetTakeCoordinates() {
    CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr;
    CAppState* state = GetAppState();
    if ((game && game->IsSkipFPS()) || (state && state->IsCoordinateFromConfig())) return;
    for (unsigned take : kTakes) {
        // Takes stored earlier stay as they are; the others get the entry outfit with the current
        // skin.
        takeCoordinates_.try_emplace(take, CoordinateSet{entryParts_, skinTexture_});
        if (state && state->IsFreeFpsMode()) continue;
        QueueTakeRemoval(take);
        Remake();
    }
}

void CAppModel::ChangeToTakeCoordinate(unsigned take) {
    if (IsTakeCoordinateChanged(take) == 1) {
        // The lookup cannot throw, since the result 1 is given only for a stored take.
        const CoordinateSet& outfit = takeCoordinates_.at(take);
        for (auto& [kind, worn] : wornParts_) {
            auto record = outfit.parts.find(kind);
            PartRecord& attach = pendingAttach_[kind];
            attach = record == outfit.parts.end() ? PartRecord() : record->second;
            PartRecord& removal = pendingRemoval_[kind];
            removal.Clear();
            // A part changing from a.mdl to b.mdl queues b.mdl to attach and a.mdl to remove; an
            // equal part queues no removal.
            if (!(attach == worn)) removal = worn;
        }
        skinTexture_ = outfit.skinTexture;
    }
    Remake();
}

}  // namespace Tavimora
