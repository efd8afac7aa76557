// The input method: the romaji composer's spelling, and the messages and Shift-JIS strings that typing,
// the keys and the desktop's composition give the window procedure frame by frame.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "input/input_method.h"
#include "input/romaji_composer.h"
#include "korvo/input.h"
#include "os/os.h"

namespace {

using Korvo::Engine::InputMethod;
using Korvo::Engine::RomajiComposer;
using Korvo::Engine::TextEditing;

TEST(RomajiComposerTest, SpellsTheTypedLettersAsKana) {
    struct Case {
        const char* typed;
        const char* text;  // as committed
    };
    // The rows cover spelling rules as well as plain syllables. A doubled consonant gives the
    // small っ (kitte), "nn" gives one ん, so "konnnichiha" splits into ko, nn, ni, chi, ha, and a
    // last lone "n" becomes ん on finishing. An apostrophe parts n from a vowel, a hyphen
    // lengthens, a capital counts as its small letter, and letters that spell nothing stay as
    // typed.
    const Case cases[] = {
        {"yamada", "やまだ"},       {"kitte", "きって"},       {"konnnichiha", "こんにちは"},
        {"shinbun", "しんぶん"},    {"kon", "こん"},           {"nyanko", "にゃんこ"},
        {"tsuchi", "つち"},         {"Sakura", "さくら"},      {"ra-men", "らーめん"},
        {"abc123", "あbc123"},      {"xtu", "っ"},             {"q", "q"},
        {"jyuusu", "じゅうす"},     {"fairu", "ふぁいる"},     {"n'a", "んあ"},
    };
    for (const Case& c : cases) {
        RomajiComposer composer;
        // Letters go in one at a time, as typing delivers them, and Finish must both return the
        // text and leave the composer empty.
        for (const char* p = c.typed; *p; ++p) composer.Add(*p);
        EXPECT_EQ(composer.Finish(), c.text) << c.typed;
        EXPECT_TRUE(composer.IsEmpty());
    }
}

TEST(RomajiComposerTest, ShowsPendingLettersAndConvertsToKatakanaAsTheClause) {
    RomajiComposer composer;
    for (char c : std::string("yamak")) composer.Add(c);
    EXPECT_EQ(composer.Text(), "やまk");
    // The first Backspace takes the pending "k"; the next takes the whole kana ま, although two
    // letters were typed for it.
    composer.Backspace();
    EXPECT_EQ(composer.Text(), "やま");
    composer.Backspace();
    EXPECT_EQ(composer.Text(), "や");
    for (char c : std::string("mada")) composer.Add(c);
    composer.ConvertToKatakana();
    composer.Add('k');
    composer.Add('a');
    // The conversion reaches only what was there when it was asked for: ヤ, マ and ダ are converted
    // pieces 0 to 2, and the later か is piece 3, unconverted.
    ASSERT_EQ(composer.Pieces().size(), 4u);
    EXPECT_EQ(composer.Text(), "ヤマダか");
    EXPECT_TRUE(composer.Pieces()[2].converted);
    EXPECT_FALSE(composer.Pieces()[3].converted);
}

// Runs one InputMethod frame by frame and records what it would tell the window procedure.
// GoogleTest builds a new fixture for each test, so each starts with a fresh method_, which the
// first test shows to be closed until SetOpenStatus(1).
class InputMethodTest : public ::testing::Test {
protected:
    struct Message {
        unsigned message;
        Korvo::LPARAM lparam;
    };
    // One frame: typed text, the keys pushed, and the desktop's composition when given.
    std::vector<Message> Step(const std::string& typed, std::set<int> keys = {}, TextEditing editing = {}) {
        std::vector<Message> out;
        // The input method asks about keys through the first callback, so `keys` counts as pushed
        // for this one frame only. Messages are gathered in the order they are sent; their WPARAM
        // is not kept.
        method_.Step(typed, editing, [&](int key) { return keys.count(key) > 0; },
                     [&](unsigned m, Korvo::WPARAM, Korvo::LPARAM l) { out.push_back({m, l}); });
        return out;
    }
    // The result is built from the returned byte count, since the strings have no terminator and
    // attribute strings contain zero bytes. An error and an empty string both come out as "", so
    // the error code is tested by a direct call instead.
    std::string String(unsigned index) {
        char buffer[256];
        const int n = method_.GetCompositionString(index, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, n) : std::string();
    }
    static std::vector<unsigned> Kinds(const std::vector<Message>& messages) {
        std::vector<unsigned> kinds;
        for (const Message& m : messages) kinds.push_back(m.message);
        return kinds;
    }

