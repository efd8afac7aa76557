// The demo shoot "studio": until scripts set up shoots, this job fills the shooting task through the same
// operations a script calls, dresses the heroine, and sets the take, place, last take and rank thresholds.
#pragma once

namespace Tavimora {

class CApp;
class CTaskFPS;

// Loads and dresses the heroine when she is not there yet: 0, or -1 when her model cannot be loaded.
int LoadDemoHeroine(CApp* app);
// Fills the task with the studio shoot (take 1, about 20 s of play); the task is not pushed.
void FillStudioShoot(CApp* app, CTaskFPS* task);
// The camera of a take with its ready phase (the demo index row, the story's takes): far from her with a long
// lens, so that the ready phase's move (from 6 units, 63 cm, nearer) starts in front of her, lower and nearer
// when she sits or lies, with the opening and closing flights made for that lens.
void FillTakeCamera(CTaskFPS* task);
// The camera of the free shooting mode: the studio shoot's 45-degree lens placed for each pose, so that she
// stands, sits or lies whole inside the picture's area.
void FillFreeCamera(CTaskFPS* task);
// The free shooting mode's poses: at level 1 three of each kind (the action panel's 01 to 03), each a motion of
// its own.
void FillFreePoses(CTaskFPS* task);
// The demo screen index row: heroine, shoot with the take camera, and the take report on stdout; -1 without
// the task "FPS".
int SetUpStudioShoot(CApp* app);

}  // namespace Tavimora
