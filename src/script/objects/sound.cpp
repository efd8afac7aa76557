/*
 * Lets the script load and drive one engine sound. Init names the id, volume and file; the
 * playback calls stamp the object's call time and then pass on to the engine sound, which Update
 * keeps running. Script volumes are thousandths, so 750 reaches the engine as 0.75.
 */
#include "script/objects/sound.h"

#include <climits>
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "gamelib/sound.h"
#include "script/objects/script_args.h"

namespace Tavimora::SquirrelBind {

namespace {

// Until Init names an id the sound holds none that the engine could know.
constexpr int kNoSoundId = INT_MIN;

}  // namespace

Sound::Sound(CApp* app, const std::string& name)
    : SqrlObject(GetHostVM(app)), CTaskObject(app, name), sound_(new Gamelib::CSound(app, name, kNoSoundId)) {}

Sound::~Sound() { SafeRelease(sound_); }

void Sound::Init(int id, int volume, const char* file) {
    LockedCall call(*this);
    // Stored before the skip check and the load, so GetFileName names the new voice even when it
    // is not loaded.
    file_ = file ? file : "";
    // Voices are not loaded while skipping.
    if (IsSkipping(GetAppState()) && id == kVoiceChannel) return;
    if (sound_->LoadStream(id, float(volume) / 1000.0f, file_) < 0) {
        std::fprintf(stderr, "Sound.Init: %s cannot be loaded\n", Os::ConsoleText(file_).c_str());
    }
}

void Sound::Play() {
    SetCallTime(GetTime());
    sound_->Play();
}

void Sound::LoopPlay(int count, int start, int end) {
    SetCallTime(GetTime());
    sound_->LoopPlay(count, start > 0 ? start : 0, end > 0 ? end : 0);
}

void Sound::Stop() {
    SetCallTime(GetTime());
    sound_->Stop();
}

void Sound::Pause() {
    SetCallTime(GetTime());
    sound_->Pause();
}

void Sound::SetType(int type) {
    SetCallTime(GetTime());
    sound_->SetType(type);
}

void Sound::SetVolume(int ms, int volume) {
    LockedCall call(*this);
    // Skipping gives the change a duration of 0, not the 32nd that tweens get.
    const unsigned d = IsSkipping(GetAppState()) || ms <= 0 ? 0u : static_cast<unsigned>(ms);
    sound_->SetVolume(d, float(volume) / 1000.0f);
}

int Sound::Update() {
    sound_->Update();
    return 0;
}

}  // namespace Tavimora::SquirrelBind
