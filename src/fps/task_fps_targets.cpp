// Target templates, target groups and their progression, the shot evaluation and time-outs, the heroine's
// hit parts and the stage collision files, and the list of hit effects being shown.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "app/app.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"
#include "gamelib/sprite.h"

namespace Tavimora {

// --- templates -------------------------------------------------------------------------------------

void CTaskFPS::AddTarget(const std::string& name) {
    // The first template of a name stays; the map holds plain pointers that ClearTarget releases,
    // so overwriting an entry would lose the old object.
    if (templates_.count(name)) return;
    templates_[name] = new CFpsTarget(this, name);
}

// An unknown name yields the shared CFpsTargetNull instance instead of a null pointer, and without
// the message that Template prints.
CFpsTarget* CTaskFPS::GetTargetTemplate(const std::string& name) {
    const auto it = templates_.find(name);
    return it == templates_.end() ? &CFpsTargetNull::Instance() : it->second;
}

namespace {

// The template of that name; null (the setter changes nothing) for an unknown one.
CFpsTarget* Template(std::map<std::string, CFpsTarget*>& table, const std::string& name) {
    const auto it = table.find(name);
    if (it != table.end()) return it->second;
    std::fprintf(stderr, "FPS: no target template \"%s\"\n", Os::ConsoleText(name).c_str());
    return nullptr;
}

}  // namespace

void CTaskFPS::SetTargetNullName(const std::string& name, const std::string& node) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetNullName(node);
}
void CTaskFPS::SetTargetOffsetPosition(const std::string& name, const Korvo::Vector3D& offset) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetOffset(offset);
}
void CTaskFPS::SetTargetRotate(const std::string& name, float x, float y, float z) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetRotation({x, y, z});
}
void CTaskFPS::SetTargetPoint(const std::string& name, unsigned points) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetPoint(points);
}
void CTaskFPS::SetTargetColor(const std::string& name, const ColorF& colour) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetColour(colour);
}
void CTaskFPS::SetTargetAliveTime(const std::string& name, unsigned ms) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetAliveTime(ms);
}
void CTaskFPS::SetTargetAppearDelayTime(const std::string& name, unsigned ms) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetAppearDelay(ms);
}
void CTaskFPS::SetTargetKeyFrame_DelayTime(const std::string& name, unsigned delay) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetKeyFrameDelay(delay);
}
void CTaskFPS::SetTargetKeyFrame_PositionRate(const std::string& name, float rate) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetKeyFrameRate(rate);
}
void CTaskFPS::SetTargetShootTiming(const std::string& name, float t0, float t1, float t2, float t3, float t4) {
    if (CFpsTarget* t = Template(templates_, name)) t->SetShootTiming(t0, t1, t2, t3, t4);
}

void CTaskFPS::ClearTarget() {
    // The groups hold their own copies of the templates, so both sets are emptied here; after
    // this, templates must be added again before AddTargetGroup can find one.
    ClearAllTargetGroups();
    for (auto& [name, target] : templates_) target->Release();
    templates_.clear();
}

// Equips the copies held by the groups, not the templates, so a target added to a group after this
// call has no models or anchor from it. The sub-targets follow at the end and supply the return
// value.
int CTaskFPS::SetupTargets() {
    if (freeMode_) return 0;  // no targets and no sub-targets in free shooting
    CApp* app = GetApp();
    Korvo::ISceneModel* box = targetBox_ ? targetBox_->GetSceneModel() : nullptr;
    for (int level = 1; level <= kLevels; ++level)
        for (int pose = 1; pose <= kPoses; ++pose)
            for (TargetGroup& group : Cell(level, pose).groups)
                for (CFpsTarget* target : group.targets) {
                    if (app) {
                        // The application's target models are numbered 0 core, 1 glow, 2 ring,
                        // which is not the order of these three calls.
                        target->CreateCoreModel(app, app->GetTargetModel(0));
                        target->CreateRingModel(app, app->GetTargetModel(2));
                        target->CreateGlowModel(app, app->GetTargetModel(1));
                        target->CreateShootEffect();
                        const std::vector<Korvo::IModel*>& effects = app->GetEffectModels();
                        for (size_t k = 0; k < effects.size(); ++k)
                            target->CreateEffectModels(app, int(k), effects[k]);
                    }
                    // The null name set on the template is looked up as a node of the target box
                    // model; without that model the anchor is null.
                    target->SetAnchorNode(box ? box->FindNode(target->GetNullName().c_str()) : nullptr);
                    target->SetHitNodeName("if_target02");
                }
    return SetupSubTargets();
}

