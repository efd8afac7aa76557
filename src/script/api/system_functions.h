// Global script functions that read and set flags of the system and save-slot state, the heroine's
// parameters, the latest shooting results and random numbers; and a few that do nothing.
#pragma once

namespace Tavimora::ScriptApi {

// Nothing, and always 0.
int CheckPriorityFile();
void SetPriorityFile();

// System state.
int IsReboot();
void SetFadeInTask(bool flag);
int IsBeginFPS();
void SetBeginFPS(bool flag);
void SetFreeFpsMode(bool flag);
void LockMenu(bool flag);
void LockGameReset(bool flag);
// The title menu's choice: 1 continue, 2 new game, 3 free dress-up, 4 free shooting, 5 clients, 6 endings.
int GetSelectTitleItem();
void SetMaxParameter_ActivePassive(int value);
void SetMaxParameter_MainstreamSubculture(int value);
int GetShutterSoundNum();

// Save-slot state.
int IsKeepConfigCoordiante();
int IsDebugSkipFPS();
int IsNeedHelp();
int IsSkipFPS();
int IsReturnCooridnate();
int IsRetryFPS();
void SetParameter_Mainstream(int value);
void SetParameter_Subculture(int value);
void SetParameter_Active(int value);
void SetParameter_Passive(int value);
int GetParameter_Mainstream();
int GetParameter_Subculture();
int GetParameter_Active();
int GetParameter_Passive();
const char* GetFpsLatest_TotalEvaluation();
int GetFpsLatestTotalScore();
int GetFpsLatestClientScore();
int GetFpsLatestComboCount();
int GetFpsLatestLumiraHitCount();
int GetFpsLatestTargetHitCount();
int GetFpsLatestShootCount();
int GetFpsLatestScore();

// A fresh generator seeded with the application clock at each call: two calls in the same millisecond
// with the same bounds give the same number.
int RandomInt(int a, int b);
float RandomFloat(float a, float b);

}  // namespace Tavimora::ScriptApi
