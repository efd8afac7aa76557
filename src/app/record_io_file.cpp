// The file side of the records: whole-file reads, the write through a temporary file and a rename with
// the syncs that make it last, and the keeping of damaged files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "app/app.h"
#include "app/record_io.h"
#include "os/os.h"
#include "os/whole_file.h"

namespace Tavimora {

namespace {

constexpr int kReadChunk = 64 * 1024;
constexpr const char* kDamagedSuffix = ".bad";
constexpr const char* kNotAFile = "is not a file";

// A folder that is gone has nothing left to sync.
int SyncFolder(const char* folder) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : -1;
    const int result = ::fsync(fd);
    ::close(fd);
    return result == 0 ? 0 : -1;
}

RenameFunction g_rename = &std::rename;
FolderSyncFunction g_syncFolder = &SyncFolder;

// Folders that took a renamed file whose entry is not known to be on the disk yet (the files are used on
// the main thread only).
std::set<std::string> g_owedFolders;
int g_batchDepth = 0;

// A path as this system names it, for messages.
std::string Shown(const std::string& path) { return Os::ToNativePath(path); }

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Syncs the owed folders (all of them, or only `only`); false when one could not be synced, which stays owed.
bool SyncOwedFolders(const std::string* only = nullptr) {
    bool ok = true;
    for (auto it = g_owedFolders.begin(); it != g_owedFolders.end();) {
        if (only && *it != *only) {
            ++it;
            continue;
        }
        if (g_syncFolder(it->c_str()) == 0) {
            it = g_owedFolders.erase(it);
            continue;
        }
        std::fprintf(stderr, "tavimora: the folder %s cannot be synced; what was just saved there may not outlive a "
                     "power loss\n", Shown(*it).c_str());
        ok = false;
        ++it;
    }
    return ok;
}

// After a write to `folder`: outside a batch its owed sync is made now, inside one the batch makes it.
bool SettleFolder(const std::string& folder) {
    return g_batchDepth > 0 || g_owedFolders.count(folder) == 0 || SyncOwedFolders(&folder);
}

// True when the file NAME already holds exactly `bytes`. `path` is where NAME is or goes, empty when its
// folder cannot be made. Only as many bytes as `bytes` has, and one more, are read.
bool HoldsBytes(const std::string& name, int slot, const RecordBytes& bytes, std::string& path) {
    Korvo::CFile file;
    const bool opened = OpenSaveFile(file, name, Korvo::CFile::kRead, slot) == 0;
    path = file.GetPath();
    if (!opened) return false;
    RecordBytes held(bytes.size() + 1);
    const int want = static_cast<int>(held.size());
    const int got = file.Read(held.data(), want);
    return got == want - 1 && std::memcmp(held.data(), bytes.data(), bytes.size()) == 0;
}

}  // namespace

void SetRecordFileRename(RenameFunction rename) { g_rename = rename ? rename : &std::rename; }

void SetRecordFolderSync(FolderSyncFunction sync) { g_syncFolder = sync ? sync : &SyncFolder; }

RecordWriteBatch::RecordWriteBatch() : outer_(g_batchDepth == 0) { ++g_batchDepth; }

RecordWriteBatch::~RecordWriteBatch() {
    if (!finished_) Finish();
    --g_batchDepth;
}

int RecordWriteBatch::Finish() {
    finished_ = true;
    if (!outer_) return 0;
    return SyncOwedFolders() ? 0 : -1;
}

