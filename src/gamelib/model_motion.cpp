// CModel: motions on numbered layers, UV scrolls and the frame step.
#include <cstdio>

#include "app/app.h"
#include "gamelib/heroine.h"
#include "gamelib/model.h"
#include "gamelib/model_face.h"
#include "gamelib/model_face_action.h"
#include "gamelib/model_motion_manager.h"
#include "gamelib/model_texture_animation.h"

namespace Tavimora::Gamelib {

namespace {
constexpr const char* kLoop = "LOOP";
}

CModelMotionManager* CModel::FindLayer(unsigned layer) const {
    const auto it = layers_.find(layer);
    return it == layers_.end() ? nullptr : it->second;
}

CModelMotionManager* CModel::EnsureLayer(unsigned layer) {
    CModelMotionManager*& slot = layers_[layer];
    if (!slot) slot = new CModelMotionManager(this);
    return slot;
}

int CModel::LoadMotion(const std::string& path) {
    if (!modelData_) return -1;
    IHeroine* heroine = heroine_ && GetApp() ? GetApp()->GetHeroine() : nullptr;
    // For a heroine's model, a motion already on her list is not loaded again. A failed load
    // returns before it is listed, so a later call tries again.
    if (!(heroine && heroine->HasLoadedMotion(path))) {
        if (modelData_->LoadAnimation(path.c_str()) < 0) return -1;
        if (heroine) heroine->AddLoadedMotion(path);
    }
    RefreshMotionNames();
    return 0;
}

int CModel::EraseMotion(const std::string& path) {
    std::string name;
    ExtractFileName(path, name, 1);
    if (modelData_) modelData_->UnloadAnimation(name.c_str());
    if (heroine_ && GetApp() && GetApp()->GetHeroine()) GetApp()->GetHeroine()->RemoveLoadedMotion(path);
    RefreshMotionNames();
    return 0;
}

int CModel::SetMotionSpeed(const std::string& name, unsigned speed) {
    if (!sceneModel_ || !HasMotionName(name)) return 0;
    return sceneModel_->SetMotionSpeed(sceneModel_->FindMotion(name.c_str()), float(speed));
}

int CModel::SetMotionLoop(const std::string& name, int loop) {
    if (!sceneModel_ || !HasMotionName(name)) return 0;
    return sceneModel_->SetMotionLoop(sceneModel_->FindMotion(name.c_str()), loop);
}

int CModel::SetMotion(const std::string& name) {
    ReleaseLayers();
    return SetLayerMotion(kMainLayer, name);
}

int CModel::AddMotion(const std::string& name, int wait) { return AddLayerMotion(kMainLayer, name, wait); }

int CModel::SetLayerMotion(unsigned layer, const std::string& name) {
    if (!HasMotionName(name) || !sceneModel_) return 0;
    CModelMotionManager* target = EnsureLayer(layer);
    float blend = 1.0f;
    const CModelMotionManager* main = FindLayer(kMainLayer);
    // The pending count is read before Reset empties the queue, which matters when the target is
    // the main layer itself. With motions pending, an extra frame runs at blend 0 with the stored
    // matrix, physics is settled, and the new motion starts at blend 0 too; otherwise the blend is
    // 1.
    if (main && main->GetPendingCount() != 0) {
        sceneModel_->SetMotionBlend(0.0f);
        Update(storedMatrix_);
        SettlePhysics(0);
        blend = 0.0f;
    }
    // Reset puts the motion to -1 and the start time to 0, so both are assigned after it; queued
    // waits then count from now.
    target->Reset(1);
    target->SetCurrentMotion(sceneModel_->FindMotion(name.c_str()));
    target->SetStartTime(GetTime());
    sceneModel_->SetMotionBlend(blend);
    sceneModel_->PlayMotion(target->GetCurrentMotion());
    NotifyAppModel(GetApp() ? GetApp()->IsPhysxOffMotion(name) : 0);
    return 1;
}

int CModel::AddLayerMotion(unsigned layer, const std::string& name, int wait) {
    const bool loop = name == kLoop;
    if ((!HasMotionName(name) && !loop) || !sceneModel_) return 0;
    CModelMotionManager* target = EnsureLayer(layer);
    // "LOOP" is stored as handle -1, the mark on which the layer's Update goes back to the first
    // entry.
    const int handle = loop ? -1 : sceneModel_->FindMotion(name.c_str());
    const int physxOff = GetApp() ? GetApp()->IsPhysxOffMotion(name) : 0;
    target->Enqueue(handle, wait, physxOff);
    NotifyAppModel(physxOff);
    return 1;
}

void CModel::SwitchMotion(int prepare) {
    if (!sceneModel_) return;
    sceneModel_->SetMotionBlend(0.0f);
    Update(storedMatrix_);
    if (heroine_) SettlePhysics(prepare);
}

// "motion/walk.anm" becomes "motion/walk" and then "walk". Without ".anm", find gives npos and
// substr keeps the whole path; a backslash is not taken as a separator.
void CModel::GetMotionName(const std::string& path, std::string& out) {
    out = path.substr(0, path.find(".anm"));
    const std::size_t slash = out.rfind('/');
    if (slash != std::string::npos) out = out.substr(slash + 1);
}

// A finished motion still counts as busy, since finishing does not set the layer's handle back to
// -1.
int CModel::IsMotionIdle() const {
    for (const auto& [number, manager] : layers_)
        if (manager->GetCurrentMotion() >= 0) return 0;
    return 1;
}

// Layer 0 asks about all layers at once. An existing layer without a motion is reported as not
// ended, while a layer number that does not exist counts as ended.
int CModel::IsMotionEnd(unsigned layer) {
    if (layer == 0) {
        for (const auto& [number, manager] : layers_)
            if (!manager->IsEnded()) return 0;
        return 1;
    }
    const CModelMotionManager* manager = FindLayer(layer);
    return manager ? manager->IsEnded() : 1;
}

int CModel::GetMotionFrame(unsigned layer) {
    // An absent layer has no frame; nothing is created for asking.
    const CModelMotionManager* manager = FindLayer(layer);
    if (!manager || !sceneModel_) return 0;
    return sceneModel_->GetMotionFrame(manager->GetCurrentMotion());
}

void CModel::AnimColorUV(const std::string& mesh, const std::string& texture, const Korvo::Point2D<float>& speed) {
    uvAnimations_->Add(0, mesh, texture, speed);
}

void CModel::AnimBumpUV(const std::string& mesh, const std::string& texture, const Korvo::Point2D<float>& speed) {
    uvAnimations_->Add(1, mesh, texture, speed);
}

int CModel::Update(const Korvo::Matrix4x4& parent) {
    if (!sceneModel_) return 0;
    // The layers go first, so that motions they start or advance are in place when Animate runs.
    for (auto& [number, layer] : layers_) layer->Update();
    if (face_) {
        if (!face_->IsChanging()) face_->Step(GetTime());
        face_->LipSync(GetApp() ? float(GetApp()->GetVoiceLevel()) : 0.0f);
        face_->Update();
    }
    sceneModel_->SetWorldMatrix(parent);
    sceneModel_->Animate(1);
    // Runs after Animate because the face actions read the head and eye matrices and write
    // adjusted ones back, building on this frame's pose.
    faceActions_->Update();
    uvAnimations_->Update();
    // Kept so that SetLayerMotion and SwitchMotion can run a frame without moving the model. Such
    // a frame also advances the face and the UV scrolls.
    storedMatrix_ = parent;
    return 0;
}

// --- a layer ---------------------------------------------------------------------------------------

CModelMotionManager::CModelMotionManager(CModel* owner) : owner_(owner) {
    startTime_ = owner_ ? owner_->GetTime() : 0;
}

void CModelMotionManager::Reset(int clearQueue) {
    current_ = -1;
    startTime_ = 0;
    if (clearQueue) queue_.Clear();
}

int CModelMotionManager::IsEnded() const {
    Korvo::ISceneModel* scene = owner_->GetSceneModel();
    return endTracked_ && current_ >= 0 && scene && scene->IsMotionEnd(current_) ? 1 : 0;
}

unsigned CModelMotionManager::GetPendingCount() const {
    // A queue of one entry reports 0, even before that entry has started. With three entries and
    // next at 1 the answer is 2; a "LOOP" entry is counted as well.
    if (queue_.Size() < 2) return 0;
    return unsigned(queue_.Size()) - queue_.next;
}

void CModelMotionManager::Update() {
    Korvo::ISceneModel* scene = owner_->GetSceneModel();
    if (!scene) return;
    if (queue_.Size() > 0 && queue_.next < queue_.Size()) {
        const int wait = queue_.waits[queue_.next];
        const unsigned now = owner_->GetTime();
        // A timed entry is due strictly after its wait: started at 10000 with a wait of 2000, the
        // change comes at 12001 or later. The start time then becomes the actual time, so a late
        // frame delays the following timed entries too.
        const bool due = wait < 0 ? scene->IsMotionEnd(current_) != 0 : now - startTime_ > unsigned(wait);
        if (due) {
            current_ = queue_.handles[queue_.next];
            startTime_ = now;
            scene->SetMotionBlend(1.0f);
            scene->PlayMotion(current_);
            owner_->NotifyAppModel(queue_.physxOff_[queue_.next]);
            ++queue_.next;
            // Looks ahead past the entry just started: with handles 4, 7, -1, starting 7 moves
            // next to 2, finds -1 and returns to 0, so 4 follows 7 after its own wait and the -1
            // is not played.
            if (queue_.next < queue_.Size() && queue_.handles[queue_.next] == -1) queue_.next = 0;
        }
    }
    if (current_ >= 0) scene->UpdateMotion(current_);
}

// --- UV scrolls --------------------------------------------------------------------------------------

void CModelTexutreAnimationManager::Update() {
    Korvo::ISceneModel* scene = owner_->GetSceneModel();
    for (UvScrollEntry& entry : entries_) {
        // Advanced before it is sent, so the first frame already shows one step of the speed.
        entry.offset = entry.offset + entry.speed;
        if (!scene) continue;
        if (entry.kind == 0) {
            scene->SetColorUvOffset(entry.mesh.c_str(), entry.texture.c_str(), &entry.offset);
        } else {
            scene->SetBumpUvOffset(entry.mesh.c_str(), entry.texture.c_str(), &entry.offset);
        }
    }
}

}  // namespace Tavimora::Gamelib
