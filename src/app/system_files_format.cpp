/*
 * Turns the game's system records into file bytes and back, one Write and one Read per file. A
 * Write pushes its values through a RecordWriter in a fixed order, and the matching Read pulls
 * them through a RecordReader with the same limit in the same order. That call order is the
 * format: nothing in these functions tags a field, so both sides must change together. The Reads
 * fill a local record or table, ask Done for the verdict, and only then overwrite the caller's
 * objects.
 */
#include "app/system_files_format.h"

namespace Tavimora {

namespace {

// Smallest stored sizes of one entry, for checking counts against the data left.
constexpr std::size_t kReadKeyMinBytes = 8;         // key length, id count
// Exact rather than smallest, since an id is one 32-bit number.
constexpr std::size_t kIdBytes = 4;
constexpr std::size_t kMyCoordinateSlotMinBytes = 12;  // slot, part count, skin length
constexpr std::size_t kMyCoordinatePartMinBytes = 12;  // kind, two lengths
// The six numbers are the open count, four time flags and the time bits: 4 + 6 * 4 = 28 with an
// empty name.
constexpr std::size_t kLocationMinBytes = 28;       // name length, six numbers
constexpr std::size_t kEndingMinBytes = 4;
// Five 32-bit numbers and no text, so a record has exactly this size.
constexpr std::size_t kClientBytes = 20;
// (1 + 3 + 7) * 4 = 44, reached when the three texts are empty. It must stay a lower bound: a
// higher figure would turn down valid files with short names.
constexpr std::size_t kSaveIndexMinBytes = 44;      // slot, three lengths, seven numbers

// The field reads before this call mostly ignore their own results; a failure stays in the reader
// and comes out here.
bool Done(RecordReader& reader, std::string& why) { return reader.Result(why); }

}  // namespace

RecordBytes WriteConfigDat(const ConfigDatRecord& r) {
    RecordWriter w(kConfigDatLimit);
    w.I32(r.autoWait);
    w.F32(r.textSpeed);
    w.F32(r.bgmVolume);
    w.F32(r.seVolume);
    w.F32(r.voiceVolume);
    // The order inside the braces is the order in the file. Y inversion comes before X, and as
    // both are plain integers, swapping them on one side only would exchange the two settings
    // without an error.
    for (std::int32_t v : {r.fullScreen, r.skipUnread, r.readTextColored, r.bgmOn, r.seOn, r.voiceOn, r.screenWidth,
                           r.screenHeight, r.displayOption, r.showFps, r.mouseYInverted, r.mouseXInverted,
                           r.shutterSound}) {
        w.I32(v);
    }
    w.F32(r.mouseRotateSpeed);
    w.I32(r.freeShootingOption);
    w.String(r.firstName);
    w.String(r.lastName);
    w.String(r.imageFolder);
    w.I32(r.playTime);
    return w.Bytes();
}

bool ReadConfigDat(const RecordBytes& bytes, ConfigDatRecord& out, std::string& why) {
    RecordReader in(bytes, kConfigDatLimit);
    ConfigDatRecord r;
    in.I32(r.autoWait);
    in.F32(r.textSpeed);
    in.F32(r.bgmVolume);
    in.F32(r.seVolume);
    in.F32(r.voiceVolume);
    // Pointers, because a list of values would hold copies and the loop would never reach the
    // fields of r. The sequence has to match the list in WriteConfigDat.
    for (std::int32_t* v : {&r.fullScreen, &r.skipUnread, &r.readTextColored, &r.bgmOn, &r.seOn, &r.voiceOn,
                            &r.screenWidth, &r.screenHeight, &r.displayOption, &r.showFps, &r.mouseYInverted,
                            &r.mouseXInverted, &r.shutterSound}) {
        in.I32(*v);
    }
    in.F32(r.mouseRotateSpeed);
    in.I32(r.freeShootingOption);
    in.String(r.firstName);
    in.String(r.lastName);
    in.String(r.imageFolder);
    in.I32(r.playTime);
    if (!Done(in, why)) return false;
    // Copied only after the verdict, so a file that breaks off halfway cannot leave new volumes
    // beside old names.
    out = r;
    return true;
}

RecordBytes WriteGraphicsDat(const GraphicsDatRecord& r) {
    RecordWriter w(kGraphicsDatLimit);
    // Nine integers with no count in front; spare is written and read like the rest, so its value
    // survives a round trip.
    for (std::int32_t v : {r.frameRate, r.multiSample, r.effects, r.sceneMode, r.sceneBufferSize, r.sceneOptionA,
                           r.sceneOptionB, r.sceneLevel, r.spare}) {
        w.I32(v);
    }
    return w.Bytes();
}

bool ReadGraphicsDat(const RecordBytes& bytes, GraphicsDatRecord& out, std::string& why) {
    RecordReader in(bytes, kGraphicsDatLimit);
    GraphicsDatRecord r;
    for (std::int32_t* v : {&r.frameRate, &r.multiSample, &r.effects, &r.sceneMode, &r.sceneBufferSize,
                            &r.sceneOptionA, &r.sceneOptionB, &r.sceneLevel, &r.spare}) {
        in.I32(*v);
    }
    if (!Done(in, why)) return false;
    out = r;
    return true;
}

RecordBytes WriteReadDat(const ReadTable& table) {
    RecordWriter w(kReadDatLimit);
    w.Count(table.size());
    for (const auto& [key, ids] : table) {
        // Each key is followed by its own id count, so a key without ids still takes its 8 bytes
        // and comes back with an empty set.
        w.String(key);
        w.Count(ids.size());
        for (std::int32_t id : ids) w.I32(id);
    }
    return w.Bytes();
}

bool ReadReadDat(const RecordBytes& bytes, ReadTable& out, std::string& why) {
    RecordReader in(bytes, kReadDatLimit);
    ReadTable table;
    std::uint32_t keys = 0;
    // The minimum size bounds the count before the loop trusts it: with 40 bytes left, at most 40
    // / 8 = 5 keys can follow.
    in.Count(keys, kReadKeyMinBytes);
    // Testing Failed on each pass ends the loop at the first bad read instead of running out the
    // rest of the count.
    for (std::uint32_t k = 0; k < keys && !in.Failed(); ++k) {
        std::string key;
        std::uint32_t n = 0;
        in.String(key);
        in.Count(n, kIdBytes);
        std::set<std::int32_t> ids;
        for (std::uint32_t i = 0; i < n && !in.Failed(); ++i) {
            std::int32_t id = 0;
            // Inserted only after a good read; otherwise the initial 0 would enter the set as an
            // id.
            if (in.I32(id)) ids.insert(id);
        }
        // A passed-over record has still been read to its end, so the next one starts at the right
        // byte. emplace leaves an existing key alone and does not merge: "a" with {1, 2} followed
        // by "a" with {3} stays {1, 2}.
        if (in.EndRecord()) table.emplace(key, std::move(ids));
    }
    if (!Done(in, why)) return false;
    out = std::move(table);
    return true;
}

RecordBytes WriteMyCoordinateDat(const MyCoordinateTable& table) {
    RecordWriter w(kMyCoordinateDatLimit);
    w.Count(table.size());
    for (const auto& [slot, set] : table) {
        w.I32(slot);
        w.Count(set.parts.size());
        for (const auto& [kind, part] : set.parts) {
            w.I32(kind);
            w.String(part.modelFile);
            w.String(part.colorTexture);
        }
        // The skin follows the parts, so the reader has to get through all of them before it can
        // finish the outfit.
        w.String(set.skinTexture);
    }
    return w.Bytes();
}

bool ReadMyCoordinateDat(const RecordBytes& bytes, MyCoordinateTable& out, std::string& why) {
    RecordReader in(bytes, kMyCoordinateDatLimit);
    MyCoordinateTable table;
    std::uint32_t slots = 0;
    in.Count(slots, kMyCoordinateSlotMinBytes);
    for (std::uint32_t s = 0; s < slots && !in.Failed(); ++s) {
        std::int32_t slot = 0;
        std::uint32_t parts = 0;
        in.I32(slot);
        in.Count(parts, kMyCoordinatePartMinBytes);
        CoordinateSet set;
        for (std::uint32_t p = 0; p < parts && !in.Failed(); ++p) {
            std::int32_t kind = 0;
            PartRecord part;
            in.I32(kind);
            in.String(part.modelFile);
            in.String(part.colorTexture);
            // Added without a check of its own, because EndRecord below judges the outfit together
            // with all its parts.
            set.parts.emplace(kind, std::move(part));
        }
        in.String(set.skinTexture);
        // An outfit with a part it cannot name is dropped whole rather than worn half.
        if (in.EndRecord()) table.emplace(slot, std::move(set));
    }
    if (!Done(in, why)) return false;
    out = std::move(table);
    return true;
}

RecordBytes WriteLocationDat(const LocationTable& table) {
    RecordWriter w(kLocationDatLimit);
    w.Count(table.size());
    for (const auto& [name, place] : table) {
        w.String(name);
        w.I32(place.openCount);
        // Written without a count, so the length of timeFlags is part of the format and of
        // kLocationMinBytes.
        for (std::int32_t flag : place.timeFlags) w.I32(flag);
        w.I32(place.timeBits);
    }
    return w.Bytes();
}

bool ReadLocationDat(const RecordBytes& bytes, std::vector<LocationDatEntry>& out, std::string& why) {
    RecordReader in(bytes, kLocationDatLimit);
    std::vector<LocationDatEntry> entries;
    std::uint32_t n = 0;
    in.Count(n, kLocationMinBytes);
    for (std::uint32_t i = 0; i < n && !in.Failed(); ++i) {
        LocationDatEntry e;
        in.String(e.place);
        in.I32(e.openCount);
        for (std::int32_t& flag : e.timeFlags) in.I32(flag);
        in.I32(e.timeBits);
        // Entries go into a list in file order, and a place that occurs twice appears twice;
        // combining them with the location table is left to the caller.
        if (in.EndRecord()) entries.push_back(std::move(e));
    }
    if (!Done(in, why)) return false;
    out = std::move(entries);
    return true;
}

RecordBytes WriteEndingDat(const std::set<std::string>& cleared) {
    RecordWriter w(kEndingDatLimit);
    w.Count(cleared.size());
    // A set iterates in sorted order, so the same endings give the same sequence whatever order
    // they were cleared in.
    for (const std::string& name : cleared) w.String(name);
    return w.Bytes();
}

bool ReadEndingDat(const RecordBytes& bytes, std::set<std::string>& out, std::string& why) {
    RecordReader in(bytes, kEndingDatLimit);
    std::set<std::string> cleared;
    std::uint32_t n = 0;
    in.Count(n, kEndingMinBytes);
    for (std::uint32_t i = 0; i < n && !in.Failed(); ++i) {
        std::string name;
        in.String(name);
        // A name that occurs twice collapses into one entry of the set.
        if (in.EndRecord()) cleared.insert(std::move(name));
    }
    if (!Done(in, why)) return false;
    out = std::move(cleared);
    return true;
}

RecordBytes WriteClientDat(const std::vector<AchievedClientRecord>& clients) {
    RecordWriter w(kClientDatLimit);
    w.Count(clients.size());
    for (const AchievedClientRecord& c : clients) {
        for (std::uint32_t v : {c.id, c.combo, c.clientScore, c.score, c.rank}) w.U32(v);
    }
    return w.Bytes();
}

bool ReadClientDat(const RecordBytes& bytes, std::vector<AchievedClientRecord>& out, std::string& why) {
    RecordReader in(bytes, kClientDatLimit);
    std::vector<AchievedClientRecord> clients;
    std::uint32_t n = 0;
    in.Count(n, kClientBytes);
    for (std::uint32_t i = 0; i < n && !in.Failed(); ++i) {
        AchievedClientRecord c;
        for (std::uint32_t* v : {&c.id, &c.combo, &c.clientScore, &c.score, &c.rank}) in.U32(*v);
        // There is no text to pass over, hence no EndRecord. A record cut short may be added here,
        // but the failed read also makes Done refuse the whole list.
        clients.push_back(c);
    }
    if (!Done(in, why)) return false;
    out = std::move(clients);
    return true;
}

RecordBytes WriteMotionDat(const PoseTable& table) {
    RecordWriter w(kMotionDatLimit);
    // Flattens the three nested levels into rows that repeat place and level: one place with 2
    // levels of 3 poses gives 6 records. A place or level without poses writes nothing and is
    // absent after a reload.
    for (const auto& [place, levels] : table) {
        for (const auto& [level, poses] : levels) {
            for (const auto& [pose, unlocked] : poses) {
                w.String(place);
                w.I32(level);
                w.I32(pose);
                w.I32(unlocked);
            }
        }
    }
    return w.Bytes();
}

bool ReadMotionDat(const RecordBytes& bytes, std::vector<MotionDatEntry>& out, std::string& why) {
    RecordReader in(bytes, kMotionDatLimit);
    std::vector<MotionDatEntry> entries;
    // Each pass consumes at least a record's 16 bytes, so the loop ends with the data.
    while (!in.Failed() && in.Remaining() > 0) {
        // A leftover piece shows up as a failed read: 40 bytes with empty names hold two records
        // of 16, and the third pass runs out of data after place and level.
        MotionDatEntry e;
        in.String(e.place);
        in.I32(e.level);
        in.I32(e.pose);
        in.I32(e.unlocked);
        if (in.EndRecord()) entries.push_back(std::move(e));
    }
    if (!Done(in, why)) return false;
    out = std::move(entries);
    return true;
}

RecordBytes WriteSaveIndexDat(std::int32_t lastSlot, const SaveIndex& index) {
    RecordWriter w(kSaveIndexDatLimit);
    // Stands before the count and is written even when the index is empty.
    w.I32(lastSlot);
    w.Count(index.size());
    for (const auto& [slot, r] : index) {
        // The slot is taken from the record, not from the map key, and the reader rebuilds the key
        // from it. The two must therefore agree, or the entry comes back under another key.
        w.I32(r.slot);
        w.String(r.episodePicture);
        w.String(r.savePointPicture);
        w.String(r.positionPicture);
        for (std::int32_t v : {r.playTime, r.year, r.month, r.day, r.hour, r.minute, r.second}) w.I32(v);
    }
    return w.Bytes();
}

bool ReadSaveIndexDat(const RecordBytes& bytes, std::int32_t& lastSlot, SaveIndex& out, std::string& why) {
    RecordReader in(bytes, kSaveIndexDatLimit);
    std::int32_t last = 0;
    SaveIndex index;
    std::uint32_t n = 0;
    in.I32(last);
    in.Count(n, kSaveIndexMinBytes);
    for (std::uint32_t i = 0; i < n && !in.Failed(); ++i) {
        SaveIndexRecord r;
        in.I32(r.slot);
        in.String(r.episodePicture);
        in.String(r.savePointPicture);
        in.String(r.positionPicture);
        for (std::int32_t* v : {&r.playTime, &r.year, &r.month, &r.day, &r.hour, &r.minute, &r.second}) in.I32(*v);
        // Copied first, so the key does not depend on a record that is being moved from.
        const std::int32_t slot = r.slot;
        if (in.EndRecord()) index.emplace(slot, std::move(r));
    }
    if (!Done(in, why)) return false;
    // Both results are set together after the check, so the last slot and the index come from the
    // same file.
    lastSlot = last;
    out = std::move(index);
    return true;
}

}  // namespace Tavimora
