// Shell open hands the target to xdg-open as one argument, with no shell in between.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "os/os.h"

namespace {

namespace fs = std::filesystem;

class OsShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavimora_open_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        if (const char* path = std::getenv("PATH")) savedPath_ = path;
        setenv("PATH", root_.c_str(), 1);
    }
    void TearDown() override {
        if (savedPath_) setenv("PATH", savedPath_->c_str(), 1);
        fs::remove_all(root_);
    }
    // A stand-in xdg-open that writes its arguments, one a line, to args.txt.
    void InstallOpener() {
        const fs::path opener = root_ / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                     (root_ / "args.tmp").string() + "'\n/bin/mv '" + (root_ / "args.tmp").string() +
                                     "' '" + (root_ / "args.txt").string() + "'\n";
        fs::permissions(opener, fs::perms::owner_all);
    }
    std::string WaitForArguments() {
        for (int i = 0; i < 500 && !fs::exists(root_ / "args.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(root_ / "args.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path root_;

private:
    std::optional<std::string> savedPath_;
};

TEST_F(OsShellOpenTest, TargetIsOneArgumentNeverShellText) {
    InstallOpener();
    const std::string target = "https://example.invalid/a b;touch pwned$(touch pwned2)";
    ASSERT_EQ(Os::ShellOpen(target), 0);
    EXPECT_EQ(WaitForArguments(), target + "\n");
    EXPECT_FALSE(fs::exists(root_ / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned2"));
}

TEST_F(OsShellOpenTest, FolderPathsUseSlashes) {
    InstallOpener();
    ASSERT_EQ(Os::ShellOpen("/home/p/.local/share\\Quendrath\\TAVIMORA\\product\\"), 0);
    EXPECT_EQ(WaitForArguments(), "/home/p/.local/share/Quendrath/TAVIMORA/product/\n");
}

TEST_F(OsShellOpenTest, FailsWithoutAnOpener) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Os::ShellOpen("/tmp"), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("xdg-open"), std::string::npos);
    EXPECT_EQ(Os::ShellOpen(""), -1);
}

}  // namespace
