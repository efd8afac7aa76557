/*
 * Keeps one instance's pose as translation, rotation and scale per node and turns it into world
 * matrices that drawing and node lookups read. PlayMotion and UpdateMotion set a motion's clock,
 * but nodes move when Animate samples the active motions, mixes in a running cross-fade, composes
 * local matrices and multiplies them down from the roots. SyncNodes sizes the per-node arrays and
 * must run before they are indexed by a node of a model that has grown. Tint, visibility, morph,
 * effect and texture offset calls just store values, which the lookups return later.
 */
#include "model/scene_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Korvo::Engine {

namespace {

// True for a null or empty name. SetPartVisibleByFile takes an empty object name as the whole
// file; most other callers here reject the call.
bool All(const char* name) { return name == nullptr || *name == '\0'; }

Vector3D Lerp(const Vector3D& a, const Vector3D& b, float t) { return a + (b - a) * t; }

// Normalised linear interpolation along the shorter arc.
Quaternion Nlerp(const Quaternion& a, Quaternion b, float t) {
    // A quaternion and its negation are the same rotation, so a negative dot product means the
    // other sign of b lies nearer. Without the flip the blend would turn the long way round.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
        .Normalize();
}

}  // namespace

Matrix4x4 SceneNode::GetMatrix() { return owner_->NodeMatrix(index_); }

// The matrix replaces the node's world matrix until ComputeGlobals next runs, so it has to be set
// after Animate in each frame that needs it.
void SceneNode::SetMatrix(const Matrix4x4& world, const Matrix4x4& /*reserved*/) { owner_->OverrideNode(index_, world); }

SceneModel* AsSceneModel(ISceneModel* model) { return dynamic_cast<SceneModel*>(model); }

Matrix4x4 Compose(const Vector3D& t, const Quaternion& r, const Vector3D& s) {
    // Vectors are rows here, so the leftmost matrix acts first: scale, then rotate. The product
    // has no translation yet, so setting the position afterwards equals multiplying by a
    // translation matrix on the right.
    Matrix4x4 m = Matrix4x4::Scaling(s.x, s.y, s.z) * Matrix4x4::RotationQuaternion(r);
    m.SetPosition(t);
    return m;
}

ISceneModel* CreateSceneModel(IModel* model, const std::shared_ptr<ModelQueue>& queue) {
    ModelResource* resource = AsModelResource(model);
    if (resource == nullptr) {
        std::fprintf(stderr, "scene: CreateSceneModel needs a loaded model\n");
        return nullptr;
    }
    return new SceneModel(resource, queue);
}

SceneModel::SceneModel(ModelResource* model, std::weak_ptr<ModelQueue> queue)
    : model_(model), queue_(std::move(queue)) {
    // Paired with the Release in the destructor. SyncNodes has to come before ComputeGlobals,
    // which walks the order and local matrices it builds; after both, node matrices can be read
    // before the first Animate.
    model_->AddRef();
    SyncNodes();
    ComputeGlobals();
}

SceneModel::~SceneModel() {
    // The queue is held weakly, so it may be gone already; if it is alive, it must drop the
    // pointer that Draw gave it.
    if (auto queue = queue_.lock()) queue->Remove(this);
    // Detach before the release below: scenePhysics_ points to the same object as physics_, and
    // that release may be the last one.
    if (scenePhysics_) scenePhysics_->DetachInstance(this);
    if (physics_) physics_->Release();
    model_->Release();
}

