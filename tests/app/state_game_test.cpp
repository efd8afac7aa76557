// The play state: text history lines, script values, takes, ranks and light.
#include <gtest/gtest.h>

#include "app/game_state.h"
#include "files_fixture.h"

namespace Tavimora::Testing {
namespace {

// The count is in copies of the string, not in bytes: 600 copies of a two-byte character make 1200
// bytes. Zero or a negative count gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The constructor body runs after the members are built, so the address of script_ is already
// valid there. script_ is declared before game_ and therefore outlives it, which matters because
// game_ writes through that pointer.
class StateGame : public ::testing::Test {
protected:
    StateGame() { game_.SetScriptValues(&script_); }
    // Copies only the text of the entries, so comparisons made with it say nothing about kind or
    // voice.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const BacklogEntry& e : game_.GetBacklog()) lines.push_back(e.text);
        return lines;
    }
    TempHome home_;
    ScriptValuesDouble script_;
    CAppGameState game_{nullptr};
};

// A column is one character, whether it takes one byte or two: 30 of either kind split into 22 and
// 8. Two things may run past the limit: a closing mark, which becomes the 23rd character, and a
// ruby, whose two base characters after 21 others also make 23. Breaks with no text around them
// add no entries.
TEST_F(StateGame, BacklogLinesHoldAtMost22Columns) {
    const std::string a = "あ", i = "い", maru = "。";
    const std::string lead(1, '\x82');
    const std::string ruby = "@{よみがなのながいもの}漢字@";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"30 two-byte characters", Repeat(a, 30), {Repeat(a, 22), Repeat(a, 8)}},
        {"a closing mark stays on its line", Repeat(a, 22) + maru + Repeat(i, 3), {Repeat(a, 22) + maru, Repeat(i, 3)}},
        {"CR LF ends a line", a + a + "\r\n" + i, {a + a, i}},
        {"only line breaks", "\r\n\n\r", {}},
        {"leading breaks are skipped", "\n\n" + a, {a}},
        {"single-byte text", Repeat("x", 25), {Repeat("x", 22), "xxx"}},
        {"a ruby counts its base and is never split", Repeat(a, 21) + ruby + i, {Repeat(a, 21) + ruby, i}},
        {"a text ending in a lead byte", a + lead, {a + lead}},
        {"half-width katakana are single columns", Repeat("\xB1", 30), {Repeat("\xB1", 22), Repeat("\xB1", 8)}},
        {"a zero byte ends the text", a + std::string(1, '\0') + i, {a}},
    };
    for (const auto& c : cases) {
        // The backlog grows with each added text, so it is emptied to leave only the lines of the
        // current case.
        game_.ClearBacklog();
        game_.AddBacklogText(1, c.text, "");
        EXPECT_EQ(Lines(), c.lines) << c.what;
    }
}

// Thirty characters give two lines per text, so entries 0 and 1 belong to the first text and
// entries 2 and 3 to the second. The second text has kind 1, and its voice name is dropped even on
// its first line.
TEST_F(StateGame, OnlyTheFirstLineOfASpokenTextKeepsItsVoice) {
    game_.AddBacklogText(0, Repeat("あ", 30), "voice_01");
    game_.AddBacklogText(1, Repeat("あ", 30), "voice_02");
    const std::vector<BacklogEntry>& log = game_.GetBacklog();
    // A fatal check, because the lines below index up to entry 3.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].voice, "voice_01");
    EXPECT_EQ(log[1].voice, "");
    EXPECT_EQ(log[2].voice, "");
    EXPECT_EQ(log[3].voice, "");
    EXPECT_EQ(log[2].kind, 1);
}

// The limit counts bytes and can cut a character in half. Of the 1200 bytes, 1023 are taken: 511
// whole characters and one lead byte. 511 characters fill 23 lines of 22 and leave 5, so the last
// line holds those 5 and the lone byte.
TEST_F(StateGame, AnOverlongTextIsTakenUpTo1023Bytes) {
    game_.AddBacklogText(1, Repeat("あ", 600), "");
    std::size_t bytes = 0;
    for (const std::string& line : Lines()) bytes += line.size();
    EXPECT_EQ(bytes, 1023u);
    EXPECT_EQ(Lines().back(), Repeat("あ", 5) + std::string(1, '\x82'));
}

