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

bool IsValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (c < 0x80) length = 1;
        else if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c >= 0xE0 && c <= 0xEF) length = 3;
        else if (c >= 0xF0 && c <= 0xF4) length = 4;
        else return false;
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

std::string GetAppDataFolder() {
    // The XDG rules ignore a relative $XDG_DATA_HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return WithoutTrailingSeparators(data);
    return WithoutTrailingSeparators(HomeFolder()) + "/.local/share";
}

namespace {

std::string NativePath(const std::string& gamePath, bool readNames) {
    // An absolute path starts with a folder this system gave, up to its last "/": the game joins its own names
    // with "\" and no Shift-JIS character holds a "/". That part is the system's and stays byte for byte, whatever
    // it holds (a "\", bytes that are not UTF-8); only the game's names after it are converted, so that their
    // 0x5C trail bytes stay in their characters and the name on disk is the system's UTF-8 one.
    const std::size_t systemEnd = !gamePath.empty() && gamePath[0] == '/' ? gamePath.rfind('/') + 1 : 0;
    const std::string game = gamePath.substr(systemEnd);
    const std::string text =
        gamePath.substr(0, systemEnd) + (!readNames || IsValidUtf8(game) ? game : SjisToUtf8(game));
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i >= systemEnd) c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
        // A "./" segment (at the start or after a separator) names the same folder: drop it.
        if (c == '/' && out.size() >= 2 && out[out.size() - 2] == '.' &&
            (out.size() == 2 || out[out.size() - 3] == '/'))
            out.erase(out.size() - 2);
    }
    return out;
}

}  // namespace

std::string ToNativePath(const std::string& gamePath) { return NativePath(gamePath, true); }

std::string ToNativePathAsBytes(const std::string& gamePath) { return NativePath(gamePath, false); }

}  // namespace Os
