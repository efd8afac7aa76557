// glTF binary files into model data. Pictures are not decoded by the glTF library: an image's uri is the
// game path of a picture, loaded through the graphics device's loader like any other texture.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <new>

#include "os/os.h"
#include "graphics/image_decoder.h"
#include "common/loader_read.h"
#include "graphics/texture.h"
#include "model/model_data.h"

namespace Korvo::Engine {

namespace {

// Limits of what a file may declare: glTF allows byte strides of at most 252, and no model or motion of the game
// comes near 16 million elements in one accessor.
constexpr std::size_t kMaxStride = 252;
constexpr std::size_t kMaxCount = std::size_t(1) << 24;
// No number of a model or motion (a position, a weight, a key, a matrix entry, a spring's stiffness) comes near a
// million: a larger one, like infinity or NaN, is damage that would spread through every pose it touches.
constexpr double kMaxMagnitude = 1.0e6;
// The demo heroine's deepest bone hangs 9 nodes below its root; a chain far deeper is no skeleton (and every
// walk along it would be as long).
constexpr int kMaxNodeDepth = 256;

// True for a number a model may hold.
bool Sane(double value) { return std::fabs(value) <= kMaxMagnitude; }

// NaN is spelled out here because its printf text differs between platforms.
std::string Shown(double value) {
    if (std::isnan(value)) return "NaN";
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUnsignedByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kUnsignedShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUnsignedInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;

// Reads component `c` of element `i` of an accessor as a float (normalised integers are scaled). Only a view
// that Open accepted is read: every element then lies inside its buffer view and its buffer, and the component
// type is one the reader handles.
class AccessorView {
public:
    // Checks accessor `index` for the use `use` (named in the fault): it must exist, lie whole inside its buffer
    // view and buffer (with arithmetic that cannot wrap), have `components` components of one of
    // `componentTypes`, and hold no more than kMaxCount elements. False with the first fault in `error`.
    bool Open(const tinygltf::Model& model, int index, const std::string& use,
              std::initializer_list<int> componentTypes, int components, std::string& error) {
        // The checks run from the accessor to its view to its buffer, each using an index the
        // previous one proved valid. The fields are set only once the layout has passed.
        const std::string what = "accessor " + std::to_string(index) + " (" + use + ")";
        auto fail = [&](const std::string& fault) {
            error = what + ": " + fault;
            return false;
        };
        if (index < 0 || index >= int(model.accessors.size())) return fail("does not exist");
        const tinygltf::Accessor& accessor = model.accessors[size_t(index)];
        // A sparse accessor replaces some elements with values stored elsewhere; reading the plain
        // view alone would give wrong numbers.
        if (accessor.sparse.isSparse) return fail("sparse accessors are not read");
        if (std::find(componentTypes.begin(), componentTypes.end(), accessor.componentType) == componentTypes.end())
            return fail("component type " + std::to_string(accessor.componentType) + " does not suit it");
        // The library gives -1 for a type it does not know, which the message shows as 0
        // components.
        const int found = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
        if (found != components)
            return fail(std::to_string(found > 0 ? found : 0) + " components where " + std::to_string(components) +
                        " are needed");
        if (accessor.count > kMaxCount) return fail("count " + std::to_string(accessor.count) + " is too large");
        if (accessor.bufferView < 0 || accessor.bufferView >= int(model.bufferViews.size()))
            return fail("its buffer view does not exist");
        const tinygltf::BufferView& view = model.bufferViews[size_t(accessor.bufferView)];
        if (view.buffer < 0 || view.buffer >= int(model.buffers.size())) return fail("its buffer does not exist");
        const std::vector<unsigned char>& buffer = model.buffers[size_t(view.buffer)].data;
        // Subtracting the offset only after it is known to fit keeps the difference from wrapping;
        // adding offset and length could wrap.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
            return fail("buffer view " + std::to_string(accessor.bufferView) + " lies outside its buffer");
        const std::size_t componentSize =
            std::size_t(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType)));
        const std::size_t elementSize = componentSize * std::size_t(components);
        // Stride 0 means tightly packed elements: three floats follow each other every 12 bytes.
        const std::size_t stride = view.byteStride == 0 ? elementSize : view.byteStride;
        // For three floats a stride of 16 passes, while 8 would make elements overlap and 14 would
        // split a component.
        if (stride > kMaxStride || stride % componentSize != 0 || stride < elementSize)
            return fail("byte stride " + std::to_string(view.byteStride) + " does not suit it");
        if (accessor.count > 0) {
            // offset + (count - 1) * stride + element size <= view length, each step checked before it is taken.
            const std::size_t room = view.byteLength;
            // With a view of 40 bytes, offset 4, and element and stride 12, (40 - 4 - 12) / 12 =
            // 2, so up to 3 elements fit: 4 + 2 * 12 + 12 = 40.
            if (accessor.byteOffset > room || elementSize > room - accessor.byteOffset ||
                accessor.count - 1 > (room - accessor.byteOffset - elementSize) / stride)
                return fail("its data lies outside its buffer view");
        }
        componentType_ = accessor.componentType;
        normalized_ = accessor.normalized;
        // Points into the model's own buffer, so the model must outlive the view and its buffers
        // must not change meanwhile.
        data_ = buffer.data() + view.byteOffset + accessor.byteOffset;
        count_ = accessor.count;
        stride_ = stride;
        componentSize_ = componentSize;
        components_ = components;
        // Runs last because Get needs the fields set above. A refusal here leaves them set, so the
        // caller must go by the return value. The integer types cannot hold a number out of
        // bounds.
        if (componentType_ == kFloat)
            for (size_t i = 0; i < count_; ++i)
                for (int c = 0; c < components_; ++c)
                    if (const float v = Get(i, c); !Sane(v))
                        return fail("element " + std::to_string(i) + " holds " + Shown(v) + ", no number a model may hold");
        return true;
    }

