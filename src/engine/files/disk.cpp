/*
 * Finds, opens and reads files on disk, and makes folders. FindOnDisk turns a path whose letter
 * case may differ from the disk's into the real one. Reading goes from ReadWholeFile, which picks
 * the size limit and prints failures, through ReadDiskFile to OpenRegularFile, which turns away
 * pipes, devices and folders.
 */
#include "files/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "os/os.h"
#include "files/path.h"

namespace Korvo::Engine {

namespace {

// stat follows symbolic links, so a link counts as what it points to; a path that cannot be
// examined is of neither kind.
bool HasKind(const std::string& path, EntryKind kind) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return kind == EntryKind::kFile ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
}

bool IsFolder(const std::string& path) { return HasKind(path, EntryKind::kFolder); }

// The entry of `folder` whose name matches `name` without regard to ASCII case; empty when none.
std::string FindFoldedEntry(const std::string& folder, const std::string& name) {
    // An empty folder means the working folder, as when FindOnDisk resolves the first part of a
    // relative path.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    const std::string wanted = FoldCase(name);
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        // readdir has no fixed order, so among several matches the smallest by bytes wins: of
        // "Data" and "DATA" it is "DATA" on every run.
        if (FoldCase(candidate) == wanted && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

// The path as given wins when it exists. Otherwise it is resolved part by part, and a folder is
// searched only where the exact name fails: for "data/A.png" with "Data/a.png" on disk, found
// becomes "Data", then "Data/a.png". Empty means nothing matched.
std::string FindOnDisk(const std::string& path, EntryKind kind, bool exactOnly) {
    if (path.empty()) return {};
    if (HasKind(path, kind)) return path;
    if (exactOnly) return {};

    std::string found;  // the part resolved so far, without a trailing "/" (except the root)
    std::size_t start = 0;
    if (path[0] == '/') {
        found = "/";
        start = 1;
    }
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        const std::string prefix = found.empty() ? "" : (found == "/" ? "/" : found + "/");
        // Trailing slashes do not count as a further part: in "a/b//", b is the last one and is
        // tested for the wanted kind, while a must be a folder.
        const bool last = end >= path.size() || path.find_first_not_of('/', end) == std::string::npos;
        std::string next = prefix + part;
        if (part != "." && part != ".." && !(last ? HasKind(next, kind) : IsFolder(next))) {
            const std::string entry = FindFoldedEntry(found, part);
            if (entry.empty()) return {};
            next = prefix + entry;
        }
        found = next;
    }
    // Needed because a folded match or a ".." was taken above without testing its kind.
    return HasKind(found, kind) ? found : std::string();
}

// Returns a descriptor the caller must close, or -1 with errno set. notAFile tells a path of the
// wrong type from an ordinary failure to open.
int OpenRegularFile(const std::string& path, int flags, bool& notAFile) {
    notAFile = false;
    // O_NONBLOCK keeps the open from hanging on a pipe with no one at the other end; it is cleared
    // again below once the file proves to be a regular one.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        // No reader at a pipe's other end.
        notAFile = errno == ENXIO;
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        notAFile = true;
        // Set after the close, which could itself change errno.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

ReadResult ReadDiskFile(const std::string& path, const ReadLimit& most, std::vector<char>* bytes, std::string& why,
                        std::size_t head) {
    bool notAFile = false;
    const int fd = OpenRegularFile(path, O_RDONLY, notAFile);
    if (fd < 0) {
        if (!notAFile && errno == ENOENT) return ReadResult::kNotFound;
        why = notAFile ? "is not a file" : std::string("cannot be opened: ") + std::strerror(errno);
        return ReadResult::kFailed;
    }
    struct stat st {};
    // The limit for the file's kind applies when the whole file is wanted; a read of just the head
    // is held to kMaxFileSize alone.
    if (::fstat(fd, &st) != 0 || st.st_size > kMaxFileSize ||
        (head == kWholeFile && static_cast<std::size_t>(st.st_size) > most.bytes)) {
        why = "is too large (" + std::to_string(static_cast<long long>(st.st_size)) + " bytes, more than the " +
              std::to_string(most.bytes >> 20) + " MiB a " + most.kind + " may hold)";
        ::close(fd);
        return ReadResult::kFailed;
    }
    const auto size = std::min(static_cast<std::size_t>(st.st_size), head);
    // One zero byte more than was read, so the data is terminated and an empty file still gives a
    // valid pointer.
    bytes->assign(size + 1, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes->data() + got, size - got);
        // A signal may interrupt a read before any data arrives; that is no error, so the read is
        // repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank or failed midway is refused whole, so callers do not get a truncated one.
    if (got != size) {
        why = "was read short (" + std::to_string(got) + " of " + std::to_string(size) + " bytes)";
        bytes->clear();
        return ReadResult::kFailed;
    }
    return ReadResult::kRead;
}

// A file that is not there is reported by the result alone, without a message, so callers can
// probe for optional files.
ReadResult ReadWholeFile(const std::string& path, std::vector<char>* bytes, std::size_t head) {
    std::string why;
    const ReadResult result = ReadDiskFile(path, ReadLimitFor(path), bytes, why, head);
    if (result == ReadResult::kFailed)
        std::fprintf(stderr, "files: \"%s\" %s\n", Os::ConsoleText(path).c_str(), why.c_str());
    return result;
}

// error must point to a string; it is written only on failure.
bool MakeDirectories(const std::string& path, std::string* error) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) {
        *error = "empty folder name";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder's presence decides, not ec, so one that already exists or was made meanwhile by
    // another process counts as success.
    if (IsFolder(folder)) return true;
    *error = ec ? ec.message() : std::string("a file of that name is in the way");
    return false;
}

}  // namespace Korvo::Engine