void SceneModel::SyncNodes() {
    // revision_ starts at the largest unsigned value, so the first call builds everything; later
    // calls return here until the model's files change.
    if (revision_ == model_->Revision()) return;
    revision_ = model_->Revision();
    const std::vector<Node>& nodes = model_->Nodes();
    const size_t n = nodes.size();
    // Nodes are only ever added, so the pose of the existing ones carries over.
    const size_t old = translation_.size();
    translation_.resize(n);
    rotation_.resize(n);
    scale_.resize(n);
    local_.resize(n);
    global_.resize(n);
    // New nodes start in the model's rest pose. Their entries in global_ stay default matrices
    // until ComputeGlobals runs.
    for (size_t i = old; i < n; ++i) {
        translation_[i] = nodes[i].translation;
        rotation_[i] = nodes[i].rotation;
        scale_[i] = nodes[i].scale;
        local_[i] = Compose(translation_[i], rotation_[i], scale_[i]);
    }
    children_.assign(n, {});
    std::vector<int> roots;
    for (size_t i = 0; i < n; ++i) {
        if (nodes[i].parent >= 0) {
            children_[size_t(nodes[i].parent)].push_back(int(i));
        } else {
            roots.push_back(int(i));
        }
    }
    // Depth-first walk without recursion. A node is pushed when its parent is taken off, so
    // parents come first, and pushing in reverse keeps siblings in index order. With roots 0 and 3
    // and nodes 1 and 2 under 0, the stack starts as 3, 0 and the order comes out as 0, 1, 2, 3.
    order_.clear();
    std::vector<int> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        order_.push_back(i);
        for (auto it = children_[size_t(i)].rbegin(); it != children_[size_t(i)].rend(); ++it) stack.push_back(*it);
    }
    while (nodes_.size() < n) nodes_.push_back(std::make_unique<SceneNode>(this, int(nodes_.size())));
    BuildSprings();
}

// Relies on order_ having parents first, so the parent's world matrix is already new when a child
// multiplies by it. Roots take the instance's world matrix instead. Matrices set through
// OverrideNode are overwritten here.
void SceneModel::ComputeGlobals() {
    const std::vector<Node>& nodes = model_->Nodes();
    for (int i : order_) {
        const int parent = nodes[size_t(i)].parent;
        global_[size_t(i)] = parent >= 0 ? local_[size_t(i)] * global_[size_t(parent)] : local_[size_t(i)] * world_;
    }
}

// Local matrices stay as they are, so the whole subtree follows the changed node rigidly.
void SceneModel::UpdateDescendants(int index) {
    for (int child : children_[size_t(index)]) {
        global_[size_t(child)] = local_[size_t(child)] * global_[size_t(index)];
        UpdateDescendants(child);
    }
}

// An index out of range, such as the -1 of a missing node, gives a default matrix instead of
// reading past the array.
Matrix4x4 SceneModel::NodeMatrix(int index) const {
    return index >= 0 && index < int(global_.size()) ? global_[size_t(index)] : Matrix4x4();
}

void SceneModel::OverrideNode(int index, const Matrix4x4& world) {
    if (index < 0 || index >= int(global_.size())) return;
    global_[size_t(index)] = world;
    UpdateDescendants(index);
}

// Null for a handle out of range and also for an empty slot, so callers need a single test.
const Motion* SceneModel::MotionAt(int handle) const {
    const auto& motions = model_->Motions();
    if (handle < 0 || handle >= int(motions.size())) return nullptr;
    return motions[size_t(handle)].get();
}

// A loop setting of -1, or no state at all, leaves the choice to the motion itself.
bool SceneModel::Loops(int handle, const Motion& motion) const {
    const auto it = motions_.find(handle);
    if (it == motions_.end() || it->second.loop < 0) return motion.loop;
    return it->second.loop != 0;
}

void SceneModel::ApplyMotion(const Motion& motion, float frame) {
    // Key times are in seconds while motions count frames: at 30 frames a second, frame 45 is 1.5
    // s.
    const float time = frame / kMotionFrameRate;
    for (const Channel& channel : motion.channels) {
        const int node = model_->FindNode(channel.node);
        if (node < 0) continue;
        const size_t keys = channel.times.size();
        // Finds the last key at or before the time. With keys at 0, 1 and 2 s and a time of 1.25
        // s, k is 1, next is 2 and t is 0.25. Before the first key or after the last, next stays k
        // and t stays 0, which holds that key's value.
        size_t k = 0;
        while (k + 1 < keys && channel.times[k + 1] <= time) ++k;
        float t = 0.0f;
        size_t next = k;
        if (k + 1 < keys && time > channel.times[k]) {
            next = k + 1;
            const float span = channel.times[next] - channel.times[k];
            t = span > 0.0f ? std::clamp((time - channel.times[k]) / span, 0.0f, 1.0f) : 0.0f;
        }
        // Values lie flat, four floats a key for rotations and three otherwise, so key 2 of a
        // rotation starts at float 8.
        const int c = channel.path == ChannelPath::kRotation ? 4 : 3;
        const float* a = &channel.values[k * size_t(c)];
        const float* b = &channel.values[next * size_t(c)];
        switch (channel.path) {
            case ChannelPath::kTranslation:
                translation_[size_t(node)] = Lerp({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, t);
                break;
            case ChannelPath::kScale: scale_[size_t(node)] = Lerp({a[0], a[1], a[2]}, {b[0], b[1], b[2]}, t); break;
            case ChannelPath::kRotation:
                rotation_[size_t(node)] = Nlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, t);
                break;
        }
    }
}

