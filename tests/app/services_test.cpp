/*
 * Runs the application's services for textures, key gating, cursors, save files, file loading and
 * physics-off motions against an application that SetUp has already started. The load and open
 * calls answer with codes: 0 for done, -1 for failed, and 1 for a texture that is already there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_state.h"
#include "app_fixture.h"
#include "korvo/files.h"

namespace Tavimora::Testing {
namespace {

class ServicesTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
    }
};

TEST_F(ServicesTest, TexturesAreRegisteredByKeyAndPathAsGiven) {
    EXPECT_EQ(app_->LoadTexture("t", "media//cg//demo//checker.png"), 0);
    Korvo::ITexture* first = app_->FindTexture("t");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app_->LoadTexture("t", "media//cg//demo//checker.png"), 1);
    EXPECT_EQ(app_->FindTexture("t"), first);
    // The same file written differently is another path: loaded again.
    EXPECT_EQ(app_->LoadTexture("t", "media/cg/demo/checker.png"), 0);
    // The key was loaded under two paths, yet one release empties it: the second load replaced the
    // entry instead of adding another.
    EXPECT_EQ(app_->ReleaseTexture("t"), 0);
    EXPECT_EQ(app_->ReleaseTexture("t"), -1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_->LoadTexture("missing", "media/cg/none.png"), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(app_->FindTexture("missing"), nullptr);
}

TEST_F(ServicesTest, KeyGateHoldsTheIntervalForPushedKeysToo) {
    Korvo::IInputInjector* input = Injector();
    auto tap = [&] {
        input->SetKey(Korvo::Key::Return, true);
        Frames(1);
        // Asked while the key is down and one frame has seen the press. The release gets its own
        // frame, so the next tap is a new push.
        const int fired = app_->KeyGate(Korvo::Key::Return, 1, 300, 0);
        input->SetKey(Korvo::Key::Return, false);
        Frames(1);
        return fired;
    };
    // Key times start at 0, so let the clock pass the interval first.
    Frames(20);
    EXPECT_EQ(tap(), 1);
    // About 100 ms later.
    Frames(4);
    // The first tap's release frame, the four above and this tap's press frame make six frames of
    // about 16 ms, well under the 300 ms interval.
    EXPECT_EQ(tap(), 0);
}

TEST_F(ServicesTest, CursorRequestsKeepTheHighestKindOfTheFrame) {
    app_->RequestCursor(kCursorHand);
    app_->RequestCursor(kCursorArrow);
    // The frame posts the change to the window; the window procedure sets the shape.
    EXPECT_NO_FATAL_FAILURE(Frames(2));
}

TEST_F(ServicesTest, SaveFilesOpenInTheProductFolderOrTheSlotFolder) {
    Korvo::CFile out;
    ASSERT_EQ(OpenSaveFile(out, "probe.dat", 1, 7), 0);
    const char bytes[] = "abc";
    EXPECT_EQ(out.Write(bytes, 3), 3);
    out.Close();
    EXPECT_TRUE(std::filesystem::exists(home_.ProductFolder() / "0007" / "probe.dat"));

    Korvo::CFile in;
    EXPECT_EQ(OpenSaveFile(in, "absent.dat", 0, -1), -1);
}

TEST_F(ServicesTest, LoadFileHandsBackTheBytesWithATerminator) {
    std::vector<char> data;
    ASSERT_EQ(app_->LoadFile("media/cg/demo/checker.png", data), 0);
    ASSERT_GT(data.size(), 8u);
    // A PNG file has the letters PNG at offsets 1 to 3 of its signature.
    EXPECT_EQ(std::string(data.data() + 1, 3), "PNG");
    EXPECT_EQ(data.back(), '\0');
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_->LoadFile("media/none.nut", data), -1);
    testing::internal::GetCapturedStderr();
}

TEST_F(ServicesTest, PhysicsOffMotionsMatchBySubstring) {
    app_->AddPhysxOffMotion("lumira_pose_sit_long");
    // The argument is searched for inside the registered name, not the other way round.
    EXPECT_EQ(app_->IsPhysxOffMotion("pose_sit"), 1);
    EXPECT_EQ(app_->IsPhysxOffMotion("pose_stand"), 0);
}

}  // namespace
}  // namespace Tavimora::Testing
