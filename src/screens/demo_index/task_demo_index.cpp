/*
 * Shows a scrolling list of demo screens and turns keys, wheel and pointer into the choice of one.
 * Registration adds the task to the app and puts a hot-key handler in front of the main window
 * procedure. Each frame Update moves cursor_ and lets top_ follow it, and Render draws the rows
 * from top_ on. Pick prepares a row's state, names the next task and sets ending_, which IsEnd
 * reports; Leave sets ending_ alone.
 */
#include "screens/demo_index/task_demo_index.h"

#include <cstdio>

#include "app/app.h"
#include "gamelib/sprite.h"
#include "korvo/core.h"

namespace Tavimora {

namespace {
constexpr unsigned kKeyRepeatMs = 150;
constexpr int kScanCodeF9 = 0x43;
constexpr int kScanCodeF10 = 0x44;
constexpr const char* kUiDemoName = "UIDEMO";
constexpr int kButtonReleased = 1;
constexpr Color kBackdropColour(16, 24, 40, 255);
constexpr Color kCursorColour(60, 90, 160, 255);
constexpr Color kTextColour(255, 255, 255, 255);
constexpr Color kHintColour(170, 185, 215, 255);
constexpr Color kNoticeColour(255, 190, 110, 255);
constexpr int kHintX = 560;

// Opens a demo screen unless it is already on top.
void OpenDemoScreen(CApp* app, const char* name) {
    CTask* top = app->GetTopTask();
    if (!top || top->GetName() != name) app->RequestTask(name);
}

// The scan code sits in bits 16 to 23 of lparam: 0x00440001 gives 0x44, F10. The mask drops the
// flag bits above it. Every message, hot keys included, still goes on to MainWindowProc.
Korvo::LRESULT DemoHotKeys(Korvo::IWindow* window, unsigned message, Korvo::WPARAM wparam, Korvo::LPARAM lparam) {
    CApp* app = GetApp();
    if (message == Korvo::WM_KEYDOWN && app) {
        const unsigned scanCode = (static_cast<unsigned long>(lparam) >> 16) & 0xFF;
        if (scanCode == kScanCodeF9) OpenDemoScreen(app, kUiDemoName);
        if (scanCode == kScanCodeF10) {
            // F10 over the index closes it again.
            CTask* top = app->GetTopTask();
            // The name check is what makes the cast sound, since the constructor gives the index
            // kName.
            if (top && top->GetName() == CTaskDemoIndex::kName) static_cast<CTaskDemoIndex*>(top)->Leave();
            else OpenDemoScreen(app, CTaskDemoIndex::kName);
        }
    }
    return MainWindowProc(window, message, wparam, lparam);
}

}  // namespace

void RegisterDemoIndex(CApp* app) {
    app->RegisterTask(new CTaskDemoIndex(app));
    if (app->GetCore()) app->GetCore()->SetWindowProc(&DemoHotKeys);
}

CTaskDemoIndex::CTaskDemoIndex(CApp* app) : CTask(app) { SetName(kName); }

CTaskDemoIndex::~CTaskDemoIndex() { ReleaseSprites(); }

// The one registered object can be opened again, so the last visit's state is cleared here; an
// ending_ left at 1 would make Update return at once.
int CTaskDemoIndex::Init() {
    ReleaseSprites();
    ending_ = 0;
    cursor_ = 0;
    // No row lies at (-1, -1), so a pointer already resting on a row counts as moved in the first
    // frame and takes the cursor.
    lastPointer_ = {-1, -1};
    top_ = 0;
    notice_.clear();
    backdrop_ = CreateColorSprite(kBackdropColour, {0, 0}, Rect<int>(0, 0, 1024, 576));
    cursorBar_ = CreateColorSprite(kCursorColour, {float(kRowX - 8), float(kFirstRowY)},
                                   Rect<int>(0, 0, kRowWidth, kRowHeight));
    return 0;
}

void CTaskDemoIndex::Term() { ReleaseSprites(); }

void CTaskDemoIndex::ReleaseSprites() {
    SafeRelease(backdrop_);
    SafeRelease(cursorBar_);
}

int CTaskDemoIndex::RowAt(int x, int y) const {
    const int count = static_cast<int>(DemoIndexRows().size());
    // The bar starts 8 pixels left of the text, so x runs from 88 to 727. The y test must precede
    // the division, which truncates toward zero: y = 80 would otherwise give row 0 of the view.
    if (x < kRowX - 8 || x >= kRowX - 8 + kRowWidth || y < kFirstRowY) return -1;
    const int shown = (y - kFirstRowY) / kRowHeight;
    const int row = top_ + shown;
    return shown < kVisibleRows && row < count ? row : -1;
}

// Scrolls no further than needed: with 14 rows in sight, moving from row 13 to 14 takes top_ from
// 0 to 1.
void CTaskDemoIndex::KeepCursorInSight() {
    if (cursor_ < top_) top_ = cursor_;
    if (cursor_ >= top_ + kVisibleRows) top_ = cursor_ - kVisibleRows + 1;
}

int CTaskDemoIndex::Pick(int row) {
    const std::vector<DemoIndexRow>& rows = DemoIndexRows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return -1;
    const DemoIndexRow& picked = rows[static_cast<std::size_t>(row)];
    // A screen already open below the index keeps running as it is: its row's set-up would change it under
    // its feet. The story at the bottom of the stack is the exception: its rows prepare the story's records.
    const std::vector<CTask*>& stack = GetApp()->GetTaskStack();
    // front() is the bottom of the stack, so the exemption goes by position and not by a fixed
    // name.
    if (GetApp()->IsTaskOnStack(picked.task) && !(!stack.empty() && stack.front()->GetName() == picked.task)) {
        std::fprintf(stderr, "tavimora: demo index row %d (%s): that screen is already open below the index; "
                     "close it first\n", row + 1, picked.task);
        notice_ = std::string(picked.label) + " は開いています。閉じてから選んでください。";
        return -1;
    }
    // Runs before SetNextTask, so a refused set-up leaves ending_ at 0 and the index open.
    if (picked.setUp && picked.setUp(GetApp()) < 0) {
        std::fprintf(stderr, "tavimora: demo index row %d (%s) could not be set up\n", row + 1, picked.task);
        return -1;
    }
    GetApp()->SetNextTask(picked.task);
    ending_ = 1;
    return 0;
}

int CTaskDemoIndex::Update() {
    // Once a pick or Leave has ended the index, further input is ignored, so no second set-up can
    // run from here.
    if (ending_) return 0;
    const int count = static_cast<int>(DemoIndexRows().size());
    Korvo::IMouse* mouse = GetMouse(0);
    if (mouse->GetRightButton() == Korvo::kButtonPushed || IsKeyTriggered(Korvo::Key::Backspace, 1, 0)) {
        Leave();
        return 0;
    }
    if (count > 0) {
        const int wheel = mouse->GetWheel();
        // Adding count - 1 keeps the remainder from going negative: with 26 rows, Up on row 0
        // gives 25.
        if (IsKeyTriggered(Korvo::Key::Up, 0, kKeyRepeatMs) || wheel == Korvo::kWheelUp) cursor_ = (cursor_ + count - 1) % count;
        if (IsKeyTriggered(Korvo::Key::Down, 0, kKeyRepeatMs) || wheel == Korvo::kWheelDown) cursor_ = (cursor_ + 1) % count;
        // Comes before RowAt, so that the pointer is tested against the scrolled rows. A hovered
        // row is in sight already and needs no second call.
        KeepCursorInSight();
    }
    // A pointer moved onto a row takes the cursor there; resting, it leaves Up and Down theirs.
    const Point2D<int> pointer(mouse->GetX(), mouse->GetY());
    const int hovered = RowAt(pointer.x, pointer.y);
    if (hovered >= 0 && (pointer.x != lastPointer_.x || pointer.y != lastPointer_.y)) cursor_ = hovered;
    if (hovered >= 0) GetApp()->RequestCursor(CursorKind::kCursorHand);
    lastPointer_ = pointer;
    // A click picks the row under the pointer, which may differ from cursor_ after a key press,
    // and wins over Return in the same frame.
    if (hovered >= 0 && mouse->GetLeftButton() == kButtonReleased) {
        Pick(hovered);
    } else if (IsKeyTriggered(Korvo::Key::Return, 1, 0) || IsKeyTriggered(Korvo::Key::NumpadEnter, 1, 0)) {
        Pick(cursor_);
    }
    if (cursorBar_) {
        cursorBar_->Move(kRowX - 8, kFirstRowY + (cursor_ - top_) * kRowHeight, 0, 0, 0, 0);
        cursorBar_->Update();
    }
    if (backdrop_) backdrop_->Update();
    return 0;
}

int CTaskDemoIndex::Render() {
    if (backdrop_) backdrop_->Render();
    if (cursorBar_ && !DemoIndexRows().empty()) cursorBar_->Render();
    CApp* app = GetApp();
    app->DrawText({kRowX, kFirstRowY - 48}, kTextColour, "デモ画面の一覧 (F10)");
    app->DrawText({kHintX, kFirstRowY - 48}, kHintColour, "右クリック / F10: 戻る");
    if (!notice_.empty()) app->DrawText({kRowX, kFirstRowY - 26}, kNoticeColour, "%s", notice_.c_str());
    const std::vector<DemoIndexRow>& rows = DemoIndexRows();
    const int count = static_cast<int>(rows.size());
    for (int i = top_; i < count && i < top_ + kVisibleRows; ++i) {
        app->DrawText({kRowX, kFirstRowY + (i - top_) * kRowHeight + 6}, kTextColour, "%2d  %s", i + 1,
                      rows[static_cast<std::size_t>(i)].label);
    }
    // Marks right of the first and the last row in sight where rows lie out of sight above or below them.
    const int markX = kRowX + kRowWidth;
    if (top_ > 0) app->DrawText({markX, kFirstRowY + 6}, kHintColour, "▲");
    // With 26 rows this mark goes once top_ reaches 12, when the last row is in sight.
    if (top_ + kVisibleRows < count)
        app->DrawText({markX, kFirstRowY + (kVisibleRows - 1) * kRowHeight + 6}, kHintColour, "▼");
    DrawFps();
    return 0;
}

}  // namespace Tavimora
