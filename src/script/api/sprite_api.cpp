// Script class Sprite: its constructor and methods, in the order of its method table.
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/objects/sprite.h"

namespace Tavimora::ScriptApi {

// Exposes the native Sprite to scripts as one chained definition, so a call on a script sprite
// reaches the C++ method bound under that name. Three rows use a script name that differs from the
// C++ one: SetPositionXY answers to SetPosition, SetPriorityValue to SetPriority and
// SetHidableFlag to SetHidable. Scripts depend on the quoted names alone.
void RegisterSprite() {
    using SquirrelBind::Sprite;
    // Construct is bound as static because no native sprite exists yet when the script's
    // constructor runs.
    SquirrelBind::ScriptClassDef<Sprite>("Sprite")
        .StaticMethod(&Sprite::Construct, "constructor")
        .Method(&Sprite::Create, "Create")
        .Method(&Sprite::CreateColor, "CreateColor")
        .Method(&Sprite::CreateColorRGB, "CreateColorRGB")
        .Method(&Sprite::CreateScreen, "CreateScreen")
        .Method(&Sprite::CreateMask, "CreateMask")
        .Method(&Sprite::CreateMovie, "CreateMovie")
        .Method(&Sprite::PlayMovie, "PlayMovie")
        .Method(&Sprite::Fade, "Fade")
        .Method(&Sprite::Move, "Move")
        .Method(&Sprite::AtMove, "AtMove")
        .Method(&Sprite::Scale, "Scale")
        .Method(&Sprite::Rotate, "Rotate")
        .Method(&Sprite::SetMaskSprite, "SetMaskSprite")
        .Method(&Sprite::SetBlendMode, "SetBlendMode")
        .Method(&Sprite::SetOriginPoint, "SetOriginPoint")
        .Method(&Sprite::SetPositionXY, "SetPosition")
        .Method(&Sprite::SetPriorityValue, "SetPriority")
        .Method(&Sprite::SetHidableFlag, "SetHidable")
        .Method(&Sprite::GetWidth, "GetWidth")
        .Method(&Sprite::GetHeight, "GetHeight");
}

}  // namespace Tavimora::ScriptApi
