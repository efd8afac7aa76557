// The demo screen index "DEMOINDEX" of the demo content: F10 opens it from any screen, Up/Down (or the wheel)
// and Return (or a click) pick a row, which sets up the state its screen needs (seeded records, a dressed
// heroine, a demo shoot) and opens that screen. A right click, F10 again or Backspace leave it for the screen
// below. The list scrolls so that the cursor's row stays in sight. A row whose screen is already open below
// the index is refused (its set-up would change a running screen). It reaches the screens before the scenario
// does; F9 still opens the widget demo. The rows are in demo_index_rows.cpp: append rows, never reorder them
// (input scripts count on them).
#pragma once

#include <string>
#include <vector>

#include "app/task.h"

namespace Tavimora {

namespace Gamelib {
class CSprite;
}

struct DemoIndexRow {
    const char* label;
    // Prepares what the screen needs; a negative result keeps the index open (the set-up says why on stderr).
    int (*setUp)(CApp* app);
    // The registered name of the screen the row opens.
    const char* task;
};

// The rows in the order the index shows them.
const std::vector<DemoIndexRow>& DemoIndexRows();

class CTaskDemoIndex : public CTask {
public:
    static constexpr const char* kName = "DEMOINDEX";
    static constexpr int kRowHeight = 32;
    static constexpr int kFirstRowY = 96;
    static constexpr int kRowX = 96;
    static constexpr int kRowWidth = 640;
    // How many rows the screen shows at once (the rest scroll into sight with the cursor).
    static constexpr int kVisibleRows = 14;

    explicit CTaskDemoIndex(CApp* app);
    ~CTaskDemoIndex() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return ending_; }

    int GetCursor() const { return cursor_; }
    // The first row in sight.
    int GetFirstShownRow() const { return top_; }
    // Sets the row up and opens its screen; -1 when the row is out of range, its screen is already open below
    // the index (nothing is set up, the line under the title says so) or its set-up refused.
    int Pick(int row);
    // Ends the index without opening anything: the screen below it comes back.
    void Leave() { ending_ = 1; }
    // The line under the title that says why the last pick was refused; empty when none was.
    const std::string& GetNotice() const { return notice_; }

private:
    int RowAt(int x, int y) const;
    void KeepCursorInSight();
    void ReleaseSprites();

    Gamelib::CSprite* backdrop_ = nullptr;
    Gamelib::CSprite* cursorBar_ = nullptr;
    int cursor_ = 0;
    Point2D<int> lastPointer_{-1, -1};  // where the pointer was last frame (-1, -1: not yet seen)
    int top_ = 0;
    int ending_ = 0;
    std::string notice_;
};

// Registers the index and the demo screens' hot keys: F9 opens the widget demo, F10 the index.
void RegisterDemoIndex(CApp* app);

}  // namespace Tavimora
