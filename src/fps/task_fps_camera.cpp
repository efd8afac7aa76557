// The shooting camera: walking, looking, turning to the heroine and zooming within the move limit and the
// stage collision in play, and the camera flights of the other phases.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"

namespace Tavimora {

using Korvo::Matrix4x4;
using Korvo::Vector3D;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Cuts a decaying velocity to exactly zero once it is within 0.0001 of it; damping by a factor
// each frame would otherwise leave an ever smaller drift.
float Settle(float v) { return std::fabs(v) <= 0.0001f ? 0.0f : v; }

}  // namespace

void CTaskFPS::SetMouseMoveSpeed(float start, float step, float maximum) {
    moveSpeed_[0] = start;
    moveSpeed_[1] = step;
    moveSpeed_[2] = maximum;
}

void CTaskFPS::SetMouseRotateSpeed(int threshold, float speed) {
    const float sensitivity = GetApp() && GetApp()->GetAppState() ? GetApp()->GetAppState()->GetMouseRotateSpeed() : 1.0f;
    rotateSpeeds_.push_back({threshold, speed * sensitivity});
}

void CTaskFPS::SetCameraInitialPosition(int level, int pose, float x, float y, float z) {
    if (ValidCell(level, pose)) Cell(level, pose).camera.position = {x, y, z};
}

void CTaskFPS::SetCameraInitialPose(int level, int pose, float yaw, float pitch) {
    if (!ValidCell(level, pose)) return;
    Cell(level, pose).camera.yaw = yaw;
    Cell(level, pose).camera.pitch = pitch;
}

// Appends one clip to a flight: kind 0 is the opening, 1 the break, 2 the level-up, 3 time up and
// result, 4 game over or a result with the heroine down, as UpdateCamera picks them. File and
// motion share an index. The loop flag belongs to the whole set, and the last call decides it.
void CTaskFPS::AddCameraMotion(int kind, const std::string& file, const std::string& motion, int loop) {
    if (kind < 0 || kind > 4) return;
    cameraSets_[size_t(kind)].files.push_back(file);
    cameraSets_[size_t(kind)].motions.push_back(motion);
    cameraSets_[size_t(kind)].loop = loop;
}

void CTaskFPS::ClearCameraMotion(int kind) {
    if (kind < 0 || kind > 4) return;
    cameraSets_[size_t(kind)].files.clear();
    cameraSets_[size_t(kind)].motions.clear();
    cameraSets_[size_t(kind)].index = 0;
}

// Brings the camera to rest and takes the height of the position as the standing height from which
// MoveCamera measures postures and jumps. The ready phase calls it on each tween step.
void CTaskFPS::ResetCamera(const Vector3D& position, float yaw, float pitch) {
    zoomTotal_ = zoomVelocity_ = 0.0f;
    velocity_ = turnVelocity_ = Vector3D();
    yaw_ = yaw;
    pitch_ = pitch;
    roll_ = 0.0f;
    standing_ = eye_ = position;
    target_ = eye_ + Vector3D(0, 0, 1);
    up_ = {0, 1, 0};
    if (Korvo::ICamera* camera = GetCamera()) {
        camera->SetLookAt(eye_, target_, up_);
        camera->Update();
    }
    // UpdateMouseLook takes the first threshold as its dead zone and the last one reached as its
    // speed, which needs an ascending list.
    std::sort(rotateSpeeds_.begin(), rotateSpeeds_.end(),
              [](const RotateSpeedStep& a, const RotateSpeedStep& b) { return a.threshold < b.threshold; });
    acceleration_ = moveSpeed_[0];
    zoom_ = 0.0f;
    // Leaves an angle of 5 degrees at full zoom: a field of view of 45 allows a zoom of 40. The
    // limit comes from fov_ at this moment, so a changed fov_ needs another reset.
    maxZoom_ = fov_ - 5.0f;
    posture_ = jump_ = 0;
    lastPitch_ = pitch_;
    lastYaw_ = yaw_;
    lastEye_ = eye_;
    lastTarget_ = target_;
}

void CTaskFPS::ResetCameraTo(int level, int pose) {
    if (!ValidCell(level, pose)) return;
    const CameraInitialPose& initial = Cell(level, pose).camera;
    ResetCamera(initial.position, initial.yaw, initial.pitch);
}

