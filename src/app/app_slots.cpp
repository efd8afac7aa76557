// Saving to and loading from numbered save slots.
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "app/record_io.h"
#include "heroine/costume_database.h"

namespace Tavimora {

namespace {

constexpr unsigned kSlotFadeMs = 300;

}  // namespace

int CApp::SaveToSlot(int slot) {
    // The slot's folder and the system folder are synced once each, after all their files are in place.
    RecordWriteBatch batch;
    SetCurrentSlot(slot);
    appState_->SetLastSaveSlot(slot);
    const int saved = gameState_->Save();
    if (saved < 0) std::fprintf(stderr, "tavimora: saving to slot %d failed\n", slot);
    // The system files follow in any case, so the progress reached so far is kept.
    const int system = SaveSystemData();
    const int synced = batch.Finish();
    if (synced < 0 && saved >= 0)
        std::fprintf(stderr, "tavimora: the save to slot %d may not outlive a power loss; it counts as failed\n", slot);
    return saved < 0 ? saved : system < 0 ? system : synced;
}

int CApp::LoadFromSlot(int slot) {
    SetCurrentSlot(slot);
    slotLoadPending_ = 1;
    Fade(kSlotFadeMs, 0, Color(0, 0, 0, 255), 1, 0);
    return 0;
}

int CApp::SaveSystemData() {
    RecordWriteBatch batch;
    const int system = appState_->Save();
    const int costumes = coordinateParameter_ ? coordinateParameter_->Save() : 0;
    const int synced = batch.Finish();
    return system < 0 ? system : costumes < 0 ? costumes : synced;
}

void CApp::GetSaveIndex(std::map<int, SaveIndexRecord>& out) const { appState_->CopySaveIndex(out); }

}  // namespace Tavimora
