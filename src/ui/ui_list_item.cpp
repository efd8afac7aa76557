/*
 * Rows act as buttons and leave list-wide work to their parent: a row casts its parent to a list,
 * has it scroll before taking the focus, and turns arrow and Tab keys into FocusStep calls.
 */
#include "ui/ui_list_item.h"
#include "korvo/input.h"

#include "ui/ui_list.h"
#include "ui/ui_resource.h"

namespace Tavimora {

CUiListItem::CUiListItem(CUiControl* parent, const std::string& image, int x, int y)
    : CUiButton(parent, image, x, y) {
    if (parent) SetHelpIndex(parent->GetHelpIndex());
}

CUiList* CUiListItem::GetList() const { return dynamic_cast<CUiList*>(GetParent()); }

int CUiListItem::Focus(int direction) {
    if (!IsEnabled() || !IsVisible()) return 0;
    if (CUiList* list = GetList()) {
        // The list is updated at once after a scroll, before the row takes the focus.
        if (list->ScrollIntoView(this)) list->Update();
    }
    return CUiInputControl::Focus(direction);
}

int CUiListItem::OnWheelUp() {
    FireEvent(UI_EVENT_WHEEL_UP);
    return 1;
}

int CUiListItem::OnWheelDown() {
    FireEvent(UI_EVENT_WHEEL_DOWN);
    return 1;
}

int CUiListItem::OnKeyDown() {
    UiInput& in = GetUiInput();
    CUiList* list = GetList();
    if (in.keyPressed == Korvo::Key::Tab) {
        // The key is cleared before the focus moves, so a control that reads the input later in
        // the frame does not act on the same press.
        in.keyPressed = 0;
        if (list) {
            if (auto* outer = dynamic_cast<CUiParent*>(list->GetParent())) outer->FocusStep(list, 1, 1);
        }
        return 0;
    }
    const int result = CUiButton::OnKeyDown();
    if (result != 1) return result;
    if (in.keyPressed == Korvo::Key::Up) {
        in.keyPressed = 0;
        if (list) list->FocusStep(this, -1, 0);
    } else if (in.keyPressed == Korvo::Key::Down) {
        in.keyPressed = 0;
        if (list) list->FocusStep(this, 1, 0);
    }
    return 0;
}

}  // namespace Tavimora
