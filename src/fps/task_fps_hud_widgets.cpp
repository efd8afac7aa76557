// The HUD widgets of a take: clock and its alerts, score, combo with its bursts, tension, vital and
// communication gauges, her face and the lamp, bombs, the position indicators and the judgement texts.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "fps/task_fps.h"
#include "gamelib/sprite.h"

namespace Tavimora {

namespace {

// The clock shows two places of minutes: 99:59.99 at most.
constexpr int kClockMost = 99 * 60000 + 59999;
// The combo display shows four places: the last four digits.
constexpr int kComboPlaces = 4;

// Maps clip space, -1 to 1 with y up, onto 0 to 1 with y down. The corner (-1, 1) becomes (-0.5 +
// 0.5, -0.5 + 0.5) = (0, 0), the top left. Callers scale the result to their own pixel range.
const Korvo::Matrix4x4& ToScreen() {
    static const Korvo::Matrix4x4 m =
        Korvo::Matrix4x4::Scaling(0.5f, -0.5f, 1.0f) * Korvo::Matrix4x4::Translation(0.5f, 0.5f, 0.0f);
    return m;
}

// The digit at a place (0 = ones), or -1 when the value has no digit there.
int DigitAt(unsigned value, int place) {
    // Dividing first makes leading zeros vanish: 205 at place 1 leaves 20 and gives 0, while at
    // place 3 it leaves 0 and gives -1. The value 0 has no digit even at place 0, so callers treat
    // a zero combo as nothing to draw.
    for (int i = 0; i < place; ++i) value /= 10;
    return value > 0 ? int(value % 10) : -1;
}

// s0 and s1 are the scales a text starts and ends with, o0 and o1 its start and end offset in
// pixels. Screen y grows downwards, so a negative y in o1 means the text rises.
struct PopupMotion {
    Korvo::Point2D<float> s0, s1, o0, o1;
};

// How a judgement text grows and drifts, by grade.
const PopupMotion kPopupMotions[5] = {
    {{1.0f, 1.0f}, {0.85f, 0.85f}, {0, 0}, {0, 20}},     // 0
    {{0.75f, 0.75f}, {1.0f, 1.0f}, {0, 0}, {0, 0}},      // 1
    {{0.75f, 0.75f}, {1.1f, 1.1f}, {0, 10}, {0, -10}},   // 2
    {{0.75f, 0.75f}, {1.25f, 1.25f}, {0, 20}, {0, -20}}, // 3
    {{1.0f, 1.0f}, {0.85f, 0.85f}, {0, 0}, {0, 20}},     // 4
};

// Each segment covers size units. With size 200 and value 250, the first segment is full, the
// second gets 1000 - 750 = 250 thousandths of alpha, and the rest are hidden.
void SegmentGauge(const std::vector<Gamelib::CSprite*>& segments, float size, float value) {
    bool past = false;
    for (size_t i = 0; i < segments.size(); ++i) {
        const float top = size * float(i + 1);
        if (past) {
            segments[i]->Fade(0, 0, 0, 0, 0);
        } else if (top < value) {
            segments[i]->Fade(1000, 0, 0, 0, 0);
        } else {
            // The last lit segment fades in proportion to how far the value reaches into it. A
            // value below zero would give a negative alpha, which the max cuts to 0 before the
            // unsigned cast.
            const int alpha = 1000 - int((top - value) * 1000.0f / size);
            segments[i]->Fade(unsigned(std::max(alpha, 0)), 0, 0, 0, 0);
            past = true;
        }
    }
}

}  // namespace

// --- clock and score -------------------------------------------------------------------------------

void CTaskFPS::DrawClock() {
    // Clamping keeps the tens of minutes a single digit, so the index into clockDigits_ stays
    // within 0 to 9.
    const int t = std::min(std::max(playTime_, 0), kClockMost);
    // For 83456 ms this gives m = 1, s = 23 and c = 45, the last being hundredths of a second.
    const int m = t / 60000, s = (t - 60000 * m) / 1000, c = ((t - 60000 * m) % 1000) / 10;
    // Needs ten digits plus a separator at index 10, which is drawn twice.
    if (clockDigits_.size() == 11) {
        clockDigits_[size_t(m / 10)]->RenderAt(844, 32, 1.0f);
        clockDigits_[size_t(m % 10)]->RenderAt(864, 32, 1.0f);
        clockDigits_[10]->RenderAt(887, 43, 1.0f);
        clockDigits_[size_t(s / 10)]->RenderAt(889, 32, 1.0f);
        clockDigits_[size_t(s % 10)]->RenderAt(909, 32, 1.0f);
        clockDigits_[10]->RenderAt(933, 43, 1.0f);
        clockDigits_[size_t(c / 10)]->RenderAt(935, 32, 1.0f);
        clockDigits_[size_t(c % 10)]->RenderAt(955, 32, 1.0f);
    }
    // The first call only takes over the current time, so a take does not open with an alert.
    if (!clockSeen_) {
        clockSeen_ = true;
        clockMinutes_ = m;
        clockSeconds_ = s;
    }
    // The clock counts down: an alert fires when the minute drops, and in the last ten seconds at
    // each lower second. Comparing with the previous call's values keeps it from firing again
    // while the second stands still.
    const bool fire = !specialMode_ && (m < clockMinutes_ || (m == 0 && s <= 10 && s < clockSeconds_));
    HudEffectGroup& group = effectGroups_[kTimeAlertGroup];
    Gamelib::CSprite* a = group.Get("LvUPEF100");
    Gamelib::CSprite* b = group.Get("LvUPEF200");
    // A new alert takes precedence over the phase steps below, so it restarts an effect that is
    // still running.
    if (fire && a && b) {
        if (m == 0) PlaySE("timecount");
        a->Scale(1, 1, 0, 0, 0, 0);
        a->Fade(1000, 0, 0, 0, 0);
        b->Fade(1000, 0, 0, 0, 0);
        a->Scale(2, 2, 1000, 2, 0, 0);
        a->Fade(300, 0, 0, 0, 0);
        group.mark = Now();
        group.phase = 1;
    } else if (a && b) {
        // Phases 1 to 3 last 300 ms each, so an undisturbed alert ends after about 900 ms. Phase 0
        // means idle, and then the group is neither updated nor drawn.
        const unsigned e = Now() - group.mark;
        if (group.phase == 1 && e >= 300) {
            a->Fade(0, 1000, 1, 0, 0);
            b->Fade(500, 300, 0, 0, 0);
            group.mark = Now();
            group.phase = 2;
        } else if (group.phase == 2 && e >= 300) {
            b->Fade(0, 300, 0, 0, 0);
            group.mark = Now();
            group.phase = 3;
        } else if (group.phase == 3 && e >= 300) {
            group.phase = 0;
        }
    }
    if (group.phase != 0)
        for (Gamelib::CSprite* sprite : group.order) {
            sprite->Update();
            sprite->Render();
        }
    clockMinutes_ = m;
    clockSeconds_ = s;
}

void CTaskFPS::DrawScore() {
    if (scoreDigits_.size() != 10) return;
    // Zero needs its own branch because the loop below draws nothing for it, and a negative score
    // must not reach the digit index.
    if (score_ <= 0) {
        scoreDigits_[0]->RenderAt(981, 527, 1.0f);
        return;
    }
    // Digits go from the ones leftwards, 25 pixels apart, so the number stays right-aligned at any
    // length.
    int x = 981;
    for (int v = score_; v > 0; v /= 10, x -= 25) scoreDigits_[size_t(v % 10)]->RenderAt(x, 527, 1.0f);
}

// --- combo -----------------------------------------------------------------------------------------

void CTaskFPS::DrawCombo() {
    // Taking over the running combo on the first call avoids digit animations and a burst for hits
    // that were already counted.
    if (!comboSeen_) {
        comboSeen_ = true;
        comboLast_ = combo_;
        comboTens_ = combo_ / 10;
    }
    if (combo_ != comboLast_) {
        if (combo_ > 0) {
            // Only digits that differ from the last call drop in again: 20 to 21 moves the ones
            // alone, 19 to 20 moves both. A place that was empty counts as -1, so a newly gained
            // digit always animates.
            for (int place = 0; place < kComboPlaces && DigitAt(combo_, place) >= 0; ++place) {
                if (DigitAt(combo_, place) == DigitAt(comboLast_, place)) continue;
                digitFades_[size_t(place)].Start(0.0f, 1.0f, 200, 0, 0);
                digitDrops_[size_t(place)].Start({0.0f, 269.0f}, {0.0f, 369.0f}, 200, 0, 2);
            }
            if (comboLabel_) comboLabel_->Fade(1000, 100, 0, 0, 0);
        } else {
            if (comboLabel_) comboLabel_->Fade(0, 200, 0, 0, 0);
            for (auto& fade : digitFades_) fade.Start(*fade.GetCurrent(), 0.0f, 200, 0, 0);
            // The mark moves up to the highest combo when a combo breaks. The small number then
            // loses its blue until a later combo exceeds that mark.
            comboRecord_ = maxCombo_;
        }
    }
    for (int place = 0; place < kComboPlaces; ++place) {
        digitFades_[size_t(place)].Update();
        auto& drop = digitDrops_[size_t(place)];
        drop.Update();
        // A digit falls to 369, 20 pixels past its resting place, then settles back to 349 in 100
        // ms. Once at 349 the comparison fails, so the return is not started again.
        if (!drop.IsPlaying() && drop.GetCurrent()->y > 349.0f) drop.Start(*drop.GetCurrent(), {0.0f, 349.0f}, 100, 0, 0);
    }
    int x = 886;
    for (int place = 0; place < kComboPlaces; ++place, x -= 71) {
        const int digit = DigitAt(combo_, place);
        if (digit < 0) break;
        if (Gamelib::CSprite* large = comboDigits_[size_t(digit)].large)
            large->RenderAt(x, int(digitDrops_[size_t(place)].GetCurrent()->y), *digitFades_[size_t(place)].GetCurrent());
    }
    if (comboLabel_) {
        comboLabel_->Update();
        comboLabel_->Render();
    }
    // The take's highest combo, blue while it beats the record mark.
    const bool blue = maxCombo_ > comboRecord_;
    auto small = [&](int digit) {
        const ComboDigitSprites& sprites = comboDigits_[size_t(digit)];
        return blue ? sprites.blue : sprites.small;
    };
    if (maxCombo_ == 0) {
        if (Gamelib::CSprite* zero = small(0)) zero->RenderAt(983, 501, 1.0f);
    } else {
        // Numbers from 100 start one 19-pixel step further right, so two and three digits both
        // have their leftmost digit at 964.
        int sx = maxCombo_ < 100 ? 983 : 1002;
        for (unsigned v = maxCombo_; v > 0; v /= 10, sx -= 19)
            if (Gamelib::CSprite* digit = small(int(v % 10))) digit->RenderAt(sx, 501, 1.0f);
    }
    AdvanceComboBurst();
    // Must come after the digit comparison above, which needs the previous call's combo.
    comboLast_ = combo_;
}

void CTaskFPS::AdvanceComboBurst() {
    HudEffectGroup& group = effectGroups_[kComboBurstGroup];
    Gamelib::CSprite* a = group.Get("LvUPEF100");
    Gamelib::CSprite* b = group.Get("LvUPEF150");
    Gamelib::CSprite* c = group.Get("LvUPEF250");
    const unsigned tens = combo_ / 10;
    if (a && b && c) {
        const unsigned e = Now() - group.mark;
        // A burst starts when the tens change, as from 19 to 20. Requiring at least 10 keeps a
        // break to zero silent, and requiring phase 0 lets a running burst finish first.
        if (group.phase == 0 && combo_ >= 10 && tens != comboTens_) {
            PlaySE(combo_ >= 100 ? "combo100_10" : "combo10");
            for (Gamelib::CSprite* sprite : {a, b, c}) {
                sprite->Scale(1, 1, 0, 0, 0, 0);
                sprite->Fade(0, 0, 0, 0, 0);
            }
            c->Scale(2, 0.2f, 0, 0, 0, 0);
            a->Scale(1.5f, 1.5f, 200, 2, 0, 0);
            b->Scale(1.5f, 1.5f, 200, 2, 0, 0);
            a->Rotate(0, 0, 300, 2000, 0, 0, 0);
            b->Rotate(0, 0, -100, 2000, 0, 0, 0);
            for (Gamelib::CSprite* sprite : {a, b}) {
                sprite->Fade(1000, 0, 0, 0, 0);
                sprite->Fade(0, 500, 0, 0, 0);
            }
            group.mark = Now();
            group.phase = 1;
        } else if (group.phase == 1 && e >= 50) {
            c->Fade(1000, 0, 0, 0, 0);
            c->Scale(3, 0, 500, 2, 0, 0);
            c->Fade(0, 500, 1, 0, 0);
            group.mark = Now();
            group.phase = 2;
        } else if (group.phase == 2 && e >= 500) {
            group.phase = 0;
        }
        if (group.phase != 0)
            for (Gamelib::CSprite* sprite : group.order) {
                sprite->Update();
                sprite->Render();
            }
    }
    // Stored even while a burst is running, so a ten passed in that time is skipped and not made
    // up for later.
    comboTens_ = tens;
}

// --- gauges ----------------------------------------------------------------------------------------

void CTaskFPS::UpdateTensionGauge() { SegmentGauge(tensionGauge_, 200.0f, tension_); }

void CTaskFPS::UpdateVitalGauge() { SegmentGauge(vitalGauge_, 100.0f, vital_); }

void CTaskFPS::DrawTensionGauge() {
    for (Gamelib::CSprite* sprite : tensionGauge_) sprite->Render();
}

void CTaskFPS::DrawVitalGauge() {
    for (Gamelib::CSprite* sprite : vitalGauge_) sprite->Render();
}

void CTaskFPS::FadeBar(Gamelib::CSprite* sprite, float width) {
    // A new width is taken only once the last 64 ms scaling has ended. Without this check the
    // per-call jitter would restart the tween each time.
    if (sprite && !sprite->IsScaling()) sprite->Scale(width, 1.0f, 64, 0, 0, 0);
}

void CTaskFPS::UpdateCommunicationGauge() {
    Korvo::CRandom random(Now());
    const float meter = communication_;
    if (!commSeen_) {
        commSeen_ = true;
        commLast_ = meter;
    }
    const bool full = meter >= 1000.0f;
    // True for the one call in which the meter reaches 1000, so the copies flare up once and not
    // on each call while it stays full.
    const bool filled = full && commLast_ < 1000.0f;
    for (int i = 0; i < 10; ++i) {
        CommunicationGaugeBar& bar = commBars_[size_t(i)];
        if (!bar.normal || !bar.normalCopy || !bar.usable || !bar.usableCopy) continue;
        bar.normal->SetVisible(full ? 0 : 1);
        bar.usable->SetVisible(full ? 1 : 0);
        bar.usableCopy->SetVisible(full ? 1 : 0);
        if (filled) {
            bar.usableCopy->Fade(1000, 0, 0, 0, 0);
            bar.usableCopy->Scale(1, 1, 0, 0, 0, 0);
            bar.usableCopy->Scale(1.1f, 4, 500, 0, 0, 0);
            bar.usableCopy->Fade(0, 500, 0, 0, 0);
        }
        // Bar i covers 100 units from 100 * i. At a meter of 250, bars 0 and 1 are full, bar 2 has
        // a fill of 0.5 and the others keep the minimum of 0.1. Full bars tremble less, by 0.01
        // instead of 0.03.
        const float lo = 100.0f * float(i);
        float a = 0.03f, fill = 0.1f;
        if (lo + 100.0f < meter) {
            fill = 1.0f;
            a = 0.01f;
        } else if (lo < meter) {
            fill = (meter - lo) / 100.0f;
        }
        float width = 0.1f;
        // The first random value only decides whether the bar leaves its resting width of 0.1; the
        // second one sets the width.
        const float r1 = random.GetFloat(-a, a);
        if (fill + r1 >= 0.1f) width = fill + random.GetFloat(-a, a);
        // Both versions of the bar get the same width, so the switch at 1000 shows no jump.
        FadeBar(bar.usable, width);
        FadeBar(bar.normal, width);
        for (Gamelib::CSprite* sprite : {bar.normal, bar.normalCopy, bar.usable, bar.usableCopy}) sprite->Update();
    }
    commLast_ = meter;
}

void CTaskFPS::DrawCommunicationGauge() {
    for (const CommunicationGaugeBar& bar : commBars_)
        for (Gamelib::CSprite* sprite : {bar.normal, bar.usable, bar.normalCopy, bar.usableCopy})
            if (sprite) sprite->Render();
}

// --- faces and lamp --------------------------------------------------------------------------------

void CTaskFPS::UpdateFaces() {
    // Indices 0 to 2 are the faces by tension level, 3 is the sad face laid over them, 4 the lamp
    // and 5 its copy.
    if (faces_.size() != 6) return;
    Gamelib::CSprite* lamp = faces_[4];
    Gamelib::CSprite* lampCopy = faces_[5];
    Gamelib::CSprite* sad = faces_[3];
    const int face = std::clamp(tensionLevel_, 1, 3) - 1;
    if (!faceSeen_) {
        faceSeen_ = true;
        faceLast_ = face;
    }
    if (level_ == 4) {
        faces_[0]->Fade(0, 0, 0, 0, 0);
        faces_[1]->Fade(0, 0, 0, 0, 0);
        sad->Fade(0, 0, 0, 0, 0);
        faces_[2]->Fade(1000, 0, 0, 0, 0);
        // Each lamp sprite turns round when its fade ends, which makes a steady blink with 250 ms
        // per direction.
        for (Gamelib::CSprite* sprite : {lamp, lampCopy})
            if (!sprite->IsFading()) sprite->Fade(sprite->GetAlpha() < 1.0f ? 1000 : 0, 250, 0, 0, 0);
    } else {
        if (face != faceLast_) {
            if (tensionLevel_ > 1) {
                faces_[size_t(faceLast_)]->Fade(0, 500, 0, 0, 0);
                faces_[size_t(face)]->Fade(0, 0, 0, 0, 0);
                faces_[size_t(face)]->Fade(1000, 500, 0, 0, 0);
                lampCopy->Fade(1000, 0, 0, 0, 0);
                lampCopy->Fade(0, 300, 0, 0, 0);
                lampCopy->Scale(1.1f, 1.1f, 300, 0, 0, 0);
            } else {
                faces_[0]->Fade(1000, 300, 0, 0, 0);
            }
            lampToggle_ = 0;
        } else if (!lampCopy->IsFading()) {
            lampCopy->Scale(1, 1, 0, 0, 0, 0);
            // The lower the vital value, the faster the lamp pulses: 50 gives 150 ms per half
            // pulse, and from 900 up it stays at 1000 ms.
            const unsigned ms = unsigned(std::min(vital_ + 100.0f, 1000.0f));
            lampCopy->Fade(lampToggle_ ? 0 : 500, ms, 0, 0, 0);
            lampToggle_ = !lampToggle_;
        }
        // The alpha and fading checks let each fade start once per crossing of 100, instead of on
        // every call spent on one side of it.
        if (vital_ < 100.0f && sad->GetAlpha() <= 0.0f && !sad->IsFading()) {
            sad->Fade(1000, 300, 0, 0, 0);
        } else if (vital_ >= 100.0f && sad->GetAlpha() > 0.0f && !sad->IsFading()) {
            sad->Fade(0, 300, 0, 0, 0);
        }
    }
    for (Gamelib::CSprite* sprite : faces_) sprite->Update();
    faceLast_ = face;
}

void CTaskFPS::DrawFaces() {
    if (faces_.size() != 6) return;
    // Must pick the face by the same rule as UpdateFaces, otherwise a sprite that was faded out
    // would be drawn.
    const int face = level_ == 4 ? 2 : std::clamp(tensionLevel_, 1, 3) - 1;
    faces_[size_t(face)]->Render();
    for (size_t i = 3; i < 6; ++i) faces_[i]->Render();
}

void CTaskFPS::DrawBombIcons() {
    if (!bombIcon_) return;
    for (int i = 0; i < bombs_; ++i) bombIcon_->RenderAt(17 + 37 * i, 524, 1.0f);
}

// --- indicators ------------------------------------------------------------------------------------

void CTaskFPS::UpdateIndicators() {
    if (indicators_.size() != 3) return;
    Korvo::ICamera* camera = GetCamera();
    Korvo::ISceneModel* scene = heroine_ ? heroine_->GetSceneModel() : nullptr;
    if (camera && scene)
        if (Korvo::ISceneNode* spine = scene->FindNode("Bip01Spine")) {
            const Korvo::Matrix4x4 world = spine->GetMatrix();
            // The node's world position is in the fourth row of its matrix.
            const Korvo::Vector3D p(world.m[3][0], world.m[3][1], world.m[3][2]);
            const Korvo::Vector3D screen = p.TransformCoord(camera->GetView() * camera->GetProjection() * ToScreen());
            // Clamping holds the marker at the end of its track, x 224 to 754, when she is outside
            // the view; the middle of the screen gives 489.
            const float u = std::clamp(screen.x, 0.0f, 1.0f);
            indicators_[0]->Move(int(224.0f + 530.0f * u), 52, 0, 0, 0, 0);
        }
    // With equal pitch limits there is no range to show: the cursor keeps its place.
    if (pitchMax_ != pitchMin_) {
        // The share is 1 at the highest pitch, which puts the cursor at the top, y 134; the lowest
        // pitch puts it at 441.
        const float share = (pitch_ - pitchMin_) / (pitchMax_ - pitchMin_);
        indicators_[1]->Move(891, int(134.0f + 307.0f * (1.0f - share)), 0, 0, 0, 0);
    }
    const float z = GetZoomRate();
    indicators_[2]->Scale(z, z, 0, 0, 0, 0);
}

// --- judgement texts -------------------------------------------------------------------------------

void CTaskFPS::AddJudgementPopup(int grade, const Korvo::Vector3D& position) {
    // The grade later indexes kPopupMotions without another check, so a bad one has to be turned
    // away here.
    if (!InGrade(grade)) return;
    JudgementPopup popup;
    popup.position = position;
    popup.toScreen = ToScreen();
    popup.grade = grade;
    const auto row = judgementRows_.find(grade);
    if (row != judgementRows_.end()) {
        const AtlasRow& r = row->second;
        // Shifts the sprite by half its size, so the text is centred on the projected point.
        popup.offset = Korvo::Vector3D(float(-r.w / 2), float(-r.h / 2), 0.0f);
        popup.sprite = CreateSpriteByKey(r.file, {0.0f, 0.0f}, {r.x, r.y, r.w, r.h});
    }
    popups_.push_back(popup);
}

void CTaskFPS::ReleasePopup(JudgementPopup& popup) { SafeRelease(popup.sprite); }

void CTaskFPS::UpdateJudgementPopups() {
    Korvo::ICamera* camera = GetCamera();
    const Korvo::Matrix4x4 viewProjection =
        camera ? camera->GetView() * camera->GetProjection() : Korvo::Matrix4x4::Scaling(1.0f, 1.0f, 1.0f);
    for (auto it = popups_.begin(); it != popups_.end();) {
        JudgementPopup& popup = *it;
        Gamelib::CSprite* sprite = popup.sprite;
        // A popup without a sprite has nothing to show and is dropped before its phases run, so it
        // makes no sound either.
        if (!sprite) {
            it = popups_.erase(it);
            continue;
        }
        // Projected anew on each call, so the text stays at its place in the world while the
        // camera moves.
        Korvo::Vector3D p = popup.position.TransformCoord(viewProjection * popup.toScreen);
        p = Korvo::Vector3D(p.x * 1024.0f + popup.offset.x, p.y * 576.0f + popup.offset.y, p.z + popup.offset.z);
        // Phase 0 sets everything up, phase 1 waits for the 200 ms fade-in and phase 2 for the 200
        // ms fade-out. Together they match the 400 ms of growth and drift.
        if (popup.phase == 0) {
            if (popup.grade >= 1 && popup.grade <= 3) PlaySE("judgetext");
            const PopupMotion& motion = kPopupMotions[popup.grade];
            sprite->Scale(motion.s0.x, motion.s1.y, 0, 0, 0, 0);
            sprite->Scale(motion.s1.x, motion.s1.y, 400, 0, 0, 0);
            popup.offsetTween.Start(motion.o0, motion.o1, 400, 0, 0);
            sprite->Fade(0, 0, 0, 0, 0);
            sprite->Fade(1000, 200, 0, 0, 0);
            popup.phase = 1;
        } else if (popup.phase == 1) {
            if (!sprite->IsFading()) {
                sprite->Fade(0, 200, 0, 0, 0);
                popup.phase = 2;
            }
        } else if (!sprite->IsFading()) {
            // The sprite must be released before the erase, which destroys the popup holding its
            // pointer. The continue skips the increment, since erase already returned the next
            // element.
            ReleasePopup(popup);
            it = popups_.erase(it);
            continue;
        }
        popup.offsetTween.Update();
        const Korvo::Point2D<float>& offset = *popup.offsetTween.GetCurrent();
        // The drift is added to the fresh projection: grade 2 goes from 10 pixels below the point
        // to 10 above it.
        sprite->Move(int(p.x + offset.x), int(p.y + offset.y), 0, 0, 0, 0);
        sprite->Update();
        ++it;
    }
}

void CTaskFPS::DrawJudgementPopups() {
    for (const JudgementPopup& popup : popups_)
        if (popup.sprite) popup.sprite->Render();
}

}  // namespace Tavimora
