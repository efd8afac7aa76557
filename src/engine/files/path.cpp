/*
 * Rewrites path text for lookups. Separators are unified first, then the path is split and checked
 * part by part to form a key; case folding gives a second form for matches. Both byte loops decide
 * once per text whether it is Shift-JIS, so that they can step over double-byte characters.
 */
#include "files/path.h"

#include "os/os.h"

namespace Korvo::Engine {

namespace {

bool IsValidUtf8(std::string_view text) { return Os::IsValidUtf8(std::string(text)); }

// True when byte i starts a Shift-JIS double-byte character of a Shift-JIS text.
bool StartsDoubleByte(std::string_view text, std::size_t i, bool shiftJis) {
    // A lead byte at the very end counts as a single byte, so the callers' extra step stays inside
    // the text.
    return shiftJis && i + 1 < text.size() && IsShiftJisLeadByte(static_cast<unsigned char>(text[i]));
}

// "\" -> "/" outside double-byte characters.
std::string WithForwardSlashes(std::string_view path) {
    std::string out(path);
    const bool shiftJis = !IsValidUtf8(path);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (StartsDoubleByte(out, i, shiftJis)) {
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
    // "a//./b" yields the parts "a", "", "." and "b", and so the key "a/b".
    while (start <= s.size()) {
        std::size_t end = s.find('/', start);
        if (end == std::string::npos) end = s.size();
        const std::string_view part(s.data() + start, end - start);
        // Refused rather than resolved, so that no key climbs above its mount; `key` is left
        // untouched on every refusal.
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

std::string ToNativePath(std::string_view path) { return Os::ToNativePath(std::string(path)); }

std::string ToNativePathAsBytes(std::string_view path) { return Os::ToNativePathAsBytes(std::string(path)); }

// The length must stay the same: FileSystem::ReadFrom cuts the original key by the length of a
// folded rest.
std::string FoldCase(std::string_view text) {
    std::string out(text);
    const bool shiftJis = !IsValidUtf8(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        // A second byte may lie between "A" and "Z" (0x83 0x41); lowering it would make another
        // character.
        if (StartsDoubleByte(out, i, shiftJis)) {
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace Korvo::Engine
