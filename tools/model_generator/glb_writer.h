// Writes model and motion files (glTF binary) in the layout the engine reads (docs/formats.md, "Models and
// motions"). The descriptions are in centimetres (the collision boxes in decimetres, the camera flights in
// metres); every length is written in the demo heroine's model units, Demo::kModelUnitsPerCentimetre to each.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mesh_builder.h"

namespace model_generator {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

// A swinging bone of a spring chain (node extras.spring, docs/formats.md "Spring chains").
struct SpringSpec {
    float stiffness = 100, drag = 0.1f, gravity = 0, radius = 0;
};

// A collision sphere (from == to) or capsule in the bone's frame (node extras.colliders).
struct ColliderSpec {
    Vec3 from, to;
    float radius = 0;
};

struct Bone {
    std::string name;
    int parent = -1;
    Vec3 translation;  // relative to the parent
    Quat rotation;
    Vec3 scale{1, 1, 1};
    bool spring = false;
    SpringSpec springSpec;
    std::vector<ColliderSpec> colliders;
    // A figure hit volume (node extras.figure): keeps points this far out of the heroine's figure. Negative: none.
    float figureMargin = -1;
};

// A bone that only places its children: no rotation, scale 1, no spring, no colliders.
inline Bone PlainBone(std::string name, int parent, Vec3 translation) {
    Bone bone;
    bone.name = std::move(name);
    bone.parent = parent;
    bone.translation = translation;
    return bone;
}

struct MaterialDesc {
    std::string name;
    std::string texture;  // game path of the picture, "" for none
    float colour[4] = {1, 1, 1, 1};
    std::map<std::string, std::string> layers;
    // Drawn from both sides. A material that covers an open surface (a sheet, a sleeve, hair with the face cut
    // out: some edge borders one triangle only) is written double-sided whatever this says.
    bool doubleSided = false;
};

struct PrimitiveDesc {
    MeshBuilder mesh;
    int material = 0;
    std::vector<MorphDelta> morphs;  // names must be the same for every primitive of an object
};

struct ObjectDesc {
    std::string name;
    std::vector<PrimitiveDesc> primitives;
};

struct ModelDesc {
    std::vector<Bone> bones;
    std::vector<MaterialDesc> materials;
    std::vector<ObjectDesc> objects;
};

struct KeyDesc {
    float time;     // seconds
    float value[4];
};

struct TrackDesc {
    std::string bone;
    std::string path;  // "rotation" or "translation"
    std::vector<KeyDesc> keys;
};

struct MotionDesc {
    bool loop = false;
    std::vector<TrackDesc> tracks;
};

// False with a message on stderr when the file cannot be written.
bool WriteModel(const ModelDesc& desc, const std::string& path);
bool WriteMotion(const ModelDesc& skeleton, const MotionDesc& motion, const std::string& path);

}  // namespace model_generator
