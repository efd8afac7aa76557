// A write that fails at any step (opening the temporary file, writing it, renaming it over the old one)
// leaves the previous file as it was and no temporary file behind, and the failure is reported.
#include <cerrno>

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
