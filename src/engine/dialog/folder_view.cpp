/*
 * Lets the player walk the folders of the disk and tracks whether one was chosen. Enter is the one
 * place that changes the shown folder and refills the entry list; keys and presses reach it
 * through EnterSelected, or move the selection through Select. Draw computes the layout and stores
 * it together with the number of visible rows, and Press and the scrolling work from those stored
 * values, so what is hit is what was last drawn. Choosing or cancelling merely sets the outcome,
 * which the owner reads through State.
 */
#include "dialog/folder_view.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "korvo/input.h"

namespace Korvo::Engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kParent = "..";
constexpr const char* kOkCaption = "OK";
constexpr const char* kCancelCaption = "キャンセル";

// The right and bottom edges are outside: a box at x = 10 with width 90 takes x from 10 to 99.
bool Inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

}  // namespace

// Climbs from the start to the nearest folder that exists: with only /data present, /data/a/b ends
// at /data. The path is made absolute first so that a relative one can climb as well.
FolderView::FolderView(const std::string& titleUtf8, const std::string& start) : title_(titleUtf8) {
    std::error_code ec;
    fs::path folder = start.empty() ? fs::path(HomeFolder()) : fs::absolute(fs::path(start), ec);
    while (!folder.empty() && !fs::is_directory(folder, ec)) {
        const fs::path parent = folder.parent_path();
        // The root is its own parent; without this test the loop would not end there.
        if (parent == folder) break;
        folder = parent;
    }
    if (folder.empty() || !fs::is_directory(folder, ec)) folder = HomeFolder();
    // "." and ".." are resolved in the text here, because EnterSelected later finds the parent by
    // cutting off the last name.
    Enter(folder.lexically_normal().string());
}

void FolderView::Enter(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::vector<std::string> names;
    std::error_code ec;
    // skip_permission_denied makes a folder without read permission look empty instead of setting
    // ec. Other errors end the loop, and the names read so far are kept.
    for (fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from ec so that one entry whose type cannot be read is passed over without
        // ending the listing.
        std::error_code typeError;
        if (name.empty() || name[0] == '.' || !it->is_directory(typeError)) continue;
        names.push_back(name);
    }
    if (ec && names.empty() && path != folder_ && !folder_.empty()) return;  // unreadable: stay where we are
    std::sort(names.begin(), names.end());
    folder_ = path;
    entries_.clear();
    // ".." goes in after the sort, so it is entry 0 everywhere but in the root; the Backspace and
    // Left keys count on that.
    if (folder_ != "/") entries_.push_back(kParent);
    entries_.insert(entries_.end(), names.begin(), names.end());
    selection_ = entries_.empty() ? -1 : 0;
    top_ = 0;
}

void FolderView::EnterSelected() {
    if (selection_ < 0 || selection_ >= int(entries_.size())) return;
    const std::string& name = entries_[selection_];
    if (name == kParent) {
        // Taken before Enter replaces folder_. From /home/music the child is "music", which is
        // then looked up among the entries of /home; a hidden folder is not listed there, and the
        // selection stays at the top.
        const std::string child = fs::path(folder_).filename().string();
        Enter(fs::path(folder_).parent_path().string());
        // Back in the parent, the folder just left stays selected.
        const auto it = std::find(entries_.begin(), entries_.end(), child);
        if (it != entries_.end()) Select(int(it - entries_.begin()));
    } else {
        // The new path is complete before Enter clears entries_, which name refers into.
        Enter(folder_ == "/" ? "/" + name : folder_ + "/" + name);
    }
}

// Scrolls just far enough to show the selection: with 10 visible rows and top_ at 0, index 12
// moves top_ to 3, so rows 3 to 12 show.
void FolderView::Select(int index) {
    if (entries_.empty()) return;
    selection_ = std::clamp(index, 0, int(entries_.size()) - 1);
    if (selection_ < top_) top_ = selection_;
    if (selection_ >= top_ + visibleRows_) top_ = selection_ - visibleRows_ + 1;
}

void FolderView::Key(int key, bool shift) {
    switch (key) {
        case Key::Escape: outcome_ = Outcome::Cancelled; return;
        // Shift+Tab goes two of the three stops forward, which is one back: from the list (0) to
        // Cancel (2).
        case Key::Tab: focus_ = (focus_ + (shift ? kFocusCount - 1 : 1)) % kFocusCount; return;
        case Key::Return:
        case Key::NumpadEnter:
        case Key::Space:
            if (focus_ == kOk) outcome_ = Outcome::Chosen;
            else if (focus_ == kCancel) outcome_ = Outcome::Cancelled;
            else if (key != Key::Space) EnterSelected();
            return;
        case Key::Backspace:
        case Key::Left:
            if (focus_ == kList && folder_ != "/") {
                selection_ = 0;
                EnterSelected();
            }
            return;
        case Key::Right:
            if (focus_ == kList && selection_ > 0) EnterSelected();
            return;
        case Key::Up:
            if (focus_ == kList) Select(selection_ - 1);
            return;
        case Key::Down:
            if (focus_ == kList) Select(selection_ + 1);
            return;
        default: return;
    }
}

