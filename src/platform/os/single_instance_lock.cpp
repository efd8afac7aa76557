// One running game per user: an exclusive flock on a lock file named after the application.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace

SingleInstanceLock::~SingleInstanceLock() { Release(); }

bool SingleInstanceLock::Acquire(const std::string& name) {
    if (IsHeld()) return true;
    const std::string path = LockFilePath(name);
    // O_NOFOLLOW: a planted symlink in /tmp must not make us open some other file.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::perror(("single instance: cannot open " + path).c_str());
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstanceLock::Release() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

}  // namespace Os