void CTaskFPS::RenderTargets() {
    // With no group running the sub-targets are not drawn either, because their call comes after
    // this return.
    if (currentGroup_ < 0) return;
    for (CFpsTarget* target : Cell(level_, pose_).groups[size_t(currentGroup_)].live) target->Render();
    RenderSubTargets();
}

// --- groups ----------------------------------------------------------------------------------------

CTaskFPS::TargetGroup* CTaskFPS::GetGroup(int level, int pose, unsigned group) {
    // Levels and poses count from 1 but groups from 0. A negative group passed by a caller wraps
    // to a huge unsigned value and is refused as well.
    if (!ValidCell(level, pose) || group >= unsigned(kGroups)) return nullptr;
    return &Cell(level, pose).groups[group];
}

void CTaskFPS::SetRandomAppear(int level, int pose, int flag) {
    if (ValidCell(level, pose)) Cell(level, pose).randomOrder = flag;
}

void CTaskFPS::AddTargetGroup(int level, int pose, unsigned group, const std::string& name) {
    TargetGroup* g = GetGroup(level, pose, group);
    if (!g) return;
    const auto it = templates_.find(name);
    if (it == templates_.end()) {
        std::fprintf(stderr, "FPS: no target template \"%s\"; group %u gets no target\n", Os::ConsoleText(name).c_str(),
                     group);
        return;
    }
    // The group gets an object of its own, built from the template as it stands now, and
    // ClearTargetGroup releases it. One template can therefore serve several groups, or the same
    // group more than once.
    g->targets.push_back(new CFpsTarget(*it->second));
}

void CTaskFPS::SetTargetGroupDelayTime(int level, int pose, unsigned group, unsigned slot, unsigned delay) {
    TargetGroup* g = GetGroup(level, pose, group);
    if (!g || slot >= unsigned(kDelaySlots)) return;
    // Skipped slots are filled with 0: setting slot 3 on an empty list makes four entries, of
    // which 0 to 2 are zero. A slot stands for a place in the live list, not for a particular
    // target.
    if (slot >= g->delays.size()) g->delays.resize(size_t(slot) + 1, 0);
    g->delays[slot] = delay;
}

void CTaskFPS::SetRandomAppearGroup(int level, int pose, unsigned group, int flag, unsigned count) {
    if (TargetGroup* g = GetGroup(level, pose, group)) {
        // With the flag set, UpdateTargetGroups draws this many distinct targets each time the
        // group starts; with 0 it takes all of them and ignores the count.
        g->pick = flag;
        g->pickCount = count;
    }
}

void CTaskFPS::ClearTargetGroup(int level, int pose) {
    if (!ValidCell(level, pose)) return;
    // The running group is dropped when it belongs to this cell, since its live list points at the
    // targets released below.
    if (level == level_ && pose == pose_) currentGroup_ = -1;
    for (TargetGroup& g : Cell(level, pose).groups) {
        for (CFpsTarget* target : g.targets) {
            // The effect list holds plain pointers obtained from the targets, so the entry has to
            // go before its target is released, or UpdateShootEffects could touch a dead object.
            shotEffects_.remove(target->GetShootEffect());
            target->Release();
        }
        g.targets.clear();
        g.live.clear();
        g.delays.clear();
        g.pick = 0;
    }
}

void CTaskFPS::ClearAllTargetGroups() {
    for (int level = 1; level <= kLevels; ++level)
        for (int pose = 1; pose <= kPoses; ++pose) {
            ClearTargetGroup(level, pose);
            // ClearTargetGroup leaves the random order flag alone, so clearing a single cell keeps
            // it; only this full clear resets it.
            Cell(level, pose).randomOrder = 0;
        }
    currentGroup_ = -1;
}