// Applies a step given in camera axes and rebuilds up_ and target_ from the current angles.
// UpdateCamera and UpdateStageCollision also pass a zero step, to refresh the view after setting
// eye_ back.
void CTaskFPS::MoveCamera(const Vector3D& move) {
    const Matrix4x4 r = Matrix4x4::RotationZXY(pitch_, yaw_, roll_);
    up_ = Vector3D(0, 1, 0).TransformNormal(r);
    Vector3D side = Vector3D(1, 0, 0).TransformNormal(r);
    Vector3D forward = Vector3D(0, 0, 1).TransformNormal(r);
    // Dropping the height keeps walking level. The vectors are not normalised again, so looking up
    // or down shortens the step: at a pitch of 60 degrees forward keeps half its length, and a
    // move.z of 2 walks 0.5.
    side.y = 0;
    forward.y = 0;
    if (!turnTween_.IsPlaying()) eye_ += forward * (move.z * 0.5f) + side * (move.x * 0.5f);
    eye_.y += move.y;
    const float h = standing_.y;
    // A jump overrides the posture. Going up stops 4 above the standing height; coming down, the
    // camera stands again once the eye drops below that height. Otherwise the posture sets the
    // floor: with h at 11, it is 5 for posture 1 and 1 for posture 2.
    if (jump_ == 1) {
        eye_.y = std::min(eye_.y, h + 4.0f);
    } else if (jump_ == 2) {
        if (eye_.y < h) {
            eye_.y = h;
            jump_ = posture_ = 0;
        }
    } else if (posture_ == 0) {
        eye_.y = h;
    } else if (posture_ == 1) {
        eye_.y = std::max(eye_.y, (h - 1.0f) / 2.0f);
    } else {
        eye_.y = std::max(eye_.y, 1.0f);
    }
    target_ = eye_ + Vector3D(0, 0, 1).TransformNormal(r);
}

// Turns held keys into a velocity that builds up while they are held and dies away after, and adds
// it to the caller's step for MoveCamera.
void CTaskFPS::UpdateKeyMove(Vector3D& move) {
    const float k = GetApp() ? std::max(1.0f, GetApp()->GetFrameSpeed()) : 1.0f;
    const float f = posture_ == 0 ? 1.0f : posture_ == 1 ? 0.5f : 0.25f;
    auto accelerate = [&](float& component, float sign) {
        // A key against the current motion first stops it and resets the acceleration, so turning
        // back costs one frame at rest and starts slowly.
        if (component * sign < 0.0f) {
            component = 0.0f;
            acceleration_ = moveSpeed_[0];
            return;
        }
        component += sign * f * k * acceleration_;
        component = std::clamp(component, -k * moveSpeed_[2], k * moveSpeed_[2]);
        acceleration_ += moveSpeed_[1];
    };
    const bool forward = IsKeyDown(Korvo::Key::Up) || IsKeyDown(Korvo::Key::W);
    const bool back = IsKeyDown(Korvo::Key::Down) || IsKeyDown(Korvo::Key::S);
    const bool right = IsKeyDown(Korvo::Key::Right) || IsKeyDown(Korvo::Key::D);
    const bool left = IsKeyDown(Korvo::Key::Left) || IsKeyDown(Korvo::Key::A);
    const bool strafe = right || left;
    if (forward) accelerate(velocity_.z, 1.0f);
    if (back) accelerate(velocity_.z, -1.0f);
    // On a diagonal both axes are cut to 0.8. Two full ones would add up to about 1.41 times the
    // straight speed; this brings it to about 1.13.
    if ((forward || back) && strafe) velocity_.z *= 0.8f;
    if (right) accelerate(velocity_.x, 1.0f);
    if (left) accelerate(velocity_.x, -1.0f);
    if ((forward || back) && strafe) velocity_.x *= 0.8f;
    const float h = standing_.y;
    if (!strafe && IsKeyTriggered(Korvo::Key::Space, Korvo::kKeyPushed, 0)) {
        if (jump_ == 1) {
            jump_ = 2;
            velocity_.y = -(h - 1.0f) / 10.0f;
        } else if (jump_ == 0) {
            // Postures go round 0, 1, 2 and back to 0. The downward push shrinks to 0.75 each
            // frame, so it adds up to four times its first value: with h at 11 it starts at -1 and
            // lowers the eye by about 4, from 11 to 7 and then to 3.
            posture_ = (posture_ + 1) % 3;
            velocity_.y = posture_ == 0 ? (h - 1.0f) / 4.5f : -(h - 1.0f) / 10.0f;
        }
    }
    // The free mode's jump, V: up, and on a second press down again.
    if (freeMode_ && !strafe && IsKeyTriggered(Korvo::Key::V, Korvo::kKeyPushed, 0)) {
        if (jump_ == 0) {
            jump_ = 1;
            velocity_.y = (h - 1.0f) / 10.0f * (posture_ == 1 ? 2.0f : posture_ == 2 ? 4.0f : 1.0f);
        } else if (jump_ == 1) {
            jump_ = 2;
            velocity_.y = -(h - 1.0f) / 10.0f;
        }
    }
    if (!forward && !back && !strafe) acceleration_ = moveSpeed_[0];
    move += velocity_;
    velocity_ = velocity_ * 0.75f;
    velocity_ = {Settle(velocity_.x), Settle(velocity_.y), Settle(velocity_.z)};
}

