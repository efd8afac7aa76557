// libFuzzer target for one reader of the files the player keeps, chosen by FUZZ_READER at build time.
// Any input must be read without crashing or reading past the data; an input that is accepted must
// come out of its writer as a file that reads back to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/game_state_records.h"
#include "app/system_files_format.h"
#include "heroine/costume_database_format.h"

namespace {

using Tavimora::RecordBytes;

// Reads `bytes`; on success `out` holds the file its writer makes from what was read.
using Reader = bool (*)(const RecordBytes& bytes, RecordBytes& out);

template <typename Record, bool (*Read)(const RecordBytes&, Record&, std::string&),
          RecordBytes (*Write)(const Record&)>
bool Through(const RecordBytes& bytes, RecordBytes& out) {
    Record record{};
    std::string why;
    if (!Read(bytes, record, why)) return false;
    out = Write(record);
    return true;
}

bool Location(const RecordBytes& bytes, RecordBytes& out) {
    std::vector<Tavimora::LocationDatEntry> entries;
    std::string why;
    if (!Tavimora::ReadLocationDat(bytes, entries, why)) return false;
    Tavimora::LocationTable table;
    for (const auto& e : entries) {
        auto& place = table[e.place];
        place.openCount = e.openCount;
        for (int i = 0; i < 4; ++i) place.timeFlags[i] = e.timeFlags[i];
        place.timeBits = e.timeBits;
    }
    out = Tavimora::WriteLocationDat(table);
    return true;
}

bool Motion(const RecordBytes& bytes, RecordBytes& out) {
    std::vector<Tavimora::MotionDatEntry> entries;
    std::string why;
    if (!Tavimora::ReadMotionDat(bytes, entries, why)) return false;
    Tavimora::PoseTable table;
    for (const auto& e : entries) table[e.place][e.level][e.pose] = e.unlocked;
    out = Tavimora::WriteMotionDat(table);
    return true;
}

bool SaveIndex(const RecordBytes& bytes, RecordBytes& out) {
    std::int32_t last = 0;
    Tavimora::SaveIndex index;
    std::string why;
    if (!Tavimora::ReadSaveIndexDat(bytes, last, index, why)) return false;
    out = Tavimora::WriteSaveIndexDat(last, index);
    return true;
}

constexpr Reader kReaders[] = {
    Through<Tavimora::ConfigDatRecord, Tavimora::ReadConfigDat, Tavimora::WriteConfigDat>,
    Through<Tavimora::GraphicsDatRecord, Tavimora::ReadGraphicsDat, Tavimora::WriteGraphicsDat>,
    Through<Tavimora::ReadTable, Tavimora::ReadReadDat, Tavimora::WriteReadDat>,
    Through<Tavimora::MyCoordinateTable, Tavimora::ReadMyCoordinateDat, Tavimora::WriteMyCoordinateDat>,
    Location,
    Through<std::set<std::string>, Tavimora::ReadEndingDat, Tavimora::WriteEndingDat>,
    Through<std::vector<Tavimora::AchievedClientRecord>, Tavimora::ReadClientDat, Tavimora::WriteClientDat>,
    Motion,
    SaveIndex,
    Through<std::vector<Tavimora::CostumeDatRecord>, Tavimora::ReadCostumeDat, Tavimora::WriteCostumeDat>,
    Through<Tavimora::SaveDatRecord, Tavimora::ReadSaveDat, Tavimora::WriteSaveDat>,
};
static_assert(FUZZ_READER >= 0 && FUZZ_READER < static_cast<int>(std::size(kReaders)));

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Reader read = kReaders[FUZZ_READER];
    RecordBytes once;
    if (!read(RecordBytes(data, data + size), once)) return 0;
    RecordBytes twice;
    if (!read(once, twice) || twice != once) __builtin_trap();
    return 0;
}
