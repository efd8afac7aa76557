// The application object: start-up and shutdown, the frame loop over the task stack, and the services
// every object of the game reaches through it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/object.h"
#include "korvo/korvo.h"
#include "os/os.h"
#include "value_types.h"

namespace Tavimora {

namespace Gamelib {
class CSprite;
class CSound;
class IHeroine;
class ITextureParameterTable;
}  // namespace Gamelib

class CTask;
class CSquirrel;
class IScriptHost;
class CFont;
class CAppState;
class CAppGameState;
class CAppModelParameter;
class CAppTextureParameter;
class CAppCoordianteParameter;
class CAppModel;
class CAppTavimoraMode;
class CAppDialog;
class INullKeyboard;
class INullMouse;
struct SaveIndexRecord;

using Korvo::Point2D;

// The graphics key of the system font, in which the application writes its own notes on the screen.
inline constexpr const char* kSystemFontKey = "appFont";

// The codes start-up ends with: each step of start-up that can fail has its own, shown to the player.
enum StartupError {
    kErrorEngineInitialize = 207,
    kErrorGraphics = 212,
    kErrorSound = 213,
    kErrorInput = 214,
    kErrorMouse = 215,
    kErrorKeyboard = 216,
    kErrorFileSystem = 217,
    kErrorScene = 230,
    kErrorSceneState = 231,
    kErrorDialog = 240,
    kErrorAdvsysTexture = 241,
    kErrorFadeTarget = 242,
    kErrorBackgroundTarget = 271,
};

// Cursor kinds requested by objects for the next frame.
enum CursorKind { kCursorNone = 0, kCursorArrow = 1, kCursorHand = 2 };

class CApp : public CObject {
public:
    CApp(const std::string& name, void* instance);
    ~CApp() override;

    // Start-up and shutdown. Initialize answers 0, -1 on failure, -2 for a second instance and
    // kQuitAtLauncher when the player quit the start-up settings window (nothing else was started).
    static constexpr int kQuitAtLauncher = -3;
    int Initialize();
    int Shutdown();
    // 1 when this is the only instance; 0 when another one runs; -1 when the lock that tells cannot be used
    // (the player is told what stands in its way).
    int CheckSingleInstance();
    void ShowErrorBox(const char* format, ...);
    int CreateSaveFolders();
    // Mounts the base archives and the extension packs, and collects the packs' script texts. Each of the two pack
    // folders gives at most kExtensionPackLimit packs, in the order of their names; a pack's scripts are taken only
    // while the packs' scripts together stay within kExtensionScriptLimit bytes. A pack left out is named on stderr.
    static constexpr std::size_t kExtensionPackLimit = 64;
    static constexpr std::size_t kExtensionScriptLimit = std::size_t(8) << 20;
    void RegisterArchives();

    // Frame loop and task transitions.
    int Run();
    int Reset();
    int UpdateFrame();
    int RenderFrame();
    int TaskTransition();
    // Registers the game's tasks; defined where the game is assembled (src/game), above every screen.
    void CreateTasks();
    void DestroyTasks();
    int RegisterTask(CTask* task);
    CTask* FindTask(const std::string& name);
    int PushTask(const std::string& name);
    int RequestTask(const std::string& name);
    int SetNextTask(const std::string& name);
    std::string GetNextTaskName() const { return nextTaskName_; }
    int OnTaskEnd(CTask* task);
    CTask* GetTopTask() const { return taskStack_.empty() ? nullptr : taskStack_.back(); }
    int IsTopTask(const CTask* task) const { return task && GetTopTask() == task ? 1 : 0; }
    int IsTaskOnStack(const std::string& name) const;
    // Draws the tasks below `caller` on the stack, bottom first (overlay screens call it first in their Render);
    // nothing when the caller is drawn by such a walk itself, or is not on the stack.
    void RenderTasksBelow(const CTask* caller);
    void Fade(unsigned ms, int toColour, const Tavimora::Color& colour, int grab, int clock);
    void GrabScreen(Gamelib::CSprite* sprite);
    void FillFadeTexture(const Tavimora::Color& colour);
    void SetTimeMark();
    float GetFrameSpeed() const { return frameSpeed_; }
    void UpdateSystemSeVolumes();

