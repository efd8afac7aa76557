// The common dialog on the real engine: opened by the window's close button, Escape and T, answered by
// injected clicks and keys, with its timing, locks and keyboard focus.
#include "app/app_fixture.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "gamelib/sprite.h"

namespace Tavimora::Testing {
namespace {

constexpr int kKeyEscape = Korvo::Key::Escape;
constexpr int kKeyT = Korvo::Key::T;
constexpr int kKeyRight = Korvo::Key::Right;
// Button centres (top-left plus half of 117 x 35).
constexpr Korvo::Point2D<int> kYes{452, 308};
constexpr Korvo::Point2D<int> kNo{572, 308};
// Midway between the other two, (452 + 572) / 2 = 512. With buttons 117 wide this x falls in the
// narrow gap between YES and NO, so it can only hit a dialog that shows OK.
constexpr Korvo::Point2D<int> kOk{512, 308};
// More than the 150 ms fade-in / 100 ms fade-out at the headless frame rate.
constexpr int kSettleFrames = 12;

// The tests drive the running application through injected input and read the result from the
// dialog. Injected keys, buttons and pointer position persist from frame to frame, so the helpers
// release what they press, and tests move the pointer away when a button under it would matter.
class DialogTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        dialog_ = app_->GetDialog();
        // Parks the pointer away from the buttons, so that no dialog opens with one of them
        // already hovered. The two frames let the application take up the position.
        Injector()->MoveMouse(10, 10);
        Frames(2);
    }

    // Runs two frames, one with the key down and one with it up, so that the next press of the
    // same key counts as a new one.
    void PressKey(int key) {
        Injector()->SetKey(key, true);
        Frames(1);
        Injector()->SetKey(key, false);
        Frames(1);
    }

    void ClickAt(Korvo::Point2D<int> p, int button = 0) {
        Injector()->MoveMouse(p.x, p.y);
        Frames(3);  // hover seen, then the over image takes the press
        Injector()->SetMouseButton(button, true);
        Frames(1);
        Injector()->SetMouseButton(button, false);
        Frames(1);
    }

    // Opens a kind and waits until it accepts answers.
    void OpenAndSettle(int kind) {
        // A fatal assertion here leaves only this helper. The calling test goes on and fails at
        // its own checks.
        ASSERT_EQ(dialog_->Open(kind), 0);
        Frames(kSettleFrames);
        ASSERT_EQ(dialog_->IsOpen(), 1);
    }

    // Reads device 1, which still reports the pointer while a dialog is open. Device 0 then gives
    // -1, as the window key test checks.
    int MouseX() { return app_->GetMouse(1)->GetX(); }

    CAppDialog* dialog_ = nullptr;
};

