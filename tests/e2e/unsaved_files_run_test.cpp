// A picture or an outfit the disk does not take, in whole headless runs opened from the demo screen index: the
// free shooting mode's picture folder that takes only part of a picture (a file size limit on the game, which
// cuts the write short as a full disk does) or that is not a folder, and the dress-up screen's saved outfit
// whose file cannot be written. Nothing is left half-written under a name the game reads and the run goes on.
// A picture that was not kept shows nothing (a line on stderr names it): the failing run's frame is the frame
// of a run that saved, once the saved picture's preview has spun away. An outfit that was not kept is said on
// the screen: that run's frame differs from a run that saved, in the band of the message only.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo_index_run.h"
#include "fps/demo/fps_free_demo.h"

namespace {

namespace fs = std::filesystem;
using tavimora_e2e::Screenshot;

std::string UnsavedClick(int frame, int x, int y) {
    return std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " down left\n" + std::to_string(frame + 2) + " up left\n";
}

// Pixels that differ between two frames inside rows [top, bottom), and outside them.
struct UnsavedDifference {
    int inside = 0, outside = 0;
};
UnsavedDifference CompareFrames(const Screenshot& a, const Screenshot& b, int top, int bottom) {
    UnsavedDifference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) ++(y >= top && y < bottom ? d.inside : d.outside);
    return d;
}

class UnsavedFilesRunTest : public tavimora_e2e::DemoIndexRunTest {
protected:
    // A run whose game may write files of at most `fileLimit` bytes (0: no limit); its last frame, when it
    // could be kept.
    Screenshot RunLimited(const std::string& tag, const std::string& script, int frames, rlim_t fileLimit) {
        const fs::path input = root_ / (tag + ".input");
        std::ofstream(input) << script;
        std::vector<std::string> options = {"--headless", "--frames", std::to_string(frames), "--input",
                                            input.string(), "--local-time", "20260401100000"};
        if (fileLimit == 0) {
            options.push_back("--screenshot");
            options.push_back((root_ / (tag + ".bmp")).string());
        }
        // The game inherits the limit, and the past-the-limit signal ignored, so its writes fail instead.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        void (*savedSignal)(int) = SIG_DFL;
        if (fileLimit != 0) {
            const rlimit limit{fileLimit, saved.rlim_max};
            savedSignal = signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const pid_t pid = Spawn(options, tag);
        if (fileLimit != 0) {
            setrlimit(RLIMIT_FSIZE, &saved);
            signal(SIGXFSZ, savedSignal);
        }
        EXPECT_EQ(Wait(pid), 0) << Err(tag);
        for (const char* report : {"ERROR: AddressSanitizer", "runtime error:"})
            EXPECT_EQ(Err(tag).find(report), std::string::npos) << Err(tag);
        Screenshot frame;
        if (fileLimit == 0) frame = Kept(tag, "unsaved-");
        return frame;
    }
    std::vector<std::string> Listing(const fs::path& folder) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(UnsavedFilesRunTest, APictureTheFolderCannotTakeLeavesNothingAndShowsNothing) {
    const auto& rows = Tavimora::DemoIndexRows();
    int row = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].setUp == &Tavimora::SetUpFreeShoot) row = int(i);
    ASSERT_GE(row, 0);
    int p = 0;
    const std::string opening = tavimora_e2e::OpenDemoRowScript(row, &p);
    // docs/formats.md, "Free shooting demo timeline": the task's first frame F is two frames after the Return;
    // the left button takes pictures from F + 60. The spinning preview of a saved picture is gone 35 frames
    // after the save (the click's next frame); the crosshair is back 6 frames after it.
    const int click = p + 2 + 90, frames = click + 60;
    const std::string script = opening + std::to_string(click - 5) + " move 700 400\n" + std::to_string(click) + " down left\n" +
                               std::to_string(click + 1) + " up left\n";
    const fs::path images = Product() / "image";

    const Screenshot saved = RunLimited("saved", script, frames, 0);
    ASSERT_EQ(Listing(images).size(), 1u) << "the run that saves its picture";
    fs::remove_all(images);

