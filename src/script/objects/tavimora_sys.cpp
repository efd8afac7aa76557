#include "script/objects/tavimora_sys.h"

#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "heroine/costume_database.h"
#include "script/api/stored_name.h"
#include "script/objects/sound.h"
#include "script/task_adv.h"

namespace Tavimora::SquirrelBind {

TavimoraSys::TavimoraSys(CApp* app, const std::string& name) : SqrlObject(GetHostVM(app)), CTaskSysObject(app, name) {}

void TavimoraSys::CallTask(const char* name) {
    // An unregistered name is refused with a message by the application; nothing is pushed then.
    if (CApp* app = GetApp(); app && name) app->SetNextTask(name);
}

void TavimoraSys::SetNextScript(const char* name) {
    // The script's name is the key of its read marks.
    if (name) ScriptApi::RequireStorable("SetNextScript", "name", name, kReadDatLimit);
    if (auto* adv = dynamic_cast<CTaskAdv*>(GetTask()); adv && name) adv->SetNextScript(name);
}

void TavimoraSys::SaveGameScreen() {
    if (CApp* app = GetApp()) app->CaptureBackground();
}

void TavimoraSys::AddPhysxOffMotion(const char* name) {
    if (CApp* app = GetApp(); app && name) app->AddPhysxOffMotion(name);
}

void TavimoraSys::ClearLocationPlaceTime() {
    if (CAppState* state = GetAppState()) state->ClearLocationPlaceTime();
}

void TavimoraSys::SetLocationPlaceTime(const char* place, int a, int b, int c, int d) {
    if (CAppState* state = GetAppState(); state && place) state->SetLocationPlaceTime(place, a, b, c, d);
}

void TavimoraSys::AddClientParameter(int id, int p1, int p2, int p3, int p4) {
    if (CAppState* state = GetAppState()) state->AddClientParameter(id, p1, p2, p3, p4);
}

void TavimoraSys::SetGravity(float /*gravity*/) {}

void TavimoraSys::SkipLock(int lock) {
    if (CAppState* state = GetAppState()) state->SetSkipLock(lock);
}

void TavimoraSys::StopVoice() {
    // Whichever object started it, the voice channel stops on every voice.
    if (Korvo::ISoundManager* sound = GetApp() ? GetApp()->GetSound() : nullptr) sound->Stop(Sound::kVoiceChannel, -1);
}

void TavimoraSys::SetTermTakeNum(int take) {
    if (CAppState* state = GetAppState()) state->SetTermTakeNum(take);
}

}  // namespace Tavimora::SquirrelBind
