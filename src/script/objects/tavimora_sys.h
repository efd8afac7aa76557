// TavimoraSys: the script's handle on the running game (screens, the next script, the saved game picture,
// locations and clients). It holds no data of its own and is no child object of its task.
#pragma once

#include <string>

#include "app/task.h"
#include "script/objects/sqrl_object.h"

namespace Tavimora::SquirrelBind {

class TavimoraSys : public SqrlObject, public CTaskSysObject {
public:
    TavimoraSys() : CTaskSysObject(nullptr, "") {}
    TavimoraSys(CApp* app, const std::string& name);
    ~TavimoraSys() override = default;

    // Script constructor: TavimoraSys("name").
    static int Construct(const char* name, HSQUIRRELVM vm) { return ConstructBound<TavimoraSys>(name, vm); }

    // Game flow (all plain methods).
    void CallTask(const char* name);
    void SetNextScript(const char* name);
    void SaveGameScreen();
    void AddPhysxOffMotion(const char* name);
    void ClearLocationPlaceTime();
    void SetLocationPlaceTime(const char* place, int a, int b, int c, int d);
    void AddClientParameter(int id, int p1, int p2, int p3, int p4);

    // The set-up methods of the shoot, the costume database and the material tables: one instantiation per
    // row of their tables (script/api/setup_rows.h checks the arguments and forwards them).
    template <typename Row, typename... P>
    void SetUp(P... arguments);
};

}  // namespace Tavimora::SquirrelBind
