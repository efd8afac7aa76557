/*
 * Shows the tutorial as a book, holding only the current page's picture. Init opens page 1 and
 * builds the turning buttons; each Update turns the input into at most one page turn, wraps page_
 * into 1 to kPageCount, loads the new page and puts the buttons where that page wants them. Render
 * draws the page first and the buttons over it. Buttons are found by name and may be missing, so
 * each use tests for null.
 */
#include "screens/title/task_help.h"

#include <cstdio>

#include "app/app.h"
#include "gamelib/sound.h"
#include "screens/title/effect_sounds.h"
#include "screens/title/help_book.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"

namespace Tavimora {

namespace {

// Under the screen's own name: other screens name their sounds and fades alike.
namespace HelpScreen {

const EffectSound kSounds[] = {
    {"se_sys_cos_over2", "media/sound/se/se_sys_cos_over2.ogg"},
    {"se_sys_cos_req_click", "media/sound/se/se_sys_cos_req_click.ogg"},
};

}  // namespace HelpScreen

// Page 4 reads tutorial04.png.
constexpr const char* kPageFormat = "media/cg/sys/tutorial/tutorial%02d.png";
constexpr unsigned kTurnFadeMs = 150;

}  // namespace

CTaskHelp::CTaskHelp(CApp* app) : CTask(app) { SetName("HELP"); }

CTaskHelp::~CTaskHelp() { ReleaseAll(); }

Gamelib::CSpriteButton* CTaskHelp::GetButton(const std::string& name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

// Replaces the page sprite with the picture of page_, which must already be wrapped into range.
// The old sprite goes even when loading fails, so the previous page never stays up under a new
// number.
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
    enterOnButton_ = false;
    ShowPage();
    for (const HelpButton& b : kHelpButtons) {
        // A state picture that cannot be read takes the button's first picture that could; a button with
        // none is left out (the wheel, Enter and clicks still turn the pages).
        const char* paths[3] = {b.off, b.over, b.on};
        Korvo::ITexture* textures[3] = {};
        Korvo::ITexture* any = nullptr;
        for (int state = 0; state < 3; ++state) {
            textures[state] = app->GetGraphics()->LoadTexture(paths[state], 1, 0);
            if (!textures[state]) std::fprintf(stderr, "tavimora: the tutorial cannot load %s\n", paths[state]);
            // Keeps the first texture that loaded. If the off picture fails and the other two
            // load, the over picture also serves as off.
            if (!any) any = textures[state];
        }
        if (any) {
            auto* button = new Gamelib::CSpriteButton(app);
            for (int state = 0; state < 3; ++state) {
                Korvo::ITexture* texture = textures[state] ? textures[state] : any;
                const Point2D<int> size = texture->GetSize();
                const Rect<float> whole(0, 0, float(size.x), float(size.y));
                const int key = state == 0 ? Gamelib::kButtonOff : state == 1 ? Gamelib::kButtonOver : Gamelib::kButtonOn;
                // The low place suits page 1, where the book opens; Update moves the buttons
                // later.
                button->SetStateSprite(key, texture, {b.lowX, b.lowY}, whole, 1);
            }
            buttons_[b.name] = button;
        }
        // Released only after all the states are set, since one texture may serve several of them.
        // any is just a second pointer to one of the three and gets no release of its own.
        for (Korvo::ITexture* texture : textures) {
            if (texture) texture->Release();
        }
    }
    CreateEffectSounds(*this, HelpScreen::kSounds, sounds_);
    // Needs both the buttons and the sounds, so it comes after both are made. A sound missing from
    // sounds_ is left unset.
    for (auto& [name, button] : buttons_) {
        if (sounds_.count("se_sys_cos_over2")) button->SetOverSound(sounds_["se_sys_cos_over2"]);
        if (sounds_.count("se_sys_cos_req_click")) button->SetClickSound(sounds_["se_sys_cos_req_click"]);
    }
    return 0;
}

// Asks for the press, where Update otherwise looks at the release; without a keyboard it answers
// false.
bool CTaskHelp::IsEnterPushed() {
    Korvo::IKeyboard* keyboard = GetKeyboard(0);
    return keyboard && (keyboard->GetKeyState(Korvo::Key::Return, Korvo::kKeyPushed) ||
                        keyboard->GetKeyState(Korvo::Key::NumpadEnter, Korvo::kKeyPushed));
}

int CTaskHelp::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    CApp* app = GetApp();
    Gamelib::CSpriteButton* prev = GetButton("prev");
    Gamelib::CSpriteButton* next = GetButton("next");
    const int wheel = GetMouse(0)->GetWheel();
    // Taken before the page turns, while the buttons still stand where the player sees them.
    const bool overButton = (prev && prev->HitTest(0)) || (next && next->HitTest(0));
    const bool enterReleased = IsKeyReleased(Korvo::Key::Return) || IsKeyReleased(Korvo::Key::NumpadEnter);
    // An Enter press that begins on a button is that button's press: the button turns the page with its own
    // click, and the release turns none, even when the turn has moved the buttons away from the pointer.
    if (IsEnterPushed()) enterOnButton_ = overButton;
    // Worked out before the flag is cleared: a press begun on a button makes this false on
    // release, and the next press starts afresh.
    const bool enterForBook = enterReleased && !enterOnButton_;
    if (enterReleased) enterOnButton_ = false;
    bool changed = false;
    // One chain, so a click and a wheel movement in the same update turn a single page, with going
    // back tested first.
    if ((prev && prev->IsClicked()) || wheel == Korvo::kWheelUp) {
        --page_;
        changed = true;
    } else if ((next && next->IsClicked()) || wheel == Korvo::kWheelDown) {
        ++page_;
        // A release over a button is left to the button's own click and would otherwise turn a
        // second page. A right click there does not close the book either.
        changed = true;
    } else if (!overButton) {
        if (enterForBook || app->IsLeftButtonReleased()) {
            ++page_;
            changed = true;
        } else if (app->IsRightButtonReleased()) {
            end_ = 1;
        }
    }
    // A turn moves by one page, so one correction is enough: back from page 1 gives 0 and becomes
    // the last page, and forward from the last becomes 1.
    if (page_ < 1) page_ = kPageCount;
    if (page_ > kPageCount) page_ = 1;
    // Loads only on a turn, as ShowPage reads the picture anew each time, and only after the wrap.
    if (changed) {
        ShowPage();
        app->Fade(kTurnFadeMs, 0, Color(0, 0, 0, 255), 1, 0);
    }
    // Follows the page after the turn: going from 3 to 4 moves "prev" from (413, 542) to (739,
    // 405).
    for (const HelpButton& b : kHelpButtons) {
        const bool low = page_ <= kHelpLastLowPage;
        if (Gamelib::CSpriteButton* button = GetButton(b.name))
            button->Move(low ? b.lowX : b.highX, low ? b.lowY : b.highY, 0, 0, Gamelib::kButtonImages);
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

// No textures are released by key here, because the page and button pictures are loaded without
// one and their references dropped right after use.
void CTaskHelp::Term() { ReleaseAll(); }

}  // namespace Tavimora
