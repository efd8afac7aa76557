#include "files/disk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "os/os.h"
#include "files/path.h"
#include "files/read_limits.h"

namespace Korvo::Engine {

namespace {

bool HasKind(const std::string& path, EntryKind kind) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return kind == EntryKind::kFile ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
}

bool IsFolder(const std::string& path) { return HasKind(path, EntryKind::kFolder); }

// The entry of `folder` whose name matches `name` without regard to ASCII case; empty when none.
std::string FindFoldedEntry(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    const std::string wanted = FoldCase(name);
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (FoldCase(candidate) == wanted && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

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
        const bool last = end >= path.size() || path.find_first_not_of('/', end) == std::string::npos;
        std::string next = prefix + part;
        if (part != "." && part != ".." && !(last ? HasKind(next, kind) : IsFolder(next))) {
            const std::string entry = FindFoldedEntry(found, part);
            if (entry.empty()) return {};
            next = prefix + entry;
        }
        found = next;
    }
    return HasKind(found, kind) ? found : std::string();
}

ReadResult ReadWholeFile(const std::string& path, std::vector<char>* bytes, std::size_t limit) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) return ReadResult::kNotFound;
        std::fprintf(stderr, "files: cannot open \"%s\": %s\n", Os::ConsoleText(path).c_str(), std::strerror(errno));
        return ReadResult::kFailed;
    }
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return ReadResult::kNotFound;
    }
    const ReadLimit kind = ReadLimitFor(path);
    if (st.st_size > kMaxFileSize || (limit == kWholeFile && static_cast<std::size_t>(st.st_size) > kind.bytes)) {
        std::fprintf(stderr, "files: \"%s\" is too large (%lld bytes, more than the %zu MiB a %s may hold)\n",
                     Os::ConsoleText(path).c_str(), static_cast<long long>(st.st_size), kind.bytes >> 20, kind.kind);
        std::fclose(f);
        return ReadResult::kFailed;
    }
    const auto size = std::min(static_cast<std::size_t>(st.st_size), limit);
    bytes->assign(size + 1, '\0');
    const std::size_t got = std::fread(bytes->data(), 1, size, f);
    const bool failed = got != size || std::ferror(f);
    std::fclose(f);
    if (failed) {
        std::fprintf(stderr, "files: short read of \"%s\" (%zu of %zu bytes)\n", Os::ConsoleText(path).c_str(), got,
                     size);
        bytes->clear();
        return ReadResult::kFailed;
    }
    return ReadResult::kRead;
}

bool MakeDirectories(const std::string& path, std::string* error) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) {
        *error = "empty folder name";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (IsFolder(folder)) return true;
    *error = ec ? ec.message() : std::string("a file of that name is in the way");
    return false;
}

}  // namespace Korvo::Engine
