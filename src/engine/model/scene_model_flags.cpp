// Scene-model switches the shooting mode uses: render flags, draw modes and opacity, the never-drawn model
// flag of collision models, the motion offset of camera flights, and the hit boxes that stop the camera.
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/model_queue.h"
#include "model/scene_model.h"

namespace Korvo::Engine {

namespace {

float ScaleOf(const Matrix4x4& m) { return Vector3D(m.m[0][0], m.m[0][1], m.m[0][2]).Length(); }

}  // namespace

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
    // Figure hit volumes: the primary instance's room (the boxes round its parts over its playing motions), each
    // box rounded out by the node's margin: a point is inside when it lies within the margin of a box. Of the
    // boxes the point is in, the one it is least deep in is hit.
    const std::vector<Node>& nodes = model_->Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].figureMargin < 0.0f) continue;
        const auto queue = queue_.lock();
        SceneModel* figure = queue ? queue->Primary() : nullptr;
        if (figure == nullptr || figure == this) break;
        const float margin = nodes[i].figureMargin * ScaleOf(NodeMatrix(int(i)));
        const FigureBox* hit = nullptr;
        float hitDepth = std::numeric_limits<float>::infinity();
        Vector3D hitOff;  // from the nearest point of the box to the point, zero inside the box
        for (const FigureBox& box : figure->FigureExtent()) {
            Vector3D off;
            float inner = std::numeric_limits<float>::infinity();
            for (int k = 0; k < 3; ++k) {
                const float d = point.Dot(box.axis[k]);
                if (d < box.lo[k]) {
                    off += box.axis[k] * (d - box.lo[k]);
                } else if (d > box.hi[k]) {
                    off += box.axis[k] * (d - box.hi[k]);
                } else {
                    inner = std::min({inner, d - box.lo[k], box.hi[k] - d});
                }
            }
            const float distance = off.Length();
            const float depth = distance > 0.0f ? margin - distance : margin + inner;
            if (depth > 0.0f && depth < hitDepth) {
                hitDepth = depth;
                hit = &box;
                hitOff = off;
            }
        }
        if (hit == nullptr) continue;
        if (mode & 128) {
            const float distance = hitOff.Length();
            if (distance > 0.0f) {
                // Beside the box: the face is the plane the margin's rounding touches there, across the way from
                // the box to the point; the other five lie beyond the box.
                const Vector3D n = hitOff / distance;
                const Vector3D q = point - hitOff;
                const Vector3D pick = std::fabs(n.y) < 0.9f ? Vector3D(0, 1, 0) : Vector3D(1, 0, 0);
                Vector3D u = pick.Cross(n);
                u = u / u.Length();
                const Vector3D v = n.Cross(u);
                float reach = margin;
                Vector3D centre;
                for (int k = 0; k < 3; ++k) {
                    reach += hit->hi[k] - hit->lo[k];
                    centre += hit->axis[k] * (0.5f * (hit->lo[k] + hit->hi[k]));
                }
                hitBox_.faces[0] = {q - n * reach, -n};
                hitBox_.faces[1] = {q + n * margin, n};
                hitBox_.faces[2] = {centre - u * reach, -u};
                hitBox_.faces[3] = {centre + u * reach, u};
                hitBox_.faces[4] = {centre - v * reach, -v};
                hitBox_.faces[5] = {centre + v * reach, v};
            } else {
                for (int k = 0; k < 3; ++k) {
                    hitBox_.faces[2 * k] = {hit->axis[k] * (hit->lo[k] - margin), -hit->axis[k]};
                    hitBox_.faces[2 * k + 1] = {hit->axis[k] * (hit->hi[k] + margin), hit->axis[k]};
                }
            }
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
