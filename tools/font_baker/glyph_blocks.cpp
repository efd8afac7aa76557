/*
 * Expands a small table of lead-byte ranges into blocks, and each block into the codes of its
 * cells, whose position in the list is the cell number.
 */
#include "glyph_blocks.h"

#include <cstdio>

namespace FontBaker {

namespace {

struct LeadHalves {
    unsigned firstLead, lastLead;
    bool firstHalf, secondHalf;
};

constexpr LeadHalves kBlockTable[] = {
    {0x81, 0x84, true, true},
    {0x87, 0x87, true, false},
    {0x88, 0x88, false, true},
    {0x89, 0x9F, true, true},
    {0xE0, 0xEA, true, true},
};

}  // namespace

std::string GlyphBlock::Name() const {
    // Eight digits and the terminating null.
    char name[9];
    std::snprintf(name, sizeof name, "%04X%04X", unsigned(firstCode), unsigned(lastCode));
    return name;
}

std::vector<GlyphBlock> NameGlyphBlocks() {
    std::vector<GlyphBlock> blocks;
    for (const LeadHalves& row : kBlockTable) {
        for (unsigned lead = row.firstLead; lead <= row.lastLead; ++lead) {
            if (row.firstHalf) blocks.push_back({std::uint16_t(lead * 256 + 0x3F), std::uint16_t(lead * 256 + 0x9F)});
            // The halves overlap: trails 0x9E and 0x9F get a cell in both.
            if (row.secondHalf) blocks.push_back({std::uint16_t(lead * 256 + 0x9E), std::uint16_t(lead * 256 + 0xFD)});
        }
    }
    return blocks;
}

std::vector<std::uint16_t> BlockCellCodes(const GlyphBlock& block) {
    std::vector<std::uint16_t> codes;
    // The count ends the loop, not lastCode: from 0x813F, skipping 0x817F, the 96th code is
    // 0x819F, which is lastCode.
    for (unsigned code = block.firstCode; codes.size() < kBlockColumns * kBlockRows; ++code) {
        if ((code & 0xFF) == 0x7F) continue;
        codes.push_back(std::uint16_t(code));
    }
    return codes;
}

}  // namespace FontBaker
