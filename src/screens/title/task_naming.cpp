/*
 * Lets the player edit two name fields through the input method and confirm them with a button.
 * WindowProc only records what the input method reports; Update takes a committed text from there,
 * checks it with ScanName, stores it in the focused field and moves the focus on, and Render draws
 * the fields or the composition in progress. The three run under the task lock because they share
 * the result, composition and attribute buffers. Init must have built the sprites before Update or
 * Render do more than their minimum, and a null button_ marks the screen as not built.
 */
#include "screens/title/task_naming.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "korvo/input_method.h"
#include "screens/title/title_sheet.h"

namespace Tavimora {

namespace {

// Under the screen's own name: other screens name their textures, key repeat and rows alike.
namespace NamingScreen {

constexpr const char* kTextureKey = "CTaskNaming_texture";
constexpr unsigned kRepeatMs = 200;
Rect<int> Region(const AtlasRow& row) { return Rect<int>(row.x, row.y, row.w, row.h); }

}  // namespace NamingScreen

constexpr const char* kFontKey = "naming";
constexpr const char* kFontFace = "ＭＳ Ｐゴシック";
constexpr int kFontSize = 24;
constexpr const char* kDefaultFirst = "クエン";
constexpr const char* kDefaultSecond = "太郎";
constexpr std::size_t kNameBytes = 12;  // six double-byte characters
// Horizontal step between composed characters: DrawComposition puts the third one (k = 2) 52 to
// the right of the field's origin.
constexpr int kCharacterPitch = 26;
const Color kNameColour(0, 0, 0, 255);
const Color kTargetColour(210, 45, 45, 255);
const Color kCompositionColour(128, 128, 192, 255);
const Color kBlack(0, 0, 0, 255);

// Geometry of one text field, indexed in kFields by the focus value (0 or 1). The origin is where
// the name, the composition and the caret are placed; parking is where the pointer is put when the
// focus leaves the button for this field.
struct NamingField {
    Point2D<int> origin;
    int left, right, top, bottom;  // click area, inclusive
    Point2D<int> parking;
};
const NamingField kFields[2] = {
    {{347, 252}, 341, 496, 247, 283, {341, 247}},
    {{557, 252}, 550, 705, 247, 283, {550, 247}},
};

}  // namespace

CTaskNaming::CTaskNaming(CApp* app) : CTask(app) {
    SetName("NAMING");
    SetUpdateAll(1);
}

CTaskNaming::~CTaskNaming() { ReleaseAll(); }

// Walks the bytes as lead and trail pairs. One half-width byte found before the name is full
// rejects the whole text with an empty string, which Update turns into the default name. Zero ends
// the text, while control codes below 0x20, 0x7F and 0x80 are passed over without being added.
std::string CTaskNaming::ScanName(const char* text, std::size_t length) {
    std::string name;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) break;
        if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF) || c > 0xEA) return std::string();
        if (c >= 0x81) {
            // A lead byte whose trail byte is missing ends the name.
            if (i + 1 >= length) break;
            // The trail byte is copied unexamined and skipped by the extra increment, so a trail
            // such as 0x41 isn't mistaken for a half-width letter.
            name.append(text + i, 2);
            ++i;
            // Tested after each pair, so the size runs 2, 4 and so on to 12; a seventh character
            // is cut off and whatever follows it is not checked.
            if (name.size() >= kNameBytes) break;
        }
    }
    return name;
}

