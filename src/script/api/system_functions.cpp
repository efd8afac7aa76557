/*
 * Forwards global script functions to the system state, the save-slot state and the application
 * clock, and draws random numbers. The numeric getters and the setters hand a member pointer to
 * one of four small templates, which fetch the state object anew on each call and tolerate its
 * absence: a read then gives 0 and a write is dropped. No state pointer is kept between calls.
 */
#include "script/api/system_functions.h"

#include "script/api/app_access.h"
#include "korvo/sync.h"

namespace Tavimora::ScriptApi {

namespace {

// A flag of the system state, 0 without one.
template <typename Getter>
int StateValue(Getter getter) {
    CAppState* state = State();
    return state ? (state->*getter)() : 0;
}

// The same for the save-slot state. A result of 0 can mean a stored zero or no game state, and the
// script cannot tell which.
template <typename Getter>
int GameValue(Getter getter) {
    CAppGameState* game = Game();
    return game ? (game->*getter)() : 0;
}

// Value is its own template parameter because the argument types differ: flags arrive as int, the
// two parameter maxima as float.
template <typename Setter, typename Value>
void SetState(Setter setter, Value value) {
    if (CAppState* state = State()) (state->*setter)(value);
}

template <typename Setter>
void SetGame(Setter setter, int value) {
    if (CAppGameState* game = Game()) (game->*setter)(value);
}

// Seed of the random functions. Without an application it is the constant 0, so equal bounds then
// give an equal number at every call.
unsigned Now() {
    CApp* app = GetApp();
    return app ? app->GetTime() : 0;
}

}  // namespace

int CheckPriorityFile() { return 0; }
void SetPriorityFile() {}

int IsReboot() { return StateValue(&CAppState::IsReboot); }
void SetFadeInTask(bool flag) { SetState(&CAppState::SetFadeInTask, flag ? 1 : 0); }
int IsBeginFPS() { return StateValue(&CAppState::IsBeginFPS); }
void SetBeginFPS(bool flag) { SetState(&CAppState::SetBeginFPS, flag ? 1 : 0); }
void SetFreeFpsMode(bool flag) { SetState(&CAppState::SetFreeFpsMode, flag ? 1 : 0); }
void LockMenu(bool flag) { SetState(&CAppState::SetMenuLock, flag ? 1 : 0); }
void LockGameReset(bool flag) { SetState(&CAppState::SetGameResetLock, flag ? 1 : 0); }
int GetSelectTitleItem() { return StateValue(&CAppState::GetSelectTitleItem); }
// A float holds every whole number exactly only up to 16777216, so 16777217 would arrive as
// 16777216.
void SetMaxParameter_ActivePassive(int value) { SetState(&CAppState::SetMaxParameter_ActivePassive, float(value)); }
void SetMaxParameter_MainstreamSubculture(int value) {
    SetState(&CAppState::SetMaxParameter_MainstreamSubculture, float(value));
}
int GetShutterSoundNum() { return StateValue(&CAppState::GetShutterSoundNum); }

int IsKeepConfigCoordiante() { return GameValue(&CAppGameState::IsKeepConfigCoordiante); }
int IsDebugSkipFPS() { return GameValue(&CAppGameState::IsDebugSkipFPS); }
int IsNeedHelp() { return GameValue(&CAppGameState::IsNeedHelp); }
int IsSkipFPS() { return GameValue(&CAppGameState::IsSkipFPS); }
int IsReturnCooridnate() { return GameValue(&CAppGameState::IsReturnCooridnate); }
int IsRetryFPS() { return GameValue(&CAppGameState::IsRetryFPS); }
void SetParameter_Mainstream(int value) { SetGame(&CAppGameState::SetParameter_Mainstream, value); }
void SetParameter_Subculture(int value) { SetGame(&CAppGameState::SetParameter_Subculture, value); }
void SetParameter_Active(int value) { SetGame(&CAppGameState::SetParameter_Active, value); }
void SetParameter_Passive(int value) { SetGame(&CAppGameState::SetParameter_Passive, value); }
int GetParameter_Mainstream() { return GameValue(&CAppGameState::GetParameter_Mainstream); }
int GetParameter_Subculture() { return GameValue(&CAppGameState::GetParameter_Subculture); }
int GetParameter_Active() { return GameValue(&CAppGameState::GetParameter_Active); }
int GetParameter_Passive() { return GameValue(&CAppGameState::GetParameter_Passive); }

// GameValue does not fit here: its fallback is the number 0, while a text needs an empty string.
const char* GetFpsLatest_TotalEvaluation() {
    CAppGameState* game = Game();
    // The binding copies the text at once; the state keeps it alive until then.
    return game ? game->GetFpsLatest_TotalEvaluation().c_str() : "";
}
int GetFpsLatestTotalScore() { return GameValue(&CAppGameState::GetFpsLatestTotalScore); }
int GetFpsLatestClientScore() { return GameValue(&CAppGameState::GetFpsLatestClientScore); }
int GetFpsLatestComboCount() { return GameValue(&CAppGameState::GetFpsLatestComboCount); }
int GetFpsLatestLumiraHitCount() { return GameValue(&CAppGameState::GetFpsLatestLumiraHitCount); }
int GetFpsLatestTargetHitCount() { return GameValue(&CAppGameState::GetFpsLatestTargetHitCount); }
int GetFpsLatestShootCount() { return GameValue(&CAppGameState::GetFpsLatestShootCount); }
int GetFpsLatestScore() { return GameValue(&CAppGameState::GetFpsLatestScore); }

// The generator is a local and its state is lost on return, so the result depends on the clock and
// the bounds alone.
int RandomInt(int a, int b) {
    Korvo::CRandom random(Now());
    return random.GetInt(a, b);
}

float RandomFloat(float a, float b) {
    Korvo::CRandom random(Now());
    return random.GetFloat(a, b);
}

}  // namespace Tavimora::ScriptApi