void CTaskFPS::UpdateMouseLook() {
    CApp* app = GetApp();
    const float k = app ? std::max(1.0f, app->GetFrameSpeed()) : 1.0f;
    Korvo::IMouse* mouse = GetMouse(0);
    int mx = mouse ? mouse->GetMoveX() : 0, my = mouse ? mouse->GetMoveY() : 0;
    if (CAppState* state = app ? app->GetAppState() : nullptr) {
        if (state->IsMouseXInverted()) mx = -mx;
        if (state->IsMouseYInverted()) my = -my;
    }
    auto speedOf = [&](int m) {
        float s = 0.0f;
        // Entry 0 is left out because it is the dead zone, so its speed has no effect. With
        // thresholds 2, 10 and 30 a move of 12 takes the speed of the second entry, and a move of
        // 5 adds nothing.
        for (size_t i = 1; i < rotateSpeeds_.size(); ++i)
            if (m >= rotateSpeeds_[i].threshold) s = rotateSpeeds_[i].speed;
        return s;
    };
    auto steer = [&](float& velocity, int m) {
        if (rotateSpeeds_.empty()) return;
        const int dead = rotateSpeeds_[0].threshold;
        if (m > dead) {
            velocity = velocity < 0.0f ? 0.0f : std::min(velocity + k * speedOf(m), 32.0f * k);
        } else if (m < -dead) {
            velocity = velocity > 0.0f ? 0.0f : std::max(velocity - k * speedOf(-m), -32.0f * k);
        }
    };
    steer(turnVelocity_.y, mx);
    steer(turnVelocity_.x, my);
    if (freeMode_) {
        // The free mode's roll keys, X and C.
        if (IsKeyDown(Korvo::Key::X)) turnVelocity_.z += 0.25f;
        if (IsKeyDown(Korvo::Key::C)) turnVelocity_.z -= 0.25f;
        turnVelocity_.z = std::clamp(turnVelocity_.z, -1.0f, 1.0f);
        roll_ = std::clamp(roll_ + turnVelocity_.z, -90.0f, 90.0f);
    }
    if ((IsKeyTriggered(Korvo::Key::LShift, Korvo::kKeyPushed, 0) ||
         IsKeyTriggered(Korvo::Key::RShift, Korvo::kKeyPushed, 0))) {
        yaw_ = yaw_ - std::trunc(yaw_ / 360.0f) * 360.0f;
        turnAngle_ = int(GetHeroineAngle());
        turnTween_.Start(yaw_, yaw_ + float(turnAngle_), 300, 0, 2);
    }
    // While the tween runs it owns the yaw, and mouse turning is damped without being applied;
    // pitch stays with the mouse.
    if (turnTween_.Update()) {
        yaw_ = *turnTween_.GetCurrent();
    } else {
        yaw_ += turnVelocity_.y;
    }
    pitch_ += turnVelocity_.x;
    turnVelocity_ = turnVelocity_ * 0.75f;
    turnVelocity_ = {Settle(turnVelocity_.x), Settle(turnVelocity_.y), Settle(turnVelocity_.z)};
    // At a limit the pitch is held and its speed turned round, so the view rebounds a little. The
    // two limits are put in order first because std::clamp needs the lower one before the higher.
    if (!(pitch_ > pitchMin_ && pitch_ < pitchMax_)) {
        pitch_ = std::clamp(pitch_, std::min(pitchMin_, pitchMax_), std::max(pitchMin_, pitchMax_));
        turnVelocity_.x = -turnVelocity_.x;
    }
}

