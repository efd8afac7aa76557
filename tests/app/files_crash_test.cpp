// A write that fails at any step (opening the temporary file, writing it, renaming it over the old one)
// leaves the previous file as it was and no temporary file behind, and the failure is reported.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/record_io.h"
#include "files_fixture.h"
#include "korvo/core.h"

namespace Tavimora::Testing {
namespace {

int FailingRename(const char*, const char*) {
    errno = ENOSPC;
    return -1;
}

class FilesCrash : public FilesFixture {
protected:
    void TearDown() override {
        Korvo::SetEngineOptions({});
        SetRecordFileRename(nullptr);
    }
    void InjectFaults(std::vector<std::string> faults) {
        Korvo::EngineOptions options;
        options.headless = true;
        options.faults = std::move(faults);
        Korvo::SetEngineOptions(options);
    }
};

TEST_F(FilesCrash, AnInterruptedWriteKeepsThePreviousFile) {
    enum class Step { kOpen, kWrite, kRename };
    for (Step step : {Step::kOpen, Step::kWrite, Step::kRename}) {
        for (const KeptFile& file : KeptFiles()) {
            SCOPED_TRACE(std::string(file.name) + " step " + std::to_string(int(step)));
            Keepers played;
            Populate(played);
            ASSERT_EQ(file.write(played), 0);
            const Bytes before = ReadBytes(file.name);

            const std::string temporary = std::string(file.name) + ".tmp";
            if (step == Step::kOpen) InjectFaults({"CFileOpen:" + temporary});
            if (step == Step::kWrite) InjectFaults({"CFileWrite:" + temporary});
            if (step == Step::kRename) SetRecordFileRename(&FailingRename);
            Keepers other;
            other.costumes.Load();
            EXPECT_EQ(file.write(other), -1);
            Korvo::SetEngineOptions({});
            SetRecordFileRename(nullptr);

            EXPECT_EQ(ReadBytes(file.name), before);
            EXPECT_FALSE(Exists(temporary));
        }
    }
}

// What stands at NAME.tmp when a file is written (a leftover, a link to a file of the player's, a pipe, a
// folder with files in it) is cleared first and never written through: NAME becomes a file of its own, the
// link's target and the folder's files are kept, and the same file is written again the next time.
TEST_F(FilesCrash, WhateverStandsAtTheTemporaryNameNeitherTakesTheWriteNorStopsIt) {
    const std::filesystem::path players = home_.Data() / "players_notes.txt";
    enum class Kind { kLink, kPipe, kFolder };
    for (const Kind kind : {Kind::kLink, Kind::kPipe, Kind::kFolder}) {
        for (const KeptFile& file : KeptFiles()) {
            SCOPED_TRACE(std::string(file.name) + " kind " + std::to_string(int(kind)));
            std::ofstream(players) << "the player's own";
            Keepers fresh;
            fresh.costumes.Load();
            ASSERT_EQ(file.write(fresh), 0);
            const std::filesystem::path temporary = Path(std::string(file.name) + ".tmp");
            if (kind == Kind::kLink) std::filesystem::create_symlink(players, temporary);
            if (kind == Kind::kPipe) {
                ASSERT_EQ(mkfifo(temporary.c_str(), 0600), 0);
            }
            if (kind == Kind::kFolder) WriteBytes(std::string(file.name) + ".tmp/inside", {7});

            Keepers played;
            Populate(played);
            testing::internal::CaptureStderr();
            EXPECT_EQ(file.write(played), 0);
            testing::internal::GetCapturedStderr();
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Path(file.name))));
            const Bytes written = ReadBytes(file.name);
            EXPECT_NE(written, Bytes{});
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temporary)));
            std::ifstream notes(players);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "the player's own");
            if (kind == Kind::kFolder) {
                EXPECT_EQ(ReadBytes(std::string(file.name) + ".tmp.bad/inside"), (Bytes{7}));
                std::filesystem::remove_all(Path(std::string(file.name) + ".tmp.bad"));
            }
            // Written again, as every later save of the file is.
            EXPECT_EQ(file.write(fresh), 0);
            EXPECT_NE(ReadBytes(file.name), written);
        }
    }
}

TEST_F(FilesCrash, SaveReportsAFileThatCouldNotBeWritten) {
    Keepers k;
    ASSERT_EQ(k.state.Save(), 0);
    k.state.AddClearEnding("end_a");  // a file only fails where it is written: one whose bytes changed
    InjectFaults({"CFileWrite:ending.dat.tmp"});
    EXPECT_EQ(k.state.Save(), -1);
    Korvo::SetEngineOptions({});
    // The other files were written all the same.
    EXPECT_TRUE(Exists("motion.dat"));
    EXPECT_TRUE(Exists("saveindex.dat"));
}

TEST_F(FilesCrash, TheCostumeDatabaseIsWrittenOnlyOnceItsStateWasRead) {
    Keepers played;
    Populate(played);
    ASSERT_EQ(played.costumes.Save(), 0);
    const Bytes unlocks = ReadBytes("costume.dat");
    // A run whose scripts never read the stored unlocks leaves them alone, even with other unlocks.
    Keepers notLoaded;
    RegisterCostumes(notLoaded.costumes);
    notLoaded.costumes.EnableDesign("12トップス", "0010_シャツ", "tops_shirt_a");
    EXPECT_EQ(notLoaded.costumes.Save(), 0);
    EXPECT_EQ(ReadBytes("costume.dat"), unlocks);
    // Once read, the run's state is what is written.
    ASSERT_EQ(notLoaded.costumes.Load(), 0);
    notLoaded.costumes.EnableDesign("12トップス", "0010_シャツ", "tops_shirt_a");
    EXPECT_EQ(notLoaded.costumes.Save(), 0);
    EXPECT_NE(ReadBytes("costume.dat"), unlocks);
}

}  // namespace
}  // namespace Tavimora::Testing
