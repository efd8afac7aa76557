// The room a figure takes: boxes round its visible triangles, node by node, at sampled frames of the motions it
// plays. Collision models stand for it with a figure hit volume (scene_model_flags.cpp), which keeps a point
// out of the primary instance's room.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/model_queue.h"
#include "model/scene_model.h"

namespace Korvo::Engine {

namespace {

// Motion frames (30 a second) between two samples of the figure, and the most samples taken of one set of
// motions: her motions turn between keys a second or more apart, so a tenth of a second misses little.
constexpr float kFigureStep = 3.0f;
constexpr int kFigureSamples = 32;
// A part turned less than 8 degrees from a box of an earlier sample grows that box: a limb that sways keeps one
// box (a little longer), so that the room's sides stay smooth enough to slide along.
const float kSameTurn = std::cos(8.0f * 0.017453292f);

Vector3D UnitRow(const Matrix4x4& m, int row, const Vector3D& fallback) {
    const Vector3D v(m.m[row][0], m.m[row][1], m.m[row][2]);
    const float length = v.Length();
    return length > 0.0f ? v / length : fallback;
}

// Corner c of a primitive's triangles (three corners to a triangle, listed or in order).
std::uint32_t Corner(const Primitive& primitive, size_t c) {
    return primitive.indices.empty() ? std::uint32_t(c) : primitive.indices[c];
}

// The node each whole triangle of a part hangs on: a skinned one on the joint with the most weight over its
// corners, another on its object's node (-1: none). Triangles with a corner out of range are left out.
std::vector<int> HangingNodes(const Object& object, const Primitive& primitive) {
    const size_t n = primitive.positions.size();
    const bool skinned = object.Skinned() && primitive.weights.size() == n * 4;
    const size_t corners = primitive.indices.empty() ? n : primitive.indices.size();
    std::vector<int> hangs;
    hangs.reserve(corners / 3);
    for (size_t t = 0; t + 2 < corners; t += 3) {
        const std::uint32_t v[3] = {Corner(primitive, t), Corner(primitive, t + 1), Corner(primitive, t + 2)};
        if (v[0] >= n || v[1] >= n || v[2] >= n) {
            hangs.push_back(-2);
            continue;
        }
        if (!skinned) {
            hangs.push_back(object.node);
            continue;
        }
        int best = -1;
        float bestWeight = 0.0f;
        for (const std::uint32_t a : v)
            for (size_t k = 0; k < 4; ++k) {
                const int joint = primitive.joints[a * 4 + k];
                float w = 0.0f;
                for (const std::uint32_t b : v)
                    for (size_t e = 0; e < 4; ++e)
                        if (primitive.joints[b * 4 + e] == joint) w += primitive.weights[b * 4 + e];
                if (w > bestWeight) {
                    bestWeight = w;
                    best = joint;
                }
            }
        hangs.push_back(best >= 0 && size_t(best) < object.joints.size() ? object.joints[size_t(best)] : -1);
    }
    return hangs;
}

}  // namespace

void SceneModel::SetPrimary() {
    primary_ = true;
    if (auto queue = queue_.lock()) queue->SetPrimary(this);
}

void SceneModel::VisibleParts(std::vector<std::pair<const Object*, const Primitive*>>& out) const {
    out.clear();
    for (const File& file : model_->Files())
        for (const auto& object : file.objects) {
            // Hit parts ("collision...") are not part of the figure.
            if (!IsObjectVisible(*object) || object->name.rfind("collision", 0) == 0) continue;
            for (const Primitive& primitive : object->primitives) {
                const Material* material =
                    primitive.material >= 0 ? object->materials[size_t(primitive.material)].get() : nullptr;
                if (material && !material->visible) continue;
                out.emplace_back(object.get(), &primitive);
            }
        }
}

const std::vector<FigureBox>& SceneModel::FigureExtent() {
    SyncNodes();
    // What the room is worked out from: the files, the visible parts, the world matrix and the playing motions
    // (each with its length, negative when it holds its last frame instead of looping).
    static thread_local std::vector<std::pair<const Object*, const Primitive*>> parts;
    static thread_local std::vector<std::pair<int, float>> motions;
    VisibleParts(parts);
    motions.clear();
    for (int handle : active_)
        if (const Motion* motion = MotionAt(handle))
            motions.emplace_back(handle, Loops(handle, *motion) ? motion->length : -motion->length);
    const bool sameParts = figureParts_.size() == parts.size() &&
                           std::equal(parts.begin(), parts.end(), figureParts_.begin(),
                                      [](const auto& part, const Primitive* kept) { return part.second == kept; });
    if (figureMade_ && figureRevision_ == model_->Revision() && sameParts && figureMotions_ == motions &&
        std::memcmp(&figureWorld_, &world_, sizeof world_) == 0)
        return figure_;
    figureMade_ = true;
    figureRevision_ = model_->Revision();
    figureParts_.clear();
    for (const auto& part : parts) figureParts_.push_back(part.second);
    figureMotions_ = motions;
    figureWorld_ = world_;
    figure_.clear();
    figureNodeBoxes_.assign(model_->Nodes().size() + 1, {});
    hangs_.clear();
    for (const auto& [object, primitive] : parts) hangs_.push_back(HangingNodes(*object, *primitive));

    float longest = 0.0f;
    for (const auto& [handle, length] : motions) longest = std::max(longest, std::fabs(length));
    if (motions.empty() || longest <= 0.0f) {
        // Still: the figure as it stands.
        PoseInto(false, figurePosed_);
        AddFigureBoxes(figurePosed_);
        return figure_;
    }
    // The motions are laid over the rest pose at each sample as Animate lays them, and the figure is posed as it is
    // drawn; the live pose is kept aside.
    const std::vector<Node>& nodes = model_->Nodes();
    const std::vector<Vector3D> keptT = translation_;
    const std::vector<Quaternion> keptR = rotation_;
    const std::vector<Vector3D> keptS = scale_;
    const std::vector<Matrix4x4> keptGlobal = global_;
    const int samples = std::clamp(int(std::ceil(longest / kFigureStep)) + 1, 2, kFigureSamples);
    for (int s = 0; s < samples; ++s) {
        const float frame = longest * float(s) / float(samples - 1);
        for (size_t i = 0; i < nodes.size(); ++i) {
            translation_[i] = nodes[i].translation;
            rotation_[i] = nodes[i].rotation;
            scale_[i] = nodes[i].scale;
        }
        for (const auto& [handle, length] : motions) {
            const Motion& motion = *MotionAt(handle);
            const float at = length > 0.0f ? std::fmod(frame, motion.length) : std::min(frame, motion.length);
            ApplyMotion(motion, at);
        }
        for (int i : order_) {
            const int parent = nodes[size_t(i)].parent;
            const Matrix4x4 local = Compose(translation_[size_t(i)], rotation_[size_t(i)], scale_[size_t(i)]);
            global_[size_t(i)] = parent >= 0 ? local * global_[size_t(parent)] : local * world_;
        }
        PoseInto(false, figurePosed_);
        AddFigureBoxes(figurePosed_);
    }
    translation_ = keptT;
    rotation_ = keptR;
    scale_ = keptS;
    global_ = keptGlobal;
    return figure_;
}

void SceneModel::AddFigureBoxes(const std::vector<PosedPrimitive>& posed) {
    // The box of each node in this pose (index into figure_), slot 0 for triangles that hang on no node.
    figureNodeBoxes_.resize(global_.size() + 1);
    std::vector<int> boxOf(global_.size() + 1, -1);
    size_t part = 0;
    const float inf = std::numeric_limits<float>::infinity();
    for (const PosedPrimitive& entry : posed) {
        // The posed parts are the figure's parts in the same order, with its hit parts among them.
        if (part == figureParts_.size() || entry.primitive != figureParts_[part]) continue;
        const Primitive* primitive = entry.primitive;
        const std::vector<Vector3D>& points = entry.positions;
        const std::vector<int>& hangs = hangs_[part++];
        for (size_t t = 0; t < hangs.size(); ++t) {
            const std::uint32_t v[3] = {Corner(*primitive, t * 3), Corner(*primitive, t * 3 + 1), Corner(*primitive, t * 3 + 2)};
            const int node = hangs[t];
            if (node < -1) continue;
            int& slot = boxOf[size_t(node + 1)];
            if (slot < 0) {
                // The node's box of an earlier sample whose axes this sample's turn less than kSameTurn from
                // grows; else the node starts a box along its axes as they are now.
                const Matrix4x4 frame = node >= 0 ? NodeMatrix(node) : Matrix4x4();
                FigureBox box;
                box.axis[0] = UnitRow(frame, 0, {1.0f, 0.0f, 0.0f});
                box.axis[1] = UnitRow(frame, 1, {0.0f, 1.0f, 0.0f});
                box.axis[2] = UnitRow(frame, 2, {0.0f, 0.0f, 1.0f});
                std::vector<int>& earlier = figureNodeBoxes_[size_t(node + 1)];
                for (int index : earlier) {
                    const FigureBox& other = figure_[size_t(index)];
                    if (other.axis[0].Dot(box.axis[0]) >= kSameTurn && other.axis[1].Dot(box.axis[1]) >= kSameTurn &&
                        other.axis[2].Dot(box.axis[2]) >= kSameTurn) {
                        slot = index;
                        break;
                    }
                }
                if (slot < 0) {
                    slot = int(figure_.size());
                    for (int k = 0; k < 3; ++k) {
                        box.lo[k] = inf;
                        box.hi[k] = -inf;
                    }
                    figure_.push_back(box);
                    earlier.push_back(slot);
                }
            }
            FigureBox& box = figure_[size_t(slot)];
            for (size_t c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k) {
                    const float d = points[v[c]].Dot(box.axis[k]);
                    box.lo[k] = std::min(box.lo[k], d);
                    box.hi[k] = std::max(box.hi[k], d);
                }
        }
    }
}

}  // namespace Korvo::Engine
