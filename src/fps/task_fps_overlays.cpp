// The HUD sequences of three phases of a take: the shooting-start alert while the camera moves in, the
// level-up flash and burst, and the shooting-complete alert that leads to the result.
#include "app/app.h"
#include "app/app_state.h"
#include "fps/task_fps.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"

namespace Tavimora {

namespace {

// The update and draw methods of an alert look up the same HUD sprite, so both must go through one
// key.
const char* const kReadyAlert = "アラート_撮影開始";
const char* const kCompleteAlert = "アラート_撮影完了";

// Shorthands of the effect tables: scale to (x, x), turn to z, fade to a; over ms with an easing.
void S(Gamelib::CSprite* s, float x, unsigned ms = 0, int easing = 0) {
    // A null sprite is skipped, so the level-up tables can pass the result of a group lookup
    // straight in. With the default ms of 0 the value is set at once, which is how start values
    // are placed before a timed change.
    if (s) s->Scale(x, x, ms, easing, 0, 0);
}
void R(Gamelib::CSprite* s, float z, unsigned ms = 0, int easing = 0) {
    if (s) s->Rotate(0, 0, z, ms, easing, 0, 0);
}
void F(Gamelib::CSprite* s, unsigned a, unsigned ms = 0, int easing = 0) {
    if (s) s->Fade(a, ms, easing, 0, 0);
}

}  // namespace

// --- ready -----------------------------------------------------------------------------------------

void CTaskFPS::UpdateReadyAlert() {
    // A small state machine on readyStep_, with times measured from readyMark_. Step 0 sets up, 1
    // waits for the voice, 2 waits out the camera time, 3 waits for the alert to vanish, and 4
    // shows the "sait" sprite and then starts play.
    const unsigned now = Now();
    const unsigned e = now - readyMark_;
    Gamelib::CSprite* alert = HudSprite(kReadyAlert);
    // A mark 60000 ms old or more restarts the sequence from any step, so a stale mark from
    // earlier cannot drive the steps.
    if (readyStep_ == 0 || e >= 60000) {
        for (CommunicationGaugeBar& bar : commBars_)
            if (bar.normal) bar.normal->Scale(0, 1, 0, 0, 0, 0);
        HudSprite("sait")->Fade(0, 0, 0, 0, 0);
        // The fade over 0 ms sets the starting alpha; without it the 500 ms fade-in would begin
        // from whatever alpha the sprite had.
        alert->Fade(0, 0, 0, 0, 0);
        alert->Fade(1000, 500, 0, 0, 0);
        readyStep_ = 1;
        readyMark_ = now;
        return;
    }
    switch (readyStep_) {
        case 1: {
            const bool voice = voices_->GetVoiceSound() && voices_->GetVoiceSound()->IsPlaying();
            // The step lasts at least 200 ms and, beyond that, as long as her voice is playing.
            if (e > 200 && !voice) {
                // The camera tween is restarted with only the time that is left, so the move still
                // ends readyTime_ after the mark. With readyTime_ 3000 and e 1200, rest is 1800
                // and the alert fades out over 900 ms. Testing before subtracting keeps the
                // unsigned value from wrapping when the voice outlasts readyTime_.
                const unsigned rest = unsigned(readyTime_) > e ? unsigned(readyTime_) - e : 0;
                readyTween_.Start(*readyTween_.GetFrom(), *readyTween_.GetTo(), rest, 0, 9);
                if (rest > 0) {
                    alert->Fade(0, rest >> 1, 0, 0, 0);
                } else {
                    // Over 0 ms the camera is at its end at once.
                    ResetCamera(*readyTween_.GetTo(), 0, 0);
                    alert->Fade(0, 0, 0, 0, 0);
                }
                readyStep_ = 2;
            }
            break;
        }
        case 2:
            // Step 1 leaves readyMark_ alone, so this still counts from the start of the sequence,
            // not from the end of the voice.
            if (e >= unsigned(readyTime_)) readyStep_ = 3;
            break;
        case 3:
            if (!alert->IsFading()) {
                HudSprite("sait")->Fade(1000, 300, 0, 0, 0);
                // The new mark makes step 4 wait for the 300 ms fade started here.
                readyMark_ = now;
                readyStep_ = 4;
            }
            break;
        case 4:
            if (e >= 300) {
                StartPlay();
                // Back at 0, the next call for a later take sets everything up again.
                readyStep_ = 0;
            }
            break;
        default: break;
    }
}

void CTaskFPS::DrawReadyAlert() { HudSprite(kReadyAlert)->Render(); }

// --- level up --------------------------------------------------------------------------------------

void CTaskFPS::UpdateLevelUpEffect() {
    const unsigned now = Now();
    // Flash and burst are two independent sequences, each with its own phase and mark in its
    // group; this call advances both.
    HudEffectGroup& flash = effectGroups_[kLevelUpFlashGroup];
    auto f = [&](const char* name) { return flash.Get(std::string("LvUPEF") + name); };
    if (flash.phase == 0) {
        // Everything is hidden and put at its start position and scale first, because a click can
        // restart the effect halfway through.
        for (Gamelib::CSprite* s : flash.order) F(s, 0);
        for (const char* name : {"100", "200", "300", "500"})
            if (Gamelib::CSprite* s = f(name)) s->Move(-60, -60, 0, 0, 0, 0);
        for (const char* name : {"400", "600"})
            if (Gamelib::CSprite* s = f(name)) s->Move(31, 35, 0, 0, 0, 0);
        S(f("300"), 0.5f);
        S(f("400"), 0.7f);
        S(f("500"), 0.7f);
        F(f("100"), 1000, 100);
        F(f("200"), 1000, 100);
        R(f("100"), 50, 1000, 2);
        R(f("200"), -100, 1000, 2);
        S(f("100"), 0.5f, 1000, 1);
        S(f("200"), 0.5f, 1000, 1);
        flash.mark = now;
        flash.phase = 1;
    } else if (flash.phase == 1 && now - flash.mark >= 1000) {
        S(f("100"), 0.8f, 100, 2);
        S(f("200"), 1.0f, 200, 2);
        F(f("100"), 0, 200);
        F(f("200"), 0, 200);
        // These four appear at full alpha at once, then the fades below take them out over 100 to
        // 1000 ms. Phase 2 has no branch, so the flash rests there until a restart.
        for (const char* name : {"300", "400", "500", "600"}) F(f(name), 1000);
        F(f("300"), 0, 100);
        F(f("400"), 0, 500);
        F(f("500"), 0, 1000, 3);
        F(f("600"), 0, 500, 3);
        S(f("300"), 0.8f, 100, 2);
        S(f("400"), 1.1f, 500, 2);
        S(f("500"), 1.2f, 1000, 2);
        flash.phase = 2;
    }

    HudEffectGroup& burst = effectGroups_[kLevelUpBurstGroup];
    auto b = [&](const char* name) { return burst.Get(std::string("LvUPEF") + name); };
    Gamelib::CSprite* curtain = burst.Get("白幕");
    static const char* const kRays[] = {"100", "100b", "100c", "100d", "100e", "100f"};
    // Phases after 0 wait relative to the previous change. At the earliest they fire at 100, 300,
    // 500, 700 and 900 ms, then every 80 ms up to 1380.
    const unsigned e = now - burst.mark;
    switch (burst.phase) {
        case 0:
            for (Gamelib::CSprite* s : burst.order) F(s, 0);
            for (const char* name : kRays) S(b(name), 0.5f);
            for (const char* name : {"300a", "300b", "300c"}) S(b(name), 0.5f);
            F(curtain, 1000, 100);
            burst.mark = now;
            burst.phase = 1;
            break;
        case 1:
            if (e < 100) break;
            F(curtain, 0, 500);
            R(b("200"), 220, 2000, 2);
            S(b("200"), 5, 1000, 2);
            F(b("200"), 1000, 200);
            burst.mark = now;
            burst.phase = 2;
            break;
        case 2:
        case 3:
        case 4: {
            if (e < 200) break;
            static const char* const kRings[] = {"300a", "300b", "300c"};
            // Each pass fades out the previous shape and grows the next: k 0 swaps "200" for
            // "300a", k 1 swaps "300a" for "300b", k 2 swaps "300b" for "300c". Phase 5 then
            // removes "300c".
            const int k = burst.phase - 2;
            if (k == 0) {
                F(b("200"), 0, 1000, 3);
            } else {
                F(b(kRings[k - 1]), 0, 900, 3);
            }
            S(b(kRings[k]), 2, 1000, 2);
            F(b(kRings[k]), 1000, 200);
            burst.mark = now;
            ++burst.phase;
            break;
        }
        case 5: {
            if (e < 200) break;
            F(b("300c"), 0, 900, 3);
            const struct {
                float turn;
                int turnEasing;
                float scale;
            } rays[] = {{-520, 2, 6}, {20, 0, 6.5f}, {20, 1, 7}, {820, 0, 7.5f}, {-620, 2, 8}, {-320, 3, 8.5f}};
            // All six rays start turning and growing together, though only "100" is visible yet;
            // the later ones are already in motion when phases 6 to 10 reveal them.
            for (int i = 0; i < 6; ++i) {
                R(b(kRays[i]), rays[i].turn, 2000, rays[i].turnEasing);
                S(b(kRays[i]), rays[i].scale, 1500, 2);
            }
            F(b("100"), 1000, 80);
            burst.mark = now;
            burst.phase = 6;
            break;
        }
        case 6:
        case 7:
        case 8:
        case 9:
        case 10: {
            if (e < 80) break;
            // k runs from 0 to 4, so k + 1 reaches at most 5, the last ray. Phase 11 fades that
            // one out by itself.
            const int k = burst.phase - 6;
            F(b(kRays[k]), 0, 800, 3);
            F(b(kRays[k + 1]), 1000, 80);
            burst.mark = now;
            ++burst.phase;
            break;
        }
        case 11:
            if (e < 80) break;
            F(b("100f"), 0, 800, 3);
            burst.phase = 12;
            break;
        default: break;
    }
    for (Gamelib::CSprite* s : flash.order) s->Update();
    for (Gamelib::CSprite* s : burst.order) s->Update();
    // A click starts the effect again.
    if (GetApp() && GetApp()->IsLeftButtonPushed()) {
        // The click is tested after the phases have run, so the next call does the setup for both
        // groups.
        flash.phase = 0;
        burst.phase = 0;
    }
}

void CTaskFPS::DrawLevelUpEffect() {
    // The burst is rendered second and so lies over the flash.
    for (Gamelib::CSprite* s : effectGroups_[kLevelUpFlashGroup].order) s->Render();
    for (Gamelib::CSprite* s : effectGroups_[kLevelUpBurstGroup].order) s->Render();
}

// --- time up ---------------------------------------------------------------------------------------

void CTaskFPS::UpdateTimeUp() {
    const unsigned now = Now();
    // Level 4 has no complete alert and goes to the result at once.
    if (level_ == 4) {
        EnterResult();
        return;
    }
    Gamelib::CSprite* alert = HudSprite(kCompleteAlert);
    switch (finishStep_) {
        case 0:
            alert->Fade(0, 0, 0, 0, 0);
            alert->Fade(1000, 300, 0, 0, 0);
            finishStep_ = 1;
            // finishStepMark_ moves on with the steps, while finishStartMark_ keeps the start of
            // the phase for the bonus test below.
            finishStepMark_ = finishStartMark_ = now;
            break;
        case 1:
            if (now - finishStepMark_ >= 4000) {
                if (music_) music_->SetVolume(500, 0.0f);
                alert->Fade(0, 500, 0, 0, 0);
                finishStep_ = 2;
                finishStepMark_ = now;
            }
            break;
        case 2:
            // 800 ms leaves the 500 ms fade-out time to finish before the panel opens.
            if (now - finishStepMark_ >= 800) {
                // Step 3 has no case, so the result is entered once from here.
                finishStep_ = 3;
                EnterResult();
            }
            break;
        default: break;
    }
    // The last take ended at the highest tension: the bonus instead of the result.
    CAppState* appState = GetApp() ? GetApp()->GetAppState() : nullptr;
    // The 2000 ms wait ends well inside the 4000 ms hold of step 1, so a bonus that qualifies
    // comes before the normal way to the result. The state_ test stops it when EnterResult has
    // already changed the state in this same call.
    if (state_ == kStateTimeUp && bonus_.enabled && tension_ + tensionTalk_ > 1000.0f && level_ == 3 && appState &&
        takeNum_ == appState->GetTermTakeNum() && now - finishStartMark_ >= 2000)
        EnterBonus();
}

void CTaskFPS::DrawTimeUp() { HudSprite(kCompleteAlert)->Render(); }

}  // namespace Tavimora
