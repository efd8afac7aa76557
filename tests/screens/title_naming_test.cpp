// The naming screen: the committed text as a name, typing through the input method (romaji composer and
// committed kana), the composition drawn in its two colours, the panel's typing hint, focus moves,
// confirmation and the name glyphs.
#include <gtest/gtest.h>

#include <string>

#include "app/dialog.h"
#include "app/font.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "os/os.h"
#include "screens/system_fixture.h"
#include "screens/title/title_tasks.h"

namespace Tavimora::Testing {
namespace {

constexpr int kKeySpace = Korvo::Key::Space;

TEST(NamingScanTest, KeepsUpToSixDoubleByteCharactersAndRefusesHalfWidthText) {
    struct Case {
        std::string committed;
        std::string name;
    };
    const Case cases[] = {
        {"やまだ", "やまだ"},
        {"あいうえおかき", "あいうえおか"},
        {"abc", ""},
        {"やまだ1", ""},
        {std::string("\xB1\xB2"), ""},                 // half-width katakana
        {std::string("\x82\xA0\xEB\x40"), ""},          // a lead byte above 0xEA
        {std::string("\x01\x82\xA0\x7F\x80"), "あ"},   // control bytes are skipped
        {std::string("\x82\xA0\x82"), "あ"},            // a lead byte without its trail byte
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CTaskNaming::ScanName(c.committed.data(), c.committed.size()), c.name);
}

class NamingTest : public SystemScreenTest {
protected:
    void SetUp() override {
        SystemScreenTest::SetUp();
        ASSERT_EQ(Open("NAMING"), 0);
        Frames(1);
    }
    CTaskNaming* Naming() const { return static_cast<CTaskNaming*>(app_->FindTask("NAMING")); }
    // Typed text goes to the engine in UTF-8 (the literals here are Shift-JIS).
    void Type(const char* sjis) {
        Injector()->TypeText(Os::SjisToUtf8(sjis).c_str());
        Frames(1);
    }
    static std::string Sjis(const char* text) { return text; }
    // Pixels of exactly the colour in the band x0..x1 of the name row.
    int Count(const std::vector<std::uint32_t>& argb, int x0, int x1, std::uint32_t colour) {
        int n = 0;
        for (int y = 252; y < 282; ++y) {
            for (int x = x0; x < x1; ++x) n += (argb[y * 1024 + x] & 0xFFFFFF) == colour;
        }
        return n;
    }
};

TEST_F(NamingTest, CommittedNamesFillTheFieldsInTurnAndTheFocusEndsOnTheButton) {
    EXPECT_EQ(Naming()->GetFirstField(), Sjis("クエン"));
    EXPECT_EQ(Naming()->GetSecondField(), Sjis("太郎"));
    Type("yamada");
    Tap(kKeyReturn);
    EXPECT_EQ(Naming()->GetFirstField(), Sjis("やまだ"));
    EXPECT_EQ(Naming()->GetFocus(), kNamingSecond);
    Frames(1);
    Type("花子");
    Frames(1);
    EXPECT_EQ(Naming()->GetSecondField(), Sjis("花子"));
    EXPECT_EQ(Naming()->GetFocus(), kNamingButton);
    EXPECT_EQ(Naming()->IsComposing(), 0);
    Korvo::IMouse* mouse = app_->GetMouse(1);
    EXPECT_EQ(mouse->GetX(), 635 + 42);
    EXPECT_EQ(mouse->GetY(), 323 + 12);
    Korvo::IInput* input = app_->GetCore()->GetInput();
    EXPECT_EQ(input->GetInputMethod()->GetOpenStatus(), 0);
    input->Release();
    // Text committed while the button has the focus is dropped.
    Type("山田");
    Frames(2);
    EXPECT_EQ(Naming()->GetSecondField(), Sjis("花子"));
}

// The panel says how a name is typed (romaji, Space for katakana, Return to commit) on the line under the
// fields, left of the button: ink on the paper there, where it used to be bare.
TEST_F(NamingTest, ThePanelSaysHowANameIsTyped) {
    Wait(400);  // the panel has faded in
    const std::vector<std::uint32_t> shot = Keep("naming-hint");
    ASSERT_EQ(shot.size(), 1024u * 576u);
    int ink = 0;
    for (int y = 294; y < 318; ++y)
        for (int x = 294; x < 700; ++x) ink += (Rgb(shot, x, y) >> 16) < 100;
    EXPECT_GT(ink, 400);
}

TEST_F(NamingTest, HalfWidthTextGivesTheDefaultAndSevenCharactersKeepSix) {
    Type("123");
    Tap(kKeyReturn);
    EXPECT_EQ(Naming()->GetFirstField(), Sjis("クエン"));
    Frames(1);
    Type("あいうえおかき");
    Frames(1);
    EXPECT_EQ(Naming()->GetSecondField(), Sjis("あいうえお") + Sjis("か"));
}

TEST_F(NamingTest, ACompositionShowsInItsTwoColoursAndHoldsTheFocus) {
    Wait(400);  // the entrance fades are over
    Type("yamada");
    Tap(kKeySpace);
    Type("ka");
    EXPECT_EQ(Naming()->GetComposition(), Sjis("ヤマダか"));
    EXPECT_EQ(Naming()->IsComposing(), 1);
    Tap(kKeyTab);
    Click(560, 260);
    EXPECT_EQ(Naming()->GetFocus(), kNamingFirst) << "no focus change while composing";
    EXPECT_EQ(Naming()->GetCaret()->GetAlpha(), 0.0f);

    const auto argb = Shot("build/screenshots/naming-composition.bmp");
    ASSERT_EQ(argb.size(), 1024u * 576u);
    EXPECT_GT(Count(argb, 347, 347 + 26 * 3, 0xD22D2D), 0) << "the converted clause in red";
    EXPECT_EQ(Count(argb, 347, 347 + 26 * 3, 0x8080C0), 0);
    EXPECT_GT(Count(argb, 347 + 26 * 3, 347 + 26 * 4, 0x8080C0), 0) << "the rest 26 px further per character";
    EXPECT_EQ(Count(argb, 347 + 26 * 3, 347 + 26 * 4, 0xD22D2D), 0);
    EXPECT_EQ(Count(argb, 347, 500, 0x000000), 0) << "the first name is not drawn under the composition";
    EXPECT_GT(Count(argb, 557, 640, 0x000000), 0) << "the second name still is";
}

TEST_F(NamingTest, TAndEscapeAreTypingWhileAFieldHasTheFocus) {
    Tap(20);  // T
    Tap(1);   // Escape
    EXPECT_EQ(app_->GetDialog()->IsOpen(), 0);
    Tap(kKeyLeft);  // the button: the input method closes
    Frames(1);
    Tap(1);
    EXPECT_EQ(app_->GetDialog()->GetKind(), kDialogQuit);
}

TEST_F(NamingTest, TabThreeTimesComesBackAndLeftFromTheFirstFieldGoesToTheButton) {
    for (int i = 0; i < 3; ++i) {
        Tap(kKeyTab);
        Wait(200);
    }
    EXPECT_EQ(Naming()->GetFocus(), kNamingFirst);
    Tap(kKeyLeft);
    EXPECT_EQ(Naming()->GetFocus(), kNamingButton);
    Click(400, 260);
    EXPECT_EQ(Naming()->GetFocus(), kNamingFirst);
}

TEST_F(NamingTest, ConfirmingStoresBothNamesLoadsTheirGlyphsAndTheNextVisitStartsClean) {
    Wait(400);
    Type("yamada");
    Tap(kKeyReturn);
    Frames(1);
    Type("ta");  // a composition in progress when the button is clicked
    Click(635 + 42, 323 + 12);
    EXPECT_EQ(State()->GetFirstName(), Sjis("やまだ"));
    EXPECT_EQ(State()->GetLastName(), Sjis("太郎"));
    Wait(400);
    ASSERT_EQ(Top(), "ADV") << "opened by the script, the screen ends after its fade to black";
    const std::string names = State()->GetFirstName() + State()->GetLastName();
    for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
        const unsigned code = (static_cast<unsigned char>(names[i]) << 8) | static_cast<unsigned char>(names[i + 1]);
        EXPECT_EQ(app_->GetFont()->HasGlyph("black28", code), 1) << std::hex << code;
    }