void CTaskFPS::ResetTargetRound(int level, int pose) {
    if (!ValidCell(level, pose)) return;
    for (TargetGroup& g : Cell(level, pose).groups) {
        for (CFpsTarget* target : g.targets) target->Reset();
        g.live.clear();
    }
    currentGroup_ = -1;
    // UpdateTargets and ShotEvaluate compare this counter while walking their copied lists, and
    // stop once it has changed. The targets are only reset here, not released, so the copied
    // pointers stay valid.
    ++roundResets_;
}

void CTaskFPS::StartGroupProgression() {
    // Sets the state as if a group had just ended, so the first group starts after the same pause
    // as later ones.
    currentGroup_ = -1;
    groupFinished_ = 1;
    finishTime_ = Now();
}

int CTaskFPS::IsGroupDone() {
    if (currentGroup_ < 0) return 0;
    for (CFpsTarget* target : Cell(level_, pose_).groups[size_t(currentGroup_)].live)
        if (!target->IsDone()) return 0;
    // The finish time is taken only on the first call that finds the group done; later calls would
    // otherwise keep pushing the pause forward. An empty live list counts as done.
    if (!groupFinished_) {
        groupFinished_ = 1;
        finishTime_ = Now();
    }
    return 1;
}

// Moves from one group to the next: wait until the running one is done, let the pause pass, choose
// a group, fill its live list from its targets and start them. After ResetTargetRound there is no
// current group, but nothing starts until groupFinished_ is set, as StartGroupProgression does.
void CTaskFPS::UpdateTargetGroups() {
    CApp* app = GetApp();
    if (state_ == kStateCommand) return;
    if (level_ == 4 && app && app->GetFadeSprite() && app->GetFadeSprite()->IsFading()) return;
    // IsGroupDone also records the finish time that the pause below is measured from, so this
    // check has to come first.
    if (currentGroup_ >= 0 && !IsGroupDone()) return;
    const unsigned now = Now();
    // The unsigned difference stays right when the clock wraps. With a finish time of 1000 the
    // next group starts at 1400 at the earliest.
    if (!groupFinished_ || now - finishTime_ < 400) return;
    groupFinished_ = 0;
    Situation& cell = Cell(level_, pose_);
    auto filled = [&](int i) { return !cell.groups[size_t(i)].targets.empty(); };
    if (cell.randomOrder) {
        // Another filled group than the previous one, drawn at random; when there is none, the previous one
        // again (or none at all), so the draw always ends.
        const int previous = currentGroup_;
        int others = 0;
        for (int i = 0; i < kGroups; ++i)
            if (filled(i) && i != previous) ++others;
        if (others == 0) {
            currentGroup_ = previous >= 0 && filled(previous) ? previous : -1;
            if (currentGroup_ < 0) {
                // No group of this cell has targets; the finished state is set again so that the
                // search repeats after another pause.
                groupFinished_ = 1;
                finishTime_ = now;
                return;
            }
        } else {
            Korvo::CRandom random(now);
            unsigned k = 0;
            // Draws until a filled group other than the previous one comes up. currentGroup_ still
            // equals previous on entry, so at least one draw is made, and each further draw uses a
            // new seed.
            while (!(currentGroup_ != previous && currentGroup_ >= 0 && filled(currentGroup_))) {
                currentGroup_ = random.GetInt(0, kGroups - 1);
                ++k;
                random.Seed(now + k);
            }
        }
    } else {
        // In fixed order the next filled group is taken, and group 0 when none follows. With
        // groups 0 and 2 filled, 0 leads to 2 and 2 leads back to 0.
        const int start = currentGroup_ + 1;
        currentGroup_ = 0;
        for (int i = start; i < kGroups; ++i)
            if (filled(i)) {
                currentGroup_ = i;
                break;
            }
    }
    TargetGroup& group = cell.groups[size_t(currentGroup_)];
    group.live.clear();
    if (!group.pick) {
        group.live = group.targets;
    } else {
        // The cap is needed for the loop below to end: it collects distinct indices, and a count
        // of 5 with 3 targets could never be reached. Here n becomes 3.
        const size_t n = std::min<size_t>(group.pickCount, group.targets.size());
        Korvo::CRandom random;
        std::set<int> picked;
        unsigned k = 0;
        while (picked.size() < n) {
            ++k;
            random.Seed(now + k);
            picked.insert(random.GetInt(0, int(group.targets.size()) - 1));
        }
        // The set is sorted, so drawing 4 and then 1 makes target 1 live before target 4.
        for (int i : picked) group.live.push_back(group.targets[size_t(i)]);
    }
    // Delays go by place in the live list: if targets 1 and 4 were drawn, they get the delays of
    // slots 0 and 1.
    for (size_t j = 0; j < group.live.size(); ++j)
        group.live[j]->SetAppearDelay(group.Delay(j));
    for (CFpsTarget* target : group.live) target->Start(now);
}

