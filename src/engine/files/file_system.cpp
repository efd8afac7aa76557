#include "files/file_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "os/os.h"
#include "common/faults.h"
#include "engine_parts.h"
#include "files/path.h"

namespace Korvo::Engine {

namespace {

constexpr std::string_view kArchiveSuffix = ".qar";

// The name a mount answers under: the archive key when the path is relative, else the folded POSIX path.
std::string MountName(const std::string& path) {
    std::string key, why;
    if (ToArchiveKey(path, &key, &why)) return key;
    std::string native = ToNativePath(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

// True when the path ends in ".qar" after a name of its own. A file called ".qar" (or "..qar") is no
// "<name>.qar": without its suffix it would name the folder it lies in, and answer for every pack there.
bool EndsWithArchiveSuffix(const std::string& path) {
    if (path.size() <= kArchiveSuffix.size() ||
        FoldCase(path.substr(path.size() - kArchiveSuffix.size())) != kArchiveSuffix)
        return false;
    const std::string name = MountName(path);
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash == 0 ? 1 : slash);
    const std::string bare = MountName(path.substr(0, path.size() - kArchiveSuffix.size()));
    return !bare.empty() && bare != folder;
}

// `key` below the mount name `name`: the rest of the key, or nothing when the key is not below it.
bool StripMountName(const std::string& key, const std::string& name, std::string* rest) {
    if (key.size() <= name.size() + 1 || key[name.size()] != '/' || key.compare(0, name.size(), name) != 0) {
        return false;
    }
    *rest = key.substr(name.size() + 1);
    return true;
}

}  // namespace

FileSystem::FileSystem() { disk_.archive = OpenFolderArchive(""); }

void FileSystem::SetArchiveKey(const std::uint8_t* key256) {
    if (!key256) {
        std::fprintf(stderr, "files: SetArchiveKey without a key table\n");
        return;
    }
    // Zip archives need no key; the table is kept only so that the call order stays as the game makes it.
    std::memcpy(key_.data(), key256, key_.size());
    hasKey_ = true;
}

int FileSystem::AddArchive(const char* path) {
    if (!path || !*path) {
        std::fprintf(stderr, "files: AddArchive without a path\n");
        return -1;
    }
    const std::string given = path;
    if (ShouldFail("AddArchive", given)) {
        std::fprintf(stderr, "files: AddArchive \"%s\" failed (injected)\n", Os::ConsoleText(path).c_str());
        return -1;
    }
    const std::string native = ToNativePath(given);
    // A name this system gave may be no Shift-JIS name of the game's: when its reading as one is not there, it is
    // looked for as its bytes.
    const std::string bytes = ToNativePathAsBytes(given);
    auto find = [&](const std::string& path, const std::string& asBytes, EntryKind kind) {
        std::string found = FindOnDisk(path, kind, false);
        if (found.empty() && asBytes != path) found = FindOnDisk(asBytes, kind, false);
        return found;
    };

    const std::string zipFile = find(native, bytes, EntryKind::kFile);
    if (!zipFile.empty()) return MountSource(given, zipFile, false);
    auto withoutSuffix = [](const std::string& path) {
        return EndsWithArchiveSuffix(path) ? path.substr(0, path.size() - kArchiveSuffix.size()) : path;
    };
    const std::string folderName = withoutSuffix(native);
    const std::string folder = find(folderName, withoutSuffix(bytes), EntryKind::kFolder);
    if (folder.empty()) {
        std::fprintf(stderr, "files: archive \"%s\" not found (nor the folder \"%s\")\n",
                     Os::ConsoleText(path).c_str(), Os::ConsoleText(folderName).c_str());
        return -1;
    }
    return MountSource(given, folder, true);
}

int FileSystem::AddListedArchive(const char* folder, const char* name) {
    if (!folder || !name || !*name) {
        std::fprintf(stderr, "files: AddListedArchive without a folder or a name\n");
        return -1;
    }
    const std::string given = std::string(folder) + name;
    if (ShouldFail("AddArchive", given)) {
        std::fprintf(stderr, "files: AddArchive \"%s\" failed (injected)\n", Os::ConsoleText(given).c_str());
        return -1;
    }
    // The folder is the game's path, converted as the listing converted it; the name is the listing's bytes,
    // joined to it as they are. Read as a game path, a 0x5C trail byte would split the name and a Shift-JIS name
    // would become the UTF-8 name of another file.
    std::string file = ToNativePath(folder);
    if (!file.empty() && file.back() != '/') file += '/';
    file += name;
    if (FindOnDisk(file, EntryKind::kFile, true).empty()) {
        std::fprintf(stderr, "files: the archive \"%s\" that its folder listed is gone\n",
                     Os::ConsoleText(given).c_str());
        return -1;
    }
    return MountSource(given, file, false);
}

int FileSystem::MountSource(const std::string& given, const std::string& source, bool folder) {
    Mount mount;
    mount.names.push_back(MountName(given));
    if (EndsWithArchiveSuffix(given))
        mount.names.push_back(MountName(given.substr(0, given.size() - kArchiveSuffix.size())));
    if (folder) {
        mount.archive = OpenFolderArchive(source);
    } else {
        std::string error;
        mount.archive = OpenZipArchive(source, &error);
        if (!mount.archive) {
            std::fprintf(stderr, "files: cannot open archive \"%s\": %s\n", Os::ConsoleText(source).c_str(),
                         error.c_str());
            return -2;
        }
    }
    mount.source = source;
    for (const std::string& name : mount.names) mount.foldedNames.push_back(FoldCase(name));
    mounts_.push_back(std::move(mount));
    return 0;
}

int FileSystem::CreateDirectory(const char* path) {
    if (!path || !*path) {
        std::fprintf(stderr, "files: CreateDirectory without a path\n");
        return -1;
    }
    if (ShouldFail("CreateDirectory", path)) {
        std::fprintf(stderr, "files: CreateDirectory \"%s\" failed (injected)\n", Os::ConsoleText(path).c_str());
        return -1;
    }
    std::string error;
    const std::string native = ToNativePath(path);
    if (!MakeDirectories(native, &error)) {
        std::fprintf(stderr, "files: cannot create the folder \"%s\": %s\n", Os::ConsoleText(native).c_str(), error.c_str());
        return -1;
    }
    return 0;
}

FileSystem::Lookup FileSystem::ReadFile(const char* path, std::vector<char>* bytes, std::size_t limit) {
    std::string key, why;
    if (!path || !ToArchiveKey(path, &key, &why)) {
        std::fprintf(stderr, "files: refused the path \"%s\": %s\n", Os::ConsoleText(path).c_str(),
                     path ? why.c_str() : "no path");
        return Lookup::kRefused;
    }
    for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount) {
        const Lookup result = ReadFrom(*mount, key, bytes, limit);
        if (result != Lookup::kNotFound) return result;
    }
    return ReadFrom(disk_, key, bytes, limit);
}

FileSystem::Lookup FileSystem::ReadFrom(const Mount& mount, const std::string& key, std::vector<char>* bytes,
                                        std::size_t limit) {
    const auto read = [&](const std::string& rest, bool folded) {
        switch (mount.archive->Read(rest, folded, bytes, limit)) {
            case ReadResult::kRead: return Lookup::kFound;
            case ReadResult::kFailed: return Lookup::kFailed;
            case ReadResult::kNotFound: break;
        }
        return Lookup::kNotFound;
    };
    if (mount.names.empty()) {  // the working folder
        const Lookup exact = read(key, false);
        return exact != Lookup::kNotFound ? exact : read(key, true);
    }
    std::string rest;
    for (const std::string& name : mount.names) {
        if (StripMountName(key, name, &rest)) {
            const Lookup exact = read(rest, false);
            if (exact != Lookup::kNotFound) return exact;
        }
    }
    const std::string folded = FoldCase(key);
    for (const std::string& name : mount.foldedNames) {
        if (StripMountName(folded, name, &rest)) {
            // The rest keeps its original case so that the folder lookup can still prefer an exact name.
            const Lookup result = read(key.substr(key.size() - rest.size()), true);
            if (result != Lookup::kNotFound) return result;
        }
    }
    return Lookup::kNotFound;
}

IFileSystem* CreateFileSystem() { return new FileSystem(); }

}  // namespace Korvo::Engine