    size_t Count() const { return count_; }
    int Components() const { return components_; }

    // Does not check i and c; the caller keeps them below Count() and Components().
    float Get(size_t i, int c) const {
        const unsigned char* p = data_ + i * stride_ + size_t(c) * componentSize_;
        switch (componentType_) {
            case kFloat: {
                float v;
                // Copied bytewise because the address in the file's data need not be aligned for a
                // float.
                std::memcpy(&v, p, 4);
                return v;
            }
            // A normalised byte maps 0..255 onto 0..1; a plain one, such as a joint number, keeps
            // its value.
            case kUnsignedByte: return normalized_ ? p[0] / 255.0f : p[0];
            case kUnsignedShort: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return normalized_ ? v / 65535.0f : float(v);
            }
            default: return 0.0f;
        }
    }
    // Reads indices as integers, since a float holds whole numbers exactly only up to 2^24. It
    // reads the first component and never scales.
    std::uint32_t GetIndex(size_t i) const {
        const unsigned char* p = data_ + i * stride_;
        switch (componentType_) {
            case kUnsignedByte: return p[0];
            case kUnsignedShort: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            case kUnsignedInt: {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
            default: return 0;
        }
    }

private:
    // Borrowed from the model, never freed here.
    const unsigned char* data_ = nullptr;
    size_t count_ = 0;
    size_t stride_ = 0;
    size_t componentSize_ = 0;
    int components_ = 0;
    int componentType_ = 0;
    bool normalized_ = false;
};

// A member of an `extras` object; null when extras is no object or lacks the key.
const tinygltf::Value* Extra(const tinygltf::Value& extras, const char* key) {
    if (!extras.IsObject() || !extras.Has(key)) return nullptr;
    return &extras.Get(key);
}

// A number member of an extras object: `fallback` when absent; false when present but no finite number.
bool Number(const tinygltf::Value& object, const char* key, float& out, float fallback) {
    // Set before the checks, so out holds the fallback even when the member is refused.
    out = fallback;
    const tinygltf::Value* value = Extra(object, key);
    if (value == nullptr) return true;
    if (!value->IsNumber() || !Sane(value->GetNumberAsDouble())) return false;
    out = float(value->GetNumberAsDouble());
    return true;
}

// Follows the rules of Number for an array of exactly three numbers. They are gathered in c first,
// so a bad third one leaves the fallback whole instead of a mixed point.
bool Point(const tinygltf::Value& object, const char* key, Vector3D& out, const Vector3D& fallback) {
    out = fallback;
    const tinygltf::Value* value = Extra(object, key);
    if (value == nullptr) return true;
    if (!value->IsArray() || value->ArrayLen() != 3) return false;
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const tinygltf::Value& v = value->Get(i);
        if (!v.IsNumber() || !Sane(v.GetNumberAsDouble())) return false;
        c[i] = float(v.GetNumberAsDouble());
    }
    out = {c[0], c[1], c[2]};
    return true;
}

