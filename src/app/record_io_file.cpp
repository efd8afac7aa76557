// The file side of the records: whole-file reads, the write through a temporary file and a rename, and
// the keeping of damaged files.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/record_io.h"
#include "os/os.h"

namespace Tavimora {

namespace {

// No file the game keeps comes near this; anything larger is not one of ours.
constexpr std::size_t kMaxRecordFileBytes = 64u << 20;
constexpr int kReadChunk = 64 * 1024;
constexpr const char* kTemporarySuffix = ".tmp";
constexpr const char* kDamagedSuffix = ".bad";

RenameFunction g_rename = &std::rename;

std::string Shown(const std::string& path) { return Os::SjisToUtf8(path); }

// Pushes a closed file's data to the disk, so that the rename never exposes a file still in the cache.
bool SyncToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

void SetRecordFileRename(RenameFunction rename) { g_rename = rename ? rename : &std::rename; }

int ReadRecordFile(const std::string& name, int slot, RecordBytes& out) {
    out.clear();
    Korvo::CFile file;
    if (OpenSaveFile(file, name, Korvo::CFile::kRead, slot) < 0) return -1;
    const std::string path = file.GetPath();
    const char* problem = nullptr;
    for (;;) {
        const std::size_t at = out.size();
        out.resize(at + kReadChunk);
        const int got = file.Read(out.data() + at, kReadChunk);
        if (got < 0) {
            problem = "cannot be read";
            break;
        }
        out.resize(at + static_cast<std::size_t>(got));
        if (got < kReadChunk) return 0;
        if (out.size() > kMaxRecordFileBytes) {
            problem = "is larger than any file the game keeps";
            break;
        }
    }
    // A file that cannot be taken in whole is set aside as it is, so that no later write replaces it.
    file.Close();
    out.clear();
    const std::string kept = path + kDamagedSuffix;
    const bool moved = g_rename(path.c_str(), kept.c_str()) == 0;
    std::fprintf(stderr, "tavimora: %s %s; %s\n", Shown(path).c_str(), problem,
                 moved ? ("it is kept as " + name + kDamagedSuffix + " and the defaults are used").c_str()
                       : "it could not be set aside");
    return -2;
}

int WriteRecordFile(const std::string& name, int slot, const RecordBytes& bytes) {
    const std::string temporary = name + kTemporarySuffix;
    Korvo::CFile file;
    if (OpenSaveFile(file, temporary, Korvo::CFile::kWrite, slot) < 0) {
        std::fprintf(stderr, "tavimora: cannot write %s; the old file is kept\n", name.c_str());
        return -1;
    }
    const std::string temporaryPath = file.GetPath();
    const std::string finalPath = temporaryPath.substr(0, temporaryPath.size() - std::strlen(kTemporarySuffix));
    const int size = static_cast<int>(bytes.size());
    const bool written = file.Write(bytes.data(), size) == size;
    file.Close();
    if (!written || !SyncToDisk(temporaryPath) || g_rename(temporaryPath.c_str(), finalPath.c_str()) != 0) {
        std::fprintf(stderr, "tavimora: writing %s failed; the old file is kept\n", Shown(finalPath).c_str());
        std::remove(temporaryPath.c_str());
        return -1;
    }
    return 0;
}

void KeepDamagedFile(const std::string& name, int slot, const RecordBytes& bytes, const std::string& why) {
    const std::string kept = name + kDamagedSuffix;
    const std::string folder = Shown(GetSaveFolder(slot));
    std::fprintf(stderr, "tavimora: %s%s is damaged (%s); its defaults are used and its bytes kept as %s\n",
                 folder.c_str(), name.c_str(), why.c_str(), kept.c_str());
    WriteRecordFile(kept, slot, bytes);
}

}  // namespace Tavimora
