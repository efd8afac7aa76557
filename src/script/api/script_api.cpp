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
#include "script/binding/registration.h"

namespace Tavimora::ScriptApi {

namespace {

ExtraRegistration g_extraRegistration = nullptr;

template <typename Func>
void Global(Func function, const char* name) {
    SquirrelBind::RegisterGlobalFunction(function, name);
}

void RegisterGlobalFunctions() {
    // CheckPriorityFile                       int()
    // SetPriorityFile                         void()
    // IsReboot                                int()
    Global(&BeginGame, "BeginGame");
    Global(&IsContinueGame, "IsContinueGame");
    Global(&ContinueGame, "ContinueGame");
    // RandomInt                               int(int, int)
    // RandomFloat                             float(float, float)
    // GetShutterSoundNum                      int()
    // GetFpsLatestScore                       int()
    // GetFpsLatestShootCount                  int()
    // GetFpsLatestTargetHitCount              int()
    // GetFpsLatestLumiraHitCount              int()
    // GetFpsLatestComboCount                  int()
    // GetFpsLatestClientScore                 int()
    // GetFpsLatestTotalScore                  int()
    // GetFpsLatest_TotalEvaluation            const char*()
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
    // GetParameter_Mainstream                 int()
    // GetParameter_Subculture                 int()
    // GetParameter_Active                     int()
    // GetParameter_Passive                    int()
    // SetParameter_Mainstream                 void(int)
    // SetParameter_Subculture                 void(int)
    // SetParameter_Active                     void(int)
    // SetParameter_Passive                    void(int)
    // SetMaxParameter_MainstreamSubculture    void(int)
    // SetMaxParameter_ActivePassive           void(int)
    Global(&SetLumiraPositionName, "SetLumiraPositionName");
    Global(&IsPublicLocation, "IsPublicLocation");
    Global(&CommitPublicLocation, "CommitPublicLocation");
    Global(&SetDefaultLocation, "SetDefaultLocation");
    Global(&GetSelectTitleItem, "GetSelectTitleItem");
    Global(&CommitCostumeCoordinateParameter, "CommitCostumeCoordinateParameter");
    // LockGameReset                           void(bool)
    Global(&LockDialog, "LockDialog");
    // LockMenu                                void(bool)
    Global(&SetRankParameter, "SetRankParameter");
    Global(&SetTextureCache, "SetTextureCache");
    Global(&EraseTextureCache, "EraseTextureCache");
    // SetFreeFpsMode                          void(bool)
    Global(&AttachSkinColor, "AttachSkinColor");
    Global(&NameEntry, "NameEntry");
    Global(&SetRemovedCoordinateParameter_Outer, "SetRemovedCoordinateParameter_Outer");
    Global(&SetRemovedCoordinateParameter_Foot, "SetRemovedCoordinateParameter_Foot");
    // IsRetryFPS                              int()
    // IsReturnCooridnate                      int()
    // SetBeginFPS                             void(bool)
    // IsBeginFPS                              int()
    // IsSkipFPS                               int()
    // IsNeedHelp                              int()
    // IsDebugSkipFPS                          int()
    Global(&IsLumiraDownFPS, "IsLumiraDownFPS");
    // IsKeepConfigCoordiante                  int()
    Global(&SetEnabledExtensionCoordiante, "SetEnabledExtensionCoordiante");
    Global(&GetAchievedClientCoordinateValue, "GetAchievedClientCoordinateValue");
    Global(&ClearImpressAction, "ClearImpressAction");
    Global(&AddImpressMotion, "AddImpressMotion");
    Global(&AddImpressFace, "AddImpressFace");
    Global(&AddImpressEffect, "AddImpressEffect");
    // SetFadeInTask                           void(bool)
}

void RegisterClasses() {
    RegisterTavimoraSys();
    RegisterAdvSys();
    // Model           (42 members)  RegisterModel();
    RegisterAdvTextSystem();
    // Sprite          (21 members)  RegisterSprite();
    // Sprite3D         (6 members)  RegisterSprite3D();
    // Sound            (8 members)  RegisterSound();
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
