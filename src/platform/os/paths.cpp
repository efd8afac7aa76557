// Where the game's files live on this system, and how its Windows-style paths become POSIX paths.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "os/os.h"

namespace Os {

namespace {

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

}  // namespace

std::string GetAppDataFolder() {
    // The XDG rules ignore a relative $XDG_DATA_HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return WithoutTrailingSeparators(data);
    return WithoutTrailingSeparators(HomeFolder()) + "/.local/share";
}

std::string ToNativePath(const std::string& gamePath) {
    std::string out;
    out.reserve(gamePath.size());
    for (char c : gamePath) {
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
        // A "./" segment (at the start or after a separator) names the same folder: drop it.
        if (c == '/' && out.size() >= 2 && out[out.size() - 2] == '.' &&
            (out.size() == 2 || out[out.size() - 3] == '/'))
            out.erase(out.size() - 2);
    }
    return out;
}

}  // namespace Os
