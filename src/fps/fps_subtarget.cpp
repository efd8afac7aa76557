// Sub-targets and their items: the script operations that define them, their set-up when a shoot starts,
// their life while a group of targets is current (turning up, spinning in, travelling, spinning out), their
// drawing, the shot that scores them and may collect a locked costume design, and the unlocking of the
// collected designs by the final result.
#include "fps/fps_subtarget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "fps/fps_target.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"
#include "heroine/costume_database.h"

namespace Tavimora {

using Gamelib::EASE_IN_QUAD;
using Gamelib::EASE_LINEAR;
using Korvo::Matrix4x4;
using Korvo::Vector3D;

namespace {

constexpr float kRadiansToDegrees = 57.295776f;
// Stands in for zero at the small end of the spins: a scale of exactly 0 would make the world
// matrix singular.
constexpr float kTiny = 0.00001f;
constexpr float kTravelScale = 0.01f;
constexpr const char* kSubTargetCore = "if_sub_target";

Matrix4x4 Scaling(float s) { return Matrix4x4::Scaling(s, s, s); }

Matrix4x4 Translation(const Vector3D& p) { return Matrix4x4::Translation(p.x, p.y, p.z); }

// Returns -1 so that a script operation can report an unknown name and fail in one statement.
int Unknown(const char* what, const std::string& name) {
    std::fprintf(stderr, "FPS: no %s \"%s\"\n", what, Os::ConsoleText(name).c_str());
    return -1;
}

}  // namespace

// Gives the turn about the y axis, in degrees, that points a model facing -z along the path. From
// (0,0,0) to (1,0,0) the cosine is 0 and the angle 90; the cross product's y is 1, so the result
// is -90. A path towards -x gives +90.
float SubTargetFacingAngle(const Vector3D& from, const Vector3D& to) {
    Vector3D d = to - from;
    // Height is dropped, so a rising or falling path turns the model but never tilts it.
    d.y = 0.0f;
    // A path that ends straight above or below its start has no direction to face: it keeps facing -z.
    if (d.Length() <= 1e-6f) return 0.0f;
    d = d.Normalize();
    const Vector3D ahead(0.0f, 0.0f, -1.0f);
    // Rounding can leave the dot product of two unit vectors slightly beyond 1, where acos returns
    // NaN.
    const float cosine = std::clamp(ahead.Dot(d), -1.0f, 1.0f);
    float angle = std::acos(cosine) * kRadiansToDegrees;
    if (d.Cross(ahead).y >= 0.0f) angle = -angle;
    return angle;
}

// --- script operations ---------------------------------------------------------------------------------

SubTarget* CTaskFPS::FindSubTarget(const std::string& name) {
    const auto it = subTargets_.find(name);
    return it == subTargets_.end() ? nullptr : &it->second;
}

const SubTargetItem* CTaskFPS::FindSubTargetItem(const std::string& item) const {
    const auto it = subTargetItems_.find(item);
    return it == subTargetItems_.end() ? nullptr : &it->second;
}

// A name that already exists keeps its first limit, its count of given designs and its design
// list; the new limit is ignored.
int CTaskFPS::AddSubTargetItem(const std::string& item, int limit) {
    subTargetItems_.try_emplace(item, SubTargetItem{limit, 0, {}});
    return 0;
}

int CTaskFPS::AddSubTargetItemCostume(const std::string& item, const std::string& design, float odds) {
    const auto it = subTargetItems_.find(item);
    if (it == subTargetItems_.end()) return Unknown("sub-target item", item);
    // The order of these calls matters: a shot tries the designs from first to last and stops at
    // the first one it can give.
    it->second.designs.push_back({design, odds});
    return 0;
}

int CTaskFPS::AddSubTarget(const std::string& name) {
    const auto [it, added] = subTargets_.try_emplace(name);
    if (added) it->second.name = name;
    return 0;
}

int CTaskFPS::SetSubTargetModel(const std::string& name, const std::string& modelFile, const std::string& ringNode) {
    SubTarget* s = FindSubTarget(name);
    if (!s) return Unknown("sub-target", name);
    s->modelFile = modelFile;
    s->ringNode = ringNode;
    return 0;
}

// The first motion added starts when the sub-target appears and the later ones are queued behind
// it. Only the file is known here; SetupSubTargets fills in the motion name.
int CTaskFPS::AddSubTargetMotion(const std::string& name, const std::string& file, int value) {
    SubTarget* s = FindSubTarget(name);
    if (!s) return Unknown("sub-target", name);
    MotionRecord record;
    record.file = file;
    record.value = value;
    s->motions.push_back(record);
    return 0;
}

int CTaskFPS::SetSubTargetStartPosition(const std::string& name, float x, float y, float z) {
    SubTarget* s = FindSubTarget(name);
    if (!s) return Unknown("sub-target", name);
    // The path tween serves as storage until the flight: start, end, duration and easing are kept
    // in it and read back when the settle phase starts it.
    s->path.SetFrom({x, y, z});
    return 0;
}

int CTaskFPS::SetSubTargetMove(const std::string& name, int duration, float x, float y, float z, int easing) {
    SubTarget* s = FindSubTarget(name);
    if (!s) return Unknown("sub-target", name);
    // A negative duration would be read as some 49 days; it is taken as no time at all.
    s->path.SetDuration(duration < 0 ? 0u : unsigned(duration));
    s->path.SetTo({x, y, z});
    s->path.SetEasing(easing);
    return 0;
}

int CTaskFPS::SetSubTargetTiming(const std::string& name, int windowStart, int windowEnd, float odds) {
    SubTarget* s = FindSubTarget(name);
    if (!s) return Unknown("sub-target", name);
    // Compared with playTime_ as windowEnd <= playTime_ <= windowStart, so the start must be the
    // larger number. With start 15000 and end 5000 the sub-target can appear while playTime_ is
    // between 5000 and 15000; with the two swapped it never does.
    s->windowStart = windowStart;
    s->windowEnd = windowEnd;
    s->odds = odds;
    return 0;
}

int CTaskFPS::SetSubTargetScore(const std::string& name, int score) {
    SubTarget* s = FindSubTarget(name);
    if (!s) return Unknown("sub-target", name);
    s->score = score;
    return 0;
}

int CTaskFPS::SetSubTargetItem(const std::string& name, const std::string& item) {
    SubTarget* s = FindSubTarget(name);
    if (!s) return Unknown("sub-target", name);
    // The item must have been added before it is assigned; otherwise the sub-target keeps the item
    // it had.
    if (!subTargetItems_.count(item)) return Unknown("sub-target item", item);
    s->item = item;
    return 0;
}

int CTaskFPS::SetSubTargetRingScale(const std::string& name, float scale) {
    SubTarget* s = FindSubTarget(name);
    if (!s) return Unknown("sub-target", name);
    s->ringScale = scale;
    return 0;
}

int CTaskFPS::AddSubTargetGroup(int level, int pose, const std::string& name) {
    if (!ValidCell(level, pose)) return -1;
    SubTarget* s = FindSubTarget(name);
    if (!s) return Unknown("sub-target", name);
    // Level and pose count from 1 and the lists from 0. The list holds pointers to the entries of
    // subTargets_, so a sub-target put into several cells shares one state among them.
    std::vector<SubTarget*>& list = subTargetLists_[size_t(level - 1)][size_t(pose - 1)];
    // A second entry in the same list would advance the sub-target twice a frame.
    if (std::find(list.begin(), list.end(), s) != list.end()) return -1;
    list.push_back(s);
    return 0;
}

void CTaskFPS::ClearSubTargetGroup() {
    for (auto& row : subTargetLists_)
        for (std::vector<SubTarget*>& list : row) list.clear();
}

void CTaskFPS::ClearSubTarget() {
    // The lists point into subTargets_, so they are emptied before the entries they refer to are
    // destroyed.
    ClearSubTargetGroup();
    for (auto& [name, s] : subTargets_) {
        // A hit effect still being shown belongs to the ring.
        if (s.ring) shotEffects_.remove(s.ring->GetShootEffect());
        SafeRelease(s.model);
        SafeRelease(s.ring);
    }
    subTargets_.clear();
    subTargetItems_.clear();
}

// --- set-up --------------------------------------------------------------------------------------------

int CTaskFPS::SetupSubTargets() {
    // Stops with -1 at the first model or motion that cannot be loaded. The sub-targets finished
    // before it stay built and a later call passes over them, while the failed one is started
    // afresh.
    CApp* app = GetApp();
    Korvo::CRandom random;
    const unsigned now = Now();
    unsigned c = now;
    for (auto& row : subTargetLists_)
        for (std::vector<SubTarget*>& list : row)
            for (SubTarget* s : list) {
                // A sub-target listed in several cells is met several times here but built only
                // once.
                if (s->built) continue;
                s->phase = SubTarget::kSpinInStart;
                s->active = 0;
                s->rolled = 0;
                s->shootable = 1;
                SafeRelease(s->model);
                s->model = new CFpsModel(app);
                if (s->model->Load(s->modelFile, 0) < 0) {
                    std::fprintf(stderr, "FPS: sub-target \"%s\": model \"%s\" cannot be loaded\n",
                                 Os::ConsoleText(s->name).c_str(), Os::ConsoleText(s->modelFile).c_str());
                    return -1;
                }
                s->model->Scale(kTravelScale, kTravelScale, kTravelScale, 0, 0, EASE_LINEAR);
                for (MotionRecord& record : s->motions) {
                    if (s->model->LoadMotion(record.file) < 0) {
                        std::fprintf(stderr, "FPS: sub-target \"%s\": motion \"%s\" cannot be loaded\n",
                                     Os::ConsoleText(s->name).c_str(), Os::ConsoleText(record.file).c_str());
                        return -1;
                    }
                    // The script names motion files, but the model plays motions by name, so the
                    // name is fetched under the same path the file was loaded from.
                    if (Gamelib::CModel* model = s->model->GetModel())
                        model->GetMotionName("media/3d/" + record.file, record.motionName);
                }
                s->facingAngle = SubTargetFacingAngle(*s->path.GetFrom(), *s->path.GetTo());
                s->facing = Matrix4x4::RotationY(s->facingAngle);
                s->ringSpin = 0.0f;
                for (Gamelib::CAction<float>& channel : s->colour) {
                    // Both now and c go into the seed, and c grows with each channel, so no two
                    // channels start from the same seed: with now = 1000 they are 2000, 2001, 2002
                    // and so on. This keeps the three colours of a ring, and the rings among
                    // themselves, out of step.
                    random.Seed(now + c);
                    ++c;
                    const int duration = random.GetInt(0, 3000);
                    const float from = random.GetFloat(0.5f, 1.0f);
                    channel.Start(from, 1.0f, unsigned(duration), 0, EASE_LINEAR);
                }
                SafeRelease(s->ring);
                s->ring = new CFpsTarget(this, "subtarget");
                if (app) {
                    s->ring->CreateCoreModel(app, app->GetTargetModel(3));
                    s->ring->CreateGlowModel(app, app->GetTargetModel(1));
                    s->ring->CreateShootEffect();
                    const std::vector<Korvo::IModel*>& effects = app->GetEffectModels();
                    for (size_t k = 0; k < effects.size(); ++k) s->ring->CreateEffectModels(app, int(k), effects[k]);
                }
                s->ring->SetFaceCamera(1);
                if (CFpsModel* core = s->ring->GetCoreModel())
                    core->Scale(s->ringScale, s->ringScale, s->ringScale, 0, 0, EASE_LINEAR);
                Korvo::ISceneModel* scene = s->model->GetSceneModel();
                Korvo::ISceneNode* node = scene ? scene->FindNode(s->ringNode.c_str()) : nullptr;
                // A missing ring node is only reported; the set-up goes on and the ring gets a
                // null anchor.
                if (!node)
                    std::fprintf(stderr, "FPS: sub-target \"%s\": its model has no ring node \"%s\"\n",
                                 Os::ConsoleText(s->name).c_str(), Os::ConsoleText(s->ringNode).c_str());
                s->ring->SetAnchorNode(node);
                s->ring->SetHitNodeName(kSubTargetCore);
                // Set last, so that an early return above leaves the sub-target marked as not
                // built.
                s->built = 1;
            }
    return 0;
}

// --- per frame -------------------------------------------------------------------------------------------

void CTaskFPS::UpdateSubTargets() {
    // Only the sub-targets of the current level and pose are rolled and moved; those of the other
    // cells are not updated until their cell becomes current.
    if (!ValidCell(level_, pose_)) return;
    const unsigned now = Now();
    unsigned c2 = 1;
    for (SubTarget* s : subTargetLists_[size_t(level_ - 1)][size_t(pose_ - 1)]) {
        if (!s->active && s->windowEnd <= playTime_ && playTime_ <= s->windowStart && !s->rolled) {
            // One chance per shoot: once drawn, never again.
            Korvo::CRandom random(now);
            // With odds of 0.5 a draw of 0.3 brings the sub-target in and a draw of 0.7 keeps it
            // out.
            s->active = random.GetFloat(0.0f, 1.0f) <= s->odds ? 1 : 0;
            s->rolled = 1;
            if (s->active && s->model) {
                for (size_t i = 0; i < s->motions.size(); ++i) {
                    const MotionRecord& record = s->motions[i];
                    // The first motion replaces what was playing; the others are queued after it.
                    if (i == 0) {
                        s->model->SetMotion(record.motionName, record.value);
                    } else {
                        s->model->AddMotion(record.motionName, record.value, -1);
                    }
                }
            }
            if (s->active) {
                s->phase = SubTarget::kSpinInStart;
                s->done = 0;
                s->shootable = 1;
                if (s->ring && s->ring->GetCoreModel()) s->ring->GetCoreModel()->Fade(1.0f, 0, 0, EASE_LINEAR);
                if (Korvo::ISceneModel* scene = s->model ? s->model->GetSceneModel() : nullptr)
                    scene->SetMotionOffset(0.0f);
            }
        }
        if (!s->active || s->done) continue;

        const Vector3D from = *s->path.GetFrom();
        const float facing = s->facingAngle;
        Matrix4x4 w;
        // The spin-in and the settle: grown by the scale tween, turned and lifted above the start.
        auto spinning = [&] {
            // Scale and turn come before the translation, so the model spins on its own axis
            // instead of circling the origin.
            return Scaling(*s->scale.GetCurrent()) * Matrix4x4::RotationY(*s->turn.GetCurrent()) *
                   Matrix4x4::Translation(from.x, from.y + *s->lift.GetCurrent(), from.z);
        };
        switch (s->phase) {
            case SubTarget::kSpinInStart:
                // Grows to 0.015, one and a half times the travel size, while rising 4 units in
                // half a second; the settle phase brings both back. The turn runs down from four
                // full turns, 1440 degrees, and so ends exactly on the facing angle.
                s->scale.Start(kTiny, 0.015f, 500, 0, EASE_IN_QUAD);
                s->turn.Start(facing + 1440.0f, facing, 500, 0, EASE_LINEAR);
                s->lift.Start(0.005f, 4.0f, 500, 0, EASE_IN_QUAD);
                // Leaving out the turn does not show in this frame, because facing + 1440 degrees
                // looks the same as facing.
                w = Scaling(*s->scale.GetCurrent()) * s->facing * Translation(from);
                s->phase = SubTarget::kSpinIn;
                break;
            case SubTarget::kSpinIn: {
                const int scaling = s->scale.Update();
                const int turning = s->turn.Update();
                s->lift.Update();
                w = spinning();
                // The lift needs no test of its own, since it was started together with the other
                // two and for the same 500 ms.
                if (!scaling && !turning) {
                    // Starting from the current values joins the two phases without a jump. The
                    // turn is not touched again and stays at the facing angle that spinning()
                    // reads.
                    s->lift.Start(*s->lift.GetCurrent(), 0.0f, 300, 0, EASE_IN_QUAD);
                    s->scale.Start(*s->scale.GetCurrent(), kTravelScale, 300, 0, EASE_IN_QUAD);
                    s->phase = SubTarget::kSettle;
                }
                break;
            }
            case SubTarget::kSettle: {
                const int scaling = s->scale.Update();
                s->lift.Update();
                w = spinning();
                if (!scaling) {
                    // Starting the path only now makes its duration count from the moment the
                    // sub-target has settled, not from the set-up.
                    s->path.Start(from, *s->path.GetTo(), s->path.GetDuration(), 0, s->path.GetEasing());
                    s->phase = SubTarget::kTravel;
                }
                break;
            }
            case SubTarget::kTravel:
                // The phase changes before the matrix is made, but the path keeps its last
                // position, so this frame still shows the sub-target at the end of its way. The
                // spin-out reads the same position.
                if (!s->path.Update()) s->phase = SubTarget::kSpinOutStart;
                w = Scaling(kTravelScale) * s->facing * Translation(*s->path.GetCurrent());
                break;
            case SubTarget::kSpinOutStart:
                // Mirrors the spin-in without the lift: four turns in 400 ms while shrinking from
                // the travel size to almost nothing.
                s->scale.Start(kTravelScale, kTiny, 400, 0, EASE_LINEAR);
                s->turn.Start(facing, facing + 1440.0f, 400, 0, EASE_LINEAR);
                w = Scaling(*s->scale.GetCurrent()) * s->facing * Translation(*s->path.GetCurrent());
                s->phase = SubTarget::kSpinOut;
                break;
            default: {
                const int scaling = s->scale.Update();
                const int turning = s->turn.Update();
                w = Scaling(*s->scale.GetCurrent()) * Matrix4x4::RotationY(*s->turn.GetCurrent()) *
                    Translation(*s->path.GetCurrent());
                if (!scaling && !turning) {
                    // From here on the update, the drawing and the shot all pass over the
                    // sub-target; RenderSubTargets already leaves it out in this frame.
                    s->done = 1;
                    s->shootable = 0;
                }
                break;
            }
        }
        // The model is updated before the ring, which is anchored to one of the model's nodes and
        // gets only its own spin here.
        if (s->model) s->model->UpdateWithMatrix(w);
        if (!s->ring) continue;
        s->ring->UpdateTransform(Matrix4x4::RotationZ(s->ringSpin));
        // Added once per update and not scaled by time: at 60 updates a second the ring turns 510
        // degrees a second.
        s->ringSpin += 8.5f;
        bool ended[3];
        for (size_t i = 0; i < 3; ++i) ended[i] = s->colour[i].Update() == 0;
        const ColorF colour(*s->colour[0].GetCurrent(), *s->colour[1].GetCurrent(), *s->colour[2].GetCurrent(), 1.0f);
        s->ring->SetCoreColor(colour);
        s->ring->SetGlowColor(colour);
        // The channels pulse between 0.75 and 1.0, each at its own pace.
        for (size_t i = 0; i < 3; ++i) {
            if (!ended[i]) continue;
            // c2 grows with each restart, so channels that end in the same frame still draw their
            // durations from different seeds.
            Korvo::CRandom random(now + c2);
            ++c2;
            const float value = *s->colour[i].GetCurrent();
            const unsigned duration = unsigned(random.GetInt(2000, 4000));
            // The tween that just ended tells the direction: one that reached 1.0 now falls to
            // 0.75, and one that reached 0.75 rises again. The first tween from the set-up ends at
            // 1.0, so each channel begins by falling.
            if (value >= 1.0f) {
                s->colour[i].Start(1.0f, 0.75f, duration, 0, EASE_LINEAR);
            } else {
                s->colour[i].Start(0.75f, 1.0f, duration, 0, EASE_LINEAR);
            }
        }
    }
}

void CTaskFPS::RenderSubTargets() {
    if (!ValidCell(level_, pose_)) return;
    for (SubTarget* s : subTargetLists_[size_t(level_ - 1)][size_t(pose_ - 1)]) {
        // The same test as in the update, so only sub-targets whose matrices were refreshed are
        // drawn.
        if (!s->active || s->done) continue;
        if (s->model) s->model->Render();
        if (s->ring) s->ring->Render();
    }
}

// --- shot ------------------------------------------------------------------------------------------------

void CTaskFPS::ShotEvaluateSubTargets(const Korvo::CLine3D& ray, int bomb) {
    if (!ValidCell(level_, pose_)) return;
    CApp* app = GetApp();
    CAppCoordianteParameter* costumes = app ? app->GetCoordinateParameter() : nullptr;
    const unsigned now = Now();
    // The loop does not stop at a hit: one shot can score every sub-target that its ray meets.
    for (SubTarget* s : subTargetLists_[size_t(level_ - 1)][size_t(pose_ - 1)]) {
        if (!s->active || s->done || !s->shootable || !s->ring) continue;
        if (!s->ring->HitTest(ray, bomb, 1)) continue;
        s->ring->StartShootEffect();
        AddActiveShootEffect(s->ring->GetShootEffect());
        // Each sub-target scores once. It is not marked done, so after the hit it still finishes
        // its flight and spins out.
        s->shootable = 0;
        AddScore(s->score);
        bool collected = false;
        const auto item = subTargetItems_.find(s->item);
        // An item gives at most limit designs over all the sub-targets that carry it; with a limit
        // of 0 it gives none. Without a known item the hit only scores.
        if (item != subTargetItems_.end() && item->second.given < item->second.limit) {
            SubTargetItem& it = item->second;
            Korvo::CRandom random(now);
            for (auto design = it.designs.begin(); design != it.designs.end(); ++design) {
                // Each design gets a draw of its own, and a later one is reached only when those
                // before it were not given. With two obtainable designs at odds 0.2 and 0.5, the
                // second is given in about 0.8 * 0.5 = 0.4 of the hits.
                const float r = random.GetFloat(0.0f, 1.0f);
                if (r > design->odds) continue;
                // The call with 1 only decides whether the design can be collected, and a zero
                // result moves on to the next one. UnlockCollectedDesigns makes the call with 0
                // for what was collected.
                if (!costumes || !costumes->UnlockDesign(design->design, 1)) continue;
                // The same design can be listed under several items, so it is also checked against
                // everything collected so far.
                if (std::find(collectedDesigns_.begin(), collectedDesigns_.end(), design->design) !=
                    collectedDesigns_.end())
                    continue;
                collectedDesigns_.push_back(design->design);
                // Erasing keeps the item from giving this design again. It also invalidates the
                // iterator, so the loop must be left before its next step.
                it.designs.erase(design);
                ++it.given;
                collected = true;
                break;
            }
        }
        PlaySE(collected ? "get_item" : "shot_subtarget");
    }
}

void CTaskFPS::UnlockCollectedDesigns() {
    CApp* app = GetApp();
    if (CAppCoordianteParameter* costumes = app ? app->GetCoordinateParameter() : nullptr)
        for (const std::string& design : collectedDesigns_) costumes->UnlockDesign(design, 0);
    // The list is emptied even when there is no costume database, so a second call unlocks nothing
    // more.
    collectedDesigns_.clear();
}

}  // namespace Tavimora
