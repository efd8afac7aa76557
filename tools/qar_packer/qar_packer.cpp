// Packs a folder into a ".qar" archive: a zip file whose entries are named by their path below the folder
// ("script/init_coordinate.nut"), the form the engine mounts.
//
//   qar_packer FOLDER ARCHIVE.qar
//
// Entries are added in byte order of their names with a fixed time stamp, so the same folder gives the
// same archive.

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::time_t kEntryTime = 946684800;  // 2000-01-01 00:00:00 UTC

struct Entry {
    std::string name;  // below the folder, "/" separators
    fs::path source;
};

bool CollectFiles(const fs::path& folder, const fs::path& archive, std::vector<Entry>* entries) {
    std::error_code ec;
    const fs::path archiveAbsolute = fs::weakly_canonical(archive, ec);
    fs::recursive_directory_iterator it(folder, ec), end;
    if (ec) {
        std::fprintf(stderr, "qar_packer: cannot read the folder \"%s\": %s\n", folder.c_str(), ec.message().c_str());
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            std::fprintf(stderr, "qar_packer: cannot read below \"%s\": %s\n", folder.c_str(), ec.message().c_str());
            return false;
        }
        if (!it->is_regular_file(ec)) continue;
        if (fs::weakly_canonical(it->path(), ec) == archiveAbsolute) continue;  // never pack the output
        entries->push_back({it->path().lexically_relative(folder).generic_string(), it->path()});
    }
    std::sort(entries->begin(), entries->end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

// libzip removes an archive that would have no entries; an empty folder still gets a valid empty zip
// (the end-of-central-directory record alone).
bool WriteEmptyArchive(const fs::path& archive) {
    static const char kEmptyZip[22] = {'P', 'K', 5, 6};
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(kEmptyZip, sizeof kEmptyZip);
    out.close();
    if (!out) {
        std::fprintf(stderr, "qar_packer: cannot write \"%s\"\n", archive.c_str());
        return false;
    }
    return true;
}

bool WriteArchive(const fs::path& archive, const std::vector<Entry>& entries) {
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::fprintf(stderr, "qar_packer: cannot create \"%s\": %s\n", archive.c_str(), zip_error_strerror(&error));
        zip_error_fini(&error);
        return false;
    }
    for (const Entry& entry : entries) {
        zip_source_t* source = zip_source_file(zip, entry.source.c_str(), 0, -1);
        const zip_int64_t index = source ? zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_GUESS) : -1;
        if (index < 0) {
            std::fprintf(stderr, "qar_packer: cannot add \"%s\": %s\n", entry.source.c_str(), zip_strerror(zip));
            if (source) zip_source_free(source);
            zip_discard(zip);
            return false;
        }
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), kEntryTime, 0);
    }
    // The files are read and the archive written here, into a temporary file renamed at the end.
    if (zip_close(zip) != 0) {
        std::fprintf(stderr, "qar_packer: cannot write \"%s\": %s\n", archive.c_str(), zip_strerror(zip));
        zip_discard(zip);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qar_packer FOLDER ARCHIVE.qar\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path archive = argv[2];
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "qar_packer: \"%s\" is not a folder\n", folder.c_str());
        return 1;
    }
    if (archive.has_parent_path()) fs::create_directories(archive.parent_path(), ec);

    std::vector<Entry> entries;
    if (!CollectFiles(folder, archive, &entries)) return 1;
    const bool written = entries.empty() ? WriteEmptyArchive(archive) : WriteArchive(archive, entries);
    if (!written) return 1;
    std::printf("qar_packer: %zu files from \"%s\" into \"%s\"\n", entries.size(), folder.c_str(), archive.c_str());
    return 0;
}