    ASSERT_EQ(Open("NAMING"), 0);
    EXPECT_EQ(Naming()->IsComposing(), 0);
    EXPECT_EQ(Naming()->GetFirstField(), Sjis("やまだ"));
    Frames(1);
    Tap(kKeyTab);
    EXPECT_EQ(Naming()->GetFocus(), kNamingSecond);
}

// Return pushed and let go between two frames, on the focused 決定 button, confirms as a longer press does.
TEST_F(NamingTest, AReturnTapShorterThanAFrameConfirmsOnTheFocusedButton) {
    Wait(400);
    Type("yamada");
    Tap(kKeyReturn);
    Frames(1);
    Tap(kKeyTab);
    ASSERT_EQ(Naming()->GetFocus(), kNamingButton);
    Injector()->SetKey(kKeyReturn, true);
    Injector()->SetKey(kKeyReturn, false);
    Frames(3);
    EXPECT_EQ(State()->GetFirstName(), Sjis("やまだ"));
}

TEST_F(NamingTest, OpeningAndLeavingLeavesNoEngineObjects) {
    app_->GetTopTask()->Term();
    app_->OnTaskEnd(app_->GetTopTask());
    const int live = Korvo::GetLiveObjectCount();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Open("NAMING"), 0);
        Frames(1);
        app_->GetTopTask()->Term();
        app_->OnTaskEnd(app_->GetTopTask());
    }
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
}

}  // namespace
}  // namespace Tavimora::Testing
