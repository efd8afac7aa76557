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

// What became of the opener is told: there is none, it ended with a fault (its status), it ended well, or it
// still runs after a while (a desktop that opens the target from the opener itself), which counts as opened.
TEST_F(OsShellOpenTest, TellsWhetherTheOpenerFoundAProgram) {
    const struct {
        const char* name;
        const char* script;  // the stand-in xdg-open, none when null
        int result;
        int status;
        const char* said;  // on stderr, "" for nothing
    } cases[] = {
        {"no opener", nullptr, Os::kShellOpenNoOpener, 0, "xdg-open: No such file or directory"},
        {"a fault", "exit 4", Os::kShellOpenFailed, 4, "xdg-open ended with status 4"},
        {"opened", "exit 0", 0, 0, ""},
        {"still running", "/bin/sleep 5", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root_ / "xdg-open");
        if (c.script) {
            std::ofstream(root_ / "xdg-open") << "#!/bin/sh\n" << c.script << "\n";
            fs::permissions(root_ / "xdg-open", fs::perms::owner_all);
        }
        int status = -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Os::ShellOpen("/tmp", &status), c.result);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        if (*c.said) EXPECT_NE(err.find(c.said), std::string::npos) << err;
        else EXPECT_EQ(err, "");
    }
    EXPECT_EQ(Os::ShellOpen(""), -1);
}

}  // namespace
