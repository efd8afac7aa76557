// The one registration table of the script API.
//
// RegisterScriptApi binds, on the host's current VM and in this order, the 76 global functions and then the
// seven classes TavimoraSys, AdvSys, Model, AdvTextSystem, Sprite, Sprite3D, Sound. Scripts calling a name
// that is not bound yet get the VM's own error ("the index 'X' does not exist").
//
// How to add rows:
// - A global function: write it in a file of script/api/ (see game_state_functions.cpp), declare it in that
//   file's header, and turn its commented row below into a `Global(&Name, "Name");` line, in place. The
//   comment gives the script signature; the native's C++ signature must match it (text is `const char*`,
//   bool only in void(bool), `const std::string&` only in AddEnding).
// - A class: give it one function `void RegisterXxx()` in its own file under script/api/ (see
//   tavimora_sys_api.cpp), declare it in script_api.h, and put the call at the class's commented place
//   below. The function binds "constructor" first (`ConstructBound<T>`, script/objects/sqrl_object.h) and
//   then the methods in the order of the class's method table:
//       SquirrelBind::ScriptClassDef<T>("Name")
//           .StaticMethod(&T::Construct, "constructor")   // int(const char* name, HSQUIRRELVM)
//           .Method(&T::DoSomething, "DoSomething");      // locked or plain, as its table says
//   A method of a class that is not built yet is simply left out; its row comes with the class.
// Every row is one line, so parallel work on different rows merges cleanly.
#include "script/api/script_api.h"

#include "script/api/costume_functions.h"
#include "script/api/game_state_functions.h"
#include "script/api/system_functions.h"
#include "script/binding/registration.h"

