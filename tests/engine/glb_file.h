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

}  // namespace Tavimora::Testing
