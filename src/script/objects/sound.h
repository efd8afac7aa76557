// "Sound": one sound file of the story (music, an effect or a voice) under an engine sound id the script
// chooses; id 1 is the voice channel. The object named "AdvVoice" is the voice the text window files in the
// backlog with its page.
#pragma once

#include <string>

#include "app/task.h"
#include "script/objects/adv_text_system.h"
#include "script/objects/sqrl_object.h"

namespace Tavimora::Gamelib {
class CSound;
}

namespace Tavimora::SquirrelBind {

class Sound : public SqrlObject, public CTaskObject, public IBacklogVoice {
public:
    static constexpr int kVoiceChannel = 1;

    Sound(CApp* app, const std::string& name);
    ~Sound() override;

    static int Construct(const char* name, HSQUIRRELVM vm) { return ConstructBound<Sound>(name, vm); }

    // Script methods.
    void Init(int id, int volume, const char* file);
    void Play();
    void LoopPlay(int count, int start, int end);
    void Stop();
    void Pause();
    void SetType(int type);
    void SetVolume(int ms, int volume);

    // The file of the latest Init (the backlog keeps it with the page).
    std::string GetFileName() override { return file_; }

    // Task-object part: a sound never holds the script.
    int IsBusy() override { return 0; }
    int Update() override;
    int Render() override { return 0; }

    Gamelib::CSound* GetSound() const { return sound_; }

private:
    Gamelib::CSound* sound_ = nullptr;
    std::string file_;
};

}  // namespace Tavimora::SquirrelBind
