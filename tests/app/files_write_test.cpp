// How a kept file reaches the disk: a file that already holds the bytes is left alone (same inode), one
// that differs on the disk, for whatever reason, is replaced, and every folder that took a renamed file
// is synced after the rename, once per batch; a folder that cannot be synced fails the write.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/record_io.h"
#include "files_fixture.h"

namespace Tavimora::Testing {
namespace {

// What the folder-sync hook saw: each folder synced, and whether a temporary file was still in it (a sync
// before the rename would not make the rename last).
struct SyncLog {
    std::vector<std::string> folders;
    bool temporaryLeft = false;
    bool fail = false;
};
SyncLog g_syncs;

int RecordingSync(const char* folder) {
    g_syncs.folders.push_back(folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".tmp") g_syncs.temporaryLeft = true;
    return g_syncs.fail ? -1 : 0;
}

class FilesWrite : public FilesFixture {
protected:
    void SetUp() override {
        g_syncs = {};
        SetRecordFolderSync(&RecordingSync);
    }
    void TearDown() override {
        // A sync a case left owed is made before its folder goes.
        SetRecordFolderSync(nullptr);
        RecordWriteBatch().Finish();
    }

    ino_t Inode(const std::string& name) const {
        struct stat st {};
        return ::stat(Path(name).c_str(), &st) == 0 ? st.st_ino : 0;
    }
    std::size_t Syncs() const { return g_syncs.folders.size(); }
    std::string Product() const { return home_.ProductFolder().string(); }
};

TEST_F(FilesWrite, AFileIsReplacedOnlyWhenItsBytesOnTheDiskDiffer) {
    Keepers played;
    Populate(played);
    for (const KeptFile& file : KeptFiles()) {
        SCOPED_TRACE(file.name);
        ASSERT_EQ(file.write(played), 0);
        const Bytes wanted = ReadBytes(file.name);
        const ino_t first = Inode(file.name);
        const std::size_t syncs = Syncs();

        // The same bytes again: nothing is written or synced.
        ASSERT_EQ(file.write(played), 0);
        EXPECT_EQ(Inode(file.name), first);
        EXPECT_EQ(Syncs(), syncs);

        // Changed behind the game's back (one byte, same size), then removed: written again each time.
        Bytes tampered = wanted;
        tampered.back() ^= 0x5A;
        WriteBytes(file.name, tampered);
        ASSERT_EQ(file.write(played), 0);
        EXPECT_EQ(ReadBytes(file.name), wanted);
        EXPECT_NE(Inode(file.name), first);
        Bytes longer = wanted;
        longer.push_back(0);
        WriteBytes(file.name, longer);
        ASSERT_EQ(file.write(played), 0);
        EXPECT_EQ(ReadBytes(file.name), wanted);
        Remove(file.name);
        ASSERT_EQ(file.write(played), 0);
        EXPECT_EQ(ReadBytes(file.name), wanted);
        EXPECT_EQ(Syncs(), syncs + 3);
    }
    EXPECT_FALSE(g_syncs.temporaryLeft);
}

TEST_F(FilesWrite, ASaveOfTheStateRewritesOnlyWhatChanged) {
    Keepers k;
    Populate(k);
    ASSERT_EQ(k.state.Save(), 0);
    const ino_t ending = Inode("ending.dat"), clients = Inode("client.dat");
    k.state.AddClearEnding("end_c");
    ASSERT_EQ(k.state.Save(), 0);
    EXPECT_NE(Inode("ending.dat"), ending);
    EXPECT_EQ(Inode("client.dat"), clients);
    Keepers reader;
    ASSERT_EQ(reader.state.ReadEndingFile(), 0);
    EXPECT_EQ(reader.state.IsClearEnding("end_c"), 1);
}

TEST_F(FilesWrite, EachFolderIsSyncedAfterItsRenamesOncePerBatch) {
    Keepers k;
    Populate(k);
    // Alone, a write syncs its folder at once.
    ASSERT_EQ(k.state.WriteConfigFile(), 0);
    EXPECT_EQ(g_syncs.folders, std::vector<std::string>{Product()});

    // In a batch, not before Finish, then once for the folder however many files it took.
    g_syncs = {};
    k.state.AddClearEnding("end_c");
    k.state.UnlockPose(2, 1, 1);
    RecordWriteBatch batch;
    ASSERT_EQ(k.state.Save(), 0);
    ASSERT_EQ(k.costumes.Save(), 0);
    EXPECT_EQ(Syncs(), 0u);
    EXPECT_EQ(batch.Finish(), 0);
    EXPECT_EQ(g_syncs.folders, std::vector<std::string>{Product()});
    EXPECT_FALSE(g_syncs.temporaryLeft);
}

TEST_F(FilesWrite, AFolderThatCannotBeSyncedFailsTheWriteUntilASyncSucceeds) {
    Keepers k;
    Populate(k);
    g_syncs.fail = true;
    EXPECT_EQ(k.state.WriteEndingFile(), -1);
    // The file is in place, but its folder is still owed a sync: an unchanged write tries it again.
    EXPECT_EQ(k.state.WriteEndingFile(), -1);
    g_syncs.fail = false;
    EXPECT_EQ(k.state.WriteEndingFile(), 0);
    const std::size_t syncs = Syncs();
    EXPECT_EQ(syncs, 3u);
    EXPECT_EQ(k.state.WriteEndingFile(), 0);
    EXPECT_EQ(Syncs(), syncs) << "nothing owed, nothing written: no sync";

    // A batch answers for its folders, the inner batch leaving them to the outer one.
    g_syncs.fail = true;
    k.state.AddClearEnding("end_c");
    RecordWriteBatch outer;
    {
        RecordWriteBatch inner;
        ASSERT_EQ(k.state.WriteEndingFile(), 0);
        EXPECT_EQ(inner.Finish(), 0);
    }
    EXPECT_EQ(outer.Finish(), -1);
}

}  // namespace
}  // namespace Tavimora::Testing
