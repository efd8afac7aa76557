// The sound effects a title or gallery screen makes for itself: each a new sound id with ten voices and the
// effect volume type, kept by key. A file that cannot be loaded leaves its key out; the screen plays on.
#pragma once

#include <map>
#include <string>

#include "app/app.h"
#include "app/task.h"
#include "gamelib/sound.h"

namespace Tavimora {

struct EffectSound {
    const char* key;
    const char* path;
};

template <std::size_t N>
void CreateEffectSounds(CTask& task, const EffectSound (&list)[N], std::map<std::string, Gamelib::CSound*>& out) {
    out.clear();
    for (const EffectSound& s : list) {
        Gamelib::CSound* sound = task.CreateSound(task.GetApp()->AllocSoundId(), s.path, 10);
        if (!sound) continue;
        sound->SetType(Gamelib::kSoundEffect);
        sound->Update();
        out[s.key] = sound;
    }
}

}  // namespace Tavimora
