/*
 * Carries script calls to the game state, the system state, the application and the running
 * "ORDER" and "FPS" tasks. The target is looked up on every call; when it is absent, setters do
 * nothing and queries return 0. C strings from scripts pass through Text, so a null arrives as an
 * empty string. Names that end up in a save file are checked against that file's limit before they
 * are stored.
 */
#include "script/api/game_state_functions.h"

#include "script/api/app_access.h"
#include "script/api/stored_name.h"
#include "fps/task_fps.h"
#include "screens/dressup/dressup_tasks.h"

namespace Tavimora::ScriptApi {

namespace {

// Finds a running task by name and checks its class: dynamic_cast gives null both when FindTask
// finds nothing and when the task is not a T, so callers need one test.
template <typename T>
T* Task(const char* name) {
    CApp* app = GetApp();
    return app ? dynamic_cast<T*>(app->FindTask(name)) : nullptr;
}

// Constructing a std::string from a null pointer is undefined behaviour, so null becomes "" here.
std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

void BeginGame() {
    if (CAppGameState* game = Game()) game->BeginGame();
}

int IsContinueGame() {
    CAppState* state = State();
    return state ? state->IsContinueGame() : 0;
}

void ContinueGame() {
    if (CAppGameState* game = Game()) game->ContinueGame();
}

void ClearBacklog() {
    if (CAppGameState* game = Game()) game->ClearBacklog();
}

// The slot keeps its variables by name.
void AddScriptIntegerValue(const char* name) {
    // The check comes before the lookup of the game state, so an overlong name is refused even
    // when no application runs.
    RequireStorable("AddScriptIntegerValue", "name", Text(name), kSaveDatLimit);
    if (CAppGameState* game = Game()) game->AddScriptIntegerValue(Text(name));
}

void AddScriptStringValue(const char* name) {
    RequireStorable("AddScriptStringValue", "name", Text(name), kSaveDatLimit);
    if (CAppGameState* game = Game()) game->AddScriptStringValue(Text(name));
}

// The three pictures of a save go to the slot and to the save index, whose limit is the tighter.
void SetEpisodeName(const char* name) {
    // Uses the index limit because it is the tighter one: a name that fits the index also fits the
    // slot.
    RequireStorable("SetEpisodeName", "name", Text(name), kSaveIndexDatLimit);
    if (CAppGameState* game = Game()) game->SetEpisodeName(Text(name));
}

void SetSavePointName(const char* name) {
    RequireStorable("SetSavePointName", "name", Text(name), kSaveIndexDatLimit);
    if (CAppGameState* game = Game()) game->SetSavePointName(Text(name));
}

void SetLumiraPositionName(const char* name) {
    RequireStorable("SetLumiraPositionName", "name", Text(name), kSaveIndexDatLimit);
    if (CAppGameState* game = Game()) game->SetLumiraPositionName(Text(name));
}

void SetRankParameter(const char* letter, int value) {
    if (CAppGameState* game = Game()) game->SetRankParameter(Text(letter), value);
}

void CommitCostumeCoordinateParameter() {
    if (CAppGameState* game = Game()) game->CommitCostumeCoordinateParameter();
}

int GetLocationPlace(int take) {
    CAppState* state = State();
    // A result of 0 can mean a missing state as well as a stored id of 0.
    return state ? state->GetTakeLocation(take).placeId : 0;
}

int GetLocationTime(int take) {
    CAppState* state = State();
    return state ? state->GetTakeLocation(take).timeId : 0;
}

int IsPublicLocation(const char* place, int index) {
    CAppState* state = State();
    // A negative index wraps to a large unsigned value before the state sees it.
    return state ? state->IsPublicLocation(Text(place), static_cast<unsigned>(index)) : 0;
}

void CommitPublicLocation() {
    if (CAppState* state = State()) state->CommitPublicLocation();
}

void SetDefaultLocation(int placeId, int timeId) {
    if (CAppState* state = State()) state->SetDefaultLocation(placeId, timeId);
}

void AddCliant(int id, const char* text1, const char* text2, const char* text3, const char* text4,
               const char* text5, const char* text6) {
    if (CAppState* state = State())
        state->AddCliant(id, Text(text1), Text(text2), Text(text3), Text(text4), Text(text5), Text(text6));
}

void SetClient(int id) {
    if (CAppState* state = State()) state->SetClient(id);
}

// Records the client with the combo count, scores and evaluation that the game state holds at this
// moment. Call it while those latest results still belong to this client, since the id is the only
// part the script supplies.
void AddAchievedCliant(int id) {
    CAppState* state = State();
    CAppGameState* game = Game();
    // Results come from the game state and go to the system state, so both must exist.
    if (!state || !game) return;
    state->AddAchievedCliant(id, static_cast<unsigned>(game->GetFpsLatestComboCount()),
                             static_cast<unsigned>(game->GetFpsLatestClientScore()),
                             static_cast<unsigned>(game->GetFpsLatestScore()), game->GetFpsLatest_TotalEvaluation());
}

int GetAchievedClientCoordinateValue(int id) {
    CAppState* state = State();
    // Returns the client score from the achieved record, converted to the signed integer scripts
    // receive.
    return state ? static_cast<int>(state->GetAchievedClient(id).clientScore) : 0;
}

// Takes string references, so Text has no null to replace here, unlike in the neighbouring
// functions.
void AddEnding(int id, const std::string& name, const std::string& text) {
    if (CAppState* state = State()) state->AddEnding(id, name, text);
}

void AddClearEnding(const char* name) {
    // Cleared endings are kept by name, so the name must fit the ending file's record.
    RequireStorable("AddClearEnding", "name", Text(name), kEndingDatLimit);
    if (CAppState* state = State()) state->AddClearEnding(Text(name));
}

int IsClearEnding(const char* name) {
    CAppState* state = State();
    return state ? state->IsClearEnding(Text(name)) : 0;
}

void SetOrderEpisodeTexture(const char* path) {
    // Without a running "ORDER" task the path is dropped and not kept for later, so the task must
    // exist before this call. The title and detail setters work the same way.
    if (auto* order = Task<CTaskOrder>("ORDER")) order->SetEpisodeTexture(Text(path));
}

void SetOrderTitleTexture(const char* path) {
    if (auto* order = Task<CTaskOrder>("ORDER")) order->SetTitleTexture(Text(path));
}

void SetOrderDetailText(const char* text) {
    if (auto* order = Task<CTaskOrder>("ORDER")) order->SetDetailText(Text(text));
}


// Returns 1 when it has requested the naming screen and 0 when no entry is needed or possible.
int NameEntry() {
    CApp* app = GetApp();
    CAppState* state = State();
    if (!app || !state) return 0;
    // Both names must be filled to skip the screen: a first name with an empty last name still
    // requests it and returns 1.
    if (!state->GetFirstName().empty() && !state->GetLastName().empty()) return 0;
    app->RequestTask("NAMING");
    return 1;
}

void LockDialog(bool lock) {
    if (CAppState* state = State()) state->SetDialogLock(lock ? 1 : 0);
}

void SetTextureCache(const char* path) {
    // The texture cache is reached through the application itself, not through either state
    // object.
    if (CApp* app = GetApp()) app->SetTextureCache(Text(path));
}

void EraseTextureCache(const char* path) {
    if (CApp* app = GetApp()) app->EraseTextureCache(Text(path));
}

int IsLumiraDownFPS() {
    auto* fps = Task<CTaskFPS>("FPS");
    // Also 0 when no "FPS" task runs, so 0 alone does not show that the shooting part is active.
    return fps ? fps->IsLumiraDown() : 0;
}

}  // namespace Tavimora::ScriptApi