// Works on the layout of the last Draw. Before the first one all its boxes are empty, so no press
// hits anything.
void FolderView::Press(int x, int y) {
    const Layout& l = layout_;
    if (Inside(l.ok, x, y)) {
        focus_ = kOk;
        outcome_ = Outcome::Chosen;
    } else if (Inside(l.cancel, x, y)) {
        focus_ = kCancel;
        outcome_ = Outcome::Cancelled;
    } else if (Inside(l.list, x, y) && l.rowHeight > 0) {
        focus_ = kList;
        // The 2 is the list's sunken edge. With the list at y = 100, rows of 20 and top_ at 3, a
        // press at y = 145 gives 3 + 43 / 20 = 5.
        const int index = top_ + (y - l.list.y - 2) / l.rowHeight;
        if (index < 0 || index >= int(entries_.size())) return;
        // A second press on the selected folder opens it, as a double click would.
        if (index == selection_) EnterSelected();
        else Select(index);
    }
}

void FolderView::Wheel(int turns) {
    // The last page stays full: 25 entries in 10 rows scroll no further than 15.
    const int most = std::max(0, int(entries_.size()) - visibleRows_);
    top_ = std::clamp(top_ - turns * 3, 0, most);
}

// The buttons are placed from the panel's foot and the list takes what remains. A 640 by 480
// client with 16 pixel lines gives a 460 by 380 panel at (90, 50), a list 268 high and 264 / 20 =
// 13 rows.
FolderView::Layout FolderView::Arrange(const SDL_Rect& client, int lineHeight) const {
    Layout l{};
    const int w = std::min(client.w - 20, 460), h = std::min(client.h - 20, 380);
    l.panel = {client.x + (client.w - w) / 2, client.y + (client.h - h) / 2, w, h};
    const int inner = l.panel.x + 12, innerW = w - 24;
    l.title = {inner, l.panel.y + 10, innerW, lineHeight + 2};
    l.path = {inner, l.title.y + l.title.h + 6, innerW, lineHeight + 6};
    const int buttonH = 26, buttonW = 90;
    l.ok = {l.panel.x + w - 12 - 2 * buttonW - 8, l.panel.y + h - 12 - buttonH, buttonW, buttonH};
    l.cancel = {l.panel.x + w - 12 - buttonW, l.ok.y, buttonW, buttonH};
    const int listY = l.path.y + l.path.h + 8;
    l.list = {inner, listY, innerW, l.ok.y - 10 - listY};
    l.rowHeight = lineHeight + 4;
    // At least one row, so that Select always has a row to scroll the selection into.
    l.rows = std::max(1, (l.list.h - 4) / l.rowHeight);
    return l;
}

void FolderView::Draw(DialogPainter& p, const SDL_Rect& client) {
    layout_ = Arrange(client, p.LineHeight());
    visibleRows_ = layout_.rows;
    // The row count may have changed with the client's size, so the selection is brought into view
    // again before the rows are drawn.
    Select(selection_);
    const Layout& l = layout_;
    p.Fill(l.panel, DialogColors::kFace);
    p.Frame(l.panel, DialogColors::kDarkShadow);
    p.Text(title_, l.title.x, l.title.y, DialogColors::kText, l.title);
    p.Fill(l.path, DialogColors::kFace);
    p.Sunken(l.path);
    const SDL_Rect pathClip{l.path.x + 3, l.path.y, l.path.w - 6, l.path.h};
    p.Text(folder_, pathClip.x, l.path.y + 3, DialogColors::kText, pathClip);

    p.Fill(l.list, DialogColors::kWindow);
    p.Sunken(l.list);
    const SDL_Rect rowsClip{l.list.x + 2, l.list.y + 2, l.list.w - 4, l.list.h - 4};
    for (int row = 0; row < l.rows && top_ + row < int(entries_.size()); ++row) {
        const int index = top_ + row;
        const SDL_Rect r{rowsClip.x, rowsClip.y + row * l.rowHeight, rowsClip.w, l.rowHeight};
        const bool selected = index == selection_;
        if (selected) p.Fill(r, DialogColors::kHighlight);
        p.Text(entries_[index], r.x + 4, r.y + 2, selected ? DialogColors::kHighlightText : DialogColors::kText,
               rowsClip);
        if (selected && focus_ == kList) p.FocusRect(r);
    }
    const struct {
        const SDL_Rect& r;
        const char* caption;
        int focus;
    } buttons[] = {{l.ok, kOkCaption, kOk}, {l.cancel, kCancelCaption, kCancel}};
    for (const auto& b : buttons) {
        p.Fill(b.r, DialogColors::kFace);
        p.Raised(b.r);
        p.CentredText(b.caption, b.r, DialogColors::kText);
        if (focus_ == b.focus) p.FocusRect({b.r.x + 3, b.r.y + 3, b.r.w - 6, b.r.h - 6});
    }
}

}  // namespace Korvo::Engine