// Node `extras.spring` {stiffness, drag, gravity, radius} and `extras.colliders` [{radius, from, to}]
// (docs/formats.md, "Spring chains"); node `extras.figure` {margin} (docs/formats.md, "Hit boxes").
bool ReadNodePhysics(const tinygltf::Value& extras, Node& node, std::string& error) {
    if (const tinygltf::Value* spring = Extra(extras, "spring")) {
        SpringDesc& d = node.springDesc;
        // A fresh SpringDesc supplies the fallbacks, so the default values stay in that type alone
        // and a spring object may name just the members it changes.
        const SpringDesc defaults;
        if (!spring->IsObject() || !Number(*spring, "stiffness", d.stiffness, defaults.stiffness) ||
            !Number(*spring, "drag", d.drag, defaults.drag) || !Number(*spring, "gravity", d.gravity, defaults.gravity) ||
            !Number(*spring, "radius", d.radius, defaults.radius) || d.stiffness < 0.0f || d.drag < 0.0f ||
            d.drag > 1.0f || d.radius < 0.0f) {
            error = "extras.spring needs numbers: stiffness >= 0, drag within 0..1, gravity, radius >= 0";
            return false;
        }
        // Set only after every member has passed; a node without the spring object keeps its flag
        // untouched.
        node.spring = true;
    }
    if (const tinygltf::Value* colliders = Extra(extras, "colliders")) {
        if (!colliders->IsArray()) {
            error = "extras.colliders must be an array";
            return false;
        }
        for (size_t i = 0; i < colliders->ArrayLen(); ++i) {
            const tinygltf::Value& c = colliders->Get(int(i));
            ColliderDesc collider;
            // The fallback radius of 0 fails the test after it, which makes the radius mandatory.
            // "from" must be read before "to", as it is the fallback of "to": a collider with only
            // "from" has both ends at one point.
            if (!c.IsObject() || !Number(c, "radius", collider.radius, 0.0f) || collider.radius <= 0.0f ||
                !Point(c, "from", collider.from, {}) || !Point(c, "to", collider.to, collider.from)) {
                error = "a collider needs a radius above 0 and points [x, y, z] from and to";
                return false;
            }
            node.colliders.push_back(collider);
        }
    }
    if (const tinygltf::Value* figure = Extra(extras, "figure")) {
        if (!figure->IsObject() || !Number(*figure, "margin", node.figureMargin, 0.0f) || node.figureMargin < 0.0f) {
            error = "extras.figure needs a margin >= 0";
            return false;
        }
    }
    return true;
}

// Parses the whole file from memory into model, with the library's image and file hooks replaced
// before the load starts. False always comes with a text in error.
bool ParseGlb(const std::string& bytes, tinygltf::Model& model, std::string& error) {
    tinygltf::TinyGLTF loader;
    // Pictures stay as their uri; nothing is decoded here.
    loader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
            // True tells the library that the picture was dealt with; false would make the whole
            // load fail.
            return true;
        },
        nullptr);
    // Every buffer must be inside the file: a uri never reaches the disk (a modder's file could name any file).
    tinygltf::FsCallbacks noFiles{};
    noFiles.FileExists = [](const std::string&, void*) { return false; };
    noFiles.ExpandFilePath = [](const std::string& path, void*) { return path; };
    noFiles.ReadWholeFile = [](std::vector<unsigned char>*, std::string* why, const std::string& path, void*) {
        // Appends, because the library may already have written to the same text.
        if (why) *why += "the buffer \"" + path + "\" is outside the file; only buffers inside it are read\n";
        return false;
    };
    noFiles.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
        return false;
    };
    noFiles.user_data = nullptr;
    // Must come before the load, which reaches for files through these callbacks.
    loader.SetFsCallbacks(noFiles);
    // The library wants a place for warnings; they are not passed on.
    std::string warning;
    const bool ok = loader.LoadBinaryFromMemory(&model, &error, &warning,
                                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<unsigned int>(bytes.size()), "");
    // The library can fail without a message, and the caller needs one to show.
    if (!ok && error.empty()) error = "not a glTF binary file";
    return ok;
}

// Follows texture to image to uri. An index of -1, for no texture, or a broken link gives an empty
// path, which Slot turns into a slot without a texture.
std::string ImageUri(const tinygltf::Model& model, int textureIndex) {
    if (textureIndex < 0 || textureIndex >= int(model.textures.size())) return {};
    const int source = model.textures[size_t(textureIndex)].source;
    if (source < 0 || source >= int(model.images.size())) return {};
    return model.images[size_t(source)].uri;
}

// Textures are shared between the materials of one file; each slot holds its own reference.
class TextureCache {
public:
    // Keeps a reference to the context, which must outlive the cache.
    explicit TextureCache(const ModelContext& context) : context_(context) {}
    // Gives back the one reference per texture that LoadTexture handed over. The slots hold their
    // own, so a texture in use lives on after the cache is gone.
    ~TextureCache() {
        for (auto& [path, texture] : loaded_)
            if (texture) texture->Release();
    }
    TextureSlot Slot(const std::string& path) {
        TextureSlot slot{path, nullptr};
        if (path.empty()) return slot;
        auto it = loaded_.find(path);
        // A failed load is stored as null too, so a missing picture named by ten materials is
        // tried and reported once.
        if (it == loaded_.end()) it = loaded_.emplace(path, context_.LoadTexture(path)).first;
        slot.texture = it->second;
        // Each slot adds a reference that ~Material later releases. With three slots on one
        // picture the count is four while the cache lives, and three afterwards.
        if (slot.texture) slot.texture->AddRef();
        return slot;
    }

private:
    const ModelContext& context_;
    std::map<std::string, ITexture*> loaded_;
};