namespace {

// Reads the open file whole into `out`: null, or what kept it from being read.
const char* ReadWhole(Korvo::CFile& file, RecordBytes& out) {
    struct stat status {};
    if (::stat(file.GetPath().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return kNotAFile;
    for (;;) {
        const std::size_t at = out.size();
        out.resize(at + kReadChunk);
        const int got = file.Read(out.data() + at, kReadChunk);
        if (got < 0) return "cannot be read";
        out.resize(at + static_cast<std::size_t>(got));
        // A short read is the end of the file, or a read error when it stops short of the file's size.
        if (got < kReadChunk) return out.size() == static_cast<std::size_t>(status.st_size) ? nullptr : "cannot be read";
        if (out.size() > kMaxRecordFileBytes) return "is larger than any file the game keeps";
    }
}

}  // namespace

int ReadRecordFile(const std::string& name, int slot, RecordBytes& out) {
    out.clear();
    Korvo::CFile file;
    const char* problem = nullptr;
    if (OpenSaveFile(file, name, Korvo::CFile::kRead, slot) < 0) {
        // Absent is a first start; there but not to be opened (no permission, say) is a file that cannot be
        // read; a folder, a pipe or a device is no file at all (the open does not wait on a pipe).
        struct stat status {};
        if (file.GetPath().empty() || ::stat(file.GetPath().c_str(), &status) != 0) return -1;
        problem = S_ISREG(status.st_mode) ? "cannot be opened" : kNotAFile;
    } else {
        problem = ReadWhole(file, out);
        if (!problem) return 0;
    }
    // A file that cannot be taken in whole is set aside as it is, so that no later write replaces it and the
    // next write finds its name free.
    const std::string path = file.GetPath();
    file.Close();
    out.clear();
    const std::string kept = path + kDamagedSuffix;
    const bool moved = g_rename(path.c_str(), kept.c_str()) == 0;
    if (moved) g_owedFolders.insert(FolderOf(path));
    std::fprintf(stderr, "tavimora: %s %s; %s\n", Shown(path).c_str(), problem,
                 moved ? ("it is kept as " + name + kDamagedSuffix + " and the defaults are used").c_str()
                       : "it could not be set aside");
    return -2;
}

namespace {

// The whole-file write through the engine's file layer, whose failures tests inject there, and the rename
// tests replace.
class SaveFileWriter : public Os::WholeFileWriter {
protected:
    bool OpenTemporary(const std::string& path) override {
        return file_.Open(path.c_str(), Korvo::CFile::kCreate) == 0;
    }
    bool WriteTemporary(const void* data, std::size_t size) override {
        const int count = static_cast<int>(size);
        return file_.Write(data, count) == count;
    }
    bool CloseTemporary() override {
        file_.Close();
        return true;
    }
    int Rename(const char* from, const char* to) override { return g_rename(from, to); }
    // The record files' folders are synced by the caller, once for all the files of a save.
    void SyncFolder(const std::string&) override {}

private:
    Korvo::CFile file_;
};

// The write; with `settle` false the folder's sync is only owed, left to the next write or batch there.
int WriteFile(const std::string& name, int slot, const RecordBytes& bytes, bool settle) {
    // Most saves change a few of the files; the others are already on the disk as they are, and writing
    // and syncing them again would only make the save slower.
    if (bytes.size() > kMaxRecordFileBytes) {
        std::fprintf(stderr, "tavimora: %s would be %zu bytes, more than the game reads back; the old file is kept\n",
                     name.c_str(), bytes.size());
        return -1;
    }
    std::string finalPath;
    if (HoldsBytes(name, slot, bytes, finalPath)) return !settle || SettleFolder(FolderOf(finalPath)) ? 0 : -1;
    SaveFileWriter writer;
    const Os::WholeFileResult result =
        finalPath.empty() ? Os::WholeFileResult::kNotOpened : writer.Write(finalPath, bytes.data(), bytes.size());
    if (result == Os::WholeFileResult::kNotOpened) {
        std::fprintf(stderr, "tavimora: cannot write %s; the old file is kept\n", name.c_str());
        return -1;
    }
    if (result == Os::WholeFileResult::kFailed) {
        std::fprintf(stderr, "tavimora: writing %s failed; the old file is kept\n", Shown(finalPath).c_str());
        return -1;
    }
    // The new file is complete on the disk; its name in the folder is, once the folder is synced.
    const std::string folder = FolderOf(finalPath);
    g_owedFolders.insert(folder);
    return !settle || SettleFolder(folder) ? 0 : -1;
}

}  // namespace

int WriteRecordFile(const std::string& name, int slot, const RecordBytes& bytes) {
    return WriteFile(name, slot, bytes, true);
}

void KeepDamagedFile(const std::string& name, int slot, const RecordBytes& bytes, const std::string& why,
                     bool goodRecordsKept) {
    const std::string kept = name + kDamagedSuffix;
    const std::string folder = Shown(GetSaveFolder(slot));
    std::fprintf(stderr, "tavimora: %s%s is damaged (%s); %s and its bytes kept as %s\n", folder.c_str(),
                 name.c_str(), why.c_str(), goodRecordsKept ? "its sound records are used" : "its defaults are used",
                 kept.c_str());
    // The copy's data is on the disk when this returns; its name is, with the folder's next sync, which comes
    // no later than the next write of NAME there.
    WriteFile(kept, slot, bytes, false);
}

namespace {

constexpr const char* kTemporarySuffix = Os::kWholeFileTemporarySuffix;
constexpr std::size_t kSlotFolderDigits = 4;
constexpr std::size_t kPictureStampDigits = 12;  // year, month, day, hour, minute, second: at least 12 digits

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool AllDigits(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A slot's folder: "0001" and so on.
bool IsSlotFolderName(const std::string& name) {
    return name.size() == kSlotFolderDigits && AllDigits(name, 0, name.size());
}

// A temporary of a record file, or of the copy of a damaged one: "config.dat.tmp", "config.dat.bad.tmp".
bool IsRecordTemporary(const std::string& name) {
    return EndsWith(name, std::string(".dat") + kTemporarySuffix) ||
           EndsWith(name, std::string(".dat") + kDamagedSuffix + kTemporarySuffix);
}

// A temporary of a free shooting picture: "20260401100012_0.bmp.tmp".
bool IsPictureTemporary(const std::string& name) {
    const std::string end = std::string(".bmp") + kTemporarySuffix;
    if (!EndsWith(name, end)) return false;
    const std::size_t underscore = name.find('_');
    return underscore != std::string::npos && underscore >= kPictureStampDigits && AllDigits(name, 0, underscore) &&
           AllDigits(name, underscore + 1, name.size() - end.size());
}

// The entries of a folder (none when it cannot be read).
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// A folder of the game as this system names it, without a trailing separator.
std::string NativeFolder(const std::string& gameFolder) {
    std::string folder = Os::ToNativePath(gameFolder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void RemoveLeftovers(const std::string& folder, const std::function<bool(const std::string&)>& isLeftover) {
    for (const std::string& name : Entries(folder)) {
        if (!isLeftover(name)) continue;
        const std::string path = folder + "/" + name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) continue;
        if (::unlink(path.c_str()) == 0)
            std::fprintf(stderr, "tavimora: removed %s, left by a write that did not finish\n", path.c_str());
    }
}

}  // namespace

std::vector<int> FindSlotFolders(const std::string& saveFolder) {
    std::vector<int> slots;
    for (const std::string& name : Entries(NativeFolder(saveFolder))) {
        if (IsSlotFolderName(name)) slots.push_back(std::stoi(name));
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

std::int64_t RecordFileTime(const std::string& name, int slot) {
    struct stat status {};
    if (::stat(Os::ToNativePath(GetSaveFolder(slot) + name).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

void RemoveLeftoverTemporaries(const std::string& saveFolder, const std::string& pictureFolder) {
    const std::string save = NativeFolder(saveFolder);
    RemoveLeftovers(save, IsRecordTemporary);
    for (const std::string& name : Entries(save)) {
        if (IsSlotFolderName(name)) RemoveLeftovers(save + "/" + name, IsRecordTemporary);
    }
    RemoveLeftovers(save + "/temp", [](const std::string& name) {
        return name == std::string("back.bmp") + kTemporarySuffix;
    });
    RemoveLeftovers(NativeFolder(pictureFolder), IsPictureTemporary);
}

}  // namespace Tavimora
