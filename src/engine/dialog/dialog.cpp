// The engine's dialog boxes (src/platform/os/dialog.h): controls, the dialog manager's keyboard and pointer
// rules, drawing, and the modal loop over posted input and the desktop's events.
#include "os/dialog.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "dialog/dialog_painter.h"
#include "dialog/folder_view.h"
#include "input/input_script.h"
#include "input/key_table.h"
#include "korvo/core.h"
#include "korvo/input.h"
#include "os/os.h"

namespace Os {

using Korvo::Engine::DialogColors;
using Korvo::Engine::DialogPainter;
using Korvo::Engine::FolderView;
namespace Key = Korvo::Key;

namespace {

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// pixel, and a rectangle with no width or height contains nothing.
bool Inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

bool IsPushButton(ControlKind k) { return k == ControlKind::Button || k == ControlKind::DefaultButton; }
bool IsRadio(ControlKind k) { return k == ControlKind::RadioButton || k == ControlKind::PushRadioButton; }

// The far edges are converted and the size is taken as the difference. Converting the width by
// itself could round differently and leave gaps or overlaps between controls that touch in dialog
// units.
SDL_Rect ToPixels(int x, int y, int w, int h) {
    const int left = DialogUnitsToPixelsX(x), top = DialogUnitsToPixelsY(y);
    return {left, top, DialogUnitsToPixelsX(x + w) - left, DialogUnitsToPixelsY(y + h) - top};
}

// Wheel states as the input script gives them.
constexpr int kWheelUp = 6;

}  // namespace

// Holds the dialog's whole state behind Dialog. Run opens it, then passes each input from
// NextInput to Handle, which turns it into focus changes, scrolling or a Command to the dialog
// procedure. The procedure reads and changes controls through Dialog and calls End to leave the
// loop. The controls vector is filled in the constructor and keeps its size afterwards, so indexes
// and pointers into it stay valid across commands.
struct Dialog::Impl {
    struct Control {
        DialogControl layout;
        SDL_Rect rect;
        std::string text;  // UTF-8
        bool enabled = true;
        bool checked = false;
        std::vector<std::string> items;  // UTF-8
        // -1 means that no entry is chosen.
        int selection = -1;
        // Set through Drop only, so a dropped list has entries. An open list takes keys and
        // presses first, which keeps a second one from opening.
        bool dropped = false;
        int top = 0;  // first shown line or list entry
        // Both ends are inclusive and shared by all members of a group; they stay -1 on controls
        // that are not radio buttons.
        int groupFirst = -1, groupLast = -1;  // radio group, control indexes
    };

    Impl(Dialog& owner, const DialogTemplate& t, DialogProc p, bool off)
        : self(owner), proc(std::move(p)), offscreen(off) {
        title = SjisToUtf8(t.caption ? t.caption : "");
        width = DialogUnitsToPixelsX(t.width);
        height = DialogUnitsToPixelsY(t.height);
        for (const DialogControl& layout : t.controls) {
            Control c;
            c.layout = layout;
            c.rect = ToPixels(layout.x, layout.y, layout.width, layout.height);
            // A picture's caption is not text to show: it stays unconverted in the layout and goes
            // to the painter's Picture call as it is.
            if (layout.kind != ControlKind::Picture && layout.caption) c.text = SjisToUtf8(layout.caption);
            controls.push_back(std::move(c));
        }
        // A radio group is a run of neighbouring radio buttons of one kind. With radio buttons at
        // indexes 3, 4 and 5 and groupStart set on 5, the first two get the range 3 to 4 and the
        // last gets 5 to 5.
        for (int i = 0; i < int(controls.size()); ++i) {
            if (!IsRadio(controls[i].layout.kind)) continue;
            // The test for index 0 has to stand before the tests that look at the previous
            // control.
            const bool starts = controls[i].layout.groupStart || i == 0 || !IsRadio(controls[i - 1].layout.kind) ||
                                controls[i - 1].layout.kind != controls[i].layout.kind;
            int first = starts ? i : controls[i - 1].groupFirst;
            controls[i].groupFirst = first;
            // Each new member moves the end of the range for the members before it too, so all of
            // them agree once the loop is done.
            for (int k = first; k <= i; ++k) controls[k].groupLast = i;
        }
    }

