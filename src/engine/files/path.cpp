#include "files/path.h"

namespace Korvo::Engine {

namespace {

// "\" -> "/" outside double-byte characters.
std::string WithForwardSlashes(std::string_view path) {
    std::string out(path);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (IsShiftJisLeadByte(c) && i + 1 < out.size()) {
            ++i;
        } else if (c == '\\') {
            out[i] = '/';
        }
    }
    return out;
}

}  // namespace

bool IsShiftJisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool ToArchiveKey(std::string_view path, std::string* key, std::string* why) {
    const std::string s = WithForwardSlashes(path);
    if (!s.empty() && s[0] == '/') {
        *why = "absolute path";
        return false;
    }
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
        *why = "drive letter";
        return false;
    }
    std::string out;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find('/', start);
        if (end == std::string::npos) end = s.size();
        const std::string_view part(s.data() + start, end - start);
        if (part == "..") {
            *why = "\"..\" component";
            return false;
        }
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    if (out.empty()) {
        *why = "empty path";
        return false;
    }
    *key = std::move(out);
    return true;
}

std::string ToNativePath(std::string_view path) {
    const std::string s = WithForwardSlashes(path);
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    while (out.size() > 2 && out.compare(0, 2, "./") == 0) out.erase(0, 2);
    return out;
}

std::string FoldCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (IsShiftJisLeadByte(c) && i + 1 < out.size()) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace Korvo::Engine
