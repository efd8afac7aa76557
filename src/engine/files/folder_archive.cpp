/*
 * Serves the files below one folder on disk as an archive. Each read turns the key into a native
 * path under the root, looks that up and loads the file found, so nothing is listed or cached
 * beforehand.
 */
#include "files/archive.h"
#include "files/path.h"

namespace Korvo::Engine {

namespace {

class FolderArchive final : public Archive {
public:
    explicit FolderArchive(std::string folder) : folder_(std::move(folder)) {}

    ReadResult Read(const std::string& key, bool folded, std::vector<char>* bytes, std::size_t limit) override {
        // Keys keep the game's Shift-JIS names; the folder on disk has the system's UTF-8 ones.
        const std::string name = ToNativePath(key);
        // An empty root must add no "/", or the name would become absolute instead of relative to
        // the working folder.
        const std::string path = folder_.empty() ? name : folder_ + "/" + name;
        const std::string found = FindOnDisk(path, EntryKind::kFile, !folded);
        if (found.empty()) return ReadResult::kNotFound;
        return ReadWholeFile(found, bytes, limit);
    }

private:
    std::string folder_;
};

}  // namespace

std::unique_ptr<Archive> OpenFolderArchive(const std::string& folder) {
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return std::make_unique<FolderArchive>(std::move(root));
}

}  // namespace Korvo::Engine