// Never returns null: an index outside the list, such as the -1 of a primitive without a material,
// gives one named "default" with the default values.
std::shared_ptr<Material> ReadMaterial(const tinygltf::Model& model, int index, TextureCache& textures) {
    auto material = std::make_shared<Material>();
    if (index < 0 || index >= int(model.materials.size())) {
        material->name = "default";
        return material;
    }
    const tinygltf::Material& source = model.materials[size_t(index)];
    material->name = source.name;
    material->doubleSided = source.doubleSided;
    const auto& pbr = source.pbrMetallicRoughness;
    // A factor that does not have four numbers leaves the default colour of Material.
    if (pbr.baseColorFactor.size() == 4)
        material->diffuse = ColorF(float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                                   float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3]));
    material->colour = textures.Slot(ImageUri(model, pbr.baseColorTexture.index));
    const tinygltf::Value* layers = Extra(source.extras, "layers");
    if (layers && layers->IsObject()) {
        // Each key is a layer name and its value a picture path; a value that is no string is
        // passed over without a fault.
        for (const std::string& key : layers->Keys()) {
            const tinygltf::Value& path = layers->Get(key);
            if (path.IsString()) material->layers[key] = textures.Slot(path.Get<std::string>());
        }
    }
    return material;
}

// Opens and counts all attributes before it copies any, so the arrays in out have one entry per
// position, or four for joints and weights. Indices and morph targets follow, since both are
// checked against that count.
bool ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& source, Primitive& out,
                   const std::vector<std::string>& targetNames, std::string& error) {
    if (source.mode != TINYGLTF_MODE_TRIANGLES) {
        error = "only triangle lists are drawn";
        return false;
    }
    // An attribute the primitive lacks is left to its default; one it has must be sound and match the positions.
    auto attribute = [&](const char* name, std::initializer_list<int> types, int components, AccessorView& view,
                         bool& present) {
        const auto it = source.attributes.find(name);
        present = it != source.attributes.end();
        // An absent attribute counts as success with present false; Open has written the fault
        // when a present one is refused.
        return !present || view.Open(model, it->second, name, types, components, error);
    };
    AccessorView positions, normals, uvs, joints, weights;
    bool hasPositions = false, hasNormals = false, hasUvs = false, hasJoints = false, hasWeights = false;
    if (!attribute("POSITION", {kFloat}, 3, positions, hasPositions)) return false;
    if (!hasPositions) {
        error = "a primitive has no positions";
        return false;
    }
    if (!attribute("NORMAL", {kFloat}, 3, normals, hasNormals) ||
        !attribute("TEXCOORD_0", {kFloat, kUnsignedByte, kUnsignedShort}, 2, uvs, hasUvs) ||
        !attribute("JOINTS_0", {kUnsignedByte, kUnsignedShort}, 4, joints, hasJoints) ||
        !attribute("WEIGHTS_0", {kFloat, kUnsignedByte, kUnsignedShort}, 4, weights, hasWeights))
        return false;
    const size_t n = positions.Count();
    const std::pair<const char*, const AccessorView*> matching[] = {
        {"NORMAL", hasNormals ? &normals : nullptr},
        {"TEXCOORD_0", hasUvs ? &uvs : nullptr},
        {"JOINTS_0", hasJoints ? &joints : nullptr},
        {"WEIGHTS_0", hasWeights ? &weights : nullptr}};
    for (const auto& [name, view] : matching)
        if (view && view->Count() != n) {
            error = std::string(name) + " has " + std::to_string(view->Count()) + " elements for " +
                    std::to_string(n) + " positions";
            return false;
        }
    // Joints and weights are read as pairs, so one without the other has no meaning.
    if (hasJoints != hasWeights) {
        error = "a primitive has joints without weights or weights without joints";
        return false;
    }
    out.positions.resize(n);
    for (size_t i = 0; i < n; ++i) out.positions[i] = {positions.Get(i, 0), positions.Get(i, 1), positions.Get(i, 2)};
    // Filled for every vertex first, so a primitive without normals still has an array of full
    // length.
    out.normals.assign(n, Vector3D(0.0f, 0.0f, -1.0f));
    if (hasNormals)
        for (size_t i = 0; i < n; ++i) out.normals[i] = {normals.Get(i, 0), normals.Get(i, 1), normals.Get(i, 2)};
    out.uvs.assign(n, Point2D<float>(0.0f, 0.0f));
    if (hasUvs)
        for (size_t i = 0; i < n; ++i) out.uvs[i] = {uvs.Get(i, 0), uvs.Get(i, 1)};
    if (hasJoints) {
        out.joints.resize(n * 4);
        // Four influences per vertex: those of vertex 2 lie at entries 8 to 11 of both arrays.
        out.weights.resize(n * 4);
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c) {
                // The detour through float loses nothing, as 16-bit numbers are exact in it.
                // Whether the joint exists is checked in ReadModel, which knows the skin.
                out.joints[i * 4 + size_t(c)] = static_cast<std::uint16_t>(joints.Get(i, c));
                out.weights[i * 4 + size_t(c)] = weights.Get(i, c);
            }
    }
    if (source.indices >= 0) {
        AccessorView indices;
        if (!indices.Open(model, source.indices, "indices", {kUnsignedByte, kUnsignedShort, kUnsignedInt}, 1, error))
            return false;
        out.indices.resize(indices.Count());
        for (size_t i = 0; i < indices.Count(); ++i) out.indices[i] = indices.GetIndex(i);
    } else {
        // Without indices the vertices are taken in order, 0, 1, 2 and so on, so later code sees
        // indexed triangles either way.
        out.indices.resize(n);
        for (size_t i = 0; i < n; ++i) out.indices[i] = std::uint32_t(i);
    }
    // Drops an unfinished last triangle: 8 indices become 6.
    out.indices.resize(out.indices.size() - out.indices.size() % 3);
    // An index equal to n is already one too far, and would read past the vertex arrays.
    for (std::uint32_t index : out.indices)
        if (index >= n) {
            error = "a primitive's index " + std::to_string(index) + " is beyond its " + std::to_string(n) +
                    " vertices";
            return false;
        }
    for (size_t t = 0; t < source.targets.size(); ++t) {
        const auto it = source.targets[t].find("POSITION");
        // A target that moves no positions is left out, so morphs can be shorter than the file's
        // list and its places need not match the file's numbers.
        if (it == source.targets[t].end()) continue;
        AccessorView deltas;
        if (!deltas.Open(model, it->second, "morph target " + std::to_string(t), {kFloat}, 3, error)) return false;
        if (deltas.Count() != n) {
            error = "morph target " + std::to_string(t) + " has " + std::to_string(deltas.Count()) +
                    " positions for " + std::to_string(n);
            return false;
        }
        MorphTarget target;
        // Uses t, the place in the file, not in morphs, so the names still match after a target
        // was skipped.
        target.name = t < targetNames.size() ? targetNames[t] : "target" + std::to_string(t);
        target.positions.resize(n);
        for (size_t i = 0; i < n; ++i) target.positions[i] = {deltas.Get(i, 0), deltas.Get(i, 1), deltas.Get(i, 2)};
        out.morphs.push_back(std::move(target));
    }
    return true;
}

