/*
 * Moves the real pointer and taps keys over an X connection of its own, apart from SDL's, so the
 * input reaches the window as ordinary server events. Without a display, the extension or the
 * build flag, display_ stays null and the calls do nothing.
 */
#include "engine/desktop_mouse.h"

#include <unistd.h>

#ifdef TAVIMORA_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#endif

namespace Tavimora::Testing {

#ifdef TAVIMORA_HAVE_XTEST

namespace {
// The header holds the connection as void*, which keeps Xlib's names and macros out of the tests.
Display* X(void* display) { return static_cast<Display*>(display); }
}  // namespace

DesktopMouse::DesktopMouse() {
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // A server without the extension counts as no display, so its connection is closed here.
    if (display && !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
    display_ = display;
}

DesktopMouse::~DesktopMouse() {
    if (display_) XCloseDisplay(X(display_));
}

void DesktopMouse::MoveBy(int dx, int dy) {
    if (!display_) return;
    XTestFakeRelativeMotionEvent(X(display_), dx, dy, CurrentTime);
    // Xlib buffers requests; without this the move could still be unsent on return.
    XSync(X(display_), False);
    // The server stamps events in milliseconds, and SDL takes a motion equal to the one before it in the same
    // millisecond for a repeat of it: the next move comes a later millisecond.
    usleep(2000);
}

void DesktopMouse::MoveTo(int x, int y) {
    if (!display_) return;
    // Screen -1 is the one the pointer is on.
    XTestFakeMotionEvent(X(display_), -1, x, y, CurrentTime);
    XSync(X(display_), False);
}

void DesktopMouse::Where(int& x, int& y) const {
    x = y = -1;
    if (!display_) return;
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned mask = 0;
    XQueryPointer(X(display_), DefaultRootWindow(X(display_)), &root, &child, &x, &y, &windowX, &windowY, &mask);
}

void DesktopMouse::TapKey(const char* name) {
    if (!display_) return;
    const KeyCode key = XKeysymToKeycode(X(display_), XStringToKeysym(name));
    // An unknown name ends as keycode 0, and nothing is pressed.
    if (!key) return;
    XTestFakeKeyEvent(X(display_), key, True, CurrentTime);
    XTestFakeKeyEvent(X(display_), key, False, CurrentTime);
    XSync(X(display_), False);
}

#else

DesktopMouse::DesktopMouse() = default;
DesktopMouse::~DesktopMouse() = default;
void DesktopMouse::MoveBy(int, int) {}
void DesktopMouse::MoveTo(int, int) {}
// Same answer as an unconnected mouse above.
void DesktopMouse::Where(int& x, int& y) const { x = y = -1; }
void DesktopMouse::TapKey(const char*) {}

#endif

}  // namespace Tavimora::Testing
