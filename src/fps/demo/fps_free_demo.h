// The free shooting demo: the studio's stage and heroine with the free-mode flag set, a few level-2 and
// level-3 poses unlocked, motions for every level and pose, and the talk lines of the talk list with replies.
// The live stage variant plays one performance that ends by itself.
#pragma once

namespace Tavimora {

class CApp;
class CTaskFPS;

// Fills the task with the free shoot at `place` ("studio" or "livestage"); the task is not pushed.
void FillFreeShoot(CApp* app, CTaskFPS* task, const char* place);
// The demo screen index row: heroine and the free shoot in the studio; -1 without the task "FPS".
int SetUpFreeShoot(CApp* app);

}  // namespace Tavimora
