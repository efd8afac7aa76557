#include <gtest/gtest.h>

#include <filesystem>

#include "app_fixture.h"
#include "common/faults.h"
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
                      FailureCase{"LoadTexture:media/cg/sys/adv/advparts00.png", 241},
                      FailureCase{"CreateRenderTarget#1", 242},
                      FailureCase{"Load:media/sound/se/se_sys_cos_finish.ogg", 248},
                      FailureCase{"Load:media/sound/se/se_sys_order_click.ogg", 256},
                      FailureCase{"Load:media/sound/se/se_sys_cos_req_click.ogg", 264},
                      FailureCase{"CreateRenderTarget#2", 271}));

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
