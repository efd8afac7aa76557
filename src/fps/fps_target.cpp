/*
 * Runs one shooting mark through its life and draws it as up to three layered models. Start leaves
 * the target pending; Update makes it alive after its delay, grades the elapsed share of its alive
 * time into windows 0 to 4, and calls ApplyWindow when the window changes to start that window's
 * tweens. Update or UpdateTransform also stores the world matrix that HitTest later tests the ray
 * against, so one of them must run before a ray test. A target ends by SetHit or by Expire, and
 * IsDone holds back until the core has stopped fading.
 */
#include "fps/fps_target.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/app.h"
#include "fps/fps_model.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"

namespace Tavimora {

using Gamelib::EASE_IN_POW8;
using Gamelib::EASE_LINEAR;
using Gamelib::EASE_OUT_QUAD;
using Korvo::Matrix4x4;
using Korvo::Quaternion;
using Korvo::Vector3D;

namespace {

// A product of the alive time and a threshold, truncated toward zero, never below 0.
unsigned Share(unsigned alive, float t) {
    // With the defaults, 3000 ms and 0.2 give 600 ms. The sign is tested before the cast because a
    // negative value has no valid unsigned result.
    const double v = double(alive) * double(t);
    return v > 0.0 ? unsigned(std::int64_t(v)) : 0u;
}

// Stops at 0 because unsigned subtraction would wrap: 600 - 1200 would become a tween of
// 4294966696 ms.
unsigned Difference(unsigned a, unsigned b) { return a > b ? a - b : 0u; }

// A missing model or scene is skipped, so callers can pass layers that were never created.
void SetModelColour(CFpsModel* model, const ColorF& colour) {
    if (!model) return;
    if (Korvo::ISceneModel* scene = model->GetSceneModel()) scene->SetColor(nullptr, nullptr, &colour, 1.0f);
}

void SetFlags(CFpsModel* model, int flags) {
    if (!model) return;
    if (Korvo::ISceneModel* scene = model->GetSceneModel()) scene->SetRenderFlags(nullptr, nullptr, flags);
}

void FadeNow(CFpsModel* model, float alpha) {
    if (model) model->Fade(alpha, 0, 0, EASE_LINEAR);
}

// Reads the model without a null test; callers check the layer first.
Matrix4x4 Scaled(CFpsModel* model) {
    const Korvo::Point3D<float> s = model->GetScale();
    return Matrix4x4::Scaling(s.x, s.y, s.z);
}

// angles.z is not read: the caller passes z separately so that it can mix in the running spin.
Matrix4x4 Rotation(const Vector3D& angles, float z) {
    const Quaternion qx = Quaternion::RotationAxis({1, 0, 0}, angles.x);
    const Quaternion qy = Quaternion::RotationAxis({0, 1, 0}, angles.y);
    const Quaternion qz = Quaternion::RotationAxis({0, 0, 1}, z);
    return Matrix4x4::RotationQuaternion(qz.Mul(qy.Mul(qx)));
}

}  // namespace

CFpsTarget::CFpsTarget(CTaskFPS* owner, const std::string& name) : CObject(name), owner_(owner) {}

// Overrides the non-zero defaults of colour, alive time, key frame rate and, in the body, the
// thresholds.
CFpsTarget::CFpsTarget(NullTag) : colour_(0, 0, 0, 0), aliveTime_(0), keyFrameRate_(0.0f) {
    for (float& t : thresholds_) t = 0.0f;
}

// The models, effect and anchor are not taken over: sharing the models would release them twice,
// and the copy needs its own SetAnchorNode call. The running state and time stamp are copied as
// they stand.
CFpsTarget::CFpsTarget(const CFpsTarget& source)
    : CObject(),
      offset_(source.offset_),
      rotation_(source.rotation_),
      nullName_(source.nullName_),
      points_(source.points_),
      colour_(0.357f, 0.71f, 1.0f, 1.0f),
      aliveTime_(source.aliveTime_),
      appearDelay_(source.appearDelay_),
      keyFrameDelay_(source.keyFrameDelay_),
      keyFrameRate_(source.keyFrameRate_),
      pending_(source.pending_),
      alive_(source.alive_),
      hit_(source.hit_),
      expired_(source.expired_),
      timeStamp_(source.timeStamp_),
      hitNode_(source.hitNode_),
      world_(source.world_),
      owner_(source.owner_),
      faceCamera_(source.faceCamera_) {
    std::copy(std::begin(source.thresholds_), std::end(source.thresholds_), thresholds_);
}

CFpsTarget::~CFpsTarget() { ReleaseModels(); }

// owner_ and anchor_ are borrowed and so are not released here.
void CFpsTarget::ReleaseModels() {
    SafeRelease(core_);
    SafeRelease(ring_);
    SafeRelease(glow_);
    SafeRelease(effect_);
}

// The values are shares of the alive time and should ascend. JudgeTiming takes the first that
// fits, so with 0.4 before 0.2 window 1 could not occur.
void CFpsTarget::SetShootTiming(float t0, float t1, float t2, float t3, float t4) {
    thresholds_[0] = t0;
    thresholds_[1] = t1;
    thresholds_[2] = t2;
    thresholds_[3] = t3;
    thresholds_[4] = t4;
}

// Returns the first window whose upper edge is not yet passed, edges included. With the defaults,
// 1300 ms of 3000 is 0.433, above 0.4 and within 0.6, so the result is 2. The fifth threshold is
// not consulted; whatever lies past the fourth is 4.
int CFpsTarget::JudgeTiming(unsigned now) const {
    // Unsigned subtraction stays correct when the millisecond clock wraps.
    const unsigned elapsed = now - timeStamp_;
    const float x = float(double(elapsed) / double(aliveTime_));
    if (thresholds_[0] >= x) return 0;
    if (thresholds_[1] >= x) return 1;
    if (thresholds_[2] >= x) return 2;
    if (thresholds_[3] >= x) return 3;
    return 4;
}

void CFpsTarget::Start(unsigned now) {
    // A second call during a run is ignored, so it cannot restart the delay.
    if (alive_ || pending_) return;
    pending_ = 1;
    timeStamp_ = now;
    if (core_) {
        core_->Fade(0, 0, 0, EASE_LINEAR);
        core_->Scale(0.01f, 0.01f, 0.01f, 0, 0, EASE_LINEAR);
    }
    FadeNow(ring_, 0);
    FadeNow(glow_, 0);
    expired_ = 0;
    // No window has this number, so the first graded Update is sure to call ApplyWindow.
    shownWindow_ = -1;
    hit_ = 0;
}

// Returns to idle from any state, including mid-run, and is the place where the spin goes back to
// 0. shownWindow_ is left alone because Start resets it.
void CFpsTarget::Reset() {
    pending_ = alive_ = hit_ = expired_ = 0;
    timeStamp_ = 0;
    spin_ = 0.0f;
    if (core_) {
        core_->Fade(0, 0, 0, EASE_LINEAR);
        core_->Scale(0.01f, 0.01f, 0.01f, 0, 0, EASE_LINEAR);
    }
    FadeNow(ring_, 0);
    FadeNow(glow_, 0);
}

// Sets up the tweens for a window just entered. The thresholds become times: by default d0 is 600,
// d1 is 1200 and d3 is 2400 ms.
void CFpsTarget::ApplyWindow(int window) {
    const unsigned d0 = Share(aliveTime_, thresholds_[0]);
    const unsigned d1 = Share(aliveTime_, thresholds_[1]);
    const unsigned d3 = Share(aliveTime_, thresholds_[3]);
    switch (window) {
        case 0:
            if (core_) {
                // The zero-duration call gives the start value for the timed call after it, so
                // each such pair must keep its order.
                core_->Fade(0, 0, 0, EASE_LINEAR);
                core_->Fade(0.75f, 300, 0, EASE_LINEAR);
                core_->Scale(0.004f, 0.004f, 0.004f, 0, 0, EASE_LINEAR);
                core_->Scale(0.008f, 0.008f, 0.008f, d1, 0, EASE_LINEAR);
                SetCoreColor({0, 1, 1, 1});
            }
            if (ring_) {
                ring_->Fade(0, 0, 0, EASE_LINEAR);
                ring_->Fade(0.7f, 300, 0, EASE_LINEAR);
                ring_->Scale(0.2f, 0.2f, 0.2f, 0, 0, EASE_LINEAR);
                // The ring closes in while the core and glow grow, all over d1, so this motion
                // spans windows 0 and 1 and case 1 starts no scaling.
                ring_->Scale(0.005f, 0.005f, 0.005f, d1, 0, EASE_LINEAR);
                SetModelColour(ring_, {0, 1, 0, 1});
                SetFlags(ring_, 2);
            }
            if (glow_) {
                glow_->Fade(0, 0, 0, EASE_LINEAR);
                glow_->Fade(0.75f, 300, 0, EASE_LINEAR);
                glow_->Scale(0, 0, 0, 0, 0, EASE_LINEAR);
                glow_->Scale(0.008f, 0.008f, 0.008f, d1, 0, EASE_LINEAR);
                SetGlowColor({1, 0.61f, 0.78f, 1});
            }
            colourTween_.Start({0, 1, 1}, {0, 1, 1}, d0, 0, EASE_IN_POW8);
            break;
        case 1:
            SetCoreColor({0, 1, 1, 1});
            // Lasts exactly as long as window 1, by default 1200 - 600 = 600 ms.
            colourTween_.Start({0, 1, 1}, {0.5f, 0, 0.25f}, Difference(d1, d0), 0, EASE_IN_POW8);
            break;
        case 2:
            if (core_) core_->Scale(0.01f, 0.01f, 0.01f, 200, 0, EASE_OUT_QUAD);
            if (ring_) {
                SetModelColour(ring_, {1, 1, 1, 1});
                ring_->Scale(0.01f, 0.01f, 0.0095f, 200, 0, EASE_OUT_QUAD);
                SetFlags(ring_, 0);
            }
            if (glow_) {
                glow_->Fade(1, 0, 0, EASE_LINEAR);
                glow_->Scale(0.01f, 0.01f, 0.01f, 200, 0, EASE_OUT_QUAD);
                SetGlowColor({1, 0.58f, 0.97f, 1});
            }
            break;
        case 4: {
            // The fade-out fills what is left of the alive time, 3000 - 2400 = 600 ms by default,
            // so it ends about when IsTimedOut turns true.
            const unsigned rest = Difference(aliveTime_, d3);
            for (CFpsModel* model : {core_, ring_, glow_}) {
                if (!model) continue;
                model->Fade(0, rest, 0, EASE_LINEAR);
                model->Scale(0, 0, 0, rest, 0, EASE_LINEAR);
            }
            colourTween_.Start({1, 0.5f, 0.75f}, {0.25f, 0.25f, 0.25f}, rest, 0, EASE_LINEAR);
            break;
        }
        // Window 3 comes here and keeps the look set up by window 2.
        default: break;
    }
}

void CFpsTarget::Update(unsigned now) {
    if (pending_ && now - timeStamp_ >= appearDelay_) {
        FadeNow(core_, 0);
        pending_ = 0;
        alive_ = 1;
        // The stamp held the moment of Start until now; restarting it makes the alive time count
        // from the appearance, without the delay.
        timeStamp_ = now;
    }
    if (alive_) {
        const int g = JudgeTiming(GetAppTime());
        if (g != shownWindow_) ApplyWindow(g);
        if (colourTween_.Update()) {
            const Vector3D c = *colourTween_.GetCurrent();
            SetCoreColor({c.x, c.y, c.z, 1});
            // From window 2 on the glow keeps the colour ApplyWindow gave it, so the closing
            // colour tween tints the core alone.
            if (g < 2) SetGlowColor({c.x, c.y, c.z, 1});
        }
        shownWindow_ = g;
        // Advances per call, not per elapsed millisecond.
        spin_ += 5.0f;
    }
    // The state changes above happen even without a core; only the matrices below need one.
    if (!core_) return;
    Matrix4x4 t;
    t.SetPosition(GetWorldPosition());
    const Matrix4x4 r1 = Rotation(rotation_, rotation_.z + spin_);
    Matrix4x4 w = Scaled(core_) * r1;
    if (faceCamera_ && owner_ && owner_->GetCamera()) {
        Matrix4x4 k = owner_->GetCamera()->GetCameraMatrix();
        // Only the camera's orientation is wanted; its position would otherwise be added to the
        // target's.
        k.SetPosition({0, 0, 0});
        w = w * k;
    }
    world_ = w * t;
    core_->UpdateWithMatrix(world_);
    // The spin is subtracted here, so the ring turns against the core and glow.
    if (ring_) ring_->UpdateWithMatrix(Scaled(ring_) * Rotation(rotation_, rotation_.z - spin_ - 0.25f) * t);
    if (glow_) glow_->UpdateWithMatrix(Scaled(glow_) * r1 * t);
}

// Places the target with a rotation chosen by the caller, without advancing its state, colour or
// spin. Ring and glow take the core's matrix, hence its scale too.
void CFpsTarget::UpdateTransform(const Matrix4x4& rotation) {
    if (!core_) return;
    Matrix4x4 t;
    t.SetPosition(GetWorldPosition());
    Matrix4x4 w = Scaled(core_) * rotation;
    if (faceCamera_ && owner_ && owner_->GetCamera()) {
        Matrix4x4 k = owner_->GetCamera()->GetCameraMatrix();
        k.SetPosition({0, 0, 0});
        w = w * k;
    }
    world_ = w * t;
    core_->UpdateWithMatrix(world_);
    if (ring_) ring_->UpdateWithMatrix(world_);
    if (glow_) glow_->UpdateWithMatrix(world_);
}

// force skips the state check and bomb skips the ray test, so with both set the call always
// registers a hit.
int CFpsTarget::HitTest(const Korvo::CLine3D& ray, int bomb, int force) {
    if (!force && (!alive_ || IsDone())) return 0;
    if (!bomb) {
        Korvo::ISceneModel* scene = core_ ? core_->GetSceneModel() : nullptr;
        if (!scene || scene->HitTestNode(hitNode_.c_str(), world_, ray) == 0) return 0;
    }
    if (core_) core_->Scale(0.005f, 0.005f, 0.0f, 200, 1, EASE_LINEAR);
    SetHit(1);
    return 1;
}

// Clearing drops just the flag and does not bring the target back to life. Setting it ends the
// alive state, which stops further grading, and fades the layers over 300 ms.
void CFpsTarget::SetHit(int hit) {
    if (!hit) {
        hit_ = 0;
        return;
    }
    hit_ = 1;
    for (CFpsModel* model : {core_, ring_, glow_})
        if (model) model->Fade(0, 300, 0, EASE_LINEAR);
    alive_ = 0;
}

// Only reports; the target stays alive until Expire is called. A pending target never times out.
int CFpsTarget::IsTimedOut(unsigned now) const { return alive_ && now - timeStamp_ >= aliveTime_ ? 1 : 0; }

void CFpsTarget::Expire() {
    expired_ = 1;
    alive_ = 0;
}

// After a hit, the core's 300 ms fade keeps this at 0 so that it can play out; without a core the
// target is done at once.
int CFpsTarget::IsDone() const { return (hit_ || expired_) && !(core_ && core_->IsFading()) ? 1 : 0; }

// The offset is added in world axes; the anchor's rotation does not turn it.
Vector3D CFpsTarget::GetWorldPosition() {
    if (anchor_) return anchor_->GetMatrix().GetPosition() + offset_;
    // No anchor node of that name: the target sits at the target box's origin.
    if (!reportedNoAnchor_) {
        std::fprintf(stderr, "FPS: the target box has no node \"%s\"; the target stands at its origin\n",
                     Os::ConsoleText(nullName_).c_str());
        // The position is asked for on every update, so the flag limits the message to one per
        // target.
        reportedNoAnchor_ = true;
    }
    Vector3D origin;
    if (owner_ && owner_->GetTargetBox() && owner_->GetTargetBox()->GetModel())
        origin = owner_->GetTargetBox()->GetModel()->GetStoredMatrix().GetPosition();
    return origin + offset_;
}

void CFpsTarget::StartShootEffect() {
    if (effect_) effect_->Start(GetWorldPosition(), 0.0f);
}

void CFpsTarget::SetFaceCamera(int flag) {
    faceCamera_ = flag;
    for (CFpsModel* model : {core_, ring_, glow_})
        if (model && model->GetSceneModel()) model->GetSceneModel()->SetDrawMode(nullptr, nullptr, 9);
}

void CFpsTarget::SetCoreColor(const ColorF& colour) { SetModelColour(core_, colour); }

void CFpsTarget::SetGlowColor(const ColorF& colour) { SetModelColour(glow_, colour); }

void CFpsTarget::Render() {
    for (CFpsModel* model : {core_, ring_, glow_})
        if (model) model->Render();
}

namespace {

CFpsModel* MakeModel(CApp* app, Korvo::IModel* data, float alpha, int flags) {
    auto* model = new CFpsModel(app);
    model->AttachModelData(data);
    model->Scale(0.01f, 0.01f, 0.01f, 0, 0, EASE_LINEAR);
    model->Fade(alpha, 0, 0, EASE_LINEAR);
    if (Korvo::ISceneModel* scene = model->GetSceneModel()) {
        scene->SetRenderFlags(nullptr, nullptr, flags);
        scene->SetDrawMode(nullptr, nullptr, 2);
    }
    return model;
}

}  // namespace

// Takes colour_ at this moment, so SetColour has to come before it. An earlier core is released
// first, which allows repeated calls.
void CFpsTarget::CreateCoreModel(CApp* app, Korvo::IModel* model) {
    SafeRelease(core_);
    core_ = MakeModel(app, model, 0.0f, 2);
    SetModelColour(core_, colour_);
}

void CFpsTarget::CreateRingModel(CApp* app, Korvo::IModel* model) {
    SafeRelease(ring_);
    ring_ = MakeModel(app, model, 500.0f, 2);
    SetModelColour(ring_, {0.25f, 1.0f, 0.25f, 1.0f});
}

void CFpsTarget::CreateGlowModel(CApp* app, Korvo::IModel* model) {
    SafeRelease(glow_);
    glow_ = MakeModel(app, model, 500.0f, 0);
}

void CFpsTarget::CreateShootEffect() {
    SafeRelease(effect_);
    effect_ = new CTargetShootEffect(owner_);
}

// Needs CreateShootEffect first; without an effect, or with an element outside 0 to 3, it returns
// before creating anything. Both models of an element share the same data and differ in render
// flags.
void CFpsTarget::CreateEffectModels(CApp* app, int element, Korvo::IModel* model) {
    if (!effect_ || element < 0 || element >= 4) return;
    for (int k = 0; k < 2; ++k) {
        auto* m = new CFpsModel(app);
        m->AttachModelData(model);
        m->Scale(0.01f, 0.01f, 0.01f, 0, 0, EASE_LINEAR);
        m->Fade(0, 0, 0, EASE_LINEAR);
        if (Korvo::ISceneModel* scene = m->GetSceneModel()) scene->SetRenderFlags(nullptr, nullptr, k == 0 ? 2 : 4);
        m->SetBillboard(1);
        if (k == 0) {
            // The effect takes over the reference made by new, so it is not released here.
            effect_->SetModelA(element, m);
        } else {
            effect_->SetModelB(element, m);
        }
    }
}

CFpsTargetNull& CFpsTargetNull::Instance() {
    // Built on the first call and shared by all callers until the program ends.
    static CFpsTargetNull null;
    return null;
}

}  // namespace Tavimora
