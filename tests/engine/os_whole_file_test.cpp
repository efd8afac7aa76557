// Whole-file writes: a file is replaced whole or left as it was, and no temporary file outlives a write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "files_fixture.h"
#include "os/whole_file.h"

namespace {

namespace fs = std::filesystem;

enum class Step { kOpen, kWrite, kClose, kRename };

// The system's steps, one of which fails (the write after half of the bytes, the close after closing), as a
// full disk or an interrupted rename would.
class FailingWriter : public Os::WholeFileWriter {
public:
    explicit FailingWriter(Step step) : step_(step) {}

protected:
    bool OpenTemporary(const std::string& path) override {
        return step_ == Step::kOpen ? Fail(false) : WholeFileWriter::OpenTemporary(path);
    }
    bool WriteTemporary(const void* data, std::size_t size) override {
        if (step_ != Step::kWrite) return WholeFileWriter::WriteTemporary(data, size);
        return Fail(WholeFileWriter::WriteTemporary(data, size / 2));
    }
    bool CloseTemporary() override {
        const bool closed = WholeFileWriter::CloseTemporary();
        return step_ == Step::kClose ? Fail(closed) : closed;
    }
    int Rename(const char* from, const char* to) override {
        if (step_ != Step::kRename) return WholeFileWriter::Rename(from, to);
        errno = EXDEV;
        return -1;
    }

private:
    bool Fail(bool) {
        errno = ENOSPC;
        return false;
    }
    Step step_;
};

using OsWholeFileTest = ScratchFolderTest;

TEST_F(OsWholeFileTest, AFailedStepLeavesTheFileAsItWasAndNothingBeside) {
    const std::string bytes(100000, 'n');
    const struct {
        Step step;
        Os::WholeFileResult result;
        int error;
    } cases[] = {
        {Step::kOpen, Os::WholeFileResult::kNotOpened, ENOSPC},
        {Step::kWrite, Os::WholeFileResult::kFailed, ENOSPC},
        {Step::kClose, Os::WholeFileResult::kFailed, ENOSPC},
        {Step::kRename, Os::WholeFileResult::kFailed, EXDEV},
    };
    for (const auto& c : cases) {
        for (const bool older : {false, true}) {
            SCOPED_TRACE("step " + std::to_string(int(c.step)) + (older ? " over an older file" : " new file"));
            const fs::path path = root_ / "record.dat";
            fs::remove(path);
            if (older) std::ofstream(path) << "the older file";
            FailingWriter writer(c.step);
            EXPECT_EQ(writer.Write(path.string(), bytes.data(), bytes.size()), c.result);
            EXPECT_EQ(writer.GetError(), c.error);
            EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
            if (older) {
                EXPECT_EQ(ReadFile(path), "the older file");
            } else {
                EXPECT_FALSE(fs::exists(path));
            }
        }
    }
}

TEST_F(OsWholeFileTest, TheNewBytesReplaceTheOldFileWhole) {
    const fs::path path = root_ / "record.dat";
    std::ofstream(path) << "an older and much longer file than the one that replaces it";
    const std::string bytes = std::string("new\0bytes", 9);
    Os::WholeFileWriter writer;
    ASSERT_EQ(writer.Write(path.string(), bytes.data(), bytes.size()), Os::WholeFileResult::kWritten);
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    // An empty file is a file too.
    ASSERT_EQ(writer.Write(path.string(), nullptr, 0), Os::WholeFileResult::kWritten);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(OsWholeFileTest, AFolderThatIsNotThereIsNotOpened) {
    const fs::path path = root_ / "no" / "such" / "record.dat";
    Os::WholeFileWriter writer;
    EXPECT_EQ(writer.Write(path.string(), "x", 1), Os::WholeFileResult::kNotOpened);
    EXPECT_EQ(writer.GetError(), ENOENT);
    EXPECT_FALSE(fs::exists(root_ / "no"));
}

// Whatever stands at NAME.tmp when a write begins (a crash's leftover, a link to a file of the player's, a
// pipe nobody reads, a folder) is cleared, never written through nor waited on: NAME ends up a file of its
// own with the new bytes, and the link's target, a folder's contents are as they were.
TEST_F(OsWholeFileTest, WhateverStandsAtTheTemporaryNameIsClearedNotWrittenThrough) {
    const fs::path players = root_ / "players_own.txt";
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* setAside;  // what the folder is kept as, beside NAME.tmp
    } cases[] = {
        {"a leftover file", [](const fs::path& t) { std::ofstream(t) << "half a file"; }, nullptr},
        {"a link to a file of the player's", [&](const fs::path& t) { fs::create_symlink(players, t); }, nullptr},
        {"a link to nowhere", [&](const fs::path& t) { fs::create_symlink(root_ / "gone", t); }, nullptr},
        {"a pipe", [](const fs::path& t) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); }, nullptr},
        {"an empty folder", [](const fs::path& t) { fs::create_directory(t); }, nullptr},
        {"a folder with a file in it",
         [](const fs::path& t) {
             fs::create_directory(t);
             std::ofstream(t / "inside") << "kept";
         },
         "record.dat.tmp.bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(players) << "the player's own";
        const fs::path path = root_ / "record.dat";
        const fs::path temporary = root_ / "record.dat.tmp";
        c.plant(temporary);
        testing::internal::CaptureStderr();
        Os::WholeFileWriter writer;
        EXPECT_EQ(writer.Write(path.string(), "new", 3), Os::WholeFileResult::kWritten);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
        EXPECT_EQ(ReadFile(players), "the player's own");
        EXPECT_FALSE(fs::exists(root_ / "gone"));
        if (c.setAside) {
            EXPECT_EQ(ReadFile(root_ / c.setAside / "inside"), "kept");
            EXPECT_NE(err.find(c.setAside), std::string::npos) << err;
            // A second folder there finds the first one's name taken and takes the next.
            fs::create_directory(temporary);
            std::ofstream(temporary / "inside") << "again";
            EXPECT_EQ(writer.Write(path.string(), "new", 3), Os::WholeFileResult::kWritten);
            EXPECT_EQ(ReadFile(root_ / (std::string(c.setAside) + "2") / "inside"), "again");
        } else {
            EXPECT_EQ(err, "");
        }
        fs::remove_all(root_ / "record.dat");
    }
}

}  // namespace