    ~Impl() {
        // The painter was built on the window, so it goes while the window still exists.
        painter.reset();
        if (window) {
            SDL_DestroyWindow(window);
            // What the desktop sent this window must not reach the game's window.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        // SDL counts the starts of a subsystem, so this gives back only the start made in Open and
        // leaves one made elsewhere running.
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Control* Find(int id) {
        for (Control& c : controls) {
            // Ids of 0 and below mark controls that cannot be addressed, so they never match. If
            // an id occurs twice, the first control in template order is found.
            if (c.layout.id == id && id > 0) return &c;
        }
        return nullptr;
    }
    const Control* Find(int id) const { return const_cast<Impl*>(this)->Find(id); }
    int IndexOf(int id) const {
        for (int i = 0; i < int(controls.size()); ++i) {
            if (controls[i].layout.id == id && id > 0) return i;
        }
        return -1;
    }

    bool Open() {
        // A later Run comes through here again. The dialog keeps its state, and the procedure does
        // not get its opening command a second time.
        if (painter) return painter->Ready();
        if (!offscreen) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                std::fprintf(stderr, "dialog: no display: %s\n", SDL_GetError());
                return false;
            }
            videoStarted = true;
            window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_SHOWN);
            if (!window) {
                std::fprintf(stderr, "dialog: the window cannot be opened: %s\n", SDL_GetError());
                return false;
            }
            windowId = SDL_GetWindowID(window);
            SDL_RaiseWindow(window);
        }
        painter = std::make_unique<DialogPainter>(window, width, height);
        if (!painter->Ready()) return false;
        // The template's height for a drop-down list covers the opened list as well. Closed, it
        // takes one text line plus 8 pixels, or less if its rectangle is lower.
        for (Control& c : controls) {
            if (c.layout.kind == ControlKind::DropDownList)
                closedHeight = std::min(c.rect.h, painter->LineHeight() + 8);
        }
        // Command 0 is the procedure's chance to fill in the controls. It comes after the painter
        // and closedHeight are ready, because list scrolling is worked out from both.
        proc(self, 0);
        // The procedure may have enabled, disabled or checked controls, and disabling one can move
        // the focus. Starting again from -1 puts the focus on the first control that can take it
        // now.
        focus = -1;
        MoveFocus(+1);
        dirty = true;
        return true;
    }

    // --- focus ---
    bool Focusable(int i) const {
        const Control& c = controls[i];
        // A disabled control is never a stop, nor is one without an id, since it would have no
        // command to send.
        if (!c.enabled || c.layout.id <= 0) return false;
        if (IsPushButton(c.layout.kind) || c.layout.kind == ControlKind::DropDownList) return true;
        // What is left here are edits, group boxes and pictures, which take no focus.
        if (!IsRadio(c.layout.kind)) return false;
        // A radio group is one stop: its checked button, else its first enabled one.
        for (int k = c.groupFirst; k <= c.groupLast; ++k) {
            if (controls[k].checked && controls[k].enabled) return k == i;
        }
        // Reached when no button is checked or the checked one is disabled, so that the group can
        // still be reached by keyboard.
        for (int k = c.groupFirst; k <= c.groupLast; ++k) {
            if (controls[k].enabled) return k == i;
        }
        return false;
    }
    void MoveFocus(int step) {
        const int n = int(controls.size());
        for (int k = 1; k <= n; ++k) {
            // Adding n * 2 keeps the left side of % from going negative. With 4 controls, focus 0
            // and step -1, the first try is (0 - 1 + 8) % 4 = 3. From no focus, forward begins at
            // index 0 and backward at the last index. The loop ends on the current control itself,
            // and if nothing can take the focus it stays as it was.
            const int i = ((focus < 0 ? (step > 0 ? -1 : 0) : focus) + step * k + n * 2) % n;
            if (Focusable(i)) {
                focus = i;
                dirty = true;
                return;
            }
        }
    }

    // --- commands ---
    void Command(int id) {
        // The procedure may change controls, call End or run the nested loop of Browse before it
        // returns, so callers finish their own changes to the state first.
        dirty = true;
        proc(self, id);
    }
    void CheckRadio(int i) {
        Control& c = controls[i];
        // Checks one button and clears the rest of its group in the same pass. The focus follows,
        // because the checked button is the group's keyboard stop, and the command goes out even
        // if the button was checked already.
        for (int k = c.groupFirst; k <= c.groupLast; ++k) controls[k].checked = k == i;
        focus = i;
        Command(c.layout.id);
    }
    void StepRadio(int i, int step) {
        const Control& c = controls[i];
        const int count = c.groupLast - c.groupFirst + 1;
        for (int k = 1; k < count; ++k) {
            // Steps wrap inside the group. For a group at 3 to 5, a step of +1 from 5 gives 3 + (2
            // + 1 + 6) % 3 = 3. The loop stops short of coming back to i, so a group with no other
            // enabled button sends no command.
            const int next = c.groupFirst + ((i - c.groupFirst) + step * k + count * 2) % count;
            if (controls[next].enabled) {
                CheckRadio(next);
                return;
            }
        }
    }
    void ChooseListEntry(Control& c, int position) {
        position = std::clamp(position, 0, int(c.items.size()) - 1);
        if (c.items.empty() || position == c.selection) return;
        // The new selection is stored and scrolled into view before the command, so the procedure
        // already reads it through GetListSelection. A move past an end sends nothing: with 5
        // entries and selection 4, Down asks for 5, is clamped to 4 and returns above.
        c.selection = position;
        ShowListEntry(c);
        Command(c.layout.id);
    }
    int ListRows(const Control& c) const {
        // The rows fit in what the template's rectangle leaves below the closed part, less 2
        // pixels of border. With a height of 100, closedHeight 24 and rows of 18, (100 - 24 - 2) /
        // 18 gives 4 rows. At least one row is always counted, which also keeps the scrolling sums
        // valid.
        return std::max(1, (c.rect.h - closedHeight - 2) / RowHeight());
    }
    // A line height of 16 is assumed until there is a painter, since SetListSelection can ask for
    // the row count before the dialog is opened or in a headless run.
    int RowHeight() const { return (painter ? painter->LineHeight() : 16) + 2; }
    SDL_Rect DroppedArea(const Control& c) const {
        // A short list opens only as tall as its entries. Three entries at 18 pixels make 56,
        // counting the one-pixel border above and below.
        const int rows = std::min(int(c.items.size()), ListRows(c));
        return {c.rect.x, c.rect.y + closedHeight, c.rect.w, rows * RowHeight() + 2};
    }
    void ShowListEntry(Control& c) {
        // Scrolls by the least that brings the selection into view. With 4 rows, top 0 and
        // selection 6, top becomes 3 and entries 3 to 6 are shown.
        const int rows = ListRows(c);
        if (c.selection < c.top) c.top = std::max(0, c.selection);
        if (c.selection >= c.top + rows) c.top = c.selection - rows + 1;
    }
    Control* DroppedList() {
        for (Control& c : controls) {
            if (c.dropped) return &c;
        }
        return nullptr;
    }
    void Drop(Control& c, bool dropped) {
        // A list without entries does not open, so the code for an open list can count on at least
        // one.
        c.dropped = dropped && !c.items.empty();
        if (c.dropped) ShowListEntry(c);
        dirty = true;
    }

