// "save.dat": the play state of a slot.
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "app/record_io.h"

namespace Tavimora {

namespace {

constexpr const char* kSaveFile = "save.dat";

}  // namespace

// values_ supplies only the kind and name of each variable. The value is read from the host at
// this moment, so whatever value values_ holds is not what gets saved, and values_ itself is not
// changed.
SaveDatRecord CAppGameState::MakeSaveRecord() {
    SaveDatRecord r;
    r.backlog = backlog_;
    r.scriptName = app_ ? app_->GetCurrentScriptName() : std::string();
    IScriptValues& host = ScriptValues();
    for (const ScriptValueRecord& registered : values_) {
        ScriptValueRecord value{registered.kind, registered.name, 0, {}};
        // A variable the host cannot read is kept as an empty string or 0.
        const int read = value.kind != 0 ? host.GetStringValue(value.name, value.stringValue)
                                         : host.GetIntegerValue(value.name, value.integerValue);
        if (read < 0) {
            value.integerValue = 0;
            value.stringValue.clear();
        }
        r.values.push_back(std::move(value));
    }
    r.mainstream = mainstream_;
    r.subculture = subculture_;
    r.active = active_;
    r.passive = passive_;
    r.episodePicture = episodePicture_;
    r.savePointPicture = savePointPicture_;
    r.positionPicture = positionPicture_;
    r.playTime = GetPlayTime();
    return r;
}

void CAppGameState::ApplySaveRecord(const SaveDatRecord& r) {
    backlog_ = r.backlog;
    resumeScript_ = r.scriptName;
    // The loaded list also replaces the registered names, so the next MakeSaveRecord asks the host
    // for exactly these variables. Nothing is handed to the host here; a caller takes the values
    // from GetScriptValues.
    values_ = r.values;
    mainstream_ = r.mainstream;
    subculture_ = r.subculture;
    active_ = r.active;
    passive_ = r.passive;
    episodePicture_ = r.episodePicture;
    savePointPicture_ = r.savePointPicture;
    positionPicture_ = r.positionPicture;
    storedPlayTime_ = r.playTime;
}

int CAppGameState::Save() {
    const int slot = app_ ? app_->GetCurrentSlot() : -1;
    // One record feeds both the file and the index entry, so the pictures and play time in the two
    // agree.
    const SaveDatRecord record = MakeSaveRecord();
    if (WriteRecordFile(kSaveFile, slot, WriteSaveDat(record)) < 0) return -1;
    SaveIndexRecord entry = SaveIndexEntry(slot, record);
    if (Korvo::ICore* core = app_ ? app_->GetCore() : nullptr) {
        int dayOfWeek = 0;
        core->GetLocalTime(&entry.year, &entry.month, &dayOfWeek, &entry.day, &entry.hour, &entry.minute,
                           &entry.second);
    }
    // Reached only once the file is written, with the local time already filled in; without a core
    // the entry keeps its default time.
    if (CAppState* state = app_ ? app_->GetAppState() : nullptr) state->SetSaveIndex(slot, entry);
    return 0;
}

int CAppGameState::Load() {
    const int slot = app_ ? app_->GetCurrentSlot() : -1;
    RecordBytes bytes;
    const int result = ReadRecordFile(kSaveFile, slot, bytes);
    // An absent file gets its own message here, while any other read failure is passed up with its
    // own code.
    if (result == -1) {
        std::fprintf(stderr, "tavimora: the slot %d has no %s\n", slot, kSaveFile);
        return -1;
    }
    if (result < 0) return result;
    SaveDatRecord record;
    std::string why;
    // The bytes go into a local record first, so a damaged file returns before ApplySaveRecord can
    // touch the play state.
    if (!ReadSaveDat(bytes, record, why)) {
        KeepDamagedFile(kSaveFile, slot, bytes, why);
        return -2;
    }
    ApplySaveRecord(record);
    return 0;
}

}  // namespace Tavimora
