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

// Opens a demo screen unless it is already on top.
void OpenDemoScreen(CApp* app, const char* name) {
    CTask* top = app->GetTopTask();
    if (!top || top->GetName() != name) app->RequestTask(name);
}

Korvo::LRESULT DemoHotKeys(Korvo::IWindow* window, unsigned message, Korvo::WPARAM wparam, Korvo::LPARAM lparam) {
    CApp* app = GetApp();
    if (message == Korvo::WM_KEYDOWN && app) {
        const unsigned scanCode = (static_cast<unsigned long>(lparam) >> 16) & 0xFF;
        if (scanCode == kScanCodeF9) OpenDemoScreen(app, kUiDemoName);
        if (scanCode == kScanCodeF10) OpenDemoScreen(app, CTaskDemoIndex::kName);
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

int CTaskDemoIndex::Init() {
    ReleaseSprites();
    ending_ = 0;
    cursor_ = 0;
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
    if (x < kRowX - 8 || x >= kRowX - 8 + kRowWidth || y < kFirstRowY) return -1;
    const int row = (y - kFirstRowY) / kRowHeight;
    return row < count ? row : -1;
}

int CTaskDemoIndex::Pick(int row) {
    const std::vector<DemoIndexRow>& rows = DemoIndexRows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return -1;
    const DemoIndexRow& picked = rows[static_cast<std::size_t>(row)];
    if (picked.setUp && picked.setUp(GetApp()) < 0) {
        std::fprintf(stderr, "tavimora: demo index row %d (%s) could not be set up\n", row + 1, picked.task);
        return -1;
    }
    GetApp()->SetNextTask(picked.task);
    ending_ = 1;
    return 0;
}

int CTaskDemoIndex::Update() {
    if (ending_) return 0;
    const int count = static_cast<int>(DemoIndexRows().size());
    if (count > 0) {
        if (IsKeyTriggered(Korvo::Key::Up, 0, kKeyRepeatMs)) cursor_ = (cursor_ + count - 1) % count;
        if (IsKeyTriggered(Korvo::Key::Down, 0, kKeyRepeatMs)) cursor_ = (cursor_ + 1) % count;
    }
    Korvo::IMouse* mouse = GetMouse(0);
    const int hovered = RowAt(mouse->GetX(), mouse->GetY());
    if (hovered >= 0) {
        cursor_ = hovered;
        GetApp()->RequestCursor(CursorKind::kCursorHand);
    }
    if (hovered >= 0 && mouse->GetLeftButton() == kButtonReleased) {
        Pick(hovered);
    } else if (IsKeyTriggered(Korvo::Key::Return, 1, 0) || IsKeyTriggered(Korvo::Key::NumpadEnter, 1, 0)) {
        Pick(cursor_);
    }
    if (cursorBar_) {
        cursorBar_->Move(kRowX - 8, kFirstRowY + cursor_ * kRowHeight, 0, 0, 0, 0);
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
    const std::vector<DemoIndexRow>& rows = DemoIndexRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        app->DrawText({kRowX, kFirstRowY + static_cast<int>(i) * kRowHeight + 6}, kTextColour, "%2d  %s",
                      static_cast<int>(i) + 1, rows[i].label);
    }
    DrawFps();
    return 0;
}

}  // namespace Tavimora
