#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "common/faults.h"
#include "media_links.h"
#include "heroine/app_model.h"
#include "os/os.h"

namespace Tavimora::Testing {
namespace {

class StartupTest : public AppFixture {};

TEST_F(StartupTest, StartsOnTheDemoMediaAndPreparesTheSaveFolders) {
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(app_->IsInitialized());
    EXPECT_TRUE(std::filesystem::is_directory(home_.ProductFolder() / "temp"));
    EXPECT_TRUE(std::filesystem::is_directory(home_.ProductFolder() / "image"));
    EXPECT_NE(app_->FindTexture("advsys"), nullptr);
    for (const char* task : {"ADV", "FPS", "HELP"}) EXPECT_NE(app_->FindTask(task), nullptr) << task;
    EXPECT_EQ(app_->GetModel() != nullptr, true);
    EXPECT_EQ(app_->GetModel()->GetName(), "LUMIRA");
}

// The folder this system names for the player's files is used as it is, whatever its bytes: "データ" (which
// Shift-JIS has), "données" (which it lacks), "café" in Latin-1 (not UTF-8; its E9 would lead a Shift-JIS
// character) and a name holding a "\". Every file, the save slot and the background picture land in that exact
// folder, and nothing beside it.
TEST_F(StartupTest, EveryFileLandsInTheDataFolderAsTheSystemNamesIt) {
    const char* const folders[] = {reinterpret_cast<const char*>(u8"データ"),
                                   reinterpret_cast<const char*>(u8"données"), "caf\xe9", "a\\b"};
    for (const std::string folder : folders) {
        SCOPED_TRACE(folder);
        const std::filesystem::path data = home_.Data() / folder;
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        const std::filesystem::path product = data / "Quendrath" / "TAVIMORA" / "product";
        ASSERT_EQ(Start(), 0);
        EXPECT_EQ(app_->CaptureBackground(), 0);
        EXPECT_EQ(app_->SaveToSlot(1), 0);
        Stop();
        for (const char* file : {"config.dat", "saveindex.dat", "ending.dat", "0001/save.dat", "temp/back.bmp"})
            EXPECT_TRUE(std::filesystem::is_regular_file(product / file)) << file;
        EXPECT_TRUE(std::filesystem::is_directory(product / "image"));
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home_.Data())) ++entries;
        EXPECT_EQ(entries, 1u) << "a folder beside " << folder;
        std::filesystem::remove_all(data);
    }
}

// A folder of the player's files that cannot be made is said in a box over the window, with its path; the
// game starts all the same.
TEST_F(StartupTest, AFolderThatCannotBeMadeIsSaidWithItsPath) {
    const std::filesystem::path blocker = home_.Data() / "not_a_folder";
    std::ofstream(blocker) << "a file where the data folder would be";
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string box = Os::SjisToUtf8("タビモラ Version 1.0: 次のフォルダを作成できませんでした");
    EXPECT_NE(err.find(box), std::string::npos) << err;
    EXPECT_NE(err.find("\n" + blocker.string() + "/Quendrath/TAVIMORA/product/"), std::string::npos) << err;
}

// Temporaries that writes which never finished left behind are cleared at start: the game's own names in
// the save folder, its slot folders, "temp" and the picture folder; the player's files and folders stay.
TEST_F(StartupTest, LeftoversOfUnfinishedWritesAreClearedAtStart) {
    const std::filesystem::path product = home_.ProductFolder();
    const char* const leftovers[] = {"config.dat.tmp", "ending.dat.bad.tmp", "0003/save.dat.tmp",
                                     "temp/back.bmp.tmp", "image/20260401100000_0.bmp.tmp"};
    const char* const kept[] = {"image/holiday.bmp.tmp", "image/2026_0.bmp.tmp", "notes.txt.tmp"};
    for (const char* name : leftovers) {
        std::filesystem::create_directories((product / name).parent_path());
        std::ofstream(product / name) << "half";
    }
    for (const char* name : kept) std::ofstream(product / name) << "the player's";
    std::filesystem::create_directories(product / "motion.dat.tmp" / "inside");
    testing::internal::CaptureStderr();
    ASSERT_EQ(Start(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* name : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(product / name)) << name;
        EXPECT_NE(err.find((product / name).string() + ", left by a write that did not finish"), std::string::npos)
            << err;
    }
    for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(product / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(product / "motion.dat.tmp" / "inside"));
}