    // Accessors.
    Korvo::ICore* GetCore() const { return core_; }
    Korvo::IGraphics* GetGraphics() const { return graphics_; }
    Korvo::ISoundManager* GetSound() const { return sound_; }
    Korvo::IScene* GetScene() const { return scene_; }
    Korvo::IFileSystem* GetFileSystem() const { return fileSystem_; }
    CAppState* GetAppState() const { return appState_; }
    CAppGameState* GetGameState() const { return gameState_; }
    CAppModel* GetModel() const { return model_; }
    CAppTavimoraMode* GetTavimoraMode() const { return tavimoraMode_; }
    CAppDialog* GetDialog() const { return dialog_; }
    CAppTextureParameter* GetTextureParameter() const { return textureParameter_; }
    CAppModelParameter* GetModelParameter() const { return modelParameter_; }
    // The heroine and the texture parameters as the model objects reach them (null before start-up).
    Gamelib::IHeroine* GetHeroine() const;
    Gamelib::ITextureParameterTable* GetTextureParameterTable() const;
    CAppCoordianteParameter* GetCoordinateParameter() const { return coordinateParameter_; }
    CFont* GetFont() const { return font_; }
    CSquirrel* GetSquirrel() const { return squirrel_; }
    IScriptHost* GetScriptHost() const { return scriptHost_; }
    Gamelib::CSprite* GetFadeSprite() const { return fadeSprite_; }
    // The shooting targets' models loaded at start: 0 core, 1 glow, 2 ring, 3 sub-target; and the hit effects.
    Korvo::IModel* GetTargetModel(int i) const { return i >= 0 && i < 4 ? targetModels_[i] : nullptr; }
    const std::vector<Korvo::IModel*>& GetEffectModels() const { return effectModels_; }
    Korvo::ITexture* GetBackgroundTexture() const { return backgroundTexture_; }
    INullKeyboard* GetNullKeyboard() const { return nullKeyboard_; }
    INullMouse* GetNullMouse() const { return nullMouse_; }
    std::string GetCurrentScriptName() const { return currentScriptName_; }
    int IsActive() const { return windowActive_; }
    // Nonzero while the window's input method is open (a text field takes the typing).
    int IsTextInputOpen() const;
    Korvo::IWindow* GetWindowHandle() const;
    unsigned GetTime() const;
    int IsScreenWidthSupported(int width) const;
    int IsInitialized() const { return initialized_; }
    const std::vector<std::string>& GetExtensionFolders() const { return extensionFolders_; }

    // Input handed out only while the common dialog is closed (or when forced).
    Korvo::IMouse* GetMouse(int force);
    Korvo::IKeyboard* GetKeyboard(int force);
    int IsLeftButtonReleased();
    int IsRightButtonReleased();
    int IsLeftButtonPushed();
    int IsRightButtonPushed();
    // True while the left button is down (pushed this frame or held).
    int IsLeftButtonDown();
    void SetMousePosition(const Point2D<int>& p);

    // Cursor and window activity.
    void RequestCursor(int kind, int force = 0);
    void SetCursorVisible(int show, int force = 0);
    void SetActive(int flag) { windowActive_ = flag; }
    void SetCurrentScriptName(const std::string& name) { currentScriptName_ = name; }

    // Sound.
    int AllocSoundId();
    int GetVoiceLevel();
    int PlaySystemSe(const std::string& name);
    Gamelib::CSound* FindSystemSe(const std::string& name);

    // Drawing, files and textures.
    void DrawText(const Point2D<int>& p, const Tavimora::Color& colour, const char* format, ...);
    int LoadFile(const std::string& path, std::vector<char>& out);
    void AddPhysxOffMotion(const std::string& name) { physxOffMotions_.push_back(name); }
    int IsPhysxOffMotion(const std::string& motion) const;
    int CaptureBackground();
    int LoadTexture(const std::string& key, const std::string& path);
    int ReleaseTexture(const std::string& key);
    Korvo::ITexture* FindTexture(const std::string& key) const;
    int SetTextureCache(const std::string& path);
    int EraseTextureCache(const std::string& path);

    // Key-repeat gate.
    int KeyGate(int key, int mode, unsigned interval, int force);
    void TouchKey(int key);
    int IsKeyIntervalElapsed(int key, unsigned interval);

    // Slot loading (set by the save/load screens, acted on by the frame loop and Reset).
    int GetCurrentSlot() const { return currentSlot_; }
    void SetCurrentSlot(int slot) { currentSlot_ = slot; }
    int IsSlotLoadPending() const { return slotLoadPending_; }
    void SetSlotLoadPending(int pending) { slotLoadPending_ = pending; }
    // Writes the slot's "save.dat", then the system files and the costume database: 0, or negative when
    // any of them could not be written.
    int SaveToSlot(int slot);
    // Fades out and marks the slot to be read when the task set is rebuilt.
    int LoadFromSlot(int slot);
    int SaveSystemData();
    void GetSaveIndex(std::map<int, SaveIndexRecord>& out) const;

