// The characters a baked font covers: every code of the Shift-JIS code space (CP932) that maps to a
// character, with the Unicode code point the glyph is drawn from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FontBaker {

struct CharCode {
    // Single byte: the byte; double byte: lead * 256 + trail.
    std::uint16_t code = 0;
    char32_t codePoint = 0;
    bool doubleByte = false;
};

// True for the bytes that start a two-byte Shift-JIS character.
inline bool IsLeadByte(unsigned byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The printable ASCII bytes, the half-width katakana, and every two-byte code of JIS X 0208 and of the CP932
// extensions (NEC special characters, NEC-selected and IBM extensions), in code order. The user-defined area
// (private-use code points) is left out. False with `error` set when the converter is missing.
bool EnumerateCp932(std::vector<CharCode>& out, std::string& error);

// The code point of one CP932 code, or 0 when the code names no character (or only a private-use one).
char32_t Cp932ToCodePoint(std::uint16_t code, bool doubleByte);

}  // namespace FontBaker
