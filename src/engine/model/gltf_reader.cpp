// glTF binary files into model data. Pictures are not decoded by the glTF library: an image's uri is the
// game path of a picture, loaded through the graphics device's loader like any other texture.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <cstdio>
#include <cstring>

#include "graphics/image_decoder.h"
#include "common/loader_read.h"
#include "graphics/texture.h"
#include "model/model_data.h"

namespace Korvo::Engine {

namespace {

// Reads component `c` of element `i` of an accessor as a float (normalised integers are scaled).
class AccessorView {
public:
    AccessorView(const tinygltf::Model& model, int index) {
        if (index < 0 || index >= int(model.accessors.size())) return;
        accessor_ = &model.accessors[size_t(index)];
        if (accessor_->bufferView < 0 || accessor_->bufferView >= int(model.bufferViews.size())) return;
        const tinygltf::BufferView& view = model.bufferViews[size_t(accessor_->bufferView)];
        if (view.buffer < 0 || view.buffer >= int(model.buffers.size())) return;
        const std::vector<unsigned char>& buffer = model.buffers[size_t(view.buffer)].data;
        components_ = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor_->type));
        componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor_->componentType));
        if (components_ <= 0 || componentSize_ <= 0) return;
        const int stride = accessor_->ByteStride(view);
        if (stride <= 0) return;
        stride_ = size_t(stride);
        const size_t start = view.byteOffset + accessor_->byteOffset;
        const size_t count = accessor_->count;
        // Every element must lie inside both the view and the buffer.
        if (count > 0) {
            const size_t last = start + (count - 1) * stride_ + size_t(components_ * componentSize_);
            if (last > buffer.size() || last > view.byteOffset + view.byteLength) return;
        }
        data_ = buffer.data() + start;
        count_ = count;
    }

    bool Ok() const { return data_ != nullptr || (accessor_ != nullptr && count_ == 0 && components_ > 0); }
    size_t Count() const { return count_; }
    int Components() const { return components_; }

    float Get(size_t i, int c) const {
        const unsigned char* p = data_ + i * stride_ + size_t(c * componentSize_);
        switch (accessor_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float v;
                std::memcpy(&v, p, 4);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return accessor_->normalized ? p[0] / 255.0f : p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return accessor_->normalized ? v / 65535.0f : float(v);
            }
            default: return 0.0f;
        }
    }
    std::uint32_t GetIndex(size_t i) const {
        const unsigned char* p = data_ + i * stride_;
        switch (accessor_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
            default: return 0;
        }
    }

private:
    const tinygltf::Accessor* accessor_ = nullptr;
    const unsigned char* data_ = nullptr;
    size_t count_ = 0;
    size_t stride_ = 0;
    int components_ = 0;
    int componentSize_ = 0;
};

// A member of an `extras` object; null when extras is no object or lacks the key.
const tinygltf::Value* Extra(const tinygltf::Value& extras, const char* key) {
    if (!extras.IsObject() || !extras.Has(key)) return nullptr;
    return &extras.Get(key);
}

bool ParseGlb(const std::string& bytes, tinygltf::Model& model, std::string& error) {
    tinygltf::TinyGLTF loader;
    // Pictures stay as their uri; nothing is decoded here.
    loader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
            return true;
        },
        nullptr);
    std::string warning;
    const bool ok = loader.LoadBinaryFromMemory(&model, &error, &warning,
                                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<unsigned int>(bytes.size()), "");
    if (!ok && error.empty()) error = "not a glTF binary file";
    return ok;
}

std::string ImageUri(const tinygltf::Model& model, int textureIndex) {
    if (textureIndex < 0 || textureIndex >= int(model.textures.size())) return {};
    const int source = model.textures[size_t(textureIndex)].source;
    if (source < 0 || source >= int(model.images.size())) return {};
    return model.images[size_t(source)].uri;
}