void CTaskFPS::UpdateTargets() {
    if (currentGroup_ < 0) return;
    const unsigned now = Now();
    // A copy: a miss can change the level and so reset the round (and the live list) under the walk.
    const std::vector<CFpsTarget*> live = Cell(level_, pose_).groups[size_t(currentGroup_)].live;
    const int resets = roundResets_;
    for (CFpsTarget* target : live) {
        target->Update(now);
        if (!target->IsTimedOut(now)) continue;
        target->Expire();
        // The target has already expired at this point; in the command state and on level 4 a
        // time-out just carries no miss penalty.
        if (state_ == kStateCommand || level_ == 4) continue;
        target->StartShootEffect();
        AddJudgementPopup(4, target->GetWorldPosition());
        AddGradeCount(4, 1);
        SetCombo(0);
        AddTension(tensionGainRate_ * tensionShot_[4]);
        // The penalties above may have reset the round, and the rest of the copied list belongs to
        // the old one.
        if (roundResets_ != resets) break;
    }
    UpdateSubTargets();
}

// --- shot ----------------------------------------------------------------------------------------

int CTaskFPS::ShotEvaluate(const Korvo::CLine3D& ray, int bomb) {
    // Scores every live target the ray hits, so one shot can count several times. The result is 1
    // only for a hit on these targets; a hit among the sub-targets does not change it.
    if (currentGroup_ < 0) return 0;
    const unsigned now = Now();
    int result = 0;
    bool goodSound = false, badSound = false;
    const std::vector<CFpsTarget*> live = Cell(level_, pose_).groups[size_t(currentGroup_)].live;
    const int resets = roundResets_;
    // Kept from the start of the shot, because scoring a target can change the level while the
    // walk goes on.
    const int level = level_, pose = pose_;
    for (CFpsTarget* target : live) {
        if (!target->HitTest(ray, bomb, 0)) continue;
        result = 1;
        ++targetHitCount_;
        int g = target->JudgeTiming(now);
        char name[64];
        std::memset(name, 0, sizeof name);
        float e = 0.0f;
        if (bomb) {
            // A bomb always gets grade 3, whatever the timing, and earns no points for a hit part.
            g = 3;
        } else {
            Korvo::ISceneModel* scene = heroine_ ? heroine_->GetSceneModel() : nullptr;
            // Grade 3 requires that the ray also meets the heroine: a 2 on her rises to 3, and a 3
            // beside her falls to 2. The mesh name found selects the hit part, whose points are
            // added without the grade's factor.
            if (scene && scene->PickMesh(eye_, ray, name, sizeof name)) {
                ++heroineHitCount_;
                const auto& parts = Cell(level, pose).hitParts;
                const auto part = parts.find(name);
                if (part != parts.end()) e += float(part->second->GetPoint());
                if (g == 2) g = 3;
            } else if (g == 3) {
                g = 2;
            }
        }
        // On level 4 the grades 0 and 4 count as 1, so a hit there does not break the combo. This
        // must precede the table look-ups, which all use the final grade.
        if (level == 4 && (g == 0 || g == 4)) g = 1;
        e += float(target->GetPoint()) * scoreOdds_[g];
        SetVital(GetVital() + vitalShot_[g]);
        if (g >= 1 && g <= 3) {
            AddCombo(1);
            // Each of the two sounds plays at most once per shot, however many targets it hits.
            if (!goodSound) PlaySE("good_shot");
            goodSound = true;
        } else {
            SetCombo(0);
            if (!badSound) PlaySE("bad_shot");
            badSound = true;
        }
        const float d = tensionGainRate_ * tensionShot_[g];
        // A gain that would reach 1000 is dropped whole, and the gain rate then stays as it is. At
        // 990 a gain of 9 is added, but one of 10 is not.
        if (tension_ + d < 1000.0f) {
            AddTension(d);
            tensionGainRate_ *= tensionBias_;
        }
        // Whole steps of comboBias_ count, with a bias below 1 taken as 1 to avoid dividing by
        // zero. A combo of 25 with bias 10 gives 2; with e at 100 and a scale of 0.5 the score is
        // 100 + 100.
        const unsigned q = combo_ / unsigned(comboBias_ < 1 ? 1 : comboBias_);
        AddScore(int(e) + int(comboScale_ * (float(q) * e)));
        target->StartShootEffect();
        AddActiveShootEffect(target->GetShootEffect());
        AddJudgementPopup(g, target->GetWorldPosition());
        AddGradeCount(g, 1);
        if (roundResets_ != resets) break;
    }
    ShotEvaluateSubTargets(ray, bomb);
    return result;
}