    // --- input ---
    void Handle(const DialogInput& in) {
        // While the folder view is open it gets all input, and the dialog's own controls get none.
        if (browser) {
            HandleBrowsing(in);
            return;
        }
        switch (in.kind) {
            case DialogInput::Kind::Key:
                // Shift only updates the flag that Tab reads. For other keys just the press counts
                // and the release is dropped.
                if (in.a == Key::LShift || in.a == Key::RShift) shift = in.b != 0;
                else if (in.b) KeyDown(in.a);
                break;
            case DialogInput::Kind::Move:
                pointerX = in.a;
                pointerY = in.b;
                // A held button looks sunk only while the pointer is over it, so moving on or off
                // it has to redraw.
                if (pressed >= 0) dirty = true;
                break;
            case DialogInput::Kind::Button:
                // Button input carries no position: it acts at the pointer's last known place, so
                // a posted press needs a Move before it.
                if (in.a == 0) in.b ? LeftDown() : LeftUp();
                break;
            case DialogInput::Kind::Wheel: Wheel(in.a == kWheelUp ? 1 : -1); break;
            // Closing does not end the dialog by itself. It sends command 2, as Escape does, and
            // the procedure decides whether to call End.
            case DialogInput::Kind::Close: Command(2); break;
        }
    }

    void HandleBrowsing(const DialogInput& in) {
        switch (in.kind) {
            case DialogInput::Kind::Key:
                if (in.a == Key::LShift || in.a == Key::RShift) shift = in.b != 0;
                else if (in.b) browser->Key(in.a, shift);
                break;
            case DialogInput::Kind::Move:
                // The position is kept in the same fields the dialog uses, and the press below
                // reads it from there.
                pointerX = in.a;
                pointerY = in.b;
                break;
            case DialogInput::Kind::Button:
                if (in.a == 0 && in.b) browser->Press(pointerX, pointerY);
                break;
            case DialogInput::Kind::Wheel: browser->Wheel(in.a == kWheelUp ? 1 : -1); break;
            case DialogInput::Kind::Close: browser->Cancel(); break;
        }
        dirty = true;
    }

    void KeyDown(int key) {
        // An open list takes every key, and the key that closes it does nothing else. Escape on an
        // open list therefore sends no command 2; a second Escape does.
        if (Control* list = DroppedList()) {
            switch (key) {
                case Key::Up:
                case Key::Left: ChooseListEntry(*list, list->selection - 1); return;
                case Key::Down:
                case Key::Right: ChooseListEntry(*list, list->selection + 1); return;
                default: Drop(*list, false); return;  // Return, Escape, Space, Tab close the list
            }
        }
        Control* focused = focus >= 0 ? &controls[focus] : nullptr;
        // Without a focused control the kind is GroupBox, which fails all the kind tests below.
        const ControlKind kind = focused ? focused->layout.kind : ControlKind::GroupBox;
        switch (key) {
            case Key::Tab: MoveFocus(shift ? -1 : +1); return;
            case Key::Escape: Command(2); return;
            case Key::Return:
            case Key::NumpadEnter:
                // A focused push button wins over the default one. From any other control, Return
                // goes to the first enabled default button, and does nothing if there is none.
                if (focused && IsPushButton(kind)) {
                    Command(focused->layout.id);
                } else {
                    for (const Control& c : controls) {
                        if (c.layout.kind == ControlKind::DefaultButton && c.enabled) {
                            Command(c.layout.id);
                            return;
                        }
                    }
                }
                return;
            case Key::Space:
                if (!focused) return;
                if (IsPushButton(kind)) Command(focused->layout.id);
                else if (IsRadio(kind)) CheckRadio(focus);
                else if (kind == ControlKind::DropDownList) Drop(*focused, true);
                return;
            case Key::Up:
            case Key::Left:
            case Key::Down:
            case Key::Right: {
                const int step = key == Key::Up || key == Key::Left ? -1 : +1;
                if (!focused) return;
                // Arrows move the check within a radio group and change a closed list's selection
                // without opening it. On a push button they move the focus as Tab does.
                if (IsRadio(kind)) StepRadio(focus, step);
                else if (kind == ControlKind::DropDownList) ChooseListEntry(*focused, focused->selection + step);
                else MoveFocus(step);
                return;
            }
            default: return;
        }
    }

