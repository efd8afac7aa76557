// Byte layouts of the nine system files. Each Write gives the whole file, its texts within the file's
// limits (record_io_limits.h); each Read takes a whole file and answers false (with the reason in `why`)
// when it is short, over-long or inconsistent, leaving `out` as it was. A record holding a text too long
// for the file is passed over and the others are taken: the Read answers true then, with `why` saying so.
#pragma once

#include <string>
#include <vector>

#include "app/app_state_records.h"
#include "app/record_io.h"

namespace Tavimora {

RecordBytes WriteConfigDat(const ConfigDatRecord& record);
bool ReadConfigDat(const RecordBytes& bytes, ConfigDatRecord& out, std::string& why);

RecordBytes WriteGraphicsDat(const GraphicsDatRecord& record);
bool ReadGraphicsDat(const RecordBytes& bytes, GraphicsDatRecord& out, std::string& why);

// A key or id that occurs twice keeps its first occurrence.
RecordBytes WriteReadDat(const ReadTable& table);
bool ReadReadDat(const RecordBytes& bytes, ReadTable& out, std::string& why);

// The flag and key of a part are not stored; a slot or kind that occurs twice keeps its first occurrence.
RecordBytes WriteMyCoordinateDat(const MyCoordinateTable& table);
bool ReadMyCoordinateDat(const RecordBytes& bytes, MyCoordinateTable& out, std::string& why);

// Only the open count, the per-time flags and the time bits are stored.
RecordBytes WriteLocationDat(const LocationTable& table);
bool ReadLocationDat(const RecordBytes& bytes, std::vector<LocationDatEntry>& out, std::string& why);

RecordBytes WriteEndingDat(const std::set<std::string>& cleared);
bool ReadEndingDat(const RecordBytes& bytes, std::set<std::string>& out, std::string& why);

RecordBytes WriteClientDat(const std::vector<AchievedClientRecord>& clients);
bool ReadClientDat(const RecordBytes& bytes, std::vector<AchievedClientRecord>& out, std::string& why);

// No count: records follow each other up to the end of the file, every one of them read.
RecordBytes WriteMotionDat(const PoseTable& table);
bool ReadMotionDat(const RecordBytes& bytes, std::vector<MotionDatEntry>& out, std::string& why);

// A slot that occurs twice keeps its first occurrence.
RecordBytes WriteSaveIndexDat(std::int32_t lastSlot, const SaveIndex& index);
bool ReadSaveIndexDat(const RecordBytes& bytes, std::int32_t& lastSlot, SaveIndex& out, std::string& why);

}  // namespace Tavimora
