// How the game reads Shift-JIS (CP932) text: one rule for the fonts, the text layout and the names.
#pragma once

namespace Tavimora {

// Bytes 0x81-0x9F and 0xE0-0xFC start a two-byte character (code = lead * 256 + trail); every other byte,
// the half-width katakana 0xA1-0xDF among them, is a character by itself.
constexpr bool IsLeadByte(unsigned byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

}  // namespace Tavimora
