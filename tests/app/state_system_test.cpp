// The system state's settings and run-time flags.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app_fixture.h"

namespace Tavimora::Testing {
namespace {

// The state is built without any window or engine object, and a new one is made for each test, so
// the defaults checked below are not disturbed by other tests.
class StateSystem : public ::testing::Test {
protected:
    TempHome home_;
    CAppState state_{nullptr};
};

// The values a player starts with when no file has been stored. Changing one of them also changes
// what the settings screen exports at first, so the table of expected cells there has to follow.
TEST_F(StateSystem, ANewStateHasTheDefaults) {
    EXPECT_EQ(state_.IsMenuLocked(), 1) << "the right-click menu stays off until a script unlocks it";
    EXPECT_EQ(state_.GetAutoWait(), 2500);
    EXPECT_FLOAT_EQ(state_.GetTextSpeed(), 0.5f);
    EXPECT_EQ(state_.GetScreenSize(), (Korvo::Point2D<int>(1024, 576)));
    EXPECT_EQ(state_.GetDisplayOption(), 1);
    EXPECT_EQ(state_.IsReadTextColored(), 1);
    EXPECT_EQ(state_.GetShutterSoundNum(), 1);
    EXPECT_EQ(state_.GetFreeShootingOption(), 1);
    EXPECT_EQ(state_.GetLastSaveSlot(), -1);
    EXPECT_EQ(state_.GetTermTakeNum(), 1);
    EXPECT_EQ(state_.GetMultiSample(), 4);
    EXPECT_FLOAT_EQ(state_.GetMaxParameter_ActivePassive(), 1000.0f);
    // The picture folder is derived from the save folder and already ends in a separator, so file
    // names can be appended to it directly.
    EXPECT_EQ(state_.GetImageFolder(), state_.GetSaveFolder() + "image\\");
    // The data folder joins the game's folders with the system's "/": all before it is the system's.
    EXPECT_NE(state_.GetSaveFolder().find("/Quendrath\\TAVIMORA\\product\\"), std::string::npos);
    std::string place;
    int code = 0;
    state_.GetDefaultLocation(place, code);
    EXPECT_EQ(place, "studio");
    EXPECT_EQ(code, 1);
    for (int take = 1; take <= 3; ++take) {
        EXPECT_EQ(state_.GetTakeLocation(take).place, "studio");
        EXPECT_EQ(state_.GetTakeLocation(take).placeId, 8);
        EXPECT_EQ(state_.GetTakeLocation(take).timeId, 1);
    }
}

// The switch affects only what is read: with music off, volume 0 reads as silence, and switching
// it on brings back the stored 0.6. Volumes are set as percentages and read as fractions, so 25
// becomes 0.25. Index 5 reads as full volume.
TEST_F(StateSystem, VolumesFollowTheirSwitches) {
    state_.SetBgmEnabled(0);
    EXPECT_FLOAT_EQ(state_.GetVolume(0), 0.0f);
    state_.SetBgmEnabled(1);
    EXPECT_FLOAT_EQ(state_.GetVolume(0), 0.6f) << "the stored volume stays while switched off";
    EXPECT_FLOAT_EQ(state_.GetVolume(1), 0.7f);
    EXPECT_FLOAT_EQ(state_.GetVolume(2), 0.5f);
    EXPECT_FLOAT_EQ(state_.GetVolume(5), 1.0f);
    state_.SetSeVolume(25);
    EXPECT_FLOAT_EQ(state_.GetSeVolume(), 0.25f);
}

// Releasing the skip lock does not bring skip mode back; it has to be switched on again.
TEST_F(StateSystem, LocksAndSessionFlags) {
    state_.SetSkipMode(1);
    state_.SetSkipLock(1);
    EXPECT_EQ(state_.IsSkipLocked(), 1);
    state_.SetSkipLock(0);
    EXPECT_EQ(state_.IsSkipMode(), 0) << "a skip lock switches skip mode off";
    state_.SetSkipLock(1);
    state_.SetRestartRequested(1);
    // Resetting is not the same as starting afresh: it leaves the menu unlocked, whereas a new
    // state has it locked, and it marks the state as rebooted.
    state_.ResetSessionFlags();
    EXPECT_EQ(state_.IsSkipLocked(), 0);
    EXPECT_EQ(state_.IsMenuLocked(), 0);
    EXPECT_EQ(state_.IsRestartRequested(), 0);
    EXPECT_EQ(state_.IsReboot(), 1);
    // The mode is stored as given, while IsSaveMode reduces any such non-zero value to 1, so
    // callers that need the exact mode have to use GetSaveMode.
    state_.SetSaveMode(5);
    EXPECT_EQ(state_.IsSaveMode(), 1);
    EXPECT_EQ(state_.GetSaveMode(), 5);
}

// An empty name is ignored and does not clear the folder, so code that appends file names still
// gets a usable path.
TEST_F(StateSystem, AnEmptyPictureFolderChangesNothing) {
    state_.SetImageFolder("E:\\pics\\");
    state_.SetImageFolder("");
    EXPECT_EQ(state_.GetImageFolder(), "E:\\pics\\");
}

// Entries are keyed by slot: the second entry for slot 2 overwrites the first, so three calls
// leave a count of 2.
TEST_F(StateSystem, TheSaveIndexReplacesASlotsEntry) {
    auto entry = [](int slot, const std::string& episode) {
        SaveIndexRecord r;
        r.slot = slot;
        r.episodePicture = episode;
        return r;
    };
    state_.SetSaveIndex(2, entry(2, "a.png"));
    state_.SetSaveIndex(2, entry(2, "b.png"));
    state_.SetSaveIndex(0, entry(0, "c.png"));
    // Starts with an entry for slot 9 to show that copying replaces the target. A merge would
    // leave three entries.
    SaveIndex index{{9, {}}};
    state_.CopySaveIndex(index);
    EXPECT_EQ(state_.GetSaveCount(), 2);
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index[2].episodePicture, "b.png");
}

// The first name's codes come before the last name's. A code is the lead byte times 256 plus the
// second byte, so the bytes 0x91 and 0xBE give 0x91BE, and the single byte of "A", 0x41, gives
// 0x4100.
TEST_F(StateSystem, NameGlyphsAreTheDoubleByteCodesOfBothNames) {
    state_.SetFirstName("太郎");
    state_.SetLastName("A");
    // "太" 0x91BE, "郎" 0x9859; a lone last byte pairs with 0.
    EXPECT_EQ(state_.GetNameGlyphCodes(), (std::vector<int>{0x91BE, 0x9859, 0x4100}));
}

// A mark belongs to the pair of script name and text number, so neither the same number in another
// script nor another number in the same script counts as read.
TEST_F(StateSystem, ReadMarksArePerScript) {
    state_.MarkTextRead("ep01", 4);
    EXPECT_EQ(state_.IsTextRead("ep01", 4), 1);
    EXPECT_EQ(state_.IsTextRead("ep02", 4), 0);
    EXPECT_EQ(state_.IsTextRead("ep01", 5), 0);
}

}  // namespace
}  // namespace Tavimora::Testing
