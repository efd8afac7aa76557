// Shift-JIS (CP932) <-> UTF-8 at the edges where text leaves or enters the game.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "os/os.h"

namespace Os {

namespace {

// Length of the UTF-8 sequence a lead byte starts (1 for stray bytes, so a bad byte is skipped alone).
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// Converts with iconv; each sequence that cannot be converted becomes '?'. `skip` tells how many
// input bytes such a sequence covers.
std::string Convert(const char* to, const char* from, const std::string& text,
                    std::size_t (*skip)(const char* at, std::size_t left)) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out;
    out.reserve(text.size() * 3 / 2 + 4);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        if (result != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ (no mapping or malformed) or EINVAL (cut short at the end).
        const std::size_t n = std::min(inLeft, skip(in, inLeft));
        out.push_back('?');
        in += n;
        inLeft -= n;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv_close(cd);
    return out;
}

std::size_t SkipSjis(const char* at, std::size_t left) {
    const auto lead = static_cast<unsigned char>(at[0]);
    const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    // A lead byte whose next byte cannot be a trail byte is bad alone; the next byte is text of its own.
    if (doubleByte && left >= 2 && static_cast<unsigned char>(at[1]) >= 0x40) return 2;
    return 1;
}

std::size_t SkipUtf8(const char* at, std::size_t left) {
    std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(at[0]));
    for (std::size_t i = 1; i < n; ++i) {
        if (i >= left || (static_cast<unsigned char>(at[i]) & 0xC0) != 0x80) return i;
    }
    return n;
}

}  // namespace

std::string SjisToUtf8(const std::string& sjis) { return Convert("UTF-8", "CP932", sjis, SkipSjis); }

std::string Utf8ToSjis(const std::string& utf8) { return Convert("CP932", "UTF-8", utf8, SkipUtf8); }

std::string ConsoleText(const std::string& gameText) {
    // Plain ASCII, and a text that already is UTF-8 (a folder the system named), stay as they are.
    return IsValidUtf8(gameText) ? gameText : SjisToUtf8(gameText);
}

std::string ConsoleText(const char* gameText) { return gameText ? ConsoleText(std::string(gameText)) : "(null)"; }

}  // namespace Os
