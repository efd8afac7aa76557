// The nine system files of the system state.
#include <cstdio>

#include "app/app_state.h"
#include "app/record_io.h"
#include "app/system_files_format.h"
#include "os/os.h"

namespace Tavimora {

namespace {

constexpr int kSystemFolder = -1;

int WriteSystemFile(const char* name, const RecordBytes& bytes) {
    return WriteRecordFile(name, kSystemFolder, bytes) < 0 ? -1 : 0;
}

// Reads one system file and hands its bytes to `parse`, which sets its fields only when the file made
// sense, from the records it could take (`why` names the ones it passed over). 0 read; -1 absent; -2
// damaged (kept as NAME.bad; the fields keep their values, or take the sound records only).
template <typename Parse>
int ReadSystemFile(const char* name, Parse parse) {
    RecordBytes bytes;
    const int result = ReadRecordFile(name, kSystemFolder, bytes);
    if (result < 0) return result;
    std::string why;
    const bool taken = parse(bytes, why);
    if (taken && why.empty()) return 0;
    KeepDamagedFile(name, kSystemFolder, bytes, why, taken);
    return -2;
}

}  // namespace

int CAppState::Save() {
    int result = 0;
    for (int r : {WriteConfigFile(), WriteGraphicsFile(), WriteReadFile(), WriteMyCoordinateFile(),
                  WriteLocationFile(), WriteEndingFile(), WriteClientFile(), WriteMotionFile(),
                  WriteSaveIndexFile()}) {
        if (r < 0 && result == 0) result = r;
    }
    return result;
}

int CAppState::Load() {
    int result = 0;
    for (int r : {ReadConfigFile(), ReadGraphicsFile(), ReadReadFile(), ReadMyCoordinateFile(), ReadLocationFile(),
                  ReadEndingFile(), ReadClientFile(), ReadMotionFile(), ReadSaveIndexFile()}) {
        // An absent file is a first start, not a failure.
        if (r < -1 && result == 0) result = r;
    }
    return result;
}

int CAppState::WriteConfigFile() {
    ConfigDatRecord record = config_;
    record.playTime = GetPlayTime();
    return WriteSystemFile("config.dat", WriteConfigDat(record));
}

int CAppState::ReadConfigFile() {
    return ReadSystemFile("config.dat", [this](const RecordBytes& bytes, std::string& why) {
        ConfigDatRecord record;
        if (!ReadConfigDat(bytes, record, why)) return false;
        config_ = record;
        storedPlayTime_ = record.playTime;
        // Earlier builds joined the data folder to the game's folders with "\" (and before that kept it in
        // Shift-JIS, where a character Shift-JIS lacks became "?"): their default picture folder is the default
        // one as it is named now, whatever the data folder's bytes.
        std::string earlier = saveFolder_;
        if (const std::size_t join = earlier.rfind('/'); join != std::string::npos) earlier[join] = '\\';
        earlier += kImageSubfolder;
        if (config_.imageFolder == earlier || config_.imageFolder == Os::Utf8ToSjis(earlier))
            config_.imageFolder = saveFolder_ + kImageSubfolder;
        return true;
    });
}

int CAppState::WriteGraphicsFile() { return WriteSystemFile("graphics.dat", WriteGraphicsDat(graphics_)); }

int CAppState::ReadGraphicsFile() {
    return ReadSystemFile("graphics.dat", [this](const RecordBytes& bytes, std::string& why) {
        return ReadGraphicsDat(bytes, graphics_, why);
    });
}

int CAppState::WriteReadFile() { return WriteSystemFile("read.dat", WriteReadDat(readTable_)); }

int CAppState::ReadReadFile() {
    return ReadSystemFile("read.dat", [this](const RecordBytes& bytes, std::string& why) {
        return ReadReadDat(bytes, readTable_, why);
    });
}

int CAppState::WriteMyCoordinateFile() {
    return WriteSystemFile("mycoordinate.dat", WriteMyCoordinateDat(myCoordinates_));
}

int CAppState::ReadMyCoordinateFile() {
    return ReadSystemFile("mycoordinate.dat", [this](const RecordBytes& bytes, std::string& why) {
        return ReadMyCoordinateDat(bytes, myCoordinates_, why);
    });
}

int CAppState::WriteLocationFile() { return WriteSystemFile("location.dat", WriteLocationDat(locations_)); }

int CAppState::ReadLocationFile() {
    return ReadSystemFile("location.dat", [this](const RecordBytes& bytes, std::string& why) {
        std::vector<LocationDatEntry> entries;
        if (!ReadLocationDat(bytes, entries, why)) return false;
        // Places the file does not mention keep their values; unknown places join the table.
        for (const LocationDatEntry& e : entries) {
            LocationRecord& place = locations_[e.place];
            place.openCount = e.openCount;
            for (int i = 0; i < 4; ++i) place.timeFlags[i] = e.timeFlags[i];
            place.timeBits = e.timeBits;
        }
        return true;
    });
}

int CAppState::WriteEndingFile() { return WriteSystemFile("ending.dat", WriteEndingDat(clearedEndings_)); }

int CAppState::ReadEndingFile() {
    return ReadSystemFile("ending.dat", [this](const RecordBytes& bytes, std::string& why) {
        return ReadEndingDat(bytes, clearedEndings_, why);
    });
}

int CAppState::WriteClientFile() { return WriteSystemFile("client.dat", WriteClientDat(achievedClients_)); }

int CAppState::ReadClientFile() {
    return ReadSystemFile("client.dat", [this](const RecordBytes& bytes, std::string& why) {
        return ReadClientDat(bytes, achievedClients_, why);
    });
}

int CAppState::WriteMotionFile() { return WriteSystemFile("motion.dat", WriteMotionDat(poses_)); }

int CAppState::ReadMotionFile() {
    return ReadSystemFile("motion.dat", [this](const RecordBytes& bytes, std::string& why) {
        std::vector<MotionDatEntry> entries;
        if (!ReadMotionDat(bytes, entries, why)) return false;
        // Every record lands under its own place, level and pose, whatever the table held before.
        for (const MotionDatEntry& e : entries) poses_[e.place][e.level][e.pose] = e.unlocked;
        return true;
    });
}

int CAppState::WriteSaveIndexFile() {
    return WriteSystemFile(kSaveIndexDatLimit.file, WriteSaveIndexDat(lastSaveSlot_, saveIndex_));
}

int CAppState::ReadSaveIndexFile() {
    const int result = ReadSystemFile(kSaveIndexDatLimit.file, [this](const RecordBytes& bytes, std::string& why) {
        std::int32_t last = -1;
        SaveIndex index;
        if (!ReadSaveIndexDat(bytes, last, index, why)) return false;
        lastSaveSlot_ = last;
        saveIndex_ = std::move(index);
        return true;
    });
    TakeSlotsNewerThanTheIndex();
    return result;
}

}  // namespace Tavimora
