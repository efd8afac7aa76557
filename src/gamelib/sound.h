// A handle on one sound id of the engine: loads a file into it, plays it on voices taken in turn, and
// fades its own volume under the player's master volume for its kind of sound.
#pragma once

#include <string>

#include "app/object.h"
#include "gamelib/action.h"

namespace Tavimora::Gamelib {

// Volume types: the key of the player's master volumes.
enum SoundType { kSoundNone = -1, kSoundMusic = 0, kSoundVoice = 1, kSoundEffect = 2 };

// The voices an interface sound (a hover, a click) is loaded with: that many plays of it can overlap.
inline constexpr int kSoundVoices = 10;

class CSound : public CAppObject {
public:
    CSound(CApp* app, const std::string& name, int soundId);
    CSound(CApp* app, int soundId);
    ~CSound() override;

    int Load(int soundId, float volume, const std::string& path, unsigned voices);
    int LoadStream(int soundId, float volume, const std::string& path);
    void Play();
    void LoopPlay(int loopCount, int loopStart, int loopEnd);
    void Stop();
    void Pause();
    int IsPlaying();
    int GetPosition();
    void SetType(int type);
    void SetVolume(unsigned duration, float volume);
    void Update();

    int GetSoundId() const { return soundId_; }
    int GetType() const { return type_; }
    unsigned GetVoiceIndex() const { return voiceIndex_; }
    float GetVolume() const { return *fade_.GetCurrent(); }

private:
    float Master() const;
    void PlayOn(int loop, int count, int start, int end);

    int soundId_;
    unsigned voiceIndex_ = 0;
    unsigned voiceCount_ = 1;
    int type_ = kSoundNone;
    CAction<float> fade_;
    int masterSeen_ = 0;
};

}  // namespace Tavimora::Gamelib
