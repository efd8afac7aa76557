// Scene-model switches the shooting mode uses: render flags, draw modes and opacity, the never-drawn model
// flag of collision models, the motion offset of camera flights, and the hit boxes that stop the camera.
#include <algorithm>
#include <limits>

#include "model/scene_model.h"

namespace Korvo::Engine {

void SceneModel::SetRenderFlags(const char* /*file*/, const char* /*object*/, int flags) { renderFlags_ = flags; }

void SceneModel::SetDrawMode(const char* /*file*/, const char* /*object*/, int mode) { drawMode_ = mode; }

void SceneModel::SetAlpha(const char* /*file*/, const char* /*object*/, float alpha) { alpha_ = alpha; }

void SceneModel::SetModelFlags(int /*flags*/, int /*reserved*/) { modelFlagsSet_ = true; }

void SceneModel::SetMotionOffset(float frame) {
    const float offset = std::max(frame, 0.0f);
    for (int handle : active_) {
        const auto it = motions_.find(handle);
        if (it == motions_.end()) continue;
        const Motion* motion = MotionAt(handle);
        it->second.frame = motion ? std::min(offset, motion->length) : offset;
        it->second.lastTime = model_->Context().Now();
    }
}

int SceneModel::HitTestSegment(const Vector3D& point, int mode) {
    // Each object named "collision..." is a box: the bounds of its posed geometry.
    std::map<const Object*, std::pair<Vector3D, Vector3D>> bounds;
    for (const PosedPrimitive& posed : Pose(true)) {
        if (posed.object->name.rfind("collision", 0) != 0 || posed.positions.empty()) continue;
        auto [it, fresh] = bounds.try_emplace(posed.object, posed.positions.front(), posed.positions.front());
        for (const Vector3D& p : posed.positions) {
            it->second.first = {std::min(it->second.first.x, p.x), std::min(it->second.first.y, p.y),
                                std::min(it->second.first.z, p.z)};
            it->second.second = {std::max(it->second.second.x, p.x), std::max(it->second.second.y, p.y),
                                 std::max(it->second.second.z, p.z)};
        }
    }
    for (const auto& [object, box] : bounds) {
        const Vector3D& lo = box.first;
        const Vector3D& hi = box.second;
        const bool inside = point.x > lo.x && point.x < hi.x && point.y > lo.y && point.y < hi.y &&
                            point.z > lo.z && point.z < hi.z;
        if (!inside) continue;
        if (mode & 128) {
            hitBox_.faces[0] = {{lo.x, 0, 0}, {-1, 0, 0}};
            hitBox_.faces[1] = {{hi.x, 0, 0}, {1, 0, 0}};
            hitBox_.faces[2] = {{0, lo.y, 0}, {0, -1, 0}};
            hitBox_.faces[3] = {{0, hi.y, 0}, {0, 1, 0}};
            hitBox_.faces[4] = {{0, 0, lo.z}, {0, 0, -1}};
            hitBox_.faces[5] = {{0, 0, hi.z}, {0, 0, 1}};
            hasHitBox_ = true;
        }
        return 1;
    }
    return 0;
}

int SceneModel::GetHitBox(CBox& box) {
    if (!hasHitBox_) return -1;
    box = hitBox_;
    return 0;
}

}  // namespace Korvo::Engine