namespace Tavimora::ScriptApi {

namespace {

ExtraRegistration g_extraRegistration = nullptr;

template <typename Func>
void Global(Func function, const char* name) {
    SquirrelBind::RegisterGlobalFunction(function, name);
}

void RegisterGlobalFunctions() {
    Global(&CheckPriorityFile, "CheckPriorityFile");
    Global(&SetPriorityFile, "SetPriorityFile");
    Global(&IsReboot, "IsReboot");
    Global(&BeginGame, "BeginGame");
    Global(&IsContinueGame, "IsContinueGame");
    Global(&ContinueGame, "ContinueGame");
    Global(&RandomInt, "RandomInt");
    Global(&RandomFloat, "RandomFloat");
    Global(&GetShutterSoundNum, "GetShutterSoundNum");
    Global(&GetFpsLatestScore, "GetFpsLatestScore");
    Global(&GetFpsLatestShootCount, "GetFpsLatestShootCount");
    Global(&GetFpsLatestTargetHitCount, "GetFpsLatestTargetHitCount");
    Global(&GetFpsLatestLumiraHitCount, "GetFpsLatestLumiraHitCount");
    Global(&GetFpsLatestComboCount, "GetFpsLatestComboCount");
    Global(&GetFpsLatestClientScore, "GetFpsLatestClientScore");
    Global(&GetFpsLatestTotalScore, "GetFpsLatestTotalScore");
    Global(&GetFpsLatest_TotalEvaluation, "GetFpsLatest_TotalEvaluation");
    Global(&SetOrderEpisodeTexture, "SetOrderEpisodeTexture");
    Global(&SetOrderTitleTexture, "SetOrderTitleTexture");
    Global(&SetOrderDetailText, "SetOrderDetailText");
    Global(&ClearBacklog, "ClearBacklog");
    Global(&AddScriptIntegerValue, "AddScriptIntegerValue");
    Global(&AddScriptStringValue, "AddScriptStringValue");
    Global(&SetEpisodeName, "SetEpisodeName");
    Global(&SetSavePointName, "SetSavePointName");
    Global(&GetLocationPlace, "GetLocationPlace");
    Global(&GetLocationTime, "GetLocationTime");
    Global(&AddEnding, "AddEnding");
    Global(&AddClearEnding, "AddClearEnding");
    Global(&IsClearEnding, "IsClearEnding");
    Global(&AddCliant, "AddCliant");
    Global(&SetClient, "SetClient");
    Global(&AddAchievedCliant, "AddAchievedCliant");
    Global(&GetParameter_Mainstream, "GetParameter_Mainstream");
    Global(&GetParameter_Subculture, "GetParameter_Subculture");
    Global(&GetParameter_Active, "GetParameter_Active");
    Global(&GetParameter_Passive, "GetParameter_Passive");
    Global(&SetParameter_Mainstream, "SetParameter_Mainstream");
    Global(&SetParameter_Subculture, "SetParameter_Subculture");
    Global(&SetParameter_Active, "SetParameter_Active");
    Global(&SetParameter_Passive, "SetParameter_Passive");
    Global(&SetMaxParameter_MainstreamSubculture, "SetMaxParameter_MainstreamSubculture");
    Global(&SetMaxParameter_ActivePassive, "SetMaxParameter_ActivePassive");
    Global(&SetLumiraPositionName, "SetLumiraPositionName");
    Global(&IsPublicLocation, "IsPublicLocation");
    Global(&CommitPublicLocation, "CommitPublicLocation");
    Global(&SetDefaultLocation, "SetDefaultLocation");
    Global(&GetSelectTitleItem, "GetSelectTitleItem");
    Global(&CommitCostumeCoordinateParameter, "CommitCostumeCoordinateParameter");
    Global(&LockGameReset, "LockGameReset");
    Global(&LockDialog, "LockDialog");
    Global(&LockMenu, "LockMenu");
    Global(&SetRankParameter, "SetRankParameter");
    Global(&SetTextureCache, "SetTextureCache");
    Global(&EraseTextureCache, "EraseTextureCache");
    Global(&SetFreeFpsMode, "SetFreeFpsMode");
    Global(&AttachSkinColor, "AttachSkinColor");
    Global(&NameEntry, "NameEntry");
    Global(&SetRemovedCoordinateParameter_Outer, "SetRemovedCoordinateParameter_Outer");
    Global(&SetRemovedCoordinateParameter_Foot, "SetRemovedCoordinateParameter_Foot");
    Global(&IsRetryFPS, "IsRetryFPS");
    Global(&IsReturnCooridnate, "IsReturnCooridnate");
    Global(&SetBeginFPS, "SetBeginFPS");
    Global(&IsBeginFPS, "IsBeginFPS");
    Global(&IsSkipFPS, "IsSkipFPS");
    Global(&IsNeedHelp, "IsNeedHelp");
    Global(&IsDebugSkipFPS, "IsDebugSkipFPS");
    Global(&IsLumiraDownFPS, "IsLumiraDownFPS");
    Global(&IsKeepConfigCoordiante, "IsKeepConfigCoordiante");
    Global(&SetEnabledExtensionCoordiante, "SetEnabledExtensionCoordiante");
    Global(&GetAchievedClientCoordinateValue, "GetAchievedClientCoordinateValue");
    Global(&ClearImpressAction, "ClearImpressAction");
    Global(&AddImpressMotion, "AddImpressMotion");
    Global(&AddImpressFace, "AddImpressFace");
    Global(&AddImpressEffect, "AddImpressEffect");
    Global(&SetFadeInTask, "SetFadeInTask");
}

void RegisterClasses() {
    RegisterTavimoraSys();
    RegisterAdvSys();
    RegisterModel();
    RegisterAdvTextSystem();
    RegisterSprite();
    RegisterSprite3D();
    RegisterSound();
}

}  // namespace

int RegisterScriptApi(CApp* app) {
    if (!app) return -1;
    RegisterGlobalFunctions();
    RegisterClasses();
    if (g_extraRegistration) g_extraRegistration();
    return 0;
}

void SetExtraRegistration(ExtraRegistration registration) { g_extraRegistration = registration; }

}  // namespace Tavimora::ScriptApi
