#include "screens/title/task_help.h"

#include <cstdio>

#include "app/app.h"
#include "gamelib/sound.h"
#include "screens/title/effect_sounds.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"

namespace Tavimora {

namespace {

constexpr const char* kPageFormat = "media/cg/sys/tutorial/tutorial%02d.png";
constexpr int kLastLowPage = 3;  // pages 1 to 3 keep the buttons at the bottom
constexpr unsigned kTurnFadeMs = 150;

struct HelpButton {
    const char* name;
    const char* off;
    const char* over;
    const char* on;
    Point2D<int> low, high;  // pages 1..3, pages 4..23
};
const HelpButton kButtons[] = {
    {"prev", "media/cg/sys/tutorial/bt_前へoff.png", "media/cg/sys/tutorial/bt_前へover.png",
     "media/cg/sys/tutorial/bt_前へon.png", {413, 542}, {739, 405}},
    {"next", "media/cg/sys/tutorial/bt_次へoff.png", "media/cg/sys/tutorial/bt_次へover.png",
     "media/cg/sys/tutorial/bt_次へon.png", {512, 542}, {838, 405}},
};

const EffectSound kSounds[] = {
    {"se_sys_cos_over2", "media/sound/se/se_sys_cos_over2.ogg"},
    {"se_sys_cos_req_click", "media/sound/se/se_sys_cos_req_click.ogg"},
};

}  // namespace

CTaskHelp::CTaskHelp(CApp* app) : CTask(app) { SetName("HELP"); }

CTaskHelp::~CTaskHelp() { ReleaseAll(); }

Gamelib::CSpriteButton* CTaskHelp::GetButton(const std::string& name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

void CTaskHelp::ShowPage() {
    char path[512];
    std::snprintf(path, sizeof path, kPageFormat, page_);
    Korvo::ITexture* texture = GetApp()->GetGraphics()->LoadTexture(path, 1, 0);
    SafeRelease(pageSprite_);
    if (texture) {
        pageSprite_ = CreateSprite(texture, {0, 0}, Rect<int>(-1, -1, -1, -1));
        texture->Release();
    } else {
        // A page that cannot be read is shown black; the book keeps its place.
        std::fprintf(stderr, "tavimora: the tutorial cannot load its page %s\n", path);
        pageSprite_ = CreateColorSprite(Color(0, 0, 0, 255), {0, 0}, Rect<int>(0, 0, 1024, 576));
    }
}

int CTaskHelp::Init() {
    CApp* app = GetApp();
    end_ = 0;
    page_ = 1;
    ShowPage();
    for (const HelpButton& b : kButtons) {
        // A state picture that cannot be read takes the button's first picture that could; a button with
        // none is left out (the wheel, Enter and clicks still turn the pages).
        const char* paths[3] = {b.off, b.over, b.on};
        Korvo::ITexture* textures[3] = {};
        Korvo::ITexture* any = nullptr;
        for (int state = 0; state < 3; ++state) {
            textures[state] = app->GetGraphics()->LoadTexture(paths[state], 1, 0);
            if (!textures[state]) std::fprintf(stderr, "tavimora: the tutorial cannot load %s\n", paths[state]);
            if (!any) any = textures[state];
        }
        if (any) {
            auto* button = new Gamelib::CSpriteButton(app);
            for (int state = 0; state < 3; ++state) {
                Korvo::ITexture* texture = textures[state] ? textures[state] : any;
                const Point2D<int> size = texture->GetSize();
                const Rect<float> whole(0, 0, float(size.x), float(size.y));
                const int key = state == 0 ? Gamelib::kButtonOff : state == 1 ? Gamelib::kButtonOver : Gamelib::kButtonOn;
                button->SetStateSprite(key, texture, b.low, whole, 1);
            }
            buttons_[b.name] = button;
        }
        for (Korvo::ITexture* texture : textures) {
            if (texture) texture->Release();
        }
    }
    CreateEffectSounds(*this, kSounds, sounds_);
    for (auto& [name, button] : buttons_) {
        if (sounds_.count("se_sys_cos_over2")) button->SetOverSound(sounds_["se_sys_cos_over2"]);
        if (sounds_.count("se_sys_cos_req_click")) button->SetClickSound(sounds_["se_sys_cos_req_click"]);
    }
    return 0;
}

int CTaskHelp::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    CApp* app = GetApp();
    Gamelib::CSpriteButton* prev = GetButton("prev");
    Gamelib::CSpriteButton* next = GetButton("next");
    const int wheel = GetMouse(0)->GetWheel();
    bool changed = false;
    if ((prev && prev->IsClicked()) || wheel == Korvo::kWheelUp) {
        --page_;
        changed = true;
    } else if ((next && next->IsClicked()) || wheel == Korvo::kWheelDown) {
        ++page_;
        changed = true;
    } else if (!(prev && prev->HitTest(0)) && !(next && next->HitTest(0))) {
        if (IsKeyReleased(Korvo::Key::Return) || IsKeyReleased(Korvo::Key::NumpadEnter) ||
            app->IsLeftButtonReleased()) {
            ++page_;
            changed = true;
        } else if (app->IsRightButtonReleased()) {
            end_ = 1;
        }
    }
    if (page_ < 1) page_ = kPageCount;
    if (page_ > kPageCount) page_ = 1;
    if (changed) {
        ShowPage();
        app->Fade(kTurnFadeMs, 0, Color(0, 0, 0, 255), 1, 0);
    }
    for (const HelpButton& b : kButtons) {
        const Point2D<int> at = page_ <= kLastLowPage ? b.low : b.high;
        if (Gamelib::CSpriteButton* button = GetButton(b.name)) button->Move(at.x, at.y, 0, 0, Gamelib::kButtonImages);
    }
    if (pageSprite_) pageSprite_->Update();
    for (auto& [name, button] : buttons_) button->Update();
    return 0;
}

int CTaskHelp::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    if (pageSprite_) pageSprite_->Render();
    for (auto& [name, button] : buttons_) button->Render();
    DrawFps();
    return 0;
}

void CTaskHelp::ReleaseAll() {
    SafeRelease(pageSprite_);
    for (auto& [name, button] : buttons_) SafeRelease(button);
    buttons_.clear();
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
}

void CTaskHelp::Term() { ReleaseAll(); }

}  // namespace Tavimora
