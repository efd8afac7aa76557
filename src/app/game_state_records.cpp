/*
 * Converts the play state's record to the bytes of "save.dat" and back, and derives the save
 * index's entry from the same record. Writer and reader go through the fields in one fixed order
 * with no tags between them, so a change to one side needs the same change in the other. Each list
 * is preceded by its count, and a script value's kind decides whether a string or an integer
 * follows. The reader fills a local record and hands it over only when the whole input has been
 * accepted.
 */
#include "app/game_state_records.h"

namespace Tavimora {

namespace {

constexpr std::size_t kBacklogEntryMinBytes = 12;  // kind, two lengths
// A string value has its length where an integer has its value, so the minimum holds for both
// kinds: 4 + 4 + 4 with empty texts.
constexpr std::size_t kScriptValueMinBytes = 12;   // name length, kind, value

}  // namespace

RecordBytes WriteSaveDat(const SaveDatRecord& r) {
    RecordWriter w(kSaveDatLimit);
    w.Count(r.backlog.size());
    for (const BacklogEntry& entry : r.backlog) {
        w.I32(entry.kind);
        w.String(entry.text);
        w.String(entry.voice);
    }
    w.String(r.scriptName);
    w.Count(r.values.size());
    for (const ScriptValueRecord& value : r.values) {
        w.String(value.name);
        w.I32(value.kind);
        // The kind is written before the value because the reader must know it to choose between
        // String and I32.
        if (value.kind != 0) {
            w.String(value.stringValue);
        } else {
            w.I32(value.integerValue);
        }
    }
    for (std::int32_t v : {r.mainstream, r.subculture, r.active, r.passive}) w.I32(v);
    w.String(r.episodePicture);
    w.String(r.savePointPicture);
    w.String(r.positionPicture);
    w.I32(r.playTime);
    return w.Bytes();
}

bool ReadSaveDat(const RecordBytes& bytes, SaveDatRecord& out, std::string& why) {
    RecordReader in(bytes, kSaveDatLimit);
    SaveDatRecord r;
    std::uint32_t n = 0;
    in.Count(n, kBacklogEntryMinBytes);
    // Failed() ends the loop early, so a count larger than the data does not go on appending empty
    // entries.
    for (std::uint32_t i = 0; i < n && !in.Failed(); ++i) {
        BacklogEntry entry;
        in.I32(entry.kind);
        in.String(entry.text);
        in.String(entry.voice);
        r.backlog.push_back(std::move(entry));
    }
    in.String(r.scriptName);
    in.Count(n, kScriptValueMinBytes);
    for (std::uint32_t i = 0; i < n && !in.Failed(); ++i) {
        ScriptValueRecord value;
        in.String(value.name);
        in.I32(value.kind);
        if (value.kind != 0) {
            in.String(value.stringValue);
        } else {
            in.I32(value.integerValue);
        }
        r.values.push_back(std::move(value));
    }
    for (std::int32_t* v : {&r.mainstream, &r.subculture, &r.active, &r.passive}) in.I32(*v);
    in.String(r.episodePicture);
    in.String(r.savePointPicture);
    in.String(r.positionPicture);
    in.I32(r.playTime);
    // The single reads above are not checked one by one; this is where a failure in any of them is
    // turned into the reason and false.
    if (!in.Finish()) {
        why = in.Error();
        return false;
    }
    out = std::move(r);
    return true;
}

SaveIndexRecord SaveIndexEntry(int slot, const SaveDatRecord& record) {
    SaveIndexRecord entry;
    entry.slot = slot;
    entry.episodePicture = record.episodePicture;
    entry.savePointPicture = record.savePointPicture;
    entry.positionPicture = record.positionPicture;
    entry.playTime = record.playTime;
    return entry;
}

}  // namespace Tavimora
