/*
 * Runs one opening of the menu from Init to Term. Init builds a button and a focus ring per item
 * from one sheet, all at half size, and hides the message window. Update advances the sprites,
 * turns a click into an action through Choose, moves the focus and then calls AnimateHover. Keys
 * and the wheel work by moving the mouse cursor onto a button, so the animation has only hovering
 * to follow. An action sets the end flag, and Term writes the hide or skip choice into the
 * application state.
 */
#include "screens/system/task_menu.h"

#include "app/app.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "screens/system/menu_atlas.h"

namespace Tavimora {

namespace {

// Under the screen's own name: other screens name their sounds, key repeat and rows alike.
namespace MenuScreen {

constexpr const char* kHoverSound = "media/sound/se/se_sys_dialog_over.ogg";
constexpr unsigned kRepeatMs = 150;
Rect<int> RowRect(const AtlasRow& row) { return Rect<int>(row.x, row.y, row.w, row.h); }

}  // namespace MenuScreen

constexpr unsigned kAnimMs = 200;
constexpr int kEaseOut2 = 2;

// The names must match kItems, because the maps are filled from this table but often read through
// kItems. The homes run left to right in steps of 92 pixels, the order AnimateHover relies on to
// push neighbours outward.
struct MenuItem {
    const char* item;
    Point2D<int> home;
    // Row name in the sheet's atlas. Init reads it with operator[], so a name the atlas lacks
    // gives a default row, not an error.
    const char* picture;
};

const MenuItem kMenuItems[CTaskMenu::kItemCount] = {
    {"title", {146, 196}, "bt_タイトルに戻る"},  {"exit", {238, 196}, "bt_ゲーム終了"},
    {"backlog", {330, 196}, "bt_バックログを開く"}, {"position", {422, 196}, "bt_ポジション確認"},
    {"hide", {514, 196}, "bt_文字を隠す"},       {"skip", {606, 196}, "bt_スキップ"},
    {"config", {698, 196}, "bt_環境設定"},
};

}  // namespace

CTaskMenu::CTaskMenu(CApp* app) : CTask(app) {
    SetName("MENU");
    SetUpdateAll(1);
}

// Within a destructor the virtual call reaches this class's own Term, so a menu destroyed while
// open still gives back its resources and flags.
CTaskMenu::~CTaskMenu() { Term(); }

// Gives the place in the strip, or -1 for an unknown name. The empty name also gives -1, which is
// how MoveFocus sees that nothing is focused yet.
int CTaskMenu::MenuIndex(const std::string& item) {
    for (int i = 0; i < kItemCount; ++i) {
        if (item == kItems[i]) return i;
    }
    return -1;
}

// Uses find because operator[] would add a null entry for an unknown name, and the loops over the
// map call through every entry.
Gamelib::CSpriteButton* CTaskMenu::GetButton(const std::string& item) const {
    auto it = buttons_.find(item);
    return it == buttons_.end() ? nullptr : it->second;
}

Gamelib::CSprite* CTaskMenu::GetRing(const std::string& item) const {
    auto it = rings_.find(item);
    return it == rings_.end() ? nullptr : it->second;
}

Point2D<int> CTaskMenu::GetHome(const std::string& item) const {
    auto it = homes_.find(item);
    return it == homes_.end() ? Point2D<int>() : it->second;
}

int CTaskMenu::Init() {
    CopyAdvCamera();
    end_ = 0;
    hoveredLastFrame_ = 0;
    // A hide or skip left from an earlier opening would otherwise be applied again by the next
    // Term.
    action_ = kMenuNone;
    lastHovered_.clear();
    focused_.clear();
    opened_ = 1;

    CApp* app = GetApp();
    auto* over = new Gamelib::CSound(app, MenuScreen::kHoverSound, 0);
    // Stored before loading, so ReleaseAll can free the sound even when a later step makes Init
    // return early.
    sounds_["over"] = over;
    over->Load(app->AllocSoundId(), 1.0f, MenuScreen::kHoverSound, 10);
    over->SetType(Gamelib::kSoundEffect);

    if (LoadTexture(kMenuSheetKey, kMenuSheetPath) < 0) return -1;

    std::map<std::string, AtlasRow> atlas;
    Gamelib::BuildAtlasMap(kMenuAtlas, static_cast<unsigned>(std::size(kMenuAtlas)), atlas);
    for (const MenuItem& item : kMenuItems) homes_[item.item] = item.home;

    base_ = CreateSpriteByKey(kMenuSheetKey, {0, 200}, MenuScreen::RowRect(atlas["右クリックベース"]));
    for (const MenuItem& item : kMenuItems) {
        Gamelib::CSprite* ring = CreateSpriteByKey(kMenuSheetKey, {0, 0}, MenuScreen::RowRect(atlas["フォーカス"]));
        if (!ring) return -1;
        rings_[item.item] = ring;
    }
    for (auto& [name, ring] : rings_) {
        const Point2D<int> home = homes_[name];
        ring->Fade(0, 0, 0, 0, 0);
        // The ring sits 2 pixels left of and 10 above its button's home. AnimateHover repeats
        // these offsets in each ring move, so they must change together.
        ring->Move(home.x - 2, home.y - 10, 0, 0, 0, 0);
        ring->Scale(0.5f, 0.5f, 0, 0, 0, 0);
    }
    for (const MenuItem& item : kMenuItems) {
        const Rect<int> rect = MenuScreen::RowRect(atlas[item.picture]);
        // All three picture areas are the same, so the button's own image never changes; hovering
        // shows through the scale and the ring.
        Gamelib::CSpriteButton* button = CreateButton(kMenuSheetKey, {0, 0}, rect, rect, rect, 0);
        if (!button) return -1;
        buttons_[item.item] = button;
    }
    for (auto& [name, button] : buttons_) {
        const Point2D<int> home = homes_[name];
        button->Move(home.x, home.y, 0, 0, Gamelib::kButtonImages);
        button->Scale(0.5f, 0.5f, 0, 0, Gamelib::kButtonImages);
        button->ResetHover();
        button->SetOverSound(over);
    }
    app->GetAppState()->SetMessageWindowHidden(1);
    app->SetCursorVisible(1, 0);
    return 0;
}

// The sprites go before the texture they were cut from, and the buttons before the hover sound
// they were given. The texture is released only if it is still registered, so this can run after a
// failed Init or a second time.
void CTaskMenu::ReleaseAll() {
    SafeRelease(base_);
    for (auto& [name, button] : buttons_) SafeRelease(button);
    buttons_.clear();
    for (auto& [name, ring] : rings_) SafeRelease(ring);
    rings_.clear();
    homes_.clear();
    if (CApp* app = GetApp(); app && app->FindTexture(kMenuSheetKey)) ReleaseTexture(kMenuSheetKey);
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
}

void CTaskMenu::Term() {
    ReleaseAll();
    // The destructor runs Term once more: the flags belong to the opening that set them, not to the next
    // reset or shutdown.
    if (!opened_) return;
    opened_ = 0;
    CAppState* state = GetApp() ? GetApp()->GetAppState() : nullptr;
    if (!state) return;
    state->SetMessageWindowHidden(0);
    // Comes after the reset above on purpose: the window was hidden only for the menu, and the
    // hide choice has to keep it hidden.
    if (action_ == kMenuHide) state->SetMessageWindowHidden(1);
    if (action_ == kMenuSkip) state->SetSkipMode(1);
}

// Title and exit only open a dialog and leave action_ alone, so the menu stays open behind it.
// They play their own click sound because Update plays one only for an action. The other items set
// action_, which makes Update end the menu.
void CTaskMenu::Choose(const std::string& item) {
    CApp* app = GetApp();
    if (item == "title") {
        app->GetDialog()->Open(kDialogBackToTitle);
        app->PlaySystemSe("se_sys_dialog_click_yes");
    } else if (item == "exit") {
        app->GetDialog()->Open(kDialogQuit);
        app->PlaySystemSe("se_sys_dialog_click_yes");
    } else if (item == "backlog") {
        app->RequestTask("BACKLOG");
        action_ = kMenuBacklog;
    } else if (item == "position") {
        app->RequestTask("POSITION");
        action_ = kMenuPosition;
    } else if (item == "hide") {
        action_ = kMenuHide;
    } else if (item == "skip") {
        action_ = kMenuSkip;
    } else if (item == "config") {
        app->RequestTask("CONFIG");
        action_ = kMenuConfig;
    }
}

void CTaskMenu::MoveFocus(int step) {
    const int index = MenuIndex(focused_);
    // With nothing focused, either direction starts at the first item.
    if (index < 0) {
        focused_ = kItems[0];
    } else {
        // Adding the count keeps the sum from going negative: from title (0) a step of -1 gives 6
        // % 7 = 6, config; from config (6) a step of 1 gives 14 % 7 = 0, title.
        focused_ = kItems[(index + step + kItemCount) % kItemCount];
    }
    if (Gamelib::CSpriteButton* button = GetButton(focused_)) button->MoveCursorToCenter(0);
}

// Compares this frame's hover with the last one, kept in lastHovered_ and hoveredLastFrame_, to
// start animations on changes. It needs complete maps, since it indexes them by item name without
// checking for null.
void CTaskMenu::AnimateHover() {
    int hoveredNow = 0;
    std::string hoveredItem;
    for (auto& [name, button] : buttons_) {
        Gamelib::CSprite* ring = rings_[name];
        if (button->HitTest(0)) {
            hoveredNow = 1;
            hoveredItem = name;
            // The hover is already recorded above, so a button that fails this second test still
            // counts as hovered but starts no animations.
            if (!button->HitTest(1)) continue;
            ring->Fade(1000, kAnimMs, 0, 0, 0);
            ring->Scale(1.0f, 1.0f, kAnimMs, 0, 0, 0);
            button->Scale(1.0f, 1.0f, kAnimMs, kEaseOut2, Gamelib::kButtonImages);
            const int at = MenuIndex(name);
            for (int i = 0; i < kItemCount; ++i) {
                if (i == at) continue;
                // Items left of the hovered one move left, the others right. With backlog hovered
                // (x 330), exit goes from 238 to 194 and position from 422 to 466.
                const int dx = i < at ? -kSlide : kSlide;
                const Point2D<int> home = homes_[kItems[i]];
                buttons_[kItems[i]]->Move(home.x + dx, home.y, kAnimMs, 0, Gamelib::kButtonImages);
                rings_[kItems[i]]->Move(home.x + dx - 2, home.y - 10, kAnimMs, 0, 0, 0);
            }
            for (auto& [other, otherButton] : buttons_) {
                Gamelib::CSprite* otherRing = rings_[other];
                const Point2D<int> home = homes_[other];
                if (other != name) {
                    otherButton->Scale(0.5f, 0.5f, kAnimMs, kEaseOut2, Gamelib::kButtonImages);
                    otherRing->Fade(0, kAnimMs, kEaseOut2, 0, 0);
                    otherRing->Scale(0.5f, 0.5f, kAnimMs, kEaseOut2, 0, 0);
                } else {
                    // The hovered button may still be pushed aside by a previous neighbour, so it
                    // is sent back to its own home.
                    otherButton->Move(home.x, home.y, kAnimMs, 0, Gamelib::kButtonImages);
                    otherRing->Move(home.x - 2, home.y - 10, kAnimMs, 0, 0, 0);
                }
            }
        } else if (name == lastHovered_) {
            button->Scale(0.5f, 0.5f, kAnimMs, kEaseOut2, Gamelib::kButtonImages);
            ring->Fade(0, kAnimMs, kEaseOut2, 0, 0);
            ring->Scale(0.5f, 0.5f, kAnimMs, kEaseOut2, 0, 0);
        }
    }
    // Runs only on the frame when the mouse leaves the last button; repeating it each frame would
    // keep restarting the slide home.
    if (!hoveredNow && hoveredLastFrame_) {
        for (auto& [name, button] : buttons_) {
            const Point2D<int> home = homes_[name];
            button->Move(home.x, home.y, kAnimMs, 0, Gamelib::kButtonImages);
            rings_[name]->Move(home.x - 2, home.y - 10, kAnimMs, 0, 0, 0);
        }
    }
    lastHovered_ = hoveredItem;
    hoveredLastFrame_ = hoveredNow;
}

int CTaskMenu::Update() {
    using MenuScreen::kRepeatMs;
    // Render takes the same lock, so it cannot draw sprites in the middle of an update.
    Korvo::CAutoLock lock(GetTaskLock());
    if (!base_) return 0;
    base_->Update();
    for (auto& [name, ring] : rings_) ring->Update();
    for (auto& [name, button] : buttons_) button->Update();

    CApp* app = GetApp();
    Korvo::IMouse* mouse = GetMouse(0);
    // The right button is checked first, so a cancel wins over an item clicked in the same frame.
    if (mouse->GetRightButton() == Korvo::kButtonPushed) {
        action_ = kMenuCancel;
    } else {
        for (const char* item : kItems) {
            if (buttons_[item]->IsClicked()) {
                Choose(item);
                break;
            }
        }
    }
    if (action_ != kMenuNone) {
        app->PlaySystemSe(action_ == kMenuCancel ? "se_sys_short_click" : "se_sys_dialog_click_yes");
        end_ = 1;
    }

    const int wheel = mouse->GetWheel();
    const bool next = IsKeyTriggered(Korvo::Key::Right, 1, 0) || IsKeyTriggered(Korvo::Key::Down, 1, 0) ||
                      IsKeyTriggered(Korvo::Key::Tab, 1, 0) || IsKeyTriggered(Korvo::Key::Right, 0, kRepeatMs) ||
                      IsKeyTriggered(Korvo::Key::Down, 0, kRepeatMs) || IsKeyTriggered(Korvo::Key::Tab, 0, kRepeatMs) ||
                      wheel == Korvo::kWheelDown;
    // Forward input wins when both directions arrive in one frame, so the focus moves by one step
    // at most.
    const bool previous = !next && (IsKeyTriggered(Korvo::Key::Left, 1, 0) || IsKeyTriggered(Korvo::Key::Up, 1, 0) ||
                                    IsKeyTriggered(Korvo::Key::Left, 0, kRepeatMs) ||
                                    IsKeyTriggered(Korvo::Key::Up, 0, kRepeatMs) || wheel == Korvo::kWheelUp);
    if (next) {
        MoveFocus(1);
    } else if (previous) {
        MoveFocus(-1);
    } else {
        // Without key or wheel input the focus follows the mouse. If no button is under it,
        // focused_ keeps its value and the next key continues from there.
        for (auto& [name, button] : buttons_) {
            if (button->HitTest(0)) {
                focused_ = name;
                break;
            }
        }
    }
    AnimateHover();
    return 0;
}

int CTaskMenu::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    // This menu draws the story screen first as its background. The comparison with this prevents
    // endless recursion.
    if (CTask* adv = GetApp()->FindTask("ADV"); adv && adv != this) adv->Render();
    if (base_) base_->Render();
    for (const char* item : kItems) {
        if (Gamelib::CSpriteButton* button = GetButton(item)) button->Render();
    }
    for (auto& [name, ring] : rings_) ring->Render();
    DrawFps();
    return 0;
}

}  // namespace Tavimora
