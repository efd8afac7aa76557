// The client list, the endings gallery and the tutorial book: what they build from the progress, hovering,
// the thank-you sequence, page turning, closing, and the client's order line clear of the request card.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/text.h"
#include "picture_cover.h"
#include "screens/system_fixture.h"
#include "screens/title/clientlist_atlas.h"
#include "screens/title/endinglist_atlas.h"
#include "screens/title/title_tasks.h"

namespace Tavimora::Testing {
namespace {

// --- client list -------------------------------------------------------------------------------------

class ClientlistTest : public SystemScreenTest {
protected:
    CTaskClientlist* List() const { return static_cast<CTaskClientlist*>(app_->FindTask("CLIENTLIST")); }
    void Seed() {
        State()->AddCliant(23, "", "", "海辺で一枚", "", "", "");
        State()->AddAchievedCliant(1, 0, 0, 1200, "SS");
        State()->AddAchievedCliant(23, 105, 87, 45210, "A");
        State()->AddAchievedCliant(41, 7, 12, 3050, "D");
    }
    static Point2D<float> At(Gamelib::CSprite* s) { return *s->GetPosition(); }
};

TEST_F(ClientlistTest, PortraitsStandInTheirCellsAndTheNumbersReadLeftToRight) {
    Seed();
    ASSERT_EQ(Open("CLIENTLIST"), 0);
    ASSERT_EQ(List()->GetPortraits().size(), 3u);
    EXPECT_EQ(At(List()->GetPortraits()[0]), Point2D<float>(60, 33));
    EXPECT_EQ(At(List()->GetPortraits()[1]), Point2D<float>(853, 96));
    EXPECT_EQ(At(List()->GetPortraits()[2]), Point2D<float>(475, 222));

    const ClientListRow& row = List()->GetRows()[1];
    ASSERT_EQ(row.comboDigits.size(), 3u);
    EXPECT_EQ(At(row.comboDigits[2]), Point2D<float>(319, 340));  // 1
    EXPECT_EQ(At(row.comboDigits[1]), Point2D<float>(336, 340));  // 0
    EXPECT_EQ(At(row.comboDigits[0]), Point2D<float>(353, 340));  // 5
    // A client score of 0: the digit 0, then the percent sign.
    const ClientListRow& first = List()->GetRows()[0];
    ASSERT_EQ(first.clientScoreDigits.size(), 2u);
    EXPECT_EQ(At(first.clientScoreDigits[1]).x, 497 + 17);
    EXPECT_EQ(At(first.clientScoreDigits[0]).x, 497 + 34);
    EXPECT_EQ(first.comboDigits.size(), 1u);
    EXPECT_EQ(row.comment->GetText(), "海辺で一枚");
    EXPECT_EQ(State()->FindClient(41), nullptr) << "the list adds no client record";
}

// The 41 cells lie 75 or 76 pixels apart along a line and the lines 63 apart, every other line shifted by half
// a cell: a portrait shows within its cell and leaves its neighbours' alone, also with every client served.
TEST_F(ClientlistTest, EveryPortraitShowsWithinItsCellAndCoversNoNeighbour) {
    for (int k = 1; k <= kClientCount; ++k) State()->AddAchievedCliant(k, 1, 1, 100, "A");
    ASSERT_EQ(Open("CLIENTLIST"), 0);
    const std::vector<Gamelib::CSprite*>& portraits = List()->GetPortraits();
    ASSERT_EQ(portraits.size(), std::size_t(kClientCount));
    std::vector<tavimora_test::Cover> covers;
    for (Gamelib::CSprite* portrait : portraits) covers.push_back(tavimora_test::CoverOf(portrait));
    for (int i = 0; i < kClientCount; ++i) {
        ASSERT_FALSE(covers[std::size_t(i)].Empty()) << "client " << i + 1;
        for (int j = i + 1; j < kClientCount; ++j)
            EXPECT_EQ(covers[std::size_t(i)].Shared(covers[std::size_t(j)]), 0)
                << "the portraits of clients " << i + 1 << " and " << j + 1;
    }
}

TEST_F(ClientlistTest, GradeNumbersOutsideOneToFiveShowD) {
    const struct {
        unsigned grade;
        const char* text;
    } cases[] = {{0, "D"}, {1, "SS"}, {2, "S"}, {3, "A"}, {4, "B"}, {5, "C"}, {6, "D"}, {7, "D"}};
    for (const auto& c : cases) EXPECT_STREQ(CTaskClientlist::GradeText(c.grade), c.text) << c.grade;
}

TEST_F(ClientlistTest, PointingFadesTheDetailsInWithOneSoundAndARightClickCloses) {
    Seed();
    ASSERT_EQ(Open("CLIENTLIST"), 0);
    Point(853 + 38, 96 + 38);
    const ClientListRow& row = List()->GetRows()[1];
    EXPECT_EQ(row.hover, 1);
    EXPECT_TRUE(row.order->IsFading());
    Point(475 + 38, 222 + 38);  // straight onto the next portrait
    EXPECT_EQ(List()->GetRows()[1].hover, 0);
    EXPECT_EQ(List()->GetRows()[2].hover, 1);
    Wait(300);
    EXPECT_EQ(List()->GetRows()[1].order->GetAlpha(), 0.0f);
    EXPECT_EQ(List()->GetRows()[2].order->GetAlpha(), 1.0f);
    RightClick();
    Frames(1);
    EXPECT_EQ(Top(), "ADV");
}

// The order strip's line (No.023 and who asks) begins clear of the request card drawn over the strip's left
// end: its first ink right of the card is the N of No., whole, a few pixels from the card's edge.
TEST_F(ClientlistTest, TheRequestCardLeavesTheOrderLineWhole) {
    Seed();
    ASSERT_EQ(Open("CLIENTLIST"), 0);
    Point(853 + 38, 96 + 38);
    Wait(300);
    const std::vector<std::uint32_t> shot = Keep("clientlist-details");
    ASSERT_EQ(shot.size(), 1024u * 576u);
    const int cardRight = kClientRequestAt.x + 200;  // the demo's request cards are 200 pixels wide
    int first = -1;
    for (int x = cardRight + 1; x < cardRight + 60 && first < 0; ++x)
        for (int y = kClientOrderStripAt.y + 2; y < kClientOrderStripAt.y + 18; ++y) {
            const std::uint32_t c = Rgb(shot, x, y);
            if (std::max({c >> 16, (c >> 8) & 0xFF, c & 0xFF}) < 110) first = x;
        }
    EXPECT_GE(first, cardRight + 6) << "the line's first ink right of the card";
    EXPECT_LT(first, cardRight + 20);
}

TEST_F(ClientlistTest, WithNoClientOnlyTheBackgroundAndTheCloseButtonShow) {
    ASSERT_EQ(Open("CLIENTLIST"), 0);
    EXPECT_TRUE(List()->GetPortraits().empty());
    ASSERT_NE(List()->GetCloseButton(), nullptr);
    app_->GetTopTask()->Term();
    app_->OnTaskEnd(app_->GetTopTask());
    // The first comment loads the font's glyph pages, which the font keeps; the openings after it add nothing.
    Seed();
    ASSERT_EQ(Open("CLIENTLIST"), 0);
    app_->GetTopTask()->Term();
    app_->OnTaskEnd(app_->GetTopTask());
    ExpectOpeningsLeaveNoEngineObjects("CLIENTLIST", 4);
}

// --- endings gallery --------------------------------------------------------------------------------

class EndinglistTest : public SystemScreenTest {
protected:
    CTaskEndinglist* Gallery() const { return static_cast<CTaskEndinglist*>(app_->FindTask("ENDINGLIST")); }
    // Endings with the ids 1 to n, the first `seen` of them cleared.
    void Register(int n, int seen) {
        for (int i = 0; i < n; ++i) {
            const std::string number = std::to_string(i + 1);
            const std::string name = std::string("g").append(number);
            State()->AddEnding(i + 1, name, std::string("説明 ").append(number));
            if (i < seen) State()->AddClearEnding(name);
        }
    }
};

TEST_F(EndinglistTest, EveryEndingSeenAddsTheThankYouEntryAfterThem) {
    Register(5, 5);
    ASSERT_EQ(Open("ENDINGLIST"), 0);
    ASSERT_EQ(Gallery()->GetEntries().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(Gallery()->GetEntries()[i].icon, nullptr) << "ids 1 to 5 are shown by their place " << i;
    }
    EXPECT_EQ(*Gallery()->GetEntries()[5].icon->GetPosition(), Point2D<float>(556, 110));
    EXPECT_NE(Gallery()->GetWhite(), nullptr);
    EXPECT_NE(Gallery()->GetThankYouPicture(), nullptr);
    EXPECT_NE(Gallery()->GetVoice(), nullptr);
}

TEST_F(EndinglistTest, AnUnseenEndingShowsNothingAndThereIsNoThankYou) {
    Register(5, 4);
    ASSERT_EQ(Open("ENDINGLIST"), 0);
    ASSERT_EQ(Gallery()->GetEntries().size(), 5u);
    EXPECT_EQ(Gallery()->GetEntries()[4].icon, nullptr);
    EXPECT_EQ(Gallery()->IsAllSeen(), 0);
    EXPECT_EQ(Gallery()->GetWhite(), nullptr);
    EXPECT_EQ(Gallery()->GetVoice(), nullptr);
    Point(472 + 40, 110 + 40);  // the unseen ending's place
    EXPECT_EQ(Gallery()->GetEntries()[4].hovered, 0);
    Point(135 + 40, 110 + 40);
    EXPECT_EQ(Gallery()->GetEntries()[0].hovered, 1);
    EXPECT_TRUE(Gallery()->GetEntries()[0].title->IsFading());
}

TEST_F(EndinglistTest, MoreThanEighteenEndingsKeepTheLastPlaceForTheThankYou) {
    Register(20, 20);
    testing::internal::CaptureStderr();
    ASSERT_EQ(Open("ENDINGLIST"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not shown"), std::string::npos);
    ASSERT_EQ(Gallery()->GetEntries().size(), 19u);
    EXPECT_EQ(*Gallery()->GetEntries()[18].icon->GetPosition(), Point2D<float>(893, 192));
}

// The board behind the places follows their lines: the second line reaches one place further right than the
// first, and so does the board there; beyond the first line's last place the stage shows as it does above the
// board, not an empty stretch of board.
TEST_F(EndinglistTest, TheBoardFollowsItsLinesOfPlaces) {
    Register(1, 1);
    ASSERT_EQ(Open("ENDINGLIST"), 0);
    Korvo::ITexture* back = Gallery()->GetBackground()->GetTexture();
    const EndingPlace& first = kEndingPlaces[0];
    const EndingPlace& last = kEndingPlaces[kEndingPlaceCount - 1];
    ASSERT_GT(last.y, first.y) << "the last place is on the second line";
    const int x = last.x + kEndingIconSize / 2;
    const std::uint32_t stage = tavimora_test::TexelRgb(back, x, first.y - 30);
    const std::uint32_t firstLine = tavimora_test::TexelRgb(back, x, first.y + kEndingIconSize / 2);
    // The board between the two lines, below the first place, and beside the last place.
    const std::uint32_t board = tavimora_test::TexelRgb(back, first.x + kEndingIconSize / 2, last.y - 2);
    const std::uint32_t boardBesideLast = tavimora_test::TexelRgb(back, last.x + kEndingIconSize + 6, last.y + 20);
    EXPECT_LE(tavimora_test::ChannelDistance(firstLine, stage), 24)
        << std::hex << "beyond the first line: " << firstLine << ", above the board: " << stage;
    EXPECT_LE(tavimora_test::ChannelDistance(boardBesideLast, board), 24)
        << std::hex << "beside the last place: " << boardBesideLast << ", the board: " << board;
    EXPECT_GE(tavimora_test::ChannelDistance(firstLine, board), 30) << "the board and the stage look alike";
}

TEST_F(EndinglistTest, TheBackgroundFollowsTheProgress) {
    const struct {
        std::vector<std::string> cleared;
        const char* picture;
    } cases[] = {
        {{"a01", "b01", "c01", "d01"}, "base1.png"},
        {{"a02", "b01", "c03", "d01", "e02"}, "base2.png"},
        {{"z01"}, "base3.png"},
    };
    for (const auto& c : cases) {
        CAppState state(nullptr);
        for (const std::string& name : c.cleared) state.AddClearEnding(name);
        const std::string path = CTaskEndinglist::BackgroundPath(state);
        EXPECT_EQ(path.substr(path.size() - 9), c.picture);
    }
}

TEST_F(EndinglistTest, TheThankYouSequenceRunsItsStepsAndIgnoresClosingMeanwhile) {
    Register(2, 2);
    ASSERT_EQ(Open("ENDINGLIST"), 0);
    Click(304 + 40, 110 + 40);
    EXPECT_EQ(Gallery()->GetThankYouStep(), 1);
    RightClick();
    Frames(1);
    EXPECT_EQ(Top(), "ENDINGLIST") << "a right click does nothing during the sequence";
    Tap(kKeyReturn);
    EXPECT_EQ(Gallery()->GetThankYouStep(), 1) << "Enter before step 3 does nothing";
    Wait(1000);
    EXPECT_EQ(Gallery()->GetThankYouStep(), 2);
    EXPECT_EQ(Gallery()->GetThankYouPicture()->GetAlpha(), 1.0f);
    Wait(1100);
    EXPECT_EQ(Gallery()->GetThankYouStep(), 3);
    EXPECT_TRUE(Gallery()->GetVoice()->IsPlaying());
    Click(100, 500);
    Frames(1);
    EXPECT_EQ(Gallery()->GetThankYouStep(), 5);
    Wait(600);
    EXPECT_EQ(Gallery()->GetThankYouStep(), 0);
    RightClick();
    Frames(1);
    EXPECT_EQ(Top(), "ADV");
}

TEST_F(EndinglistTest, OpeningsLeaveNoEngineObjects) {
    Register(3, 3);
    ASSERT_EQ(Open("ENDINGLIST"), 0);  // the descriptions load the font's glyph pages once
    app_->GetTopTask()->Term();
    app_->OnTaskEnd(app_->GetTopTask());
    ExpectOpeningsLeaveNoEngineObjects("ENDINGLIST", 4);
}

// --- tutorial book ----------------------------------------------------------------------------------

class HelpTest : public SystemScreenTest {
protected:
    void SetUp() override {
        SystemScreenTest::SetUp();
        ASSERT_EQ(Open("HELP"), 0);
        Frames(1);
    }
    CTaskHelp* Book() const { return static_cast<CTaskHelp*>(app_->FindTask("HELP")); }
    Point2D<float> ButtonAt(const char* name) const {
        return *Book()->GetButton(name)->GetStateSprite(Gamelib::kButtonOff)->GetPosition();
    }
    // The book reads a button's click from the button's previous update: the page turns a frame later.
    void ClickButton(const char* name) {
        const Point2D<float> at = ButtonAt(name);
        Click(int(at.x) + 45, int(at.y) + 15);
        Frames(1);
    }
};

TEST_F(HelpTest, PagesWrapBothWaysAndTheButtonsMoveBetweenPagesThreeAndFour) {
    EXPECT_EQ(Book()->GetPage(), 1);
    ClickButton("prev");
    EXPECT_EQ(Book()->GetPage(), 23);
    EXPECT_EQ(ButtonAt("prev"), Point2D<float>(739, 405));
    ClickButton("next");
    EXPECT_EQ(Book()->GetPage(), 1);
    EXPECT_EQ(ButtonAt("next"), Point2D<float>(512, 542));
    Wheel(Korvo::kWheelDown);
    Tap(kKeyReturn);
    EXPECT_EQ(Book()->GetPage(), 3);
    EXPECT_EQ(ButtonAt("prev"), Point2D<float>(413, 542));
    Click(100, 100);
    EXPECT_EQ(Book()->GetPage(), 4);
    EXPECT_EQ(ButtonAt("prev"), Point2D<float>(739, 405));
    EXPECT_EQ(ButtonAt("next"), Point2D<float>(838, 405));
    EXPECT_TRUE(app_->GetFadeSprite()->IsFading()) << "each turn fades from the previous page";
    Wheel(Korvo::kWheelUp);
    EXPECT_EQ(Book()->GetPage(), 3);
    EXPECT_EQ(ButtonAt("next"), Point2D<float>(512, 542));
}

// On every page the turning buttons lie on the book's paper, wherever the page puts them (at the foot on pages 1
// to 3, at the right on the others): left and right of the pair, at its middle height, the page shows its paper
// as it does at its left margin, not the scene behind the book.
TEST_F(HelpTest, EveryPageHoldsItsTurningButtonsOnItsPaper) {
    Point(100, 100);
    for (int page = 1; page <= 23; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        ASSERT_EQ(Book()->GetPage(), page);
        Korvo::ITexture* picture = Book()->GetPageSprite()->GetTexture();
        const Point2D<float> prev = ButtonAt("prev"), next = ButtonAt("next");
        const int width = int(Book()->GetButton("next")->GetStateSprite(Gamelib::kButtonOff)->Source().w);
        const int height = int(Book()->GetButton("next")->GetStateSprite(Gamelib::kButtonOff)->Source().h);
        const int middle = int(prev.y) + height / 2;
        const std::uint32_t paper = tavimora_test::TexelRgb(picture, 44, middle);
        // The left margin at that height is paper too, a shade of the paper beside the text (it darkens downward).
        EXPECT_LE(tavimora_test::ChannelDistance(paper, tavimora_test::TexelRgb(picture, 44, 300)), 24)
            << std::hex << "the left margin at its middle height: " << paper;
        for (const int x : {int(prev.x) - 16, int(next.x) + width + 16})
            EXPECT_LE(tavimora_test::ChannelDistance(tavimora_test::TexelRgb(picture, x, middle), paper), 12)
                << std::hex << "at (" << std::dec << x << ", " << middle << "): "
                << tavimora_test::TexelRgb(picture, x, middle) << ", the paper " << paper;
        Tap(kKeyReturn);
    }
}

// Return held for a few frames, as a hand presses it: the button takes its click while the key is down.
TEST_F(HelpTest, EachReturnOnTheNextButtonTurnsOnePageAlsoWhereTheButtonsMove) {
    Click(100, 100);
    ASSERT_EQ(Book()->GetPage(), 2);
    const Point2D<float> next = ButtonAt("next");
    Point(int(next.x) + 45, int(next.y) + 15);
    const auto press = [&] {
        Injector()->SetKey(kKeyReturn, true);
        Frames(4);
        Injector()->SetKey(kKeyReturn, false);
        Frames(2);
    };
    press();
    EXPECT_EQ(Book()->GetPage(), 3);
    press();  // its release comes with the pointer over neither button: the buttons have moved into the page
    EXPECT_EQ(Book()->GetPage(), 4);
    EXPECT_EQ(ButtonAt("next"), Point2D<float>(838, 405));
    press();  // begun away from the buttons, the press turns on its release
    EXPECT_EQ(Book()->GetPage(), 5);
}

TEST_F(HelpTest, ARightClickClosesOnlyAwayFromTheButtons) {
    const Point2D<float> at = ButtonAt("next");
    Click(int(at.x) + 45, int(at.y) + 15, 1);
    Frames(1);
    EXPECT_EQ(Top(), "HELP");
    Click(100, 100, 1);
    Frames(1);
    EXPECT_EQ(Top(), "ADV");
}

}  // namespace
}  // namespace Tavimora::Testing
