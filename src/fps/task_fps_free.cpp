// The free shooting mode: no targets, meters or result. The player looks at the heroine through a viewfinder,
// saves the viewfinder's area as numbered BMP pictures with the left button, and opens an action panel with the
// right button to choose her pose or to make her speak a talk line. At the live stage she performs until her
// song ends.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "fps/free_atlas.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/sprite_mask.h"

namespace Tavimora {

namespace {

constexpr unsigned kPanelQuiet = 300;  // after a toggle nothing in the panel reacts for this long
constexpr unsigned kSlideTime = 200;
constexpr unsigned kTabFade = 150;
constexpr unsigned kTabButtonFade = 200;
constexpr unsigned kDissolve = 500;
constexpr unsigned kLeaveFade = 300;
constexpr int kEaseOut = 2;
constexpr int kLinear = 0;
constexpr int kSliderX = 286;
constexpr int kSliderTop = 128;
constexpr int kSliderBottom = 404;
constexpr float kVelocityStep = 8.0f;
constexpr float kVelocityLimit = 32.0f;
constexpr float kVelocityDecay = 0.75f;
constexpr float kVelocityRest = 1.0f;
constexpr int kWheelDown = 5;
constexpr int kWheelUp = 6;
constexpr int kMaxShots = 1000;
constexpr int kNameBuffer = 4096;
constexpr int kAllStates = Gamelib::kButtonImages;
constexpr const char* kOverSound = "se_sys_cos_over";
constexpr const char* kExitOverSound = "se_sys_cos_over2";
constexpr const char* kExitClickSound = "se_sys_cos_req_click";
constexpr const char* kTabButton = "bt_change";
constexpr const char* kSlider = "bt_slider";
constexpr const char* kLocation = "LocationPanel";

// The time of the last panel toggle, kept for the whole run.
unsigned lastPanelToggle = 0;

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
Rect<int> RectOf(const std::array<int, 4>& r) { return Rect<int>(r[0], r[1], r[2], r[3]); }
Point2D<float> At(int x, int y) { return Point2D<float>(float(x), float(y)); }

// Finds the row of a place by name; an unknown name gets the default place, so callers can use the
// result without a check.
const FreePlace& FreePlaceOf(const std::string& place) {
    for (const FreePlace& p : kFreePlaces)
        if (place == p.place) return p;
    return kFreePlaces[kFreeDefaultPlace];
}

// Fades a sprite out at once and parks it left of its base position.
void Park(Gamelib::CSprite* sprite, int slide) {
    if (!sprite) return;
    const Point2D<int> base = sprite->GetBasePosition();
    sprite->Fade(0, 0, 0, 0, 0);
    sprite->Move(base.x - slide, base.y, 0, 0, 0, 0);
}

Point2D<int> OffBase(Gamelib::CSpriteButton* button) {
    Gamelib::CSprite* off = button->GetStateSprite(Gamelib::kButtonOff);
    return off ? off->GetBasePosition() : Point2D<int>(0, 0);
}

float OffTop(Gamelib::CSpriteButton* button) {
    Gamelib::CSprite* off = button ? button->GetStateSprite(Gamelib::kButtonOff) : nullptr;
    return off && off->GetPosition() ? off->GetPosition()->y : float(kSliderTop);
}

}  // namespace

// --- tables ----------------------------------------------------------------------------------------------

std::vector<std::string> CTaskFPS::FreePoseEntries(const std::string& place,
                                                   const std::function<int(int level, int pose)>& unlocked) {
    // The order of this list is the order of the rows in the panel: the level 1 poses first, then
    // three poses each for levels 2 and 3. The live stage gets the level 1 poses and nothing else.
    // Without an unlock function the higher poses count as locked.
    std::vector<std::string> names(std::begin(kFreeLevel1Poses), std::end(kFreeLevel1Poses));
    if (place == kFreeLiveStage) return names;
    const FreePlace& p = FreePlaceOf(place);
    for (int l = 0; l < 2; ++l)
        for (int q = 0; q < 3; ++q) {
            if (unlocked && unlocked(l + 2, q + 1)) {
                names.push_back(p.poses[l][q]);
            } else {
                char locked[32];
                // A locked pose keeps its place in the list under a name that starts with its
                // level and pose indices, so level 2, pose 3 begins with 0_2. The prefix keeps the
                // names distinct, which they must be as keys of the panel.
                std::snprintf(locked, sizeof locked, "%d_%d_%s", l, q, kFreeLockedPoses[l]);
                names.push_back(locked);
            }
        }
    return names;
}

std::vector<std::string> CTaskFPS::FreeTalkKeys(bool extraTalks) {
    std::vector<std::string> keys;
    char key[32];
    for (int i = 0; i < kFreeBaseTalks + kFreeExtraTalks; ++i) {
        // The two digits in front are the talk's index. UpdateFreePanelInput reads them back to
        // find the line, and SetupFreeMode cuts them off to get the picture's name, so their width
        // must stay two.
        std::snprintf(key, sizeof key, "%02d%s", i, FreeTalkName(i, extraTalks).c_str());
        keys.push_back(key);
    }
    return keys;
}

// Reads level, pose and variant from parts of an entry's name; what is not named keeps its
// default. A name with LV2 and sit gives level 2, pose 2. Of several matches the later test wins,
// and the variant is read for level 1 alone.
CTaskFPS::FreePoseChoice CTaskFPS::ParseFreePose(const std::string& name) {
    FreePoseChoice c;
    if (Contains(name, "Lv2") || Contains(name, "LV2")) c.level = 2;
    if (Contains(name, "Lv3") || Contains(name, "LV3")) c.level = 3;
    if (Contains(name, "sit")) c.pose = 2;
    if (Contains(name, "lie")) c.pose = 3;
    if (c.level == 1) {
        if (Contains(name, "01")) c.variant = 1;
        if (Contains(name, "02")) c.variant = 2;
        if (Contains(name, "03")) c.variant = 3;
    }
    return c;
}

// Maps the slider's way of 276 pixels onto the list's. minListOffset is how far the list's top
// moves when the slider is at the bottom. With the slider at 266, half way, and an offset of -200
// the top lies 100 above kFreeListTop.
int CTaskFPS::FreeListTop(int sliderTop, int minListOffset) {
    const float ratio = float(sliderTop - kSliderTop) / float(kSliderBottom - kSliderTop);
    return kFreeListTop + int(float(minListOffset) * ratio);
}

// A push adds 8 in its direction and yields at least 8 that way, so a reversal takes effect at
// once: a speed of 20 pushed upwards becomes -8, not 12. Negative is up.
float CTaskFPS::PushSliderVelocity(float velocity, int direction) {
    if (direction < 0) return std::min(velocity - kVelocityStep, -kVelocityStep);
    return std::max(velocity + kVelocityStep, kVelocityStep);
}

// Caps the speed at 32, slows it to three quarters and stops it at 1 or less: 8 goes to 6, 4.5,
// 3.375 and so on down to 0. Under a held button the 8 gained and the quarter lost balance at 32.
float CTaskFPS::DecaySliderVelocity(float velocity) {
    velocity = std::clamp(velocity, -kVelocityLimit, kVelocityLimit) * kVelocityDecay;
    return velocity >= -kVelocityRest && velocity <= kVelocityRest ? 0.0f : velocity;
}

// The folder goes in front as it is, so it must bring its own separator. The time's parts after
// the first are padded to two digits, 3 becoming 03; the number after the underscore tells apart
// the shots of one second.
std::string CTaskFPS::FreeShotName(const std::string& folder, const int time[6], int number) {
    char name[kNameBuffer];
    std::snprintf(name, sizeof name, "%s%d%02d%02d%02d%02d%02d_%d.bmp", folder.c_str(), time[0], time[1], time[2],
                  time[3], time[4], time[5], number);
    return name;
}

// --- set-up and teardown ---------------------------------------------------------------------------------

void CTaskFPS::AddFreePanelSprite(int tab, const std::string& name, Gamelib::CSprite* sprite) {
    // The panel takes charge of the sprite, which ReleaseFreeMode releases. emplace keeps the
    // first entry of a name, so a name may be used once per tab.
    Panel(tab).sprites.emplace(name, sprite);
}

void CTaskFPS::AddFreePanelButton(int tab, const std::string& name, Gamelib::CSpriteButton* button) {
    Panel(tab).buttons.emplace(name, button);
}

Gamelib::CSpriteButton* CTaskFPS::PanelButton(int tab, const std::string& name) {
    FreePanel& panel = Panel(tab);
    const auto it = panel.buttons.find(name);
    return it == panel.buttons.end() ? nullptr : it->second;
}

namespace {

// The shoot's place: that of the take number when it is 1 to 3, else that of take 1.
std::string FreePlaceName(CApp* app, int take) {
    CAppState* state = app ? app->GetAppState() : nullptr;
    if (!state) return "";
    return state->GetTakeLocation(take >= 1 && take <= 3 ? take : 1).place;
}

}  // namespace

// Builds the viewfinder, the panel and its lists, and leaves the panel closed. The order matters:
// the sheets come first because sprites are made from them by key, and renderList_ is filled in
// drawing order. A missing sheet, place picture or list entry gives -1; a missing sound costs just
// that sound.
int CTaskFPS::SetupFreeMode() {
    CApp* app = GetApp();
    if (!app || !app->GetGraphics()) return -1;
    Korvo::IGraphics* graphics = app->GetGraphics();
    ReleaseFreeMode();  // what an earlier set-up of this task left
    leaving_ = 0;
    for (const char* name : {kOverSound, kExitOverSound, kExitClickSound}) {
        Gamelib::CSound* sound = CreateSound(app->AllocSoundId(), std::string("media/sound/se/") + name + ".ogg", 10);
        if (!sound) {
            std::fprintf(stderr, "FPS: the free-mode sound %s cannot be loaded; its button stays silent\n", name);
            continue;
        }
        sound->SetType(2);
        sound->Update();
        freeSounds_[name] = sound;
    }
    auto soundOf = [&](const char* name) {
        const auto it = freeSounds_.find(name);
        return it == freeSounds_.end() ? nullptr : it->second;
    };
    renderList_.clear();
    panelButtons_.clear();
    const std::string place = FreePlaceName(app, takeNum_);
    slideDistance_ = 150;

    for (const char* sheet : kFreeSheets)
        if (LoadTexture(sheet, std::string(kFreeFolder) + sheet) < 0) {
            std::fprintf(stderr, "FPS: the free-mode sheet %s%s cannot be loaded\n", kFreeFolder, sheet);
            return -1;
        }

    // The viewfinder.
    for (const FreeOverlayRow& r : kFreeOverlayRows) {
        const Rect<int> src(r.row.x, r.row.y, r.row.w, r.row.h);
        if (r.row.name == kFreeZoomMask) {
            Gamelib::CSpriteMask* mask = CreateMaskSprite(r.row.file, At(r.px, r.py), src);
            if (mask) mask->MaskMove(r.px, r.py, 0, 0, 0);
            // The mask is tied to another sprite that is looked up at this point, so that sprite
            // has to be added before the mask.
            AddHudMaskSprite(r.row.name, mask, HudSprite("ズームボール"));
            continue;
        }
        AddHudSprite(r.row.name, CreateSpriteByKey(r.row.file, At(r.px, r.py), src));
        HudSprite(r.row.name)->Move(r.px, r.py, 0, 0, 0, 0);
    }
    for (const char* name : kFreeRenderOrder) {
        if (const auto it = hudMasks_.find(name); it != hudMasks_.end()) {
            renderList_.push_back(it->second);
        } else if (const auto sprite = hudSprites_.find(name); sprite != hudSprites_.end()) {
            renderList_.push_back(sprite->second);
        }
    }
    for (const char* name : kFreeIndicators) indicators_.push_back(HudSprite(name));

    // The action panel's frame.
    const AtlasRow& m = kFreeListMask;
    listMask_ = CreateMaskSprite(m.file, At(kFreeListMaskAt[0], kFreeListMaskAt[1]), Rect<int>(m.x, m.y, m.w, m.h));
    const AtlasRow& b = kFreePanelBase;
    if (Gamelib::CSprite* base =
            CreateSpriteByKey(b.file, At(kFreePanelBaseAt[0], kFreePanelBaseAt[1]), Rect<int>(b.x, b.y, b.w, b.h))) {
        // UpdateFreeSlider asks this sprite whether the pointer is over the panel before it heeds
        // the wheel, so it must answer hit tests.
        base->SetHitEnabled(1);
        base->SetCursorChange(0);
        base->SetPixelHitTest(0);
        AddHudSprite(b.name, base);
        renderList_.push_back(base);
    }
    const AtlasRow& s = kFreeScrollBar;
    if (Gamelib::CSprite* bar =
            CreateSpriteByKey(s.file, At(kFreeScrollBarAt[0], kFreeScrollBarAt[1]), Rect<int>(s.x, s.y, s.w, s.h))) {
        AddHudSprite(s.name, bar);
        renderList_.push_back(bar);
    }
    Korvo::ITexture* sheet0 = app->FindTexture(kFreeSheet0);
    auto makeButton = [&](const FreeButtonRow& row, int x, int y) -> Gamelib::CSpriteButton* {
        Gamelib::CSpriteButton* button =
            CreateButton(kFreeSheet0, At(x, y), RectOf(row.off), RectOf(row.over), RectOf(row.on), 0);
        // The label is the button's on picture laid over it; ShowLabel uses it to mark the chosen
        // tab, the chosen pose and a slider being dragged.
        if (button && row.label) button->SetLabelSprite(sheet0, Point2D<int>(x, y), Rect<float>(RectOf(row.on)));
        return button;
    };
    for (const FreeButtonRow& row : kFreePanelButtons) {
        Gamelib::CSpriteButton* button = makeButton(row, row.x, row.y);
        if (!button) continue;
        AddFreePanelButton(row.tab, row.name, button);
        panelButtons_.push_back(button);
    }
    SafeRelease(exitButton_);
    exitButton_ = makeButton(kFreeExitButton, kFreeExitButton.x, kFreeExitButton.y);
    if (exitButton_) {
        exitButton_->SetOverSound(soundOf(kExitOverSound));
        exitButton_->SetClickSound(soundOf(kExitClickSound));
        exitButton_->Fade(0, 0, 0);
        exitButton_->SetActive(0);
    }

    // The lists.
    const std::vector<std::string> poses = FreePoseEntries(place, [&](int level, int pose) {
        CAppState* state = app->GetAppState();
        return state ? state->IsPoseUnlocked(place, level, pose) : 0;
    });
    if (place != kFreeLiveStage) {
        selectedPose_ = poses.front();
        const std::string picture = std::string(kFreeFolder) + "back/" + FreePlaceOf(place).picture;
        Korvo::ITexture* texture = graphics->LoadTexture(picture.c_str(), 1, 0);
        if (!texture) {
            std::fprintf(stderr, "FPS: the place picture %s cannot be loaded\n", Os::ConsoleText(picture).c_str());
            return -1;
        }
        Gamelib::CSprite* location = CreateSprite(texture, At(kFreeLocationAt[0], kFreeLocationAt[1]), Rect<int>(-1, -1, -1, -1));
        texture->Release();
        AddHudSprite(kLocation, location);
        if (location) renderList_.push_back(location);

        // An entry: its picture in the list, and a button on it.
        auto addEntry = [&](int tab, const std::string& key, const std::string& path, int row,
                            Gamelib::CSprite** caption) -> int {
            // The list picture and the caption are made from one texture. The reference taken here
            // is given back after both, and also when the list sprite cannot be made.
            Korvo::ITexture* text = graphics->LoadTexture(path.c_str(), 1, 0);
            if (!text) {
                std::fprintf(stderr, "FPS: the free-mode picture %s cannot be loaded\n", Os::ConsoleText(path).c_str());
                return -1;
            }
            const int y = kFreeListTop + kFreeRowHeight * row;
            Gamelib::CSprite* sprite = CreateSprite(text, At(kFreeListX, y), Rect<int>(-1, -1, -1, -1));
            if (!sprite) {
                text->Release();
                return -1;
            }
            AddFreePanelSprite(tab, key, sprite);
            renderList_.push_back(sprite);
            if (caption) *caption = CreateSprite(text, At(kFreeCaptionAt[0], kFreeCaptionAt[1]), Rect<int>(-1, -1, -1, -1));
            text->Release();
            // The talk list scrolls and can be longer than its window, so its pictures are masked
            // and its buttons masked and clipped to the visible rows. The pose list stands still
            // and needs neither.
            if (tab == 1 && listMask_) sprite->SetMaskSprite(listMask_);
            Gamelib::CSpriteButton* button = makeButton(kFreeEntryButton, kFreeListX, y);
            if (!button) return -1;
            AddFreePanelButton(tab, key, button);
            panelButtons_.push_back(button);
            if (tab == 1) {
                if (listMask_) button->SetMaskSprite(listMask_);
                button->SetClipRect(Rect<int>(kFreeListX, kFreeListTop, kFreeListX + 260,
                                              kFreeListTop + kFreeRowHeight * kFreeVisibleRows));
            }
            return 0;
        };
        for (size_t i = 0; i < poses.size(); ++i) {
            const std::string& name = poses[i];
            // Locked entries of one kind differ by their prefix alone, so they share a single
            // picture.
            std::string path = std::string(kFreeFolder) + "pose/txt_" + name + ".png";
            for (const char* locked : kFreeLockedPoses)
                if (Contains(name, locked)) path = std::string(kFreeFolder) + "pose/txt_" + locked + ".png";
            Gamelib::CSprite* caption = nullptr;
            if (addEntry(0, name, path, int(i), &caption) < 0) return -1;
            if (caption) {
                caption->Fade(0, 0, 0, 0, 0);
                poseCaptions_.emplace(name, caption);
            }
            if (name == selectedPose_) {
                if (Gamelib::CSpriteButton* button = PanelButton(0, name)) button->ShowLabel(1);
                if (caption) caption->Fade(1000, 0, 0, 0, 0);
            }
        }
        CAppState* state = app->GetAppState();
        const std::vector<std::string> talks = FreeTalkKeys(state && state->IsClearEnding(kFreeExtraTalkEnding));
        for (size_t i = 0; i < talks.size(); ++i)
            if (addEntry(1, talks[i], std::string(kFreeFolder) + "talk/txt_" + talks[i].substr(2) + ".png", int(i),
                         nullptr) < 0)
                return -1;
        // How far the list moves when the slider is at the bottom. For example, 12 talks in a
        // window of 5 rows, each 40 high, would give -280.
        minListOffset_ = (kFreeVisibleRows - int(talks.size())) * kFreeRowHeight;
        Park(HudSprite(kLocation), slideDistance_);
    } else {
        minListOffset_ = 0;
    }

    // Everything of the panel starts hidden, left of its place.
    Park(HudSprite(kFreePanelBase.name), slideDistance_);
    Park(HudSprite(kFreeScrollBar.name), slideDistance_);
    for (auto& [tab, panel] : freePanels_) {
        for (auto& [name, sprite] : panel.sprites) Park(sprite, slideDistance_);
        for (auto& [name, button] : panel.buttons) {
            const Point2D<int> base = OffBase(button);
            button->Fade(0, 0, 0);
            button->Move(base.x - slideDistance_, base.y, 0, 0, kAllStates);
            button->SetActive(0);
            // Locked entries get no sound under the pointer. Names with bt_ belong to the panel's
            // own controls, so one of those may contain off without counting as locked.
            const bool locked = Contains(name, "off") && !Contains(name, "bt_");
            if (!locked) button->SetOverSound(soundOf(kOverSound));
        }
    }
    panelOpen_ = 0;
    panelArmed_ = 0;
    currentTab_ = 0;
    sliderVelocity_ = 0.0f;
    sliderDragging_ = 0;
    // UpdateFreePanelInput ignores a click on the selected pose. With the name cleared, the entry
    // marked at the start can still be clicked and applied.
    selectedPose_.clear();
    return 0;
}

// Releases what the panel and the screenshots hold, but not the viewfinder sprites, which were
// handed to the HUD. SetupFreeMode calls it first, so it has to cope with empty members and with
// being run again. The panel's pictures go before the sheets they were made from.
void CTaskFPS::ReleaseFreeMode() {
    for (auto& [tab, panel] : freePanels_) {
        for (auto& [name, sprite] : panel.sprites) SafeRelease(sprite);
        for (auto& [name, button] : panel.buttons) SafeRelease(button);
    }
    freePanels_.clear();
    for (auto& [name, caption] : poseCaptions_) SafeRelease(caption);
    poseCaptions_.clear();
    panelButtons_.clear();
    SafeRelease(listMask_);
    SafeRelease(exitButton_);
    for (const char* sheet : kFreeSheets) ReleaseTexture(sheet);
    for (auto& [name, sound] : freeSounds_) SafeRelease(sound);
    freeSounds_.clear();
    SafeRelease(previewSprite_);
    SafeRelease(previewTexture_);
    panelOpen_ = panelArmed_ = sliderDragging_ = 0;
    shotPhase_ = 0;
}

// Draws from back to front: the list mask first, ahead of the entries that use it, then the
// sprites in list order, the preview of the last shot, and the buttons and captions on top.
void CTaskFPS::RenderFreeOverlay() {
    if (listMask_) listMask_->Render();
    for (Gamelib::CSprite* sprite : renderList_) sprite->Render();
    if (previewSprite_) previewSprite_->Render();
    for (Gamelib::CSpriteButton* button : panelButtons_) button->Render();
    for (auto& [name, caption] : poseCaptions_) caption->Render();
    if (exitButton_) exitButton_->Render();
}

// --- start and the live stage ------------------------------------------------------------------------------

void CTaskFPS::StartFreeMode() {
    CApp* app = GetApp();
    if (FreePlaceName(app, takeNum_) != kFreeLiveStage) {
        ResetCameraTo(1, 1);
        ChangePose(1, 1);
    } else {
        EnterLiveStage();
    }
    if (app) app->SetCursorVisible(0, 0);
    StartGazeTimer();
    shotPhase_ = 0;
    StartMusic();
    StartLoopSounds();
    ApplyCommonBGMotions();
    state_ = kStatePlay;
    if (app && app->GetFadeSprite()) app->GetFadeSprite()->Fade(0, 1000, 0, 0, 0);
}

// --- the frame ---------------------------------------------------------------------------------------------

void CTaskFPS::UpdateFreeMode() {
    // Everything on the screen is updated first; then the jobs are tried in a fixed rank: leaving,
    // a shot in progress, the exit button, the shutter, the panel toggle, the panel itself. The
    // early returns keep them apart, so a shot under way is finished before the exit button or the
    // panel is looked at.
    CApp* app = GetApp();
    if (!app) return;
    if (listMask_) listMask_->Update();
    if (exitButton_) exitButton_->Update();
    UpdateIndicators();
    for (auto& [tab, panel] : freePanels_) {
        for (auto& [name, sprite] : panel.sprites) sprite->Update();
        for (auto& [name, button] : panel.buttons) button->Update();
    }
    for (auto& [name, sprite] : hudSprites_) sprite->Update();
    for (auto& [name, caption] : poseCaptions_) caption->Update();
    if (previewSprite_) previewSprite_->Update();

    if (leaving_) {
        // The task ends when the fade begun by the exit click is over, or at once without a fade
        // sprite.
        if (!app->GetFadeSprite() || !app->GetFadeSprite()->IsFading()) endFlag_ = 1;
        return;
    }
    if (shotPhase_ != 0) {
        UpdateScreenshotPhase();
        return;
    }
    if (exitButton_ && exitButton_->IsClicked()) {
        leaving_ = 1;
        app->Fade(kLeaveFade, 1, kBlack, 1, 0);
        if (music_) music_->SetVolume(kLeaveFade, 0.0f);
    }
    CAppState* state = app->GetAppState();
    if (!panelOpen_ && app->IsLeftButtonDown() && state && state->GetFreeShootingOption()) {
        UpdateShutterFree();
        return;
    }
    if (app->IsRightButtonPushed() && level_ != 4) {
        if (!panelOpen_) OpenFreePanel();
        else CloseFreePanel();
        lastPanelToggle = app->GetTime();
        panelOpen_ = !panelOpen_;
        panelArmed_ = 0;
        return;
    }
    // The quiet time outlasts the slide of 200, so nothing reacts while moving: toggled at 1000,
    // the panel first responds at 1301. ArmFreePanel is then tried each frame until it succeeds,
    // and clicks are read from the next frame on.
    if (!panelOpen_ || app->GetTime() - lastPanelToggle <= kPanelQuiet) return;
    if (!panelArmed_) ArmFreePanel();
    else UpdateFreePanelInput();
    UpdateFreeSlider();
}

// Slides and fades the panel in from its parked place and hides the viewfinder. The goals are base
// positions, not steps from the present place, so opening during a closing slide still ends right.
// Apart from the exit button, the buttons are not woken here; ArmFreePanel does that.
void CTaskFPS::OpenFreePanel() {
    auto slideIn = [&](Gamelib::CSprite* sprite, bool show) {
        if (!sprite) return;
        const Point2D<int> base = sprite->GetBasePosition();
        if (show) sprite->Fade(1000, kSlideTime, kEaseOut, 0, 0);
        sprite->Move(base.x, base.y, kSlideTime, kEaseOut, 0, 0);
    };
    slideIn(HudSprite(kFreePanelBase.name), true);
    slideIn(HudSprite(kFreeScrollBar.name), currentTab_ == 1);
    slideIn(HudSprite(kLocation), true);
    for (auto& [tab, panel] : freePanels_) {
        // Both tabs slide, but the hidden one stays faded out, so a later tab change has nothing
        // to move and just fades.
        const bool current = tab == currentTab_;
        for (auto& [name, sprite] : panel.sprites) slideIn(sprite, current);
        for (auto& [name, button] : panel.buttons) {
            const Point2D<int> base = OffBase(button);
            button->Move(base.x, base.y, kSlideTime, kEaseOut, kAllStates);
            if (current) button->Fade(1000, kSlideTime, kEaseOut);
        }
    }
    for (int tab : {0, 1})
        if (Gamelib::CSpriteButton* change = PanelButton(tab, kTabButton)) {
            change->Fade(1000, kSlideTime, kEaseOut);
            change->ShowLabel(tab == currentTab_ ? 1 : 0);
        }
    HudSprite("sait")->Fade(0, kSlideTime, kEaseOut, 0, 0);
    HudSprite("ゲージ_free")->Fade(0, kSlideTime, kEaseOut, 0, 0);
    if (exitButton_) {
        exitButton_->Fade(1000, kSlideTime, kEaseOut);
        exitButton_->SetActive(1);
    }
    GetApp()->SetCursorVisible(1, 0);
}

// The reverse of OpenFreePanel: the panel slides to the left by slideDistance_ while fading out,
// and its buttons go dead at once instead of at the end of the slide. currentTab_ is kept, so the
// panel reopens on the same tab.
void CTaskFPS::CloseFreePanel() {
    auto slideOut = [&](Gamelib::CSprite* sprite) {
        if (!sprite) return;
        const Point2D<int> base = sprite->GetBasePosition();
        sprite->Fade(0, kSlideTime, kEaseOut, 0, 0);
        sprite->Move(base.x - slideDistance_, base.y, kSlideTime, kEaseOut, 0, 0);
    };
    slideOut(HudSprite(kFreePanelBase.name));
    slideOut(HudSprite(kFreeScrollBar.name));
    slideOut(HudSprite(kLocation));
    for (auto& [tab, panel] : freePanels_) {
        for (auto& [name, sprite] : panel.sprites) slideOut(sprite);
        for (auto& [name, button] : panel.buttons) {
            const Point2D<int> base = OffBase(button);
            button->Fade(0, kSlideTime, kEaseOut);
            button->Move(base.x - slideDistance_, base.y, kSlideTime, kEaseOut, kAllStates);
            button->SetActive(0);
        }
    }
    HudSprite("sait")->Fade(1000, kSlideTime, kEaseOut, 0, 0);
    HudSprite("ゲージ_free")->Fade(1000, kSlideTime, kEaseOut, 0, 0);
    if (exitButton_) {
        exitButton_->Fade(0, kSlideTime, kEaseOut);
        exitButton_->SetActive(0);
    }
    GetApp()->SetCursorVisible(0, 0);
}

// Wakes the buttons of the current tab once its sprites have stopped fading; until then
// panelArmed_ stays 0 and the next frame tries again. The current tab's own tab button and the
// entries with off in their names stay inactive.
void CTaskFPS::ArmFreePanel() {
    FreePanel& panel = Panel(currentTab_);
    for (auto& [name, sprite] : panel.sprites)
        if (sprite->IsFading()) return;
    for (auto& [name, button] : panel.buttons) button->SetActive(0);
    if (Gamelib::CSpriteButton* other = PanelButton(1 - currentTab_, kTabButton)) other->SetActive(1);
    for (auto& [name, button] : panel.buttons)
        if (name != kTabButton && !Contains(name, "off")) button->SetActive(1);
    sliderDragging_ = 0;
    panelArmed_ = 1;
}

void CTaskFPS::UpdateFreePanelInput() {
    Gamelib::CSpriteButton* change0 = PanelButton(0, kTabButton);
    Gamelib::CSpriteButton* change1 = PanelButton(1, kTabButton);
    if ((change0 && change0->IsClicked()) || (change1 && change1->IsClicked())) {
        auto fadePanel = [&](int tab, unsigned alpha) {
            for (auto& [name, sprite] : Panel(tab).sprites) sprite->Fade(alpha, kTabFade, kLinear, 0, 0);
            for (auto& [name, button] : Panel(tab).buttons) button->Fade(alpha, kTabFade, kLinear);
        };
        // These fades cover the tab buttons too, so the old tab's one would vanish; the loop below
        // brings both back, as the player needs them on either tab. The panel is then disarmed
        // until the new entries have faded in.
        fadePanel(currentTab_, 0);
        currentTab_ = 1 - currentTab_;
        fadePanel(currentTab_, 1000);
        for (int tab : {0, 1})
            if (Gamelib::CSpriteButton* change = PanelButton(tab, kTabButton)) {
                change->Fade(1000, kTabButtonFade, kLinear);
                change->ShowLabel(tab == currentTab_ ? 1 : 0);
            }
        HudSprite(kFreeScrollBar.name)->Fade(currentTab_ == 0 ? 0 : 1000, kTabFade, kLinear, 0, 0);
        panelArmed_ = 0;
        return;
    }
    // One click is served per frame. Among the poses, the tab button and the pose already chosen
    // do nothing; among the talks the bt_ buttons do nothing here, since the arrows and the slider
    // are handled in UpdateFreeSlider.
    for (auto& [name, button] : Panel(currentTab_).buttons) {
        if (button->IsClicked() && !Contains(name, "off")) {
            if (currentTab_ == 0) {
                if (name != kTabButton && name != selectedPose_) ApplyFreePose(name);
            } else if (!Contains(name, "bt_")) {
                Gamelib::CSound* voice = voices_ ? voices_->GetVoiceSound() : nullptr;
                if (voice && voice->IsPlaying()) break;
                // Takes the index from the two leading digits, 07 giving 7. It counts into the
                // lines of the current level, so one entry can say something different at each
                // level.
                const int index = std::atoi(name.substr(0, 2).c_str());
                const auto lines = talkLines_.find(level_);
                // A talk entry without a line at this level has nothing to say.
                if (lines == talkLines_.end() || index >= int(lines->second.size())) {
                    std::fprintf(stderr, "FPS: no talk line %d at level %d; the talk is ignored\n", index, level_);
                    break;
                }
                voices_->PlayVoiceFile(lines->second[size_t(index)].voice);
            }
            break;
        }
        if (name == kSlider && button->IsPushed(1)) StartSliderDrag();
    }
}

// Switches to the pose named by an entry: marks it, sets level and pose, then brings camera and
// heroine to match. level_ also picks the talk lines, so the talk tab follows the chosen pose. The
// loops at the end turn off the other labels and captions, leaving one marked.
void CTaskFPS::ApplyFreePose(const std::string& name) {
    selectedPose_ = name;
    if (Gamelib::CSpriteButton* button = PanelButton(0, name)) button->ShowLabel(1);
    const FreePoseChoice choice = ParseFreePose(name);
    level_ = choice.level;
    pose_ = choice.pose;
    if (CApp* app = GetApp()) app->Fade(kDissolve, 0, kBlack, 1, 0);
    ResetCameraTo(level_, pose_);
    ApplyHeroineMotion(level_, pose_, choice.variant, 1);
    state_ = kStatePlay;
    for (auto& [other, button] : Panel(0).buttons)
        if (other != name && other != kTabButton) button->ShowLabel(0);
    for (auto& [other, caption] : poseCaptions_) caption->Fade(other == name ? 1000 : 0, 0, 0, 0, 0);
}

// Notes where the slider was gripped so that it does not jump under the pointer: gripped at 215
// with its top at 200 it keeps 15, and a pointer at 250 then puts the top at 235. The other
// buttons sleep until UpdateFreeSlider sees the left button released.
void CTaskFPS::StartSliderDrag() {
    Gamelib::CSpriteButton* slider = PanelButton(1, kSlider);
    Korvo::IMouse* mouse = GetMouse(0);
    if (!slider || !mouse) return;
    slider->ShowLabel(1);
    sliderGrab_ = int(float(mouse->GetY()) - OffTop(slider));
    sliderDragging_ = 1;
    for (auto& [name, button] : Panel(currentTab_).buttons) button->SetActive(0);
    if (Gamelib::CSpriteButton* change = PanelButton(0, kTabButton)) change->SetActive(0);
}

// Moves the slider, by dragging or by its own speed, and then the talk list after it. The list's
// place is worked out from the slider's picture each time, so whatever moves the slider scrolls
// the list too.
void CTaskFPS::UpdateFreeSlider() {
    CApp* app = GetApp();
    Gamelib::CSpriteButton* slider = PanelButton(1, kSlider);
    if (!slider) return;
    if (sliderDragging_) {
        if (!app->IsLeftButtonDown()) {
            sliderDragging_ = 0;
            slider->ShowLabel(0);
            // This wakes all buttons of the tab, its own tab button included, so that one is put
            // back to sleep straight after.
            for (auto& [name, button] : Panel(currentTab_).buttons) button->SetActive(1);
            if (Gamelib::CSpriteButton* change = PanelButton(1, kTabButton)) change->SetActive(0);
            if (Gamelib::CSpriteButton* change = PanelButton(0, kTabButton)) change->SetActive(1);
        } else if (Korvo::IMouse* mouse = GetMouse(0)) {
            const int y = std::clamp(mouse->GetY() - sliderGrab_, kSliderTop, kSliderBottom);
            slider->Move(kSliderX, y, 0, 0, kAllStates);
        }
    } else if (currentTab_ == 1) {
        Gamelib::CSpriteButton* up = PanelButton(1, "bt_up");
        Gamelib::CSpriteButton* down = PanelButton(1, "bt_down");
        if (up && up->IsPushed(0)) {
            sliderVelocity_ = PushSliderVelocity(sliderVelocity_, -1);
        } else if (down && down->IsPushed(0)) {
            sliderVelocity_ = PushSliderVelocity(sliderVelocity_, 1);
        } else if (HudSprite(kFreePanelBase.name)->HitTest(0)) {
            Korvo::IMouse* mouse = app->GetMouse(0);
            const int wheel = mouse ? mouse->GetWheel() : 0;
            if (wheel == kWheelDown) sliderVelocity_ = PushSliderVelocity(sliderVelocity_, 1);
            if (wheel == kWheelUp) sliderVelocity_ = PushSliderVelocity(sliderVelocity_, -1);
        }
        const int top = std::clamp(int(OffTop(slider) + sliderVelocity_), kSliderTop, kSliderBottom);
        slider->Move(kSliderX, top, 0, 0, kAllStates);
    }
    if (currentTab_ != 1) return;
    const int listTop = FreeListTop(int(OffTop(slider)), minListOffset_);
    FreePanel& talks = Panel(1);
    int k = 0;
    // Pictures and buttons are counted in separate walks, and both must meet the talks in the same
    // order for a button to lie on its picture. The bt_ buttons are left out of the count, or the
    // rows after them would shift.
    for (auto& [name, sprite] : talks.sprites) sprite->Move(kFreeListX, listTop + kFreeRowHeight * k++, 0, 0, 0, 0);
    k = 0;
    for (auto& [name, button] : talks.buttons)
        if (!Contains(name, "bt_")) button->Move(kFreeListX, listTop + kFreeRowHeight * k++, 0, 0, kAllStates);
    sliderVelocity_ = DecaySliderVelocity(sliderVelocity_);
}

// --- screenshots -------------------------------------------------------------------------------------------

void CTaskFPS::UpdateShutterFree() {
    Gamelib::CSprite* sight = HudSprite("sait");
    // The crosshair fades back in after a shot, so this also keeps a held button from firing again
    // before it is there.
    if (sight->IsFading()) return;
    PlaySE("shutter", 0);
    sight->Fade(0, 0, 0, 0, 0);
    // UpdateFreeMode has already updated the HUD sprites in this frame, so the hidden state is
    // applied here by hand. The picture is taken in a later frame, from a screen without the
    // crosshair.
    sight->Update();
    shotPhase_ = 1;
}

// Carries a shot through the frames after the shutter. Phase 1 saves the screen and loads the file
// back as a hidden preview; phase 2 shows the preview and the crosshair and returns to 0, which
// lets UpdateFreeMode take input again.
void CTaskFPS::UpdateScreenshotPhase() {
    CApp* app = GetApp();
    if (shotPhase_ == 1) {
        // The preview of the shot before may still be moving. It is hidden and the picture waits a
        // frame, or it would appear in the new one.
        if (previewSprite_ && previewSprite_->IsFading()) {
            previewSprite_->Fade(0, 0, 0, 0, 0);
            return;
        }
        int t[7] = {};
        // The third value goes to t[6], out of the way, so that t[0] to t[5] are the six that
        // FreeShotName prints in order.
        if (app->GetCore()) app->GetCore()->GetLocalTime(&t[0], &t[1], &t[6], &t[2], &t[3], &t[4], &t[5]);
        const std::string folder = app->GetAppState() ? app->GetAppState()->GetImageFolder() : "";
        std::string name;
        // Tries the numbers from 0 until a name cannot be opened, which is taken as free: with 0
        // and 1 in use the picture gets 2. After 1000 tries the name stays empty and nothing is
        // written.
        for (int n = 0; n < kMaxShots && name.empty(); ++n) {
            const std::string candidate = FreeShotName(folder, t, n);
            Korvo::CFile file(candidate.c_str(), 0);
            if (!file.IsOpened()) name = candidate;
        }
        bool saved = false;
        if (name.empty()) {
            std::fprintf(stderr, "FPS: all %d picture names of this second are taken in %s; no picture is saved\n",
                         kMaxShots, Os::ConsoleText(folder).c_str());
        } else {
            const Rect<int> area(kFreeShotArea[0], kFreeShotArea[1], kFreeShotArea[2], kFreeShotArea[3]);
            saved = app->GetGraphics()->SaveScreenshot(name.c_str(), Point2D<int>(1024, 576), 0, &area) >= 0;
            if (!saved) std::fprintf(stderr, "FPS: the picture %s cannot be saved\n", Os::ConsoleText(name).c_str());
        }
        // A picture that was not written shows nothing on the screen: no preview, and the crosshair comes back as
        // after any shot. The line on stderr is all that says so.
        SafeRelease(previewSprite_);
        SafeRelease(previewTexture_);
        if (saved) previewTexture_ = app->GetGraphics()->LoadTexture(name.c_str(), 1, 0);
        if (previewTexture_) {
            previewSprite_ = CreateSprite(previewTexture_, At(kFreeShotArea[0], kFreeShotArea[1]), Rect<int>(-1, -1, -1, -1));
            if (previewSprite_) {
                previewSprite_->Fade(0, 0, 0, 0, 0);
                previewSprite_->Update();
            }
        }
        shotPhase_ = 2;
        return;
    }
    HudSprite("sait")->Fade(1000, 100, kLinear, 0, 0);
    if (previewSprite_) {
        // Full opacity is set at once, and the fade, shrink and spin start from there. They run on
        // through the updates of later frames, while input is open again.
        previewSprite_->Fade(1000, 0, 0, 0, 0);
        previewSprite_->Fade(0, 500, kEaseOut, 0, 0);
        previewSprite_->Scale(0.0f, 0.0f, 500, kEaseOut, 0, 0);
        previewSprite_->Rotate(0.0f, 0.0f, 260.0f, 550, kEaseOut, 0, 0);
    }
    shotPhase_ = 0;
}

}  // namespace Tavimora