// Motion clocks are not advanced here; UpdateMotion does that beforehand. Without advance, or when
// disabled, the pose is held, but the world matrices are still recomputed, so a new world matrix
// takes effect.
void SceneModel::Animate(int advance) {
    SyncNodes();
    if (advance && enabled_) {
        const std::vector<Node>& nodes = model_->Nodes();
        // Start again from the rest pose, or a node that no active motion moves any more would
        // keep its last animated value.
        for (size_t i = 0; i < nodes.size(); ++i) {
            translation_[i] = nodes[i].translation;
            rotation_[i] = nodes[i].rotation;
            scale_[i] = nodes[i].scale;
        }
        // Later motions overwrite the channels they share with earlier ones, so the order of
        // active_ decides who wins.
        for (int handle : active_)
            if (const Motion* motion = MotionAt(handle)) ApplyMotion(*motion, motions_[handle].frame);
        // Fades from the pose saved by PlayMotion to the one just sampled: 50 ms into the 200 ms,
        // t is 0.25 and a quarter of the way is done. If the model has gained nodes since, the
        // saved arrays no longer match and the fade is dropped.
        if (blending_) {
            const std::uint32_t elapsed = model_->Context().Now() - blendStart_;
            const float t = std::min(1.0f, float(elapsed) / float(kBlendMs));
            if (t >= 1.0f || blendT_.size() != nodes.size()) {
                blending_ = false;
            } else {
                for (size_t i = 0; i < nodes.size(); ++i) {
                    translation_[i] = Lerp(blendT_[i], translation_[i], t);
                    rotation_[i] = Nlerp(blendR_[i], rotation_[i], t);
                    scale_[i] = Lerp(blendS_[i], scale_[i], t);
                }
            }
        }
        for (size_t i = 0; i < nodes.size(); ++i) local_[i] = Compose(translation_[i], rotation_[i], scale_[i]);
    } else {
        RestoreSpringLocals();
    }
    ComputeGlobals();
    // Comes after ComputeGlobals so that the springs meet the world matrices of this frame's
    // animated pose.
    UpdateSprings(advance && enabled_);
}

// Draws nothing itself: it puts the instance in the queue, if the queue still exists.
void SceneModel::Draw() {
    if (!enabled_ || modelFlagsSet_) return;
    if (auto queue = queue_.lock()) queue->Add(this);
}

// The tint covers the whole instance, as both names are ignored. The weight scales red, green and
// blue but not alpha; a null colour keeps the previous tint.
void SceneModel::SetColor(const char* /*file*/, const char* /*object*/, const ColorF* colour, float weight) {
    if (colour == nullptr) return;
    colour_ = ColorF(colour->r * weight, colour->g * weight, colour->b * weight, colour->a);
}

void SceneModel::SetPartVisibleByFile(const char* file, const char* object, int visible) {
    if (All(file)) return;
    visibility_[file][All(object) ? std::string() : std::string(object)] = visible != 0;
}

// An object hidden in the model stays hidden whatever is set here. Otherwise its own entry beats
// the one for its whole file: with the file hidden and one object of it shown, just that object is
// visible. No entry means visible.
bool SceneModel::IsObjectVisible(const Object& object) const {
    if (!object.visible) return false;
    const auto file = visibility_.find(object.file);
    if (file == visibility_.end()) return true;
    const auto one = file->second.find(object.name);
    if (one != file->second.end()) return one->second;
    const auto whole = file->second.find(std::string());
    return whole == file->second.end() || whole->second;
}

int SceneModel::GetMotionCount() {
    int count = 0;
    for (const auto& slot : model_->Motions()) count += slot ? 1 : 0;
    return count;
}

// The index counts filled slots and is not a handle. With slots A, empty, B, index 1 gives B,
// whose handle from FindMotion is 2.
int SceneModel::GetMotionName(int index, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    for (const auto& slot : model_->Motions()) {
        if (!slot) continue;
        if (index-- == 0) {
            // Leaves room for the terminator: a buffer of 4 gets "wal" from "walk", and 3 is
            // returned.
            const size_t n = std::min(slot->name.size(), size_t(size - 1));
            std::memcpy(buffer, slot->name.data(), n);
            buffer[n] = '\0';
            return int(n);
        }
    }
    return 0;
}

