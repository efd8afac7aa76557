/*
 * Shows lines of text with an OK button and records when the player dismisses them. The
 * constructor splits the text once; each Draw sizes the panel to the lines and stores the button's
 * box, which Press tests against. Closing just sets a flag for the owner to read.
 */
#include "dialog/message_panel.h"

#include <algorithm>

#include "korvo/input.h"

namespace Korvo::Engine {

namespace {

constexpr const char* kOkCaption = "OK";
constexpr int kMargin = 14;
constexpr int kButtonWidth = 90, kButtonHeight = 26;

bool Inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

}  // namespace

// Empty lines are kept: "a\n\nb" gives three lines, a final "\n" adds an empty one, and an empty
// text still gives one line.
MessagePanel::MessagePanel(const std::string& textUtf8) {
    std::size_t from = 0;
    for (std::size_t end; (end = textUtf8.find('\n', from)) != std::string::npos; from = end + 1)
        lines_.push_back(textUtf8.substr(from, end - from));
    lines_.push_back(textUtf8.substr(from));
}

void MessagePanel::Key(int key, bool /*shift*/) {
    if (key == Key::Return || key == Key::NumpadEnter || key == Key::Space || key == Key::Escape) closed_ = true;
}

void MessagePanel::Press(int x, int y) {
    if (Inside(ok_, x, y)) closed_ = true;
}

void MessagePanel::Draw(DialogPainter& p, const SDL_Rect& client) {
    const int line = p.LineHeight() + 2;
    int textWidth = kButtonWidth;
    for (const std::string& l : lines_) textWidth = std::max(textWidth, p.TextWidth(l));
    const int w = std::min(client.w - 20, textWidth + 2 * kMargin);
    // The three margins lie above the text, between text and button, and below the button: two
    // lines of 18 need 36 + 26 + 42 = 104 pixels.
    const int h = std::min(client.h - 20, int(lines_.size()) * line + kButtonHeight + 3 * kMargin);
    const SDL_Rect panel{client.x + (client.w - w) / 2, client.y + (client.h - h) / 2, w, h};
    p.Fill(panel, DialogColors::kFace);
    p.Frame(panel, DialogColors::kDarkShadow);
    const SDL_Rect textArea{panel.x + kMargin, panel.y + kMargin, w - 2 * kMargin, h - 2 * kMargin};
    for (std::size_t i = 0; i < lines_.size(); ++i)
        p.Text(lines_[i], textArea.x, textArea.y + int(i) * line, DialogColors::kText, textArea);
    ok_ = {panel.x + (w - kButtonWidth) / 2, panel.y + h - kMargin - kButtonHeight, kButtonWidth, kButtonHeight};
    p.Fill(ok_, DialogColors::kFace);
    p.Raised(ok_);
    p.CentredText(kOkCaption, ok_, DialogColors::kText);
    p.Frame(ok_, DialogColors::kDefaultFrame);
    p.FocusRect({ok_.x + 3, ok_.y + 3, ok_.w - 6, ok_.h - 6});
}

}  // namespace Korvo::Engine
