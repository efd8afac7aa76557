// Script class Sprite3D: its constructor and methods, in the order of its method table.
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/objects/sprite3d.h"

namespace Tavimora::ScriptApi {

void RegisterSprite3D() {
    using SquirrelBind::Sprite3D;
    SquirrelBind::ScriptClassDef<Sprite3D>("Sprite3D")
        .StaticMethod(&Sprite3D::Construct, "constructor")
        .Method(&Sprite3D::Create, "Create")
        .Method(&Sprite3D::Move, "Move")
        .Method(&Sprite3D::Scale, "Scale")
        .Method(&Sprite3D::SetBlendMode, "SetBlendMode")
        .Method(&Sprite3D::SetPriorityValue, "SetPriority");
}

}  // namespace Tavimora::ScriptApi
