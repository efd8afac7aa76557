#include "os/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace Os {

namespace {

// Pushes a closed file's data to the disk, so that the rename never exposes a file still in the cache.
bool SyncToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

}  // namespace

WholeFileWriter::~WholeFileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

WholeFileResult WholeFileWriter::Write(const std::string& path, const void* data, std::size_t size) {
    const std::string temporary = path + kWholeFileTemporarySuffix;
    errno = 0;
    if (!OpenTemporary(temporary)) {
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
    if (ok) return WholeFileResult::kWritten;
    std::remove(temporary.c_str());
    return WholeFileResult::kFailed;
}

bool WholeFileWriter::OpenTemporary(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

}  // namespace Os