// A lock file the game cannot use is said as what it is, with its path: the start ends, and no one is told
// that the game runs already.
TEST_F(StartupTest, ALockThatCannotBeUsedIsNotTakenForASecondGame) {
    const std::filesystem::path lock =
        home_.Data().parent_path() / "runtime" / reinterpret_cast<const char*>(u8"タビモラ Version 1.0.lock");
    std::filesystem::create_directories(lock);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start(), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(lock.string() + ": it is a folder"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(home_.ProductFolder()));
}

struct FailureCase {
    const char* fault;
    int code;
};

class StartupFailureTest : public AppFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailureTest, ShowsTheStepsCodeAndReleasesEverything) {
    Korvo::Engine::ResetFaultCounters();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start({GetParam().fault}), -1);
    Stop();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string expected = Os::SjisToUtf8("エラーコード：") + std::to_string(GetParam().code);
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    // Nothing is saved after a failed start-up.
    EXPECT_FALSE(std::filesystem::exists(home_.ProductFolder() / "config.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    NumberedSteps, StartupFailureTest,
    ::testing::Values(FailureCase{"Initialize", 207}, FailureCase{"GetGraphics", 212},
                      FailureCase{"GetSoundManager", 213}, FailureCase{"GetInput", 214},
                      FailureCase{"GetMouse", 215}, FailureCase{"GetKeyboard", 216},
                      FailureCase{"GetFileSystem", 217}, FailureCase{"GetScene", 230},
                      FailureCase{"ApplySceneState", 231},
                      FailureCase{"OpenFile:media/cg/sys/dialog/dialog_00.png", 240},
                      FailureCase{"LoadTexture:media/cg/sys/dialog/dialog_00.png", 240},
                      FailureCase{"LoadTexture:media/cg/sys/adv/advparts00.png", 241},
                      FailureCase{"CreateRenderTarget#1", 242},
                      FailureCase{"Load:media/sound/se/se_sys_cos_finish.ogg", 248},
                      FailureCase{"Load:media/sound/se/se_sys_order_click.ogg", 256},
                      FailureCase{"Load:media/sound/se/se_sys_cos_req_click.ogg", 264},
                      FailureCase{"CreateRenderTarget#2", 271}));

// The common dialog's sheet is decoded at start-up: one whose header is sound but whose picture data ends half
// way (a broken copy) stops start-up with the dialog's code, naming the sheet.
TEST_F(StartupTest, ADialogSheetThatDoesNotDecodeStopsStartUp) {
    namespace fs = std::filesystem;
    const fs::path sheet = fs::path("media") / "cg" / "sys" / "dialog" / "dialog_00.png";
    // The folders down to the sheet made real, their other entries still linked to the demo's.
    tavimora_test::MakeFolderReal(fs::current_path(), sheet.parent_path());
    std::ifstream in(fs::path(TAVIMORA_MEDIA_ROOT) / sheet, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(whole.size(), 1000u);
    fs::remove(sheet);
    std::ofstream(sheet, std::ios::binary) << whole.substr(0, whole.size() / 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start(), -1);
    Stop();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(Os::SjisToUtf8("エラーコード：") + "240"), std::string::npos) << err;
    EXPECT_NE(err.find("dialog_00.png"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(home_.ProductFolder() / "config.dat"));
}

TEST_F(StartupTest, ASecondInstanceStopsSilently) {
    Os::SingleInstanceLock other;
    ASSERT_TRUE(other.Acquire("タビモラ Version 1.0"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(Start(), -2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists(home_.ProductFolder()));
}

}  // namespace
}  // namespace Tavimora::Testing