// The best letter whose threshold the score reaches wins, so with every threshold at 0 a score of
// 0 is already SS. A score equal to a threshold counts as reaching it: 300 is A, while 250 lies
// between 200 and 300 and is B.
TEST_F(StateGame, RankLetters) {
    EXPECT_EQ(game_.GetRankLetter(0), "SS") << "all thresholds 0";
    EXPECT_EQ(game_.GetRankLetter(-1), "D");
    const struct {
        const char* letter;
        // D accepts a threshold, but it plays no part in the choice: D is what remains when no
        // other letter is reached, as 99 shows despite the 9999.
        int threshold;
    } thresholds[] = {{"C", 100}, {"B", 200}, {"A", 300}, {"S", 400}, {"SS", 500}, {"D", 9999}};
    for (const auto& t : thresholds) EXPECT_EQ(game_.SetRankParameter(t.letter, t.threshold), 1);
    EXPECT_EQ(game_.SetRankParameter("X", 1), 0);
    EXPECT_EQ(game_.GetRankParameter("X"), 0);
    const struct {
        int score;
        const char* letter;
    } scores[] = {{99, "D"}, {100, "C"}, {250, "B"}, {300, "A"}, {499, "S"}, {500, "SS"}, {-5000, "D"}};
    for (const auto& s : scores) EXPECT_EQ(game_.GetRankLetter(s.score), s.letter) << s.score;
}

// The first argument is the take, the second becomes grades[0] and the last becomes the score.
// Takes 0 and 4 are outside the range, so writing them changes nothing, and reading take 7 gives a
// score of 0.
TEST_F(StateGame, TakeResults) {
    game_.SetTakeResult(1, 1, 2, 3, 4, 5, 6, 7);
    game_.SetTakeResult(2, 2, 2, 2, 2, 2, 2, 2);
    EXPECT_EQ(game_.GetTakeResult(1).score, 7) << "take 2 keeps take 1";
    game_.SetTakeResult(3, 3, 3, 3, 3, 3, 3, 3);
    game_.SetTakeResult(0, 9, 9, 9, 9, 9, 9, 9);
    game_.SetTakeResult(4, 9, 9, 9, 9, 9, 9, 9);
    EXPECT_EQ(game_.GetTakeResult(3).score, 3);
    // Writing take 1 starts a new round, which is why the results of takes 2 and 3 are gone
    // afterwards.
    game_.SetTakeResult(1, 8, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(game_.GetTakeResult(1).grades[0], 8);
    EXPECT_EQ(game_.GetTakeResult(2).score, 0) << "take 1 clears takes 2 and 3";
    EXPECT_EQ(game_.GetTakeResult(3).score, 0);
    EXPECT_EQ(game_.GetTakeResult(7).score, 0);
}

// Skipping adds the gains of the takes to the parameters, which start at 0: 5+1=6, -2+1=-1, 3+1=4
// and 1+1=2. The gains are then cleared, so they cannot be added a second time, and both latest
// scores go back to 0.
TEST_F(StateGame, CommittingGainsAndSkippingAShoot) {
    game_.SetTakeParameter(1, 5, -2, 3, 1, 0, 0, 0, 0, 0);
    game_.SetTakeParameter(2, 1, 1, 1, 1, 0, 0, 0, 0, 0);
    game_.SetFpsLatestScore(500);
    game_.SetFpsLatestClientScore(40);
    game_.SetSkipFPS(1);
    EXPECT_EQ(game_.GetParameter_Mainstream(), 6);
    EXPECT_EQ(game_.GetParameter_Subculture(), -1);
    EXPECT_EQ(game_.GetParameter_Active(), 4);
    EXPECT_EQ(game_.GetParameter_Passive(), 2);
    EXPECT_EQ(game_.GetTakeParameter(1).gainMainstream, 0);
    EXPECT_EQ(game_.GetFpsLatestScore(), 0);
    EXPECT_EQ(game_.GetFpsLatestClientScore(), 0);
    EXPECT_EQ(game_.IsSkipFPS(), 1);
}

// Kind 1 is a string and kind 0 an integer. The second registration of "flag" neither adds an
// entry nor changes its kind, so the order of registration decides.
TEST_F(StateGame, AScriptValueKeepsItsFirstKind) {
    game_.AddScriptStringValue("flag");
    game_.AddScriptIntegerValue("flag");
    game_.AddScriptIntegerValue("day");
    ASSERT_EQ(game_.GetScriptValues().size(), 2u);
    EXPECT_EQ(game_.GetScriptValues()[0].kind, 1);
    EXPECT_EQ(game_.GetScriptValues()[1].kind, 0);
}

// The record has to be applied before the game continues, since ContinueGame takes its values from
// it. The kind selects which field is used: "day" is kind 0 and passes its integer, "place" is
// kind 1 and passes its string.
TEST_F(StateGame, ContinuingHandsTheSavedValuesToTheScripts) {
    SaveDatRecord saved;
    saved.scriptName = "ep02";
    saved.values = {{0, "day", 12, ""}, {1, "place", 0, "park"}};
    game_.ApplySaveRecord(saved);
    game_.ContinueGame();
    EXPECT_EQ(script_.integers["day"], 12);
    EXPECT_EQ(script_.strings["place"], "park");
    EXPECT_EQ(game_.GetResumeScript(), "ep02");
}

// Compares the file byte for byte with one built by hand, so a changed field order, width or
// default name fails here. Such a change would also affect how existing saves are read.
TEST_F(StateGame, AnEmptySaveHasTheDocumentedLayout) {
    ASSERT_EQ(game_.Save(), 0);
    RecordWriter expected(kSaveDatLimit);
    expected.U32(0);
    expected.String("");
    expected.U32(0);
    for (int i = 0; i < 4; ++i) expected.I32(0);
    expected.String("Prologue.png");
    expected.String("はじまり.png");
    expected.String("ep00.png");
    expected.I32(0);
    // Binary mode prevents line-end conversion, and the stream-buffer iterator used below does not
    // skip whitespace bytes, so the comparison sees the exact contents.
    std::ifstream in(home_.ProductFolder() / "save.dat", std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), expected.Bytes());
}

