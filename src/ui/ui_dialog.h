// The toolkit's confirmation pop-up: a picture with a YES and a NO button that reports the answer to the
// screen as one click event with the dialog as sender.
#pragma once

#include <string>

#include "ui/ui_parent.h"

namespace Tavimora {

class CUiButton;

class CUiDialog : public CUiParent {
public:
    CUiDialog(CUiControl* parent, const std::string& image, int x, int y);

    int OnMouse(int x, int y) override { return CUiParent::OnMouse(x, y); }
    // A click on the dialog's own picture is not an answer.
    int OnClick() override { return 1; }

    int OnYes(CUiControl* sender, int code);
    int OnNo(CUiControl* sender, int code);
    int GetResult() const { return result_; }
    CUiButton* GetYesButton() const { return yes_; }
    CUiButton* GetNoButton() const { return no_; }

private:
    CUiButton* yes_ = nullptr;
    CUiButton* no_ = nullptr;
    int result_ = 0;
};

}  // namespace Tavimora