    InputMethod method_;
};

constexpr unsigned kStart = Korvo::WM_IME_STARTCOMPOSITION, kCompose = Korvo::WM_IME_COMPOSITION,
                   kEnd = Korvo::WM_IME_ENDCOMPOSITION;

TEST_F(InputMethodTest, ComposesRomajiAndCommitsOnReturnEndingInTheNextFrame) {
    EXPECT_TRUE(Step("yamada").empty()) << "closed: typing is dropped";
    method_.SetOpenStatus(1);
    const auto typed = Step("yamada");
    EXPECT_EQ(Kinds(typed), (std::vector<unsigned>{kStart, kCompose}));
    // The LPARAM flags say which strings the message is about: here the composition and its
    // attributes, after the commit below the result alone.
    EXPECT_EQ(typed[1].lparam, Korvo::LPARAM(Korvo::GCS_COMPSTR | Korvo::GCS_COMPATTR));
    EXPECT_EQ(String(Korvo::GCS_COMPSTR), Os::Utf8ToSjis("やまだ"));
    // Attributes have one byte for each Shift-JIS byte, not for each character: three kana of two
    // bytes give six.
    EXPECT_EQ(String(Korvo::GCS_COMPATTR), std::string(6, '\0'));

    const auto committed = Step("", {Korvo::Key::Return});
    EXPECT_EQ(Kinds(committed), (std::vector<unsigned>{kCompose}));
    EXPECT_EQ(committed[0].lparam, Korvo::LPARAM(Korvo::GCS_RESULTSTR));
    EXPECT_EQ(String(Korvo::GCS_RESULTSTR), Os::Utf8ToSjis("やまだ"));
    EXPECT_EQ(String(Korvo::GCS_COMPSTR), "");
    // The end message follows one frame after the commit, and the frame after that is silent.
    EXPECT_EQ(Kinds(Step("")), (std::vector<unsigned>{kEnd}));
    EXPECT_TRUE(Step("").empty());
}

TEST_F(InputMethodTest, SpaceMakesTheConvertedClauseAndEscapeOrBackspaceEndTheComposition) {
    method_.SetOpenStatus(1);
    Step("yamada");
    Step("", {Korvo::Key::Space});
    Step("ka");
    EXPECT_EQ(String(Korvo::GCS_COMPSTR), Os::Utf8ToSjis("ヤマダか"));
    // The converted ヤマダ is marked by six bytes of 1, and か, typed after the conversion, by two
    // bytes of 0.
    EXPECT_EQ(String(Korvo::GCS_COMPATTR), std::string(6, '\1') + std::string(2, '\0'));
    // Cancelling differs from committing: the emptied composition and its end arrive in the same
    // frame.
    EXPECT_EQ(Kinds(Step("", {Korvo::Key::Escape})), (std::vector<unsigned>{kCompose, kEnd}));
    EXPECT_EQ(String(Korvo::GCS_COMPSTR), "");

    // Deleting the only kana ends the composition just as Escape does, and leaves no result
    // string.
    Step("a");
    EXPECT_EQ(Kinds(Step("", {Korvo::Key::Backspace})), (std::vector<unsigned>{kCompose, kEnd}));
    EXPECT_EQ(String(Korvo::GCS_RESULTSTR), "") << "nothing was committed";
}

TEST_F(InputMethodTest, NonAsciiTextCommitsAtOnceAndTheDesktopCompositionMarksItsClause) {
    method_.SetOpenStatus(1);
    EXPECT_EQ(Kinds(Step("山田")), (std::vector<unsigned>{kStart, kCompose}));
    EXPECT_EQ(String(Korvo::GCS_RESULTSTR), Os::Utf8ToSjis("山田"));
    Step("");

    TextEditing editing{true, "やまだ", 1, 2};
    EXPECT_EQ(Kinds(Step("", {}, editing)), (std::vector<unsigned>{kStart, kCompose}));
    // The clause given as 1, 2 is counted in characters: it skips や and covers まだ, so two bytes of
    // 0 are followed by four of 1.
    EXPECT_EQ(String(Korvo::GCS_COMPATTR), std::string(2, '\0') + std::string(4, '\1'));
    // Keys belong to the desktop's composition: Return does not commit it here.
    EXPECT_TRUE(Step("", {Korvo::Key::Return}).empty());
    // The committed text arrives together with an emptied composition. As a composition was
    // already started, no second start message is sent.
    EXPECT_EQ(Kinds(Step("山田", {}, TextEditing{true, "", 0, 0})), (std::vector<unsigned>{kCompose}));
    EXPECT_EQ(String(Korvo::GCS_RESULTSTR), Os::Utf8ToSjis("山田"));
    EXPECT_EQ(Kinds(Step("")), (std::vector<unsigned>{kEnd}));

    // Closing cancels a composition in progress.
    Step("ka");
    // Closing is noticed at the next Step, which sends the end message alone.
    method_.SetOpenStatus(0);
    EXPECT_EQ(Kinds(Step("")), (std::vector<unsigned>{kEnd}));
}

TEST_F(InputMethodTest, StringsAreCutToTheBufferAndHaveNoTerminator) {
    method_.SetOpenStatus(1);
    Step("あいうえお");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // Five kana make ten bytes. A size of 3 cuts through the middle of the second kana, and the
    // return value is the number of bytes copied; the fourth byte of the buffer must stay
    // untouched.
    EXPECT_EQ(method_.GetCompositionString(Korvo::GCS_RESULTSTR, buffer, 3), 3);
    EXPECT_EQ(buffer[3], 'x');
    // A null buffer of size 0 asks for the full length, and an index that names no string gives
    // -1.
    EXPECT_EQ(method_.GetCompositionString(Korvo::GCS_RESULTSTR, nullptr, 0), 10);
    EXPECT_EQ(method_.GetCompositionString(0x1234, buffer, 4), -1);
}

}  // namespace
