// The save index beside the slots on the disk. A slot save writes the slot's "save.dat" first and
// "saveindex.dat" after it, each whole by itself; a save cut off between the two (a kill, a power loss) leaves
// a slot newer than the index, which the index would neither list as it is nor name as the last save.
#include <cstdio>
#include <ctime>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state_records.h"
#include "app/record_io.h"

namespace Tavimora {

namespace {

constexpr int kNoSlot = -1;  // the save folder itself
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// The entry a save of `record` to `slot` made at `written` (nanoseconds of the system's clock) would have.
SaveIndexRecord EntryOf(int slot, const SaveDatRecord& record, std::int64_t written) {
    SaveIndexRecord entry = SaveIndexEntry(slot, record);
    const std::time_t seconds = std::time_t(written / kNanosecondsPerSecond);
    std::tm local{};
    if (localtime_r(&seconds, &local) != nullptr) {
        entry.year = local.tm_year + 1900;
        entry.month = local.tm_mon + 1;
        entry.day = local.tm_mday;
        entry.hour = local.tm_hour;
        entry.minute = local.tm_min;
        entry.second = local.tm_sec;
    }
    return entry;
}

}  // namespace

void CAppState::TakeSlotsNewerThanTheIndex() {
    const std::int64_t indexWritten = RecordFileTime(kSaveIndexDatLimit.file, kNoSlot);
    std::int64_t newest = indexWritten;
    for (const int slot : FindSlotFolders(Tavimora::GetSaveFolder(kNoSlot))) {
        const std::int64_t written = RecordFileTime(kSaveDatLimit.file, slot);
        if (written < 0 || (written <= indexWritten && saveIndex_.count(slot) != 0)) continue;
        // A slot that cannot be read is left to its load, which names the fault and keeps the file aside.
        RecordBytes bytes;
        SaveDatRecord record;
        std::string why;
        if (ReadRecordFile(kSaveDatLimit.file, slot, bytes) != 0 || !ReadSaveDat(bytes, record, why)) continue;
        saveIndex_[slot] = EntryOf(slot, record, written);
        std::fprintf(stderr, "tavimora: the save index did not hold the save of slot %d as it is on the disk; it does now\n",
                     slot);
        if (written > newest) {
            newest = written;
            lastSaveSlot_ = slot;
        }
    }
}

}  // namespace Tavimora