    int ControlAt(int x, int y) const {
        for (int i = 0; i < int(controls.size()); ++i) {
            const Control& c = controls[i];
            // Group boxes and pictures let the pointer through, so the controls inside a group box
            // can be hit.
            if (c.layout.id <= 0 || c.layout.kind == ControlKind::GroupBox || c.layout.kind == ControlKind::Picture)
                continue;
            SDL_Rect r = c.rect;
            // Only the closed part answers. The rest of the rectangle is room for the opened list
            // and may lie over other controls.
            if (c.layout.kind == ControlKind::DropDownList) r.h = closedHeight;
            if (Inside(r, x, y)) return i;
        }
        return -1;
    }

    void LeftDown() {
        if (Control* list = DroppedList()) {
            const SDL_Rect area = DroppedArea(*list);
            if (Inside(area, pointerX, pointerY)) {
                // The 1 taken off is the top border. With area.y 100, rows of 18, top 3 and the
                // pointer at 137, (137 - 100 - 1) / 18 = 2, which picks entry 5.
                const int position = list->top + (pointerY - area.y - 1) / RowHeight();
                // The bottom border pixel can work out to one row past the last entry, which this
                // test drops.
                if (position < int(list->items.size())) ChooseListEntry(*list, position);
            }
            // A press anywhere closes the list; elsewhere it does nothing more.
            Drop(*list, false);
            return;
        }
        const int i = ControlAt(pointerX, pointerY);
        if (i < 0 || !controls[i].enabled) return;
        Control& c = controls[i];
        // Focusable is true for only one button of a radio group, so the others need the second
        // test to get the focus from a press.
        if (Focusable(i) || IsRadio(c.layout.kind)) focus = i;
        // A list opens on the press. Push buttons and radio buttons are only noted in pressed here
        // and act on release, in LeftUp.
        if (c.layout.kind == ControlKind::DropDownList) {
            Drop(c, true);
            return;
        }
        if (IsPushButton(c.layout.kind) || IsRadio(c.layout.kind)) pressed = i;
        dirty = true;
    }

    void LeftUp() {
        const int i = pressed;
        // Cleared before the command goes out, because the command may run the folder view's loop,
        // which draws the dialog, and the button would still look held.
        pressed = -1;
        dirty = true;
        // Letting go outside the control that was pressed cancels the press.
        if (i < 0 || !Inside(controls[i].rect, pointerX, pointerY)) return;
        if (IsRadio(controls[i].layout.kind)) CheckRadio(i);
        else Command(controls[i].layout.id);
    }