    // The picture folder named by the settings is a file.
    fs::create_directories(Product());
    std::ofstream(images) << "not a folder";
    const Screenshot notFolder = RunLimited("notfolder", script, frames, 0);
    EXPECT_NE(Err("notfolder").find("FPS: the picture"), std::string::npos) << Err("notfolder");
    EXPECT_TRUE(fs::is_regular_file(images));
    EXPECT_EQ(fs::file_size(images), 12u) << "the file in the folder's place is left as it was";
    for (const std::string& name : Listing(Product())) EXPECT_EQ(name.find(".bmp"), std::string::npos) << name;
    ASSERT_FALSE(notFolder.bgr.empty());
    ASSERT_FALSE(saved.bgr.empty());
    // No text: the frame is the saved run's, whose preview is gone by now.
    const UnsavedDifference shot = CompareFrames(notFolder, saved, 440, 500);
    EXPECT_EQ(shot.inside, 0) << "something shown at the foot of the viewfinder where the picture failed";
    EXPECT_EQ(shot.outside, 0);
    fs::remove(images);

    // Only 256 KiB of the 689 KiB picture fit: the write fails in the middle, and neither the cut picture nor
    // its temporary file is left in the folder.
    RunLimited("cutshort", script, frames, 256 * 1024);
    EXPECT_TRUE(Listing(images).empty()) << Listing(images).front();
    EXPECT_NE(Err("cutshort").find("FPS: the picture"), std::string::npos) << Err("cutshort");
    EXPECT_NE(Err("cutshort").find("nothing is kept"), std::string::npos) << Err("cutshort");
}

TEST_F(UnsavedFilesRunTest, AnOutfitItsFileCannotTakeStaysUnsavedAndIsSaidOnScreen) {
    // Planning one take (the demo has outfits in slots 1 and 3): take 1's coordinate button, the "my
    // coordinates" group, its save mode, slot 2's row and the save button (docs/formats.md, "Playthrough
    // timeline"): the empty slot takes the outfit worn at once.
    const int row = tavimora_e2e::DemoIndexRowOf("COORDINATE") + 1;
    ASSERT_GT(row, 0);
    int f = 0;
    std::string script = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2 + 30;
    const int save = f + 260;
    script += UnsavedClick(f, 320, 164) + UnsavedClick(f + 110, 69, 438) + UnsavedClick(f + 160, 72, 313) +
              UnsavedClick(f + 210, 200, 148) + UnsavedClick(save, 588, 484);
    const int frames = save + 60;
    const fs::path outfits = Product() / "mycoordinate.dat";

    const Screenshot saved = RunLimited("outfit", script, frames, 0);
    std::ifstream written(outfits, std::ios::binary);
    const int slots = written.get();
    EXPECT_EQ(slots, 3) << "slots 1, 2 and 3 saved";
    fs::remove_all(Product());

    // The file cannot be written: a folder with files in it stands at its name, and another at the name it
    // would be set aside as.
    fs::create_directories(Product() / "mycoordinate.dat" / "inside");
    fs::create_directories(Product() / "mycoordinate.dat.bad" / "inside");
    const Screenshot refused = RunLimited("refused", script, frames, 0);
    EXPECT_TRUE(fs::is_directory(outfits / "inside"));
    EXPECT_NE(Err("refused").find("mycoordinate.dat failed; the old file is kept"), std::string::npos)
        << Err("refused");
    ASSERT_FALSE(refused.bgr.empty());
    ASSERT_FALSE(saved.bgr.empty());
    // The message across the middle of the screen; above it slot 2's row stays dim, as an empty slot's.
    const UnsavedDifference d = CompareFrames(refused, saved, 264, 314);
    EXPECT_GT(d.inside, 500) << "no message where the outfit failed";
    int dimDigits = 0;  // slot 2's number, drawn at (23, 5) and (33, 5) on its row at (96, 136)
    for (int y = 136; y < 160; ++y)
        for (int x = 110; x < 140; ++x) dimDigits += refused.At(x, y) != saved.At(x, y);
    EXPECT_GT(dimDigits, 10) << "slot 2's row shown as filled";
}

}  // namespace
