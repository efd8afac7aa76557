/*
 * Writes and reads files through CFile in a scratch folder, then compares the returned codes with
 * what is on disk. SetCurrentPath sets the base that later Open names are joined to, and its
 * second argument says whether a missing folder may be created. One object is often reopened in
 * several modes, so a check can depend on the opens before it. Open and SetCurrentPath give 0 on
 * success and a negative value on failure, while Read and Write give byte counts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include "files_fixture.h"
#include "korvo/files.h"

namespace {

using Korvo::CFile;

class CFileTest : public ScratchFolderTest {};

TEST_F(CFileTest, RoundTripInACreatedFolder) {
    // Mixes the native slashes of root_ with backslashes; the size check below finds the file
    // under save/0003, so both must act as separators.
    const std::string folder = (root_ / "save").string() + "\\0003\\";
    const std::int32_t values[3] = {1, -2, 0x7FFFFFFF};
    {
        CFile file;
        ASSERT_EQ(file.SetCurrentPath(folder.c_str(), 1), 0);
        ASSERT_EQ(file.Open("slot.dat", CFile::kWrite), 0);
        EXPECT_EQ(file.IsOpened(), 1);
        EXPECT_EQ(file.Write(values, sizeof values), static_cast<int>(sizeof values));
    }  // closed by the destructor
    EXPECT_EQ(std::filesystem::file_size(root_ / "save/0003/slot.dat"), sizeof values);

    CFile file;
    ASSERT_EQ(file.SetCurrentPath(folder.c_str(), 0), 0);
    ASSERT_EQ(file.Open("slot.dat", CFile::kRead), 0);
    std::int32_t read[3] = {};
    EXPECT_EQ(file.Read(read, sizeof read), static_cast<int>(sizeof read));
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[1], -2);
    EXPECT_EQ(read[2], 0x7FFFFFFF);
    std::int32_t more = 0;
    EXPECT_EQ(file.Read(&more, sizeof more), 0);  // past the end: a short read
    file.Close();
    EXPECT_EQ(file.IsOpened(), 0);
    // A closed file gives -1, unlike the 0 at the end of the data, so a caller can tell the two
    // apart.
    EXPECT_EQ(file.Read(&more, sizeof more), -1);
}

TEST_F(CFileTest, WriteTruncatesAndShortReadsShow) {
    CFile file;
    ASSERT_EQ(file.SetCurrentPath("save", 1), 0);
    ASSERT_EQ(file.Open("f.dat", CFile::kWrite), 0);
    EXPECT_EQ(file.Write("0123456789", 10), 10);
    ASSERT_EQ(file.Open("f.dat", CFile::kWrite), 0);  // reopening closes the first
    EXPECT_EQ(file.Write("abc", 3), 3);
    ASSERT_EQ(file.Open("f.dat", CFile::kRead), 0);
    char buffer[8] = {};
    // Had the second write opening kept the ten digits, this would return 8 with "abc34567"; 3
    // shows that the old content was cut away.
    EXPECT_EQ(file.Read(buffer, 8), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_LT(file.Write("x", 1), 1);  // opened for reading
}

TEST_F(CFileTest, ExistenceTestThroughTheConstructor) {
    WriteFile("config.dat", "c");
    EXPECT_EQ(CFile("config.dat", CFile::kRead).IsOpened(), 1);
    EXPECT_EQ(CFile("missing.dat", CFile::kRead).IsOpened(), 0);
    // root_/work is the working folder, so this absolute path names the same file as the relative
    // one above.
    EXPECT_EQ(CFile((root_ / "work/config.dat").c_str(), CFile::kRead).IsOpened(), 1);
}

TEST_F(CFileTest, Failures) {
    CFile file;
    // A folder that is not created stays the base, so nothing lands in the working folder.
    EXPECT_LT(file.SetCurrentPath("nowhere\\", 0), 0);
    EXPECT_LT(file.Open("f.dat", CFile::kWrite), 0);
    EXPECT_FALSE(std::filesystem::exists("f.dat"));
    // The failed open still leaves the joined path behind, with the backslash turned into a slash.
    EXPECT_EQ(file.GetPath(), "nowhere/f.dat");

    WriteFile("blocker", "x");
    // "blocker" is a regular file, so no folder can be made below it even when creation is asked
    // for.
    EXPECT_LT(file.SetCurrentPath("blocker\\sub\\", 1), 0);

    ASSERT_EQ(file.SetCurrentPath("ok", 1), 0);
    EXPECT_LT(file.Open("f.dat", 7), 0);
    EXPECT_LT(file.Open("", CFile::kRead), 0);
    EXPECT_LT(file.Open(nullptr, CFile::kRead), 0);
    EXPECT_EQ(file.Write("x", 1), -1);  // not open

    {
        // Each fault names an operation and a file: g.dat fails to open, while f.dat opens but its
        // write reports 0 bytes.
        ScopedFaults faults({"CFileOpen:g.dat", "CFileWrite:f.dat"});
        EXPECT_LT(file.Open("g.dat", CFile::kWrite), 0);
        ASSERT_EQ(file.Open("f.dat", CFile::kWrite), 0);
        EXPECT_EQ(file.Write("abcd", 4), 0);
    }
    // The same open file writes in full once the faults are lifted, so a failed write neither
    // closes it nor leaves it unusable.
    EXPECT_EQ(file.Write("abcd", 4), 4);
}

// Only a regular file opens, and the open never waits: a pipe nobody writes to (or reads from) would hold a
// blocking open for ever. The create mode never follows a link nor takes a name that is in use.
TEST_F(CFileTest, OnlyARegularFileOpensAndNothingWaits) {
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::filesystem::create_directory("folder");
    WriteFile("file", "f");
    std::filesystem::create_symlink("file", "link");
    // "new" is the one name kCreate may take, because nothing by that name exists; "link" opens
    // for reading yet is refused for creation.
    const struct {
        const char* name;
        int mode;
        bool opens;
    } cases[] = {
        {"pipe", CFile::kRead, false},   {"pipe", CFile::kWrite, false},  {"pipe", CFile::kCreate, false},
        {"folder", CFile::kRead, false}, {"folder", CFile::kWrite, false}, {"file", CFile::kRead, true},
        {"link", CFile::kRead, true},    {"file", CFile::kCreate, false}, {"link", CFile::kCreate, false},
        {"new", CFile::kCreate, true},
    };
    // Capture spans the whole loop, so the messages of all the cases end up in one string and the
    // check below searches it.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        CFile file;
        EXPECT_EQ(file.Open(c.name, c.mode) == 0, c.opens) << c.name << " mode " << c.mode;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"pipe\" for writing: it is not a file"), std::string::npos) << err;
    EXPECT_EQ(ReadFile("file"), "f") << "the link's target is untouched";
    EXPECT_TRUE(std::filesystem::is_symlink("link"));
}

}  // namespace
