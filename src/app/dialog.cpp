#include "app/dialog.h"

#include <cstdio>

#include "app/app.h"

namespace Tavimora {

int CAppDialog::Open(int kind) {
    CApp* app = GetApp();
    if (kind == kDialogQuit && app && app->GetWindowHandle()) {
        app->GetWindowHandle()->PostQuitMessage(0);
        return 0;
    }
    std::fprintf(stderr, "tavimora: dialog %d is not available yet; ignored\n", kind);
    return -1;
}

}  // namespace Tavimora
