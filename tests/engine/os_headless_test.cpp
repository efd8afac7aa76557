// A headless run has no desktop: the OS layer's dialogs are confirmed without a window, and what would be
// opened with the desktop's program is named on stdout instead.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "korvo/core.h"
#include "korvo/input.h"
#include "os/dialog.h"
#include "os/os.h"

namespace {

namespace fs = std::filesystem;

// Neither id may be 0 or 2, since the handler below gives those commands a meaning of their own.
constexpr int kHeadlessDefault = 10, kHeadlessOther = 11;

// Switches on only the headless flag in a copy of the process-wide engine options, and puts the
// saved options back so that later tests in the same process don't run headless.
class OsHeadlessTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = Korvo::GetEngineOptions();
        Korvo::EngineOptions options = saved_;
        options.headless = true;
        Korvo::SetEngineOptions(options);
    }
    void TearDown() override { Korvo::SetEngineOptions(saved_); }

private:
    Korvo::EngineOptions saved_;
};

TEST_F(OsHeadlessTest, DialogIsConfirmedWithTheValuesItOpensWith) {
    // The other button stands first in the list, so a dialog that simply pressed its first button
    // would record 11 instead of 10.
    const Os::DialogTemplate withDefault{"t", 100, 60,
                                         {{kHeadlessOther, Os::ControlKind::Button, "other", 4, 4, 40, 14},
                                          {kHeadlessDefault, Os::ControlKind::DefaultButton, "ok", 50, 4, 40, 14}}};
    const Os::DialogTemplate withoutDefault{"t", 100, 60,
                                            {{kHeadlessOther, Os::ControlKind::Button, "other", 4, 4, 40, 14}}};
    const struct {
        const char* name;
        const Os::DialogTemplate& layout;
        bool disableDefault;
        int result;
        // The commands the handler must see, in order. In the first case 0 arrives, then 10, whose
        // End(7) makes Run return 7; in the other two nothing follows the 0 and Run gives
        // kDialogFailed.
        std::vector<int> commands;
    } cases[] = {
        {"the default button's command ends it", withDefault, false, 7, {0, kHeadlessDefault}},
        {"a disabled default button is not pressed", withDefault, true, Os::kDialogFailed, {0}},
        {"without a default button nothing confirms it", withoutDefault, false, Os::kDialogFailed, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> commands;
        Os::Dialog dialog(
            c.layout,
            [&](Os::Dialog& d, int command) {
                commands.push_back(command);
                // Command 0 comes before any button is pressed, so disabling the default here must
                // still keep command 10 from arriving.
                if (command == 0 && c.disableDefault) d.EnableControl(kHeadlessDefault, false);
                if (command == kHeadlessDefault) d.End(7);
                // Makes a posted Escape visible if it were read: the result would be 0, which no
                // case expects.
                if (command == 2) d.End(0);
            },
            false);
        // Posted input is not read: Escape would end the dialog with 0.
        dialog.Post({Os::DialogInput::Kind::Key, Korvo::Key::Escape, 1});
        EXPECT_EQ(dialog.Run(), c.result);
        EXPECT_EQ(commands, c.commands);
    }
}

TEST_F(OsHeadlessTest, ShellOpenNamesTheTargetInsteadOfStartingTheOpener) {
    std::string pattern = (fs::temp_directory_path() / "tavimora_headless_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    // An opener that would leave a mark if it were started.
    const fs::path opener = root / "xdg-open";
    // PATH is about to hold this folder alone, so the script gets by with the absolute /bin/sh and
    // the shell's built-in ":", whose redirection creates the mark.
    std::ofstream(opener) << "#!/bin/sh\n: > '" + (root / "started").string() + "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::optional<std::string> savedPath;
    if (const char* path = std::getenv("PATH")) savedPath = path;
    setenv("PATH", root.c_str(), 1);

    // The URL is printed unchanged, while a folder path has its backslashes turned into slashes;
    // both end in a newline.
    const struct {
        const char* target;
        const char* printed;
    } cases[] = {
        {"file:///opt/tavimora/manual/index.html", "open file:///opt/tavimora/manual/index.html\n"},
        {"/home/p/.local/share\\Quendrath\\TAVIMORA\\", "open /home/p/.local/share/Quendrath/TAVIMORA/\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Captures cannot be nested, so each target has its own, ended by GetCapturedStdout.
        testing::internal::CaptureStdout();
        EXPECT_EQ(Os::ShellOpen(c.target), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    }
    EXPECT_EQ(Os::ShellOpen(""), -1);
    // A started opener would run as a process of its own; 100 ms gives it time to leave its mark
    // before the check.
    usleep(100 * 1000);
    EXPECT_FALSE(fs::exists(root / "started"));

    if (savedPath) setenv("PATH", savedPath->c_str(), 1);
    fs::remove_all(root);
}

}  // namespace
