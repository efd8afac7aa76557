// Posing a scene model's geometry: morphs, then skinning by up to four joints a vertex (or the object's node).
// The geometry drawn each frame is kept between frames; a primitive is posed again only when something it is
// posed from changed (its joints' matrices, its node's matrix, its morph weights, the world matrix).
#include <algorithm>
#include <cstring>

#include "model/scene_model.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Korvo::Engine {

namespace {

bool SameBits(const void* a, const void* b, std::size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

// Vector3D::TransformCoord and TransformNormal written out, the same float operations in the same order
// (a division by a w of exactly 1 changes nothing and is left out).
inline void TransformCoordInto(const Vector3D& v, const Matrix4x4& m, float& rx, float& ry, float& rz) {
    const auto& a = m.m;
    rx = v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0] + a[3][0];
    ry = v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1] + a[3][1];
    rz = v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2] + a[3][2];
    const float rw = v.x * a[0][3] + v.y * a[1][3] + v.z * a[2][3] + a[3][3];
    if (rw != 0.0f && rw != 1.0f) {
        rx = rx / rw;
        ry = ry / rw;
        rz = rz / rw;
    }
}

inline void TransformNormalInto(const Vector3D& v, const Matrix4x4& m, float& rx, float& ry, float& rz) {
    const auto& a = m.m;
    rx = v.x * a[0][0] + v.y * a[1][0] + v.z * a[2][0];
    ry = v.x * a[0][1] + v.y * a[1][1] + v.z * a[2][1];
    rz = v.x * a[0][2] + v.y * a[1][2] + v.z * a[2][2];
}

// The determinant of a matrix's linear part: negative when it mirrors.
float Determinant3(const Matrix4x4& m) {
    const auto& a = m.m;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

}  // namespace

void SceneModel::PosePrimitive(const Object& object, const Primitive& primitive, const std::vector<Matrix4x4>& skin,
                               const MorphWeightList& morphs, PosedPrimitive& out) const {
    const size_t n = primitive.positions.size();
    const bool skinned = object.Skinned() && primitive.weights.size() == n * 4;
    // What this primitive is posed from; when all of it is as last time, so is the geometry.
    static thread_local std::vector<float> weights;
    weights.resize(primitive.morphs.size());
    for (size_t t = 0; t < primitive.morphs.size(); ++t) {
        const std::string& target = primitive.morphs[t].name;
        const auto w = std::find_if(morphs.begin(), morphs.end(), [&target](const auto& m) { return *m.first == target; });
        weights[t] = w == morphs.end() ? 0.0f : w->second;
    }
    const Matrix4x4 rigid = !skinned && object.node >= 0 ? NodeMatrix(object.node) : world_;
    const size_t joints = skinned ? skin.size() : 0;
    if (out.posed && out.positions.size() == n && SameBits(&out.fromRigid, &rigid, sizeof rigid) &&
        out.fromSkin.size() == joints && SameBits(out.fromSkin.data(), skin.data(), joints * sizeof(Matrix4x4)) &&
        out.fromMorphs.size() == weights.size() &&
        SameBits(out.fromMorphs.data(), weights.data(), weights.size() * sizeof(float))) {
        return;
    }
    out.fromRigid = rigid;
    out.fromSkin.assign(skin.begin(), skin.begin() + std::ptrdiff_t(joints));
    out.fromMorphs.assign(weights.begin(), weights.end());
    out.posed = true;
    // A skinned primitive is taken as mirrored with the model's world matrix: its joints' matrices carry their
    // bind pose's own mirroring away (a mirrored bone's inverse bind matrix is mirrored too).
    out.mirrored = Determinant3(rigid) < 0.0f;

    out.positions.assign(primitive.positions.begin(), primitive.positions.end());
    for (size_t t = 0; t < primitive.morphs.size(); ++t) {
        const float w = out.fromMorphs[t];
        if (w == 0.0f) continue;
        const std::vector<Vector3D>& offsets = primitive.morphs[t].positions;
        for (size_t i = 0; i < n; ++i) out.positions[i] += offsets[i] * w;
    }
    out.normals.resize(n);
    if (skinned) {
        const float* vertexWeights = primitive.weights.data();
        const std::uint16_t* vertexJoints = primitive.joints.data();
#if defined(__SSE2__)
        // The same as the loop below, with x, y, z (and w) in the lanes of one register: each lane takes the
        // same multiplications and additions in the same order, so the posed figure is the same to the bit.
        for (size_t i = 0; i < n; ++i) {
            const Vector3D base = out.positions[i];
            const Vector3D& normal = primitive.normals[i];
            const __m128 bx = _mm_set1_ps(base.x), by = _mm_set1_ps(base.y), bz = _mm_set1_ps(base.z);
            const __m128 nx = _mm_set1_ps(normal.x), ny = _mm_set1_ps(normal.y), nz = _mm_set1_ps(normal.z);
            __m128 position = _mm_setzero_ps(), direction = _mm_setzero_ps();
            float total = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const float w = vertexWeights[i * 4 + size_t(k)];
                if (w <= 0.0f) continue;
                const auto& a = skin[vertexJoints[i * 4 + size_t(k)]].m;
                const __m128 row0 = _mm_loadu_ps(a[0]), row1 = _mm_loadu_ps(a[1]), row2 = _mm_loadu_ps(a[2]);
                __m128 p = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(bx, row0), _mm_mul_ps(by, row1)),
                                                 _mm_mul_ps(bz, row2)),
                                      _mm_loadu_ps(a[3]));
                const float rw = _mm_cvtss_f32(_mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)));
                if (rw != 0.0f && rw != 1.0f) p = _mm_div_ps(p, _mm_set1_ps(rw));
                const __m128 d =
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, row0), _mm_mul_ps(ny, row1)), _mm_mul_ps(nz, row2));
                const __m128 weight = _mm_set1_ps(w);
                position = _mm_add_ps(position, _mm_mul_ps(p, weight));
                direction = _mm_add_ps(direction, _mm_mul_ps(d, weight));
                total += w;
            }
            if (total <= 0.0f) {
                out.positions[i] = base.TransformCoord(world_);
                out.normals[i] = normal.TransformNormal(world_);
                continue;
            }
            if (total != 1.0f) position = _mm_div_ps(position, _mm_set1_ps(total));
            alignas(16) float p[4], d[4];
            _mm_store_ps(p, position);
            _mm_store_ps(d, direction);
            out.positions[i] = Vector3D(p[0], p[1], p[2]);
            out.normals[i] = Vector3D(d[0], d[1], d[2]);
        }
