// Ray tests of a scene model against its posed geometry (for picking and the shooting mode's targets).
#include <cstring>
#include <limits>

#include "model/scene_model.h"

namespace Korvo::Engine {

namespace {

// Möller-Trumbore: the segment parameter (0..1) where it meets the triangle, or a negative value.
float SegmentHitsTriangle(const Vector3D& start, const Vector3D& direction, const Vector3D& a, const Vector3D& b,
                          const Vector3D& c) {
    const Vector3D e1 = b - a, e2 = c - a;
    const Vector3D p = direction.Cross(e2);
    const float det = e1.Dot(p);
    if (std::fabs(det) < 1e-12f) return -1.0f;
    const float inv = 1.0f / det;
    const Vector3D s = start - a;
    const float u = s.Dot(p) * inv;
    if (u < 0.0f || u > 1.0f) return -1.0f;
    const Vector3D q = s.Cross(e1);
    const float v = direction.Dot(q) * inv;
    if (v < 0.0f || u + v > 1.0f) return -1.0f;
    const float t = e2.Dot(q) * inv;
    return t >= 0.0f && t <= 1.0f ? t : -1.0f;
}

// The nearest hit of the segment on the triangles (segment parameter), or a negative value.
float NearestHit(const CLine3D& ray, const std::vector<Vector3D>& positions, const std::vector<std::uint32_t>& indices) {
    const Vector3D direction = ray.end - ray.start;
    float best = -1.0f;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const float hit = SegmentHitsTriangle(ray.start, direction, positions[indices[t]], positions[indices[t + 1]],
                                              positions[indices[t + 2]]);
        if (hit >= 0.0f && (best < 0.0f || hit < best)) best = hit;
    }
    return best;
}

}  // namespace

int SceneModel::HitTestNode(const char* node, const Matrix4x4& world, const CLine3D& ray) {
    if (node == nullptr || *node == '\0') return 0;
    const int index = model_->FindNode(node);
    if (index < 0) return 0;
    // The objects hanging on the node, in their own space, placed by `world`.
    for (const File& file : model_->Files())
        for (const auto& object : file.objects) {
            if (object->node != index) continue;
            for (const Primitive& primitive : object->primitives) {
                std::vector<Vector3D> placed(primitive.positions.size());
                for (size_t i = 0; i < placed.size(); ++i) placed[i] = primitive.positions[i].TransformCoord(world);
                if (NearestHit(ray, placed, primitive.indices) >= 0.0f) return 1;
            }
        }
    return 0;
}

int SceneModel::PickMesh(const Vector3D& eye, const CLine3D& ray, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    const Vector3D direction = ray.end - ray.start;
    float bestDistance = std::numeric_limits<float>::max();
    const Object* best = nullptr;
    for (const PosedPrimitive& posed : Pose(true)) {
        const float t = NearestHit(ray, posed.positions, posed.primitive->indices);
        if (t < 0.0f) continue;
        const float distance = (ray.start + direction * t - eye).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = posed.object;
        }
    }
    if (best == nullptr) return 0;
    if (buffer && size > 0) {
        const size_t n = std::min(best->name.size(), size_t(size - 1));
        std::memcpy(buffer, best->name.data(), n);
        buffer[n] = '\0';
    }
    return 1;
}

}  // namespace Korvo::Engine
