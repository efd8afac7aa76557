/*
 * Turns plain descriptions of models and motions into binary glTF files through tinygltf. Both
 * entry points start the same way: a fresh Writer takes the bones as nodes first, so that a bone's
 * index is also its node index, and skins, vertex joints and animation channels rely on that. The
 * data then goes block by block into one shared buffer, each block reached through an accessor
 * index, and the finished model is saved in one step at the end. Lengths are scaled on copies on
 * the way out, so the caller's descriptions stay in their own units.
 */
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include "glb_writer.h"
#include "heroine/demo/demo_units.h"
#include "skeleton_math.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace model_generator {

namespace {

// Every length the generator describes (in centimetres, the collision boxes in decimetres, the camera flights in
// metres) is written this many times over: the files are in the demo heroine's model units.
constexpr float kUnit = Tavimora::Demo::kModelUnitsPerCentimetre;

// For places and offsets only. Normals, rotations and scales must not pass through here, since
// they carry no length.
Vec3 Written(const Vec3& v) { return v * kUnit; }

std::vector<Vec3> Written(const std::vector<Vec3>& v) {
    std::vector<Vec3> out;
    out.reserve(v.size());
    for (const Vec3& p : v) out.push_back(Written(p));
    return out;
}

// The bones with their places, spring gravity and radius, colliders and figure margins in the written units (a bone's own
// rotation and scale do not change).
std::vector<Bone> Written(const std::vector<Bone>& bones) {
    std::vector<Bone> out = bones;
    for (Bone& bone : out) {
        bone.translation = Written(bone.translation);
        bone.springSpec.gravity *= kUnit;
        bone.springSpec.radius *= kUnit;
        // A negative margin is the mark for no figure volume rather than a length, so it stays as
        // it is.
        if (bone.figureMargin > 0) bone.figureMargin *= kUnit;
        for (ColliderSpec& c : bone.colliders) {
            c.from = Written(c.from);
            c.to = Written(c.to);
            c.radius *= kUnit;
        }
    }
    return out;
}

// Whether a mesh's surface is open: some edge borders a single triangle, or an odd number of them. Vertices are
// matched by position, so that the seams where texture coordinates or normals part (a ball's poles and
// meridian, a tube's end caps) close it; triangles with two corners at one place (a ball's poles) are left out.
bool IsOpen(const MeshBuilder& mesh) {
    // Numbers the distinct places in the order they are met. Coordinates are rounded to a
    // thousandth of the description's unit, so corners that differ only by float noise usually
    // fall on one key.
    std::map<std::array<long, 3>, std::uint32_t> places;
    const auto place = [&](std::uint32_t v) {
        const Vec3& p = mesh.positions[v];
        const std::array<long, 3> key{std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f)};
        // The map's size is taken before the insertion, so the first place gets 0, the next 1. For
        // a key already there emplace changes nothing and gives back the number it had.
        return places.emplace(key, std::uint32_t(places.size())).first->second;
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    // Written as t + 2 < size so that an empty index list does not wrap below zero; a last
    // incomplete triangle is ignored.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t p[3] = {place(mesh.indices[t]), place(mesh.indices[t + 1]), place(mesh.indices[t + 2])};
        if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) continue;
        // The smaller number goes first, so two neighbours running along an edge in opposite
        // directions count the same edge.
        for (int k = 0; k < 3; ++k) ++edges[std::minmax(p[k], p[(k + 1) % 3])];
    }
    // A lone square of two triangles has its diagonal counted twice and its four sides once, so it
    // is open; on a closed cube each edge counts two. A mesh without triangles has no edges and
    // passes as closed.
    for (const auto& [edge, count] : edges)
        if (count % 2 != 0) return true;
    return false;
}

// Gathers one glTF model in memory. The callers add skins, materials, meshes and animations to
// `model` directly, but binary data should go in through Accessor, which keeps the offsets right.
// Nodes comes before anything that refers to a node or to scene 0.
class Writer {
public:
    tinygltf::Model model;

    Writer() {
        model.asset.version = "2.0";
        model.asset.generator = "tavimora model_generator";
        // The only buffer: each view written by Accessor points into it by index 0.
        model.buffers.emplace_back();
    }

