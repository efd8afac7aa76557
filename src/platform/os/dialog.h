// Dialog boxes of our own, in place of Windows dialog resources: a small window laid out in dialog units
// (1.5 pixels across, 1.625 down), drawn with the system font, driven by the keyboard and the pointer the way
// the Windows dialog manager drives its controls, and reporting commands to a procedure the caller gives.
// A dialog can also run offscreen (no window, a software surface) on posted input only, for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../value_types.h"

namespace Os {

enum class ControlKind {
    DefaultButton,    // push button that Return presses when no other push button has the focus
    Button,           // push button
    Picture,          // a bitmap file, scaled into the rectangle, sunken edge
    GroupBox,         // frame with a caption
    Edit,             // single line, read-only
    MultiLineEdit,    // read-only, vertical scrolling
    RadioButton,      // auto radio button
    PushRadioButton,  // auto radio button drawn as a push button
    DropDownList,     // closed box with a list that drops below it (the rectangle's height includes the list)
};

struct DialogControl {
    int id;  // commands carry it; 0 or negative for static controls
    ControlKind kind;
    const char* caption;  // Shift-JIS; for a picture, the file's path
    int x, y, width, height;  // dialog units
    bool groupStart = false;  // first radio button of a group
};

struct DialogTemplate {
    const char* caption;  // Shift-JIS window title
    int width, height;    // dialog units
    std::vector<DialogControl> controls;  // tab order is this order
};

// Input given to a dialog instead of (or before) the desktop's: the input script's events.
struct DialogInput {
    enum class Kind { Key, Move, Button, Wheel, Close };
    Kind kind = Kind::Key;
    int a = 0;     // Key: DirectInput code. Move: x. Button: 0 left, 1 right. Wheel: 6 up, 5 down.
    int b = 0;     // Key, Button: 1 down, 0 up. Move: y (dialog pixels).
};

class Dialog;
// Called with the control id for each command, and once with 0 when the dialog opens (its controls exist).
using DialogProc = std::function<void(Dialog& dialog, int command)>;

// Results of Run besides the one given to End.
constexpr int kDialogFailed = -1;  // the window could not be made
constexpr int kDialogOpen = -2;    // offscreen: the posted input ran out before the dialog ended

class Dialog {
public:
    Dialog(const DialogTemplate& dialogTemplate, DialogProc proc, bool offscreen);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Queues input; it is handled before the desktop's, in order.
    void Post(const DialogInput& input);
    // Queues the input script's lines numbered 0 (engine options), in file order; nothing in a headless run.
    void PostStartupInput();
    // Opens the window on first use, then handles input until End is called. Windowed it waits for the
    // desktop's events; offscreen it answers kDialogOpen once the posted input is used up. In a headless run
    // (engine options) a dialog that is not offscreen opens no window: its procedure fills it, then it is
    // confirmed with those values (the default button's command) and answers what End was given, else
    // kDialogFailed.
    int Run();

    // --- what a procedure does with its controls (ids as in the template) ---
    void CheckRadioButton(int first, int last, int checkedId);
    bool IsChecked(int id) const;
    void EnableControl(int id, bool enable);
    bool IsEnabled(int id) const;
    void SetText(int id, const std::string& sjis);
    std::string GetText(int id) const;  // Shift-JIS
    // The same in this system's UTF-8: a path as the system names it, or a message that holds one, shown
    // whole (Shift-JIS lacks many of the characters a path may have).
    void SetSystemText(int id, const std::string& utf8);
    std::string GetSystemText(int id) const;
    void AddListItem(int id, const std::string& sjis);
    void SetListSelection(int id, int position);
    int GetListSelection(int id) const;  // -1: none
    bool IsListDropped(int id) const;
    // Shows a folder view of its own over the dialog, starting in `startFolder` (native path, else the home
    // folder), and waits for the choice: the chosen folder as a native path, empty when cancelled.
    std::string BrowseForFolder(const std::string& titleSjis, const std::string& startFolder);
    bool IsBrowsing() const;
    void End(int result);

    // --- for tests ---
    int GetFocus() const;  // id of the focused control, 0 none
    Tavimora::Rect<int> ControlRect(int id) const;  // pixels in the dialog
    Tavimora::Rect<int> ClientRect() const;  // 0, 0 and the size in pixels
    // The last drawn picture as 0xAARRGGBB, row by row (ClientRect's size), empty before the first drawing.
    std::vector<std::uint32_t> Snapshot();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Pixels of a length in dialog units.
inline int DialogUnitsToPixelsX(int units) { return (units * 3 + 1) / 2; }
inline int DialogUnitsToPixelsY(int units) { return (units * 13 + 4) / 8; }

}  // namespace Os
