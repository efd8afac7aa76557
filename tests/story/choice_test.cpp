// The choice menu in frames: the entry phase, hover and overlap, Enter as a press, a push as the pointer
// arrives, a click anywhere on a label, the click and its fade-out, the cursor targets and the key repeat, and
// an overlay on top that keeps its keys.
#include <gtest/gtest.h>

#include "gamelib/sprite.h"
#include "gamelib/text.h"
#include "script/objects/adv_choice.h"
#include "story_fixture.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::AdvSys;
using SquirrelBind::CAdvChoice;

// Points on the demo sheet's choice bars: only button 1, only button 2.
constexpr Korvo::Point2D<int> kOnlyFirst{430, 213};
constexpr Korvo::Point2D<int> kOnlySecond{400, 180};
// A point inside all three buttons' whole cells (the demo's bars stand apart, whole cells overlap).
constexpr Korvo::Point2D<int> kInEveryCell{300, 165};
constexpr int kEntryFrames = 49;  // 800 ms and one frame

class ChoiceTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        sys_ = MakeSys();
    }
    CAdvChoice* Open(int n) {
        sys_->NormalChoiceInit(n);
        const char* texts[] = {"スタジオ", "公園", "海辺"};
        for (int b = 1; b <= n; ++b) sys_->NormalChoiceCreate(texts[b - 1], b);
        sys_->NormalChoiceStart();
        return sys_->GetChoice();
    }
    void MoveTo(const Korvo::Point2D<int>& p) {
        Injector()->MoveMouse(p.x, p.y);
        Frames(1);
    }
    Korvo::Point2D<int> Pointer() {
        Korvo::IMouse* mouse = app_->GetMouse(1);
        return {mouse->GetX(), mouse->GetY()};
    }
    AdvSys* sys_ = nullptr;
};