    void Wheel(int turns) {
        if (Control* list = DroppedList()) {
            // Scrolling leaves the selection alone and stops when the last entry reaches the
            // bottom row: 10 entries with 4 rows allow top values 0 to 6.
            const int most = std::max(0, int(list->items.size()) - ListRows(*list));
            list->top = std::clamp(list->top - turns, 0, most);
            dirty = true;
            return;
        }
        for (Control& c : controls) {
            if (c.layout.kind != ControlKind::MultiLineEdit || !Inside(c.rect, pointerX, pointerY)) continue;
            const int lines = int(Lines(c.text).size());
            // This must give the same line count as the text area in DrawControl, or the last
            // lines could not be reached and the thumb would not meet the end of its bar.
            const int shown = std::max(1, (c.rect.h - 4) / (painter ? painter->LineHeight() : 16));
            c.top = std::clamp(c.top - turns * 3, 0, std::max(0, lines - shown));
            dirty = true;
        }
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // A newline at the end adds no empty line, but one in the middle does: "a\r\nb\n" gives a
        // and b, while "a\n\nb" gives three lines. Empty text gives none.
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    // --- the event source ---
    bool NextInput(DialogInput& in) {
        // Posted input goes ahead of the desktop's events and is used up before anything is drawn.
        if (!queue.empty()) {
            in = queue.front();
            queue.pop_front();
            return true;
        }
        // Without a window only posted input exists, so false means there is nothing more. With a
        // window it means nothing yet, and the loops ask again.
        if (offscreen) return false;
        // Drawing waits until just before the wait for events, so several changes made by one
        // input cost a single redraw.
        if (dirty) Draw();
        if (QuitSignalReceived() != 0) {
            QuitSignalAnswered();
            in = {DialogInput::Kind::Close, 0, 0};
            return true;
        }
        SDL_Event e;
        // The wait is limited to 100 milliseconds so that the quit signal above is still noticed
        // when the desktop sends nothing.
        if (!SDL_WaitEventTimeout(&e, 100)) return false;
        return Translate(e, in);
    }

    bool Translate(const SDL_Event& e, DialogInput& in) {
        switch (e.type) {
            case SDL_QUIT: in = {DialogInput::Kind::Close, 0, 0}; return true;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != windowId) return false;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    in = {DialogInput::Kind::Close, 0, 0};
                    return true;
                }
                // Any other event of this window, such as being uncovered, may have cost it its
                // picture, so it is redrawn without producing an input.
                dirty = true;
                return false;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat && e.type == SDL_KEYUP) return false;
                const int key = Korvo::Engine::DirectInputKeyFromScancode(e.key.keysym.scancode);
                // Keys without a DirectInput code are dropped. Repeated key-downs pass, so holding
                // an arrow or Tab keeps stepping.
                if (key == 0) return false;
                in = {DialogInput::Kind::Key, key, e.type == SDL_KEYDOWN ? 1 : 0};
                return true;
            }
            case SDL_MOUSEMOTION: in = {DialogInput::Kind::Move, e.motion.x, e.motion.y}; return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return false;
                // The position is taken from the click itself, since no motion event need have
                // come before it.
                pointerX = e.button.x;
                pointerY = e.button.y;
                in = {DialogInput::Kind::Button, e.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                      e.type == SDL_MOUSEBUTTONDOWN ? 1 : 0};
                return true;
            case SDL_MOUSEWHEEL:
                // A purely sideways turn has no vertical part and is ignored.
                if (e.wheel.y == 0) return false;
                in = {DialogInput::Kind::Wheel, e.wheel.y > 0 ? kWheelUp : 5, 0};
                return true;
            default: return false;
        }
    }

    int Run() {
        // Only a dialog meant for a window takes this way; an offscreen one still runs on its
        // posted input in a headless run.
        if (!offscreen && Korvo::GetEngineOptions().headless) return Confirm();
        if (!Open()) return kDialogFailed;
        while (!ended) {
            DialogInput in;
            if (!NextInput(in)) {
                // Posted input ran out before the procedure called End. The dialog stays as it is,
                // and the caller can post more and call Run again.
                if (offscreen) return kDialogOpen;
                continue;
            }
            Handle(in);
        }
        return result;
    }

    // A headless run has no desktop to show the dialog on: it opens without a window and is confirmed at once
    // with the values its procedure gave it, as Return on it would (the default button's command).
    int Confirm() {
        proc(self, 0);
        for (const Control& c : controls) {
            // Once the procedure has called End, no further default button is sent. If none of
            // them ends the dialog, the run counts as failed.
            if (!ended && c.layout.kind == ControlKind::DefaultButton && c.enabled) Command(c.layout.id);
        }
        return ended ? result : kDialogFailed;
    }

    std::string Browse(const std::string& titleSjis, const std::string& start) {
        // A folder view cannot open inside another one, nor without a painter, as in a headless
        // run. The caller then gets the same empty string as for a cancelled choice.
        if (browser || !painter) return {};
        browser = std::make_unique<FolderView>(SjisToUtf8(titleSjis), start);
        dirty = true;
        // A second input loop that runs inside the procedure's command: Run does not continue
        // until it is over. End stops it as well.
        while (!ended && browser->State() == FolderView::Outcome::Browsing) {
            DialogInput in;
            if (NextInput(in)) {
                HandleBrowsing(in);
            } else if (offscreen) {
                browser->Cancel();  // nothing more can come
            }
        }
        // The folder is copied out before the view that holds it is destroyed.
        const std::string chosen = browser->State() == FolderView::Outcome::Chosen ? browser->Folder() : std::string();
        browser.reset();
        dirty = true;
        return chosen;
    }

    // --- drawing ---
    void Draw() {
        if (!painter) return;
        DialogPainter& p = *painter;
        p.Fill({0, 0, width, height}, DialogColors::kFace);
        // The order decides what covers what: controls in template order, then the opened list
        // over its neighbours, then the folder view over everything.
        for (int i = 0; i < int(controls.size()); ++i) DrawControl(i);
        if (Control* list = DroppedList()) DrawDroppedList(*list);
        if (browser) browser->Draw(p, {0, 0, width, height});
        p.Present();
        dirty = false;
    }

    void DrawControl(int i) {
        DialogPainter& p = *painter;
        const Control& c = controls[i];
        const SDL_Rect& r = c.rect;
        const SDL_Color ink = c.enabled ? DialogColors::kText : DialogColors::kGrayText;
        const bool focused = i == focus;
        // The same test as in LeftUp, so a button looks sunk exactly when letting go would
        // activate it.
        const bool down = i == pressed && Inside(r, pointerX, pointerY);
        const int line = p.LineHeight();
        switch (c.layout.kind) {
            case ControlKind::GroupBox: {
                // The frame starts half a text line down, so the caption sits across its top edge.
                // The light and dark frames, one pixel apart, make the edge look engraved.
                const SDL_Rect frame{r.x, r.y + line / 2, r.w, r.h - line / 2};
                p.Frame({frame.x + 1, frame.y + 1, frame.w - 1, frame.h - 1}, DialogColors::kLight);
                p.Frame({frame.x, frame.y, frame.w - 1, frame.h - 1}, DialogColors::kShadow);
                if (!c.text.empty()) {
                    const SDL_Rect label{r.x + 6, r.y, p.TextWidth(c.text) + 4, line};
                    // Wipes out the frame line behind the caption.
                    p.Fill(label, DialogColors::kFace);
                    p.Text(c.text, label.x + 2, r.y, ink, r);
                }
                break;
            }
            case ControlKind::Button:
            case ControlKind::DefaultButton:
            case ControlKind::PushRadioButton: {
                // A checked push-style radio button stays sunk after release, which is how it
                // shows its state.
                const bool sunk = down || (c.layout.kind == ControlKind::PushRadioButton && c.checked);
                p.Fill(r, sunk && c.layout.kind == ControlKind::PushRadioButton ? DialogColors::kPushed
                                                                               : DialogColors::kFace);
                sunk ? p.Sunken(r) : p.Raised(r);
                SDL_Rect textArea = r;
                if (sunk) ++textArea.x, ++textArea.y;
                p.CentredText(c.text, textArea, ink);
                // Marks the button Return would press: the focused push button, or the default
                // button while the focus is elsewhere. It has to follow the Return case in
                // KeyDown.
                const bool isDefault = IsPushButton(c.layout.kind) &&
                                       (focused || (c.layout.kind == ControlKind::DefaultButton &&
                                                    (focus < 0 || !IsPushButton(controls[focus].layout.kind))));
                if (isDefault) p.Frame(r, DialogColors::kDefaultFrame);
                if (focused) p.FocusRect({r.x + 3, r.y + 3, r.w - 6, r.h - 6});
                break;
            }
            case ControlKind::RadioButton: {
                const int box = std::min(r.h - 2, 11);
                const SDL_Rect mark{r.x + 1, r.y + (r.h - box) / 2, box, box};
                // A round mark: a shaded ring round the white well, a dot in it when checked.
                const float centre = float(box) / 2.0f;
                // Fills a circle as strips one pixel high, taking each strip's half width from the
                // circle equation at the middle of its row. The calls below go from large to
                // small, each covering the middle of the one before.
                auto disc = [&](float radius, SDL_Color colour) {
                    for (int dy = 0; dy < box; ++dy) {
                        const float y = float(dy) + 0.5f - centre;
                        if (y * y > radius * radius) continue;
                        const int half = int(std::lround(std::sqrt(radius * radius - y * y)));
                        const int from = int(std::lround(centre)) - half;
                        if (half > 0) p.Fill({mark.x + from, mark.y + dy, 2 * half + (box % 2), 1}, colour);
                    }
                };
                disc(centre, DialogColors::kShadow);
                disc(centre - 1.0f, DialogColors::kWindow);
                if (c.checked) disc(centre - 3.5f, ink);
                const int textX = mark.x + box + 5;
                // The system font is wider than the one the layout was made for: a caption may run past the
                // button's rectangle rather than lose its end.
                const SDL_Rect clip{textX, r.y, std::max(r.x + r.w - textX, p.TextWidth(c.text) + 2), r.h};
                p.Text(c.text, textX, r.y + (r.h - line) / 2, ink, clip);
                if (focused) p.FocusRect({textX - 2, r.y + 1, std::min(p.TextWidth(c.text) + 4, clip.w + 2), r.h - 2});
                break;
            }
            case ControlKind::Edit: {
                p.Fill(r, DialogColors::kFace);
                p.Sunken(r);
                // Inside the sunken edge only: an underscore on the line's last rows stays in sight.
                const SDL_Rect clip{r.x + 3, r.y + 1, r.w - 6, r.h - 2};
                p.Text(c.text, clip.x, r.y + (r.h - line) / 2, ink, clip);
                break;
            }
            case ControlKind::MultiLineEdit: {
                p.Fill(r, DialogColors::kFace);
                p.Sunken(r);
                // This width is kept free of text. The bar only shows the position: presses on it
                // do nothing, and scrolling is done with the wheel.
                constexpr int kBar = 14;
                const SDL_Rect clip{r.x + 3, r.y + 2, r.w - 6 - kBar, r.h - 4};
                const std::vector<std::string> lines = Lines(c.text);
                for (int k = c.top, y = clip.y; k < int(lines.size()) && y < clip.y + clip.h; ++k, y += line)
                    p.Text(lines[k], clip.x, y, ink, clip);
                const SDL_Rect bar{r.x + r.w - 2 - kBar, r.y + 2, kBar, r.h - 4};
                p.Fill(bar, DialogColors::kLight);
                const int shown = std::max(1, clip.h / line);
                if (int(lines.size()) > shown) {
                    // With 40 lines, 10 shown and a bar of 100, the thumb is 25 high. At the last
                    // top value, 30, it lies 75 * 30 / 30 = 75 down, exactly at the bar's end.
                    const int thumbH = std::max(8, bar.h * shown / int(lines.size()));
                    const int thumbY = bar.y + (bar.h - thumbH) * c.top / std::max(1, int(lines.size()) - shown);
                    const SDL_Rect thumb{bar.x, thumbY, bar.w, thumbH};
                    p.Fill(thumb, DialogColors::kFace);
                    p.Raised(thumb);
                }
                break;
            }
            case ControlKind::DropDownList: {
                const SDL_Rect box{r.x, r.y, r.w, closedHeight};
                p.Fill(box, DialogColors::kWindow);
                p.Sunken(box);
                const int arrowW = closedHeight - 4;
                const SDL_Rect arrow{box.x + box.w - 2 - arrowW, box.y + 2, arrowW, box.h - 4};
                p.Fill(arrow, DialogColors::kFace);
                c.dropped ? p.Sunken(arrow) : p.Raised(arrow);
                // Four strips, 7, 5, 3 and 1 pixels wide, make the downward arrow.
                for (int k = 0; k < 4; ++k)
                    p.Fill({arrow.x + arrow.w / 2 - 3 + k, arrow.y + arrow.h / 2 - 1 + k, 7 - 2 * k, 1}, ink);
                const SDL_Rect field{box.x + 3, box.y + 3, arrow.x - box.x - 4, box.h - 6};
                // While the list is open the highlight is on its selected row, so the field goes
                // without.
                const bool highlight = focused && !c.dropped;
                if (highlight) p.Fill(field, DialogColors::kHighlight);
                if (c.selection >= 0 && c.selection < int(c.items.size()))
                    p.Text(c.items[c.selection], field.x + 2, box.y + (box.h - line) / 2,
                           highlight ? DialogColors::kHighlightText : ink, field);
                if (focused) p.FocusRect(field);
                break;
            }
            case ControlKind::Picture: {
                const SDL_Rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
                // A picture that has no name or cannot be drawn leaves a shaded area in its frame.
                if (!c.layout.caption || !p.Picture(c.layout.caption, inner)) p.Fill(inner, DialogColors::kShadow);
                p.Sunken(r);
                break;
            }
        }
    }

    void DrawDroppedList(const Control& c) {
        DialogPainter& p = *painter;
        const SDL_Rect area = DroppedArea(c);
        p.Fill(area, DialogColors::kWindow);
        p.Frame(area, DialogColors::kText);
        const int rows = ListRows(c);
        const int row = RowHeight();
        const SDL_Rect clip{area.x + 1, area.y + 1, area.w - 2, area.h - 2};
        // The rows must lie as DroppedArea and LeftDown reckon them, one pixel inside the border
        // and RowHeight apart, or a press would pick a different entry from the one under the
        // pointer.
        for (int k = 0; k < rows && c.top + k < int(c.items.size()); ++k) {
            const int index = c.top + k;
            const SDL_Rect r{clip.x, clip.y + k * row, clip.w, row};
            const bool selected = index == c.selection;
            if (selected) p.Fill(r, DialogColors::kHighlight);
            p.Text(c.items[index], r.x + 3, r.y + 1, selected ? DialogColors::kHighlightText : DialogColors::kText,
                   clip);
        }
    }

    Dialog& self;
    DialogProc proc;
    bool offscreen;
    std::string title;
    int width = 0, height = 0;
    std::vector<Control> controls;
    std::deque<DialogInput> queue;
    // Null until Open creates it, and in a headless run throughout. Drawing, Browse and Snapshot
    // do nothing without it.
    std::unique_ptr<DialogPainter> painter;
    // Set only while Browse is running; IsBrowsing reports just that.
    std::unique_ptr<FolderView> browser;
    SDL_Window* window = nullptr;
    Uint32 windowId = 0;
    bool videoStarted = false;
    int closedHeight = 20;
    // An index into controls, not an id, as is pressed below; -1 means none.
    int focus = -1;
    int pressed = -1;
    int pointerX = -1, pointerY = -1;
    bool shift = false;
    bool dirty = true;
    // Never cleared, so a dialog that has ended gives its result again if Run is called once more.
    bool ended = false;
    int result = 0;
};

