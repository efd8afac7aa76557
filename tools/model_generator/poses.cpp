/*
 * Turns named-bone poses into matrices, skinned vertices and keyed motions. A pose holds turns
 * relative to each bone's parent; Posed chains them into world matrices, from which SkinMatrices
 * and PosedVertices find where the skin lies. Reach and the world-space turns work the other way,
 * measuring in world space and writing the result back as local turns. Nothing is cached: each
 * query rebuilds the matrices from the pose, so a pose changed midway must be evaluated again
 * before it is measured.
 */
#include "poses.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "skeleton_math.h"

namespace model_generator {

namespace {

// The bones a whole-body motion keys, besides the root's place.
const char* const kPoseBones[] = {"Bip01",          "Bip01Pelvis",    "Bip01Spine",     "Bip01Spine1",     "Bip01Neck1",
                                  "Bip01LClavicle", "Bip01RClavicle", "Bip01LUpperArm", "Bip01RUpperArm",
                                  "Bip01LForearm",  "Bip01RForearm",  "Bip01LHand",     "Bip01RHand",
                                  "Bip01LThigh",    "Bip01RThigh",    "Bip01LCalf",     "Bip01RCalf",
                                  "Bip01LFoot",     "Bip01RFoot"};

Quat TurnOf(const Pose& pose, const std::string& bone) {
    const auto found = pose.turns.find(bone);
    return found == pose.turns.end() ? Quat{} : found->second;
}

}  // namespace

std::vector<Mat> Posed(const std::vector<Bone>& bones, const Pose& pose) {
    std::vector<Mat> locals;
    for (const Bone& bone : bones) {
        // A turn in the pose replaces the bind rotation rather than adding to it. The check
        // matters because TurnOf gives the identity for a missing bone, which would lose its bind
        // rotation.
        const bool turned = pose.turns.count(bone.name) != 0;
        const Vec3 at = bone.name == "Bip01" ? pose.root : bone.translation;
        locals.push_back(Local(turned ? TurnOf(pose, bone.name) : bone.rotation, at, bone.scale));
    }
    return WorldMatrices(bones, locals);
}

std::vector<Mat> SkinMatrices(const std::vector<Bone>& bindBones, const std::vector<Bone>& bones, const Pose& pose) {
    const std::vector<Mat> bind = BindMatrices(bindBones), posed = Posed(bones, pose);
    std::vector<Mat> skin;
    // With row vectors the left matrix acts first: the vertex goes from bind space into the bone's
    // own space, then out to the posed place. Both skeletons are matched by index alone.
    for (size_t i = 0; i < bones.size(); ++i) skin.push_back(Multiply(InverseAffine(bind[i]), posed[i]));
    return skin;
}

std::vector<Vec3> PosedVertices(const MeshBuilder& mesh, const std::vector<Mat>& skin) {
    std::vector<Vec3> at;
    at.reserve(mesh.positions.size());
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        const Vec3 p = mesh.positions[v];
        const Vec3 a = TransformPoint(p, skin[size_t(mesh.joints[v])]);
        // `blend` may be shorter than `positions`; vertices past its end hang wholly on their
        // first joint, and `joints2` is read only for a positive weight. A blend of 0.25 takes
        // three quarters from the first joint and one quarter from the second.
        const float w = v < mesh.blend.size() ? mesh.blend[v] : 0.0f;
        at.push_back(w > 0.0f ? a * (1.0f - w) + TransformPoint(p, skin[size_t(mesh.joints2[v])]) * w : a);
    }
    return at;
}

