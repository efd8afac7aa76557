// The common yes/no dialog. Until its pictures and buttons exist, the quit question is answered "yes" at
// once and the back-to-title question is declined.
#pragma once

#include "app/object.h"

namespace Tavimora {

enum DialogKind { kDialogQuit = 1, kDialogBackToTitle = 2 };

class CAppDialog : public CAppObject {
public:
    explicit CAppDialog(CApp* app) : CAppObject(app) {}
    int Init() { return 0; }
    int Open(int kind);
    int IsOpen() const { return 0; }
    void Update() {}
    void Render() {}
    void Reset() {}
};

}  // namespace Tavimora
