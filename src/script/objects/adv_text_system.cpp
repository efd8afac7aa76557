/*
 * Runs one story text window around a Gamelib::CText that types out the page. TextOut loads a page
 * and settles its read state, Update then moves, fades and types it, and IsBusy answers 1 until
 * player input, a timer or skip mode turns the page. Turning a page sends its text to the backlog
 * and hides the wait icon. The icon and the voice are looked up by name among the task's children
 * at each use, so either may be missing. The timing of held Return and of interaction pages sits
 * in one record shared by all windows.
 */
#include "script/objects/adv_text_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/app_state.h"
#include "app/font_encoding.h"
#include "app/game_state.h"
#include "app/tavimora_mode.h"
#include "gamelib/text.h"
#include "script/objects/adv_sys.h"
#include "script/objects/adv_text_icon.h"
#include "script/objects/sound.h"

namespace Tavimora::SquirrelBind {

namespace {
constexpr const char* kVoiceChildName = "AdvVoice";
constexpr const char* kNoVoice = "null";

// Process-wide, shared by every text window.
struct RepeatState {
    // Clock value of the last page step by held Return, or of the first IsBusy poll before that. A
    // separate flag marks it as set because 0 can be a real clock value.
    unsigned time = 0;
    int timeSet = 0;
    unsigned interval = AdvTextSystem::kRepeatIntervalStart;
    unsigned interactionPageTime = 0;
    int interactionTimeSet = 0;
};
RepeatState g_repeat;

// Replaces every `key` by `value`, searching on after each inserted value.
void ReplaceAll(std::string& text, const std::string& key, const std::string& value) {
    // Going on behind the inserted value keeps a name that itself contains the key from being
    // expanded again, which would never end. The key must not be empty, as an empty one matches at
    // every place.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

// `text` cut to at most `limit` bytes where a Shift-JIS character ends.
void CutAtCharacter(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    std::size_t end = 0;
    while (end < limit) {
        // Characters are stepped from the start because a trail byte can have the value of a lead
        // byte, so the cut cannot be judged from the end. With a limit of 3 and two double-byte
        // characters, `end` goes to 2, the next step would reach 4, and 2 bytes are kept.
        const std::size_t next = end + (IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1);
        if (next > limit) break;
        end = next;
    }
    text.resize(end);
}

// Gives null for a null task or when no child fits. The lock covers only the walk through the
// children, and no reference is added to the child that is returned.
template <typename T>
T* FindChildOfClass(CTask* task, const char* name) {
    if (!task) return nullptr;
    Korvo::CAutoLock lock(task->GetTaskLock());
    for (const auto& [priority, child] : task->GetChildren()) {
        if (child->GetName() != name) continue;
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

}  // namespace

AdvSys* AdvTextSystem::FindAdvSys(CTask* task) { return FindChildOfClass<AdvSys>(task, AdvSys::kName); }

IBacklogVoice* AdvTextSystem::FindVoice(CTask* task) { return FindChildOfClass<IBacklogVoice>(task, kVoiceChildName); }

unsigned AdvTextSystem::GetRepeatInterval() { return g_repeat.interval; }

void AdvTextSystem::ResetRepeat() { g_repeat = RepeatState(); }

AdvTextSystem::AdvTextSystem(CApp* app, const std::string& name)
    : SqrlObject(GetHostVM(app)), CTaskObject(app, name) {
    text_ = new Gamelib::CText(app, "", {1024, 576}, 0, 0);
    // Update reads the current fade value even if Fade was never called, so it has to start
    // opaque.
    fade_.SetCurrent(1.0f);
    fade_.SetFrom(1.0f);
    SetHidable(1);
}

AdvTextSystem::~AdvTextSystem() { SafeRelease(text_); }

int AdvTextSystem::Construct(const char* name, HSQUIRRELVM vm) { return ConstructBound<AdvTextSystem>(name, vm); }

void AdvTextSystem::SetCharacterInterval(int interval) {
    LockedCall call(*this);
    text_->SetCharacterInterval(interval);
}

void AdvTextSystem::SetRowInterval(int interval) {
    LockedCall call(*this);
    text_->SetRowInterval(interval);
}

void AdvTextSystem::SetTextBoxSize(int width, int height) {
    LockedCall call(*this);
    text_->SetTextBoxSize(width, height);
}

void AdvTextSystem::SetScale(float scale) {
    LockedCall call(*this);
    text_->SetScale(scale);
}

void AdvTextSystem::SetIconPositionReturnAdjust(int adjust) { text_->SetIconPositionReturnAdjust(adjust); }

void AdvTextSystem::TextOut(int id, const char* text) {
    LockedCall call(*this);
    // Both flags belong to a single page: 0 here means that no turn is pending and that the
    // auto-mode wait has not begun.
    pageFlag_ = 0;
    autoStart_ = 0;
    // Only the part that can be shown is taken (a whole name that would cross the cut is kept, the text is
    // cut again after the names are put in).
    const std::size_t length = text ? std::strlen(text) : 0;
    shownText_.assign(text ? text : "", std::min(length, kPageLimit + 64));
    CApp* app = GetApp();
    CAppState* state = GetAppState();
    if (state) {
        ReplaceAll(shownText_, "@first_name", state->GetFirstName());
        ReplaceAll(shownText_, "@last_name", state->GetLastName());
    }
    // Both sizes are tested because a long input was already clipped above, while a short one can
    // grow past the limit through the names. The message gives the raw length in the first case
    // and the expanded length in the second.
    if (length > kPageLimit || shownText_.size() > kPageLimit) {
        const std::size_t full = length > kPageLimit ? length : shownText_.size();
        CutAtCharacter(shownText_, kPageLimit);
        std::fprintf(stderr, "tavimora: a page of %zu bytes is more than a text window shows; cut to its first %zu\n",
                     full, shownText_.size());
    }
    text_->SetText(shownText_, {0, 0});
    // A new text starts at the origin and opaque: the next Update places and fades it again.
    appliedAlpha_ = -1;
    // Neither marker is a usual value, so the comparisons in Update see a change even when the
    // window stands where it stood for the last page.
    appliedPosition_ = {-1000000, -1000000};
    text_->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    fade_.SetCurrent(1.0f);
    fade_.SetFrom(1.0f);
    fade_.SetPlaying(0);
    if (!state || !app) return;
    const std::string script = app->GetCurrentScriptName();
    // The read state is asked before MarkTextRead below; the other way round, every line would
    // count as read on its first showing.
    if (state->IsTextRead(script, id)) {
        if (state->IsReadTextColored()) text_->SetColor(readColour_.r, readColour_.g, readColour_.b, readColour_.a);
        state->SetUnreadTextShown(0);
    } else {
        if (state->IsSkipUnread()) {
            state->SetUnreadTextShown(0);
        } else {
            state->SetSkipMode(0);
            state->SetUnreadTextShown(1);
        }
        state->MarkTextRead(script, id);
    }
}

void AdvTextSystem::SetBacklog(int kind, const char* text, const char* voice) {
    CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr;
    if (!game) return;
    std::string file = voice ? voice : "";
    // The script writes the word "null" for a line without a voice. An empty file name stands for
    // the same thing in CommitBacklog.
    if (file == kNoVoice) file.clear();
    game->AddBacklogText(kind, text ? text : "", file);
}

void AdvTextSystem::SetFont(const char* name) {
    LockedCall call(*this);
    const std::string font = name ? name : "";
    text_->SetFont(font);
    // The icon type chosen here is also the kind under which CommitBacklog files the page, so the
    // font decides both. The search for "pink" is case-sensitive.
    if (AdvSys* sys = FindAdvSys(GetTask())) sys->GetTextIcon()->SetIconType(font.find("pink") != std::string::npos ? 0 : 1);
}

void AdvTextSystem::Fade(int ms, int alpha, int easing, int loop) {
    LockedCall call(*this);
    CAppState* state = GetAppState();
    if (ms < 0) std::fprintf(stderr, "AdvTextSystem.Fade: a negative time (%d ms) counts as 0\n", ms);
    unsigned duration = ms < 0 ? 0u : static_cast<unsigned>(ms);
    // Skip mode divides the time by 32: 1000 ms become 31 ms, and anything below 32 ms becomes 0.
    if (state && state->IsSkipMode()) duration >>= 5;
    fade_.Init(duration, GetCallTime(), easing, loop);
    const float from = *fade_.GetCurrent();
    const float to = static_cast<float>(alpha) / 1000.0f;
    // Starting from the present value lets a new fade take over a running one without a jump. If
    // the target is already reached, nothing is set playing.
    fade_.SetFrom(from);
    fade_.SetTo(to);
    if (to != from) fade_.SetPlaying(1);
}

void AdvTextSystem::CommitBacklog() {
    // The text is cleared once it is stored, so a second call for the same page adds nothing. With
    // the no-backlog flag set, the text is left as it is.
    if (shownText_.empty() || noBacklog_) return;
    CTask* task = GetTask();
    IBacklogVoice* voice = FindVoice(task);
    AdvSys* sys = FindAdvSys(task);
    // Without "AdvSys" the page counts as black text.
    const int kind = sys ? sys->GetTextIcon()->GetIconType() : 1;
    if (CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr) {
        game->AddBacklogText(kind, shownText_, voice ? voice->GetFileName() : std::string());
    }
    shownText_.clear();
}

void AdvTextSystem::ShowWaitIcon() {
    AdvSys* sys = FindAdvSys(GetTask());
    if (!sys) return;
    CAdvTextIcon* icon = sys->GetTextIcon();
    const CAppTavimoraMode* mode = GetApp() ? GetApp()->GetTavimoraMode() : nullptr;
    // An empty page has no last character to stand behind, and in interaction mode pages turn by
    // themselves, so the icon is hidden in both cases.
    if (text_->GetGlyphCount() == 0 || (mode && mode->IsActive())) {
        icon->Hide();
        return;
    }
    const Korvo::Point3D<float> at = *positionTween_.GetCurrent();
    int x = 0, y = 0;
    text_->GetIconPosition(&x, &y);
    // The offset reported by the text is added to the window's own place: a window at 100, 400 and
    // an offset of 250, 30 put the icon at 350, 430.
    icon->Show({static_cast<int>(at.x) + x, static_cast<int>(at.y) + y});
}

void AdvTextSystem::HideWaitIcon() {
    if (AdvSys* sys = FindAdvSys(GetTask())) sys->GetTextIcon()->Hide();
}

void AdvTextSystem::TurnPage() {
    CommitBacklog();
    text_->ClearString();
    HideWaitIcon();
    if (CAppState* state = GetAppState()) state->SetUnreadTextShown(0);
}

// Decides for interaction mode, where time and voice turn the page instead of input. Returns 1
// while the page must stay.
int AdvTextSystem::InteractionPage(unsigned now) {
    pageFlag_ = 1;
    const CAppTavimoraMode* mode = GetApp() ? GetApp()->GetTavimoraMode() : nullptr;
    // The clock is set again at each poll while the text is still typing, so the wait counts from
    // about the moment it is complete. If the last such poll was at 5000 and the wait is 2000, the
    // page can end from 7000 on, once the voice is silent.
    if (!g_repeat.interactionTimeSet || g_repeat.interactionPageTime == 0 || !text_->IsShowAll()) {
        g_repeat.interactionPageTime = now;
        g_repeat.interactionTimeSet = 1;
        return 1;
    }
    Korvo::ISoundManager* sound = GetApp() ? GetApp()->GetSound() : nullptr;
    const int voicePlaying = sound && sound->IsPlaying(Sound::kVoiceChannel, -1);
    const unsigned wait = mode ? static_cast<unsigned>(mode->GetTextWait()) : 0;
    if (text_->GetText().empty() || (now - g_repeat.interactionPageTime >= wait && !voicePlaying)) {
        // Zero makes the next page start its own wait at its first poll. Unlike TurnPage, this way
        // out leaves the text in the window.
        g_repeat.interactionPageTime = 0;
        CommitBacklog();
        if (CAppState* state = GetAppState()) state->SetUnreadTextShown(0);
        return 0;
    }
    return 1;
}

int AdvTextSystem::IsBusy() {
    CApp* app = GetApp();
    CAppState* state = GetAppState();
    CTask* task = GetTask();
    if (!app || !state || !task) return 0;
    const unsigned now = app->GetTime();
    if (!g_repeat.timeSet) {
        g_repeat.time = now;
        g_repeat.timeSet = 1;
    }
    const CAppTavimoraMode* mode = app->GetTavimoraMode();
    const int interaction = mode && mode->IsActive();
    // While the player has hidden the message window, the page is held and no input below can turn
    // it.
    if (!interaction && state->IsMessageWindowHidden()) return 1;

    int advance = 0;
    const int complete = text_->IsShowAll();
    if (state->IsAutoMode() && complete) {
        // The first poll that finds the page complete only stamps the time; later polls measure
        // from it. Stamped at 10000 with a wait of 1500, the page advances from 11500 on, but not
        // before the voice has ended.
        if (autoStart_ == 0) {
            autoStart_ = now;
        } else {
            Korvo::ISoundManager* sound = app->GetSound();
            const int voicePlaying = sound && sound->IsPlaying(Sound::kVoiceChannel, -1);
            if (now - autoStart_ >= static_cast<unsigned>(state->GetAutoWait()) && !voicePlaying) advance = 1;
        }
    }
    // Auto mode takes precedence: with it on, the page goes through the ordinary tests below even
    // in interaction mode.
    if (interaction && !state->IsAutoMode()) return InteractionPage(now);
    if (text_->GetGlyphCount() == 0) return 0;

    // Return held turns pages after 200 ms, then 150, 100, 50 and then every frame.
    if (task->IsKeyTriggered(Korvo::Key::Return, Korvo::kKeyHeld, 0) ||
        task->IsKeyTriggered(Korvo::Key::NumpadEnter, Korvo::kKeyHeld, 0)) {
        if (now - g_repeat.time >= g_repeat.interval) {
            g_repeat.time = now;
            advance = 1;
            // The test comes before the subtraction because the interval is unsigned: at 50 it
            // goes to 0 instead of wrapping round to a huge value.
            g_repeat.interval = g_repeat.interval > kRepeatIntervalStep ? g_repeat.interval - kRepeatIntervalStep : 0;
        }
    } else {
        g_repeat.interval = kRepeatIntervalReset;
    }
    Korvo::IMouse* mouse = task->GetMouse(0);
    const int pushed = mouse && mouse->GetLeftButton() == Korvo::kButtonPushed;
    // A pointer over a system button holds back the click, held Return and auto mode alike, but
    // not the wheel or skip mode.
    const int go = (advance || pushed) && !state->IsSystemButtonHover();
    const int wheel = mouse && mouse->GetWheel() == Korvo::kWheelDown;

    if (state->IsSkipMode() || go || wheel) {
        if (!app->IsActive()) {
            // The event only brings the window back.
            app->SetActive(1);
            return 1;
        }
        // Input on a page that is still typing completes it; only input on a complete page turns
        // it.
        if (pageFlag_ == 0 || complete) {
            pageFlag_ = 1;
            if (complete) {
                TurnPage();
                return 0;
            }
            text_->ShowAll();
            // Back to 0, or the test after this block would turn the page at the next poll, before
            // the player could read it.
            pageFlag_ = 0;
            return 1;
        }
    }
    // The flag can still be 1 from InteractionPage when that mode ends or auto mode comes on in
    // mid-page. The page then turns without input as soon as it is complete and no awaited fade is
    // running.
    if (pageFlag_ == 1 && text_->IsShowAll() && !fade_.IsWaitPlaying()) {
        TurnPage();
        return 0;
    }
    return 1;
}

int AdvTextSystem::Update() {
    fade_.Update();
    // The fade runs from 0 to 1 while the text takes thousandths, so 0.5 becomes 500. Comparing
    // whole numbers keeps tiny steps from being handed on.
    const int alpha = static_cast<int>(*fade_.GetCurrent() * 1000.0f);
    if (alpha != appliedAlpha_) {
        appliedAlpha_ = alpha;
        text_->Fade(static_cast<unsigned>(alpha), 0, 0);
    }
    const Korvo::Point3D<float> at = *positionTween_.GetCurrent();
    const Korvo::Point2D<int> position(static_cast<int>(at.x), static_cast<int>(at.y));
    if (!(position == appliedPosition_)) {
        appliedPosition_ = position;
        text_->Move(position.x, position.y, 0, 0);
    }
    text_->Update();
    CAppState* state = GetAppState();
    // Skip mode completes the page at once and leaves the wait icon out, since IsBusy turns the
    // page without waiting for the player.
    if (state && state->IsSkipMode()) {
        text_->ShowAll();
    } else if (text_->IsShowAll() && !text_->GetText().empty()) {
        ShowWaitIcon();
    }
    return 0;
}

int AdvTextSystem::Render() {
    CAppState* state = GetAppState();
    // Hiding the message window stops only the drawing; Update goes on typing and fading.
    if (!(state && state->IsMessageWindowHidden())) text_->Render();
    return 0;
}

}  // namespace Tavimora::SquirrelBind
