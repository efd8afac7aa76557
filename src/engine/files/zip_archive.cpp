#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "os/os.h"
#include "files/archive.h"
#include "files/path.h"
#include "files/read_limits.h"

namespace Korvo::Engine {

namespace {

// An entry is read this much at a time, into room for at most kTrustedSize bytes of what its directory says (room
// the system gives memory only as the bytes arrive); past that the buffer grows with the bytes that really came.
constexpr std::size_t kReadPiece = std::size_t(1) << 20;
constexpr std::size_t kTrustedSize = std::size_t(16) << 20;

// Entries are read on demand; only the directory of the zip file is held in memory.
class ZipArchive final : public Archive {
public:
    ZipArchive(zip_t* zip, std::string path) : zip_(zip), path_(std::move(path)) { Index(); }
    ~ZipArchive() override { zip_discard(zip_); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    ReadResult Read(const std::string& key, bool folded, std::vector<char>* bytes, std::size_t limit) override {
        const auto& index = folded ? folded_ : exact_;
        const auto it = index.find(folded ? FoldCase(key) : key);
        if (it == index.end()) return ReadResult::kNotFound;
        return ReadEntry(it->second, key, bytes, limit);
    }

private:
    // Names as stored, with "\" read as a separator (archives made by Windows tools use it).
    void Index() {
        const zip_int64_t count = zip_get_num_entries(zip_, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* raw = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
            if (!raw) continue;
            std::string key, why;
            const std::string name = raw;
            if (name.empty() || name.back() == '/' || !ToArchiveKey(name, &key, &why)) continue;
            exact_.emplace(key, static_cast<zip_uint64_t>(i));
            folded_.emplace(FoldCase(key), static_cast<zip_uint64_t>(i));
        }
    }

    // Reads the entry in pieces as its bytes come, never trusting the size the directory gives: a lying size
    // shows as a short read (or as bytes past it) without costing memory first.
    ReadResult ReadEntry(zip_uint64_t index, const std::string& key, std::vector<char>* bytes, std::size_t limit) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            return Fail(key, zip_strerror(zip_));
        }
        const ReadLimit kind = ReadLimitFor(key);
        const bool head = limit != kWholeFile;
        if (!head && st.size > static_cast<zip_uint64_t>(kind.bytes)) {
            return Fail(key, ("the entry says it holds " + std::to_string(st.size) + " bytes, more than the " +
                              std::to_string(kind.bytes >> 20) + " MiB a " + kind.kind + " may hold").c_str());
        }
        zip_file_t* file = zip_fopen_index(zip_, index, 0);
        if (!file) return Fail(key, zip_strerror(zip_));
        const bool whole = static_cast<std::size_t>(st.size) <= limit;
        const auto size = whole ? static_cast<std::size_t>(st.size) : limit;
        bytes->clear();
        bytes->reserve(std::min(size, kTrustedSize) + 1);
        std::size_t got = 0;
        zip_int64_t n = 1;
        while (got < size && n > 0) {
            const std::size_t piece = std::min(kReadPiece, size - got);
            bytes->resize(got + piece);
            n = zip_fread(file, bytes->data() + got, piece);
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        bytes->resize(got);
        bytes->push_back('\0');
        // libzip checks the CRC when a read reaches the end of the entry, so one more read must find it (a head
        // alone is not checked).
        char extra = 0;
        const zip_int64_t tail = got != size ? -1 : whole ? zip_fread(file, &extra, 1) : 0;
        std::string error;
        if (got != size) {
            error = std::to_string(got) + " of " + std::to_string(size) + " bytes read";
            if (n < 0) error += std::string(": ") + zip_file_strerror(file);
        } else if (tail < 0) {
            error = zip_file_strerror(file);
        }
        if (tail > 0) error = "the entry is longer than its recorded size";
        zip_fclose(file);
        if (!error.empty()) {
            bytes->clear();
            return Fail(key, error.c_str());
        }
        return ReadResult::kRead;
    }

    ReadResult Fail(const std::string& key, const char* why) {
        std::fprintf(stderr, "files: cannot read \"%s\" from archive \"%s\": %s\n", Os::ConsoleText(key).c_str(),
                     Os::ConsoleText(path_).c_str(), why ? why : "unknown error");
        return ReadResult::kFailed;
    }

    zip_t* zip_;
    std::string path_;
    std::unordered_map<std::string, zip_uint64_t> exact_;
    std::unordered_map<std::string, zip_uint64_t> folded_;
};

}  // namespace

std::unique_ptr<Archive> OpenZipArchive(const std::string& path, std::string* error) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    return std::make_unique<ZipArchive>(zip, path);
}

}  // namespace Korvo::Engine
