// File search by wildcard, in place of the Windows file search the game uses to list extension packs.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/os.h"

namespace Os {

std::vector<std::string> FindFiles(const std::string& pattern) {
    // Only the last path element may hold wildcards, as with the Windows search.
    const std::string path = ToNativePath(pattern);
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string wildcard = slash == std::string::npos ? path : path.substr(slash + 1);

    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Windows matches names without regard to case.
        if (fnmatch(wildcard.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        struct stat st{};
        if (stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace Os
