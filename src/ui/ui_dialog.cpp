/*
 * Builds the two buttons as children of the pop-up and turns a click on either into a click event
 * of the dialog. The answer is stored before the event fires, so the screen's handler can read
 * GetResult; before that, its 0 looks the same as NO.
 */
#include "ui/ui_dialog.h"

#include "ui/ui_button.h"

namespace Tavimora {

namespace {
constexpr int kYesX = 368;
constexpr int kNoX = 481;
constexpr int kButtonY = 60;
}  // namespace

CUiDialog::CUiDialog(CUiControl* parent, const std::string& image, int x, int y) : CUiParent(parent, image, x, y) {
    yes_ = new CUiButton(this, "bt確認YES_off", kYesX, kButtonY);
    yes_->SetEvent(this, &CUiDialog::OnYes, UI_EVENT_CLICK);
    yes_->SetImages("bt確認YES_on", "bt確認YES_over");
    yes_->SetName("YES");
    no_ = new CUiButton(this, "bt確認NO_off", kNoX, kButtonY);
    no_->SetEvent(this, &CUiDialog::OnNo, UI_EVENT_CLICK);
    no_->SetImages("bt確認NO_on", "bt確認NO_over");
    no_->SetName("NO");
}

int CUiDialog::OnYes(CUiControl*, int) {
    result_ = 1;
    FireEvent(UI_EVENT_CLICK);
    return 1;
}

int CUiDialog::OnNo(CUiControl*, int) {
    result_ = 0;
    FireEvent(UI_EVENT_CLICK);
    return 1;
}

}  // namespace Tavimora