int SceneModel::FindMotion(const char* name) {
    if (All(name)) return -1;
    const auto& motions = model_->Motions();
    for (size_t i = 0; i < motions.size(); ++i)
        if (motions[i] && motions[i]->name == name) return int(i);
    return -1;
}

int SceneModel::PlayMotion(int handle) {
    const Motion* motion = MotionAt(handle);
    const float blend = blendNext_;
    // The blend request is good for one call and is used up even when the handle turns out to be
    // invalid.
    blendNext_ = 0.0f;
    if (motion == nullptr) return -1;
    SyncNodes();
    if (blend > 0.0f) {
        // Saves the pose as it stands, even halfway through an earlier fade, so the new fade
        // starts without a jump. SyncNodes above has already sized these arrays to the model.
        blendT_ = translation_;
        blendR_ = rotation_;
        blendS_ = scale_;
        blending_ = true;
        blendStart_ = model_->Context().Now();
    } else {
        blending_ = false;
    }
    // Speed and loop settings made earlier for this handle are kept; the clock starts over.
    MotionState& state = motions_[handle];
    state.frame = 0.0f;
    state.playing = true;
    state.lastTime = model_->Context().Now();
    // A motion that moves every node another one moves takes over from it; motions of other nodes go on.
    auto covers = [&](int other) {
        const Motion* m = MotionAt(other);
        if (m == nullptr) return true;
        for (const Channel& c : m->channels) {
            const bool found = std::any_of(motion->channels.begin(), motion->channels.end(),
                                           [&](const Channel& d) { return d.node == c.node; });
            if (!found) return false;
        }
        return true;
    };
    // Starting a walk that moves legs and arms drops a wave that moves the arms. Starting the wave
    // during the walk keeps both, and the wave, being later, wins on the arms. Erasing the handle
    // first keeps it from being listed twice. A dropped motion keeps its state, so UpdateMotion
    // still counts its frames.
    std::erase_if(active_, [&](int other) { return other == handle || covers(other); });
    active_.push_back(handle);
    return 0;
}

int SceneModel::UpdateMotion(int handle) {
    const Motion* motion = MotionAt(handle);
    const auto it = motions_.find(handle);
    if (motion == nullptr || it == motions_.end() || !it->second.playing) return -1;
    MotionState& state = it->second;
    const std::uint32_t now = model_->Context().Now();
    // Speed is in frames per second: 50 ms at speed 30 adds 1.5 frames. The unsigned subtraction
    // stays right when the clock wraps.
    state.frame += float(now - state.lastTime) * state.speed / 1000.0f;
    state.lastTime = now;
    if (Loops(handle, *motion)) {
        // Frame 62 of a motion 60 long becomes 2. A length of zero is left out because fmod by
        // zero gives NaN.
        if (motion->length > 0.0f) state.frame = std::fmod(state.frame, motion->length);
    } else {
        // Stops exactly at the length, which is what IsMotionEnd compares with.
        state.frame = std::min(state.frame, motion->length);
    }
    return 0;
}

// A handle that is invalid or was never played counts as ended; a looping motion does not end.
int SceneModel::IsMotionEnd(int handle) {
    const Motion* motion = MotionAt(handle);
    const auto it = motions_.find(handle);
    if (motion == nullptr || it == motions_.end() || !it->second.playing) return 1;
    if (Loops(handle, *motion)) return 0;
    return it->second.frame >= motion->length ? 1 : 0;
}

int SceneModel::GetMotionFrame(int handle) {
    const auto it = motions_.find(handle);
    if (MotionAt(handle) == nullptr || it == motions_.end()) return 0;
    return int(it->second.frame);
}

int SceneModel::SetMotionLoop(int handle, int loop) {
    if (MotionAt(handle) == nullptr) return -1;
    // Creates the state if needed, so looping can be set before PlayMotion, which leaves it alone.
    motions_[handle].loop = loop != 0 ? 1 : 0;
    return 0;
}

int SceneModel::SetMotionSpeed(int handle, float speed) {
    // Written as a negated comparison so that NaN is refused too. Zero is accepted and freezes the
    // motion.
    if (MotionAt(handle) == nullptr || !(speed >= 0.0f)) return -1;
    motions_[handle].speed = speed;
    return 0;
}

