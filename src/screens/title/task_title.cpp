/*
 * Runs the title menu: a top row of items, three of which (game, free, list) open a group of
 * further items, and a choice that either opens another screen or ends the task. Update advances
 * the sprites, then RunState takes one step of a state machine, and in the two idle states
 * Navigate moves the pointer by keys or wheel. Each step starts fades and moves on the buttons
 * named in active_, and a later step waits for them through Busy. buttons_ owns the buttons by
 * name, while drawList_ only refers to them in drawing order. The outcome is left in the app state
 * as an item number.
 */
#include "screens/title/task_title.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "app/game_state.h"
#include "app/web_pages.h"
#include "gamelib/sound.h"
#include "screens/title/effect_sounds.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "screens/title/title_sheet.h"

namespace Tavimora {

namespace {

// Under the screen's own name: other screens name their textures, sounds, key repeat and eases alike.
namespace TitleScreen {

constexpr const char* kTextureKey = "CTaskTitle_Texture";
constexpr unsigned kRepeatMs = 200;
constexpr int kLinear = Gamelib::EASE_LINEAR, kEaseIn = Gamelib::EASE_IN_QUAD, kEaseOut = Gamelib::EASE_OUT_QUAD;
// The keys are the ones AttachSounds looks up when it hands the sounds to the buttons.
const EffectSound kSounds[] = {
    {"guid_on", "media/sound/se/se_sys_select_decision.ogg"},
    {"button_over", "media/sound/se/se_sys_title_menu_over.ogg"},
    {"button_on_1", "media/sound/se/se_sys_title_enter.ogg"},
    {"button_on_2", "media/sound/se/se_sys_title_click.ogg"},
};
Rect<int> Region(int x, int y, int w, int h) { return Rect<int>(x, y, w, h); }

}  // namespace TitleScreen

constexpr float kCollapsedScale = 0.266f;
// Passed to each Move and Scale so that a button's images for its different states travel
// together.
constexpr int kMask = Gamelib::kButtonImages;

// Where each top item shrinks to when a group opens (the menu picture's small copy of the grid).
struct GroupTarget {
    const char* item;
    int x, y;
};
const GroupTarget kGroupTargets[] = {
    {"game", 395, 190}, {"free", 415, 190}, {"list", 435, 190},
    {"name", 395, 210}, {"config", 415, 210}, {"exit", 435, 210},
};

// Earlier names are drawn first and so lie beneath later ones. Init skips a name that has no
// button, such as the liner notes before they are unlocked.
const char* const kDrawOrder[] = {"guide_game", "guide_free", "guide_list", "game",   "game_latest", "game_load",
                                  "game_new",   "free",       "free_coord", "free_start", "list", "list_client",
                                  "list_ending", "name",      "config",     "exit",   "linernotes"};

// Navigation rows: key, from, to. The rows of kLinerNotesRows replace those of the same key and "from" when
// the liner-notes button exists.
struct NavigationRow {
    int key;
    const char* from;
    const char* to;
};
// Group items have no Up or Down rows here, because FillNavigation derives theirs from the group.
// Guides have no rows of their own either: they are not in active_, so from a guide a key leads to
// the group's first item.
const NavigationRow kNavigationRows[] = {
    {Korvo::Key::Right, "game", "free"}, {Korvo::Key::Right, "free", "list"}, {Korvo::Key::Right, "list", "game"},
    {Korvo::Key::Right, "name", "config"}, {Korvo::Key::Right, "config", "exit"}, {Korvo::Key::Right, "exit", "name"},
    {Korvo::Key::Right, "linernotes", "name"}, {Korvo::Key::Right, "game_latest", "game_load"},
    {Korvo::Key::Right, "game_load", "game_new"}, {Korvo::Key::Right, "game_new", "game_latest"},
    {Korvo::Key::Right, "free_coord", "free_start"}, {Korvo::Key::Right, "free_start", "free_coord"},
    {Korvo::Key::Right, "list_client", "list_ending"}, {Korvo::Key::Right, "list_ending", "list_client"},
    {Korvo::Key::Left, "game", "list"}, {Korvo::Key::Left, "list", "free"}, {Korvo::Key::Left, "free", "game"},
    {Korvo::Key::Left, "name", "exit"}, {Korvo::Key::Left, "exit", "config"}, {Korvo::Key::Left, "config", "name"},
    {Korvo::Key::Left, "linernotes", "exit"}, {Korvo::Key::Left, "game_latest", "game_new"},
    {Korvo::Key::Left, "game_new", "game_load"}, {Korvo::Key::Left, "game_load", "game_latest"},
    {Korvo::Key::Left, "free_coord", "free_start"}, {Korvo::Key::Left, "free_start", "free_coord"},
    {Korvo::Key::Left, "list_client", "list_ending"}, {Korvo::Key::Left, "list_ending", "list_client"},
    {Korvo::Key::Up, "game", "name"}, {Korvo::Key::Up, "name", "game"}, {Korvo::Key::Up, "free", "config"},
    {Korvo::Key::Up, "config", "free"}, {Korvo::Key::Up, "list", "exit"}, {Korvo::Key::Up, "exit", "list"},
    {Korvo::Key::Up, "linernotes", "name"},
    {Korvo::Key::Down, "game", "name"}, {Korvo::Key::Down, "name", "game"}, {Korvo::Key::Down, "free", "config"},
    {Korvo::Key::Down, "config", "free"}, {Korvo::Key::Down, "list", "exit"}, {Korvo::Key::Down, "exit", "list"},
    {Korvo::Key::Down, "linernotes", "game"},
};
// With the button present, Up from "game" reaches "linernotes" instead of "name", and Down from
// "name" reaches it instead of "game".
const NavigationRow kLinerNotesRows[] = {{Korvo::Key::Up, "game", "linernotes"},
                                         {Korvo::Key::Down, "name", "linernotes"}};

}  // namespace

CTaskTitle::CTaskTitle(CApp* app) : CTask(app) {
    SetName("TITLE");
    SetUpdateAll(1);
}

CTaskTitle::~CTaskTitle() { ReleaseAll(); }

// Gives null for a name without a button, which is how callers ask whether an optional button
// exists.
Gamelib::CSpriteButton* CTaskTitle::GetButton(const std::string& name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

Gamelib::CSprite* CTaskTitle::GetGuidePicture() const {
    auto it = sprites_.find("guide");
    return it == sprites_.end() ? nullptr : it->second;
}

// Builds the menu hidden and inactive; the first RunState step fades the top items in. The order
// matters: positions before DisableItem reads them, replaced buttons before the draw list and
// sounds, and the liner-notes button before navigation.
int CTaskTitle::Init() {
    using TitleScreen::kTextureKey;
    using TitleScreen::Region;
    CApp* app = GetApp();
    CAppState* state = app->GetAppState();
    app->GetGameState()->SetKeepConfigCoordiante(0);
    CopyAdvCamera();
    // Without the sheet no button can be made: the menu does not open (the task below carries on).
    if (LoadTexture(kTextureKey, kTitleSheetPath) < 0) {
        std::fprintf(stderr, "tavimora: the title menu cannot load its sheet %s\n", kTitleSheetPath);
        return -1;
    }

    disabled_.clear();
    positions_.clear();
    // Home positions, needed again whenever a button is recreated as disabled or travels back from
    // a collapsed place.
    for (const TitleSheetButton& b : kTitleButtons) positions_[b.name] = {b.x, b.y};
    for (const TitleSheetButton& b : kTitleGuides) positions_[b.name] = {b.x, b.y};
    buttons_.clear();
    auto create = [this](const TitleSheetButton& b) {
        Gamelib::CSpriteButton* button = CreateButton(kTextureKey, {float(b.x), float(b.y)},
                                                      Region(b.offX, b.offY, b.w, b.h),
                                                      Region(b.overX, b.overY, b.w, b.h),
                                                      Region(b.onX, b.onY, b.w, b.h), 1);
        if (button) buttons_[b.name] = button;
    };
    for (const TitleSheetButton& b : kTitleButtons) create(b);
    for (const TitleSheetButton& b : kTitleGuides) create(b);
    // The liner-notes button exists only after this ending. TopList and FillNavigation test for
    // its entry in buttons_ instead of asking for the ending again.
    if (state->IsClearEnding("z01")) {
        positions_[kTitleLinerNotes.name] = {kTitleLinerNotes.x, kTitleLinerNotes.y};
        create(kTitleLinerNotes);
    }

    // Items with nothing behind them yet are blocked: free play and the lists need at least one
    // cleared ending, "name" needs ending z01, and the two loading items need a last slot or any
    // save at all.
    if (state->GetClearEndingCount() == 0) {
        DisableItem("free");
        DisableItem("list");
    }
    if (!state->IsClearEnding("z01")) DisableItem("name");
    if (state->GetLastSaveSlot() < 0) DisableItem("game_latest");
    if (state->GetSaveCount() == 0) DisableItem("game_load");

    // Hides every button, group items and guides included, and makes it ignore the pointer until a
    // state activates it.
    for (auto& [name, button] : buttons_) {
        button->Fade(0, 0, 0);
        button->SetActive(0);
        button->SetOrigin({0.0f, 0.0f});
    }
    for (const TitleSheetButton& b : kTitleGuides) {
        if (Gamelib::CSpriteButton* guide = Button(b.name)) {
            // A guide reacts over its whole rectangle, not just where its picture has opaque
            // pixels.
            guide->SetPixelHitTest(0);
            guide->SetFadeTime(0);
            guide->SetHideOffOnOver(1);
        }
    }
    for (auto& [name, self] : disabled_) {
        Gamelib::CSpriteButton* button = Button(name);
        button->SetFadeTime(0);
        button->SetHideOffOnOver(1);
        button->SetCursorChange(0);
    }

    // The list holds plain pointers, so it has to be filled after DisableItem has swapped buttons
    // and emptied whenever buttons_ is released.
    drawList_.clear();
    for (const char* name : kDrawOrder) {
        if (Gamelib::CSpriteButton* button = Button(name)) drawList_.push_back(button);
    }
    AttachSounds();

    const AtlasRow& g = kTitleGuidePicture;
    sprites_["guide"] = CreateSpriteByKey(kTextureKey, {307, 159}, Region(g.x, g.y, g.w, g.h));
    for (auto& [name, sprite] : sprites_) {
        if (sprite) sprite->Fade(0, 0, 0, 0, 0);
    }

    FillNavigation();
    // Clears what an earlier visit may have left, so the menu starts at its top level with no
    // group or choice pending.
    active_.clear();
    group_.clear();
    chosen_.clear();
    guideKey_.clear();
    slotLoadStarted_ = 0;
    state_ = kTitleAppear;
    end_ = 0;
    return 0;
}

// Swaps the button for one that shows the same disabled picture in all three states, at the same
// home position. It keeps its name in buttons_, so fades, moves and navigation still include it,
// while the click handlers refuse it through IsDisabled. A name without a button is ignored and
// not marked.
void CTaskTitle::DisableItem(const std::string& name) {
    using TitleScreen::kTextureKey;
    using TitleScreen::Region;
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return;
    // The old button is released and erased before its replacement takes the name.
    SafeRelease(it->second);
    buttons_.erase(it);
    const Point2D<int> at = positions_[name];
    const AtlasRow& d = kTitleDisabled;
    const Rect<int> region = Region(d.x, d.y, d.w, d.h);
    if (Gamelib::CSpriteButton* button = CreateButton(kTextureKey, {float(at.x), float(at.y)}, region, region,
                                                      region, 1)) {
        buttons_[name] = button;
    }
    disabled_[name] = name;
}

// Must run after the disabled items are known, since those get neither hover nor click sounds.
void CTaskTitle::AttachSounds() {
    using TitleScreen::kSounds;
    CreateEffectSounds(*this, kSounds, sounds_);
    auto sound = [this](const char* key) -> Gamelib::CSound* {
        auto it = sounds_.find(key);
        return it == sounds_.end() ? nullptr : it->second;
    };
    for (const TitleSheetButton& b : kTitleGuides) {
        if (Gamelib::CSpriteButton* guide = Button(b.name)) guide->SetClickSound(sound("guid_on"));
    }
    for (auto& [name, button] : buttons_) {
        // A position of 0 means the name begins with "guide_"; those buttons received their click
        // sound in the loop above.
        if (name.rfind("guide_", 0) == 0 || IsDisabled(name)) continue;
        button->SetOverSound(sound("button_over"));
        if (name == "game" || name == "free" || name == "list") {
            // Items that open a group sound different from those that carry out an action.
            button->SetClickSound(sound("button_on_1"));
        } else if (name != "game_latest" && name != "game_new") {
            button->SetClickSound(sound("button_on_2"));
        }
    }
}

// Builds the table key, then hovered item, then target. A later row overwrites an earlier one with
// the same key and origin, so the liner-notes rows have to come last.
void CTaskTitle::FillNavigation() {
    navigation_.clear();
    for (const NavigationRow& row : kNavigationRows) navigation_[row.key][row.from] = row.to;
    for (const TitleSheetButton& b : kTitleButtons) {
        if (*b.group == 0) continue;
        // Both vertical keys lead to the group's heading: from "game_load", Up and Down each go to
        // "guide_game".
        const std::string guide = std::string("guide_") + b.group;
        navigation_[Korvo::Key::Up][b.name] = guide;
        navigation_[Korvo::Key::Down][b.name] = guide;
    }
    if (buttons_.count(kTitleLinerNotes.name)) {
        for (const NavigationRow& row : kLinerNotesRows) navigation_[row.key][row.from] = row.to;
    }
}

// Called by Term and by the destructor; the maps are emptied so that a second call finds nothing
// to release.
void CTaskTitle::ReleaseAll() {
    for (auto& [name, sprite] : sprites_) SafeRelease(sprite);
    sprites_.clear();
    for (auto& [name, button] : buttons_) SafeRelease(button);
    buttons_.clear();
    drawList_.clear();
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
}

void CTaskTitle::Term() { ReleaseAll(); }

// Nonzero while at least one button in active_ is still moving or fading, as selected by the two
// flags. Guides and the guide picture are not in active_ and do not hold a state back.
int CTaskTitle::Busy(int moving, int fading) const {
    int busy = 0;
    for (const std::string& name : active_) {
        Gamelib::CSpriteButton* button = Button(name);
        if (!button) continue;
        if (moving) busy |= button->IsMoving();
        if (fading) busy |= button->IsFading();
    }
    return busy;
}

// Both orders begin with "game", which is where Navigate sends the pointer when nothing is
// hovered. The liner notes join at the end when their button exists.
std::vector<std::string> CTaskTitle::TopList(bool appearOrder) const {
    std::vector<std::string> list = appearOrder
                                        ? std::vector<std::string>{"game", "free", "list", "config", "name", "exit"}
                                        : std::vector<std::string>{"game", "list", "free", "config", "name", "exit"};
    if (buttons_.count(kTitleLinerNotes.name)) list.push_back(kTitleLinerNotes.name);
    return list;
}

// Keeps the order of the sheet's table. The first item matters most: the others spread out from it
// and fold back onto it.
std::vector<std::string> CTaskTitle::GroupItems(const std::string& group) const {
    std::vector<std::string> items;
    for (const TitleSheetButton& b : kTitleButtons) {
        if (group == b.group) items.push_back(b.name);
    }
    return items;
}

// Reads where the first item is now, from its off-state sprite, rather than its home position.
// Returns a zero point when the group has no such button.
Point2D<int> CTaskTitle::FirstItemPosition() const {
    const std::vector<std::string> items = GroupItems(group_);
    Gamelib::CSpriteButton* first = items.empty() ? nullptr : Button(items.front());
    Gamelib::CSprite* off = first ? first->GetStateSprite(Gamelib::kButtonOff) : nullptr;
    if (!off) return {};
    const Point2D<float> p = *off->GetPosition();
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

// The buttons are updated before RunState so that its questions about clicks, moves and fades
// refer to the current frame.
int CTaskTitle::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    for (auto& [name, sprite] : sprites_) {
        if (sprite) sprite->Update();
    }
    for (auto& [name, button] : buttons_) button->Update();
    for (auto& [name, sound] : sounds_) sound->Update();

    Gamelib::CSprite* guide = GetGuidePicture();
    // StateTopIdle fades the picture out when it opens the naming screen; this brings it back once
    // the menu is the top task again.
    if (guide && GetApp()->GetTopTask() == this && !guide->IsFading() && guide->GetAlpha() != 1.0f) {
        guide->Fade(1000, 150, 0, 0, 0);
    }
    RunState();
    // Limited to the idle states, so the pointer is not sent to buttons that are still travelling
    // or inactive.
    if (state_ == kTitleTopIdle || state_ == kTitleGroupIdle) Navigate();
    return 0;
}

// The pointer itself is the selection: a key or wheel step finds the hovered item, looks up its
// neighbour and moves the pointer there, so hovering and clicking work as with the mouse. On
// "game_load", turning the wheel down counts as Right and leads to "game_new".
void CTaskTitle::Navigate() {
    using TitleScreen::kRepeatMs;
    std::string hovered;
    for (const std::string& name : active_) {
        Gamelib::CSpriteButton* button = Button(name);
        if (button && button->HitTest(0)) hovered = name;
    }
    const int wheel = GetMouse(0)->GetWheel();
    int key = 0;
    if (IsKeyTriggered(Korvo::Key::Right, 0, kRepeatMs) || IsKeyTriggered(Korvo::Key::Tab, 0, kRepeatMs) ||
        wheel == Korvo::kWheelDown) {
        key = Korvo::Key::Right;
    } else if (IsKeyTriggered(Korvo::Key::Left, 0, kRepeatMs) || wheel == Korvo::kWheelUp) {
        key = Korvo::Key::Left;
    } else if (IsKeyTriggered(Korvo::Key::Up, 0, kRepeatMs)) {
        key = Korvo::Key::Up;
    } else if (IsKeyTriggered(Korvo::Key::Down, 0, kRepeatMs)) {
        key = Korvo::Key::Down;
    }
    if (!key || active_.empty()) return;
    // With no item hovered, the first key press simply lands on the first active item.
    std::string target = active_.front();
    if (!hovered.empty()) {
        const auto& table = navigation_[key];
        auto it = table.find(hovered);
        // An item without a row for this key leaves the pointer where it is.
        if (it == table.end()) return;
        target = it->second;
    }
    if (Gamelib::CSpriteButton* button = Button(target)) button->MoveCursorToCenter(0);
}

// Takes one step per frame. Opening runs from top idle through open and wait to group idle; from
// there the menu either closes, restores the top and becomes idle again, or goes through chosen
// and collapse to act. A waiting state breaks off while Busy reports an animation and is tried
// again on the next frame.
void CTaskTitle::RunState() {
    using TitleScreen::kLinear;
    using TitleScreen::kEaseIn;
    using TitleScreen::kEaseOut;
    Gamelib::CSprite* guide = GetGuidePicture();
    switch (state_) {
        case kTitleAppear:
            if (guide) guide->Fade(1000, 350, 0, 0, 0);
            active_ = TopList(true);
            for (const std::string& name : active_) {
                Button(name)->Fade(1000, 350, kLinear);
                Button(name)->SetActive(0);
            }
            state_ = kTitleWaitTop;
            break;
        case kTitleWaitTop:
            if (Busy(0, 1)) break;
            // Clicks are accepted only once the fade has finished.
            for (const std::string& name : active_) Button(name)->SetActive(1);
            state_ = kTitleTopIdle;
            break;
        case kTitleTopIdle: StateTopIdle(); break;
        case kTitleOpenGroup: {
            // Waits for the shrinking that StateTopIdle started, so the top items are in the small
            // grid before they fade away.
            if (Busy(1, 0)) break;
            for (const std::string& name : active_) {
                // StateTopIdle has already faded and deactivated the liner notes.
                if (name == kTitleLinerNotes.name) continue;
                Button(name)->Fade(0, 200, kLinear);
                Button(name)->SetActive(0);
            }
            active_ = GroupItems(group_);
            guideKey_ = "guide_" + group_;
            if (Gamelib::CSpriteButton* g = Button(guideKey_)) g->Fade(1000, 200, kLinear);
            // Each further item takes 40 longer than the one before it, so three items arrive
            // after 300, 340 and 380.
            unsigned delay = 300;
            for (const std::string& name : active_) {
                Gamelib::CSpriteButton* item = Button(name);
                item->Fade(1000, delay, kEaseOut);
                const Point2D<int> from = FirstItemPosition();
                // A move of zero duration places the item on the group's first item; the second
                // move then carries it to its own home.
                item->Move(from.x, from.y, 0, kLinear, kMask);
                const Point2D<int> home = positions_[name];
                item->Move(home.x, home.y, delay, kEaseOut, kMask);
                delay += 40;
            }
            state_ = kTitleWaitGroup;
            break;
        }
        case kTitleWaitGroup:
            if (Busy(1, 0)) break;
            // The guide becomes clickable only now, so the group cannot be closed while it is
            // still unfolding.
            if (Gamelib::CSpriteButton* g = Button(guideKey_)) g->SetActive(1);
            for (const std::string& name : active_) Button(name)->SetActive(1);
            state_ = kTitleGroupIdle;
            break;
        case kTitleGroupIdle: StateGroupIdle(); break;
        // active_ keeps naming the group's items here, so that the next state can wait for them to
        // fold back.
        case kTitleCloseGroup: {
            const Point2D<int> first = FirstItemPosition();
            for (const std::string& name : active_) {
                Gamelib::CSpriteButton* item = Button(name);
                item->SetActive(0);
                item->Fade(0, 300, kEaseIn);
                item->Move(first.x, first.y, 300, kEaseIn, kMask);
            }
            // The top items reappear still small, in their places in the grid; the next state
            // enlarges them.
            for (const std::string& name : TopList(false)) Button(name)->Fade(1000, 300, kLinear);
            state_ = kTitleRestoreTop;
            break;
        }
        case kTitleRestoreTop:
            if (Busy(1, 0)) break;
            active_ = TopList(false);
            for (const std::string& name : active_) {
                // The liner notes were only faded, never moved or scaled, so there is nothing to
                // restore.
                if (name == kTitleLinerNotes.name) continue;
                const Point2D<int> home = positions_[name];
                Button(name)->Scale(1.0f, 1.0f, 300, kEaseIn, kMask);
                Button(name)->Move(home.x, home.y, 300, kEaseIn, kMask);
            }
            if (Gamelib::CSpriteButton* g = Button(guideKey_)) g->Fade(0, 64, kLinear);
            state_ = kTitleWaitTop;
            break;
        case kTitleItemChosen: {
            // These open a screen above the menu, and the group must still be in place on return,
            // so the collapse is skipped.
            if (chosen_ == "game_load" || chosen_ == "list_client" || chosen_ == "list_ending") {
                state_ = kTitleAct;
                break;
            }
            if (chosen_ == "game_latest" || chosen_ == "game_new") GetApp()->PlaySystemSe("se_sys_title_decision");
            // Matches the x of the group's heading in kGroupTargets: 395 for game, 395 + 20 = 415
            // for free, 395 + 40 = 435 for list.
            const int x = 395 + (guideKey_ == "guide_free" ? 20 : guideKey_ == "guide_list" ? 40 : 0);
            for (const std::string& name : active_) {
                Gamelib::CSpriteButton* item = Button(name);
                item->SetActive(0);
                item->Move(x, 190, 300, kEaseIn, kMask);
                item->Scale(kCollapsedScale, kCollapsedScale, 300, kEaseIn, kMask);
            }
            state_ = kTitleCollapse;
            break;
        }
        // Once the items have shrunk, everything fades together; StateAct then waits for the
        // buttons' fade before acting.
        case kTitleCollapse:
            if (Busy(1, 0)) break;
            if (Gamelib::CSpriteButton* g = Button(guideKey_)) g->Fade(0, 400, kLinear);
            for (const std::string& name : active_) Button(name)->Fade(0, 400, kLinear);
            for (auto& [name, sprite] : sprites_) {
                if (sprite) sprite->Fade(0, 400, 0, 0, 0);
            }
            state_ = kTitleAct;
            break;
        case kTitleAct: StateAct(); break;
        // kTitleFinished has no case of its own, so the frame after StateAct sets it arrives here
        // and raises end_; later frames repeat this without effect.
        default:
            state_ = kTitleFinished;
            end_ = 1;
            break;
    }
}

// Handles clicks on the top items. A group item starts the collapse; the others open a screen, a
// dialog or a web page while the menu stays in this state.
void CTaskTitle::StateTopIdle() {
    using TitleScreen::kLinear;
    using TitleScreen::kEaseIn;
    CApp* app = GetApp();
    // Repeated on each idle frame, so a number left by an earlier list visit, such as 5 or 6, does
    // not remain after returning to the top level.
    app->GetAppState()->SetSelectTitleItem(0);
    auto clicked = [this](const char* name) {
        Gamelib::CSpriteButton* button = Button(name);
        return button && button->IsClicked();
    };
    const bool game = clicked("game"), list = clicked("list"), free = clicked("free");
    if (game || list || free) {
        // Game comes before list and list before free. A click on a disabled group leaves group_
        // empty, which the later return turns into no action.
        group_ = game ? "game" : list && !IsDisabled("list") ? "list" : free && !IsDisabled("free") ? "free" : "";
    } else {
        group_.clear();
    }
    if (!group_.empty()) {
        for (const std::string& name : active_) {
            Gamelib::CSpriteButton* button = Button(name);
            if (name == kTitleLinerNotes.name) {
                button->Fade(0, 300, kLinear);
                button->SetActive(0);
                continue;
            }
            // Shrinks each top item towards its own cell of the small grid; RunState waits for
            // these moves before showing the group.
            for (const GroupTarget& t : kGroupTargets) {
                if (name != t.item) continue;
                button->Move(t.x, t.y, 300, kEaseIn, kMask);
                button->Scale(kCollapsedScale, kCollapsedScale, 300, kEaseIn, kMask);
            }
        }
        state_ = kTitleOpenGroup;
        return;
    }
    if (game || list || free) return;
    if (clicked("config")) {
        app->RequestTask("CONFIG");
    } else if (clicked("name") && !IsDisabled("name")) {
        app->RequestTask("NAMING");
        if (Gamelib::CSprite* guide = GetGuidePicture()) guide->Fade(0, 150, 0, 0, 0);
    } else if (clicked("exit")) {
        app->GetDialog()->Open(kDialogQuit);
    } else if (clicked(kTitleLinerNotes.name)) {
        app->GetAppState()->SwitchToWindowMode();
        OpenWebPage(kLinerNotesPage);
    }
}

// The guide or the right button closes the group; otherwise the first enabled item found clicked
// is chosen. Closing is tested first, so it wins over an item clicked in the same frame.
void CTaskTitle::StateGroupIdle() {
    Gamelib::CSpriteButton* guide = Button(guideKey_);
    const bool right = GetMouse(0)->GetRightButton() == Korvo::kButtonPushed;
    if ((guide && guide->IsClicked()) || right) {
        // A clicked guide plays its own attached sound, but the right button has none, so the same
        // sound is played by hand.
        if (right && sounds_.count("guid_on")) sounds_["guid_on"]->Play();
        state_ = kTitleCloseGroup;
        return;
    }
    for (const std::string& name : active_) {
        if (IsDisabled(name) || !Button(name)->IsClicked()) continue;
        chosen_ = name;
        state_ = kTitleItemChosen;
        return;
    }
}

// Carries out the choice once the fades are over and records its number: 1 latest, 2 new, 3 and 4
// for the free items, 5 and 6 for the lists. Items that open a screen clear the choice and return
// to group idle, so the menu is ready again when that screen closes.
void CTaskTitle::StateAct() {
    if (Busy(0, 1)) return;
    CApp* app = GetApp();
    CAppState* state = app->GetAppState();
    if (chosen_ == "game_latest") {
        state->SetSelectTitleItem(1);
        // The load restarts the task set; it is asked for once while the fade runs.
        if (!slotLoadStarted_ && state->GetLastSaveSlot() >= 0) {
            slotLoadStarted_ = 1;
            app->LoadFromSlot(state->GetLastSaveSlot());
        }
    } else if (chosen_ == "game_load") {
        state->SetSaveMode(0);
        app->RequestTask("SAVELOAD");
        chosen_.clear();
        state_ = kTitleGroupIdle;
    } else if (chosen_ == "game_new" || chosen_ == "free_coord" || chosen_ == "free_start") {
        state->SetSelectTitleItem(chosen_ == "game_new" ? 2 : chosen_ == "free_coord" ? 3 : 4);
        // The task itself ends on the next Update, when RunState reaches its default case.
        state_ = kTitleFinished;
    } else if (chosen_ == "list_client") {
        state->SetSelectTitleItem(5);
        app->RequestTask("CLIENTLIST");
        chosen_.clear();
        state_ = kTitleGroupIdle;
    } else if (chosen_ == "list_ending") {
        state->SetSelectTitleItem(6);
        app->RequestTask("ENDINGLIST");
        chosen_.clear();
        state_ = kTitleGroupIdle;
    }
}

// The menu draws itself only as the top task, so it disappears beneath a screen opened from it,
// while the tasks below and the frame rate are drawn either way.
int CTaskTitle::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    GetApp()->RenderTasksBelow(this);
    if (GetApp()->GetTopTask() == this) {
        if (Gamelib::CSprite* guide = GetGuidePicture()) guide->Render();
        for (Gamelib::CSpriteButton* button : drawList_) button->Render();
    }
    DrawFps();
    return 0;
}

}  // namespace Tavimora
