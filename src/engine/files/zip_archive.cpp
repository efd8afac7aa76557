#include <zip.h>

#include <cstdio>
#include <string>
#include <unordered_map>

#include "os/os.h"
#include "files/archive.h"
#include "files/path.h"

namespace Korvo::Engine {

namespace {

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

    ReadResult ReadEntry(zip_uint64_t index, const std::string& key, std::vector<char>* bytes, std::size_t limit) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            return Fail(key, zip_strerror(zip_));
        }
        if (st.size > static_cast<zip_uint64_t>(kMaxFileSize)) return Fail(key, "entry too large");
        zip_file_t* file = zip_fopen_index(zip_, index, 0);
        if (!file) return Fail(key, zip_strerror(zip_));
        const bool whole = static_cast<std::size_t>(st.size) <= limit;
        const auto size = whole ? static_cast<std::size_t>(st.size) : limit;
        bytes->assign(size + 1, '\0');
        std::size_t got = 0;
        while (got < size) {
            const zip_int64_t n = zip_fread(file, bytes->data() + got, size - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // libzip checks the CRC when a read reaches the end of the entry, so one more read must find it (a head
        // alone is not checked).
        char extra = 0;
        const zip_int64_t tail = got != size ? -1 : whole ? zip_fread(file, &extra, 1) : 0;
        std::string error;
        if (got != size) {
            error = std::to_string(got) + " of " + std::to_string(size) + " bytes read: " + zip_file_strerror(file);
        } else if (tail < 0) {
            error = zip_file_strerror(file);
        }
        if (tail > 0) error = "the entry is longer than its recorded size";
        zip_fclose(file);
        if (!error.empty()) return Fail(key, error.c_str());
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
