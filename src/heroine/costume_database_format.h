// The byte layout of "costume.dat": a count, then one record per colour of every enabled design of every
// enabled costume, each repeating its costume's and design's flags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/record_io.h"

namespace Tavimora {

struct CostumeDatRecord {
    std::string category;
    std::string costume;
    std::uint32_t costumeEnabled = 0;
    std::uint32_t costumeSeen = 0;
    std::string design;
    std::uint32_t designEnabled = 0;
    std::uint32_t designSeen = 0;
    std::string texturePath;
    std::uint32_t colorEnabled = 0;
    std::uint32_t colorSeen = 0;
    bool operator==(const CostumeDatRecord&) const = default;
};

RecordBytes WriteCostumeDat(const std::vector<CostumeDatRecord>& records);
// False (with the reason) when the file is short, over-long or inconsistent; `out` is then unchanged. A
// record holding a text too long for the file is passed over and the others taken; `why` then says so.
bool ReadCostumeDat(const RecordBytes& bytes, std::vector<CostumeDatRecord>& out, std::string& why);

}  // namespace Tavimora
