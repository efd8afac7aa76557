// The rows of the class TavimoraSys, in the order of its method table. The shooting set-up, costume and
// material methods and the system services join here, each at its place in that order.
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/objects/tavimora_sys.h"

namespace Tavimora::ScriptApi {

void RegisterTavimoraSys() {
    using SquirrelBind::TavimoraSys;
    SquirrelBind::ScriptClassDef<TavimoraSys>("TavimoraSys")
        .StaticMethod(&TavimoraSys::Construct, "constructor")
        .Method(&TavimoraSys::CallTask, "CallTask")
        .Method(&TavimoraSys::SetNextScript, "SetNextScript")
        .Method(&TavimoraSys::SetGravity, "SetGravity")
        .Method(&TavimoraSys::SkipLock, "SkipLock")
        .Method(&TavimoraSys::StopVoice, "StopVoice")
        .Method(&TavimoraSys::AddPhysxOffMotion, "AddPhysxOffMotion")
        .Method(&TavimoraSys::SetTermTakeNum, "SetTermTakeNum")
        .Method(&TavimoraSys::ClearLocationPlaceTime, "ClearLocationPlaceTime")
        .Method(&TavimoraSys::SetLocationPlaceTime, "SetLocationPlaceTime")
        .Method(&TavimoraSys::SaveGameScreen, "SaveGameScreen")
        // ClearTarget ... AddCostumeParameterClient4, SetCoordinateRule
        .Method(&TavimoraSys::AddClientParameter, "AddClientParameter")
        // SetEnabledCostume ... SetFpsSpecialVoice
        .Method(&TavimoraSys::LoadCostumeState, "LoadCostumeState")
        .Method(&TavimoraSys::AddFpsCameraResultMotion, "AddFpsCameraResultMotion")
        .Method(&TavimoraSys::ClearFpsCameraResultMotion, "ClearFpsCameraResultMotion");
}

}  // namespace Tavimora::ScriptApi
