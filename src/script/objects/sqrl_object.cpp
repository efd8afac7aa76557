/*
 * Reaches the VM through the application's script host; a null application or host yields null.
 */
#include "script/objects/sqrl_object.h"

#include "script/squirrel.h"

namespace Tavimora::SquirrelBind {

HSQUIRRELVM GetHostVM(CApp* app) {
    CSquirrel* host = app ? app->GetSquirrel() : nullptr;
    return host ? host->GetVM() : nullptr;
}

}  // namespace Tavimora::SquirrelBind