    // Appends raw data as a buffer view and an accessor over it.
    int Accessor(const void* data, size_t bytes, size_t count, int componentType, int type, int target = 0) {
        // glTF wants data aligned to its component size, and four bytes suit the floats, shorts
        // and 32-bit indices used here. With 10 bytes in the buffer, two zeros are added and the
        // next view starts at 12. The offset below must be read after this padding and before the
        // data is appended.
        auto& buffer = model.buffers[0].data;
        while (buffer.size() % 4) buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        // Target 0 is for data that is neither vertices nor indices: the inverse bind matrices and
        // the animation keys.
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), p, p + bytes);
        model.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = int(model.bufferViews.size() - 1);
        accessor.componentType = componentType;
        accessor.count = count;
        accessor.type = type;
        model.accessors.push_back(accessor);
        return int(model.accessors.size() - 1);
    }

    // Flattens the vectors to three floats each and returns the accessor's index. `bounds` adds
    // the smallest and largest value per axis, which glTF demands for positions; normals go
    // without.
    int Vec3s(const std::vector<Vec3>& v, bool bounds) {
        std::vector<float> flat;
        for (const Vec3& p : v) flat.insert(flat.end(), {p.x, p.y, p.z});
        const int index = Accessor(flat.data(), flat.size() * 4, v.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                   TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
        if (bounds && !v.empty()) {
            std::vector<double> lo{v[0].x, v[0].y, v[0].z}, hi = lo;
            for (const Vec3& p : v) {
                const double c[3] = {p.x, p.y, p.z};
                for (int k = 0; k < 3; ++k) lo[size_t(k)] = std::min(lo[size_t(k)], c[k]), hi[size_t(k)] = std::max(hi[size_t(k)], c[k]);
            }
            model.accessors[size_t(index)].minValues = lo;
            model.accessors[size_t(index)].maxValues = hi;
        }
        return index;
    }

    // Adds one node per bone in the list's order, then the scene holding the roots. Called once,
    // on an empty model: the parent indices are used as node indices without any offset.
    void Nodes(const std::vector<Bone>& bones) {
        for (const Bone& bone : bones) {
            tinygltf::Node node;
            node.name = bone.name;
            node.translation = {bone.translation.x, bone.translation.y, bone.translation.z};
            node.rotation = {bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w};
            // A scale of 1 is glTF's default and is left out.
            if (bone.scale.x != 1 || bone.scale.y != 1 || bone.scale.z != 1)
                node.scale = {bone.scale.x, bone.scale.y, bone.scale.z};
            tinygltf::Value::Object extras;
            if (bone.spring) {
                const SpringSpec& s = bone.springSpec;
                extras["spring"] = tinygltf::Value(tinygltf::Value::Object{{"stiffness", tinygltf::Value(double(s.stiffness))},
                                                                           {"drag", tinygltf::Value(double(s.drag))},
                                                                           {"gravity", tinygltf::Value(double(s.gravity))},
                                                                           {"radius", tinygltf::Value(double(s.radius))}});
            }
            if (!bone.colliders.empty()) {
                auto point = [](Vec3 p) {
                    return tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(double(p.x)), tinygltf::Value(double(p.y)),
                                                                  tinygltf::Value(double(p.z))});
                };
                tinygltf::Value::Array colliders;
                for (const ColliderSpec& c : bone.colliders)
                    colliders.push_back(tinygltf::Value(tinygltf::Value::Object{
                        {"radius", tinygltf::Value(double(c.radius))}, {"from", point(c.from)}, {"to", point(c.to)}}));
                extras["colliders"] = tinygltf::Value(colliders);
            }
            // Zero is a real margin and is written; only a negative one means the bone has no
            // figure volume.
            if (bone.figureMargin >= 0)
                extras["figure"] = tinygltf::Value(tinygltf::Value::Object{{"margin", tinygltf::Value(double(bone.figureMargin))}});
            if (!extras.empty()) node.extras = tinygltf::Value(extras);
            model.nodes.push_back(node);
        }
        tinygltf::Scene scene;
        // A second pass, once all the nodes exist, so linking does not depend on a parent standing
        // before its children. glTF stores the children on the parent, the reverse of the
        // description.
        for (size_t i = 0; i < bones.size(); ++i) {
            if (bones[i].parent >= 0) {
                model.nodes[size_t(bones[i].parent)].children.push_back(int(i));
            } else {
                scene.nodes.push_back(int(i));
            }
        }
        model.scenes.push_back(scene);
        model.defaultScene = 0;
    }

    bool Save(const std::string& path) {
        tinygltf::TinyGLTF gltf;
        // The flags in order: pictures are not embedded and stay references by path, the buffer is
        // embedded, the JSON is not indented, and the file is binary.
        if (!gltf.WriteGltfSceneToFile(&model, path, false, true, false, true)) {
            std::fprintf(stderr, "model_generator: cannot write %s\n", path.c_str());
            return false;
        }
        return true;
    }
};

}  // namespace

