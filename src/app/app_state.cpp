#include "app/app_state.h"

#include "app/app.h"

namespace Tavimora {

CAppState::CAppState(CApp* app) : app_(app) { imageFolder_ = GetSaveFolder() + "image\\"; }

int CAppState::Save() { return 0; }

int CAppState::Load() { return 0; }

float CAppState::GetVolume(int type) const {
    switch (type) {
        case 0: return bgmOn_ ? bgmVolume_ : 0.0f;
        case 1: return voiceOn_ ? voiceVolume_ : 0.0f;
        case 2: return seOn_ ? seVolume_ : 0.0f;
        default: return 1.0f;
    }
}

std::string CAppState::GetSaveFolder() const { return Tavimora::GetSaveFolder(-1); }

void CAppState::SetImageFolder(const std::string& folder) {
    if (!folder.empty()) imageFolder_ = folder;
}

int CAppState::ApplyGraphicsPreset(int preset) {
    Load();
    (void)preset;
    return 0;
}

int CAppState::ApplySceneState(int reset) {
    Korvo::ICore* core = app_ ? app_->GetCore() : nullptr;
    Korvo::IScene* scene = app_ ? app_->GetScene() : nullptr;
    if (!core || !scene) return -1;
    core->SetFrameRate(frameRate_);
    if (reset != 0 && core->ResetDevice() < 0) return -1;
    Korvo::CSceneStateDesc desc;
    scene->GetSceneState(desc);
    scene->SetSceneState(desc);
    return scene->ApplySceneState();
}

void CAppState::ResetSessionFlags() {
    skipMode_ = autoMode_ = dialogLock_ = menuLock_ = 0;
    restartRequested_ = 0;
}

}  // namespace Tavimora
