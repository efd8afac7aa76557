#include "os/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace Os {

namespace {

// How many names PATH.bad, PATH.bad2, ... are tried for a folder that stands where a file is made.
constexpr int kSetAsideNames = 20;

// Pushes a closed file's data to the disk, so that the rename never exposes a file still in the cache. The
// file is the one this write made; whatever else stands at its name is never opened (nor waited on).
bool SyncToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

bool ClearName(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT;
    if (!S_ISDIR(status.st_mode)) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    if (::rmdir(path.c_str()) == 0 || errno == ENOENT) return true;
    if (errno != ENOTEMPTY && errno != EEXIST) return false;
    // A folder with files in it is the player's to look into: it is moved aside, never emptied.
    for (int n = 1; n <= kSetAsideNames; ++n) {
        const std::string aside = path + kSetAsideSuffix + (n > 1 ? std::to_string(n) : std::string());
        struct stat taken {};
        if (::lstat(aside.c_str(), &taken) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) return false;
        std::fprintf(stderr, "%s is a folder with files in it, where a file is written; it is kept as %s\n",
                     path.c_str(), aside.c_str());
        return true;
    }
    errno = EEXIST;
    return false;
}

WholeFileWriter::~WholeFileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

WholeFileResult WholeFileWriter::Write(const std::string& path, const void* data, std::size_t size) {
    const std::string temporary = path + kWholeFileTemporarySuffix;
    errno = 0;
    // A temporary a crash left, or anything else at its name, goes first: the new one is made afresh.
    if (!ClearName(temporary) || !OpenTemporary(temporary)) {
        error_ = errno;
        return WholeFileResult::kNotOpened;
    }
    bool ok = WriteTemporary(data, size);
    error_ = errno;
    if (!CloseTemporary() && ok) {
        ok = false;
        error_ = errno;
    }
    if (ok && (!SyncToDisk(temporary) || Rename(temporary.c_str(), path.c_str()) != 0)) {
        ok = false;
        error_ = errno;
    }
    if (ok) {
        SyncFolder(FolderOf(path));
        return WholeFileResult::kWritten;
    }
    ::unlink(temporary.c_str());
    return WholeFileResult::kFailed;
}

bool WholeFileWriter::OpenTemporary(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

bool WholeFileWriter::WriteTemporary(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

bool WholeFileWriter::CloseTemporary() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

int WholeFileWriter::Rename(const char* from, const char* to) { return std::rename(from, to); }

void WholeFileWriter::SyncFolder(const std::string& folder) {
    // The file is whole under its name either way; without the sync only a power loss could take the name.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace Os
