// Files written whole or not at all: the bytes, built in memory, go to NAME.tmp beside the file, which is pushed
// to the disk and only then renamed over NAME. A full disk or a crash never leaves part of a file under its
// name: NAME is the old file or the new one, and a failed write leaves no NAME.tmp behind.
#pragma once

#include <cstddef>
#include <string>

namespace Os {

inline constexpr const char* kWholeFileTemporarySuffix = ".tmp";

// How a write ended: written, not even begun (the temporary file could not be made; nothing was touched), or
// failed after that (the temporary file was removed again and NAME is as it was).
enum class WholeFileResult { kWritten, kNotOpened, kFailed };

// One write. The steps on the temporary file and the rename use the system's own calls; a caller whose files
// go through a layer of its own (where its tests inject failures) overrides them.
class WholeFileWriter {
public:
    virtual ~WholeFileWriter();

    WholeFileResult Write(const std::string& path, const void* data, std::size_t size);
    // The errno of the step that failed last (0 when it did not set one).
    int GetError() const { return error_; }

protected:
    // Creates or empties the file at `path` for writing. False on failure, with errno set where there is one.
    virtual bool OpenTemporary(const std::string& path);
    // Every byte, or false (a disk that takes no more is ENOSPC).
    virtual bool WriteTemporary(const void* data, std::size_t size);
    // False when the file could not be closed cleanly.
    virtual bool CloseTemporary();
    // std::rename's contract: 0, or -1 with errno set.
    virtual int Rename(const char* from, const char* to);

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace Os
