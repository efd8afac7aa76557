// Test media that links to the demo's: a folder below `root` that is a link is made a real folder whose entries
// link to what the link pointed at, so that one file inside can be replaced without touching the demo's media.
#pragma once

#include <filesystem>

namespace tavimora_test {

// Makes every linked folder on the way from `root` down to `root / folder` real, its entries linked.
inline void MakeFolderReal(const std::filesystem::path& root, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::path at = root;
    for (const fs::path& part : folder) {
        at /= part;
        if (!fs::is_symlink(at)) continue;
        const fs::path target = fs::read_symlink(at);
        fs::remove(at);
        fs::create_directory(at);
        for (const fs::directory_entry& e : fs::directory_iterator(target)) {
            if (e.is_directory()) fs::create_directory_symlink(e.path(), at / e.path().filename());
            else fs::create_symlink(e.path(), at / e.path().filename());
        }
    }
}

}  // namespace tavimora_test
