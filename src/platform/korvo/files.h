// Packed file system (archives with a folder fallback), whole-file reads, and plain files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "interface.h"

namespace Korvo {

class IFileData : public IInterface {
public:
    // Reads the bytes; returns the number read (equal to GetSize on success).
    virtual int Prepare() = 0;
    virtual int GetSize() = 0;
    virtual int GetReadSize() = 0;
    // The file's bytes, followed by a hidden zero byte that GetSize does not count.
    virtual const char* GetData() = 0;
};

class IFileLoader : public IInterface {
public:
    // Opens a file by path ("media/...", "./media/...", "\" or "/" separators); null when absent.
    // The whole file is read at once; with `mode` kOpenHead only its first kOpenHeadSize bytes (all of a
    // shorter file), for a look at a header. Names with ".." or an absolute path are refused.
    virtual IFileData* Open(const char* path, int mode) = 0;
    static constexpr int kOpenHead = 1;
    static constexpr int kOpenHeadSize = 4096;
};

class IFileSystem : public IInterface {
public:
    // The 256-byte archive key table; given before the first AddArchive.
    virtual void SetArchiveKey(const std::uint8_t* key256) = 0;
    // Mounts a ".qar" archive (a zip file); when it is missing, the folder of the same name without
    // ".qar" is mounted instead. Negative when neither exists.
    virtual int AddArchive(const char* path) = 0;
    // Mounts the archive `name` that a listing of `folder` gave (Os::FindFiles on a pattern in that folder), as
    // AddArchive(folder + name) would, save that the file is found by the listing's own bytes: the name is neither
    // read as Shift-JIS nor split at a "\" (a Shift-JIS trail byte or a byte of the name). Negative when the file
    // is gone (-1) or is no readable zip (-2).
    virtual int AddListedArchive(const char* folder, const char* name) = 0;
    // Creates a folder with its missing parents; an existing folder counts as success. Negative on failure.
    virtual int CreateDirectory(const char* path) = 0;
};

// A plain file on disk, opened relative to its own current folder.
class CFile {
public:
    // kCreate makes a new file for writing and fails when anything stands at the name (a link is not
    // followed): the way to a file that must be the writer's own.
    enum Mode { kRead = 0, kWrite = 1, kCreate = 2 };
    CFile();
    CFile(const char* name, int mode);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Base folder for Open; with create nonzero the folder and its parents are created. Negative on failure.
    int SetCurrentPath(const char* folder, int create);
    // mode 0 reads, 1 writes (truncating), 2 creates (kCreate). Only a regular file is opened: a folder, a
    // pipe or a device at the name fails at once (nothing waits for a pipe's other end). Negative on failure.
    int Open(const char* name, int mode);
    void Close();
    int IsOpened() const;
    // Number of bytes read or written; fewer than asked means the end of the file or an error.
    int Read(void* buffer, int size);
    int Write(const void* buffer, int size);
    // The full path of the open file (or of the last Open attempt).
    const std::string& GetPath() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace Korvo
