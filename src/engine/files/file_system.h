// The archive file system: mounted zip archives and folders, searched newest mount first, then the disk.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/ref_counted.h"
#include "files/archive.h"
#include "korvo/files.h"

namespace Korvo::Engine {

class FileSystem final : public RefCounted<IFileSystem> {
public:
    FileSystem();

    void SetArchiveKey(const std::uint8_t* key256) override;
    int AddArchive(const char* path) override;
    int AddListedArchive(const char* folder, const char* name) override;
    int CreateDirectory(const char* path) override;

    enum class Lookup { kFound, kNotFound, kFailed, kRefused };
    // Reads the file at the game path `path` into `bytes` (followed by a hidden zero byte); no more than its
    // first `limit` bytes.
    Lookup ReadFile(const char* path, std::vector<char>* bytes, std::size_t limit = kWholeFile);

private:
    struct Mount {
        // The names the mount answers under ("media/3d.qar" and "media/3d"), and their case-folded forms.
        std::vector<std::string> names;
        std::vector<std::string> foldedNames;
        std::string source;  // the archive file or folder as found on disk
        std::unique_ptr<Archive> archive;
    };

    // Mounts the zip archive (or, with `folder`, the folder) `source`, found on disk, under the names of the game
    // path `given`: 0, or -2 when the archive cannot be read.
    int MountSource(const std::string& given, const std::string& source, bool folder);
    // Tries one source: exact name first, then a name differing only in case.
    static Lookup ReadFrom(const Mount& mount, const std::string& key, std::vector<char>* bytes, std::size_t limit);

    std::vector<Mount> mounts_;  // in mount order; searched from the back
    Mount disk_;                 // the working folder, searched last
    std::array<std::uint8_t, 256> key_{};
    bool hasKey_ = false;
};

// The factories of engine_parts.h, declared again here so that code and tests of the file system do not
// need the SDL headers that engine_parts.h brings in.
IFileSystem* CreateFileSystem();
IFileLoader* CreateFileLoader(IFileSystem* fileSystem);

}  // namespace Korvo::Engine