// Each case reuses the same dialog, so it has to be fully closed before the next one opens. YES on
// quit and on back to title are left out because they end or restart the run; they have their own
// tests below.
TEST_F(DialogTest, AnswersByButtonsKeysAndRightClick) {
    enum Input { kClickYes, kClickNo, kClickOk, kEscape, kRightClick };
    const struct {
        const char* name;
        int kind;
        Input input;
        int answer;
    } cases[] = {
        {"YES on save", kDialogSave, kClickYes, kAnswerYes},
        {"NO on save", kDialogSave, kClickNo, kAnswerNo},
        {"Escape is NO", kDialogLoad, kEscape, kAnswerNo},
        {"right click is NO", kDialogOverwrite, kRightClick, kAnswerNo},
        {"NO on quit goes on playing", kDialogQuit, kClickNo, kAnswerNo},
        {"OK on saving finished", kDialogSaveFinished, kClickOk, kAnswerOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAndSettle(c.kind);
        EXPECT_EQ(dialog_->GetKind(), c.kind);
        switch (c.input) {
            case kClickYes: ClickAt(kYes); break;
            case kClickNo: ClickAt(kNo); break;
            case kClickOk: ClickAt(kOk); break;
            case kEscape: PressKey(kKeyEscape); break;
            case kRightClick: ClickAt({100, 100}, 1); break;
        }
        Frames(kSettleFrames);
        EXPECT_EQ(dialog_->IsOpen(), 0);
        EXPECT_EQ(dialog_->GetAnswer(), c.answer);
        // The two flags are checked against the answer, so OK must leave both at 0.
        EXPECT_EQ(dialog_->IsAnswerYes(), c.answer == kAnswerYes ? 1 : 0);
        EXPECT_EQ(dialog_->IsAnswerNo(), c.answer == kAnswerNo ? 1 : 0);
        EXPECT_EQ(app_->GetAppState()->IsQuitRequested(), 0);
        Injector()->MoveMouse(10, 10);
        Frames(2);
    }
}

// Escape and right click stand for NO, which this kind does not offer. The dialog must stay open
// with no answer, even after the time a closing fade would take.
TEST_F(DialogTest, OkDialogIgnoresEscapeAndRightClick) {
    OpenAndSettle(kDialogSaveFinished);
    PressKey(kKeyEscape);
    ClickAt({100, 100}, 1);
    Frames(kSettleFrames);
    EXPECT_EQ(dialog_->IsOpen(), 1);
    EXPECT_EQ(dialog_->GetAnswer(), kAnswerNone);
}

// The pointer already rests on YES and the press comes a few frames after opening, still inside
// the fade-in. The frames that follow show that the early press is dropped and not kept for later.
TEST_F(DialogTest, ClickInTheFirst150MsIsIgnored) {
    Injector()->MoveMouse(kYes.x, kYes.y);
    ASSERT_EQ(dialog_->Open(kDialogSave), 0);
    Frames(3);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    Injector()->SetMouseButton(0, false);
    Frames(kSettleFrames);
    EXPECT_EQ(dialog_->IsOpen(), 1);
    EXPECT_EQ(dialog_->GetAnswer(), kAnswerNone);
}

TEST_F(DialogTest, AcceptedAnswerLandsAfterTheClosingFade) {
    OpenAndSettle(kDialogSave);
    PressKey(kKeyEscape);
    // The answer was accepted in the last frame; the dialog stays open for the 100 ms fade-out.
    EXPECT_EQ(dialog_->IsOpen(), 1);
    EXPECT_EQ(dialog_->GetAnswer(), kAnswerNone);
    Frames(kSettleFrames);
    EXPECT_EQ(dialog_->IsOpen(), 0);
    EXPECT_EQ(dialog_->GetAnswer(), kAnswerNo);
}

TEST_F(DialogTest, AnswerPendingFromAnEarlierQuestionIsDropped) {
    OpenAndSettle(kDialogSave);
    PressKey(kKeyEscape);  // accepted: NO is pending during the closing fade
    // Kind 0 closes at once, even in the middle of the fade, and clears kind and answer. Any other
    // kind is refused while a dialog is open.
    ASSERT_EQ(dialog_->Open(0), 0);
    EXPECT_EQ(dialog_->IsOpen(), 0);
    EXPECT_EQ(dialog_->GetKind(), 0);
    EXPECT_EQ(dialog_->GetAnswer(), kAnswerNone);
    OpenAndSettle(kDialogOverwrite);
    // Waits out another closing fade, the time in which a leftover NO would land on the new
    // question.
    Frames(kSettleFrames);
    EXPECT_EQ(dialog_->IsOpen(), 1) << "the new question was answered by the old click";
    EXPECT_EQ(dialog_->GetAnswer(), kAnswerNone);
}

TEST_F(DialogTest, OpenIsRefusedWhileOpenAndUnderLocks) {
    OpenAndSettle(kDialogOverwrite);
    EXPECT_LT(dialog_->Open(kDialogSave), 0);
    EXPECT_EQ(dialog_->GetKind(), kDialogOverwrite);
    dialog_->Reset();
    EXPECT_EQ(dialog_->IsOpen(), 0);
    EXPECT_EQ(dialog_->GetKind(), 0);

    // The reset lock is tested with T, the dialog lock below with Escape and the close button.
    // Each lock is lifted again so that the two are tested apart.
    app_->GetAppState()->SetGameResetLock(1);
    PressKey(kKeyT);
    EXPECT_EQ(dialog_->IsOpen(), 0);
    app_->GetAppState()->SetGameResetLock(0);

    app_->GetAppState()->SetDialogLock(1);
    PressKey(kKeyEscape);
    Injector()->RequestClose();
    Frames(2);
    EXPECT_EQ(dialog_->IsOpen(), 0);
    app_->GetAppState()->SetDialogLock(0);
}

TEST_F(DialogTest, WindowKeysOpenTheirQuestions) {
    const struct {
        const char* name;
        int key;  // 0: the window's close button
        int kind;
    } cases[] = {
        {"Escape", kKeyEscape, kDialogQuit},
        {"close button", 0, kDialogQuit},
        {"T", kKeyT, kDialogBackToTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.key) {
            PressKey(c.key);
        } else {
            Injector()->RequestClose();
            Frames(1);
        }
        EXPECT_EQ(dialog_->IsOpen(), 1);
        EXPECT_EQ(dialog_->GetKind(), c.kind);
        // While open the tasks get the null devices.
        EXPECT_EQ(app_->GetMouse(0)->GetX(), -1);
        // Closes without an answer or a fade, so the next case does not meet an open dialog that
        // refuses it.
        dialog_->Reset();
        Frames(1);
    }
}

TEST_F(DialogTest, ArrowKeysMoveThePointerBetweenYesAndNo) {
    OpenAndSettle(kDialogSave);
    // The pointer starts parked at x = 10, off both buttons. The first press takes it to YES at
    // 452, the second to NO at 572, and the third wraps round to YES.
    const int expected[] = {kYes.x, kNo.x, kYes.x};
    for (int x : expected) {
        PressKey(kKeyRight);
        EXPECT_EQ(MouseX(), x);
        Frames(kSettleFrames);  // the key gate repeats every 150 ms
    }
    EXPECT_EQ(dialog_->IsOpen(), 1);
}

// Start-up made the sheet, the pictures, the buttons and the sounds: asking and answering questions makes and
// leaves no engine object.
TEST_F(DialogTest, QuestionsMakeNoEngineObjects) {
    // Counted after start-up and before the first question. The later counts are taken while a
    // dialog is showing, so they would also catch objects that live only as long as it is open.
    const int started = Korvo::GetLiveObjectCount();
    OpenAndSettle(kDialogSave);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), started);
    PressKey(kKeyEscape);
    Frames(kSettleFrames);
    OpenAndSettle(kDialogSaveFinished);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), started);
}