Matrix4x4 ReadMatrix(const AccessorView& view, size_t i) {
    // glTF stores column-major matrices for column vectors; read in order they are our row-vector matrices.
    Matrix4x4 m;
    // Elements 12 to 14, the translation in glTF's order, land in m[3][0] to m[3][2], where
    // Translation puts it.
    for (int k = 0; k < 16; ++k) m.m[k / 4][k % 4] = view.Get(i, k);
    return m;
}

// The node's translation, rotation and scale. A node's `matrix` is not read (the files place their nodes by
// those three), but a node that holds one holds numbers a model may hold, as every number of the file must.
bool ReadNodeTransform(const tinygltf::Node& source, Node& node, std::string& error) {
    // Tested as doubles before any cast to float, and before the sizes are looked at, so a list of
    // the wrong length is checked too.
    for (const std::vector<double>* numbers : {&source.translation, &source.rotation, &source.scale, &source.matrix})
        for (const double v : *numbers)
            if (!Sane(v)) {
                error = "its transform holds " + Shown(v) + ", no number a model may hold";
                return false;
            }
    // A list that is absent or of another length leaves the node's default in place.
    if (source.translation.size() == 3)
        node.translation = {float(source.translation[0]), float(source.translation[1]), float(source.translation[2])};
    if (source.rotation.size() == 4)
        node.rotation = {float(source.rotation[0]), float(source.rotation[1]), float(source.rotation[2]),
                         float(source.rotation[3])};
    if (source.scale.size() == 3)
        node.scale = {float(source.scale[0]), float(source.scale[1]), float(source.scale[2])};
    return true;
}

