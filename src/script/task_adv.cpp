#include "script/task_adv.h"

namespace Tavimora {

CTaskAdv::CTaskAdv(CApp* app) : CTask(app) { SetName("ADV"); }

int CTaskAdv::Update() {
    UpdateCamera();
    return 0;
}

int CTaskAdv::Render() {
    BeginScene();
    RenderObjects();
    EndScene();
    DrawFps();
    return 0;
}

}  // namespace Tavimora
