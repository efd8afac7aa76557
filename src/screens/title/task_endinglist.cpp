/*
 * Builds the gallery once in Init and then runs it in one of two modes chosen by step_. At 0,
 * Update handles hovering, the thank-you click and closing; at any other value it hands over to
 * StepThankYou, which moves step_ from 1 to 5 and back to 0 while hovering and closing are
 * suspended. entries_ keeps an empty entry for an ending not yet seen, so an index is also a place
 * on the screen. The white sheet, the picture and the voice are made only when allSeen_ is set.
 */
#include "screens/title/task_endinglist.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/sound.h"
#include "screens/title/effect_sounds.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/text.h"
#include "screens/title/endinglist_atlas.h"

namespace Tavimora {

namespace {

// Under the screen's own name: other screens name their sounds and fades alike.
namespace EndingListScreen {

constexpr unsigned kHoverFadeMs = 250;
constexpr int kAdditive = 2;
const EffectSound kSounds[] = {
    {"se_sys_cos_over", "media/sound/se/se_sys_cos_over.ogg"},
    {"se_sys_cos_enter", "media/sound/se/se_sys_cos_enter.ogg"},
    {"se_sys_cos_over2", "media/sound/se/se_sys_cos_over2.ogg"},
};
// Two overloads, so that rectangles given as numbers and those given as atlas rows are written
// alike in the calls below.
Rect<int> Region(int x, int y, int w, int h) { return Rect<int>(x, y, w, h); }
Rect<int> Region(const AtlasRow& r) { return Rect<int>(r.x, r.y, r.w, r.h); }

}  // namespace EndingListScreen

constexpr const char* kBackKey = "CTaskEndinglist_Back";
constexpr const char* kThanksKey = "thx_tex";
constexpr const char* kThanksPath = "media/cg/ev/ev_congratulation.png";
constexpr const char* kVoicePath = "media/voice/system/020010lmr.ogg";
constexpr const char* kThanksText =
    "スタッフ一同から感謝を込めたメッセージが届いています。クリックをどうぞ！　あとＡＤＶ中にコンフィグを覗いてみると……？";

}  // namespace

CTaskEndinglist::CTaskEndinglist(CApp* app) : CTask(app) {
    SetName("ENDINGLIST");
    SetUpdateAll(1);
    stepTime_ = GetAppTime();
}

CTaskEndinglist::~CTaskEndinglist() { ReleaseAll(); }

// "z01" is tested first and wins whatever the groups hold. The loops then try a01 to a03, b01 to
// b03 and so on up to e03; with a01, b03, c02 and d01 cleared but nothing in group e, the answer
// is base1.
std::string CTaskEndinglist::BackgroundPath(const CAppState& state) {
    if (state.IsClearEnding("z01")) return "media/cg/sys/extra/end/base/base3.png";
    for (char group : std::string("abcde")) {
        bool any = false;
        for (int n = 1; n <= 3 && !any; ++n) any = state.IsClearEnding(std::string(1, group) + "0" + std::to_string(n)) != 0;
        if (!any) return "media/cg/sys/extra/end/base/base1.png";
    }
    return "media/cg/sys/extra/end/base/base2.png";
}

// Appends exactly one entry per call, empty when showIcon is false, so positions in entries_
// follow the places. On success a non-null icon means that the other sprites and the description
// exist too, and the code below tests only the icon.
int CTaskEndinglist::BuildEntry(int place, const std::string& text, bool showIcon) {
    using EndingListScreen::Region;
    Entry entry;
    if (showIcon) {
        const EndingPlace& p = kEndingPlaces[place];
        const Point2D<float> at(float(p.x), float(p.y));
        entry.icon = CreateSpriteByKey(kEndingSheetKey, at, Region(p.iconX, p.iconY, kEndingIconSize, kEndingIconSize));
        entry.hoverIcon = CreateSpriteByKey(kEndingSheetKey, at, Region(p.hoverX, p.hoverY, kEndingIconSize, kEndingIconSize));
        entry.frame = CreateSpriteByKey(kEndingSheetKey, at, Region(kEndingFrame));
        entry.title = CreateSpriteByKey(kEndingSheetKey, {181, 334}, Region(p.titleX, p.titleY, 649, 24));
        if (!entry.icon || !entry.hoverIcon || !entry.frame || !entry.title) {
            // The incomplete entry is stored before failing so that ReleaseAll can free the
            // sprites already made.
            entries_.push_back(entry);
            return -1;
        }
        entry.icon->SetHitEnabled(1);
        entry.icon->SetPixelHitTest(0);
        // Only the plain icon is visible at first; the highlight waits for the pointer.
        for (Gamelib::CSprite* s : {entry.hoverIcon, entry.frame, entry.title}) s->Fade(0, 0, 0, 0, 0);
        entry.description = new Gamelib::CText(GetApp(), "system28", {1024, 576}, -6, 0);
        entry.description->SetScale(0.9f);
        entry.description->SetTextBoxSize(580, 120);
        if (!text.empty()) entry.description->SetText(text, {218, 384});
        entry.description->ShowAll();
        entry.description->Fade(0, 0, 0);
    }
    entries_.push_back(entry);
    return 0;
}

int CTaskEndinglist::Init() {
    using EndingListScreen::Region;
    CApp* app = GetApp();
    const CAppState& state = *app->GetAppState();
    if (LoadTexture(kEndingSheetKey, kEndingSheetPath) < 0) {
        std::fprintf(stderr, "tavimora: the endings gallery cannot load its sheet %s\n", kEndingSheetPath);
        return -1;
    }
    CreateEffectSounds(*this, EndingListScreen::kSounds, sounds_);

    const std::vector<EndingRecord>& endings = state.GetEndingList();
    // One place is held back for the thank-you entry. If there were 10 places, 12 endings would
    // show 9.
    const int shown = std::min<int>(static_cast<int>(endings.size()), kEndingPlaceCount - 1);
    if (static_cast<int>(endings.size()) > shown) {
        std::fprintf(stderr, "tavimora: the endings gallery has places for %d endings; %zu are registered, the rest "
                     "are not shown\n", shown, endings.size());
    }
    // Starts at 1 and is cleared by any unseen ending, including those past the last place, which
    // are counted but not built. An empty list leaves it at 1.
    allSeen_ = 1;
    entries_.clear();
    for (int i = 0; i < static_cast<int>(endings.size()); ++i) {
        const bool seen = state.IsClearEnding(endings[i].name) != 0;
        if (!seen) allSeen_ = 0;
        if (i < shown && BuildEntry(i, endings[i].text, seen) < 0) return -1;
    }
    if (allSeen_) {
        // The entry takes the place right after the last ending shown, which need not be the last
        // place of the table.
        if (BuildEntry(shown, kThanksText, true) < 0) return -1;
        white_ = CreateColorSprite(Color(255, 255, 255, 255), {0, 0}, Rect<int>(0, 0, 1024, 576));
        white_->SetBlendMode(EndingListScreen::kAdditive);
        white_->Fade(0, 0, 0, 0, 0);
        // Without the picture or the voice the sequence still runs; only what is missing stays dark or silent.
        if (LoadTexture(kThanksKey, kThanksPath) >= 0) {
            picture_ = CreateSpriteByKey(kThanksKey, {0, 0}, Region(-1, -1, -1, -1));
            if (picture_) picture_->Fade(0, 0, 0, 0, 0);
        } else {
            std::fprintf(stderr, "tavimora: the endings gallery cannot load %s\n", kThanksPath);
        }
        voice_ = CreateStreamSound(1, kVoicePath);
        if (voice_) voice_->SetType(Gamelib::kSoundVoice);
    }

    // Unlike the thank-you picture, the background is required, and failing to load it ends Init.
    if (LoadTexture(kBackKey, BackgroundPath(state)) < 0) {
        std::fprintf(stderr, "tavimora: the endings gallery cannot load its background %s\n", BackgroundPath(state).c_str());
        return -1;
    }
    background_ = CreateSpriteByKey(kBackKey, {0, 0}, Region(-1, -1, -1, -1));
    // close_ is made last, so an earlier return of -1 leaves it null and Update and Render pass
    // over the half-built gallery.
    close_ = CreateButton(kEndingSheetKey, {465, 547}, Region(kEndingCloseOff), Region(kEndingCloseOver),
                          Region(kEndingCloseOn), 1);
    if (!background_ || !close_) return -1;
    close_->SetPixelHitTest(0);
    if (sounds_.count("se_sys_cos_over2")) close_->SetOverSound(sounds_["se_sys_cos_over2"]);
    step_ = 0;
    stepTime_ = GetAppTime();
    end_ = 0;
    return 0;
}

// Fades everything but the plain icon, which stays visible. The entry must have an icon, since its
// other members are used without a test; ms of 0 is used for an immediate change.
void CTaskEndinglist::FadeHighlight(Entry& entry, unsigned alpha, unsigned ms) {
    for (Gamelib::CSprite* s : {entry.hoverIcon, entry.frame, entry.title}) s->Fade(alpha, ms, 0, 0, 0);
    entry.description->Fade(alpha, static_cast<int>(ms), 0);
}

// Acts only when hit differs from entry.hovered, so the sound plays once per entry of the pointer
// and a running fade is not restarted on each update.
void CTaskEndinglist::HoverEntry(Entry& entry, bool hit) {
    if (hit && !entry.hovered) {
        if (sounds_.count("se_sys_cos_over")) sounds_["se_sys_cos_over"]->Play();
        FadeHighlight(entry, 1000, EndingListScreen::kHoverFadeMs);
        entry.hovered = 1;
    } else if (!hit && entry.hovered) {
        FadeHighlight(entry, 0, EndingListScreen::kHoverFadeMs);
        entry.hovered = 0;
    }
}

void CTaskEndinglist::UpdateEntry(Entry& entry) {
    for (Gamelib::CSprite* s : {entry.icon, entry.hoverIcon, entry.frame, entry.title}) s->Update();
    entry.description->Update();
}

// The callers skip entries without an icon. The highlight is drawn after the plain icon at the
// same spot and so covers it.
void CTaskEndinglist::RenderEntry(Entry& entry) {
    for (Gamelib::CSprite* s : {entry.icon, entry.hoverIcon, entry.frame, entry.title}) s->Render();
    entry.description->Render();
}

int CTaskEndinglist::Update() {
    Korvo::CAutoLock lock(GetTaskLock());
    if (!close_) return 0;
    background_->Update();
    close_->Update();
    if (step_ != 0) {
        StepThankYou();
        return 0;
    }
    // The thank-you entry is last and is left to the block below, as it alone takes clicks. With
    // 12 endings seen there are 13 entries and this loop stops at 12. allSeen_ implies at least
    // that one entry, so the subtraction cannot wrap.
    const std::size_t thanks = allSeen_ ? entries_.size() - 1 : entries_.size();
    for (std::size_t i = 0; i < thanks; ++i) {
        Entry& entry = entries_[i];
        if (!entry.icon) continue;
        HoverEntry(entry, entry.icon->HitTest(0) != 0);
        UpdateEntry(entry);
    }
    if (allSeen_) {
        Entry& entry = entries_.back();
        HoverEntry(entry, entry.icon->HitTest(0) != 0);
        if (entry.icon->HitTest(0) && entry.icon->IsClicked(1)) {
            if (sounds_.count("se_sys_cos_enter")) sounds_["se_sys_cos_enter"]->Play();
            white_->Fade(1000, 600, 0, 0, 0);
            stepTime_ = GetAppTime();
            step_ = 1;
            // Hovering is not handled during the sequence, so a lit highlight would stay lit until
            // its end. Clearing hovered as well lets the pointer light the entry again afterwards.
            for (Entry& e : entries_) {
                if (!e.icon || !e.hovered) continue;
                FadeHighlight(e, 0, 0);
                e.hovered = 0;
            }
        }
        UpdateEntry(entry);
        white_->Update();
        if (picture_) picture_->Update();
        if (voice_) voice_->Update();
    }
    // step_ is tested again because the click above may just have started the sequence; the same
    // update must not also end the screen.
    if (step_ == 0 && (GetApp()->IsRightButtonPushed() || close_->IsClicked())) end_ = 1;
    return 0;
}

// Runs one step per update, then advances the white sheet, the picture and the voice. white_ is
// used without a test because step_ leaves 0 only when allSeen_ is set, and Init made the sheet
// then.
void CTaskEndinglist::StepThankYou() {
    CApp* app = GetApp();
    switch (step_) {
        case 1:
            // The flash takes 600 ms to reach full, but the step lasts at least 1000 ms from the
            // click, so the white holds for about 400 ms.
            if (!white_->IsFading() && GetAppTime() - stepTime_ >= 1000) {
                // The picture appears at once under the full white, and the white then fades off
                // it over a second.
                if (picture_) picture_->Fade(1000, 0, 0, 0, 0);
                white_->Fade(0, 1000, 0, 0, 0);
                step_ = 2;
            }
            break;
        case 2:
            if (!white_->IsFading()) {
                if (voice_) {
                    // Step 3 fades the voice to 0, so the volume must be raised again or a second
                    // showing would be silent.
                    voice_->SetVolume(0, 1.0f);
                    voice_->Play();
                }
                step_ = 3;
            }
            break;
        case 3:
            // Releases are looked at only from this step on, so letting go of the opening click
            // during the flash does not dismiss the picture.
            if (app->IsLeftButtonReleased() || IsKeyReleased(Korvo::Key::Return) ||
                IsKeyReleased(Korvo::Key::NumpadEnter)) {
                if (voice_) voice_->SetVolume(300, 0.0f);
                step_ = 4;
            }
            break;
        case 4:
            if (picture_) picture_->Fade(0, 500, 0, 0, 0);
            step_ = 5;
            break;
        default:
            // Step 5 waits until the picture has faded out before the gallery takes input again;
            // without a picture it ends at once.
            if (!picture_ || !picture_->IsFading()) step_ = 0;
            break;
    }
    white_->Update();
    if (picture_) picture_->Update();
    if (voice_) voice_->Update();
}

int CTaskEndinglist::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    GetApp()->RenderTasksBelow(this);
    if (close_) {
        background_->Render();
        close_->Render();
        for (Entry& entry : entries_) {
            if (entry.icon) RenderEntry(entry);
        }
        // Drawn last so that the picture covers the whole gallery and the white covers the
        // picture.
        if (allSeen_) {
            if (picture_) picture_->Render();
            white_->Render();
        }
    }
    DrawFps();
    return 0;
}

void CTaskEndinglist::ReleaseAll() {
    for (Entry& e : entries_) {
        SafeRelease(e.icon);
        SafeRelease(e.hoverIcon);
        SafeRelease(e.frame);
        SafeRelease(e.title);
        SafeRelease(e.description);
    }
    entries_.clear();
    for (auto& [name, sound] : sounds_) SafeRelease(sound);
    sounds_.clear();
    SafeRelease(background_);
    SafeRelease(close_);
    SafeRelease(white_);
    SafeRelease(picture_);
    SafeRelease(voice_);
}

void CTaskEndinglist::Term() {
    ReleaseAll();
    CApp* app = GetApp();
    if (!app) return;
    // The thank-you texture is loaded only when every ending is seen, so each key is looked up
    // before it is released.
    for (const char* key : {kThanksKey, kEndingSheetKey, kBackKey}) {
        if (app->FindTexture(key)) ReleaseTexture(key);
    }
}

}  // namespace Tavimora