// Every chain of parents must end (a cycle would hang the pose) within kMaxNodeDepth nodes. Each node's depth
// is found once, so a long chain costs no more than its length.
bool CheckNodeDepths(const std::vector<Node>& nodes, std::string& error) {
    // Real depths start at 0, so the negative values are free to mark nodes not yet visited and
    // nodes on the chain being walked.
    constexpr int kUnknown = -1, kOnPath = -2;
    std::vector<int> depth(nodes.size(), kUnknown);
    std::vector<int> path;
    for (size_t i = 0; i < nodes.size(); ++i) {
        int at = int(i);
        // Climbs from node i until it passes a root, whose parent is negative, or meets a node
        // already marked. Every parent must be negative or a valid index.
        while (at >= 0 && depth[size_t(at)] == kUnknown) {
            depth[size_t(at)] = kOnPath;
            path.push_back(at);
            at = nodes[size_t(at)].parent;
        }
        // Earlier chains have had their marks replaced by depths, so this mark can only belong to
        // the current chain, which has come back to itself.
        if (at >= 0 && depth[size_t(at)] == kOnPath) {
            error = "the node tree has a cycle";
            return false;
        }
        // Numbers the chain from its top down. If node 0 hangs below 1 and 1 below the root 2, the
        // path is 0, 1, 2 and below starts at -1: node 2 gets 0, node 1 gets 1, node 0 gets 2.
        int below = at >= 0 ? depth[size_t(at)] : -1;
        for (auto it = path.rbegin(); it != path.rend(); ++it) depth[size_t(*it)] = ++below;
        path.clear();
        // below is now the depth of node i, the deepest of its chain; with an empty path it is the
        // depth found earlier.
        if (below > kMaxNodeDepth) {
            error = "the node tree is more than " + std::to_string(kMaxNodeDepth) + " nodes deep";
            return false;
        }
    }
    return true;
}

}  // namespace

// Releases the reference each slot owns. Code that fills a slot must therefore hand it a reference
// of its own, as TextureCache::Slot does.
Material::~Material() {
    if (colour.texture) colour.texture->Release();
    if (toon.texture) toon.texture->Release();
    for (auto& [name, layer] : layers)
        if (layer.texture) layer.texture->Release();
}

// With several materials of one name the first wins; -1 when there is none.
int Object::FindMaterial(const std::string& material) const {
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i]->name == material) return int(i);
    return -1;
}

namespace {

// Reads the nodes and proves their tree sound first, then turns every node with a mesh into an
// Object. A fault may leave out half filled; ReadModelFile empties it.
bool ReadModel(const std::string& name, const std::string& bytes, const ModelContext& context, LoadedFile& out,
               std::string& error) {
    tinygltf::Model model;
    if (!ParseGlb(bytes, model, error)) return false;
    out.file.name = name;
    // Checks all materials up front, also those no primitive uses, before ReadMaterial casts the
    // colours to float.
    for (const tinygltf::Material& material : model.materials)
        for (const double v : material.pbrMetallicRoughness.baseColorFactor)
            if (!Sane(v)) {
                error = "material \"" + material.name + "\": its colour holds " + Shown(v) + ", no number a model may hold";
                return false;
            }
    // Sized in full before the loop, because a node writes its own index into its children, which
    // may come later in the list. Positions match the file's, so joints and parents can use the
    // file's node numbers.
    out.nodes.resize(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const tinygltf::Node& source = model.nodes[i];
        Node& node = out.nodes[i];
        node.name = source.name.empty() ? "node" + std::to_string(i) : source.name;
        if (!ReadNodeTransform(source, node, error) || !ReadNodePhysics(source.extras, node, error)) {
            // Puts the node's name before the fault, which by itself does not tell where it lies.
            error = "node \"" + node.name + "\": " + error;
            return false;
        }
        for (int child : source.children) {
            // A child that already has a parent is refused, so no node gets two. A node that lists
            // itself passes here and is caught as a cycle by CheckNodeDepths.
            if (child < 0 || child >= int(model.nodes.size()) || out.nodes[size_t(child)].parent >= 0) {
                error = "the node tree is broken";
                return false;
            }
            out.nodes[size_t(child)].parent = int(i);
        }
    }
    if (!CheckNodeDepths(out.nodes, error)) return false;
    // One cache for the whole file, so objects that use the same picture share one texture.
    TextureCache textures(context);
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const tinygltf::Node& source = model.nodes[i];
        if (source.mesh < 0) continue;
        if (source.mesh >= int(model.meshes.size())) {
            error = "a node names a mesh that does not exist";
            return false;
        }
        const tinygltf::Mesh& mesh = model.meshes[size_t(source.mesh)];
        // Made per node, not per mesh: two nodes that name one mesh get two objects, each with its
        // own copy of the primitives.
        auto object = std::make_shared<Object>();
        object->name = mesh.name.empty() ? out.nodes[i].name : mesh.name;
        object->file = name;
        object->node = int(i);
        std::vector<std::string> targetNames;
        const tinygltf::Value* names = Extra(mesh.extras, "targetNames");
        // An entry that is no string becomes an empty name instead of being dropped, so the names
        // after it keep their places.
        if (names && names->IsArray())
            for (size_t k = 0; k < names->ArrayLen(); ++k)
                targetNames.push_back(names->Get(int(k)).IsString() ? names->Get(int(k)).Get<std::string>() : "");
        if (source.skin >= int(model.skins.size())) {
            error = "a node names a skin that does not exist";
            return false;
        }
        if (source.skin >= 0) {
            const tinygltf::Skin& skin = model.skins[size_t(source.skin)];
            AccessorView binds;
            // Inverse bind matrices are optional in glTF; without them every joint gets the
            // identity.
            const bool hasBinds = skin.inverseBindMatrices >= 0;
            if (hasBinds && !binds.Open(model, skin.inverseBindMatrices, "inverse bind matrices", {kFloat}, 16, error))
                return false;
            if (hasBinds && binds.Count() != skin.joints.size()) {
                error = "a skin has " + std::to_string(binds.Count()) + " inverse bind matrices for " +
                        std::to_string(skin.joints.size()) + " joints";
                return false;
            }
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                if (skin.joints[j] < 0 || skin.joints[j] >= int(model.nodes.size())) {
                    error = "a skin names a joint that does not exist";
                    return false;
                }
                // The vertices' joint numbers index this list, not the nodes: number 0 means the
                // node in joints[0]. inverseBind grows in step, one matrix per joint.
                object->joints.push_back(skin.joints[j]);
                object->inverseBind.push_back(hasBinds ? ReadMatrix(binds, j) : Matrix4x4());
            }
        }
        // Maps the file's material numbers to places in object->materials: primitives using 5, 2,
        // 5 get slots 0, 1, 0 and two materials are made. The key -1 stands for no material.
        std::map<int, int> materialSlots;
        std::set<int> weighted;
        for (const tinygltf::Primitive& source : mesh.primitives) {
            Primitive primitive;
            if (!ReadPrimitive(model, source, primitive, targetNames, error)) {
                error = "mesh \"" + object->name + "\": " + error;
                return false;
            }
            // Every joint number must lie in the skin, even one with weight 0. Without a skin
            // there is nothing to compare with, so the test is passed over.
            for (std::uint16_t joint : primitive.joints)
                if (joint >= object->joints.size() && !object->joints.empty()) {
                    error = "mesh \"" + object->name + "\": a vertex names a joint beyond its skin";
                    return false;
                }
            // Both arrays go together, as the loop below reads joints[k] for each weights[k].
            if (!object->Skinned()) primitive.joints.clear(), primitive.weights.clear();
            for (size_t k = 0; k < primitive.weights.size(); ++k)
                if (primitive.weights[k] > 0.0f) weighted.insert(primitive.joints[k]);
            // Must come before ReadMaterial, which would quietly turn a wrong number into the
            // default material. -1 is allowed and means none.
            if (source.material < -1 || source.material >= int(model.materials.size())) {
                error = "mesh \"" + object->name + "\": a primitive names the material " +
                        std::to_string(source.material) + ", which does not exist";
                return false;
            }
            auto slot = materialSlots.find(source.material);
            if (slot == materialSlots.end()) {
                slot = materialSlots.emplace(source.material, int(object->materials.size())).first;
                object->materials.push_back(ReadMaterial(model, source.material, textures));
            }
            primitive.material = slot->second;
            object->primitives.push_back(std::move(primitive));
        }
        // The set hands over the joint numbers in ascending order, each once. They are places in
        // object->joints.
        object->weighted.assign(weighted.begin(), weighted.end());
        out.file.objects.push_back(std::move(object));
    }
    return true;
}

