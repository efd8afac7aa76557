/*
 * Takes the focus by moving the mouse pointer to the control's centre, so the usual hover path
 * does the rest, and hands Tab on to a sibling through the parent.
 */
#include "ui/ui_input_control.h"
#include "korvo/input.h"

#include "app/app.h"
#include "ui/ui_parent.h"
#include "ui/ui_resource.h"

namespace Tavimora {


CUiInputControl::CUiInputControl(CUiControl* parent, const std::string& image, int x, int y)
    : CUiControl(parent, image, x, y) {
    imagelessNotHit_ = 0;
}

int CUiInputControl::Focus(int) {
    if (!IsEnabled() || !IsVisible()) return 0;
    const Point2D<float> s = GetScreenPosition();
    const Point2D<int> size = GetSize();
    if (CApp* app = GetApp()) {
        app->SetMousePosition(Point2D<int>(static_cast<int>(s.x + static_cast<float>(size.x / 2)),
                                           static_cast<int>(s.y + static_cast<float>(size.y / 2))));
    }
    return 1;
}

int CUiInputControl::OnKeyDown() {
    const int result = FireEvent(UI_EVENT_KEY_DOWN);
    // A handler that returns anything but 1 suppresses the Tab step.
    if (result != 1) return result;
    UiInput& in = GetUiInput();
    if (in.keyPressed == Korvo::Key::Tab) {
        // Cleared so that UiRootInput, which looks at the key after OnMouse, does not move the
        // focus again.
        in.keyPressed = 0;
        if (auto* parent = dynamic_cast<CUiParent*>(GetParent())) parent->FocusStep(this, 1, 1);
    }
    return 1;
}

}  // namespace Tavimora
