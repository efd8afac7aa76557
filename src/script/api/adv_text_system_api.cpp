// Script class AdvTextSystem: its constructor and methods, in the order of its method table.
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/objects/adv_text_system.h"

namespace Tavimora::ScriptApi {

// Binds AdvTextSystem to Squirrel, with Construct in the "constructor" slot that runs when a
// script creates an instance. Scripts see only the quoted names, so a C++ method can be renamed
// freely while its string stays.
void RegisterAdvTextSystem() {
    using SquirrelBind::AdvTextSystem;
    // Two script names differ from their C++ methods: a script's SetPosition reaches SetPositionXY
    // and its SetPriority reaches SetPriorityOf. Search for the C++ name when tracing either call.
    SquirrelBind::ScriptClassDef<AdvTextSystem>("AdvTextSystem")
        .StaticMethod(&AdvTextSystem::Construct, "constructor")
        .Method(&AdvTextSystem::SetPositionXY, "SetPosition")
        .Method(&AdvTextSystem::SetCharacterInterval, "SetCharacterInterval")
        .Method(&AdvTextSystem::SetRowInterval, "SetRowInterval")
        .Method(&AdvTextSystem::SetPriorityOf, "SetPriority")
        .Method(&AdvTextSystem::SetTextBoxSize, "SetTextBoxSize")
        .Method(&AdvTextSystem::TextOut, "TextOut")
        .Method(&AdvTextSystem::SetBacklog, "SetBacklog")
        .Method(&AdvTextSystem::SetFont, "SetFont")
        .Method(&AdvTextSystem::SetScale, "SetScale")
        .Method(&AdvTextSystem::SetReadTextColor, "SetReadTextColor")
        .Method(&AdvTextSystem::SetIconPositionReturnAdjust, "SetIconPositionReturnAdjust")
        .Method(&AdvTextSystem::SetNoBackLog, "SetNoBackLog")
        .Method(&AdvTextSystem::Fade, "Fade");
}

}  // namespace Tavimora::ScriptApi