void CTaskFPS::AddFpsCollision(int level, int pose, const std::string& name, unsigned points) {
    if (!ValidCell(level, pose)) return;
    auto& parts = Cell(level, pose).hitParts;
    // A part of the same name is replaced; the old object is released first because the map holds
    // the only pointer to it here.
    if (const auto it = parts.find(name); it != parts.end()) {
        it->second->Release();
        parts.erase(it);
    }
    parts[name] = new CFpsCollision(name, heroine_, points);
}

void CTaskFPS::ClearFpsCollision(int level, int pose) {
    if (!ValidCell(level, pose)) return;
    for (auto& [name, part] : Cell(level, pose).hitParts) part->Release();
    Cell(level, pose).hitParts.clear();
}

void CTaskFPS::ClearAllFpsCollisions() {
    for (int level = 1; level <= kLevels; ++level)
        for (int pose = 1; pose <= kPoses; ++pose) ClearFpsCollision(level, pose);
}

void CTaskFPS::SetStageExclusiveCollision(int level, int pose, const std::string& file) {
    if (ValidCell(level, pose)) Cell(level, pose).collisionFile = file;
}

void CTaskFPS::ClearStageCollision() {
    // File names and loaded collisions are dropped together, for the common stage and for each
    // cell.
    commonCollisionFile_.clear();
    SafeRelease(commonCollision_);
    for (auto& row : situations_)
        for (Situation& cell : row) {
            cell.collisionFile.clear();
            SafeRelease(cell.collision);
        }
}

// --- hit effects ---------------------------------------------------------------------------------

void CTaskFPS::AddActiveShootEffect(CTargetShootEffect* effect) {
    // A target hit again while its effect is still showing hands in the same pointer; a second
    // entry would update and draw it twice per pass.
    if (effect && std::find(shotEffects_.begin(), shotEffects_.end(), effect) == shotEffects_.end())
        shotEffects_.push_back(effect);
}

void CTaskFPS::UpdateShootEffects() {
    for (CTargetShootEffect* effect : shotEffects_) effect->Update();
    // Finished effects are only taken off the list, not released, since the list merely borrows
    // them from their targets.
    shotEffects_.remove_if([](CTargetShootEffect* effect) { return effect->IsFinished(); });
}

void CTaskFPS::RenderShootEffects() {
    for (CTargetShootEffect* effect : shotEffects_) effect->Render();
}

}  // namespace Tavimora
