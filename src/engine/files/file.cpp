#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "os/os.h"
#include "common/faults.h"
#include "files/disk.h"
#include "files/path.h"
#include "korvo/files.h"

namespace Korvo {

namespace {

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a regular file and nothing else, without waiting on what stands at the name. `notAFile` tells a refusal
// of what stands at the name from the system's errors (errno).
std::FILE* OpenRegular(const std::string& path, int mode, bool& notAFile) {
    int flags = O_RDONLY;
    if (mode == CFile::kWrite) flags = O_WRONLY | O_CREAT | O_TRUNC;
    else if (mode == CFile::kCreate) flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
    const int fd = Engine::OpenRegularFile(path, flags, notAFile);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, mode == CFile::kRead ? "rb" : "wb");
    if (!file) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return file;
}

}  // namespace

CFile::CFile() = default;

CFile::CFile(const char* name, int mode) { Open(name, mode); }

CFile::~CFile() { Close(); }

int CFile::SetCurrentPath(const char* folder, int create) {
    if (!folder) {
        std::fprintf(stderr, "files: CFile::SetCurrentPath without a folder\n");
        return -1;
    }
    folder_ = Engine::ToNativePath(folder);
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
    if (folder_.empty()) return 0;  // the working folder
    if (create) {
        std::string error;
        if (!Engine::MakeDirectories(folder_, &error)) {
            std::fprintf(stderr, "files: cannot create the folder \"%s\": %s\n", Os::ConsoleText(folder_).c_str(),
                         error.c_str());
            return -1;
        }
        return 0;
    }
    // Kept even when missing, so that a later Open fails there rather than in the working folder.
    return Engine::FindOnDisk(folder_, Engine::EntryKind::kFolder, true).empty() ? -1 : 0;
}

int CFile::Open(const char* name, int mode) {
    Close();
    if (!name || !*name) {
        std::fprintf(stderr, "files: CFile::Open without a file name\n");
        path_.clear();
        return -1;
    }
    const std::string native = Engine::ToNativePath(name);
    path_ = native[0] == '/' ? native : folder_ + native;
    if (mode != kRead && mode != kWrite && mode != kCreate) {
        std::fprintf(stderr, "files: CFile::Open \"%s\" with unknown mode %d\n", Os::ConsoleText(path_).c_str(), mode);
        return -1;
    }
    if (Engine::ShouldFail("CFileOpen", FileNameOf(path_))) {
        std::fprintf(stderr, "files: opening \"%s\" failed (injected)\n", Os::ConsoleText(path_).c_str());
        return -1;
    }
    bool notAFile = false;
    file_ = OpenRegular(path_, mode, notAFile);
    if (!file_) {
        // A missing file is how callers test for existence, and something that is no file at the name is
        // theirs to tell apart (they look at what stands there); only other failures are worth a message.
        if (mode != kRead || (errno != ENOENT && !notAFile)) {
            std::fprintf(stderr, "files: cannot open \"%s\" for %s: %s\n", Os::ConsoleText(path_).c_str(),
                         mode == kRead ? "reading" : "writing", notAFile ? "it is not a file" : std::strerror(errno));
        }
        return -1;
    }
    return 0;
}

void CFile::Close() {
    if (!file_) return;
    if (std::fclose(file_) != 0) {
        std::fprintf(stderr, "files: error closing \"%s\": %s\n", Os::ConsoleText(path_).c_str(), std::strerror(errno));
    }
    file_ = nullptr;
}

int CFile::IsOpened() const { return file_ ? 1 : 0; }

int CFile::Read(void* buffer, int size) {
    if (!file_ || size < 0 || (!buffer && size > 0)) return -1;
    return static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(size), file_));
}

int CFile::Write(const void* buffer, int size) {
    if (!file_ || size < 0 || (!buffer && size > 0)) return -1;
    if (Engine::ShouldFail("CFileWrite", FileNameOf(path_))) {
        std::fprintf(stderr, "files: writing \"%s\" failed (injected)\n", Os::ConsoleText(path_).c_str());
        return 0;
    }
    const std::size_t written = std::fwrite(buffer, 1, static_cast<std::size_t>(size), file_);
    // Flushed at once so that a full disk shows in this call's count rather than being lost at Close.
    if (std::fflush(file_) != 0) {
        std::fprintf(stderr, "files: cannot write \"%s\": %s\n", Os::ConsoleText(path_).c_str(), std::strerror(errno));
        return 0;
    }
    return static_cast<int>(written);
}

}  // namespace Korvo