// The buffer must have room for kImeBufferSize bytes. It is zeroed first, so a missing input
// method or a failed read leaves zeros and returns length 0.
std::size_t CTaskNaming::ReadString(unsigned index, char* buffer) {
    std::memset(buffer, 0, kImeBufferSize);
    if (!context_) return 0;
    const int n = context_->GetCompositionString(index, buffer, kImeBufferSize);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Keeps the input method's state for Update and Render to use later; nothing is applied to the
// name fields here. Messages it does not take over go to the window's default handling, or give 0
// when there is no window.
Korvo::LRESULT CTaskNaming::WindowProc(Korvo::IWindow* window, unsigned message, Korvo::WPARAM wparam,
                                       Korvo::LPARAM lparam) {
    Korvo::CAutoLock lock(GetTaskLock());
    auto def = [&](Korvo::LPARAM l) { return window ? window->DefWindowProc(message, wparam, l) : 0; };
    switch (message) {
        // The display flags are replaced by 0, which asks the system not to show its own
        // composition windows, since the composition is drawn by DrawComposition.
        case Korvo::WM_IME_SETCONTEXT: return def(0);
        case Korvo::WM_IME_NOTIFY: return wparam >= 1 && wparam <= 5 ? 0 : def(lparam);
        // Committed text is already read from GCS_RESULTSTR; the default handling would deliver
        // the same characters again one by one.
        case Korvo::WM_IME_CHAR: return 0;
        case Korvo::WM_IME_STARTCOMPOSITION:
            composing_ = 1;
            std::memset(composition_, 0, sizeof composition_);
            compositionLength_ = 0;
            return def(lparam);
        case Korvo::WM_IME_COMPOSITION:
            composing_ = 1;
            // The result must be handled before the composition string. One message can carry
            // both, when a clause is committed and typing goes on, and the clearing here would
            // otherwise erase the newly read composition.
            if (lparam & Korvo::GCS_RESULTSTR) {
                resultLength_ = ReadString(Korvo::GCS_RESULTSTR, result_);
                std::memset(composition_, 0, sizeof composition_);
                compositionLength_ = 0;
            }
            if (lparam & Korvo::GCS_COMPSTR) compositionLength_ = ReadString(Korvo::GCS_COMPSTR, composition_);
            if (lparam & Korvo::GCS_COMPATTR) {
                char raw[kImeBufferSize];
                ReadString(Korvo::GCS_COMPATTR, raw);
                for (std::size_t i = 0; i < kImeBufferSize; ++i) {
                    const unsigned char a = static_cast<unsigned char>(raw[i]);
                    // Reduces the input method's attributes to a flag per byte: 1 for the clause
                    // being converted, 0 for the rest. DrawComposition picks the colour from it.
                    attributes_[i] = a == Korvo::ATTR_TARGET_CONVERTED || a == Korvo::ATTR_TARGET_NOTCONVERTED ? 1 : 0;
                }
            }
            return 0;
        case Korvo::WM_IME_ENDCOMPOSITION:
            std::memset(result_, 0, sizeof result_);
            resultLength_ = 0;
            std::memset(composition_, 0, sizeof composition_);
            compositionLength_ = 0;
            composing_ = 0;
            return 0;
        case Korvo::WM_PAINT:
        case Korvo::WM_ERASEBKGND: return 0;
        default: return def(lparam);
    }
}

// Returns -1 when the sheet or one of the four sprites cannot be made. The input method is
// optional, so later uses of context_ test it for null.
int CTaskNaming::Init() {
    using NamingScreen::kTextureKey;
    using NamingScreen::Region;
    CApp* app = GetApp();
    CopyAdvCamera();
    end_ = 0;
    if (Korvo::ICore* core = app->GetCore()) {
        if (Korvo::IInput* input = core->GetInput()) {
            context_ = input->GetInputMethod();
            input->Release();
        }
    }
    if (LoadTexture(kTextureKey, kTitleSheetPath) < 0) {
        std::fprintf(stderr, "tavimora: the naming screen cannot load its sheet %s\n", kTitleSheetPath);
        return -1;
    }
    // The desktop's candidate window goes where the caret is.
    if (context_) context_->SetCompositionWindow(Rect<int>(kFields[0].origin.x, kFields[0].origin.y, 4, 28));
    // A new visit starts with nothing being composed (a confirmation may have come in the middle of one).
    std::memset(result_, 0, sizeof result_);
    std::memset(composition_, 0, sizeof composition_);
    std::memset(attributes_, 0, sizeof attributes_);
    resultLength_ = compositionLength_ = 0;
    composing_ = 0;

    frame_ = CreateSpriteByKey(kTextureKey, {168, 157}, Region(kNamingFrame));
    panel_ = CreateSpriteByKey(kTextureKey, {274, 192}, Region(kNamingPanel));
    button_ = CreateButton(kTextureKey, {635, 323}, Region(kNamingConfirmOff), Region(kNamingConfirmOver),
                           Region(kNamingConfirmOn), 1);
    caret_ = CreateSpriteByKey(kTextureKey, {347, 252}, Region(kNamingCaret));
    if (!frame_ || !panel_ || !button_ || !caret_) return -1;
    // Without the title menu below, the panel and button start transparent and the last block of
    // Update fades them in; over the title menu they are left as created.
    if (!app->IsTaskOnStack("TITLE")) {
        frame_->Move(1025, 577, 0, 0, 0, 0);
        panel_->Fade(0, 0, 0, 0, 0);
        button_->Fade(0, 0, 0);
    }

    sounds_.clear();
    if (Gamelib::CSound* over = CreateSound(app->AllocSoundId(), "media/sound/se/se_sys_cos_over2.ogg", 10)) {
        sounds_["se_sys_cos_over2"] = over;
    }
    for (auto& [name, sound] : sounds_) sound->SetType(Gamelib::kSoundEffect);
    // The count test keeps the subscript from inserting an empty entry when the sound could not be
    // created.
    if (sounds_.count("se_sys_cos_over2")) button_->SetOverSound(sounds_["se_sys_cos_over2"]);

    app->GetGraphics()->CreateFont(kFontFace, kFontSize, kFontKey);
    const CAppState* state = app->GetAppState();
    // From here on neither field is empty: Init and Update both substitute the default, so the
    // button always confirms two non-empty names.
    first_ = state->GetFirstName().empty() ? kDefaultFirst : state->GetFirstName();
    second_ = state->GetLastName().empty() ? kDefaultSecond : state->GetLastName();
    focus_ = kNamingFirst;
    app->Fade(200, 0, kBlack, 1, 0);
    return 0;
}

// One frame: the sprites advance, a committed text is applied, the focus may move, the caret and
// input method follow the focus, and the button is then checked for a click.
int CTaskNaming::Update() {
    using NamingScreen::kRepeatMs;
    Korvo::CAutoLock lock(GetTaskLock());
    if (!button_) return 0;
    CApp* app = GetApp();
    // Reopened on each frame in which a field has the focus and it is found closed, so the player
    // cannot leave it switched off while typing.
    if (context_ && focus_ != kNamingButton && !context_->GetOpenStatus()) context_->SetOpenStatus(1);
    frame_->Update();
    panel_->Update();
    caret_->Update();
    button_->Update();

    // A committed text replaces the field and moves on.
    if (resultLength_ > 0) {
        if (focus_ == kNamingFirst) {
            first_ = ScanName(result_, resultLength_);
            if (first_.empty()) first_ = kDefaultFirst;
            focus_ = kNamingSecond;
        } else if (focus_ == kNamingSecond) {
            second_ = ScanName(result_, resultLength_);
            if (second_.empty()) second_ = kDefaultSecond;
            focus_ = kNamingButton;
            button_->MoveCursorToCenter(0);
        }
        std::memset(result_, 0, sizeof result_);
        resultLength_ = 0;
    }

    // During a composition the arrows, Tab and clicks belong to the input method, so the focus
    // stays put unless it is already on the button.
    if (!composing_ || focus_ == kNamingButton) {
        Korvo::IMouse* mouse = GetMouse(0);
        const int x = mouse->GetX(), y = mouse->GetY();
        const bool click = mouse->IsClicked() != 0;
        auto inside = [&](const NamingField& f) { return x >= f.left && x <= f.right && y >= f.top && y <= f.bottom; };
        const int before = focus_;
        if (click && inside(kFields[0])) {
            focus_ = kNamingFirst;
        } else if (click && inside(kFields[1])) {
            focus_ = kNamingSecond;
        } else if (IsKeyTriggered(Korvo::Key::Right, 0, kRepeatMs) || IsKeyTriggered(Korvo::Key::Tab, 0, kRepeatMs)) {
            // The focus cycles 0, 1, 2, 0. Going left adds 2 instead of subtracting 1, so that 0
            // becomes 2 and not -1.
            focus_ = (focus_ + 1) % 3;
        } else if (IsKeyTriggered(Korvo::Key::Left, 0, kRepeatMs)) {
            focus_ = (focus_ + 2) % 3;
        }
        if (focus_ != before) {
            if (focus_ == kNamingButton) {
                button_->MoveCursorToCenter(0);
            } else {
                // A pointer still resting on the button is moved to the field's corner, so that
                // the button no longer appears hovered while a field has the focus.
                if (button_->HitTest(0)) mouse->SetPosition(kFields[focus_].parking);
                if (context_) {
                    const Point2D<int> o = kFields[focus_].origin;
                    context_->SetCompositionWindow(Rect<int>(o.x, o.y, 4, 28));
                }
            }
            // The caret goes dark at once, and its blink starts afresh at the new field.
            caret_->Fade(0, 0, 0, 0, 0);
        }
    }

    if (focus_ == kNamingButton) {
        if (context_) context_->SetOpenStatus(0);
    } else {
        const Point2D<int> o = kFields[focus_].origin;
        caret_->Move(o.x, o.y, 0, 0, 0, 0);
    }

    if (focus_ == kNamingButton || compositionLength_ > 0) {
        caret_->Fade(0, 0, 0, 0, 0);
    } else if (!caret_->IsFading()) {
        // Each finished fade starts the opposite one: from full alpha down to 0, otherwise up to
        // 1000, which is full alpha.
        caret_->Fade(caret_->GetAlpha() >= 1.0f ? 0 : 1000, 300, 0, 0, 0);
    }

    if (button_->IsClicked()) {
        CAppState* state = app->GetAppState();
        state->SetFirstName(first_);
        state->SetLastName(second_);
        // Over the title menu the screen closes directly. Otherwise a fade is started first, and
        // IsEnd holds the task until it has finished.
        if (!app->IsTaskOnStack("TITLE")) app->Fade(300, 1, kBlack, 1, 0);
        app->PlaySystemSe("se_sys_title_click");
        end_ = 1;
    }

    // Stops applying once the panel has reached full alpha, so the fade-in runs once per visit.
    if (!panel_->IsFading() && panel_->GetAlpha() < 1.0f) {
        panel_->Fade(1000, 300, 0, 0, 0);
        button_->Fade(1000, 300, 0);
    }
    return 0;
}

// Draws the composition pair by pair at a fixed pitch. Six bytes from x = 347 give characters at
// 347, 373 and 399.
void CTaskNaming::DrawComposition(int x) {
    Korvo::IGraphics* graphics = GetApp()->GetGraphics();
    for (std::size_t k = 0; 2 * k < compositionLength_; ++k) {
        const std::size_t i = 2 * k;
        // A pair starting with a percent sign is not drawn, but its column stays empty because the
        // position comes from k.
        if (composition_[i] == '%') continue;
        const char pair[3] = {composition_[i], i + 1 < compositionLength_ ? composition_[i + 1] : '\0', '\0'};
        // The attributes run per byte, so the pair's colour is read at its lead byte.
        const Color& colour = attributes_[i] == 1 ? kTargetColour : kCompositionColour;
        graphics->DrawText(kFontKey, Point2D<int>(x + kCharacterPitch * static_cast<int>(k), 252), colour, pair);
    }
}

int CTaskNaming::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    CApp* app = GetApp();
    app->RenderTasksBelow(this);
    if (button_) {
        frame_->Render();
        panel_->Render();
        button_->Render();
        Korvo::IGraphics* graphics = app->GetGraphics();
        // The field being composed hides its old name so the two texts do not overlap; with the
        // focus on the button both stored names are shown.
        const bool composing = compositionLength_ > 0 && focus_ != kNamingButton;
        if (!(composing && focus_ == kNamingFirst)) graphics->DrawText(kFontKey, kFields[0].origin, kNameColour, first_.c_str());
        if (!(composing && focus_ == kNamingSecond)) graphics->DrawText(kFontKey, kFields[1].origin, kNameColour, second_.c_str());
        if (composing) DrawComposition(kFields[focus_].origin.x);
        caret_->Render();
    }
    DrawFps();
    return 0;
}

