// Script class Sound: its constructor and methods, in the order of its method table.
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/objects/sound.h"

namespace Tavimora::ScriptApi {

void RegisterSound() {
    using SquirrelBind::Sound;
    SquirrelBind::ScriptClassDef<Sound>("Sound")
        .StaticMethod(&Sound::Construct, "constructor")
        .Method(&Sound::Init, "Init")
        .Method(&Sound::Play, "Play")
        .Method(&Sound::LoopPlay, "LoopPlay")
        .Method(&Sound::Stop, "Stop")
        .Method(&Sound::Pause, "Pause")
        .Method(&Sound::SetType, "SetType")
        .Method(&Sound::SetVolume, "SetVolume");
}

}  // namespace Tavimora::ScriptApi
