// The start-up settings window, offscreen, driven by posted keys and pointer events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/launcher_window.h"
#include "korvo/input.h"
#include "os/os.h"

namespace Tavimora::Testing {
namespace {

namespace fs = std::filesystem;
using Input = Os::DialogInput;

// DirectInput codes.
constexpr int kEscape = Korvo::Key::Escape, kTab = Korvo::Key::Tab, kReturn = Korvo::Key::Return;
constexpr int kShift = Korvo::Key::LShift, kSpace = Korvo::Key::Space, kUp = Korvo::Key::Up, kDown = Korvo::Key::Down;

class LauncherWindowTest : public testing::Test {
protected:
    void SetUp() override {
        settings_.sizes = {1, 1, 1, 2, 1, 1, 1, 1, 1};
        settings_.imageFolder = "C:\\old\\";
    }
    LauncherWindow& Open() {
        window_ = std::make_unique<LauncherWindow>(settings_, true);
        EXPECT_EQ(window_->Run(), Os::kDialogOpen);
        return *window_;
    }
    Os::Dialog& Dialog() { return window_->GetDialog(); }
    void Key(int code) {
        Dialog().Post({Input::Kind::Key, code, 1});
        Dialog().Post({Input::Kind::Key, code, 0});
    }
    void Keys(const std::vector<int>& codes) {
        for (int code : codes) Key(code);
    }
    void ShiftTab() {
        Dialog().Post({Input::Kind::Key, kShift, 1});
        Key(kTab);
        Dialog().Post({Input::Kind::Key, kShift, 0});
    }
    void ClickAt(int x, int y) {
        Dialog().Post({Input::Kind::Move, x, y});
        Dialog().Post({Input::Kind::Button, 0, 1});
        Dialog().Post({Input::Kind::Button, 0, 0});
    }
    void Click(int id) {
        const Rect<int> r = Dialog().ControlRect(id);
        ClickAt(r.x + r.w / 2, r.y + 6);
    }
    int Run() { return window_->Run(); }

