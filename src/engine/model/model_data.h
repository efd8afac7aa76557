// The data of a model resource as read from its glTF binary files: one skeleton shared by every merged file
// (nodes matched by name), the files with their objects, the objects' primitives and materials, and the
// motions. docs/formats.md describes how the files map onto it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine_parts.h"
#include "graphics/render_context.h"
#include "korvo/files.h"
#include "korvo/model.h"

namespace Korvo::Engine {

// What model loading needs of the graphics device: file reads, texture decoding into the device's renderer,
// and the engine clock that motions follow.
struct ModelContext {
    std::shared_ptr<RenderContext> render;
    IFileLoader* loader = nullptr;
    ClockFn clock;
    // The device's own picture loading (its picture cache, the texels held once), when it is there.
    std::function<ITexture*(const std::string& path)> loadPicture;

    bool ReadFile(const std::string& path, std::string& bytes, std::string& error) const;
    // A picture as an engine texture (one reference for the caller); null with a message on failure.
    ITexture* LoadTexture(const std::string& path) const;
    std::uint32_t Now() const { return clock ? clock() : 0u; }
};

// A swinging bone of a spring chain (node `extras.spring`): its first child is the tail that the simulation
// moves, and the bone turns to point at it. Units are the model's and seconds.
struct SpringDesc {
    float stiffness = 100.0f;  // pull toward the animated pose, per second squared
    float drag = 0.1f;         // share of the speed lost in each step of 1/60 s (0..1)
    float gravity = 0.0f;      // downward acceleration in the world, units per second squared
    float radius = 0.0f;       // hit radius of the tail against colliders
};

// A collision sphere or capsule hanging on a node (node `extras.colliders`), in the node's frame: a sphere
// when `from` and `to` are the same point.
struct ColliderDesc {
    Vector3D from;
    Vector3D to;
    float radius = 0.0f;
};

struct Node {
    std::string name;
    int parent = -1;
    Vector3D translation;
    Quaternion rotation;
    Vector3D scale{1.0f, 1.0f, 1.0f};
    bool spring = false;
    SpringDesc springDesc;
    std::vector<ColliderDesc> colliders;
    // A hit volume that stands for the primary model's posed figure (node `extras.figure`): the point tests of
    // collision models keep this far (model units, placed by the node's matrix) out of it. Negative: none.
    float figureMargin = -1.0f;
};

// A named overlay texture of a material (weighted per instance by SetTextureEffect).
struct TextureSlot {
    std::string name;  // file name as given in the model or by the last SetTexture
    ITexture* texture = nullptr;
};

// A material is its own IMaterial: borrowed by the game, it lives as long as the object that holds it, so
// its reference count is not kept.
struct Material final : public IMaterial {
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    int GetName(char* buffer, int size) override;

    std::string name;
    TextureSlot colour;
    std::map<std::string, TextureSlot> layers;
    ColorF diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    bool visible = true;
    // Drawn from both sides; otherwise only its front faces (counter-clockwise in the file's own frame) are.
    bool doubleSided = false;
    // Stored for the game; the simple shading does not read them.
    int toonSlot = 0;
    float toonValue = 0.0f;
    ColorF toonColour{1.0f, 1.0f, 1.0f, 1.0f};
    TextureSlot toon;
    int shadow = 0;
    float shadowValue = 0.0f;
    ColorF shadowColour{0.0f, 0.0f, 0.0f, 1.0f};

    ~Material() override;
};

struct MorphTarget {
    std::string name;
    std::vector<Vector3D> positions;  // displacements, one per vertex
};

struct Primitive {
    int material = -1;  // index into the object's materials
    std::vector<Vector3D> positions;
    std::vector<Vector3D> normals;
    std::vector<Point2D<float>> uvs;
    std::vector<std::uint16_t> joints;  // four per vertex (indices into the object's joints)
    std::vector<float> weights;         // four per vertex
    std::vector<std::uint32_t> indices;
    std::vector<MorphTarget> morphs;
};

struct Object {
    std::string name;
    std::string file;
    int node = -1;                     // the node it hangs on (index into the model's nodes)
    std::vector<int> joints;           // skinned: model node of each joint
    std::vector<Matrix4x4> inverseBind;
    std::vector<int> weighted;         // skinned: the joints (indices into `joints`) some vertex weights
    std::vector<Primitive> primitives;
    std::vector<std::shared_ptr<Material>> materials;
    bool visible = true;

    bool Skinned() const { return !joints.empty(); }
    int FindMaterial(const std::string& material) const;
};

struct File {
    std::string name;
    std::vector<std::shared_ptr<Object>> objects;
};

enum class ChannelPath { kTranslation, kRotation, kScale };

struct Channel {
    std::string node;
    ChannelPath path = ChannelPath::kTranslation;
    std::vector<float> times;   // seconds
    std::vector<float> values;  // 3 or 4 per key
};

struct Motion {
    std::string name;
    float length = 0.0f;  // frames at 30 a second
    bool loop = false;
    std::vector<Channel> channels;
};

// One glTF binary file read into its own nodes and objects (node indices local to the file); objects'
// nodes and joints still refer to these nodes.
struct LoadedFile {
    std::vector<Node> nodes;
    File file;
};

// Reads a model file from its bytes. False with `error` set when the bytes are no usable glTF binary.
bool ReadModelFile(const std::string& name, const std::string& bytes, const ModelContext& context,
                   const std::string& folder, LoadedFile& out, std::string& error);
// Reads a motion file; the motion is named `name`.
bool ReadMotionFile(const std::string& name, const std::string& bytes, Motion& out, std::string& error);

// Frames a second of motion files.
constexpr float kMotionFrameRate = 30.0f;

}  // namespace Korvo::Engine
