// The window's input method: the desktop's own composition (SDL text-editing events) or, without one, the
// built-in romaji composer, turned into the IME messages and strings of the Windows calls, in Shift-JIS.
// Each frame the core hands it the frame's typed text, the desktop's composition and the keys pushed.
#pragma once

#include <functional>
#include <string>

#include "input/romaji_composer.h"
#include "korvo/input_method.h"
#include "korvo/window.h"

namespace Korvo::Engine {

// The desktop's composition as its last text-editing event left it (characters for start and length).
struct TextEditing {
    bool seen = false;
    std::string text;  // UTF-8
    int start = 0;
    int length = 0;
};

class InputMethod final : public IInputMethod {
public:
    using Post = std::function<void(unsigned message, WPARAM wparam, LPARAM lparam)>;

    int GetOpenStatus() override { return open_; }
    void SetOpenStatus(int open) override;
    void SetCompositionWindow(const Tavimora::Rect<int>& area) override;
    int GetCompositionString(unsigned index, void* buffer, unsigned length) override;

    // Windowed: text input of the desktop switched on and off, and the candidate window placed.
    void SetDesktopHooks(std::function<void(bool)> open, std::function<void(const Tavimora::Rect<int>&)> area) {
        desktopOpen_ = std::move(open);
        desktopArea_ = std::move(area);
    }
    // One frame: the text typed, the desktop's composition, whether a key (DirectInput code) was pushed.
    void Step(const std::string& typed, const TextEditing& editing, const std::function<bool(int)>& pushed,
              const Post& post);

    const std::string& Composition() const { return composition_; }

private:
    void Begin(const Post& post);
    void Commit(const std::string& utf8, const Post& post);
    void ShowComposer(const Post& post);
    void End(const Post& post);

    int open_ = 0;
    bool composing_ = false;
    bool desktop_ = false;     // the composition is the desktop's
    bool endPending_ = false;  // a commit ends its composition in the next frame
    RomajiComposer composer_;
    std::string composition_, attributes_, result_;  // Shift-JIS; one attribute byte per byte
    std::function<void(bool)> desktopOpen_;
    std::function<void(const Tavimora::Rect<int>&)> desktopArea_;
};

}  // namespace Korvo::Engine
