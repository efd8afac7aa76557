// Global script functions that start and continue a game and keep the save-slot and system state.
#pragma once

#include <string>

namespace Tavimora::ScriptApi {

// Starting and continuing.
void BeginGame();
int IsContinueGame();
void ContinueGame();

// Save-slot state.
void ClearBacklog();
void AddScriptIntegerValue(const char* name);
void AddScriptStringValue(const char* name);
void SetEpisodeName(const char* name);
void SetSavePointName(const char* name);
void SetLumiraPositionName(const char* name);
void SetRankParameter(const char* letter, int value);
void CommitCostumeCoordinateParameter();

// Locations.
int GetLocationPlace(int take);
int GetLocationTime(int take);
int IsPublicLocation(const char* place, int index);
void CommitPublicLocation();
void SetDefaultLocation(int placeId, int timeId);

// Clients and endings.
void AddCliant(int id, const char* text1, const char* text2, const char* text3, const char* text4,
               const char* text5, const char* text6);
void SetClient(int id);
void AddAchievedCliant(int id);
int GetAchievedClientCoordinateValue(int id);
void AddEnding(int id, const std::string& name, const std::string& text);
void AddClearEnding(const char* name);
int IsClearEnding(const char* name);

// The order sheet.
void SetOrderEpisodeTexture(const char* path);
void SetOrderTitleTexture(const char* path);
void SetOrderDetailText(const char* text);

// Screens, dialogs, textures and the last shoot.
int NameEntry();
void LockDialog(bool lock);
void SetTextureCache(const char* path);
void EraseTextureCache(const char* path);
int IsLumiraDownFPS();

}  // namespace Tavimora::ScriptApi
