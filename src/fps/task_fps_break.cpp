// The two phases that take the heroine out of her posing routine. The break ("drink" on the command ring)
// moves the scene to the break set while her vital refills until the player clicks back into play; the bonus
// follows the time-up of the last take at high tension: the last picture squashes to a line and vanishes, the
// screen whites out, and play goes on at level 4 to the bonus music, her faces following the music, until her
// bonus motion ends. The free mode's live stage starts the same level-4 play at once.
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "heroine/app_model.h"

namespace Tavimora {

namespace {

const char* const kBonusMusic = "media/sound/bgm/song04.ogg";
constexpr int kBonusLoopStart = 121176, kBonusLoopEnd = 147054;
const char* const kStagePick = "mo_stage_pick.mdl";

// The tenths of the vital ratio at the break's start, 0..9 (0.9 and above count as 9).
int VitalTenths(float ratio) {
    const double bounds[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    for (int k = 0; k < 9; ++k)
        if (double(ratio) < bounds[k]) return k;
    return 9;
}

}  // namespace

// --- settings ------------------------------------------------------------------------------------------

void CTaskFPS::AddBreakMotion(const std::string& file, int loop) {
    MotionRecord record;
    record.file = file;
    record.value = loop;
    break_.motions.push_back(record);
}

void CTaskFPS::SetBonusLumiraDiffuse(float r, float g, float b) {
    bonus_.diffuse[0] = r;
    bonus_.diffuse[1] = g;
    bonus_.diffuse[2] = b;
    bonus_.diffuse[3] = 1.0f;
}

void CTaskFPS::AddBonusFace(int position, const std::string& name, int weight, int speed) {
    bonus_.faces[unsigned(position)].faces.push_back({name, weight, speed});
}

void CTaskFPS::AddBonusFaceEffect(int position, const std::string& name, int a, float b, int c, int d) {
    bonus_.faces[unsigned(position)].effects.push_back({name, a, b, c, d});
}

void CTaskFPS::ResetBreak() {
    break_.minimumTime = 5000;
    break_.startTime = 0;
    break_.cameraPosition = break_.bgPosition = break_.bgRotation = Korvo::Vector3D(0, 0, 0);
    break_.motions.clear();
}

int CTaskFPS::LoadBreakMotions() {
    // The free mode has no break.
    if (freeMode_) return 0;
    for (MotionRecord& record : break_.motions) {
        if (!heroine_ || !heroine_->GetModel() || heroine_->LoadMotion(record.file) < 0) {
            std::fprintf(stderr, "FPS: the break motion \"%s\" cannot be loaded\n",
                         Os::ConsoleText(record.file).c_str());
            return -1;
        }
        heroine_->GetModel()->GetMotionName("media/3d/" + record.file, record.motionName);
    }
    return 0;
}

void CTaskFPS::PhaseVoice(int kind) {
    phaseVoices_.push_back(kind);
    PlayVoice(kind, 0);
}

// --- break ----------------------------------------------------------------------------------------------

// The background of the break set: every common and break model at its own current scale, turned and moved
// by the break's settings.
void CTaskFPS::PlaceBreakSet() {
    const Korvo::Matrix4x4 turn = Korvo::Matrix4x4::RotationZXY(break_.bgRotation.x, break_.bgRotation.y,
                                                                break_.bgRotation.z);
    const Korvo::Matrix4x4 move =
        Korvo::Matrix4x4::Translation(break_.bgPosition.x, break_.bgPosition.y, break_.bgPosition.z);
    auto place = [&](CFpsModel* model) {
        const Korvo::Point3D<float> s = model->GetScale();
        model->UpdateWithMatrix(Korvo::Matrix4x4::Scaling(s.x, s.y, s.z) * turn * move);
    };
    for (auto& [file, model] : commonModels_) place(model);
    for (auto& [file, model] : breakModels_) place(model);
}

void CTaskFPS::ApplyBreakBGMotions() {
    for (auto& [file, records] : breakMotions_) {
        const auto it = breakModels_.find(file);
        if (it == breakModels_.end()) continue;
        for (size_t i = 0; i < records.size(); ++i) {
            if (i == 0) {
                it->second->SetMotion(records[i].motionName, 0);
            } else {
                it->second->AddMotion(records[i].motionName, 1, -1);
            }
        }
        it->second->SwitchMotion();
    }
}

void CTaskFPS::EnterBreak() {
    if (heroine_ && !break_.motions.empty()) {
        heroine_->SetMotion(break_.motions[0].motionName, break_.motions[0].value);
        for (size_t i = 1; i < break_.motions.size(); ++i)
            heroine_->AddMotion(break_.motions[i].motionName, break_.motions[i].value, -1);
        heroine_->SwitchMotion();
    }
    break_.startTime = Now();
    PlaceBreakSet();
    ResetCamera(break_.cameraPosition, 0, 0);
    StartCameraSet(1, 0);
    UpdateEyeFocus(0, 0);
    ApplyBreakBGMotions();
    state_ = kStateBreak;
    breakVitalRatio_ = vital_ / 1000.0f;
    PhaseVoice(16 + VitalTenths(breakVitalRatio_));
    breakSecondPlayed_ = 0;
    breakSecondMarked_ = 0;
    breakSecondMark_ = 0;
    noGaze_ = 1;
}

void CTaskFPS::UpdateBreak() {
    CApp* app = GetApp();
    const unsigned now = Now();
    const unsigned elapsed = now - break_.startTime;
    if (elapsed < 100) return;
    const bool leave =
        elapsed >= unsigned(break_.minimumTime) && ((app && app->IsLeftButtonPushed()) || vital_ >= 1000.0f);
    if (leave) {
        PhaseVoice(11);
        ApplyHeroineMotion(level_, pose_, 0, 1);
        ResetCameraTo(level_, pose_);
        ResetTargetRound(level_, pose_);
        if (app) app->Fade(500, 0, kBlack, 1, 0);
        state_ = kStatePlay;
    }
    // Her second line, 250 ms after the first has ended; due in the frame she leaves, it still plays, but a
    // line she has already said is not said again over her way back.
    if (breakSecondPlayed_) {
        if (leave) breakSecondPlayed_ = 0;
        return;
    }
    Gamelib::CSound* voice = voices_ ? voices_->GetVoiceSound() : nullptr;
    if (!breakSecondMarked_ && (!voice || !voice->IsPlaying())) {
        breakSecondMarked_ = 1;
        breakSecondMark_ = now;
    }
    if (breakSecondMarked_ && now - breakSecondMark_ >= 250) {
        PhaseVoice(26 + VitalTenths(breakVitalRatio_));
        breakSecondPlayed_ = 1;
    }
}

// --- bonus ----------------------------------------------------------------------------------------------

void CTaskFPS::LoadBonusMusic() {
    CApp* app = GetApp();
    SafeRelease(bonus_.music);
    if (!app) return;
    const int id = app->AllocSoundId();
    bonus_.music = new Gamelib::CSound(app, "bonus", id);
    if (bonus_.music->LoadStream(id, 1.0f, kBonusMusic) < 0)
        std::fprintf(stderr, "FPS: the bonus music \"%s\" cannot be played\n", kBonusMusic);
    bonus_.music->SetType(0);
}

void CTaskFPS::EnterBonus() {
    CApp* app = GetApp();
    bonus_.step = 0;
    Korvo::IGraphics* graphics = app ? app->GetGraphics() : nullptr;
    SafeRelease(bonus_.snapshotSprite);
    SafeRelease(bonus_.snapshot);
    SafeRelease(bonus_.black);
    bonus_.snapshot = graphics ? graphics->CreateRenderTarget(-1, -1) : nullptr;
    if (bonus_.snapshot) {
        const Korvo::Point2D<int> size = bonus_.snapshot->GetSize();
        bonus_.snapshotSprite = new Gamelib::CSprite(app, bonus_.snapshot, {0, 0},
                                                     Rect<float>(0, 0, float(size.x), float(size.y)), 0, 0);
        bonus_.snapshotSprite->Create();
        // The last picture of the take, squashed about the middle of the screen.
        app->GrabScreen(bonus_.snapshotSprite);
        bonus_.snapshotSprite->SetOrigin({0.5f, 0.5f});
        bonus_.snapshotSprite->Fade(1000, 0, 0, 0, 0);
    }
    if (app) {
        bonus_.black = new Gamelib::CSprite(app, {0, 0}, Rect<float>(0, 0, 1024, 576), 0);
        bonus_.black->CreateColor(kBlack);
    }
    LoadBonusMusic();
    AddCommunication(1000.0f);
    SetTension(1000.0f);
    level_ = 4;
    SetHudSpritesAlpha(1000);
    state_ = kStateBonusIn;
    BonusCommon();
}

void CTaskFPS::EnterLiveStage() {
    LoadBonusMusic();
    if (bonus_.music) bonus_.music->LoopPlay(-1, kBonusLoopStart, kBonusLoopEnd);
    level_ = 4;
    pose_ = 1;
    ResetCameraTo(4, 1);
    ApplyHeroineMotion(4, 1, 0, 1);
    state_ = kStatePlay;
    BonusCommon();
}

// Both ways into level 4: a far depth of field, the bonus move limit and her bonus colour.
void CTaskFPS::BonusCommon() {
    CApp* app = GetApp();
    if (app && app->GetScene()) app->GetScene()->SetDepthOfField(10000.0f, 100000.0f);
    // Until a script sets it, the bonus keeps the normal move limit.
    if (bonusMoveLimitSet_) SetPlayerMoveLimit(bonusMoveLimit_);
    Gamelib::CModel* model = app && app->GetModel() ? app->GetModel()->GetModel() : nullptr;
    if (model) {
        if (!heroineTinted_) heroineDiffuse_ = model->GetDiffuse();
        heroineTinted_ = 1;
        model->SetDiffuse(bonus_.diffuse[0], bonus_.diffuse[1], bonus_.diffuse[2]);
    }
}

void CTaskFPS::UpdateBonusIn() {
    CApp* app = GetApp();
    Gamelib::CSprite* snapshot = bonus_.snapshotSprite ? bonus_.snapshotSprite : &nullSprite_;
    snapshot->Update();
    if (bonus_.black) bonus_.black->Update();
    switch (bonus_.step) {
        case 0:
            if (music_) music_->SetVolume(200, 0.0f);
            PlaySE("bonus_in");
            snapshot->Scale(1.0f, 0.01f, 100, 0, 0, 0);
            bonus_.step = 1;
            break;
        case 1:
            if (snapshot->IsScaling()) break;
            snapshot->Scale(0.0f, 0.0f, 100, 0, 0, 0);
            bonus_.step = 2;
            break;
        case 2:
            if (snapshot->IsScaling()) break;
            if (app) {
                app->Fade(500, 1, kWhite, 1, 0);
                if (app->GetFadeSprite()) app->GetFadeSprite()->SetBlendMode(2);
            }
            bonus_.step = 3;
            break;
        case 3:
            if (app && app->GetFadeSprite() && app->GetFadeSprite()->IsFading()) break;
            if (app) {
                app->Fade(8000, 0, kBlack, 1, 0);
                if (app->GetFadeSprite()) app->GetFadeSprite()->SetBlendMode(2);
            }
            if (bonus_.black) bonus_.black->Fade(0, 0, 0, 0, 0);
            level_ = 4;
            pose_ = 1;
            if (bonus_.music) bonus_.music->LoopPlay(-1, kBonusLoopStart, kBonusLoopEnd);
            PhaseVoice(12);
            SetCombo(0);
            ResetCameraTo(4, 1);
            ApplyHeroineMotion(4, 1, 0, 1);
            ResetTargetRound(4, 1);
            state_ = kStatePlay;
            bonus_.step = 0;
            break;
        default: break;
    }
}

void CTaskFPS::RenderBonusIn() {
    if (bonus_.black) bonus_.black->Render();
    if (bonus_.snapshotSprite) bonus_.snapshotSprite->Render();
}

// Her faces follow the bonus music: each frame the first entry whose position the music has passed is put on
// her and dropped, so entries passed together come one a frame, the earliest first.
void CTaskFPS::UpdateBonusFaces() {
    if (!bonus_.music) return;
    const unsigned position = unsigned(bonus_.music->GetPosition());
    Gamelib::CModel* model = heroine_ ? heroine_->GetModel() : nullptr;
    for (auto it = bonus_.faces.begin(); it != bonus_.faces.end(); ++it) {
        if (!(it->first < position)) continue;
        if (model) {
            const BonusFaceSet& set = it->second;
            for (size_t i = 0; i < set.faces.size(); ++i) {
                const BonusFace& face = set.faces[i];
                if (i == 0) {
                    model->SetFace(face.name);
                } else {
                    model->AddFace(face.name, face.weight);
                }
                model->SetChangeFaceSpeed(face.name, unsigned(face.speed));
            }
            for (size_t i = 0; i < set.effects.size(); ++i) {
                const BonusFaceEffect& e = set.effects[i];
                if (i == 0) {
                    model->FaceEffect(e.name, unsigned(e.a), e.b, e.c, unsigned(e.d));
                } else {
                    model->AddFaceEffect(e.name, unsigned(e.a), e.b, e.c, e.d);
                }
            }
        }
        bonus_.faces.erase(it);
        break;
    }
    bonus_.lastPosition = position;
}

// The bonus ends with her bonus motion: the pick and the guitar go away and the take goes to time up, which
// at level 4 opens the result at once.
void CTaskFPS::CheckBonusEnd() {
    if (level_ != 4 || (state_ != kStatePlay && state_ != kStateCommand) || endFlag_) return;
    if (!heroine_ || !heroine_->GetModel() || !heroine_->GetModel()->IsMotionEnd(Gamelib::CModel::kMainLayer)) return;
    if (freeMode_) {
        // The live stage of free shooting ends in white, and the task with it.
        if (CApp* app = GetApp()) app->Fade(500, 1, kWhite, 1, 0);
        endFlag_ = 1;
        return;
    }
    for (auto& [file, model] : Cell(4, 1).bgModels)
        if (Korvo::ISceneModel* scene = model->GetSceneModel()) scene->SetPartVisibleByFile(kStagePick, nullptr, 0);
    if (Korvo::ISceneModel* scene = heroine_->GetSceneModel()) scene->SetPartVisibleByFile(kGuitar, nullptr, 0);
    EnterTimeUp();
}

void CTaskFPS::ResetBonus() {
    SafeRelease(bonus_.snapshotSprite);
    SafeRelease(bonus_.snapshot);
    SafeRelease(bonus_.black);
    SafeRelease(bonus_.music);
    bonus_.faces.clear();
    bonus_.enabled = 0;
    bonus_.step = 0;
    // Her colour as it was before the bonus tinted her; the bonus colour goes back to none.
    if (heroineTinted_) {
        CApp* app = GetApp();
        if (Gamelib::CModel* model = app && app->GetModel() ? app->GetModel()->GetModel() : nullptr)
            model->SetDiffuse(heroineDiffuse_.r, heroineDiffuse_.g, heroineDiffuse_.b);
        heroineTinted_ = 0;
    }
    for (float& c : bonus_.diffuse) c = 1.0f;
}

}  // namespace Tavimora