// Reports the end only when the button was clicked and no screen fade is still running.
int CTaskNaming::IsEnd() {
    Gamelib::CSprite* fade = GetApp() ? GetApp()->GetFadeSprite() : nullptr;
    return end_ && !(fade && fade->IsFading()) ? 1 : 0;
}

// Runs from Term and again from the destructor, so it has to cope with members that are already
// released.
void CTaskNaming::ReleaseAll() {
    SafeRelease(button_);
    SafeRelease(panel_);
    SafeRelease(frame_);
    SafeRelease(caret_);
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
}

void CTaskNaming::Term() {
    using NamingScreen::kTextureKey;
    // Update keeps the input method open while a field has the focus, so leaving the screen has to
    // close it again.
    if (context_ && context_->GetOpenStatus()) context_->SetOpenStatus(0);
    context_ = nullptr;
    // Must be read before ReleaseAll, which gives up the button it looks at.
    const bool built = button_ != nullptr;
    ReleaseAll();
    CApp* app = GetApp();
    if (!app) return;
    // Scenario text draws the names from the bitmap font: every character of both needs its glyph.
    if (built) app->GetAppState()->PreloadNameGlyphs();
    // The key is looked up first because Init may have failed before the texture was loaded.
    if (app->FindTexture(kTextureKey)) ReleaseTexture(kTextureKey);
}

}  // namespace Tavimora
