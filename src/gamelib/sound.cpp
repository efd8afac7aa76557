/*
 * Plays one sound through the engine under its id, with a volume that can fade. The fade holds the
 * sound's own volume from 0 to 1, and the engine gets that times the master volume of the sound's
 * type, so 0.8 under a master of 0.5 is sent as 0.4. Load or LoadStream sets the id, voices and
 * volume before playing. Update has to be called regularly for timed fades and master changes to
 * reach the engine.
 */
#include "gamelib/sound.h"

#include "app/app.h"
#include "app/app_state.h"

namespace Tavimora::Gamelib {

namespace {

// Not above 0 (and NaN) becomes 0, not below 1 becomes 1.
float ClampVolume(float v) {
    if (!(v > 0.0f)) return 0.0f;
    if (!(v < 1.0f)) return 1.0f;
    return v;
}

Korvo::ISoundManager* Engine(CApp* app) { return app ? app->GetSound() : nullptr; }

}  // namespace

CSound::CSound(CApp* app, const std::string& name, int soundId) : CAppObject(app, name), soundId_(soundId) {
    fade_.Reset();
    fade_.SetCurrent(0.0f);
}

CSound::CSound(CApp* app, int soundId) : CAppObject(app), soundId_(soundId) {
    fade_.Reset();
    fade_.SetCurrent(0.0f);
}

CSound::~CSound() {
    if (Korvo::ISoundManager* engine = Engine(GetApp())) engine->Unload(soundId_);
}

float CSound::Master() const {
    CAppState* state = GetAppState();
    return state ? state->GetVolume(type_) : 1.0f;
}

int CSound::Load(int soundId, float volume, const std::string& path, unsigned voices) {
    fade_.Reset();
    fade_.SetFrom(ClampVolume(volume));
    fade_.SetCurrent(*fade_.GetFrom());
    soundId_ = soundId;
    voiceCount_ = voices;
    Korvo::ISoundManager* engine = Engine(GetApp());
    if (!engine) return -1;
    // Frees what the id held before, so that loading again replaces it.
    engine->Unload(soundId_);
    return engine->Load(path.c_str(), 0, soundId_, static_cast<int>(voices), 1) < 0 ? -1 : 0;
}

int CSound::LoadStream(int soundId, float volume, const std::string& path) {
    fade_.Reset();
    fade_.SetFrom(ClampVolume(volume));
    fade_.SetCurrent(*fade_.GetFrom());
    soundId_ = soundId;
    voiceIndex_ = 0;
    voiceCount_ = 1;
    Korvo::ISoundManager* engine = Engine(GetApp());
    if (!engine) return -1;
    engine->Unload(soundId_);
    return engine->Load(path.c_str(), 1, soundId_, 1, 1) < 0 ? -1 : 0;
}

void CSound::PlayOn(int loop, int count, int start, int end) {
    Korvo::ISoundManager* engine = Engine(GetApp());
    if (!engine) return;
    const int voice = static_cast<int>(voiceIndex_);
    engine->SetVolume(soundId_, Master() * *fade_.GetCurrent(), voice);
    engine->Play(soundId_, loop, count, start, end, voice);
    engine->SetVolume(soundId_, Master() * *fade_.GetCurrent(), voice);
    // Plays rotate through the voices: with three of them the order is 0, 1, 2, 0, so a new play
    // does not take over the voice used just before.
    voiceIndex_ = (voiceIndex_ + 1 < voiceCount_) ? voiceIndex_ + 1 : 0;
}

void CSound::Play() { PlayOn(0, -1, 0, 0); }

void CSound::LoopPlay(int loopCount, int loopStart, int loopEnd) { PlayOn(1, loopCount, loopStart, loopEnd); }

void CSound::Stop() {
    if (Korvo::ISoundManager* engine = Engine(GetApp())) engine->Stop(soundId_, -1);
}

void CSound::Pause() {
    if (Korvo::ISoundManager* engine = Engine(GetApp())) engine->Pause(soundId_, -1);
}

int CSound::IsPlaying() {
    Korvo::ISoundManager* engine = Engine(GetApp());
    return engine ? engine->IsPlaying(soundId_, -1) : 0;
}

int CSound::GetPosition() {
    Korvo::ISoundManager* engine = Engine(GetApp());
    return engine ? engine->GetPosition(soundId_) : 0;
}

void CSound::SetType(int type) {
    type_ = type;
    // Recorded as already seen, so the next Update reacts to later changes of the master volume
    // and not to the new type.
    masterSeen_ = static_cast<int>(Master() * 1000.0f);
}

void CSound::SetVolume(unsigned duration, float volume) {
    volume = ClampVolume(volume);
    fade_.Init(duration, GetTime(), 0, 0);
    // Starting at the current volume lets a new fade take over from a running one without a jump.
    fade_.SetFrom(*fade_.GetCurrent());
    fade_.SetTo(volume);
    if (duration != 0) {
        fade_.SetPlaying(1);
        return;
    }
    fade_.SetCurrent(volume);
    Korvo::ISoundManager* engine = Engine(GetApp());
    if (!engine) return;
    engine->SetVolume(soundId_, Master() * volume, -1);
    if (volume == 0.0f) engine->Stop(soundId_, -1);
}

void CSound::Update() {
    const int m = type_ != kSoundNone ? static_cast<int>(Master() * 1000.0f) : masterSeen_;
    const int stepped = fade_.Update();
    // The master volume is compared in whole thousandths: 0.5 and 0.5004 both give 500 and count
    // as unchanged. For kSoundNone m equals masterSeen_, which leaves the fade as the one trigger.
    if (stepped || m != masterSeen_) {
        if (Korvo::ISoundManager* engine = Engine(GetApp())) {
            engine->SetVolume(soundId_, Master() * *fade_.GetCurrent(), -1);
            // The fade's own volume decides, not the product, so a master of 0 silences the sound
            // but does not stop it.
            if (!fade_.IsPlaying() && *fade_.GetCurrent() == 0.0f) engine->Stop(soundId_, -1);
        }
    }
    masterSeen_ = m;
}

}  // namespace Tavimora::Gamelib
