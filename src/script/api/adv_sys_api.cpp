// Script class AdvSys: its constructor and methods, in the order of its method table.
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/objects/adv_sys.h"

namespace Tavimora::ScriptApi {

// Binds the native AdvSys class to Squirrel through one chained expression, pairing a member
// pointer with the name scripts use for it. Squirrel looks names up by exact, case-sensitive
// spelling, so the quoted strings are the script interface: "SetParemeter_DOF" and
// "SetParemeter_ToneMapping" must stay spelled as they are unless the scripts change with them.
void RegisterAdvSys() {
    using SquirrelBind::AdvSys;
    // Squirrel runs the class slot named "constructor" when a script creates an instance, which is
    // why Construct goes in under that name and not its own. It is bound as a static function,
    // while the other entries are called on an existing object. Each pointer must name a single
    // function: a second overload of, say, Init would make &AdvSys::Init ambiguous here.
    SquirrelBind::ScriptClassDef<AdvSys>("AdvSys")
        .StaticMethod(&AdvSys::Construct, "constructor")
        .Method(&AdvSys::Init, "Init")
        .Method(&AdvSys::WaitKey, "WaitKey")
        .Method(&AdvSys::WaitTime, "WaitTime")
        .Method(&AdvSys::SetCameraProjection, "SetCameraProjection")
        .Method(&AdvSys::SetCameraPose, "SetCameraPose")
        .Method(&AdvSys::MoveCamera, "MoveCamera")
        .Method(&AdvSys::SetLightPosition, "SetLightPosition")
        .Method(&AdvSys::SetLightDirection, "SetLightDirection")
        .Method(&AdvSys::SetParameter_HDRBloom, "SetParameter_HDRBloom")
        .Method(&AdvSys::SetParemeter_DOF, "SetParemeter_DOF")
        .Method(&AdvSys::SetParemeter_ToneMapping, "SetParemeter_ToneMapping")
        .Method(&AdvSys::SetSoftFocusEnablePriority, "SetSoftFocusEnablePriority")
        .Method(&AdvSys::SetSoftFocusPower, "SetSoftFocusPower")
        .Method(&AdvSys::NormalChoiceInit, "NormalChoiceInit")
        .Method(&AdvSys::NormalChoiceCreate, "NormalChoiceCreate")
        .Method(&AdvSys::NormalChoiceStart, "NormalChoiceStart")
        .Method(&AdvSys::NormalChoiceEnd, "NormalChoiceEnd")
        .Method(&AdvSys::SetTavimoraModeTextState, "SetTavimoraModeTextState")
        .Method(&AdvSys::InitCommunication, "InitCommunication")
        .Method(&AdvSys::SetCommunicationText, "SetCommunicationText")
        .Method(&AdvSys::SetCommunicationTouch, "SetCommunicationTouch")
        .Method(&AdvSys::SetCommunicationLook, "SetCommunicationLook")
        .Method(&AdvSys::SetCommunicationKiss, "SetCommunicationKiss")
        .Method(&AdvSys::PutCommunicationText, "PutCommunicationText")
        .Method(&AdvSys::EndCommunication, "EndCommunication")
        .Method(&AdvSys::IsActionTavimoraMode, "IsActionTavimoraMode")
        .Method(&AdvSys::SetClickCancelMode, "SetClickCancelMode")
        .Method(&AdvSys::IsClickCancel, "IsClickCancel")
        .Method(&AdvSys::MoveSystemButton, "MoveSystemButton");
}

}  // namespace Tavimora::ScriptApi