// Reads the first animation of the file into channels, one per moved node and property, and then
// works out the length in frames. Other animations are left unread.
bool ReadMotion(const std::string& name, const std::string& bytes, Motion& out, std::string& error) {
    tinygltf::Model model;
    if (!ParseGlb(bytes, model, error)) return false;
    if (model.animations.empty()) {
        error = "the file holds no animation";
        return false;
    }
    const tinygltf::Animation& animation = model.animations.front();
    out.name = name;
    const tinygltf::Value* loop = Extra(animation.extras, "loop");
    // Loops only when extras.loop is the boolean true; a number or a string counts as false.
    out.loop = loop && loop->IsBool() && loop->Get<bool>();
    float lastTime = 0.0f;
    for (size_t c = 0; c < animation.channels.size(); ++c) {
        const tinygltf::AnimationChannel& source = animation.channels[c];
        const std::string what = "channel " + std::to_string(c);
        if (source.sampler < 0 || source.sampler >= int(animation.samplers.size())) {
            error = what + " names a sampler that does not exist";
            return false;
        }
        if (source.target_node < 0 || source.target_node >= int(model.nodes.size())) {
            error = what + " names a node that does not exist";
            return false;
        }
        Channel channel;
        // Kept by name, because the index counts the nodes of this file and another file may order
        // its nodes differently.
        channel.node = model.nodes[size_t(source.target_node)].name;
        // Translation and scale have three values per key; a rotation is a quaternion of four.
        int components = 3;
        if (source.target_path == "translation") {
            channel.path = ChannelPath::kTranslation;
        } else if (source.target_path == "rotation") {
            channel.path = ChannelPath::kRotation;
            components = 4;
        } else if (source.target_path == "scale") {
            channel.path = ChannelPath::kScale;
        } else {
            continue;  // morph weights are the game's to set
        }
        const tinygltf::AnimationSampler& sampler = animation.samplers[size_t(source.sampler)];
        AccessorView times, values;
        if (!times.Open(model, sampler.input, what + " key times", {kFloat}, 1, error) ||
            !values.Open(model, sampler.output, what + " " + source.target_path, {kFloat}, components, error))
            return false;
        // At least one key is needed, since times.back() is read below. Cubic spline samplers
        // store three values per key, so 10 keys with 30 values are refused here.
        if (times.Count() == 0 || values.Count() != times.Count()) {
            error = what + " has " + std::to_string(times.Count()) + " key times and " +
                    std::to_string(values.Count()) + " values";
            return false;
        }
        for (size_t k = 0; k < times.Count(); ++k) {
            const float time = times.Get(k, 0);
            // Testing k > 0 first keeps back() off an empty list. Equal times are accepted: 0,
            // 0.5, 0.5 passes, while 0.5, 0.4 does not.
            if (!std::isfinite(time) || time < 0.0f || (k > 0 && time < channel.times.back())) {
                error = what + ": key time " + std::to_string(k) + " is not a time after the one before";
                return false;
            }
            channel.times.push_back(time);
            // Values are stored flat: those of key k start at k * components, so key 2 of a
            // rotation begins at entry 8.
            for (int v = 0; v < components; ++v) channel.values.push_back(values.Get(k, v));
        }
        // The times ascend, so the last is the channel's greatest; the motion lasts as long as its
        // longest channel.
        lastTime = std::max(lastTime, channel.times.back());
        out.channels.push_back(std::move(channel));
    }
    // Reached when every channel was skipped, for example in a file that animates morph weights
    // alone.
    if (out.channels.empty()) {
        error = "the animation moves no node";
        return false;
    }
    // Key times are in seconds and length is in frames: a last key at 2 seconds gives twice the
    // frame rate.
    out.length = lastTime * kMotionFrameRate;
    const tinygltf::Value* frames = Extra(animation.extras, "frames");
    // A number in extras.frames replaces the length taken from the keys, so a motion can run on
    // after its last key or stop before it.
    if (frames && frames->IsNumber()) {
        const double length = frames->GetNumberAsDouble();
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(length >= 0.0 && length <= 1.0e7)) {
            error = "the motion's length in frames is out of range";
            return false;
        }
        out.length = float(length);
    }
    return true;
}

