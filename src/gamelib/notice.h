// A short line of text over a screen that tells the player something did not work (a picture or an outfit
// that could not be saved): it fades in, stays a moment and fades out by itself.
#pragma once

#include <string>

#include "app/object.h"
#include "gamelib/text.h"

namespace Tavimora::Gamelib {

class CNotice : public CAppObject {
public:
    // The line is centred on the screen with its top at `top`.
    CNotice(CApp* app, int top) : CAppObject(app), top_(top) {}
    ~CNotice() override { SafeRelease(text_); }

    // Shows `text` (Shift-JIS) from now on, replacing a line still shown.
    void Show(const std::string& text) {
        SafeRelease(text_);
        text_ = new CText(GetApp(), kFont, Point2D<int>(kScreenWidth, 200), 0, 0);
        if (text_->SetText(text, Point2D<int>(0, top_)) < 0) {
            SafeRelease(text_);
            return;
        }
        text_->ShowAll();
        text_->Move((kScreenWidth - text_->GetTextSize().x) / 2, top_, 0, 0);
        text_->Fade(0, 0, 0);
        text_->Fade(1000, kFadeInMs, 0);
        shownAt_ = GetTime();
        leaving_ = false;
    }
    // Per frame: the fades, and the fade-out once the line has been shown long enough.
    void Update() {
        if (!text_) return;
        const unsigned shown = GetTime() - shownAt_;
        if (!leaving_ && shown > unsigned(kFadeInMs + kShownMs)) {
            text_->Fade(0, kFadeOutMs, 0);
            leaving_ = true;
        }
        text_->Update();
        if (leaving_ && shown > unsigned(kFadeInMs + kShownMs + kFadeOutMs)) SafeRelease(text_);
    }
    void Render() {
        if (text_) text_->Render();
    }
    int IsShown() const { return text_ != nullptr; }

private:
    // The dialogue font: dark ink with a light edge, readable over any picture.
    static constexpr const char* kFont = "black28";
    static constexpr int kScreenWidth = 1024;
    static constexpr int kFadeInMs = 200, kShownMs = 2500, kFadeOutMs = 400;

    int top_;
    CText* text_ = nullptr;
    unsigned shownAt_ = 0;
    bool leaving_ = false;
};

}  // namespace Tavimora::Gamelib
