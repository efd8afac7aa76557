#include "ui/ui_list_item.h"

#include "ui/ui_list.h"
#include "ui/ui_resource.h"

namespace Tavimora {

namespace {
constexpr int kKeyTab = 15;
constexpr int kKeyUp = 200;
constexpr int kKeyDown = 208;
}  // namespace

CUiListItem::CUiListItem(CUiControl* parent, const std::string& image, int x, int y)
    : CUiButton(parent, image, x, y) {
    if (parent) SetHelpIndex(parent->GetHelpIndex());
}

CUiList* CUiListItem::GetList() const { return dynamic_cast<CUiList*>(GetParent()); }

int CUiListItem::Focus(int direction) {
    if (!IsEnabled() || !IsVisible()) return 0;
    if (CUiList* list = GetList()) {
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
    if (in.keyPressed == kKeyTab) {
        in.keyPressed = 0;
        if (list) {
            if (auto* outer = dynamic_cast<CUiParent*>(list->GetParent())) outer->FocusStep(list, 1, 1);
        }
        return 0;
    }
    const int result = CUiButton::OnKeyDown();
    if (result != 1) return result;
    if (in.keyPressed == kKeyUp) {
        in.keyPressed = 0;
        if (list) list->FocusStep(this, -1, 0);
    } else if (in.keyPressed == kKeyDown) {
        in.keyPressed = 0;
        if (list) list->FocusStep(this, 1, 0);
    }
    return 0;
}

}  // namespace Tavimora