// Not everything is reset: the backlog, parameters and picture names return to their starting
// values, but the latest client score of 40 survives, unlike when a shoot is skipped.
TEST_F(StateGame, BeginningANewStory) {
    game_.AddBacklogText(0, "あ", "");
    game_.SetParameter_Active(9);
    game_.SetEpisodeName("ep05.png");
    game_.SetFpsLatestClientScore(40);
    game_.BeginGame();
    EXPECT_TRUE(game_.GetBacklog().empty());
    EXPECT_EQ(game_.GetParameter_Active(), 0);
    EXPECT_EQ(game_.GetEpisodeName(), "Prologue.png");
    EXPECT_EQ(game_.GetSavePointName(), "はじまり.png");
    EXPECT_EQ(game_.GetFpsLatestClientScore(), 40);
}

// The light's x and z are shifted by the target's: 10+5=15 and 30+5=35. The target's height of 9
// is ignored, so the light stays at height 20 and the scene target lies at height 0. The result is
// worked out on reading, leaving the stored position as it was.
TEST_F(StateGame, TheLightFollowsAGroundPointAtTheSameOffset) {
    game_.SetLightPosition({10, 20, 30, 1});
    game_.SetLightDirection({0, 0, 0, 0});
    game_.SetLightTarget({5, 9, 5});
    const Korvo::Vector4D p = game_.GetSceneLightPosition();
    const Korvo::Vector4D t = game_.GetSceneLightTarget();
    EXPECT_NEAR(p.x, 15, 1e-4);
    EXPECT_NEAR(p.y, 20, 1e-4);
    EXPECT_NEAR(p.z, 35, 1e-4);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.x, 5);
    EXPECT_EQ(game_.GetLightPosition().x, 10) << "the stored light does not move";
}

}  // namespace
}  // namespace Tavimora::Testing
