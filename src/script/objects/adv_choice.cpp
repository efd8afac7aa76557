#include "script/objects/adv_choice.h"

#include <cstdio>

#include "app/app.h"
#include "app/task.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/text.h"

namespace Tavimora::SquirrelBind {

namespace {

using Gamelib::CAction;
using Gamelib::CSprite;
using Gamelib::CText;
using Korvo::Point2D;

constexpr int kButtonWidth = 325;
constexpr int kButtonHeight = 155;
// Source rectangles of the three states on the sheet: off, over, on.
constexpr Rect<float> kStateSource[3] = {
    {0, 0, kButtonWidth, kButtonHeight}, {0, 310, kButtonWidth, kButtonHeight}, {0, 155, kButtonWidth, kButtonHeight}};
// Top-left corners of buttons 1 to 3.
constexpr Point2D<int> kCorner[3] = {{155, 142}, {127, 109}, {70, 79}};
constexpr int kTextBoxWidth = 277;
constexpr int kTextBoxHeight = 155;
constexpr int kTextInterval = -2;
constexpr int kTextRaise = 6;
constexpr unsigned kOffAlpha = 800;
constexpr int kEasingGrow = Gamelib::EASE_IN_OUT_POW8;

constexpr const char* kSoundOver = "over";
constexpr const char* kSoundClick = "click";
constexpr const char* kSoundOverPath = "media/sound/se/se_sys_select_over.ogg";
constexpr const char* kSoundClickPath = "media/sound/se/se_sys_select_click.ogg";

// Keys that move the pointer between the buttons.

// The button a key moves to from the hovered one (0: none hovered) in a menu of n buttons. The buttons lie in
// a stack, button n at the top: next goes down the stack and round to the top, previous goes up and round to
// the bottom; with nothing hovered both go to button 1.
int NextButton(int hovered, int n) {
    if (hovered <= 0 || n <= 1) return 1;
    return hovered == 1 ? n : hovered - 1;
}

int PreviousButton(int hovered, int n) {
    if (hovered <= 0 || n <= 1) return 1;
    return hovered == n ? 1 : hovered + 1;
}

// Where the cursor goes to reach button b: the middle of its label, which lies on the button's picture
// whatever its shape (the pictures of a stack overlap, their labels do not).
Point2D<int> LabelMiddle(int b) {
    const Point2D<int>& corner = kCorner[b - 1];
    return {corner.x + kButtonWidth / 2, corner.y + kButtonHeight / 2 - kTextRaise};
}

int HoveredButton(const std::string& hover) {
    for (int b = 1; b <= 3; ++b)
        if (hover.find(std::to_string(b) + "_") != std::string::npos) return b;
    return 0;
}

}  // namespace

const std::string& CAdvChoice::StateName(int button, int state) {
    static const std::string kNames[kMaxButtons][3] = {
        {"1_OFF", "1_OVER", "1_ON"}, {"2_OFF", "2_OVER", "2_ON"}, {"3_OFF", "3_OVER", "3_ON"}};
    static const std::string kNone;
    if (button < 1 || button > kMaxButtons || state < 0 || state > 2) return kNone;
    return kNames[button - 1][state];
}

CAdvChoice::CAdvChoice(CApp* app) : CAppObject(app) {
    task_ = app ? app->GetTopTask() : nullptr;
    for (int b = 1; b <= kMaxButtons; ++b) {
        for (int s = 0; s < 3; ++s) {
            textPositions_[StateName(b, s)];
            textFades_[StateName(b, s)];
        }
    }
}

CAdvChoice::~CAdvChoice() { ReleaseAll(); }

void CAdvChoice::ReleaseAll() {
    sprites_.Clear();
    for (auto& [name, text] : texts_) SafeRelease(text);
    texts_.clear();
    for (auto& [key, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
}

Gamelib::CText* CAdvChoice::GetText(const std::string& state) {
    auto it = texts_.find(state);
    return it == texts_.end() ? nullptr : it->second;
}

float CAdvChoice::GetTextAlpha(const std::string& state) const {
    auto it = textFades_.find(state);
    return it == textFades_.end() ? 0.0f : *it->second.GetCurrent();
}

Point2D<float> CAdvChoice::GetTextPosition(const std::string& state) const {
    auto it = textPositions_.find(state);
    return it == textPositions_.end() ? Point2D<float>() : *it->second.GetCurrent();
}

Gamelib::CSound* CAdvChoice::GetSound(const std::string& key) {
    auto it = sounds_.find(key);
    return it == sounds_.end() ? nullptr : it->second;
}

int CAdvChoice::Init(int count, Korvo::ITexture* texture) {
    if (count < 0 || count > kMaxButtons) {
        std::fprintf(stderr, "AdvSys.NormalChoiceInit: %d buttons asked, a menu has 0 to 3; ignored\n", count);
        return -1;
    }
    hoverKey_.clear();
    selection_ = -1;
    active_ = 0;
    ReleaseAll();
    CApp* app = GetApp();
    // Off sprites first, then over, then on: later buttons and states draw above earlier ones.
    for (int s = 0; s < 3; ++s) {
        for (int b = 1; b <= count; ++b) {
            auto* sprite = new CSprite(app, texture, kCorner[b - 1], kStateSource[s], 1, 1);
            sprites_.Add(StateName(b, s), sprite);
            sprite->Fade(0, 0, 0, 0, 0);
        }
    }
    for (int b = 1; b <= count; ++b) {
        for (int s = 0; s < 3; ++s) texts_[StateName(b, s)] = new CText(app, "", {1024, 576}, 0, 0);
    }
    for (auto& [name, fade] : textFades_) {
        fade.SetCurrent(0.0f);
        fade.SetFrom(0.0f);
        fade.SetPlaying(0);
    }
    const std::pair<const char*, const char*> sounds[] = {{kSoundOver, kSoundOverPath}, {kSoundClick, kSoundClickPath}};
    for (const auto& [key, path] : sounds) {
        const int id = app ? app->AllocSoundId() : 0;
        auto* sound = new Gamelib::CSound(app, path, id);
        if (sound->Load(id, 1.0f, path, Gamelib::kSoundVoices) < 0) {
            std::fprintf(stderr, "choice menu: cannot load %s\n", path);
        }
        sound->SetType(Gamelib::kSoundEffect);
        sounds_[key] = sound;
    }
    return 0;
}

int CAdvChoice::Create(const std::string& text, int button) {
    if (button < 1 || button > kMaxButtons || !GetText(StateName(button, kOff))) {
        std::fprintf(stderr, "AdvSys.NormalChoiceCreate: the menu has no button %d; ignored\n", button);
        return -1;
    }
    const Point2D<int>& corner = kCorner[button - 1];
    for (int s = 0; s < 3; ++s) {
        const std::string& name = StateName(button, s);
        CText* t = texts_[name];
        t->SetCharacterInterval(kTextInterval);
        t->SetTextBoxSize(kTextBoxWidth, kTextBoxHeight);
        t->SetText(text, {0, 0});
        t->ShowAll();
        const Point2D<int> size = t->GetTextSize();
        const int x = corner.x + kButtonWidth / 2 - size.x / 2;
        const int y = corner.y + kButtonHeight / 2 - size.y / 2 - kTextRaise;
        textPositions_[name].SetCurrent(Point2D<float>(float(x), float(y)));
    }
    return 0;
}

int CAdvChoice::Start() {
    const int n = GetButtonCount();
    if (n == 0) {
        std::fprintf(stderr, "AdvSys.NormalChoiceStart: the menu has no button (NormalChoiceInit first); not shown\n");
        return -1;
    }
    selection_ = -1;
    active_ = 1;
    for (int b = 1; b <= n; ++b) {
        const unsigned d = kEntryMs - 200u * unsigned(b - 1);
        CSprite* off = Sprite(b, kOff);
        off->Scale(0.0f, 0.0f, 0, 0, 0, 0);
        off->Scale(1.0f, 1.0f, d, kEasingGrow, 0, 0);
        off->Fade(kOffAlpha, d, kEasingGrow, 0, 0);
        textFades_[StateName(b, kOff)].Start(0.0f, 1.0f, d + 200, 0, Gamelib::EASE_LINEAR);
    }
    startTime_ = GetTime();
    return 0;
}

void CAdvChoice::PlaySound(const std::string& key) {
    if (Gamelib::CSound* sound = GetSound(key)) sound->Play();
}

void CAdvChoice::SetTextAlpha(int button, int state, float alpha) {
    textFades_[StateName(button, state)].Start(alpha, alpha, 0, 0, 0);
}

void CAdvChoice::FadeTextOut(int button, int state) {
    CAction<float>& fade = textFades_[StateName(button, state)];
    fade.Start(*fade.GetCurrent(), 0.0f, kFadeOutMs, 0, Gamelib::EASE_LINEAR);
}

void CAdvChoice::Hover(int button) {
    hoverKey_ = StateName(button, kOver);
    Sprite(button, kOff)->Fade(0, 0, 0, 0, 0);
    Sprite(button, kOver)->Fade(1000, 0, 0, 0, 0);
    SetTextAlpha(button, kOff, 0.0f);
    SetTextAlpha(button, kOver, 1.0f);
    PlaySound(kSoundOver);
}

void CAdvChoice::Leave(int button) {
    Sprite(button, kOver)->Fade(0, 0, 0, 0, 0);
    Sprite(button, kOn)->Fade(0, 0, 0, 0, 0);
    Sprite(button, kOff)->Fade(kOffAlpha, 0, 0, 0, 0);
    SetTextAlpha(button, kOver, 0.0f);
    SetTextAlpha(button, kOn, 0.0f);
    SetTextAlpha(button, kOff, 0.8f);
}

int CAdvChoice::OwnTaskOnTop() const {
    CApp* app = GetApp();
    return app && task_ && app->IsTopTask(task_);
}

void CAdvChoice::Press(int button) {
    // The over picture keeps a trace of alpha, so it still reports the click.
    Sprite(button, kOver)->Fade(1, 0, 0, 0, 0);
    Sprite(button, kOn)->Fade(1000, 0, 0, 0, 0);
    SetTextAlpha(button, kOver, 0.0f);
    SetTextAlpha(button, kOn, 1.0f);
}

void CAdvChoice::PointerStep() {
    const int n = GetButtonCount();
    CSprite* hovered = sprites_.Get(hoverKey_);
    const int hit = hovered->HitTest(0);
    if (hoverKey_.empty()) {
        // The topmost button under the pointer.
        for (int b = n; b >= 1; --b) {
            if (Sprite(b, kOff)->HitTest(0)) {
                Hover(b);
                // A push in the frame the pointer arrives presses the button at once, so that a quick
                // click while the pointer lands is not lost.
                if (Sprite(b, kOver)->IsPushed(1)) Press(b);
                break;
            }
        }
        return;
    }
    int button = 0;
    for (int b = 1; b <= n; ++b) {
        if (StateName(b, kOver) == hoverKey_) button = b;
    }
    if (!hit) {
        if (button) Leave(button);
        hoverKey_.clear();
        return;
    }
    if (hovered->IsPushed(1)) {
        Press(button);
    } else if (hovered->IsClicked(1)) {
        for (int b = 1; b <= n; ++b) {
            if (StateName(b, kOver) == hoverKey_) {
                selection_ = b;
                PlaySound(kSoundClick);
            }
            for (int s = 0; s < 3; ++s) {
                Sprite(b, s)->Fade(0, kFadeOutMs, Gamelib::EASE_LINEAR, 0, 0);
                FadeTextOut(b, s);
            }
        }
    }
}

void CAdvChoice::KeyStep() {
    CApp* app = GetApp();
    Korvo::IMouse* mouse = task_ ? task_->GetMouse(0) : nullptr;
    const int wheel = mouse ? mouse->GetWheel() : Korvo::kWheelNone;
    auto gate = [app](int key) { return app->KeyGate(key, Korvo::kKeyHeld, kKeyRepeatMs, 0); };
    const int n = GetButtonCount();
    Point2D<int> target;
    if (gate(Korvo::Key::Right) || gate(Korvo::Key::Tab) || gate(Korvo::Key::Down) || wheel == Korvo::kWheelDown) {
        target = LabelMiddle(NextButton(HoveredButton(hoverKey_), n));
    } else if (gate(Korvo::Key::Left) || gate(Korvo::Key::Up) || wheel == Korvo::kWheelUp) {
        target = LabelMiddle(PreviousButton(HoveredButton(hoverKey_), n));
    } else {
        return;
    }
    if (Korvo::IMouse* appMouse = app->GetMouse(0)) appMouse->SetPosition(target);
}

void CAdvChoice::ApplyTexts() {
    for (auto& [name, text] : texts_) {
        const Point2D<float>& p = *textPositions_[name].GetCurrent();
        const Point2D<int> at(static_cast<int>(p.x), static_cast<int>(p.y));
        const int alpha = static_cast<int>(*textFades_[name].GetCurrent() * 1000.0f);
        // Moves and fades at once; the text is only touched when a value changed.
        if (!(Point2D<int>(text->GetPosition()) == at)) text->Move(at.x, at.y, 0, 0);
        if (static_cast<int>(text->GetAlpha() * 1000.0f) != alpha) text->Fade(static_cast<unsigned>(alpha), 0, 0);
        text->Update();
    }
}

int CAdvChoice::UpdateTweens() {
    int running = 0;
    for (unsigned i = 0; i < sprites_.Count(); ++i) running |= sprites_.GetByIndex(i)->Update();
    for (auto& [name, fade] : textFades_) running |= fade.Update();
    return running;
}

int CAdvChoice::Update() {
    if (!active_) return 0;
    if (selection_ == -1 && GetTime() - startTime_ < kEntryMs) {
        // The buttons grow in; no input is taken yet.
        UpdateTweens();
        ApplyTexts();
        return active_;
    }
    // Only the task the menu belongs to moves it: an overlay above (the backlog, the menu) keeps its keys.
    const int onTop = OwnTaskOnTop();
    if (onTop && selection_ == -1) PointerStep();
    if (onTop) KeyStep();
    active_ = selection_ == -1 ? 1 : 0;
    active_ |= UpdateTweens();
    ApplyTexts();
    for (auto& [key, sound] : sounds_) sound->Update();
    return active_;
}

void CAdvChoice::Render() {
    if (!active_) return;
    // The list holds every off sprite, then every over sprite, then every on sprite.
    const unsigned n = static_cast<unsigned>(GetButtonCount());
    for (unsigned i = 0; i < sprites_.Count(); ++i) {
        sprites_.GetByIndex(i)->Render();
        if (CText* text = GetText(StateName(static_cast<int>(i % n) + 1, static_cast<int>(i / n)))) text->Render();
    }
}

}  // namespace Tavimora::SquirrelBind
