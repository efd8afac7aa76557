// Whole-file writes: a file is replaced whole or left as it was, and no temporary file outlives a write.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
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

}  // namespace
