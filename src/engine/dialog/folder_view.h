// The folder view of the dialogs: picks a folder by walking the file system from a starting folder. The
// chosen folder is the one shown; its subfolders are listed below "..", by name, hidden ones left out.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "dialog/dialog_painter.h"

namespace Korvo::Engine {

class FolderView {
public:
    enum class Outcome { Browsing, Chosen, Cancelled };

    // `start` is a native path; when it is not a folder, its nearest existing parent, else the home folder.
    FolderView(const std::string& titleUtf8, const std::string& start);

    Outcome State() const { return outcome_; }
    const std::string& Folder() const { return folder_; }
    const std::vector<std::string>& Entries() const { return entries_; }

    // DirectInput key pushed; shift held for Shift+Tab.
    void Key(int key, bool shift);
    // Left button pushed at a dialog pixel.
    void Press(int x, int y);
    void Wheel(int turns);
    void Cancel() { outcome_ = Outcome::Cancelled; }

    // Drawn centred over the client area.
    void Draw(DialogPainter& painter, const SDL_Rect& client);

private:
    enum Focus { kList, kOk, kCancel, kFocusCount };
    struct Layout {
        SDL_Rect panel, title, path, list, ok, cancel;
        int rowHeight, rows;
    };
    Layout Arrange(const SDL_Rect& client, int lineHeight) const;
    void Enter(const std::string& folder);
    void EnterSelected();
    void Select(int index);

    std::string title_;
    std::string folder_;
    std::vector<std::string> entries_;
    int selection_ = 0;
    int top_ = 0;
    int focus_ = kList;
    int visibleRows_ = 1;
    Outcome outcome_ = Outcome::Browsing;
    Layout layout_{};
};

}  // namespace Korvo::Engine
