// The desktop's own mouse (and a key of its keyboard), moved the way a hand moves it (through the X server's test extension), for the
// windowed tests under a virtual X server.
#pragma once

namespace Tavimora::Testing {

class DesktopMouse {
public:
    // Connects to $DISPLAY; not ready without an X display or its test extension (or a build without it).
    DesktopMouse();
    ~DesktopMouse();
    DesktopMouse(const DesktopMouse&) = delete;
    DesktopMouse& operator=(const DesktopMouse&) = delete;

    bool Ready() const { return display_ != nullptr; }
    // The mouse moved by (dx, dy), or the pointer put at (x, y) of the desktop; each returns once the X server
    // has carried it out, so its events are on their way to every client (a move, a millisecond later still).
    void MoveBy(int dx, int dy);
    void MoveTo(int x, int y);
    // Where the desktop has its pointer.
    void Where(int& x, int& y) const;
    // A key of the desktop's keyboard ("Return", X's name for it) pushed and let go, to the window that has the
    // keyboard's focus.
    void TapKey(const char* name);

private:
    void* display_ = nullptr;
};

}  // namespace Tavimora::Testing
