// One mounted source of files: a zip archive or a folder. Keys are archive keys (see path.h) relative
// to the archive's root.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "files/disk.h"

namespace Korvo::Engine {

class Archive {
public:
    virtual ~Archive() = default;
    // Reads the entry named `key` (exactly, or differing only in ASCII case when `folded`) into `bytes`,
    // followed by one hidden zero byte; no more than the first `limit` bytes of it. kFailed comes with a message
    // on stderr.
    virtual ReadResult Read(const std::string& key, bool folded, std::vector<char>* bytes,
                            std::size_t limit = kWholeFile) = 0;
};

// Opens a zip file; null with the reason in `error` when it is not a readable zip file.
std::unique_ptr<Archive> OpenZipArchive(const std::string& path, std::string* error);

// A folder on disk (the development layout); an empty `folder` is the working folder.
std::unique_ptr<Archive> OpenFolderArchive(const std::string& folder);

}  // namespace Korvo::Engine
