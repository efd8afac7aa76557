// Files written whole or not at all: the bytes, built in memory, go to NAME.tmp beside the file, which is pushed
// to the disk and only then renamed over NAME. A full disk or a crash never leaves part of a file under its
// name: NAME is the old file or the new one, and a failed write leaves no NAME.tmp behind.
//
// NAME.tmp is always made afresh (O_CREAT | O_EXCL | O_NOFOLLOW): whatever stands at that name when a write
// begins (a temporary a crash left, a link, a pipe, a folder) is cleared first, never written through.
#pragma once

#include <cstddef>
#include <string>

namespace Os {

inline constexpr const char* kWholeFileTemporarySuffix = ".tmp";
// What cannot be removed from a temporary's name (a folder with files in it) is renamed to NAME.tmp + this.
inline constexpr const char* kSetAsideSuffix = ".bad";

// How a write ended: written, not even begun (the temporary file could not be made; nothing was touched), or
// failed after that (the temporary file was removed again and NAME is as it was).
enum class WholeFileResult { kWritten, kNotOpened, kFailed };

// Frees the name `path` for a new file: a file, a link (the link itself, never what it points to), a pipe or
// an empty folder there is removed; a folder with something in it is renamed to PATH.bad (PATH.bad2 ... when
// that is taken), which is said on stderr. True when nothing stands at the name any more.
bool ClearName(const std::string& path);

// One write. The steps on the temporary file and the rename use the system's own calls; a caller whose files
// go through a layer of its own (where its tests inject failures) overrides them.
class WholeFileWriter {
public:
    virtual ~WholeFileWriter();

    WholeFileResult Write(const std::string& path, const void* data, std::size_t size);
    // The errno of the step that failed last (0 when it did not set one).
    int GetError() const { return error_; }

protected:
    // Creates the file at `path`, which is free (ClearName), for writing; fails when anything stands there by
    // then. False on failure, with errno set where there is one.
    virtual bool OpenTemporary(const std::string& path);
    // Every byte, or false (a disk that takes no more is ENOSPC).
    virtual bool WriteTemporary(const void* data, std::size_t size);
    // False when the file could not be closed cleanly.
    virtual bool CloseTemporary();
    // std::rename's contract: 0, or -1 with errno set.
    virtual int Rename(const char* from, const char* to);
    // After the rename: pushes the folder's entry for NAME to the disk, so that the new file outlives a power
    // loss under its name. A caller that syncs its folders itself (once for many files) overrides it.
    virtual void SyncFolder(const std::string& folder);

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace Os
