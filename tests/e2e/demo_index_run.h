// Whole-game runs that reach a screen through the demo screen index and keep their last frame.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "game_process.h"
#include "screens/demo_index/task_demo_index.h"
#include "screenshot.h"

namespace tavimora_e2e {

// The index row (from 0) of the first row that opens `task`; -1 when no row does.
inline int DemoIndexRowOf(const std::string& task) {
    const auto& rows = Tavimora::DemoIndexRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (task == rows[i].task) return int(i);
    return -1;
}

// F10 at frame `start`, Down every 12 frames (the index repeats a held key at most every 150 ms) to the row,
// Return; `returnFrame` is the frame of the Return (docs/formats.md: the screen is on top two frames later).
inline std::string DemoRowKeys(int row, int start, int* returnFrame) {
    std::string s = std::to_string(start) + " key down 68\n" + std::to_string(start + 1) + " key up 68\n";
    int f = start + 7;
    for (int i = 0; i < row; ++i, f += 12)
        s += std::to_string(f) + " key down 208\n" + std::to_string(f + 1) + " key up 208\n";
    s += std::to_string(f) + " key down 28\n" + std::to_string(f + 1) + " key up 28\n";
    *returnFrame = f;
    return s;
}

// The pointer parked in a corner, then the row opened from frame 5.
inline std::string OpenDemoRowScript(int row, int* returnFrame) {
    return "2 move 1000 570\n" + DemoRowKeys(row, 5, returnFrame);
}

class DemoIndexRunTest : public GameProcessTest {
protected:
    // Runs the game headless for `frames` frames with the input script and reads its last frame back; the
    // picture is kept as build/screenshots/<keepPrefix><tag>.bmp.
    Screenshot RunTo(const std::string& tag, const std::string& script, int frames, const std::string& keepPrefix) {
        EXPECT_EQ(Play(tag, script, frames), 0) << Err(tag);
        return Kept(tag, keepPrefix);
    }
    // A frame a run kept as <name>.bmp (its last frame, or one its script's "N screenshot NAME.bmp" line
    // named), read back; kept as build/screenshots/<keepPrefix><name>.bmp.
    Screenshot Kept(const std::string& name, const std::string& keepPrefix) {
        namespace fs = std::filesystem;
        const fs::path shot = root_ / (name + ".bmp");
        Screenshot picture;
        EXPECT_TRUE(ReadBmp(shot, picture)) << shot;
        std::error_code ec;
        const fs::path kept = fs::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots";
        fs::create_directories(kept, ec);
        fs::copy_file(shot, kept / (keepPrefix + name + ".bmp"), fs::copy_options::overwrite_existing, ec);
        return picture;
    }
};

}  // namespace tavimora_e2e