// Gives the signed horizontal angle in degrees from the view to the heroine's spine. acos tells no
// side, so the view is turned by the positive angle as a trial: if she is 40 degrees to the other
// side, the trial ends 80 away and the answer is -40. Zero means no turn, also when the node is
// missing or she is straight above or below.
float CTaskFPS::GetHeroineAngle() {
    Korvo::ISceneModel* scene = heroine_ ? heroine_->GetSceneModel() : nullptr;
    Korvo::ISceneNode* spine = scene ? scene->FindNode("Bip01Spine") : nullptr;
    if (!spine) {
        std::fprintf(stderr, "FPS: the heroine has no node \"Bip01Spine\"; the camera does not turn\n");
        return 0.0f;
    }
    Vector3D a = spine->GetMatrix().GetPosition() - eye_;
    Vector3D v = target_ - eye_;
    a.y = v.y = 0;
    if (a.Length() == 0.0f || v.Length() == 0.0f) return 0.0f;
    a = a.Normalize();
    v = v.Normalize();
    const float angle = std::acos(std::clamp(a.Dot(v), -1.0f, 1.0f)) * 57.295776f;
    const Vector3D turned = v.TransformNormal(Matrix4x4::RotationY(angle));
    const float after = std::acos(std::clamp(a.Dot(turned), -1.0f, 1.0f)) * 57.295776f;
    return after > 1.0f ? -angle : angle;
}

void CTaskFPS::UpdateZoom() {
    Korvo::IMouse* mouse = GetMouse(0);
    const int wheel = mouse ? mouse->GetWheel() : Korvo::kWheelNone;
    if (lastWheel_ < 0) lastWheel_ = wheel;
    if (wheel == Korvo::kWheelDown) {
        // A notch against the last direction just stops the zoom; the next one in that direction
        // starts it.
        zoomVelocity_ = lastWheel_ == Korvo::kWheelUp ? 0.0f : zoomVelocity_ - 1.5f;
        lastWheel_ = Korvo::kWheelDown;
    } else if (wheel == Korvo::kWheelUp) {
        zoomVelocity_ = lastWheel_ == Korvo::kWheelDown ? 0.0f : zoomVelocity_ + 1.5f;
        lastWheel_ = Korvo::kWheelUp;
    }
    zoomTotal_ += zoomVelocity_;
    if (!(zoomTotal_ > 0.0f)) {
        zoomTotal_ = zoomVelocity_ = 0.0f;
        lastWheel_ = Korvo::kWheelNone;
        return;
    }
    zoom_ = std::clamp(zoom_ + zoomVelocity_, 0.0f, maxZoom_);
    // The speed fades to 0.6 each frame, so one notch from rest zooms by 1.5 + 0.9 + 0.54 and so
    // on, about 3.75 degrees in all.
    zoomVelocity_ = Settle(zoomVelocity_ * 0.6f);
}

// Tests the eye against the common collision model and then that of the current level and pose.
// The first one hit lets the eye slide along a face of its box; if the new place still hits either
// model, the eye returns to where it was in the last frame.
void CTaskFPS::UpdateStageCollision(const Vector3D& /*move*/) {
    CFpsModel* models[2] = {commonCollision_, Cell(level_, pose_).collision};
    bool slid = false;
    for (CFpsModel* model : models) {
        Korvo::ISceneModel* scene = model ? model->GetSceneModel() : nullptr;
        if (!scene || !scene->HitTestSegment(eye_, 128)) continue;
        Korvo::CBox box;
        if (scene->GetHitBox(box) < 0) continue;
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::fabs((lastEye_ - box.faces[i].point).Dot(box.faces[i].normal)) <
                std::fabs((lastEye_ - box.faces[best].point).Dot(box.faces[best].normal)))
                best = i;
        const Vector3D n = box.faces[best].normal;
        const Vector3D d = eye_ - lastEye_;
        // Takes the part along the normal out of the step, which needs a normal of length one: a
        // step of (3, 0, 2) against a normal of (1, 0, 0) leaves (0, 0, 2).
        eye_ = lastEye_ + d - n * d.Dot(n);
        velocity_ = Vector3D();
        MoveCamera({0, 0, 0});
        slid = true;
        break;
    }
    if (!slid) return;
    for (CFpsModel* model : models) {
        Korvo::ISceneModel* scene = model ? model->GetSceneModel() : nullptr;
        if (scene && scene->HitTestSegment(eye_, 0)) {
            eye_ = lastEye_;
            MoveCamera({0, 0, 0});
            return;
        }
    }
}

