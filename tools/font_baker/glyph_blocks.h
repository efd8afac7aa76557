// The glyph blocks for names typed by the player: one picture per half of a Shift-JIS lead byte, 16 x 6
// cells holding the codes of that half in code order (trail 0x7F takes no cell).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FontBaker {

struct GlyphBlock {
    std::uint16_t firstCode;  // the chart's first code (trail 0x3F or 0x9E)
    std::uint16_t lastCode;   // the chart's last code (trail 0x9F or 0xFD)
    std::string Name() const;  // both codes in four upper-case hexadecimal digits each
};

constexpr int kBlockColumns = 16;
constexpr int kBlockRows = 6;

// The 78 blocks: both halves of 0x81-0x84, 0x89-0x9F and 0xE0-0xEA, the first half of 0x87, the second of 0x88.
std::vector<GlyphBlock> NameGlyphBlocks();

// The codes of a block's cells, cell 0 first (96 codes, some of which name no character).
std::vector<std::uint16_t> BlockCellCodes(const GlyphBlock& block);

}  // namespace FontBaker