// Textures are shared between the materials of one file; each slot holds its own reference.
class TextureCache {
public:
    explicit TextureCache(const ModelContext& context) : context_(context) {}
    ~TextureCache() {
        for (auto& [path, texture] : loaded_)
            if (texture) texture->Release();
    }
    TextureSlot Slot(const std::string& path) {
        TextureSlot slot{path, nullptr};
        if (path.empty()) return slot;
        auto it = loaded_.find(path);
        if (it == loaded_.end()) it = loaded_.emplace(path, context_.LoadTexture(path)).first;
        slot.texture = it->second;
        if (slot.texture) slot.texture->AddRef();
        return slot;
    }

private:
    const ModelContext& context_;
    std::map<std::string, ITexture*> loaded_;
};

std::shared_ptr<Material> ReadMaterial(const tinygltf::Model& model, int index, TextureCache& textures) {
    auto material = std::make_shared<Material>();
    if (index < 0 || index >= int(model.materials.size())) {
        material->name = "default";
        return material;
    }
    const tinygltf::Material& source = model.materials[size_t(index)];
    material->name = source.name;
    const auto& pbr = source.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
        material->diffuse = ColorF(float(pbr.baseColorFactor[0]), float(pbr.baseColorFactor[1]),
                                   float(pbr.baseColorFactor[2]), float(pbr.baseColorFactor[3]));
    material->colour = textures.Slot(ImageUri(model, pbr.baseColorTexture.index));
    const tinygltf::Value* layers = Extra(source.extras, "layers");
    if (layers && layers->IsObject()) {
        for (const std::string& key : layers->Keys()) {
            const tinygltf::Value& path = layers->Get(key);
            if (path.IsString()) material->layers[key] = textures.Slot(path.Get<std::string>());
        }
    }
    return material;
}

bool ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& source, Primitive& out,
                   const std::vector<std::string>& targetNames, std::string& error) {
    if (source.mode != TINYGLTF_MODE_TRIANGLES) {
        error = "only triangle lists are drawn";
        return false;
    }
    auto attribute = [&](const char* name) {
        const auto it = source.attributes.find(name);
        return AccessorView(model, it == source.attributes.end() ? -1 : it->second);
    };
    const AccessorView positions = attribute("POSITION");
    if (!positions.Ok() || positions.Components() != 3) {
        error = "a primitive has no positions";
        return false;
    }
    const size_t n = positions.Count();
    out.positions.resize(n);
    for (size_t i = 0; i < n; ++i) out.positions[i] = {positions.Get(i, 0), positions.Get(i, 1), positions.Get(i, 2)};
    const AccessorView normals = attribute("NORMAL");
    out.normals.assign(n, Vector3D(0.0f, 0.0f, -1.0f));
    if (normals.Ok() && normals.Count() == n && normals.Components() == 3)
        for (size_t i = 0; i < n; ++i) out.normals[i] = {normals.Get(i, 0), normals.Get(i, 1), normals.Get(i, 2)};
    const AccessorView uvs = attribute("TEXCOORD_0");
    out.uvs.assign(n, Point2D<float>(0.0f, 0.0f));
    if (uvs.Ok() && uvs.Count() == n && uvs.Components() == 2)
        for (size_t i = 0; i < n; ++i) out.uvs[i] = {uvs.Get(i, 0), uvs.Get(i, 1)};
    const AccessorView joints = attribute("JOINTS_0");
    const AccessorView weights = attribute("WEIGHTS_0");
    if (joints.Ok() && weights.Ok() && joints.Count() == n && weights.Count() == n && joints.Components() == 4 &&
        weights.Components() == 4) {
        out.joints.resize(n * 4);
        out.weights.resize(n * 4);
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c) {
                out.joints[i * 4 + size_t(c)] = static_cast<std::uint16_t>(joints.Get(i, c));
                out.weights[i * 4 + size_t(c)] = weights.Get(i, c);
            }
    }
    if (source.indices >= 0) {
        const AccessorView indices(model, source.indices);
        if (!indices.Ok()) {
            error = "a primitive's indices are out of bounds";
            return false;
        }
        out.indices.resize(indices.Count());
        for (size_t i = 0; i < indices.Count(); ++i) out.indices[i] = indices.GetIndex(i);
    } else {
        out.indices.resize(n);
        for (size_t i = 0; i < n; ++i) out.indices[i] = std::uint32_t(i);
    }
    out.indices.resize(out.indices.size() - out.indices.size() % 3);
    for (std::uint32_t index : out.indices)
        if (index >= n) {
            error = "a primitive's index is beyond its vertices";
            return false;
        }
    for (size_t t = 0; t < source.targets.size(); ++t) {
        const auto it = source.targets[t].find("POSITION");
        if (it == source.targets[t].end()) continue;
        const AccessorView deltas(model, it->second);
        if (!deltas.Ok() || deltas.Count() != n || deltas.Components() != 3) continue;
        MorphTarget target;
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
    for (int k = 0; k < 16; ++k) m.m[k / 4][k % 4] = view.Get(i, k);
    return m;
}