Dialog::Dialog(const DialogTemplate& dialogTemplate, DialogProc proc, bool offscreen)
    : impl_(std::make_unique<Impl>(*this, dialogTemplate, std::move(proc), offscreen)) {}

// Defined here because unique_ptr needs the complete Impl to destroy it.
Dialog::~Dialog() = default;

void Dialog::Post(const DialogInput& input) { impl_->queue.push_back(input); }

void Dialog::PostStartupInput() {
    // Headless the dialog is confirmed without reading input.
    if (Korvo::GetEngineOptions().headless) return;
    const std::string& path = Korvo::GetEngineOptions().inputScript;
    if (path.empty()) return;
    Korvo::Engine::InputScript script;
    // If the script cannot be loaded nothing is posted, and the dialog waits for the desktop's
    // events alone.
    if (!script.Load(path)) return;
    using Kind = Korvo::Engine::InputScriptEvent::Kind;
    for (const Korvo::Engine::InputScriptEvent& e : script.Events()) {
        if (e.frame != 0) break;  // sorted by frame
        switch (e.kind) {
            case Kind::Key: Post({DialogInput::Kind::Key, e.a, e.b}); break;
            case Kind::Move: Post({DialogInput::Kind::Move, e.a, e.b}); break;
            case Kind::Button: Post({DialogInput::Kind::Button, e.a, e.b}); break;
            case Kind::Wheel: Post({DialogInput::Kind::Wheel, e.a, 0}); break;
            case Kind::Close: Post({DialogInput::Kind::Close, 0, 0}); break;
            case Kind::Text: break;  // the dialogs take no typed text
            case Kind::Screenshot: break;  // the game's frames only
        }
    }
}

