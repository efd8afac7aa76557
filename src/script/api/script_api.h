// The script API: every global function and script class the scenario scripts can call.
#pragma once

namespace Tavimora {
class CApp;
}

namespace Tavimora::ScriptApi {

// Registers the whole API on the host's current VM, in the order of the table in script_api.cpp:
// 0, or -1 (nothing registered) without an application.
int RegisterScriptApi(CApp* app);

// One function per script class, each defined in that class's own file under script/api/, called from
// the table in class order.
void RegisterTavimoraSys();
void RegisterAdvSys();
void RegisterModel();
void RegisterAdvTextSystem();
void RegisterSprite();
void RegisterSprite3D();
void RegisterSound();

// Test hook: called after the table, so tests can bind classes of their own on the same VM (null: none).
using ExtraRegistration = void (*)();
void SetExtraRegistration(ExtraRegistration registration);

}  // namespace Tavimora::ScriptApi
