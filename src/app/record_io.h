// The little-endian records every file the player keeps is made of: 32-bit words, 32-bit floats and
// strings stored as a 32-bit byte count followed by the bytes (no terminator). The writer builds the
// whole file in memory; the reader checks every size against what is left, so a short or damaged file
// is noticed instead of read past its end. Writer and reader of a file share its limits
// (record_io_limits.h), so that nothing is written that its reader would refuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/record_io_limits.h"

namespace Tavimora {

using RecordBytes = std::vector<std::uint8_t>;

class RecordWriter {
public:
    explicit RecordWriter(const RecordLimit& limit) : limit_(limit) {}
    void U32(std::uint32_t value);
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void F32(float value);
    // A text longer than the file keeps is cut after its last whole (Shift-JIS) character that fits, with a
    // message on stderr: the places that take names refuse longer ones, so this only meets text no
    // player or script named (a script variable's value, say).
    void String(const std::string& text);
    // A container size as a 32-bit count.
    void Count(std::size_t count) { U32(static_cast<std::uint32_t>(count)); }
    const RecordBytes& Bytes() const { return bytes_; }

private:
    const RecordLimit& limit_;
    RecordBytes bytes_;
};

// Every read answers false once the data has run short or a value was out of bounds; the first
// failure sticks, so a reader may read a whole record and test once.
//
// A string too long for the file's buffer whose bytes are all there spoils only its record: the reader
// steps over it and goes on. A file of several records asks EndRecord after each one and drops the
// spoilt ones, keeping the others; in a file of one record, a spoilt string fails Finish.
class RecordReader {
public:
    RecordReader(const std::uint8_t* data, std::size_t size, const RecordLimit& limit)
        : data_(data), size_(size), limit_(limit) {}
    RecordReader(const RecordBytes& bytes, const RecordLimit& limit)
        : RecordReader(bytes.data(), bytes.size(), limit) {}

    bool U32(std::uint32_t& out);
    bool I32(std::int32_t& out);
    bool F32(float& out);
    // A string must be shorter than the file's string buffer; the text ends at its first zero byte, as a
    // zero-filled buffer would give it.
    bool String(std::string& out);
    // A count of records of at least `minRecordBytes` each; a count the rest of the data cannot hold fails,
    // so nothing is ever reserved or looped over beyond the file's own size.
    bool Count(std::uint32_t& out, std::size_t minRecordBytes);
    bool AtEnd() const { return !failed_ && offset_ == size_; }
    std::size_t Remaining() const { return size_ - offset_; }
    bool Failed() const { return failed_; }
    // Where and why the data stopped making sense.
    const std::string& Error() const { return error_; }
    // Fails the reader with a message (for checks of the caller's own).
    bool Fail(const std::string& why);
    // True when the record just read is whole; a spoilt one is counted and forgotten, so the next record
    // starts afresh.
    bool EndRecord();
    // Records dropped by EndRecord, and why the first of them was.
    std::size_t DroppedRecords() const { return dropped_; }
    const std::string& DropReason() const { return dropReason_; }
    // Succeeds only when everything was read, nothing is left over and no record read since the last
    // EndRecord is spoilt.
    bool Finish();
    // Finish for a whole file: false with the error in `why` when the file is refused; true with `why`
    // saying which records were dropped when some were, else true with `why` empty.
    bool Result(std::string& why);

private:
    bool Take(void* out, std::size_t n, const char* what);

    const std::uint8_t* data_;
    std::size_t size_;
    const RecordLimit& limit_;
    std::size_t offset_ = 0;
    bool failed_ = false;
    std::string error_;
    std::string recordFault_;  // why the record being read is spoilt; empty while it is whole
    std::size_t dropped_ = 0;
    std::string dropReason_;
};

// Reads a whole file of the save folder (slot < 0) or of a slot's folder into `out`.
// 0 read; -1 the file does not exist; -2 it is there but cannot be read (a folder in its place, no
// permission, a read error) or is far too large, in which case it has been renamed to NAME.bad (said on
// stderr) and `out` is empty.
int ReadRecordFile(const std::string& name, int slot, RecordBytes& out);

// Writes a file of the save folder or a slot's folder: the bytes go to NAME.tmp beside it, which is
// flushed to the disk and renamed over NAME, so NAME is either the old or the new file, never half of
// one; then the folder is synced, so that the rename itself outlives a power loss (inside a
// RecordWriteBatch, once for the batch). A NAME that already holds exactly these bytes is left as it is:
// what is compared is the file on the disk, so a file changed or removed behind the game's back is
// written again. 0 on success (written or already there), -1 when any step fails (NAME is then
// untouched, or renamed but its folder not known to be synced) or when the bytes are more than any
// reader takes (kMaxRecordFileBytes; nothing is written then).
int WriteRecordFile(const std::string& name, int slot, const RecordBytes& bytes);

// While a batch lives, the writes leave the syncing of their folders to it: each folder that took a
// renamed file is synced once, at Finish, instead of once per file. A batch made inside another leaves
// the syncing to the outer one. A folder whose sync failed stays owed: the next write to it (even of
// an unchanged file) or the next batch tries it again.
class RecordWriteBatch {
public:
    RecordWriteBatch();
    ~RecordWriteBatch();
    RecordWriteBatch(const RecordWriteBatch&) = delete;
    RecordWriteBatch& operator=(const RecordWriteBatch&) = delete;
    // Syncs the folders written to; 0, or -1 when one could not be synced (said on stderr). The outer
    // batch answers for the folders of the inner ones.
    int Finish();

private:
    bool outer_;
    bool finished_ = false;
};

// A file that could not be read as a whole: says so on stderr and keeps its bytes as NAME.bad beside it,
// before anything writes NAME again. With `goodRecordsKept` its sound records were taken in and only
// the spoilt ones are lost; else its defaults are used.
void KeepDamagedFile(const std::string& name, int slot, const RecordBytes& bytes, const std::string& why,
                     bool goodRecordsKept = false);

// At start-up: removes the temporary files that writes which never finished (a crash, a kill, a power loss)
// left behind, which no later write would ever replace: NAME.tmp of the record files in the save folder and
// its slot folders, the background picture's in its "temp" folder, and the free shooting mode's pictures' in
// the picture folder (only names the game gives its pictures: the folder may be one the player keeps other
// files in). Folders are game paths. Whatever is no file (a folder) is left to the write that needs its name.
void RemoveLeftoverTemporaries(const std::string& saveFolder, const std::string& pictureFolder);

// The slots whose folder ("%04d") stands in the save folder (a game path), in ascending order.
std::vector<int> FindSlotFolders(const std::string& saveFolder);

// When the file NAME of the save folder (slot < 0) or of a slot's folder was last written, in nanoseconds of the
// system's clock; -1 when no file is there.
std::int64_t RecordFileTime(const std::string& name, int slot);

// The rename step of WriteRecordFile (std::rename); tests replace it to interrupt a write there.
using RenameFunction = int (*)(const char* from, const char* to);
void SetRecordFileRename(RenameFunction rename);

// The folder sync of WriteRecordFile (open the folder, fsync, close; 0 or -1); tests replace it to see
// which folders are synced and when, or to make a sync fail. Null restores the real one.
using FolderSyncFunction = int (*)(const char* folder);
void SetRecordFolderSync(FolderSyncFunction sync);

}  // namespace Tavimora