int Dialog::Run() { return impl_->Run(); }

void Dialog::CheckRadioButton(int first, int last, int checkedId) {
    for (Impl::Control& c : impl_->controls) {
        // Goes by the range of ids, not by the groups built from the layout. A checkedId outside
        // the range clears them all, and no command is sent.
        if (c.layout.id >= first && c.layout.id <= last) c.checked = c.layout.id == checkedId;
    }
    impl_->dirty = true;
}

bool Dialog::IsChecked(int id) const {
    const Impl::Control* c = impl_->Find(id);
    return c && c->checked;
}

void Dialog::EnableControl(int id, bool enable) {
    if (Impl::Control* c = impl_->Find(id)) {
        c->enabled = enable;
        // The control is already disabled at this point, so MoveFocus cannot choose it again. If
        // nothing else can take the focus, it stays where it is.
        if (!enable && impl_->focus == impl_->IndexOf(id)) impl_->MoveFocus(+1);
        impl_->dirty = true;
    }
}

bool Dialog::IsEnabled(int id) const {
    const Impl::Control* c = impl_->Find(id);
    return c && c->enabled;
}

void Dialog::SetText(int id, const std::string& sjis) {
    if (Impl::Control* c = impl_->Find(id)) {
        c->text = SjisToUtf8(sjis);
        // The old scroll position could lie past the end of the new text.
        c->top = 0;
        impl_->dirty = true;
    }
}