void ReadNodeTransform(const tinygltf::Node& source, Node& node) {
    if (source.translation.size() == 3)
        node.translation = {float(source.translation[0]), float(source.translation[1]), float(source.translation[2])};
    if (source.rotation.size() == 4)
        node.rotation = {float(source.rotation[0]), float(source.rotation[1]), float(source.rotation[2]),
                         float(source.rotation[3])};
    if (source.scale.size() == 3)
        node.scale = {float(source.scale[0]), float(source.scale[1]), float(source.scale[2])};
}

}  // namespace

Material::~Material() {
    if (colour.texture) colour.texture->Release();
    if (toon.texture) toon.texture->Release();
    for (auto& [name, layer] : layers)
        if (layer.texture) layer.texture->Release();
}

int Object::FindMaterial(const std::string& material) const {
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i]->name == material) return int(i);
    return -1;
}

bool ReadModelFile(const std::string& name, const std::string& bytes, const ModelContext& context,
                   const std::string& /*folder*/, LoadedFile& out, std::string& error) {
    tinygltf::Model model;
    if (!ParseGlb(bytes, model, error)) return false;
    out.file.name = name;
    out.nodes.resize(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const tinygltf::Node& source = model.nodes[i];
        Node& node = out.nodes[i];
        node.name = source.name.empty() ? "node" + std::to_string(i) : source.name;
        ReadNodeTransform(source, node);
        node.physics = Extra(source.extras, "physics") != nullptr;
        for (int child : source.children) {
            if (child < 0 || child >= int(model.nodes.size()) || out.nodes[size_t(child)].parent >= 0) {
                error = "the node tree is broken";
                return false;
            }
            out.nodes[size_t(child)].parent = int(i);
        }
    }
    // A cycle would hang the pose; every chain of parents must end.
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        int steps = 0;
        for (int p = out.nodes[i].parent; p >= 0; p = out.nodes[size_t(p)].parent)
            if (++steps > int(out.nodes.size())) {
                error = "the node tree has a cycle";
                return false;
            }
    }
    TextureCache textures(context);
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const tinygltf::Node& source = model.nodes[i];
        if (source.mesh < 0) continue;
        if (source.mesh >= int(model.meshes.size())) {
            error = "a node names a mesh that does not exist";
            return false;
        }
        const tinygltf::Mesh& mesh = model.meshes[size_t(source.mesh)];
        auto object = std::make_shared<Object>();
        object->name = mesh.name.empty() ? out.nodes[i].name : mesh.name;
        object->file = name;
        object->node = int(i);
        std::vector<std::string> targetNames;
        const tinygltf::Value* names = Extra(mesh.extras, "targetNames");
        if (names && names->IsArray())
            for (size_t k = 0; k < names->ArrayLen(); ++k)
                targetNames.push_back(names->Get(int(k)).IsString() ? names->Get(int(k)).Get<std::string>() : "");
        if (source.skin >= 0 && source.skin < int(model.skins.size())) {
            const tinygltf::Skin& skin = model.skins[size_t(source.skin)];
            const AccessorView binds(model, skin.inverseBindMatrices);
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                if (skin.joints[j] < 0 || skin.joints[j] >= int(model.nodes.size())) {
                    error = "a skin names a joint that does not exist";
                    return false;
                }
                object->joints.push_back(skin.joints[j]);
                object->inverseBind.push_back(binds.Ok() && binds.Count() == skin.joints.size() &&
                                                      binds.Components() == 16
                                                  ? ReadMatrix(binds, j)
                                                  : Matrix4x4());
            }
        }
        std::map<int, int> materialSlots;
        for (const tinygltf::Primitive& source : mesh.primitives) {
            Primitive primitive;
            if (!ReadPrimitive(model, source, primitive, targetNames, error)) {
                error = "mesh \"" + object->name + "\": " + error;
                return false;
            }
            for (std::uint16_t joint : primitive.joints)
                if (joint >= object->joints.size() && !object->joints.empty()) {
                    error = "mesh \"" + object->name + "\": a vertex names a joint beyond its skin";
                    return false;
                }
            if (!object->Skinned()) primitive.joints.clear(), primitive.weights.clear();
            auto slot = materialSlots.find(source.material);
            if (slot == materialSlots.end()) {
                slot = materialSlots.emplace(source.material, int(object->materials.size())).first;
                object->materials.push_back(ReadMaterial(model, source.material, textures));
            }
            primitive.material = slot->second;
            object->primitives.push_back(std::move(primitive));
        }
        out.file.objects.push_back(std::move(object));
    }
    return true;
}

