// Places by time of day, takes, clients and their best results, endings, outfits and poses.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/system_files_format.h"
#include "app_fixture.h"

namespace Tavimora::Testing {
namespace {

// The two-part setup lets tests write files through state_ and then look at them, or at the folder
// they lie in, through home_.
class StatePlaces : public ::testing::Test {
protected:
    // Returns a copy of the record as free play lists it. The mode is left at 0 afterwards, so a
    // test that needs free play has to switch it on again after calling this.
    LocationRecord Place(const std::string& name) {
        LocationTable places;
        state_.SetFreeFpsMode(1);
        state_.GetLocationList(places);
        state_.SetFreeFpsMode(0);
        return places[name];
    }
    TempHome home_;
    CAppState state_{nullptr};
};

// The four arguments carry the codes 1, 2, 4 and 8. Their sum is kept for the turn, while the
// lasting bits and flags follow a stricter rule: 2 and 8 give 10 and flags 1 and 3, but 1 together
// with 2 gives a turn value of 3 and only bit 1.
TEST_F(StatePlaces, OpeningAPlaceByTimeOfDay) {
    const struct {
        int t1, t2, t4, t8;
        int times, bits;
        int flags[4];
    } cases[] = {
        {1, 2, 0, 0, 3, 1, {1, 0, 0, 0}},  // code 1 takes the place of any other time
        {0, 2, 0, 8, 10, 10, {0, 1, 0, 1}},
        {0, 0, 4, 0, 4, 4, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        // A new state per case, because a place already opened in this turn would not take the
        // next case's times.
        CAppState state(nullptr);
        EXPECT_EQ(state.SetLocationPlaceTime("park", c.t1, c.t2, c.t4, c.t8), 0);
        LocationTable places;
        state.GetLocationList(places);
        const LocationRecord& park = places["park"];
        EXPECT_EQ(park.timesThisTurn, c.times);
        EXPECT_EQ(park.openCount, 1);
        EXPECT_EQ(park.newFlag, 1);
        EXPECT_EQ(park.timeBits, c.bits);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(park.timeFlags[i], c.flags[i]) << i;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(state.IsPublicLocation("park", i), c.flags[i]);
    }
}

// A second opening in the same turn still returns 0 but is ignored: the turn value stays 2 and the
// count stays 1. Only after ClearLocationPlaceTime does opening count again, and then the new time
// joins the earlier one, 2 and 4 making 6.
TEST_F(StatePlaces, APlaceOpensOnceATurn) {
    EXPECT_EQ(state_.SetLocationPlaceTime("cafe", 0, 2, 0, 0), 0);
    EXPECT_EQ(state_.SetLocationPlaceTime("cafe", 0, 0, 4, 0), 0);
    EXPECT_EQ(Place("cafe").timesThisTurn, 2);
    EXPECT_EQ(Place("cafe").openCount, 1);
    state_.ClearLocationPlaceTime();
    EXPECT_EQ(state_.SetLocationPlaceTime("cafe", 0, 0, 4, 0), 0);
    EXPECT_EQ(Place("cafe").openCount, 2);
    EXPECT_EQ(Place("cafe").timeBits, 6);
    state_.UpdateNewMarks();
    EXPECT_EQ(Place("cafe").newFlag, 0) << "only the first opening is new";
    state_.CommitPublicLocation();
    EXPECT_EQ(Place("cafe").openCount, 3);
    // An unknown place is refused with -1 and asking about it answers 0, as does a time index
    // beyond 3.
    EXPECT_EQ(state_.SetLocationPlaceTime("moon", 1, 0, 0, 0), -1);
    EXPECT_EQ(state_.IsPublicLocation("moon", 0), 0);
    EXPECT_EQ(state_.IsPublicLocation("cafe", 4), 0);
}

// Outside free play the list reports this place as closed although opening it was requested. In
// free play it shows time 8 and a fixed-looking count of 100, which does not come from the single
// opening made here.
TEST_F(StatePlaces, TheLiveStageIsClosedOutsideFreePlay) {
    state_.SetLocationPlaceTime("livestage", 0, 0, 0, 8);
    LocationTable places;
    state_.GetLocationList(places);
    EXPECT_EQ(places["livestage"].timesThisTurn, 0);
    EXPECT_EQ(places["livestage"].openCount, 0);
    state_.SetFreeFpsMode(1);
    state_.GetLocationList(places);
    EXPECT_EQ(places["livestage"].timesThisTurn, 8);
    EXPECT_EQ(places["livestage"].openCount, 100);
}

// Takes are given a time code and store a time id, so 8 becomes id 4. The default place works the
// other way round: it is set by ids and read back as a name and a code, so place 1 with time 3
// gives "beach" and code 4. Ids 9 and 7 are out of range and leave both unchanged.
TEST_F(StatePlaces, TakesAndTheDefaultPlace) {
    state_.SetTakeLocation(2, "school", 8);
    EXPECT_EQ(state_.GetTakeLocation(2).placeId, 7);
    EXPECT_EQ(state_.GetTakeLocation(2).timeId, 4);
    // The name is stored even when it is unknown, so name and id can disagree afterwards. 3 is not
    // one of the single codes 1, 2, 4 and 8.
    state_.SetTakeLocation(2, "moon", 3);
    EXPECT_EQ(state_.GetTakeLocation(2).place, "moon");
    EXPECT_EQ(state_.GetTakeLocation(2).placeId, 7) << "an unknown place keeps the id";
    EXPECT_EQ(state_.GetTakeLocation(2).timeId, 4) << "an unknown time code keeps the time";
    state_.SetDefaultLocation(1, 3);
    state_.SetDefaultLocation(9, 7);
    std::string place;
    int code = 0;
    state_.GetDefaultLocation(place, code);
    EXPECT_EQ(place, "beach");
    EXPECT_EQ(code, 4);
}

// The rows build on each other, as they all go to client 7. Each field keeps its own best, so the
// record can mix results from different plays: after the second row it has the score 5000 of the
// first and the client score 400 of the second. For ranks the smaller number is better, with SS as
// 1.
TEST_F(StatePlaces, ClientResultsKeepTheBest) {
    const struct {
        unsigned combo, clientScore, score;
        const char* letter;
        AchievedClientRecord expected;
    } results[] = {
        {10, 300, 5000, "B", {7, 10, 300, 5000, 4}},
        {7, 400, 4000, "A", {7, 10, 400, 5000, 3}},
        {12, 100, 100, "D", {7, 12, 400, 5000, 3}},
        {0, 0, 0, "Z", {7, 12, 400, 5000, 3}},
        {0, 0, 0xFFFFFFF0u, "SS", {7, 12, 400, 0xFFFFFFF0u, 1}},
    };
    for (const auto& r : results) {
        state_.AddAchievedCliant(7, r.combo, r.clientScore, r.score, r.letter);
        EXPECT_EQ(state_.GetAchievedClient(7), r.expected) << r.letter;
    }
    EXPECT_EQ(state_.GetAchievedClients().size(), 1u);
}

// D is rank 6, the worst of those seen here, yet a first result has no earlier rank to beat and is
// stored. Asking for a client without a record returns an empty record.
TEST_F(StatePlaces, AFirstResultIsRecordedWhateverItsRank) {
    state_.AddAchievedCliant(1, 3, 30, 300, "D");
    EXPECT_EQ(state_.IsClientAchieved(1), 1);
    EXPECT_EQ(state_.GetAchievedClient(1).rank, 6u);
    state_.AddAchievedCliant(2, 3, 30, 300, "E");
    EXPECT_EQ(state_.IsClientAchieved(2), 0) << "a letter without a rank records nothing";
    EXPECT_EQ(state_.GetAchievedClient(2), AchievedClientRecord{});
}

// A client has to be registered before it can receive parameters or be selected; both calls return
// 0 for the unknown client 6. Registering the same number again replaces the whole entry, so
// parameters have to be added after it.
TEST_F(StatePlaces, RegisteredClients) {
    state_.AddCliant(5, "a", "b", "c", "d", "e", "f");
    EXPECT_EQ(state_.AddClientParameter(5, 10, 20, 30, 400), 1);
    EXPECT_EQ(state_.AddClientParameter(6, 1, 1, 1, 1), 0);
    EXPECT_EQ(state_.SetClient(6), 0);
    EXPECT_EQ(state_.SetClient(5), 1);
    EXPECT_EQ(state_.GetCurrentClient().texts[2], "c");
    EXPECT_EQ(state_.GetCurrentClient().values[1], 20);
    state_.AddCliant(5, "g", "h", "i", "j", "k", "l");
    EXPECT_EQ(state_.GetClient(5).values[1], 0) << "registering again drops the parameters";
    EXPECT_EQ(state_.IsCurrentClientAchieved(), 0);
}

// The menu lock is opened first because a new state starts locked, and a locked menu makes the
// answer 0 whatever has been cleared.
TEST_F(StatePlaces, AllEndingsClearedCountsOnlyThisRunsEndings) {
    state_.SetMenuLock(0);
    EXPECT_EQ(state_.IsAllEndingsCleared(), 1) << "no ending registered, none cleared";
    state_.AddEnding(1, "end_a", "");
    // The number 1 is already taken, so this entry is dropped and end_a remains. Otherwise
    // clearing end_a and end_b could not complete the list at the end.
    state_.AddEnding(1, "end_other", "");
    EXPECT_EQ(state_.GetEndingList().size(), 1u);
    state_.AddEnding(2, "end_b", "");
    // Names cleared in an older run that no script registers now do not stand in for end_b.
    state_.AddClearEnding("end_a");
    state_.AddClearEnding("end_old");
    // Two endings are registered and two names are cleared, yet the answer is 0: the names have to
    // be matched one by one, as comparing the counts would give the wrong result.
    EXPECT_EQ(state_.GetClearEndingCount(), 2);
    EXPECT_EQ(state_.IsAllEndingsCleared(), 0);
    state_.AddClearEnding("end_b");
    state_.AddClearEnding("end_b");
    EXPECT_EQ(state_.IsAllEndingsCleared(), 1);
    state_.SetMenuLock(1);
    EXPECT_EQ(state_.IsAllEndingsCleared(), 0);
}

// An empty slot returns -1, whereas a saved slot returns 0 even for a part it does not hold, which
// then comes back as empty strings. Part 2 is special: its texture is the skin name passed when
// saving.
TEST_F(StatePlaces, OutfitsBySlot) {
    // Filled beforehand to show that the outputs are cleared even when the call fails.
    std::string model = "x", texture = "y";
    EXPECT_EQ(state_.GetMyCoordinatePart(1, 4, model, texture), -1);
    EXPECT_EQ(model, "");
    EXPECT_EQ(texture, "");
    EXPECT_EQ(state_.SaveMyCoordinate(1, {{4, {1, "t.mdl", "m/t.mdl", "m/t_red"}}}, "skin_x"), 1);
    EXPECT_EQ(state_.GetMyCoordinatePart(1, 4, model, texture), 0);
    EXPECT_EQ(texture, "m/t_red");
    EXPECT_EQ(state_.GetMyCoordinatePart(1, 5, model, texture), 0);
    EXPECT_EQ(model, "");
    EXPECT_EQ(state_.GetMyCoordinatePart(1, 2, model, texture), 0);
    EXPECT_EQ(texture, "skin_x");
    state_.DeleteMyCoordinate(1);
    EXPECT_EQ(state_.GetMyCoordinatePart(1, 4, model, texture), -1);
}

// The file size serves as the measure: if a query inserted a record for the unknown place or pose,
// as indexing a map would, the second file would be longer.
TEST_F(StatePlaces, AskingForAPoseAddsNothing) {
    ASSERT_EQ(state_.WriteMotionFile(), 0);
    const auto size = std::filesystem::file_size(home_.ProductFolder() / "motion.dat");
    EXPECT_EQ(state_.IsPoseUnlocked("moon", 9, 9), 0);
    EXPECT_EQ(state_.IsPoseUnlocked("park", 1, 9), 0);
    ASSERT_EQ(state_.WriteMotionFile(), 0);
    EXPECT_EQ(std::filesystem::file_size(home_.ProductFolder() / "motion.dat"), size);
    // UnlockPose is given a take, not a place, so the take's location has to be set first.
    state_.SetTakeLocation(3, "park", 2);
    state_.UnlockPose(3, 2, 1);
    EXPECT_EQ(state_.IsPoseUnlocked("park", 2, 1), 1);
}

// The second state has only the file to learn these poses from, so the round trip covers both
// writing and reading. The same pose asked for at another place stays locked, which shows that
// records are kept apart by place.
TEST_F(StatePlaces, EveryPoseRecordIsReadEvenBeyondTheDefaultTable) {
    // A place outside the eight, as an extension of the scripts makes it: its record is not lost.
    state_.SetTakeLocation(1, "pool", 1);
    state_.UnlockPose(1, 1, 2);
    state_.SetTakeLocation(2, "beach", 1);
    state_.UnlockPose(2, 3, 3);
    ASSERT_EQ(state_.WriteMotionFile(), 0);
    CAppState back(nullptr);
    ASSERT_EQ(back.ReadMotionFile(), 0);
    EXPECT_EQ(back.IsPoseUnlocked("pool", 1, 2), 1);
    EXPECT_EQ(back.IsPoseUnlocked("beach", 3, 3), 1);
    EXPECT_EQ(back.IsPoseUnlocked("studio", 3, 3), 0);
}

TEST_F(StatePlaces, ALocationFileAddsUnknownPlaces) {
    // The file is written by hand here, and fopen does not create missing folders.
    std::filesystem::create_directories(home_.ProductFolder());
    LocationTable places;
    places["pool"].openCount = 4;
    const RecordBytes bytes = WriteLocationDat(places);
    std::FILE* f = std::fopen((home_.ProductFolder() / "location.dat").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Opened before the file is read, so that the check below can tell merging from replacing the
    // table.
    state_.SetLocationPlaceTime("park", 0, 2, 0, 0);
    ASSERT_EQ(state_.ReadLocationFile(), 0);
    EXPECT_EQ(Place("pool").openCount, 4);
    EXPECT_EQ(Place("park").openCount, 1) << "places the file does not name keep their values";
}

// With no parameters the offset from the given point is the same on both axes: 10+167=177 and
// 20+167=187.
TEST_F(StatePlaces, ThePositionChartWithoutParametersIsAtItsCentre) {
    const Korvo::Vector2D p = state_.CalcPositionPoint({10.0f, 20.0f});
    EXPECT_FLOAT_EQ(p.x, 177.0f);
    EXPECT_FLOAT_EQ(p.y, 187.0f);
}

}  // namespace
}  // namespace Tavimora::Testing
