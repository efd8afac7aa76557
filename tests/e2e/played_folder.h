// The data folder the playthrough leaves: data/playthrough.input played once from a fresh folder to its last
// frame (the ending cleared, slot 1 saved, the outfit and picture folders as a player's), by
// PlaythroughRunTest.ARunOnAFreshFolderEndsCleanAndIsKept, into a folder kept under the build folder. ctest runs
// that test first (the fixture `played_folder`); the tests that start from a player's folder after the story copy
// this one, and the playthrough's own test compares its run with it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace tavimora_e2e {

inline const std::filesystem::path kPlayedRoot = TAVIMORA_PLAYED_FOLDER;
// The run's XDG_DATA_HOME: its config.dat names the picture folder inside it. Its name has a character that
// Shift-JIS lacks: the game keeps the folder as the system names it.
inline const std::filesystem::path kPlayedData = kPlayedRoot / "données";
// The screens its script keeps, its last frame as last.bmp.
inline const std::filesystem::path kPlayedScreens = kPlayedRoot / "screens";
// What the run printed on stdout and stderr.
inline const std::filesystem::path kPlayedOut = kPlayedRoot / "run.out";
inline const std::filesystem::path kPlayedErr = kPlayedRoot / "run.err";
// Written last, when the run ended cleanly.
inline const std::filesystem::path kPlayedDone = kPlayedRoot / "done";

// The kept folder is there and was played by the game as it is built now (not by an older build).
inline ::testing::AssertionResult PlayedFolderIsCurrent() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(kPlayedDone, ec))
        return ::testing::AssertionFailure()
               << kPlayedRoot << " holds no clean playthrough: ctest plays it first (fixture played_folder); run "
               << "PlaythroughRunTest.ARunOnAFreshFolderEndsCleanAndIsKept before this test";
    if (fs::last_write_time(kPlayedDone, ec) < fs::last_write_time(TAVIMORA_EXE, ec))
        return ::testing::AssertionFailure()
               << kPlayedRoot << " was played by an older build of the game: run "
               << "PlaythroughRunTest.ARunOnAFreshFolderEndsCleanAndIsKept again";
    return ::testing::AssertionSuccess();
}

}  // namespace tavimora_e2e
