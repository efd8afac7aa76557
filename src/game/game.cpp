// The assembly of the game: the one file that knows every screen, the shooting mode and the script host, and
// hands them to the application core, which knows them only by the task names and the interfaces it declares.
#include "app/app.h"
#include "fps/task_fps.h"
#include "screens/dressup/dressup_tasks.h"
#include "screens/system/system_tasks.h"
#include "screens/title/title_tasks.h"
#include "script/squirrel.h"
#include "script/task_adv.h"
#include "ui/demo/task_ui_demo.h"  // demo content: the widget toolkit's demo screen
#include "screens/demo_index/task_demo_index.h"  // demo content: the demo screen index

namespace Tavimora {

void CApp::CreateScriptHost() {
    auto* host = new CSquirrel(this);
    squirrel_ = host;
    scriptHost_ = host;
}

void CApp::CreateTasks() {
    RegisterTask(new CTaskAdv(this));
    RegisterTask(new CTaskFPS(this));
    RegisterTask(new CTaskCoordinate(this));
    RegisterTask(new CTaskConfig(this));
    RegisterTask(new CTaskOrder(this));
    RegisterTask(new CTaskMenu(this));
    RegisterTask(new CTaskBacklog(this));
    RegisterTask(new CTaskNaming(this));
    RegisterTask(new CTaskSaveLoad(this));
    RegisterTask(new CTaskPosition(this));
    RegisterTask(new CTaskSave(this));
    RegisterTask(new CTaskTitle(this));
    RegisterTask(new CTaskClientlist(this));
    RegisterTask(new CTaskEndinglist(this));
    RegisterTask(new CTaskHelp(this));
    RegisterUiDemo(this);  // demo content: the widget toolkit's screen "UIDEMO", opened with F9 (src/ui/demo)
    RegisterDemoIndex(this);  // demo content: the demo screen index "DEMOINDEX" and the F9/F10 hot keys
}

}  // namespace Tavimora
