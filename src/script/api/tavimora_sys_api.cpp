// The rows of the class TavimoraSys, in the order of its method table. The system services join here at their
// places; the costume, material and shooting set-up methods are rows of their own tables (setup_rows.h).
#include "script/api/script_api.h"
#include "script/api/setup_rows.h"
#include "script/binding/script_class.h"
#include "script/objects/tavimora_sys.h"

namespace Tavimora::ScriptApi {

void RegisterTavimoraSys() {
    using SquirrelBind::TavimoraSys;
    SquirrelBind::ScriptClassDef<TavimoraSys> def("TavimoraSys");
    def.StaticMethod(&TavimoraSys::Construct, "constructor")
        .Method(&TavimoraSys::CallTask, "CallTask")
        .Method(&TavimoraSys::SetNextScript, "SetNextScript")
        // SetGravity, SkipLock, StopVoice
        .Method(&TavimoraSys::AddPhysxOffMotion, "AddPhysxOffMotion")
        // SetTermTakeNum
        .Method(&TavimoraSys::ClearLocationPlaceTime, "ClearLocationPlaceTime")
        .Method(&TavimoraSys::SetLocationPlaceTime, "SetLocationPlaceTime")
        .Method(&TavimoraSys::SaveGameScreen, "SaveGameScreen")
        .Method(&TavimoraSys::AddClientParameter, "AddClientParameter");
    // The set-up rows: the costume database with LoadCostumeState, the material and texture parameters
    // (costume_setup_rows.cpp), then the shoot from ClearTarget to SetFpsSpecialVoice (shooting_setup_rows.cpp).
    SetupRows rows(def);
    BindCostumeRows(rows);
    BindShootingRows(rows);
}

}  // namespace Tavimora::ScriptApi
