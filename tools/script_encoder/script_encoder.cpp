// Converts the scenario scripts from UTF-8 to Shift-JIS (CP932) for the game, and refuses a script in which an
// ordinary "..." string holds a character whose second byte is "\" (see sjis_literal_check.h).
//   script_encoder SOURCE_DIR TARGET_DIR      every *.nut of SOURCE_DIR becomes TARGET_DIR/<same name>
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sjis_literal_check.h"

namespace fs = std::filesystem;

namespace {

// Converts the whole text in one iconv call; CP932 has no shift states, so no closing flush call
// is needed. On false, error is set and out must not be used: it may still be the oversized,
// partly filled buffer.
bool ToCp932(const std::string& in, std::string& out, std::string& error) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error = "iconv cannot convert UTF-8 to CP932";
        return false;
    }
    // A CP932 character takes at most two bytes and its UTF-8 form at least one, so twice the
    // input always fits. The extra 16 keep the buffer non-empty for an empty script.
    out.assign(in.size() * 2 + 16, '\0');
    char* source = const_cast<char*>(in.data());
    size_t sourceLeft = in.size();
    char* target = out.data();
    size_t targetLeft = out.size();
    const size_t result = iconv(cd, &source, &sourceLeft, &target, &targetLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1)) {
        const size_t at = in.size() - sourceLeft;
        const int line = 1 + static_cast<int>(std::count(in.begin(), in.begin() + static_cast<long>(at), '\n'));
        error = "line " + std::to_string(line) + ": not UTF-8, or a character Shift-JIS does not have";
        return false;
    }
    // Cuts the unused tail: 3 input bytes give a 22-byte buffer, and if 20 are left, 2 remain.
    out.resize(out.size() - targetLeft);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR TARGET_DIR\n", argv[0]);
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path target = argv[2];
    std::error_code ec;
    fs::create_directories(target, ec);
    int failures = 0;
    // If the folder cannot be opened, the loop runs zero times and ec is reported after it.
    for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".nut") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string converted, error;
        if (!ToCp932(text, converted, error)) {
            std::fprintf(stderr, "%s: %s\n", entry.path().c_str(), error.c_str());
            ++failures;
            // Goes on to the next script, so one run reports every script that fails to convert.
            continue;
        }
        // Needs the converted bytes, as the 0x5C second byte exists only in CP932: U+8868 becomes
        // 0x95 0x5C.
        for (int line : ScriptEncoder::FindBackslashTrailBytes(converted)) {
            std::fprintf(stderr,
                         "%s:%d: a character of this \"...\" string ends in the byte 0x5C in Shift-JIS and would be read "
                         "as an escape; write the string as @\"...\"\n",
                         entry.path().c_str(), line);
            ++failures;
        }
        std::ofstream out(target / entry.path().filename(), std::ios::binary | std::ios::trunc);
        out.write(converted.data(), static_cast<std::streamsize>(converted.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", (target / entry.path().filename()).c_str());
            ++failures;
        }
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), ec.message().c_str());
        return 1;
    }
    // The count itself is not returned, since an exit status may keep only 8 bits and 256 would
    // read as success.
    return failures ? 1 : 0;
}
