/*
 * Plays a hit effect of four elements, each with up to two models. Start places them at a point
 * and rewinds the sequence. Update moves on by at most one step per call and starts that step's
 * fades, turns and scalings, then turns the current scale and rotation into matrices for the
 * models that Render draws. The waits are measured on one clock shared by all effects, so an
 * effect that starts a new stage also restarts the wait of the others.
 */
#include <cstdint>

#include "app/app.h"
#include "fps/fps_model.h"
#include "fps/fps_target.h"
#include "fps/task_fps.h"

namespace Tavimora {

using Gamelib::EASE_IN_POW8;
using Gamelib::EASE_IN_QUAD;
using Gamelib::EASE_IN_QUART;
using Gamelib::EASE_OUT_POW8;
using Gamelib::EASE_OUT_QUAD;
using Gamelib::EASE_OUT_QUART;
using Korvo::Matrix4x4;

namespace {

// One step clock for every hit effect of the program.
std::uint32_t stepClock = 0;
bool stepClockSet = false;

}  // namespace

// The next Update takes its own time as the start, so it sees an elapsed time of 0 whatever the
// clock reads.
void CTargetShootEffect::ResetStepClock() {
    stepClock = 0;
    stepClockSet = false;
}

CTargetShootEffect::CTargetShootEffect(CTaskFPS* owner) : owner_(owner), elements_(4) {}

CTargetShootEffect::~CTargetShootEffect() {
    for (Element& e : elements_) {
        SafeRelease(e.modelA);
        SafeRelease(e.modelB);
    }
    elements_.clear();
}

// The effect holds the model from here on and releases it on replacement or destruction. The index
// is not checked and must be 0 to 3.
void CTargetShootEffect::SetModelA(int i, CFpsModel* model) {
    SafeRelease(elements_[size_t(i)].modelA);
    elements_[size_t(i)].modelA = model;
}

void CTargetShootEffect::SetModelB(int i, CFpsModel* model) {
    SafeRelease(elements_[size_t(i)].modelB);
    elements_[size_t(i)].modelB = model;
}

// The alpha given here lasts only until the first Update, whose step 0 fades every model to 0.
void CTargetShootEffect::Start(const Korvo::Vector3D& position, float alpha) {
    step_ = 0;
    for (Element& e : elements_) {
        e.scale = Matrix4x4::Scaling(0.01f, 0.01f, 0.01f);
        e.rotation = Matrix4x4();
        e.translation = Matrix4x4::Translation(position.x, position.y, position.z);
        if (e.modelA) e.modelA->Fade(alpha, 0, 0, 0);
        if (e.modelB) e.modelB->Fade(alpha, 0, 0, 0);
    }
}

void CTargetShootEffect::Flash(int element, unsigned duration, int easing) {
    for (CFpsModel* m : {elements_[size_t(element)].modelA, elements_[size_t(element)].modelB}) {
        if (!m) continue;
        // The instant fade to 1 comes first so that the fade-out starts from full alpha, not from
        // the 0 set by step 0.
        m->Fade(1, 0, 0, 0);
        m->Fade(0, duration, 0, easing);
    }
}

void CTargetShootEffect::ScaleBoth(int element, float x, float y, float z, unsigned duration, int easing) {
    for (CFpsModel* m : {elements_[size_t(element)].modelA, elements_[size_t(element)].modelB})
        if (m) m->Scale(x, y, z, duration, 0, easing);
}

void CTargetShootEffect::RotateBoth(int element, float x, float y, float z, unsigned duration, int easing) {
    for (CFpsModel* m : {elements_[size_t(element)].modelA, elements_[size_t(element)].modelB})
        if (m) m->Rotate(x, y, z, duration, 0, easing);
}

void CTargetShootEffect::Update() {
    CApp* app = owner_ ? owner_->GetApp() : nullptr;
    const std::uint32_t now = app ? app->GetTime() : GetAppTime();
    if (!stepClockSet) {
        stepClock = now;
        stepClockSet = true;
    }
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
    const std::uint32_t elapsed = now - stepClock;
    switch (step_) {
        case 0:
            for (int k = 0; k < 4; ++k) {
                for (CFpsModel* m : {elements_[size_t(k)].modelA, elements_[size_t(k)].modelB})
                    if (m) m->Fade(0, 0, 0, 0);
                ScaleBoth(k, 0.01f, 0.01f, 0.02f, 0, 0);
                RotateBoth(k, 0, 0, 0, 0, 0);
            }
            Flash(2, 100, EASE_IN_POW8);
            RotateBoth(2, 0, 0, -1600, 1000, EASE_OUT_QUART);
            ScaleBoth(2, 0.02f, 0.02f, 0.02f, 30, EASE_OUT_QUAD);
            stepClock = now;
            step_ = 1;
            break;
        case 1:
            if (elapsed < 30) break;
            ScaleBoth(2, 0.01f, 0.01f, 0.02f, 150, EASE_IN_QUAD);
            stepClock = now;
            step_ = 2;
            break;
        case 2:
            if (elapsed < 30) break;
            Flash(3, 300, EASE_IN_POW8);
            ScaleBoth(3, 0.02f, 0.02f, 0.02f, 300, EASE_OUT_QUAD);
            Flash(0, 200, EASE_IN_QUART);
            RotateBoth(0, 0, 0, 1000, 1000, EASE_OUT_QUART);
            ScaleBoth(0, 0.02f, 0.02f, 0.02f, 200, EASE_OUT_QUART);
            stepClock = now;
            step_ = 3;
            break;
        case 3:
            if (elapsed < 100) break;
            Flash(1, 500, EASE_IN_QUART);
            ScaleBoth(1, 0.04f, 0.04f, 0.02f, 1500, EASE_OUT_POW8);
            stepClock = now;
            step_ = 4;
            break;
        case 4:
            // At the earliest the stages start at 0, 30, 60 and 160, and this wait ends at 260.
            // Step 5 starts nothing more, but element 1 still scales for 1500 from its start.
            if (elapsed < 100) break;
            step_ = 5;
            break;
        default: break;
    }
    for (Element& e : elements_) {
        if (!e.modelA) continue;
        // Only model A is read, so both models of an element share one size and angle. An element
        // without A is skipped, B included.
        const Korvo::Point3D<float> s = e.modelA->GetScale(), r = e.modelA->GetRotation();
        const Matrix4x4 scale = Matrix4x4::Scaling(s.x, s.y, s.z);
        const Matrix4x4 rotation = Matrix4x4::RotationZXY(r.x, r.y, r.z);
        e.modelA->UpdateAttached(scale, rotation, e.translation);
        if (e.modelB) e.modelB->UpdateAttached(scale, rotation, e.translation);
    }
}

void CTargetShootEffect::Render() {
    for (Element& e : elements_)
        if (e.modelB) e.modelB->Render();
    for (Element& e : elements_)
        if (e.modelA) e.modelA->Render();
}

}  // namespace Tavimora
