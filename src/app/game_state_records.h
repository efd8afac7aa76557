// The records of the play state and the layout of "save.dat".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state_records.h"
#include "app/record_io.h"

namespace Tavimora {

struct BacklogEntry {
    std::int32_t kind = 0;
    std::string text;   // one display line
    std::string voice;  // only on the first line of a text of kind 0
    bool operator==(const BacklogEntry&) const = default;
};

// A script variable kept in the slot: kind 0 integer, otherwise string.
struct ScriptValueRecord {
    std::int32_t kind = 0;
    std::string name;
    std::int32_t integerValue = 0;
    std::string stringValue;
    bool operator==(const ScriptValueRecord&) const = default;
};

struct TakeParameter {
    std::int32_t gainMainstream = 0;
    std::int32_t gainSubculture = 0;
    std::int32_t gainActive = 0;
    std::int32_t gainPassive = 0;
    float client[4] = {0, 0, 0, 0};
};

// Shots of the timing grades 3, 2, 1, 0 and 4, the take's best combo and its score.
struct TakeResult {
    std::int32_t grades[5] = {0, 0, 0, 0, 0};
    std::int32_t combo = 0;
    std::int32_t score = 0;
};

struct SaveDatRecord {
    std::vector<BacklogEntry> backlog;
    std::string scriptName;
    std::vector<ScriptValueRecord> values;
    std::int32_t mainstream = 0, subculture = 0, active = 0, passive = 0;
    std::string episodePicture;
    std::string savePointPicture;
    std::string positionPicture;
    std::int32_t playTime = 0;
    bool operator==(const SaveDatRecord&) const = default;
};

RecordBytes WriteSaveDat(const SaveDatRecord& record);
// False (with the reason) when the file is short, over-long or inconsistent, or holds a text too long for
// it (the slot is one record, taken whole or not at all); `out` is then unchanged.
bool ReadSaveDat(const RecordBytes& bytes, SaveDatRecord& out, std::string& why);

// The save index's entry for `record` saved to `slot`, without the time of the save.
SaveIndexRecord SaveIndexEntry(int slot, const SaveDatRecord& record);

}  // namespace Tavimora
