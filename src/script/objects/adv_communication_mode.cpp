#include "script/objects/adv_communication_mode.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/app_state.h"
#include "app/tavimora_mode.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "heroine/app_model.h"
#include "script/objects/adv_sys.h"
#include "script/objects/adv_text_icon.h"
#include "script/objects/adv_text_system.h"
#include "script/squirrel.h"
#include "script/task_adv.h"

namespace Tavimora::SquirrelBind {

namespace {

constexpr const char* kIconFiles[] = {
    "media/cg/sys/adv/tavimoramode_talk.png",
    "media/cg/sys/adv/tavimoramode_touch.png",
    "media/cg/sys/adv/tavimoramode_look.png",
    "media/cg/sys/adv/tavimoramode_kiss.png",
};
constexpr std::pair<const char*, const char*> kSoundFiles[] = {
    {"over", "media/sound/se/se_sys_mode_over.ogg"},
    {"on", "media/sound/se/se_sys_mode_click.ogg"},
};
constexpr const char* kBustBones[] = {"bust_bone_L00", "bust_bone_R00"};
constexpr float kBustPush = 0.035f;
// The icon's hot spot lies this far into the picture.
constexpr int kIconHotX = 79;
constexpr int kIconHotY = 78;
constexpr unsigned kFadeOutMs = 500;
constexpr unsigned kIconFadeMs = 200;
constexpr unsigned kPopMs = 500;
constexpr unsigned kBreathMs = 800;

struct SharedState {
    unsigned activationTime = 0;
    int lastCommand = CAdvCommunicationMode::kNoCommand;
    std::string lastPart;
};
SharedState g_shared;

CTaskAdv* AdvTaskOf(CTask* task) { return dynamic_cast<CTaskAdv*>(task); }

}  // namespace

unsigned CAdvCommunicationMode::GetActivationTime() { return g_shared.activationTime; }
int CAdvCommunicationMode::GetLastHoveredCommand() { return g_shared.lastCommand; }
const std::string& CAdvCommunicationMode::GetLastHoveredPart() { return g_shared.lastPart; }
void CAdvCommunicationMode::ResetShared() { g_shared = SharedState(); }

CAdvCommunicationMode::CAdvCommunicationMode(CApp* app) : CTaskObject(app, kName) { SetPriority(kPriority); }

CAdvCommunicationMode::~CAdvCommunicationMode() { Clear(); }

Gamelib::CSound* CAdvCommunicationMode::GetSound(const std::string& key) const {
    auto it = sounds_.find(key);
    return it == sounds_.end() ? nullptr : it->second;
}

void CAdvCommunicationMode::Clear() {
    commands_.Clear();
    basePositions_.clear();
    partNames_.clear();
    values_.clear();
    pressedPart_.clear();
    if (texture_) texture_->Release();
    texture_ = nullptr;
    for (Gamelib::CSprite*& icon : icons_) SafeRelease(icon);
    icons_.clear();
    for (auto& [key, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
}

void CAdvCommunicationMode::SetTexture(const std::string& path) {
    if (texture_) texture_->Release();
    texture_ = nullptr;
    if (path == "null") return;
    Korvo::IGraphics* graphics = GetApp() ? GetApp()->GetGraphics() : nullptr;
    texture_ = graphics ? graphics->LoadTexture(path.c_str(), 1, 0) : nullptr;
    if (!texture_)
        std::fprintf(stderr, "AdvSys.InitCommunication: the command sheet %s cannot be loaded\n",
                     Os::ConsoleText(path).c_str());
}

void CAdvCommunicationMode::Init(const std::string& variable, const std::string& texture) {
    CApp* app = GetApp();
    commands_.Clear();
    basePositions_.clear();
    partNames_.clear();
    pressedPart_.clear();
    values_.clear();
    SetTexture(texture);
    variable_ = variable;
    if (CSquirrel* host = app ? app->GetSquirrel() : nullptr) host->SetIntegerValue(variable_, 0);
    if (CTaskAdv* adv = AdvTaskOf(GetTask())) adv->SetCommunicationFlag(0);
    Korvo::IGraphics* graphics = app ? app->GetGraphics() : nullptr;
    if (icons_.empty() && graphics) {
        for (const char* file : kIconFiles) {
            Korvo::ITexture* picture = graphics->LoadTexture(file, 1, 0);
            if (!picture) {
                std::fprintf(stderr, "tavimora: the interaction icon %s cannot be loaded\n",
                             Os::ConsoleText(file).c_str());
                continue;
            }
            const Point2D<int> size = picture->GetSize();
            auto* icon = new Gamelib::CSprite(app, picture, {0, 0}, Rect<float>(0, 0, float(size.x), float(size.y)), 0, 0);
            picture->Release();
            icon->Create();
            icon->Fade(0, 0, 0, 0, 0);
            icons_.push_back(icon);
        }
    }
    CAppState* state = GetAppState();
    if (CAppTavimoraMode* mode = app ? app->GetTavimoraMode() : nullptr) {
        mode->SetSavedSkipMode(state ? state->IsSkipMode() : 0);
        mode->SetSavedAutoMode(state ? state->IsAutoMode() : 0);
        mode->SetActive(1);
    }
    // The sounds are loaded at the first opening and kept, with their ids, until the mode is cleared: an
    // opening neither uses up sound ids nor reads the files again.
    if (sounds_.empty() && app) {
        for (const auto& [key, file] : kSoundFiles) {
            auto* sound = new Gamelib::CSound(app, file, app->AllocSoundId());
            if (sound->Load(sound->GetSoundId(), 1.0f, file, Gamelib::kSoundVoices) < 0) {
                std::fprintf(stderr, "tavimora: the interaction sound %s cannot be loaded\n",
                             Os::ConsoleText(file).c_str());
            }
            sound->SetType(Gamelib::kSoundEffect);
            sounds_[key] = sound;
        }
    }
}

void CAdvCommunicationMode::AddCommand(int x, int y, int sx, int sy, int w, int h) {
    if (!texture_) return;
    const unsigned long key = commands_.Count();
    auto* sprite = new Gamelib::CSprite(GetApp(), texture_, {x, y}, Rect<float>(float(sx), float(sy), float(w), float(h)), 1, 0);
    commands_.Add(key, sprite);
    sprite->SetPixelHitTest(0);
    sprite->Create();
    sprite->Fade(0, 0, 0, 0, 0);
    sprite->SetCursorChange(0);
    basePositions_.push_back({x, y});
}

void CAdvCommunicationMode::AddCommandText(const std::string& part) {
    partNames_[static_cast<unsigned>(values_.size())] = part;
}

void CAdvCommunicationMode::SetCommandValue(int value) { values_[static_cast<unsigned>(values_.size())] = value; }

void CAdvCommunicationMode::PutCommand(int key) {
    Gamelib::CSprite* sprite = commands_.Get(static_cast<unsigned long>(key));
    sprite->Fade(0, 0, 0, 0, 0);
    sprite->Fade(1000, kPopMs, 0, 0, 0);
    sprite->Scale(0.9f, 0.9f, 0, 0, 0, 0);
    sprite->Scale(1.08f, 1.08f, kPopMs, 1, 0, 0);
}

void CAdvCommunicationMode::End() {
    CApp* app = GetApp();
    pressedPart_.clear();
    for (unsigned i = 0; i < commands_.Count(); ++i) commands_.GetByIndex(i)->Fade(0, kFadeOutMs, 0, 0, 0);
    for (Gamelib::CSprite* icon : icons_) icon->Fade(0, kFadeOutMs, 0, 0, 0);
    if (CAppTavimoraMode* mode = app ? app->GetTavimoraMode() : nullptr) {
        mode->SetActive(0);
        if (CAppState* state = GetAppState()) {
            state->SetSkipMode(mode->GetSavedSkipMode());
            state->SetAutoMode(mode->GetSavedAutoMode());
        }
    }
    if (app) app->SetCursorVisible(1, 0);
}

Korvo::ISceneModel* CAdvCommunicationMode::HeroineScene() const {
    CAppModel* heroine = GetApp() ? GetApp()->GetModel() : nullptr;
    Gamelib::CModel* model = heroine ? heroine->GetModel() : nullptr;
    return model ? model->GetSceneModel() : nullptr;
}

void CAdvCommunicationMode::PushBust() {
    Korvo::ISceneModel* scene = HeroineScene();
    if (!scene) return;
    for (const char* bone : kBustBones) {
        Korvo::ISceneNode* node = scene->FindNode(bone);
        if (!node) continue;
        Korvo::Matrix4x4 m = node->GetMatrix();
        m.m[3][0] += kBustPush;
        m.m[3][1] -= kBustPush;
        m.m[3][2] += kBustPush;
        node->SetMatrix(m, Korvo::Matrix4x4());
    }
}

int CAdvCommunicationMode::Choose(int value, bool part, const std::string& partName) {
    CApp* app = GetApp();
    if (part && kind_ == kTouch && partName == kBustPart) PushBust();
    End();
    if (AdvSys* sys = AdvTextSystem::FindAdvSys(GetTask())) sys->GetTextIcon()->Hide();
    if (CSquirrel* host = app ? app->GetSquirrel() : nullptr) host->SetIntegerValue(variable_, value);
    if (CTaskAdv* adv = AdvTaskOf(GetTask())) adv->SetCommunicationFlag(1);
    if (Gamelib::CSound* on = GetSound("on")) on->Play();
    if (part) {
        g_shared.lastPart.clear();
    } else {
        g_shared.lastCommand = kNoCommand;
    }
    return 1;
}

// The part of the heroine under the cursor: moving onto a part plays the over sound, and a press and release on
// the same part chooses its command. 1 when a command was chosen.
int CAdvCommunicationMode::PickParts(int& picked) {
    Korvo::ISceneModel* scene = HeroineScene();
    CApp* app = GetApp();
    CTask* task = GetTask();
    Korvo::IScene* world = app ? app->GetScene() : nullptr;
    Korvo::IMouse* mouse = task ? task->GetMouse(0) : nullptr;
    if (!scene || !world || !mouse) return 0;
    const float mx = float(mouse->GetX()), my = float(mouse->GetY());
    const Korvo::CLine3D ray(world->Unproject(mx, my, 0.0f), world->Unproject(mx, my, 1.0f));
    char hit[64] = {};
    if (scene->PickMesh(task->GetCameraPosition(), ray, hit, sizeof(hit))) {
        hit[sizeof(hit) - 1] = '\0';
        for (const auto& [index, name] : partNames_) {
            if (name != hit) continue;
            picked = 1;
            if (name != g_shared.lastPart) {
                if (Gamelib::CSound* over = GetSound("over")) over->Play();
            }
            g_shared.lastPart = name;
            const int button = mouse->GetLeftButton();
            if (button == Korvo::kButtonPushed) {
                pressedPart_ = name;
            } else if (button == Korvo::kButtonReleased && pressedPart_ == name) {
                auto value = values_.find(index);
                return Choose(value == values_.end() ? 0 : value->second, true, name);
            }
            break;
        }
    }
    if (!picked) g_shared.lastPart.clear();
    return 0;
}

int CAdvCommunicationMode::Update() {
    for (unsigned i = 0; i < commands_.Count(); ++i) commands_.GetByIndex(i)->Update();
    for (Gamelib::CSprite* icon : icons_) icon->Update();
    CApp* app = GetApp();
    CAppTavimoraMode* mode = app ? app->GetTavimoraMode() : nullptr;
    if (!mode || !mode->IsActive()) {
        g_shared.activationTime = 0;
        return 0;
    }
    CTask* top = app->GetTopTask();
    if (top && top->GetName() == "ADV") app->SetCursorVisible(0, 0);
    const unsigned now = app->GetTime();
    if (g_shared.activationTime == 0) g_shared.activationTime = now;
    int picked = 0;
    CTask* task = GetTask();
    Korvo::IMouse* mouse = task ? task->GetMouse(0) : nullptr;
    // The click that opened the mode must not choose: input counts from 500 ms on.
    if (now - g_shared.activationTime >= kInputDelayMs) {
        if (PickParts(picked)) return 1;
        for (unsigned i = 0; i < commands_.Count(); ++i) {
            Gamelib::CSprite* sprite = commands_.GetByIndex(i);
            const int hover = sprite->HitTest(0);
            if (hover) {
                picked = 1;
                if (sprite->IsClicked(1)) {
                    auto value = values_.find(static_cast<unsigned>(commands_.GetKey(i)));
                    return Choose(value == values_.end() ? 0 : value->second, false, std::string());
                }
                if (g_shared.lastCommand != int(i)) {
                    if (Gamelib::CSound* over = GetSound("over")) over->Play();
                }
                g_shared.lastCommand = int(i);
            }
            if (!sprite->IsMoving() || (hover && sprite->IsScaling())) {
                if (hover && sprite->IsScaling()) sprite->Scale(1.0f, 1.0f, 0, 0, 0, 0);
                // Drift around the base position: wide and slow, or a small shake under the cursor.
                const int a = hover ? 2 : 14;
                Korvo::CRandom random(now);
                random.Seed(now * now + i);
                int dx = random.GetInt(-a, a);
                random.Seed(now * now + i + 1);
                int dy = random.GetInt(-a, a);
                const Point2D<float>& at = *sprite->GetPosition();
                const Point2D<int>& base = basePositions_[i];
                const int px = int(at.x), py = int(at.y);
                if (base.x + a < px + dx || base.x - a > px + dx) dx = -dx;
                if (base.y + a < py + dy || base.y - a > py + dy) dy = -dy;
                sprite->Move(base.x + dx, base.y + dy, hover ? 32 : 1000, 0, 0, 0);
            } else if (!hover && !sprite->IsScaling()) {
                // Breathing.
                const float s = sprite->GetScale()->x >= 1.05f ? 0.95f : 1.05f;
                sprite->Scale(s, s, kBreathMs, 0, 0, 0);
            }
        }
        if (!picked) g_shared.lastCommand = kNoCommand;
    }
    UpdateIcons(picked, mouse ? mouse->GetX() : 0, mouse ? mouse->GetY() : 0);
    return 0;
}

void CAdvCommunicationMode::UpdateIcons(int picked, int mx, int my) {
    for (int k = 0; k < int(icons_.size()); ++k) {
        Gamelib::CSprite* icon = icons_[k];
        if (icon->IsFading()) continue;
        if (k == kind_) {
            icon->Fade(picked ? 1000 : 300, kIconFadeMs, 0, 0, 0);
        } else if (icon->GetAlpha() != 0.0f) {
            icon->Fade(0, 0, 0, 0, 0);
        }
    }
    for (Gamelib::CSprite* icon : icons_) icon->Move(mx - kIconHotX, my - kIconHotY, 0, 0, 0, 0);
}

int CAdvCommunicationMode::Render() {
    for (unsigned i = 0; i < commands_.Count(); ++i) commands_.GetByIndex(i)->Render();
    for (Gamelib::CSprite* icon : icons_) icon->Render();
    return 0;
}

}  // namespace Tavimora::SquirrelBind
