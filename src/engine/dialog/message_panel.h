// A message over a dialog, as the desktop's message boxes tell the player something: the lines of the message
// and an OK button, in a panel centred over the dialog. While it is shown it takes all of the dialog's input;
// OK (clicked, or Return, keypad Enter, Space or Escape) closes it, and so does closing the window.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "dialog/dialog_painter.h"

namespace Korvo::Engine {

class MessagePanel {
public:
    // `textUtf8`: the message, its lines separated by "\n".
    explicit MessagePanel(const std::string& textUtf8);

    bool Closed() const { return closed_; }
    const std::vector<std::string>& Lines() const { return lines_; }

    // DirectInput key pushed (shift held or not, as the folder view is told).
    void Key(int key, bool shift);
    // Left button pushed at a dialog pixel.
    void Press(int x, int y);
    void Wheel(int /*turns*/) {}
    // The window closed: the message with it.
    void Cancel() { closed_ = true; }

    // Drawn centred over the client area.
    void Draw(DialogPainter& painter, const SDL_Rect& client);

private:
    std::vector<std::string> lines_;
    SDL_Rect ok_{};
    bool closed_ = false;
};

}  // namespace Korvo::Engine