TEST_F(ChoiceTest, NoInputDuringTheEntryThenThePointerAtRestHoversAtOnce) {
    CAdvChoice* choice = Open(3);
    Injector()->MoveMouse(kOnlyFirst.x, kOnlyFirst.y);
    Injector()->SetKey(Korvo::Key::Return, true);
    Frames(10);
    Injector()->SetKey(Korvo::Key::Return, false);
    Click(kOnlyFirst.x, kOnlyFirst.y);
    Injector()->SetKey(Korvo::Key::Down, true);
    Frames(30);
    Injector()->SetKey(Korvo::Key::Down, false);
    EXPECT_EQ(choice->GetHoverKey(), "");
    EXPECT_EQ(choice->GetSelected(), -1);
    EXPECT_EQ(Pointer(), kOnlyFirst) << "no navigation either";
    Frames(kEntryFrames - 42);
    EXPECT_EQ(choice->GetHoverKey(), "1_OVER");
    EXPECT_FLOAT_EQ(choice->GetSprite("1_OVER")->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(choice->GetSprite("1_OFF")->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(choice->GetTextAlpha("1_OVER"), 1.0f);
}

// On a sheet whose cells are opaque all over, the three buttons' pictures overlap where the stack's cells do.
TEST_F(ChoiceTest, OverlappingButtonsHoverTheHigherOneAndLeavingRestoresIt) {
    Korvo::IGraphics* graphics = app_->GetGraphics();
    Korvo::ITexture* opaque = graphics->CreateTexture(325, 465);
    ASSERT_NE(opaque, nullptr);
    ASSERT_EQ(graphics->FillTexture(opaque, Color(255, 255, 255, 255)), 0);
    CAdvChoice* choice = sys_->GetChoice();
    choice->Init(3, opaque);
    opaque->Release();
    for (int b = 1; b <= 3; ++b) choice->Create("答え", b);
    choice->Start();
    Frames(kEntryFrames);
    MoveTo(kInEveryCell);
    EXPECT_EQ(choice->GetHoverKey(), "3_OVER");
    MoveTo({1000, 560});
    EXPECT_EQ(choice->GetHoverKey(), "");
    EXPECT_FLOAT_EQ(choice->GetSprite("3_OFF")->GetAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(choice->GetTextAlpha("3_OFF"), 0.8f);
}

TEST_F(ChoiceTest, AClickPicksAtOnceAndTheMenuStaysUntilItHasFaded) {
    CAdvChoice* choice = Open(2);
    Frames(kEntryFrames);
    MoveTo(kOnlySecond);
    ASSERT_EQ(choice->GetHoverKey(), "2_OVER");
    Injector()->SetMouseButton(0, true);
    Frames(1);
    EXPECT_FLOAT_EQ(choice->GetSprite("2_ON")->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(choice->GetSprite("2_OVER")->GetAlpha(), 0.001f);
    Injector()->SetMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(choice->GetSelected(), 2);
    EXPECT_EQ(sys_->NormalChoiceEnd(), 2) << "reading the answer does not end the menu";
    EXPECT_EQ(choice->IsActive(), 1);
    EXPECT_EQ(task_->blocked, 1);
    const unsigned clicked = Now() - 17;
    while (choice->IsActive() && Now() - clicked < 1000) Frames(1);
    EXPECT_EQ(choice->IsActive(), 0);
    EXPECT_GE(Now() - clicked, 200u) << "the fade-out runs its 200 ms";
    EXPECT_LE(Now() - clicked, 234u);
    Frames(1);
    EXPECT_EQ(task_->blocked, 0);
    EXPECT_EQ(choice->GetSelected(), 2);
}

TEST_F(ChoiceTest, APushInTheFrameThePointerArrivesIsAPress) {
    CAdvChoice* choice = Open(3);
    Frames(kEntryFrames);
    Injector()->MoveMouse(kOnlySecond.x, kOnlySecond.y);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    EXPECT_EQ(choice->GetHoverKey(), "2_OVER");
    EXPECT_FLOAT_EQ(choice->GetSprite("2_ON")->GetAlpha(), 1.0f);
    Injector()->SetMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(choice->GetSelected(), 2);
}

// Each answer's bar holds its label whole: a click on the label's top or bottom row picks that answer, not
// nothing and not the answer stacked above it.
TEST_F(ChoiceTest, AClickOnALabelsTopOrBottomRowPicksItsAnswer) {
    for (int b = 1; b <= 3; ++b) {
        for (const bool top : {true, false}) {
            SCOPED_TRACE(testing::Message() << "button " << b << (top ? ", top row" : ", bottom row"));
            CAdvChoice* choice = Open(3);
            Frames(kEntryFrames);
            const std::string& off = CAdvChoice::StateName(b, 0);
            const Korvo::Point2D<float> at = choice->GetTextPosition(off);
            const Korvo::Point2D<int> size = choice->GetText(off)->GetTextSize();
            const Korvo::Point2D<int> p(int(at.x) + size.x / 2, int(at.y) + (top ? 0 : size.y - 1));
            MoveTo(p);
            Click(p.x, p.y);
            EXPECT_EQ(choice->GetSelected(), b);
            Frames(15);  // the fade-out
        }
    }
}

TEST_F(ChoiceTest, EnterOnTheHoveredButtonIsAPressAndItsReleaseFrameAClick) {
    CAdvChoice* choice = Open(3);
    Frames(kEntryFrames);
    MoveTo(kOnlyFirst);
    ASSERT_EQ(choice->GetHoverKey(), "1_OVER");
    Injector()->SetKey(Korvo::Key::NumpadEnter, true);
    Frames(1);
    EXPECT_FLOAT_EQ(choice->GetSprite("1_ON")->GetAlpha(), 1.0f);
    Frames(1);
    EXPECT_EQ(choice->GetSelected(), 1);
    Injector()->SetKey(Korvo::Key::NumpadEnter, false);
}

TEST_F(ChoiceTest, CursorTargetsAndTheKeyRepeat) {
    struct Row {
        int buttons;
        Korvo::Point2D<int> from;
        int key;
        Korvo::Point2D<int> target;
    };
    // The middles of the labels of buttons 1, 2 and 3; button 3 is the top of the stack.
    const Korvo::Point2D<int> label1{317, 213}, label2{289, 180}, label3{232, 150};
    const Row rows[] = {
        {3, kOnlyFirst, 208, label3},  // next from the bottom goes round to the top
        {2, kOnlyFirst, 208, label2},
        {3, kOnlySecond, 205, label1},
        {3, kOnlyFirst, 200, label2},  // previous from the bottom goes up
        {3, kOnlySecond, 203, label3},
        {2, kOnlySecond, 203, label1},
        {3, {1000, 560}, 15, label1},  // Tab with nothing hovered
        {1, kOnlyFirst, 208, label1},  // one button: the keys keep it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.buttons << " buttons, key " << row.key);
        Open(row.buttons);
        Frames(kEntryFrames);
        MoveTo(row.from);
        Frames(12);  // the key gate of an earlier row is open again
        Injector()->SetKey(row.key, true);
        Frames(1);
        Injector()->SetKey(row.key, false);
        EXPECT_EQ(Pointer(), row.target);
        Frames(1);
    }

    // Down held moves the pointer every 200 ms, not every frame.
    Open(3);
    Frames(kEntryFrames + 12);
    Injector()->MoveMouse(1000, 560);
    Injector()->SetKey(Korvo::Key::Down, true);
    int moves = 0;
    for (int i = 0; i < 36; ++i) {  // 600 ms
        Frames(1);
        if (!(Pointer() == Korvo::Point2D<int>(1000, 560))) ++moves;
        Injector()->MoveMouse(1000, 560);  // the pointer leaves again, so every move shows
    }
    Injector()->SetKey(Korvo::Key::Down, false);
    EXPECT_EQ(moves, 3);
}

TEST_F(ChoiceTest, AnOverlayOnTopKeepsItsKeysAndWheel) {
    CAdvChoice* choice = Open(3);
    Frames(kEntryFrames);
    MoveTo(kOnlyFirst);
    ASSERT_EQ(choice->GetHoverKey(), "1_OVER");
    // An overlay that updates the whole stack, as the backlog and the menu do.
    class Overlay : public CTask {
    public:
        explicit Overlay(CApp* app) : CTask(app) {
            SetName("OVERLAY");
            SetUpdateAll(1);
        }
        int Init() override { return 0; }
        void Term() override {}
        int Update() override { return 0; }
        int Render() override { return 0; }
        int IsEnd() override { return 0; }
    };
    app_->RegisterTask(new Overlay(app_));
    ASSERT_EQ(app_->PushTask("OVERLAY"), 0);
    for (int key : {208, 15, 205}) {
        Frames(12);
        Injector()->SetKey(key, true);
        Frames(1);
        Injector()->SetKey(key, false);
        EXPECT_EQ(Pointer(), kOnlyFirst) << "key " << key;
    }
    Injector()->TurnWheel(Korvo::kWheelDown);
    Frames(2);
    EXPECT_EQ(Pointer(), kOnlyFirst);
    EXPECT_EQ(choice->GetHoverKey(), "1_OVER");
}

}  // namespace
}  // namespace Tavimora::Testing
