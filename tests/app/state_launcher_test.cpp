// The start-up settings dialog's rules, apart from any window.
#include <gtest/gtest.h>

#include "app/launcher.h"
#include "korvo/core.h"

namespace Tavimora::Testing {
namespace {

// A list row is not an index into the size table. Unsupported sizes are left out, so rows have to
// be translated through listedSizes: with the first two sizes missing, row 0 is size 2 and row 1
// is size 3.
TEST(StateLauncher, TheSizeListShowsSupportedSizesWithTheConfiguredOneSelected) {
    LauncherSettings s;
    // On the way in, 0 means unsupported, 1 supported and 2 the configured size. Opening the
    // launcher rewrites the array so that a single 1 marks the chosen size and the rest are 0; the
    // support information then survives only in the view.
    s.sizes = {0, 0, 1, 2, 1, 1, 1, 1, 1};
    const LauncherView view = OpenLauncher(s);
    ASSERT_EQ(view.listedSizes.size(), 7u);
    EXPECT_EQ(view.sizeSelection, 1);
    EXPECT_STREQ(kScreenSizes[view.listedSizes[view.sizeSelection]].label, "1024x576");
    EXPECT_EQ(s.sizes, (std::array<int, 9>{0, 0, 0, 1, 0, 0, 0, 0, 0})) << "only the configured size stays marked";
    EXPECT_EQ(LauncherCommand(s, view, kLauncherSizeList, 0), -1);
    EXPECT_EQ(s.sizes, (std::array<int, 9>{0, 0, 1, 0, 0, 0, 0, 0, 0})) << "the first entry is 848x480";
    LauncherCommand(s, view, kLauncherSizeList, -1);
    EXPECT_EQ(s.sizes[2], 1) << "no selection changes nothing";
}

// Opening sets the quality back to 1 and, if a configuration exists, turns on keeping the previous
// settings. Pressing 1033 picks quality 3 and switches that off; pressing 1034 switches it on
// again without touching the quality, so both values can be set together.
TEST(StateLauncher, QualityChoices) {
    const struct {
        int configurationExists;
        std::vector<int> presses;
        int quality, keepPrevious, checked;
        bool keepEnabled;
    } cases[] = {
        {0, {}, 1, 0, 1, false},
        {1, {}, 1, 1, kKeepPreviousChoice, true},
        {1, {1033}, 3, 0, kKeepPreviousChoice, true},
        {1, {1033, 1034}, 3, 1, kKeepPreviousChoice, true},
        {0, {1030}, 0, 0, 1, false},
    };
    for (const auto& c : cases) {
        LauncherSettings s;
        s.configurationExists = c.configurationExists;
        // Starts away from the expected 1, so that the cases without a press show the reset done
        // by OpenLauncher.
        s.quality = 3;
        const LauncherView view = OpenLauncher(s);
        for (int press : c.presses) LauncherCommand(s, view, press);
        EXPECT_EQ(s.quality, c.quality);
        EXPECT_EQ(s.keepPrevious, c.keepPrevious);
        // The view describes the dialog as it was opened; later presses change only the settings.
        EXPECT_EQ(view.checkedQuality, c.checked);
        EXPECT_EQ(view.keepPreviousEnabled, c.keepEnabled);
    }
    EXPECT_STREQ(kQualityLabels[kKeepPreviousChoice], "前回の設定");
}

// The return value tells the caller whether to go on: -1 keeps the dialog running, 1 starts the
// game and 0 quits.
TEST(StateLauncher, StartQuitAndScreenMode) {
    LauncherSettings s;
    const LauncherView view = OpenLauncher(s);
    EXPECT_EQ(LauncherCommand(s, view, kLauncherFullScreen), -1);
    EXPECT_EQ(s.fullScreen, 1);
    LauncherCommand(s, view, kLauncherWindowMode);
    EXPECT_EQ(s.fullScreen, 0);
    EXPECT_EQ(LauncherCommand(s, view, kLauncherStart), 1);
    EXPECT_EQ(LauncherCommand(s, view, kLauncherQuit), 0);
}

// A separator is added only where the path does not already end in "/", so the root stays "/" and
// is not doubled. An empty choice keeps the earlier folder.
TEST(StateLauncher, PictureFolderEndsWithASeparator) {
    const struct {
        const char* chosen;
        const char* kept;
    } cases[] = {{"/home/p/Pictures", "/home/p/Pictures/"}, {"/home/p/Pictures/", "/home/p/Pictures/"},
                 {"", "C:\\old\\"}, {"/", "/"},
                 // A folder of this system is kept as its bytes: its own characters ("é" has no Shift-JIS
                 // form), a Latin-1 byte, a "\" in a name; the "/" after it tells it from the game's names.
                 {"/home/jos\xc3\xa9/Pictures", "/home/jos\xc3\xa9/Pictures/"},
                 {"/home/caf\xe9/a\\b", "/home/caf\xe9/a\\b/"}, {"/home/p/back\\", "/home/p/back\\/"}};
    for (const auto& c : cases) {
        LauncherSettings s;
        s.imageFolder = "C:\\old\\";
        ChoosePictureFolder(s, c.chosen);
        EXPECT_EQ(s.imageFolder, c.kept);
    }
}

// Spaces are removed two at a time, so an odd one is left over: two spaces vanish, three leave one
// and four vanish, which gives "ab cd". The system information applies this to its eight entries
// and ends each with CR LF.
TEST(StateLauncher, SystemInformationDropsSpacePairs) {
    EXPECT_EQ(RemoveSpacePairs("a  b   c    d"), "ab cd");
    LauncherSettings s;
    s.deviceInfo = {"one", "t  w   o", "3", "4", "5", "6", "7", "8"};
    EXPECT_EQ(OpenLauncher(s).systemInformation, "one\r\ntw o\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
}

TEST(StateLauncher, HeadlessItStartsWithTheStoredValues) {
    // Engine options and launcher settings are shared by the whole process, so both are put back
    // at the end. The checks in between are non-fatal, which lets that restoring run even when one
    // of them fails.
    const Korvo::EngineOptions saved = Korvo::GetEngineOptions();
    Korvo::EngineOptions headless = saved;
    headless.headless = true;
    Korvo::SetEngineOptions(headless);
    LauncherSettings& s = GetLauncherSettings();
    s = LauncherSettings{};
    s.configurationExists = 1;
    s.fullScreen = 1;
    s.sizes = {1, 1, 1, 1, 2, 1, 1, 1, 1};
    // No window is needed here: the call returns 1, the same value as pressing start, after going
    // through the opening rules. That is why the size marked 2 ends up as the only 1.
    EXPECT_EQ(RunLauncher(nullptr, nullptr), 1);
    EXPECT_EQ(s.keepPrevious, 1);
    EXPECT_EQ(s.fullScreen, 1);
    EXPECT_EQ(s.sizes, (std::array<int, 9>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    s = LauncherSettings{};
    Korvo::SetEngineOptions(saved);
}

}  // namespace
}  // namespace Tavimora::Testing