// Plays one frame of a flight: two nodes of the current clip's model give eye and target. When a
// clip ends the next one starts with a fade; after the last, a looping set begins again, while
// otherwise the opening goes on to ready and the level-up back to play.
void CTaskFPS::UpdateCameraFlight(int kind) {
    CameraMotionSet& set = cameraSets_[size_t(kind)];
    if (set.models.empty() || size_t(set.index) >= set.models.size()) return;
    CFpsModel* model = set.models[size_t(set.index)];
    model->UpdateTransform();
    Korvo::ISceneModel* scene = model->GetSceneModel();
    Korvo::ISceneNode* eye = scene ? scene->FindNode("Camera_box") : nullptr;
    Korvo::ISceneNode* target = scene ? scene->FindNode("Camera_target_box") : nullptr;
    if (eye && target) {
        eye_ = eye->GetMatrix().GetPosition();
        target_ = target->GetMatrix().GetPosition();
    } else {
        std::fprintf(stderr, "FPS: camera model %d lacks \"Camera_box\" or \"Camera_target_box\"; the camera stays\n",
                     kind);
    }
    if (!model->GetModel() || !model->GetModel()->IsMotionEnd(0)) return;
    ++set.index;
    if (size_t(set.index) < set.motions.size() || set.loop) {
        if (size_t(set.index) >= set.motions.size()) set.index = 0;
        if (size_t(set.index) < set.models.size()) {
            CFpsModel* next = set.models[size_t(set.index)];
            next->SetMotion(set.motions[size_t(set.index)], 0);
            if (next->GetSceneModel()) next->GetSceneModel()->SetMotionOffset(0.0f);
        }
        if (CApp* app = GetApp()) app->Fade(300, 0, kBlack, 1, 0);
        return;
    }
    set.index = 0;
    if (state_ == kStateOpening) EnterReady();
    else if (state_ == kStateLevelUp) ResumePlay();
}

// In play the mouse sets the angles first, so that MoveCamera walks along the new view, and the
// limits may then take the step back. The other phases set eye_ and target_ from a flight or a
// tween. All of them meet at the end, where the result is passed to the camera; an unlisted state
// returns before that.
void CTaskFPS::UpdateCamera() {
    Vector3D up(0, 1, 0);
    switch (state_) {
        case kStatePlay:
        case kStateCommandChange: {
            if (state_ == kStateCommandChange) zoom_ = zoomTotal_ = zoomVelocity_ = 0.0f;
            Vector3D move;
            // While the free mode's action panel is open the mouse and the keys belong to the panel.
            if (!(freeMode_ && panelOpen_)) {
                UpdateMouseLook();
                UpdateKeyMove(move);
                UpdateZoom();
            }
            MoveCamera(move);
            // The limit is a sphere about the world origin, height included. A step that leaves it
            // is tried again with its sideways part alone, then its forward part alone, so the
            // player glides along the edge; if both fail the eye stays put while the new angles
            // still apply.
            if (eye_.Length() >= moveLimit_) {
                eye_ = lastEye_;
                target_ = lastTarget_;
                MoveCamera({move.x, 0, 0});
                if (eye_.Length() >= moveLimit_) {
                    eye_ = lastEye_;
                    target_ = lastTarget_;
                    MoveCamera({0, 0, move.z});
                    if (eye_.Length() >= moveLimit_) {
                        eye_ = lastEye_;
                        target_ = lastTarget_;
                        MoveCamera({0, 0, 0});
                    }
                }
            } else {
                UpdateStageCollision(move);
            }
            // The next frame falls back on these, so they are taken after the limits have been
            // applied.
            lastPitch_ = pitch_;
            lastYaw_ = yaw_;
            lastEye_ = eye_;
            lastTarget_ = target_;
            up = up_;
            break;
        }
        case kStateOpening:
        case kStateBreak:
        case kStateLevelUp:
        case kStateTimeUp:
        case kStateResult:
        case kStateGameOver: {
            zoom_ = zoomTotal_ = zoomVelocity_ = 0.0f;
            int kind = 0;
            switch (state_) {
                case kStateBreak: kind = 1; break;
                case kStateLevelUp: kind = 2; break;
                case kStateTimeUp:
                case kStateResult: kind = heroineDown_ ? 4 : 3; break;
                case kStateGameOver: kind = 4; break;
                default: break;
            }
            UpdateCameraFlight(kind);
            break;
        }
        case kStateReady:
            zoom_ = zoomTotal_ = zoomVelocity_ = 0.0f;
            if (readyTween_.Update()) ResetCamera(*readyTween_.GetCurrent(), 0, 0);
            break;
        default: return;
    }
    if (Korvo::ICamera* camera = GetCamera()) {
        camera->SetProjection((fov_ - zoom_) * kDegreesToRadians, near_, far_);
        camera->SetLookAt(eye_, target_, up);
        camera->Update();
    }
    SetCameraPosition(eye_);
    SetCameraAngles(pitch_, yaw_, roll_);
    if (level_ != 4 && GetApp() && GetApp()->GetScene()) {
        // A zoom rate of 1 halves both depth-of-field values; a rate of 0 leaves them whole.
        const float h = 1.0f - 0.5f * GetZoomRate();
        GetApp()->GetScene()->SetDepthOfField(h * depthOfField_[0], h * depthOfField_[1]);
    }
}

}  // namespace Tavimora