TEST_F(DialogTest, YesToQuitFadesToBlackThenEndsTheRun) {
    Injector()->RequestClose();
    Frames(kSettleFrames);
    ASSERT_EQ(dialog_->GetKind(), kDialogQuit);
    ClickAt(kYes);
    Frames(1);
    EXPECT_TRUE(app_->GetFadeSprite()->IsFading());
    EXPECT_EQ(dialog_->GetAnswer(), kAnswerNone);  // YES on quit never sets an answer
    // Frame() returns 1 while the run goes on. The limit of 60 keeps a run that never ends from
    // hanging the test, and reaching it fails the check below.
    int frames = 0;
    while (Frame() == 1 && frames < 60) ++frames;
    EXPECT_LT(frames, 60) << "the run did not end";
    EXPECT_EQ(app_->GetAppState()->IsQuitRequested(), 1);
    // The question stays open through the fade, so YES never closes the dialog the way an ordinary
    // answer does.
    EXPECT_EQ(dialog_->IsOpen(), 1);
}

TEST_F(DialogTest, YesToTitleRequestsARestart) {
    PressKey(kKeyT);
    Frames(kSettleFrames);
    ASSERT_EQ(dialog_->GetKind(), kDialogBackToTitle);
    ClickAt(kYes);
    // Steps one frame at a time and stops as soon as the request appears, so that the alpha below
    // is read at that moment: the fade must already be complete when the restart is requested.
    for (int i = 0; i < 40 && !app_->GetAppState()->IsRestartRequested(); ++i) Frames(1);
    EXPECT_EQ(app_->GetAppState()->IsRestartRequested(), 1);
    EXPECT_EQ(app_->GetAppState()->IsQuitRequested(), 0);
    EXPECT_EQ(app_->GetFadeSprite()->GetAlpha(), 1.0f);
}

}  // namespace
}  // namespace Tavimora::Testing