#else
        for (size_t i = 0; i < n; ++i) {
            const Vector3D base = out.positions[i];
            const Vector3D& normal = primitive.normals[i];
            float px = 0.0f, py = 0.0f, pz = 0.0f, nx = 0.0f, ny = 0.0f, nz = 0.0f;
            float total = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const float w = vertexWeights[i * 4 + size_t(k)];
                if (w <= 0.0f) continue;
                const Matrix4x4& m = skin[vertexJoints[i * 4 + size_t(k)]];
                float x, y, z;
                TransformCoordInto(base, m, x, y, z);
                px += x * w;
                py += y * w;
                pz += z * w;
                TransformNormalInto(normal, m, x, y, z);
                nx += x * w;
                ny += y * w;
                nz += z * w;
                total += w;
            }
            if (total <= 0.0f) {
                out.positions[i] = base.TransformCoord(world_);
                out.normals[i] = normal.TransformNormal(world_);
                continue;
            }
            if (total != 1.0f) {
                px = px / total;
                py = py / total;
                pz = pz / total;
            }
            out.positions[i] = Vector3D(px, py, pz);
            out.normals[i] = Vector3D(nx, ny, nz);
        }
#endif
    } else {
        for (size_t i = 0; i < n; ++i) {
            float x, y, z;
            TransformCoordInto(out.positions[i], rigid, x, y, z);
            out.positions[i] = Vector3D(x, y, z);
            TransformNormalInto(primitive.normals[i], rigid, x, y, z);
            out.normals[i] = Vector3D(x, y, z);
        }
    }
}

void SceneModel::PoseInto(bool withCollision, std::vector<PosedPrimitive>& out) const {
    MorphWeightList& morphs = morphScratch_;
    MorphWeightsInto(morphs);
    std::vector<Matrix4x4>& skin = skinScratch_;
    size_t used = 0;
    for (const File& file : model_->Files()) {
        for (const auto& object : file.objects) {
            const bool collision = object->name.rfind("collision", 0) == 0;
            if (!IsObjectVisible(*object) && !(withCollision && collision)) continue;
            skin.clear();
            for (size_t j = 0; j < object->joints.size(); ++j)
                skin.push_back(object->inverseBind[j] * NodeMatrix(object->joints[j]));
            for (const Primitive& primitive : object->primitives) {
                const Material* material =
                    primitive.material >= 0 ? object->materials[size_t(primitive.material)].get() : nullptr;
                if (material && !material->visible && !(withCollision && collision)) continue;
                if (used == out.size()) out.emplace_back();
                PosedPrimitive& posed = out[used++];
                if (posed.primitive != &primitive || posed.fromRevision != model_->Revision()) {
                    posed = PosedPrimitive();
                    posed.fromRevision = model_->Revision();
                }
                posed.object = object.get();
                posed.primitive = &primitive;
                posed.material = material;
                PosePrimitive(*object, primitive, skin, morphs, posed);
            }
        }
    }
    out.resize(used);
}

std::vector<PosedPrimitive> SceneModel::Pose(bool withCollision) const {
    std::vector<PosedPrimitive> out;
    PoseInto(withCollision, out);
    return out;
}

const std::vector<PosedPrimitive>& SceneModel::PoseForDrawing() {
    PoseInto(false, drawn_);
    return drawn_;
}

}  // namespace Korvo::Engine