// Writes the bones, the skin, the materials and then one mesh node per object. The materials keep
// the description's order, so a primitive's material number is used unchanged.
bool WriteModel(const ModelDesc& desc, const std::string& path) {
    Writer w;
    const std::vector<Bone> bones = Written(desc.bones);
    // First of all, since the skin's joints and the object nodes further down build on the node
    // numbering and the scene it makes.
    w.Nodes(bones);
    // Bind pose: every bone's world matrix, and the skin over all of them.
    const std::vector<Mat> global = BindMatrices(bones);
    std::vector<float> inverse;
    for (const Mat& m : global) {
        const Mat inv = InverseAffine(m);
        inverse.insert(inverse.end(), inv.begin(), inv.end());
    }
    tinygltf::Skin skin;
    skin.name = "skeleton";
    skin.inverseBindMatrices =
        w.Accessor(inverse.data(), inverse.size() * 4, desc.bones.size(), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4);
    // Joint i is node i is bone i, which lets the vertices store bone indices as they are.
    for (size_t i = 0; i < desc.bones.size(); ++i) skin.joints.push_back(int(i));
    w.model.skins.push_back(skin);

    // One open primitive is enough to mark its material for all who share it. Once marked, further
    // meshes of that material are not examined, and a material number outside the list is passed
    // over.
    std::vector<bool> open(desc.materials.size(), false);
    for (const ObjectDesc& object : desc.objects)
        for (const PrimitiveDesc& p : object.primitives)
            if (p.material >= 0 && size_t(p.material) < open.size() && !open[size_t(p.material)])
                open[size_t(p.material)] = IsOpen(p.mesh);
    // From a picture's path to its texture index, so materials naming the same picture share one
    // image and one texture.
    std::map<std::string, int> images;
    for (size_t index = 0; index < desc.materials.size(); ++index) {
        const MaterialDesc& m = desc.materials[index];
        tinygltf::Material material;
        material.name = m.name;
        material.doubleSided = m.doubleSided || open[index];
        material.pbrMetallicRoughness.baseColorFactor = {m.colour[0], m.colour[1], m.colour[2], m.colour[3]};
        // glTF takes a missing metallic factor as 1, fully metal, so the 0 has to be set.
        material.pbrMetallicRoughness.metallicFactor = 0.0;
        if (m.colour[3] < 1.0f) material.alphaMode = "BLEND";
        auto textureOf = [&](const std::string& uri) {
            auto it = images.find(uri);
            if (it == images.end()) {
                tinygltf::Image image;
                image.uri = uri;
                w.model.images.push_back(image);
                tinygltf::Texture texture;
                texture.source = int(w.model.images.size() - 1);
                w.model.textures.push_back(texture);
                it = images.emplace(uri, int(w.model.textures.size() - 1)).first;
            }
            return it->second;
        };
        if (!m.texture.empty()) material.pbrMetallicRoughness.baseColorTexture.index = textureOf(m.texture);
        if (!m.layers.empty()) {
            tinygltf::Value::Object layers;
            for (const auto& [name, uri] : m.layers) layers[name] = tinygltf::Value(uri);
            tinygltf::Value::Object extras;
            extras["layers"] = tinygltf::Value(layers);
            material.extras = tinygltf::Value(extras);
        }
        w.model.materials.push_back(material);
    }

    for (const ObjectDesc& object : desc.objects) {
        tinygltf::Mesh mesh;
        mesh.name = object.name;
        for (const PrimitiveDesc& p : object.primitives) {
            tinygltf::Primitive primitive;
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            primitive.material = p.material;
            const MeshBuilder& m = p.mesh;
            primitive.attributes["POSITION"] = w.Vec3s(Written(m.positions), true);
            // Directions of unit length, hence not scaled like the positions.
            primitive.attributes["NORMAL"] = w.Vec3s(m.normals, false);
            primitive.attributes["TEXCOORD_0"] = w.Accessor(m.uvs.data(), m.uvs.size() * 4, m.uvs.size() / 2,
                                                            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2,
                                                            TINYGLTF_TARGET_ARRAY_BUFFER);
            std::vector<std::uint16_t> joints;
            std::vector<float> weights;
            for (size_t v = 0; v < m.joints.size(); ++v) {
                // `blend` may be shorter than `joints`, or empty: such vertices hang on their
                // first bone alone. `joints2` is read only for blended vertices.
                const bool blended = v < m.blend.size() && m.blend[v] > 0.0f;
                joints.insert(joints.end(), {std::uint16_t(m.joints[v]), std::uint16_t(blended ? m.joints2[v] : 0), 0, 0});
                // The two weights add up to 1: a blend of 0.25 gives 0.75 to the first bone and
                // 0.25 to the second. Unused slots hold joint 0 with weight 0.
                weights.insert(weights.end(), {blended ? 1.0f - m.blend[v] : 1.0f, blended ? m.blend[v] : 0.0f, 0.0f, 0.0f});
            }
            primitive.attributes["JOINTS_0"] = w.Accessor(joints.data(), joints.size() * 2, m.joints.size(),
                                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4,
                                                          TINYGLTF_TARGET_ARRAY_BUFFER);
            primitive.attributes["WEIGHTS_0"] = w.Accessor(weights.data(), weights.size() * 4, m.joints.size(),
                                                           TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4,
                                                           TINYGLTF_TARGET_ARRAY_BUFFER);
            primitive.indices = w.Accessor(m.indices.data(), m.indices.size() * 4, m.indices.size(),
                                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                           TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            for (const MorphDelta& morph : p.morphs)
                primitive.targets.push_back({{"POSITION", w.Vec3s(Written(morph.deltas), true)}});
            mesh.primitives.push_back(primitive);
        }
        // The names and the resting weights of 0 belong to the whole mesh and are read from the
        // first primitive, so the others must list the same morphs in the same order.
        if (!object.primitives.empty() && !object.primitives[0].morphs.empty()) {
            tinygltf::Value::Array names;
            for (const MorphDelta& morph : object.primitives[0].morphs) names.emplace_back(morph.name);
            tinygltf::Value::Object extras;
            extras["targetNames"] = tinygltf::Value(names);
            mesh.extras = tinygltf::Value(extras);
            mesh.weights.assign(object.primitives[0].morphs.size(), 0.0);
        }
        w.model.meshes.push_back(mesh);
        tinygltf::Node node;
        node.name = object.name;
        node.mesh = int(w.model.meshes.size() - 1);
        node.skin = 0;
        // Appended after the bones, so the bone indices do not shift. The node joins the scene's
        // roots and is placed by the skin, not by a parent.
        w.model.nodes.push_back(node);
        w.model.scenes[0].nodes.push_back(int(w.model.nodes.size() - 1));
    }
    return w.Save(path);
}

// Writes the whole skeleton without meshes, and one sampler and channel per track. An unknown bone
// ends it with false before any file is written.
bool WriteMotion(const ModelDesc& skeleton, const MotionDesc& motion, const std::string& path) {
    Writer w;
    w.Nodes(Written(skeleton.bones));
    tinygltf::Animation animation;
    float length = 0;
    for (const TrackDesc& track : motion.tracks) {
        int node = -1;
        // The search runs to the end, so of several bones with one name the last is taken.
        for (size_t i = 0; i < skeleton.bones.size(); ++i)
            if (skeleton.bones[i].name == track.bone) node = int(i);
        if (node < 0) {
            std::fprintf(stderr, "model_generator: a motion names the unknown bone %s\n", track.bone.c_str());
            return false;
        }
        const bool rotation = track.path == "rotation";
        const int components = rotation ? 4 : 3;
        std::vector<float> times, values;
        for (const KeyDesc& key : track.keys) {
            times.push_back(key.time);
            // Any path but "rotation" is treated as three lengths and scaled; a quaternion keeps
            // its four numbers.
            for (int c = 0; c < components; ++c) values.push_back(rotation ? key.value[c] : key.value[c] * kUnit);
            length = std::max(length, key.time);
        }
        tinygltf::AnimationSampler sampler;
        sampler.input = w.Accessor(times.data(), times.size() * 4, times.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                   TINYGLTF_TYPE_SCALAR);
        // The bounds are simply the first and last key, so a track needs at least one key and its
        // times must rise.
        w.model.accessors[size_t(sampler.input)].minValues = {times.front()};
        w.model.accessors[size_t(sampler.input)].maxValues = {times.back()};
        sampler.output = w.Accessor(values.data(), values.size() * 4, times.size(), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                    rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3);
        sampler.interpolation = "LINEAR";
        animation.samplers.push_back(sampler);
        tinygltf::AnimationChannel channel;
        channel.sampler = int(animation.samplers.size() - 1);
        channel.target_node = node;
        channel.target_path = track.path;
        animation.channels.push_back(channel);
    }
    tinygltf::Value::Object extras;
    extras["loop"] = tinygltf::Value(motion.loop);
    // Counted at 30 frames a second from the latest key of all the tracks: a last key at 0.5 s
    // gives 15, at 2 s it gives 60.
    extras["frames"] = tinygltf::Value(double(length * 30.0f));
    animation.extras = tinygltf::Value(extras);
    w.model.animations.push_back(animation);
    return w.Save(path);
}

}  // namespace model_generator