    LauncherSettings settings_;
    std::unique_ptr<LauncherWindow> window_;
};

TEST_F(LauncherWindowTest, LaidOutInDialogUnits) {
    Open();
    const Rect<int> client = Dialog().ClientRect();
    EXPECT_EQ(client.w, 668);  // 445 units of 1.5 pixels
    EXPECT_EQ(client.h, 527);  // 324 units of 1.625 pixels
    const Rect<int> start = Dialog().ControlRect(kLauncherStart);
    EXPECT_EQ(start.x, 387);
    EXPECT_EQ(start.y, 33);
    EXPECT_EQ(start.w, 129);
    EXPECT_EQ(start.h, 39);
    EXPECT_EQ(Dialog().GetFocus(), kLauncherStart) << "the first control has the focus";
}

TEST_F(LauncherWindowTest, ReturnStartsEscapeAndTheCloseButtonQuit) {
    const struct {
        const char* name;
        std::vector<Input> input;
        int result;
    } cases[] = {
        {"Return", {{Input::Kind::Key, kReturn, 1}}, 1},
        {"Escape", {{Input::Kind::Key, kEscape, 1}}, 0},
        {"close button", {{Input::Kind::Close, 0, 0}}, 0},
        {"Tab to quit, Space", {{Input::Kind::Key, kTab, 1}, {Input::Kind::Key, kSpace, 1}}, 0},
        {"Tab to quit, Return presses it", {{Input::Kind::Key, kTab, 1}, {Input::Kind::Key, kReturn, 1}}, 0},
    };
    for (const auto& c : cases) {
        Open();
        for (const Input& in : c.input) Dialog().Post(in);
        EXPECT_EQ(Run(), c.result) << c.name;
    }
    Open();
    Click(kLauncherQuit);
    EXPECT_EQ(Run(), 0) << "a click on 終了する";
    Open();
    Click(kLauncherStart);
    EXPECT_EQ(Run(), 1) << "a click on ゲームを起動する";
}

TEST_F(LauncherWindowTest, TabWalksTheControlsAndRadioGroupsAreOneStop) {
    Open();
    const int order[] = {kLauncherQuit, kLauncherOpenPictureFolder, kLauncherChoosePictureFolder,
                         kLauncherWindowMode, kLauncherSizeList, kLauncherQualityHighest + 1};
    for (int id : order) {
        Key(kTab);
        EXPECT_EQ(Run(), Os::kDialogOpen);
        EXPECT_EQ(Dialog().GetFocus(), id);
    }
    // Back past the first control to the last.
    Open();
    ShiftTab();
    Run();
    EXPECT_EQ(Dialog().GetFocus(), kLauncherOpenUpdatePage);
}

TEST_F(LauncherWindowTest, TheSizeListShowsSupportedSizesWithTheConfiguredOneSelected) {
    settings_.sizes = {0, 0, 1, 2, 1, 1, 1, 1, 1};
    Open();
    EXPECT_EQ(Dialog().GetListSelection(kLauncherSizeList), 1) << "1024x576, the second entry";
    // Pointer: open the list and take its first entry.
    Click(kLauncherSizeList);
    EXPECT_EQ(Run(), Os::kDialogOpen);
    EXPECT_TRUE(Dialog().IsListDropped(kLauncherSizeList));
    const Rect<int> box = Dialog().ControlRect(kLauncherSizeList);
    const int firstRow = box.y + 30;  // below the closed box, in the first row
    ClickAt(box.x + 20, firstRow);
    EXPECT_EQ(Run(), Os::kDialogOpen);
    EXPECT_FALSE(Dialog().IsListDropped(kLauncherSizeList));
    EXPECT_EQ(Dialog().GetListSelection(kLauncherSizeList), 0);
    EXPECT_EQ(settings_.sizes, (std::array<int, 9>{0, 0, 1, 0, 0, 0, 0, 0, 0})) << "848x480";
    // Keyboard: Down on the focused list takes the next entry; at the end it stays.
    for (int i = 0; i < 10; ++i) Key(kDown);
    EXPECT_EQ(Run(), Os::kDialogOpen);
    EXPECT_EQ(Dialog().GetListSelection(kLauncherSizeList), 6);
    EXPECT_EQ(settings_.sizes[8], 1) << "1920x1080";
    Keys({kUp, kReturn});
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(settings_.sizes, (std::array<int, 9>{0, 0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(LauncherWindowTest, QualityButtons) {
    // Without config.dat: 前回の設定 is disabled, 高 checked, and the arrows pass the disabled button by.
    settings_.configurationExists = 0;
    Open();
    EXPECT_FALSE(Dialog().IsEnabled(kLauncherQualityKeepPrevious));
    EXPECT_TRUE(Dialog().IsChecked(kLauncherQualityHighest + 1));
    for (int i = 0; i < 6; ++i) Key(kTab);
    Keys({kDown, kDown, kDown});
    EXPECT_EQ(Run(), Os::kDialogOpen);
    EXPECT_TRUE(Dialog().IsChecked(kLauncherQualityHighest)) << "高 -> 中 -> 低 -> 最高";
    EXPECT_EQ(settings_.quality, 0);
    Key(kReturn);
    EXPECT_EQ(Run(), 1);

    // Untouched, the quality leaves the window as 1.
    settings_.quality = 3;
    Open();
    Key(kReturn);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(settings_.quality, 1);
    EXPECT_EQ(settings_.keepPrevious, 0);

    // With config.dat: 前回の設定 is checked and kept; 低 sets quality 3 and clears it.
    settings_.configurationExists = 1;
    settings_.sizes = {1, 1, 1, 2, 1, 1, 1, 1, 1};
    Open();
    EXPECT_TRUE(Dialog().IsChecked(kLauncherQualityKeepPrevious));
    EXPECT_EQ(settings_.keepPrevious, 1);
    Click(kLauncherQualityHighest + 3);
    EXPECT_EQ(Run(), Os::kDialogOpen);
    EXPECT_TRUE(Dialog().IsChecked(kLauncherQualityHighest + 3));
    EXPECT_FALSE(Dialog().IsChecked(kLauncherQualityKeepPrevious));
    EXPECT_EQ(settings_.quality, 3);
    EXPECT_EQ(settings_.keepPrevious, 0);
    Click(kLauncherFullScreen);
    EXPECT_EQ(Run(), Os::kDialogOpen);
    EXPECT_EQ(settings_.fullScreen, 1);
}

TEST_F(LauncherWindowTest, ThePictureFolderIsChosenInTheFolderView) {
    const fs::path root = fs::temp_directory_path() / ("launcher_folders_" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* sub : {"b", "a", ".hidden", "a/inner", "caf\xe9\\x"}) fs::create_directories(root / sub);
    // The chosen folder is kept as the system names it, byte for byte, with a trailing "/"; the window shows it
    // as the system names it.
    const std::string r = root.string();
    const struct {
        const char* name;
        std::string start;
        std::vector<int> keys;
        std::string chosen;
        std::string shown;
    } cases[] = {
        // ".." then a, b by name (the hidden folder is not listed): Down, Return enters a; Tab, Return is OK.
        {"a subfolder gains the separator", r + "\\", {kDown, kReturn, kTab, kReturn}, r + "/a/", r + "/a/"},
        // A Latin-1 "é" and a "\" in the name are kept as they are.
        {"a folder of any bytes", r + "/", {kDown, kDown, kDown, kReturn, kTab, kReturn}, r + "/caf\xe9\\x/",
         r + "/caf\xe9\\x/"},
        // Going up keeps the folder left selected.
        {"up twice", r + "/a/inner/", {kReturn, kUp, kReturn, kTab, kReturn}, r + "/", r + "/"},
        {"the root stays as it is", "/", {kTab, kReturn}, "/", "/"},
        {"Escape cancels", r + "\\", {kDown, kReturn, kEscape}, r + "\\", r + "/"},
        {"a missing folder starts at its parent", r + "/gone/", {kTab, kReturn}, r + "/", r + "/"},
    };
    for (const auto& c : cases) {
        settings_.imageFolder = c.start;
        Open();
        Click(kLauncherChoosePictureFolder);
        Keys(c.keys);
        EXPECT_EQ(Run(), Os::kDialogOpen) << c.name;
        EXPECT_FALSE(Dialog().IsBrowsing());
        EXPECT_EQ(settings_.imageFolder, c.chosen) << c.name;
        EXPECT_EQ(Dialog().GetSystemText(kLauncherPictureFolderText), c.shown) << c.name;
    }
    // Closing the window while the folder view is open cancels the view only; the window stays.
    settings_.imageFolder = r + "\\";
    Open();
    Click(kLauncherChoosePictureFolder);
    Dialog().Post({Input::Kind::Close, 0, 0});
    Click(kLauncherStart);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(settings_.imageFolder, r + "\\");
    fs::remove_all(root);
}

TEST_F(LauncherWindowTest, ShowsTheLauncherPicture) {
    // The picture is read below the media root, as the game reads it.
    ASSERT_EQ(chdir(TAVIMORA_MEDIA_ROOT), 0);
    Open();
    const std::vector<std::uint32_t> pixels = Dialog().Snapshot();
    ASSERT_EQ(pixels.size(), 668u * 527u);
    // Inside the picture's frame: the demo picture, not the grey the frame shows without one.
    const std::uint32_t inside = pixels[100 * 668 + 20];
    EXPECT_NE(inside & 0xFFFFFF, 0xA0A0A0u);
    EXPECT_NE(inside & 0xFFFFFF, 0xF0F0F0u);
    // A checked quality button is drawn pushed.
    const Rect<int> high = Dialog().ControlRect(kLauncherQualityHighest + 1);
    const Rect<int> medium = Dialog().ControlRect(kLauncherQualityHighest + 2);
    EXPECT_NE(pixels[(high.y + 3) * 668 + high.x + 4], pixels[(medium.y + 3) * 668 + medium.x + 4]);
    // The screen mode's radio buttons are round: the corners of their marks show the window's face.
    for (const int id : {kLauncherWindowMode, kLauncherFullScreen}) {
        const Rect<int> r = Dialog().ControlRect(id);
        const int box = std::min(r.h - 2, 11), top = r.y + (r.h - box) / 2;
        EXPECT_EQ(pixels[top * 668 + r.x + 1], pixels[top * 668 + r.x]) << id;
        EXPECT_NE(pixels[(top + box / 2) * 668 + r.x + 1 + box / 2], pixels[top * 668 + r.x]) << id;
    }
}

TEST_F(LauncherWindowTest, ThePictureFolderShowsAsTheSystemNamesItWithItsUnderscores) {
    // A save folder of the system's form with the game's subfolder after it reads with the system's
    // separator, in the system's characters, whatever they are; the game's Shift-JIS names after the system's
    // part read in UTF-8, as the system names them on the disk.
    const struct {
        const char* folder;
        const char* shown;
    } cases[] = {
        {"/home/player/product/image\\", "/home/player/product/image/"},
        {"/home/jos\xc3\xa9/.local/share\\Quendrath\\TAVIMORA\\product\\image\\",
         "/home/jos\xc3\xa9/.local/share/Quendrath/TAVIMORA/product/image/"},
        {"/home/player/\x8e\x52\x93\x63\\image\\", "/home/player/\xe5\xb1\xb1\xe7\x94\xb0/image/"},
        {"/home/caf\xe9/a\\b/Quendrath\\TAVIMORA\\product\\image\\",
         "/home/caf\xe9/a\\b/Quendrath/TAVIMORA/product/image/"},
    };
    for (const auto& c : cases) {
        settings_.imageFolder = c.folder;
        Open();
        EXPECT_EQ(Dialog().GetSystemText(kLauncherPictureFolderText), c.shown);
        EXPECT_EQ(settings_.imageFolder, c.folder) << "the setting itself is kept";
    }
    // An underscore is drawn: the folder's box differs from the same name with a space in its place.
    auto box = [&](const std::string& folder) {
        settings_.imageFolder = folder;
        Open();
        const std::vector<std::uint32_t> pixels = Dialog().Snapshot();
        const Rect<int> r = Dialog().ControlRect(kLauncherPictureFolderText);
        std::vector<std::uint32_t> inside;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) inside.push_back(pixels[std::size_t(y) * 668 + std::size_t(x)]);
        return inside;
    };
    EXPECT_NE(box("C:\\my_pictures\\"), box("C:\\my pictures\\"));
}

// A folder or page that does not open (no xdg-open, or one that ends with a fault) shows nothing in the window:
// its picture is the one the same press leaves when the open works. The reason goes to stderr; the window stays.
TEST_F(LauncherWindowTest, AFolderOrPageThatDoesNotOpenShowsNothing) {
    const fs::path bin = fs::temp_directory_path() / ("launcher_opener_" + std::to_string(getpid()));
    fs::remove_all(bin);
    fs::create_directories(bin);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    // The window after pressing `button` with the stand-in xdg-open's script (none when null), and stderr.
    auto press = [&](const char* opener, int button, std::string& said) {
        fs::remove(bin / "xdg-open");
        if (opener) {
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << opener << "\n";
            fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        }
        settings_.sizes = {1, 1, 1, 2, 1, 1, 1, 1, 1};  // opening the window lowers the configured size's mark
        Open();
        testing::internal::CaptureStderr();
        Click(button);
        EXPECT_EQ(Run(), Os::kDialogOpen) << "the window stays";
        said = testing::internal::GetCapturedStderr();
        return Dialog().Snapshot();
    };
    const struct {
        const char* name;
        const char* opener;
        int button;
        const char* said;  // on stderr
    } cases[] = {
        {"no opener", nullptr, kLauncherOpenManual, "xdg-open"},
        {"the opener fails", "exit 3", kLauncherOpenPictureFolder, "xdg-open ended with status 3"},
        {"the opener fails on a page", "exit 4", kLauncherOpenWebPage, "xdg-open ended with status 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string said;
        const std::vector<std::uint32_t> failed = press(c.opener, c.button, said);
        EXPECT_NE(said.find("cannot open"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        const std::vector<std::uint32_t> opened = press("exit 0", c.button, said);
        EXPECT_EQ(said.find("cannot open"), std::string::npos) << said;
        EXPECT_TRUE(failed == opened) << "the window shows something of the failed open";
    }
    setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(bin);
}

}  // namespace
}  // namespace Tavimora::Testing