bool ReadMotionFile(const std::string& name, const std::string& bytes, Motion& out, std::string& error) {
    tinygltf::Model model;
    if (!ParseGlb(bytes, model, error)) return false;
    if (model.animations.empty()) {
        error = "the file holds no animation";
        return false;
    }
    const tinygltf::Animation& animation = model.animations.front();
    out.name = name;
    const tinygltf::Value* loop = Extra(animation.extras, "loop");
    out.loop = loop && loop->IsBool() && loop->Get<bool>();
    float lastTime = 0.0f;
    for (const tinygltf::AnimationChannel& source : animation.channels) {
        if (source.sampler < 0 || source.sampler >= int(animation.samplers.size())) continue;
        if (source.target_node < 0 || source.target_node >= int(model.nodes.size())) continue;
        Channel channel;
        channel.node = model.nodes[size_t(source.target_node)].name;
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
        const AccessorView times(model, sampler.input);
        const AccessorView values(model, sampler.output);
        if (!times.Ok() || !values.Ok() || times.Count() == 0 || values.Count() != times.Count() ||
            values.Components() != components || times.Components() != 1)
            continue;
        for (size_t k = 0; k < times.Count(); ++k) {
            channel.times.push_back(times.Get(k, 0));
            for (int c = 0; c < components; ++c) channel.values.push_back(values.Get(k, c));
        }
        lastTime = std::max(lastTime, channel.times.back());
        out.channels.push_back(std::move(channel));
    }
    if (out.channels.empty()) {
        error = "the animation moves no node";
        return false;
    }
    out.length = lastTime * kMotionFrameRate;
    const tinygltf::Value* frames = Extra(animation.extras, "frames");
    if (frames && frames->IsNumber() && frames->GetNumberAsDouble() >= 0.0)
        out.length = float(frames->GetNumberAsDouble());
    return true;
}

bool ModelContext::ReadFile(const std::string& path, std::string& bytes, std::string& error) const {
    return ReadThroughLoader(loader, path, bytes, error);
}

ITexture* ModelContext::LoadTexture(const std::string& path) const {
    std::string bytes, error;
    DecodedImage image;
    if (!ReadFile(path, bytes, error) ||
        !DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error)) {
        std::fprintf(stderr, "model: cannot load the texture %s: %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    if (!render || !render->IsOpen()) return nullptr;
    return Texture::CreatePicture(render, image.width, image.height, std::move(image.bgra));
}

}  // namespace Korvo::Engine