std::string Dialog::GetText(int id) const {
    const Impl::Control* c = impl_->Find(id);
    return c ? Utf8ToSjis(c->text) : std::string();
}

void Dialog::SetSystemText(int id, const std::string& utf8) {
    if (Impl::Control* c = impl_->Find(id)) {
        // Controls hold UTF-8, so system text goes in and out unchanged, while SetText and GetText
        // convert from and to Shift-JIS.
        c->text = utf8;
        c->top = 0;
        impl_->dirty = true;
    }
}

std::string Dialog::GetSystemText(int id) const {
    const Impl::Control* c = impl_->Find(id);
    return c ? c->text : std::string();
}

void Dialog::AddListItem(int id, const std::string& sjis) {
    if (Impl::Control* c = impl_->Find(id)) {
        c->items.push_back(SjisToUtf8(sjis));
        impl_->dirty = true;
    }
}

void Dialog::SetListSelection(int id, int position) {
    if (Impl::Control* c = impl_->Find(id)) {
        // A position outside the list clears the selection. Unlike a choice made by the user, this
        // sends no command, so the procedure can call it without being called back.
        c->selection = position >= 0 && position < int(c->items.size()) ? position : -1;
        if (c->selection >= 0) impl_->ShowListEntry(*c);
        impl_->dirty = true;
    }
}

int Dialog::GetListSelection(int id) const {
    const Impl::Control* c = impl_->Find(id);
    return c ? c->selection : -1;
}

bool Dialog::IsListDropped(int id) const {
    const Impl::Control* c = impl_->Find(id);
    return c && c->dropped;
}

std::string Dialog::BrowseForFolder(const std::string& titleSjis, const std::string& startFolder) {
    return impl_->Browse(titleSjis, startFolder);
}

bool Dialog::IsBrowsing() const { return impl_->browser != nullptr; }

void Dialog::End(int result) {
    // Only marks the dialog as ended: the loops stop after the current input has been handled. If
    // it is called twice, the later result counts.
    impl_->ended = true;
    impl_->result = result;
}

// Gives the control's id rather than its index, and 0 when nothing has the focus.
int Dialog::GetFocus() const { return impl_->focus >= 0 ? impl_->controls[impl_->focus].layout.id : 0; }

Tavimora::Rect<int> Dialog::ControlRect(int id) const {
    const Impl::Control* c = impl_->Find(id);
    if (!c) return {};
    return {c->rect.x, c->rect.y, c->rect.w, c->rect.h};
}

Tavimora::Rect<int> Dialog::ClientRect() const { return {0, 0, impl_->width, impl_->height}; }

std::vector<std::uint32_t> Dialog::Snapshot() {
    if (!impl_->painter) return {};
    // Draws first because an offscreen dialog is not drawn by its input loop. Before the dialog is
    // opened there is no painter, and the result is empty.
    impl_->Draw();
    return impl_->painter->Pixels();
}

}  // namespace Os
