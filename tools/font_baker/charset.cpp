/*
 * Lists the CP932 codes that have a usable character by trying candidate bytes through one shared
 * iconv converter. Enumeration and single lookups both go through Cp932ToCodePoint, so they agree
 * on what is left out. Zero means "no character" from the converter upwards.
 */
#include "charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace FontBaker {

namespace {

bool IsPrivateUse(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// One converter for the whole run; iconv_open is far too slow to call per code.
class Converter {
public:
    // UTF-32LE, with its byte order named, gives four bytes per character and no byte order mark,
    // which the length check in Convert relies on.
    Converter() : handle_(iconv_open("UTF-32LE", "CP932")) {}
    ~Converter() {
        if (Ok()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    char32_t Convert(const unsigned char* bytes, std::size_t count) {
        // Puts the descriptor back in its initial state, so a code that failed before cannot
        // affect this one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char in[2] = {static_cast<char>(bytes[0]), static_cast<char>(count > 1 ? bytes[1] : 0)};
        unsigned char out[8] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = count, outLeft = sizeof out;
        if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return 0;
        // Exactly one character must come out of the whole input.
        if (inLeft != 0 || sizeof out - outLeft != 4) return 0;
        // Low byte first: 0x82A0 comes out as 42 30 00 00, giving U+3042.
        return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<unsigned>(out[3]) << 24));
    }

private:
    iconv_t handle_;
};

Converter& SharedConverter() {
    static Converter converter;
    return converter;
}

}  // namespace

char32_t Cp932ToCodePoint(std::uint16_t code, bool doubleByte) {
    Converter& converter = SharedConverter();
    if (!converter.Ok()) return 0;
    unsigned char bytes[2];
    char32_t c = 0;
    if (doubleByte) {
        bytes[0] = static_cast<unsigned char>(code >> 8);
        bytes[1] = static_cast<unsigned char>(code & 0xFF);
        c = converter.Convert(bytes, 2);
    } else {
        bytes[0] = static_cast<unsigned char>(code);
        c = converter.Convert(bytes, 1);
    }
    // A failed conversion is already 0 and stays 0 through the control character test.
    return IsPrivateUse(c) || c < 0x20 ? 0 : c;
}

bool EnumerateCp932(std::vector<CharCode>& out, std::string& error) {
    if (!SharedConverter().Ok()) {
        error = std::string("no CP932 converter: ") + std::strerror(errno);
        return false;
    }
    // Cleared only once the converter is known to work, so a failure leaves the caller's list as
    // it was.
    out.clear();
    for (unsigned byte = 0x20; byte <= 0xDF; ++byte) {
        if (byte == 0x7F || (byte >= 0x80 && byte < 0xA1)) continue;
        const char32_t c = Cp932ToCodePoint(static_cast<std::uint16_t>(byte), false);
        if (c != 0) out.push_back({static_cast<std::uint16_t>(byte), c, false});
    }
    // Two-byte codes start at 0x8140, above the last single byte 0xDF, so the list is in ascending
    // order without a sort.
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(lead)) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const auto code = static_cast<std::uint16_t>(lead * 256 + trail);
            const char32_t c = Cp932ToCodePoint(code, true);
            if (c != 0) out.push_back({code, c, true});
        }
    }
    return true;
}

}  // namespace FontBaker
