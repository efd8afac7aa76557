/*
 * Runs the scrolling history from one number, scroll_, the screen y of the oldest row; each later
 * row lies kRowHeight below, so a smaller scroll_ shows newer lines. Init copies the backlog once
 * and opens at bottomLimit_. Each Update turns input into velocity_ or a jump, moves scroll_ by
 * velocity or bounce, lets the slider and buttons override it, and then places the rows, so these
 * steps must keep their order. Glyphs and voice icons are built as a row enters the view and freed
 * as it leaves. Render repeats the same row walk to draw.
 */
#include "screens/system/task_backlog.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/sprite_mask.h"
#include "gamelib/text.h"
#include "screens/system/backlog_atlas.h"

namespace Tavimora {

namespace {
// A push of v travels v / (1 - kDecay) pixels in all, since each tick adds velocity_ and then
// scales it: kStep gives 8 / 0.2 = 40, exactly one row, and kPageSpeed 56 / 0.2 = 280, seven rows.
// Changing one of them alone breaks this landing on whole rows.
constexpr float kStep = 8.0f, kMaxSpeed = 80.0f, kPageSpeed = 56.0f, kDecay = 0.8f;
constexpr unsigned kBounceMs = 300;
constexpr int kEaseInOut2 = 7;
constexpr int kSliderTravel = CTaskBacklog::kSliderBottom - CTaskBacklog::kSliderTop;  // 335
constexpr int kWalkLimit = 1152;                                                      // rows beyond are not walked
constexpr int kViewBottom = 576;
constexpr int kTextX = 226, kIconX = 195;
const Rect<int> kIconClip(194, 76, 781, 528);
const Rect<int> kIconRect(940, 0, 36, 35);

struct SoundFile {
    const char* key;
    const char* path;
};
const SoundFile kSounds[] = {
    {"se_sys_title_menu_over", "media/sound/se/se_sys_title_menu_over.ogg"},
    {"se_sys_cos_over", "media/sound/se/se_sys_cos_over.ogg"},
    {"se_sys_short_click", "media/sound/se/se_sys_short_click.ogg"},
};

struct ButtonRow {
    const char* name;
    Point2D<float> position;
    const char* off;
    const char* over;
    const char* on;
    const char* hover;
};
const ButtonRow kButtons[] = {
    {"up", {805, 84}, "bt_上off", "bt_上over", "bt_上on", "se_sys_cos_over"},
    {"down", {805, 496}, "bt_下off", "bt_下over", "bt_下on", "se_sys_cos_over"},
    {"slider", {811, 116}, "スライダoff", "スライダover", "スライダon", "se_sys_cos_over"},
    {"close", {790, 245}, "バックログ_閉じるボタン", "バックログ_閉じるボタン_over", "バックログ_閉じるボタン_on",
     "se_sys_title_menu_over"},
};

Rect<int> RowRect(const AtlasRow& row) { return Rect<int>(row.x, row.y, row.w, row.h); }

// The integer part (toward zero).
int Whole(float v) { return static_cast<int>(v); }

}  // namespace

CTaskBacklog::CTaskBacklog(CApp* app) : CTask(app) { SetName("BACKLOG"); }

CTaskBacklog::~CTaskBacklog() { Term(); }

Gamelib::CSpriteButton* CTaskBacklog::GetButton(const std::string& name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

int CTaskBacklog::GetSliderY() {
    Gamelib::CSpriteButton* slider = GetButton("slider");
    return slider ? Whole(slider->GetStateSprite(Gamelib::kButtonOff)->GetPosition()->y) : sliderY_;
}

// Returns -1 when the sheet, a sprite or a button cannot be made; a missing sound only leaves its
// buttons silent. opened_ is set at the end, so after a failed start Term does not touch the text
// window.
int CTaskBacklog::Init() {
    CopyAdvCamera();
    SetUpdateAll(1);
    end_ = 0;
    velocity_ = 0;
    dragging_ = 0;
    dragStartY_ = 0;
    visible_.clear();
    playedVoice_.clear();
    bounce_.Reset();

    CApp* app = GetApp();
    for (const SoundFile& file : kSounds) {
        Gamelib::CSound* sound = CreateSound(app->AllocSoundId(), file.path, 10);
        if (!sound) continue;
        sound->SetType(Gamelib::kSoundEffect);
        sound->Update();
        sounds_[file.key] = sound;
    }
    if (LoadTexture(kBacklogSheetKey, kBacklogSheetPath) < 0) return -1;

    std::map<std::string, AtlasRow> atlas;
    Gamelib::BuildAtlasMap(kBacklogAtlas, static_cast<unsigned>(std::size(kBacklogAtlas)), atlas);
    base_ = CreateSpriteByKey(kBacklogSheetKey, {166, 25}, RowRect(atlas["バックログ_ベース"]));
    mask_ = CreateMaskSprite(kBacklogSheetKey, {194, 76}, RowRect(atlas["mask"]));
    if (!base_ || !mask_) return -1;
    for (const ButtonRow& row : kButtons) {
        Gamelib::CSpriteButton* button = CreateButton(kBacklogSheetKey, row.position, RowRect(atlas[row.off]),
                                                      RowRect(atlas[row.over]), RowRect(atlas[row.on]), 0);
        if (!button) return -1;
        buttons_[row.name] = button;
        auto hover = sounds_.find(row.hover);
        if (hover != sounds_.end()) button->SetOverSound(hover->second);
    }
    Gamelib::CSpriteButton* slider = buttons_["slider"];
    if (auto click = sounds_.find("se_sys_short_click"); click != sounds_.end()) slider->SetClickSound(click->second);
    sliderY_ = kSliderTop;
    slider->SetReleaseAnywhere(1);

    std::vector<BacklogEntry> entries;
    app->GetGameState()->GetBacklog(entries);
    const int n = static_cast<int>(entries.size());
    topLimit_ = kTopLimit;
    // Eleven rows fit, at y 96 to 496. With 30 lines the limit is 96 - 40 * 19 = -664, which puts
    // the last row at -664 + 29 * 40 = 496. Both limits are multiples of 8, which the rounding
    // during a drag relies on.
    bottomLimit_ = n > 11 ? kTopLimit - kRowHeight * (n - 11) : kTopLimit;
    if (n <= 11) slider->Move(kSliderX, kSliderBottom, 0, 0, Gamelib::kButtonImages);
    scroll_ = static_cast<float>(bottomLimit_);

    // visible_ will hold pointers into rows_, so rows_ must not change size while those are in
    // use.
    rows_.reserve(entries.size());
    for (const BacklogEntry& entry : entries) {
        BacklogRow row;
        row.voice = entry.voice;
        row.line = entry.text;
        row.text = new Gamelib::CText(app, "", Point2D<int>(1024, 576), 0, 0);
        row.text->SetCharacterInterval(-4);
        row.text->SetFont(entry.kind == 0 ? "pink28" : "black28");
        rows_.push_back(row);
    }
    voice_ = new Gamelib::CSound(app, 0);
    voice_->SetType(Gamelib::kSoundVoice);
    app->GetAppState()->SetMessageWindowHidden(1);
    opened_ = 1;
    return 0;
}

// The destructor calls this too, so it may run twice; clearing opened_ keeps the second run away
// from the text window. Users go before what they use: rows before the mask they were given,
// buttons before the texture and their hover sounds.
void CTaskBacklog::Term() {
    SafeRelease(voice_);
    for (BacklogRow& row : rows_) {
        SafeRelease(row.icon);
        SafeRelease(row.text);
    }
    rows_.clear();
    visible_.clear();
    for (auto& [name, button] : buttons_) SafeRelease(button);
    buttons_.clear();
    SafeRelease(base_);
    SafeRelease(mask_);
    CApp* app = GetApp();
    if (app && app->FindTexture(kBacklogSheetKey)) ReleaseTexture(kBacklogSheetKey);
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
    if (opened_ && app) app->GetAppState()->SetMessageWindowHidden(0);
    opened_ = 0;
}

// Builds only what the row lacks, so it can be called every tick for a row in view. The icon
// carries the voice path as its name, which WalkRows reads back on a click.
void CTaskBacklog::ShowRow(BacklogRow& row, int y) {
    if (!row.icon && !row.voice.empty()) {
        row.icon = CreateButton(kBacklogSheetKey, {float(kIconX), float(y - 4)}, kIconRect, kIconRect, kIconRect, 1);
        if (row.icon) {
            row.icon->SetName(row.voice);
            row.icon->SetMaskSprite(mask_);
            row.icon->SetClipRect(kIconClip);
        }
    }
    if (row.text->GetGlyphCount() == 0) {
        row.text->SetText(row.line, Point2D<int>(kTextX, y));
        row.text->ShowAll();
        row.text->SetMaskSprite(mask_);
    }
    visible_.push_back(&row);
}

void CTaskBacklog::RecycleRow(BacklogRow& row) {
    SafeRelease(row.icon);
    if (row.text) row.text->Clear();
}

// Needed after a jump: rows that were in view may then lie beyond kWalkLimit, where WalkRows does
// not reach them to free their glyphs.
void CTaskBacklog::RecycleVisibleRows() {
    for (BacklogRow* row : visible_) RecycleRow(*row);
}

void CTaskBacklog::StartBounce(float to) {
    velocity_ = 0;
    bounce_.Start(scroll_, to, kBounceMs, 0, kEaseInOut2);
}

// Takes at most one branch per tick, in this order of priority. Up and Down add to velocity_ up to
// kMaxSpeed, the page keys replace it, and Home and End set scroll_ at once.
void CTaskBacklog::WalkInput() {
    const int wheel = GetMouse(0)->GetWheel();
    const bool bouncing = bounce_.IsPlaying();
    // At scroll_ == bottomLimit_ the step down is still allowed, because going below the limit is
    // what closes the screen in WalkSliderAndButtons.
    if (!bouncing && scroll_ >= bottomLimit_ &&
        (wheel == Korvo::kWheelDown || IsKeyTriggered(Korvo::Key::Down, 0, 0))) {
        velocity_ = std::max(velocity_ - kStep, -kMaxSpeed);
    } else if (!bouncing && scroll_ < topLimit_ && (wheel == Korvo::kWheelUp || IsKeyTriggered(Korvo::Key::Up, 0, 0))) {
        velocity_ = std::min(velocity_ + kStep, kMaxSpeed);
    } else if (IsKeyTriggered(Korvo::Key::PageUp, 0, 0)) {
        velocity_ = kPageSpeed;
    } else if (IsKeyTriggered(Korvo::Key::PageDown, 0, 0)) {
        velocity_ = -kPageSpeed;
    } else if (IsKeyTriggered(Korvo::Key::Home, 0, 0)) {
        velocity_ = 0;
        scroll_ = static_cast<float>(topLimit_);
        RecycleVisibleRows();
    } else if (IsKeyTriggered(Korvo::Key::End, 0, 0)) {
        velocity_ = 0;
        scroll_ = static_cast<float>(bottomLimit_);
        RecycleVisibleRows();
    } else if (std::fabs(velocity_) <= 0.1f && !bouncing) {
        if (scroll_ < bottomLimit_) {
            StartBounce(static_cast<float>(bottomLimit_));
        } else if (scroll_ > topLimit_) {
            StartBounce(static_cast<float>(topLimit_));
        }
    }
}

void CTaskBacklog::WalkMotion() {
    if (bounce_.IsPlaying()) {
        bounce_.Update();
        scroll_ = *bounce_.GetCurrent();
        return;
    }
    scroll_ += velocity_;
    const float low = static_cast<float>(bottomLimit_ - kOverscroll), high = static_cast<float>(topLimit_ + kOverscroll);
    // Reaching either end stops the motion, which lets WalkInput start the spring back: a push
    // past the top stops at 96 + 80 = 176 and returns to 96.
    scroll_ = std::clamp(scroll_, low, high);
    if (scroll_ <= low || scroll_ >= high) velocity_ = 0;
    if (velocity_ != 0) {
        velocity_ *= kDecay;
        if (Whole(scroll_) % 8 == 0 && std::fabs(velocity_) <= 0.01f) velocity_ = 0;
    }
}

void CTaskBacklog::WalkSliderAndButtons() {
    Korvo::IMouse* mouse = GetMouse(0);
    Gamelib::CSpriteButton* slider = buttons_["slider"];
    if (dragging_) {
        // sliderY_ keeps the place the slider had when the drag began, so the offset is measured
        // from there and not added up tick by tick. The return below leaves out the arrow, close
        // and limit checks during a drag.
        const int y = std::clamp(sliderY_ + mouse->GetY() - dragStartY_, kSliderTop, kSliderBottom);
        if (mouse->GetLeftButton() == Korvo::kButtonReleased) {
            dragging_ = 0;
            sliderY_ = y;
        } else {
            slider->Move(kSliderX, y, 0, 0, Gamelib::kButtonImages);
            const float fraction = static_cast<float>(y - kSliderTop) / static_cast<float>(kSliderTravel);
            const int position = topLimit_ - Whole(fraction * static_cast<float>(topLimit_ - bottomLimit_));
            // Clearing the low three bits rounds down to a multiple of 8, for negative values too.
            // With 30 lines and y 200, 84 / 335 * 760 is cut to 190, 96 - 190 = -94, and scroll_
            // becomes -96.
            scroll_ = static_cast<float>(position & ~7);
            RecycleVisibleRows();
        }
        return;
    }
    if (slider->IsPushed(1) && topLimit_ > bottomLimit_) {
        dragStartY_ = mouse->GetY();
        dragging_ = 1;
        return;
    }
    if (buttons_["up"]->IsClicked() && scroll_ < topLimit_) {
        velocity_ = kStep;
    } else if (buttons_["down"]->IsClicked() && scroll_ >= bottomLimit_) {
        velocity_ = -kStep;
    }
    // Whole cuts toward zero, so at a limit of -664 a scroll_ of -664.5 does not close the screen
    // yet, but -665 does. scroll_ is then put back on the limit before the rows are placed.
    if (buttons_["close"]->IsClicked() || mouse->GetRightButton() == Korvo::kButtonPushed ||
        Whole(scroll_) < bottomLimit_) {
        if (scroll_ < bottomLimit_) scroll_ = static_cast<float>(bottomLimit_);
        GetApp()->PlaySystemSe("se_sys_order_click");
        end_ = 1;
    }
    if (topLimit_ == bottomLimit_) {
        sliderY_ = kSliderBottom;
    } else {
        const float p = std::clamp(scroll_, static_cast<float>(bottomLimit_), static_cast<float>(topLimit_));
        // The reverse of the drag's formula: for limits 96 and -664 a scroll_ of -284 is half way,
        // and 451 - 335 * 0.5 = 283.5 is cut to 283.
        sliderY_ = Whole(static_cast<float>(kSliderBottom) -
                         static_cast<float>(kSliderTravel) * (p - bottomLimit_) / static_cast<float>(topLimit_ - bottomLimit_));
    }
    slider->Move(kSliderX, sliderY_, 0, 0, Gamelib::kButtonImages);
}

void CTaskBacklog::WalkRows() {
    int y = Whole(scroll_);
    std::size_t i = 0;
    // y moves on with i for skipped rows too. The walked band is much wider than the view, and
    // velocity_ moves rows by no more than 80 px a tick, so a row scrolled out of view is still
    // met here and recycled.
    while (i < rows_.size() && y < -kWalkLimit) {
        y += kRowHeight;
        ++i;
    }
    visible_.clear();
    for (; i < rows_.size(); ++i) {
        BacklogRow& row = rows_[i];
        if (y >= 0 && y <= kViewBottom) {
            ShowRow(row, y);
            row.text->Move(kTextX, y, 0, 0);
            row.text->Update();
            if (row.icon) {
                row.icon->Move(kIconX, y - 4, 0, 0, Gamelib::kButtonImages);
                row.icon->Update();
                if (row.icon->IsClicked()) {
                    voice_->Stop();
                    voice_->LoadStream(GetApp()->AllocSoundId(), 1.0f, row.icon->GetName());
                    voice_->Play();
                    playedVoice_ = row.icon->GetName();
                }
            }
        } else {
            RecycleRow(row);
        }
        y += kRowHeight;
        if (y > kWalkLimit) break;
    }
}

int CTaskBacklog::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    if (!base_) return 0;
    WalkInput();
    WalkMotion();
    WalkSliderAndButtons();
    WalkRows();
    base_->Update();
    mask_->Update();
    buttons_["slider"]->Update();
    // The other buttons get no update during a drag, so the mouse passing over them does not
    // change their state.
    if (!dragging_) {
        for (const char* name : {"up", "down", "close"}) buttons_[name]->Update();
    }
    voice_->Update();
    return 0;
}

int CTaskBacklog::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    if (CTask* adv = GetApp()->FindTask("ADV"); adv && adv != this) adv->Render();
    if (base_) {
        mask_->Render();
        buttons_["close"]->Render();
        base_->Render();
        for (const char* name : {"up", "down", "slider"}) buttons_[name]->Render();
        int y = Whole(scroll_);
        std::size_t i = 0;
        while (i < rows_.size() && y < -kWalkLimit) {
            y += kRowHeight;
            ++i;
        }
        for (; i < rows_.size(); ++i) {
            if (y >= 0 && y <= kViewBottom) {
                rows_[i].text->Render();
                if (rows_[i].icon) rows_[i].icon->Render();
            }
            y += kRowHeight;
            if (y > kWalkLimit) break;
        }
    }
    DrawFps();
    return 0;
}

}  // namespace Tavimora