    Korvo::CCriticalSection& GetLock() { return lock_; }
    const std::vector<CTask*>& GetTaskStack() const { return taskStack_; }

private:
    int InitializeSteps();
    // Makes the script host (squirrel_ and scriptHost_ name the one object); defined with CreateTasks where the
    // game is assembled (src/game).
    void CreateScriptHost();
    // A task that failed to start: 0 lets play go on below it; -1 (the start task) ends the run.
    int StartTaskFailed(const std::string& name);
    void ReleaseAll();
    int LoadSystemSounds();

    struct TextureEntry {
        std::string path;
        Korvo::ITexture* texture = nullptr;
    };

    int initialized_ = 0;
    Os::SingleInstanceLock instanceLock_;
    void* instance_ = nullptr;
    Korvo::ICore* core_ = nullptr;
    Korvo::IGraphics* graphics_ = nullptr;
    Korvo::ISoundManager* sound_ = nullptr;
    Korvo::IInput* input_ = nullptr;
    Korvo::IMouse* mouse_ = nullptr;
    Korvo::IFileSystem* fileSystem_ = nullptr;
    Korvo::IKeyboard* keyboard_ = nullptr;
    CSquirrel* squirrel_ = nullptr;
    IScriptHost* scriptHost_ = nullptr;  // the same object as squirrel_, as the core calls it
    CFont* font_ = nullptr;
    std::string nextTaskName_;
    std::vector<CTask*> taskStack_;
    std::map<std::string, CTask*> taskRegistry_;
    CTask* requestedTask_ = nullptr;
    int renderingBelow_ = 0;  // a RenderTasksBelow walk is drawing
    Korvo::CCriticalSection lock_;
    int windowActive_ = 1;
    std::string startTaskName_ = "ADV";
    Korvo::IScene* scene_ = nullptr;
    std::map<std::string, TextureEntry> textures_;
    int cursorKind_ = kCursorArrow;
    INullKeyboard* nullKeyboard_ = nullptr;
    INullMouse* nullMouse_ = nullptr;
    CAppState* appState_ = nullptr;
    CAppGameState* gameState_ = nullptr;
    CAppModelParameter* modelParameter_ = nullptr;
    CAppTextureParameter* textureParameter_ = nullptr;
    CAppCoordianteParameter* coordinateParameter_ = nullptr;
    CAppModel* model_ = nullptr;
    CAppTavimoraMode* tavimoraMode_ = nullptr;
    CAppDialog* dialog_ = nullptr;
    Korvo::ITexture* backgroundTexture_ = nullptr;
    Korvo::ITexture* fadeTarget_ = nullptr;
    Gamelib::CSprite* fadeSprite_ = nullptr;
    std::vector<std::string> physxOffMotions_;
    float frameSpeed_ = 1.0f;
    std::map<std::string, Gamelib::CSound*> systemSounds_;
    std::map<int, unsigned> keyTimes_;
    unsigned timeMark_ = 0;
    std::vector<std::string> extensionFolders_;
    std::string currentScriptName_;
    int currentSlot_ = -1;
    int slotLoadPending_ = 0;
    std::set<std::string> textureCache_;
    Korvo::IModel* targetModels_[4] = {};
    std::vector<Korvo::IModel*> effectModels_;

    // Kept by the frame loop across frames.
    bool havePreviousFrame_ = false;
    unsigned previousFrameTime_ = 0;
    int postedCursorKind_ = kCursorArrow;
};

// The one application of the process (set by the entry point).
CApp* GetApp();
void SetApp(CApp* app);
// The application clock; the time base of tweens and random seeds.
unsigned GetAppTime();

// Opens a system file (slot < 0) or a save-slot file in the product folder; mode 0 reads, 1 writes.
int OpenSaveFile(Korvo::CFile& file, const std::string& name, int mode, int slot);
// The product folder, "<app data>\Quendrath\TAVIMORA\product\" (with "%04d\" for a slot), in game form: the
// data folder as this system names it (UTF-8), the game's part after it. Os::ToNativePath makes it a path of
// this system, as it does every path that reaches the disk.
std::string GetSaveFolder(int slot = -1);

Korvo::LRESULT MainWindowProc(Korvo::IWindow* window, unsigned message, Korvo::WPARAM wparam, Korvo::LPARAM lparam);

}  // namespace Tavimora
