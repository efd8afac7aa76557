// glTF binary files built in a test from their JSON text and binary chunk.
#pragma once

#include <cstdint>
#include <string>

namespace Tavimora::Testing {

// A glTF binary file from its JSON text and its binary chunk (each padded to four bytes).
inline std::string Glb(std::string json, std::string bin) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin += '\0';
    std::string out;
    auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    out += "glTF";
    u32(2);
    u32(std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
    u32(std::uint32_t(json.size()));
    u32(0x4E4F534A);
    out += json;
    u32(std::uint32_t(bin.size()));
    u32(0x004E4942);
    out += bin;
    return out;
}

// One textured quad as a model file: four corners and their normals (x, y, z each), u and v running from (0, 1)
// at the first corner to (1, 0) at the last, its two triangles 0 2 1 and 1 2 3. Its mesh, node and material are
// named `name`; `material` holds the material's members after its name and before its picture (a leading comma,
// or empty), and `colour`, when not empty, its base colour factor ("r,g,b,a").
inline std::string QuadFile(const std::string& name, const float positions[12], const float normals[12],
                            const std::string& texture, const std::string& material = "",
                            const std::string& colour = "") {
    const float uvs[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    const std::uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    std::string bin;
    bin.append(reinterpret_cast<const char*>(positions), 12 * sizeof(float));
    bin.append(reinterpret_cast<const char*>(normals), 12 * sizeof(float));
    bin.append(reinterpret_cast<const char*>(uvs), sizeof uvs);
    bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
    const std::string factor = colour.empty() ? "" : R"("baseColorFactor":[)" + colour + "],";
    const std::string json =
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":140}],"bufferViews":[)"
        R"({"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":48},)"
        R"({"buffer":0,"byteOffset":96,"byteLength":32},{"buffer":0,"byteOffset":128,"byteLength":12}],"accessors":[)"
        R"({"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"},)"
        R"({"bufferView":1,"componentType":5126,"count":4,"type":"VEC3"},)"
        R"({"bufferView":2,"componentType":5126,"count":4,"type":"VEC2"},)"
        R"({"bufferView":3,"componentType":5123,"count":6,"type":"SCALAR"}],)"
        R"("images":[{"uri":")" + texture + R"("}],"textures":[{"source":0}],)"
        R"("materials":[{"name":")" + name + "\"" + material + R"(,"pbrMetallicRoughness":{)" + factor +
        R"("baseColorTexture":{"index":0}}}],)"
        R"("meshes":[{"name":")" + name + R"(","primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},)"
        R"("indices":3,"material":0}]}],"nodes":[{"name":")" + name + R"(","mesh":0}]})";
    return Glb(json, bin);
}

}  // namespace Tavimora::Testing
