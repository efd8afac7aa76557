// The widget toolkit's demo screen "UIDEMO" of the demo content: a radio group, a track bar scrolling a
// masked list, and a button that opens the toolkit's yes/no dialog (YES leaves the screen). F9 opens it from
// any screen (the hot keys live with the demo index); RegisterUiDemo installs it next to the game's own tasks.
#pragma once

#include "app/task.h"

namespace Tavimora {

class CUiResource;
class CUiControl;
class CUiParent;
class CUiList;
class CUiTrackBar;
class CUiDialog;

class CTaskUiDemo : public CTask {
public:
    static constexpr const char* kName = "UIDEMO";

    explicit CTaskUiDemo(CApp* app);
    ~CTaskUiDemo() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return ending_; }

    // The screen's handlers.
    int OnRadio(CUiControl* sender, int code);
    int OnScroll(CUiControl* sender, int code);
    int OnListWheel(CUiControl* sender, int code);
    int OnOpenDialog(CUiControl* sender, int code);
    int OnDialog(CUiControl* sender, int code);

    int GetSelectedRadio() const { return selectedRadio_; }
    CUiParent* GetRoot() const { return root_; }

private:
    void ReleaseUi();

    CUiResource* resource_ = nullptr;
    CUiParent* root_ = nullptr;
    CUiList* list_ = nullptr;
    CUiTrackBar* bar_ = nullptr;
    CUiDialog* dialog_ = nullptr;
    int selectedRadio_ = 1;
    int ending_ = 0;
};

// Registers the demo screen; the demo index's hot keys open it with F9.
void RegisterUiDemo(CApp* app);

}  // namespace Tavimora