namespace {

int IndexOf(const std::vector<Bone>& bones, const std::string& name) {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

Vec3 Translation(const Mat& m) { return {m[12], m[13], m[14]}; }

// Undoes a turn only if the quaternion has unit length.
Quat Conjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

// The bone's turn in the world: its own after its parents', the bind turns of bones the pose leaves alone too.
Quat WorldTurn(const std::vector<Bone>& bones, const Pose& pose, int bone) {
    Quat q{};
    for (int b = bone; b >= 0; b = bones[size_t(b)].parent) {
        const auto found = pose.turns.find(bones[size_t(b)].name);
        q = Then(q, found == pose.turns.end() ? bones[size_t(b)].rotation : found->second);
    }
    return q;
}

// The new local turn followed by `above` must equal the old local turn, then `above`, then `turn`;
// hence the world turn is wrapped in the parent's. With the parent turned 90 degrees about z, a
// world turn about x becomes a local one about -y.
void TurnInWorld(const std::vector<Bone>& bones, Pose& pose, int bone, Quat turn) {
    const int parent = bones[size_t(bone)].parent;
    const Quat above = parent >= 0 ? WorldTurn(bones, pose, parent) : Quat{};
    // local' = local, then (the parent's turn, the world turn, the parent's turn undone).
    const Quat inParent = Then(Then(above, turn), Conjugate(above));
    pose.turns[bones[size_t(bone)].name] = Then(TurnOf(pose, bones[size_t(bone)].name), inParent);
}

}  // namespace

Quat FromTo(Vec3 a, Vec3 b) {
    a = Normalised(a);
    b = Normalised(b);
    const Vec3 axis = Cross(a, b);
    const float sine = Length(axis), cosine = Dot(a, b);
    // Parallel directions have no usable cross product to serve as an axis, so no turn is made.
    if (sine < 1e-6f) return Quat{};
    // TurnAbout normalises the axis and takes degrees. From +x to +y the axis is +z, the sine 1
    // and the cosine 0, giving 90 degrees.
    return TurnAbout(axis, std::atan2(sine, cosine) * 180.0f / 3.14159265f);
}

void TurnInWorld(const std::vector<Bone>& bones, Pose& pose, const std::string& bone, Quat turn) {
    // An unknown bone name leaves the pose unchanged.
    const int i = IndexOf(bones, bone);
    if (i >= 0) TurnInWorld(bones, pose, i, turn);
}

Vec3 Carried(const std::vector<Bone>& bones, const Pose& pose, const std::string& bone, Vec3 point) {
    const int i = IndexOf(bones, bone);
    if (i < 0) return point;
    // Both matrix sets are built anew for each point, so many points on one bone are cheaper
    // through SkinMatrices.
    return TransformPoint(TransformPoint(point, InverseAffine(BindMatrices(bones)[size_t(i)])), Posed(bones, pose)[size_t(i)]);
}

Vec3 BonePlace(const std::vector<Bone>& bones, const Pose& pose, const std::string& bone) {
    const int i = IndexOf(bones, bone);
    return i < 0 ? Vec3{} : Translation(Posed(bones, pose)[size_t(i)]);
}

// Solves the limb as a triangle, turning `upper` first and then `lower`. It expects `lower` to
// hang on `upper` and `end` on `lower`; if a name is missing, the pose stays as it was.
void Reach(const std::vector<Bone>& bones, Pose& pose, const std::string& upper, const std::string& lower,
           const std::string& end, Vec3 target, Vec3 pole) {
    const int u = IndexOf(bones, upper), l = IndexOf(bones, lower), e = IndexOf(bones, end);
    if (u < 0 || l < 0 || e < 0) return;
    std::vector<Mat> world = Posed(bones, pose);
    const Vec3 root = Translation(world[size_t(u)]);
    const float a = Length(Translation(world[size_t(l)]) - root);
    const float b = Length(Translation(world[size_t(e)]) - Translation(world[size_t(l)]));
    // Where the middle joint goes: in the plane of the target and the pole, at the lengths' distances.
    const Vec3 toTarget = target - root;
    // The lower bound keeps the division by `d` below finite; the upper one stops just short of a
    // straight limb, so the triangle never opens.
    const float d = std::clamp(Length(toTarget), 1e-3f, a + b - 1e-3f);
    const Vec3 axis = Normalised(toTarget);
    // Only the pole's part square to the axis counts, so the pole must lie off the line from root
    // to target.
    const Vec3 side = Normalised((pole - root) - axis * Dot(pole - root, axis));
    // The law of cosines gives the middle joint's distance along the axis. Lengths 5 and 5 with
    // `d` 6 give 3 along and 4 to the side. A target too near for unequal lengths makes the square
    // root's argument negative, hence the clamp to zero.
    const float along = (a * a - b * b + d * d) / (2.0f * d);
    const Vec3 middle = root + axis * along + side * std::sqrt(std::max(0.0f, a * a - along * along));
    TurnInWorld(bones, pose, u, FromTo(Translation(world[size_t(l)]) - root, middle - root));
    // The first turn moved the lower joint and the end, so the second must be measured from fresh
    // matrices. It aims at the clamped distance, not at `target` itself.
    world = Posed(bones, pose);
    const Vec3 joint = Translation(world[size_t(l)]);
    TurnInWorld(bones, pose, l, FromTo(Translation(world[size_t(e)]) - joint, root + axis * d - joint));
}

Quat TurnAbout(Vec3 axis, float degrees) {
    // A quaternion holds half the angle, hence 360 rather than 180: 90 degrees gives a half angle
    // of 45.
    const float h = degrees * 3.14159265f / 360.0f;
    const Vec3 a = Normalised(axis);
    return {a.x * std::sin(h), a.y * std::sin(h), a.z * std::sin(h), std::cos(h)};
}

Quat Then(Quat a, Quat b) {
    // The Hamilton product b a: a vector turned by a, then by b.
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

Pose& Pose::ThenTurn(const std::string& bone, Vec3 axis, float degrees) {
    turns[bone] = Then(TurnOf(*this, bone), TurnAbout(axis, degrees));
    return *this;
}

Pose Standing() {
    Pose pose;
    // Turns about x have the same sign on both sides; only turns about z need mirroring.
    pose.Turn("Bip01LForearm", {1, 0, 0}, 8).Turn("Bip01RForearm", {1, 0, 0}, 8);
    return pose;
}

MotionDesc PoseMotion(const std::vector<std::pair<float, Pose>>& keys, bool loop) {
    MotionDesc motion;
    motion.loop = loop;
    TrackDesc place{"Bip01", "translation", {}};
    for (const auto& [time, pose] : keys) place.keys.push_back({time, {pose.root.x, pose.root.y, pose.root.z, 0}});
    motion.tracks.push_back(place);
    // Each listed bone gets a key at every time, the identity where the pose has no entry. Turns
    // of bones outside kPoseBones do not reach the motion.
    for (const char* bone : kPoseBones) {
        TrackDesc turn{bone, "rotation", {}};
        for (const auto& [time, pose] : keys) {
            const Quat q = TurnOf(pose, bone);
            turn.keys.push_back({time, {q.x, q.y, q.z, q.w}});
        }
        motion.tracks.push_back(turn);
    }
    return motion;
}

namespace {

// The lowest point of the figure's skin in the pose, of the vertices whose first joint `counts` takes.
template <typename Counts>
float Lowest(const ModelDesc& figure, const Pose& pose, const Counts& counts) {
    const std::vector<Mat> skin = SkinMatrices(figure.bones, figure.bones, pose);
    // Stays the result if no vertex is counted.
    float lowest = std::numeric_limits<float>::max();
    for (const ObjectDesc& object : figure.objects)
        for (const PrimitiveDesc& primitive : object.primitives) {
            const MeshBuilder& m = primitive.mesh;
            const std::vector<Vec3> at = PosedVertices(m, skin);
            // The filter sees the bind position, while the height compared is the posed one.
            for (size_t v = 0; v < m.positions.size(); ++v)
                if (counts(m.joints[v], m.positions[v])) lowest = std::min(lowest, at[v].y);
        }
    return lowest;
}

}  // namespace

float LowestPoint(const ModelDesc& figure, const Pose& pose) {
    return Lowest(figure, pose, [](int, Vec3) { return true; });
}

float LowestPointOn(const ModelDesc& figure, const Pose& pose, const std::vector<std::string>& bones, float above) {
    // Flags by bone index spare a name search per vertex; unknown names are skipped.
    std::vector<bool> counted(figure.bones.size(), false);
    for (const std::string& name : bones) {
        const int i = IndexOf(figure.bones, name);
        if (i >= 0) counted[size_t(i)] = true;
    }
    return Lowest(figure, pose, [&](int joint, Vec3 bind) {
        return joint >= 0 && size_t(joint) < counted.size() && counted[size_t(joint)] && bind.y > above;
    });
}

Pose OnFloor(const ModelDesc& figure, Pose pose) {
    // Moving the root shifts everything hanging on it equally, so one subtraction is enough: a
    // lowest point at 3 with the root at 90 puts the root at 87. `pose` is a copy, so the caller's
    // stays unchanged.
    pose.root.y -= LowestPoint(figure, pose);
    return pose;
}

}  // namespace model_generator