// No exception leaves a reader: a file that makes the library or an allocation throw is refused like any other
// fault.
template <typename Read>
bool Guarded(std::string& error, Read read) {
    // The order of the handlers matters: bad_alloc is itself a std::exception, so after the
    // general handler its own message would never be used. Each handler replaces whatever error
    // held.
    try {
        return read();
    } catch (const std::bad_alloc&) {
        error = "the file asks for more memory than there is";
    } catch (const std::exception& e) {
        error = std::string("the file cannot be read: ") + e.what();
    } catch (...) {
        error = "the file cannot be read";
    }
    return false;
}

}  // namespace

bool ReadModelFile(const std::string& name, const std::string& bytes, const ModelContext& context,
                   const std::string& /*folder*/, LoadedFile& out, std::string& error) {
    const bool ok = Guarded(error, [&] { return ReadModel(name, bytes, context, out, error); });
    // Drops everything read so far; materials that nothing else holds release their textures as
    // they go.
    if (!ok) out = LoadedFile{};
    return ok;
}

bool ReadMotionFile(const std::string& name, const std::string& bytes, Motion& out, std::string& error) {
    const bool ok = Guarded(error, [&] { return ReadMotion(name, bytes, out, error); });
    // Only the channels are emptied on failure; name, loop and length may already be set, so the
    // caller has to go by the return value.
    if (!ok) out.channels.clear();
    return ok;
}

bool ModelContext::ReadFile(const std::string& path, std::string& bytes, std::string& error) const {
    return ReadThroughLoader(loader, path, bytes, error);
}

// loadPicture, when set, takes the place of the whole path below. The returned texture carries a
// reference that the caller must release. A failure is printed and gives null, so the model still
// loads, only without that picture.
ITexture* ModelContext::LoadTexture(const std::string& path) const {
    if (loadPicture) return loadPicture(path);
    std::string bytes, error;
    DecodedImage image;
    if (!ReadFile(path, bytes, error) ||
        !DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error)) {
        std::fprintf(stderr, "model: cannot load the texture %s: %s\n", Os::ConsoleText(path).c_str(), error.c_str());
        return nullptr;
    }
    // Without an open device no texture can be made. The check comes after decoding, so a damaged
    // picture is reported even then.
    if (!render || !render->IsOpen()) return nullptr;
    // The pixels are moved, not copied; image.bgra is not to be used afterwards.
    return Texture::CreatePicture(render, image.width, image.height, std::move(image.bgra));
}

}  // namespace Korvo::Engine
