// One running game per user: an exclusive flock on a lock file named after the application; and one game per
// folder of the player's files: an exclusive flock on that folder itself. A lock file can be removed while its
// game runs, and the next start then locks a new file of the same name; the folder cannot go without the
// player's files in it, so the game on it keeps its lock for as long as the files it writes are there.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "os/os.h"

namespace Os {

namespace {

// The name becomes one file name: separators and control characters are replaced.
std::string SanitisedFileName(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(c == '/' || c == '\\' || u < 0x20 || u == 0x7F ? '_' : c);
    }
    if (out.empty() || out == "." || out == "..") out = "_" + out;
    return out;
}

bool IsDirectory(const char* path) {
    struct stat st{};
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string LockFilePath(const std::string& name) {
    const std::string file = SanitisedFileName(SjisToUtf8(name));
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); IsDirectory(runtime))
        return std::string(runtime) + "/" + file + ".lock";
    // /tmp is shared by every user: the user id keeps one user's game from blocking another's.
    return "/tmp/" + file + "-" + std::to_string(getuid()) + ".lock";
}

enum class FolderLock { kLocked, kHeldElsewhere, kNotLocked };

// Locks the folder itself, made when missing. A folder that cannot be made or opened is left to the start-up,
// which says so; one that cannot be locked (a file system without locks) is said here.
FolderLock LockFolder(const std::string& folder, int& lockedFd) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FolderLock::kNotLocked;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockedFd = fd;
        return FolderLock::kLocked;
    }
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return FolderLock::kHeldElsewhere;
    std::fprintf(stderr, "single instance: the data folder %s cannot be locked: %s; only the lock file keeps a "
                 "second game out\n", folder.c_str(), std::strerror(error));
    return FolderLock::kNotLocked;
}

}  // namespace

SingleInstanceLock::~SingleInstanceLock() { Release(); }

SingleInstanceLock::Result SingleInstanceLock::TryAcquire(const std::string& name, const std::string& dataFolder) {
    if (IsHeld()) return Result::kAcquired;
    path_ = LockFilePath(name);
    problem_.clear();
    // O_NOFOLLOW: a planted symlink in /tmp must not make us open some other file; O_NONBLOCK: nor may a pipe
    // there hold the start for ever.
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat status {};
    if (fd < 0) {
        problem_ = errno == ELOOP ? "it is a symbolic link" : errno == EISDIR ? "it is a folder" : std::strerror(errno);
    } else if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem_ = "it is not a file";
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            close(fd);
            return Result::kHeldElsewhere;
        }
        problem_ = std::string("it cannot be locked: ") + std::strerror(errno);
    } else {
        fd_ = fd;
        // The folder is locked after the file, so that a game refused by the file makes nothing.
        if (!dataFolder.empty() && LockFolder(dataFolder, folderFd_) == FolderLock::kHeldElsewhere) {
            Release();
            return Result::kHeldElsewhere;
        }
        return Result::kAcquired;
    }
    if (fd >= 0) close(fd);
    std::fprintf(stderr, "single instance: the lock file %s cannot be used: %s\n", path_.c_str(), problem_.c_str());
    return Result::kUnusable;
}

void SingleInstanceLock::Release() {
    if (folderFd_ >= 0) {
        flock(folderFd_, LOCK_UN);
        close(folderFd_);
        folderFd_ = -1;
    }
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

}  // namespace Os
