// Writes model and motion files (glTF binary) in the layout the engine reads (docs/formats.md, "Models and
// motions").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "mesh_builder.h"

namespace model_generator {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

struct Bone {
    std::string name;
    int parent = -1;
    Vec3 translation;  // relative to the parent
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

struct MaterialSpec {
    std::string name;
    std::string texture;  // game path of the picture, "" for none
    float colour[4] = {1, 1, 1, 1};
    std::map<std::string, std::string> layers;
};

struct PrimitiveSpec {
    MeshBuilder mesh;
    int material = 0;
    std::vector<MorphDelta> morphs;  // names must be the same for every primitive of an object
};

struct ObjectSpec {
    std::string name;
    std::vector<PrimitiveSpec> primitives;
};

struct ModelSpec {
    std::vector<Bone> bones;
    std::vector<MaterialSpec> materials;
    std::vector<ObjectSpec> objects;
};

struct KeySpec {
    float time;     // seconds
    float value[4];
};

struct TrackSpec {
    std::string bone;
    std::string path;  // "rotation" or "translation"
    std::vector<KeySpec> keys;
};

struct MotionSpec {
    bool loop = false;
    std::vector<TrackSpec> tracks;
};

// False with a message on stderr when the file cannot be written.
bool WriteModel(const ModelSpec& desc, const std::string& path);
bool WriteMotion(const ModelSpec& skeleton, const MotionSpec& motion, const std::string& path);

}  // namespace model_generator