void SceneModel::SetMorphTarget(const char* channel, int slot, const char* morph) {
    if (All(channel) || slot < 0 || slot > 1) return;
    // A null morph empties the slot, and MorphWeightsInto skips empty slots.
    morphChannels_[channel].slot[slot] = morph ? morph : "";
}

void SceneModel::SetMorphWeight(const char* channel, int /*from*/, int /*to*/, float weight) {
    if (All(channel)) return;
    morphChannels_[channel].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Each channel fades from slot 0 to slot 1: a weight of 0.25 gives them 0.75 and 0.25. Targets
// named by several channels add up and may pass 1. The list points at the channels' own strings,
// so it must be refilled after the channels change.
void SceneModel::MorphWeightsInto(MorphWeightList& out) const {
    out.clear();
    const auto add = [&out](const std::string& target, float weight) {
        for (auto& [name, sum] : out) {
            if (*name == target) {
                sum += weight;
                return;
            }
        }
        out.emplace_back(&target, 0.0f);
        out.back().second += weight;
    };
    for (const auto& [name, channel] : morphChannels_) {
        if (!channel.slot[0].empty()) add(channel.slot[0], 1.0f - channel.weight);
        if (!channel.slot[1].empty()) add(channel.slot[1], channel.weight);
    }
}

std::string SceneModel::ChannelTarget(const std::string& channel, int slot) const {
    const auto it = morphChannels_.find(channel);
    return it == morphChannels_.end() || slot < 0 || slot > 1 ? std::string() : it->second.slot[slot];
}

float SceneModel::ChannelWeight(const std::string& channel) const {
    const auto it = morphChannels_.find(channel);
    return it == morphChannels_.end() ? 0.0f : it->second.weight;
}

void SceneModel::SetTextureEffect(const char* mesh, const char* effect, float weight) {
    if (All(mesh) || All(effect)) return;
    effects_[mesh][effect] = std::clamp(weight, 0.0f, 1.0f);
}

float SceneModel::LayerWeight(const std::string& mesh, const std::string& layer) const {
    const auto m = effects_.find(mesh);
    if (m == effects_.end()) return 0.0f;
    const auto l = m->second.find(layer);
    return l == m->second.end() ? 0.0f : l->second;
}

void SceneModel::SetColorUvOffset(const char* mesh, const char* texture, const Point2D<float>* offset) {
    // An empty texture name is let through, unlike an empty mesh name: FindOffset matches it with
    // any texture of the mesh.
    if (All(mesh) || texture == nullptr || offset == nullptr) return;
    colourUv_[mesh][texture] = *offset;
}

void SceneModel::SetBumpUvOffset(const char* mesh, const char* texture, const Point2D<float>* offset) {
    if (All(mesh) || texture == nullptr || offset == nullptr) return;
    bumpUv_[mesh][texture] = *offset;
}

namespace {
Point2D<float> FindOffset(const std::map<std::string, std::map<std::string, Point2D<float>>>& table,
                          const std::string& mesh, const std::string& texture) {
    const auto m = table.find(mesh);
    if (m == table.end()) return {};
    // The game names a texture by its file name; the material may hold a path.
    const size_t slash = texture.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? texture : texture.substr(slash + 1);
    // The map is sorted and an empty name sorts first, so an offset stored for all textures wins
    // over one for a named texture. A material holding "tex/face.png" is matched by that path or
    // by "face.png".
    for (const auto& [name, offset] : m->second)
        if (name.empty() || name == texture || name == base) return offset;
    return {};
}
}  // namespace

Point2D<float> SceneModel::ColourUvOffset(const std::string& mesh, const std::string& texture) const {
    return FindOffset(colourUv_, mesh, texture);
}

Point2D<float> SceneModel::BumpUvOffset(const std::string& mesh, const std::string& texture) const {
    return FindOffset(bumpUv_, mesh, texture);
}

ISceneNode* SceneModel::FindNode(const char* name) {
    if (All(name)) return nullptr;
    // Must come first, so that a node from a newly added file has its SceneNode. The model owns
    // the returned pointer, which stays valid as nodes are added and ends with this instance.
    SyncNodes();
    const int index = model_->FindNode(name);
    return index >= 0 ? nodes_[size_t(index)].get() : nullptr;
}

}  // namespace Korvo::Engine
