// The installation-wide state: the player's settings and graphics values, the progress kept across save
// slots (read marks, outfits, places, endings, clients, poses, the save index) and the run-time flags of
// the application. Its nine system files are read at start-up and written at shutdown and after every
// slot save.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state_records.h"
#include "app/object.h"
#include "korvo/math.h"

namespace Tavimora {

class CApp;
class CConfigData;

// The picture folder of a new installation: this folder below the save folder.
inline constexpr const char* kImageSubfolder = "image\\";

class CAppState : public CSerializeObject {
public:
    explicit CAppState(CApp* app);
    ~CAppState() override = default;

    // The nine system files; 0 when every file was written or read (or was absent when reading),
    // otherwise the first negative result.
    int Save() override;
    int Load() override;

    // System files one by one: 0; -1 when the file cannot be opened (written); a reader answers -2 when the
    // file is damaged, which keeps the values it would have set.
    int WriteConfigFile();
    int ReadConfigFile();
    int WriteGraphicsFile();
    int ReadGraphicsFile();
    int WriteReadFile();
    int ReadReadFile();
    int WriteMyCoordinateFile();
    int ReadMyCoordinateFile();
    int WriteLocationFile();
    int ReadLocationFile();
    int WriteEndingFile();
    int ReadEndingFile();
    int WriteClientFile();
    int ReadClientFile();
    int WriteMotionFile();
    int ReadMotionFile();
    int WriteSaveIndexFile();
    int ReadSaveIndexFile();

    // Settings.
    int GetAutoWait() const { return config_.autoWait; }
    int IsReadTextColored() const { return config_.readTextColored; }
    int IsSkipUnread() const { return config_.skipUnread; }
    int IsFullScreen() const { return config_.fullScreen; }
    void SetFullScreen(int flag) { config_.fullScreen = flag; }
    Korvo::Point2D<int> GetScreenSize() const { return {config_.screenWidth, config_.screenHeight}; }
    void SetScreenSize(const Korvo::Point2D<int>& size) { SetScreenSize(size.x, size.y); }
    void SetScreenSize(int width, int height) {
        config_.screenWidth = width;
        config_.screenHeight = height;
    }
    int GetDisplayOption() const { return config_.displayOption; }
    int GetShowFps() const { return config_.showFps; }
    int IsMouseXInverted() const { return config_.mouseXInverted; }
    int IsMouseYInverted() const { return config_.mouseYInverted; }
    float GetMouseRotateSpeed() const { return config_.mouseRotateSpeed; }
    int GetShutterSoundNum() const { return config_.shutterSound; }
    int GetFreeShootingOption() const { return config_.freeShootingOption; }
    void SetBgmVolume(int percent) { config_.bgmVolume = percent / 100.0f; }
    void SetSeVolume(int percent) { config_.seVolume = percent / 100.0f; }
    void SetVoiceVolume(int percent) { config_.voiceVolume = percent / 100.0f; }
    void SetBgmEnabled(int flag) { config_.bgmOn = flag; }
    void SetSeEnabled(int flag) { config_.seOn = flag; }
    void SetVoiceEnabled(int flag) { config_.voiceOn = flag; }
    int IsVoiceEnabled() const { return config_.voiceOn; }
    float GetBgmVolume() const { return config_.bgmOn ? config_.bgmVolume : 0.0f; }
    float GetSeVolume() const { return config_.seOn ? config_.seVolume : 0.0f; }
    float GetVoiceVolume() const { return config_.voiceOn ? config_.voiceVolume : 0.0f; }
    // Master volume of a sound type (0 music, 1 voice, 2 effects): 0 while switched off; 1.0 for others.
    float GetVolume(int type) const;
    float GetTextSpeed() const;
    const std::string& GetFirstName() const { return config_.firstName; }
    void SetFirstName(const std::string& name) { config_.firstName = name; }
    const std::string& GetLastName() const { return config_.lastName; }
    void SetLastName(const std::string& name) { config_.lastName = name; }
    std::string GetImageFolder() const { return config_.imageFolder; }
    void SetImageFolder(const std::string& folder);
    std::string GetSaveFolder() const { return saveFolder_; }
    const ConfigDatRecord& GetConfig() const { return config_; }

    // Play time of every run so far, this one included (ms).
    int GetPlayTime() const;
    // The player's names as double-byte glyph codes, first name first (the glyphs start-up loads).
    std::vector<int> GetNameGlyphCodes() const;
    void PreloadNameGlyphs();

    // Graphics values and their way to the engine and the settings screen.
    int GetMultiSample() const { return graphics_.multiSample; }
    const GraphicsDatRecord& GetGraphics() const { return graphics_; }
    void SetGraphics(const GraphicsDatRecord& graphics) { graphics_ = graphics; }
    int ApplyGraphicsPreset(int preset);
    int ApplySceneState(int reset);
    void SwitchToWindowMode();
    void ExportConfig();
    void ImportConfig();
    // After ImportConfig: writes "config.dat" when a setting it holds differs from what ExportConfig gave the
    // settings screen (the play time aside), and "graphics.dat" likewise, so that a change outlives a kill
    // right after the screen; nothing is written when nothing changed. 0, or the first negative result.
    int KeepChangedSettings();
    void SetConfigGraphicsPreset(int kind);
    // The conversions of ExportConfig and ImportConfig on a table of the caller's; they belong to the settings
    // screen's table and are defined with it (src/screens/system/config_data.cpp).
    void ExportConfigTo(CConfigData& table) const;
    void ImportConfigFrom(const CConfigData& table);

    // Run-time flags.
    int IsMessageWindowHidden() const { return messageWindowHidden_; }
    void SetMessageWindowHidden(int flag) { messageWindowHidden_ = flag; }
    void SetSkipMode(int on);
    int IsSkipMode() const;
    void SetAutoMode(int flag) { autoMode_ = flag; }
    int IsAutoMode() const;
    int IsMenuLocked() const { return menuLock_; }
    void SetMenuLock(int flag) { menuLock_ = flag; }
    int IsSkipLocked() const { return skipLock_; }
    void SetSkipLock(int lock);
    int IsGameResetLocked() const { return gameResetLock_; }
    void SetGameResetLock(int flag) { gameResetLock_ = flag; }
    int IsDialogLocked() const { return dialogLock_; }
    void SetDialogLock(int lock);
    int IsSystemButtonHover() const { return systemButtonHover_; }
    void SetSystemButtonHover(int flag) { systemButtonHover_ = flag; }
    void SetUnreadTextShown(int flag) { unreadTextShown_ = flag; }
    int IsContinueGame() const { return continueGame_; }
    void SetContinueGame(int flag) { continueGame_ = flag; }
    int IsRestartRequested() const { return restartRequested_; }
    void SetRestartRequested(int flag) { restartRequested_ = flag; }
    int IsQuitRequested() const { return quitRequested_; }
    void SetQuitRequested(int flag) { quitRequested_ = flag; }
    int IsReboot() const { return reboot_; }
    void SetRebootFlag(int flag) { reboot_ = flag; }
    int GetSaveMode() const { return saveMode_; }
    int IsSaveMode() const { return saveMode_ != 0 ? 1 : 0; }
    void SetSaveMode(int mode) { saveMode_ = mode; }
    int IsFreeFpsMode() const { return freePlay_; }
    void SetFreeFpsMode(int flag) { freePlay_ = flag; }
    int GetSelectTitleItem() const { return titleItem_; }
    void SetSelectTitleItem(int item) { titleItem_ = item; }
    int GetTermTakeNum() const { return lastTake_; }
    void SetTermTakeNum(int take) { lastTake_ = take; }
    int IsCoordinateFromConfig() const { return coordinateFromConfig_; }
    void SetCoordinateFromConfig(int flag) { coordinateFromConfig_ = flag; }
    int IsBeginFPS() const { return beginShooting_; }
    void SetBeginFPS(int flag) { beginShooting_ = flag; }
    int IsFadeInTask() const { return fadeInTask_; }
    void SetFadeInTask(int flag) { fadeInTask_ = flag; }
    int GetLastSaveSlot() const { return lastSaveSlot_; }
    void SetLastSaveSlot(int slot) { lastSaveSlot_ = slot; }
    void ResetSessionFlags();

    // Axis maxima of the position chart.
    float GetMaxParameter_MainstreamSubculture() const { return maxMainstreamSubculture_; }
    float GetMaxParameter_ActivePassive() const { return maxActivePassive_; }
    void SetMaxParameter_MainstreamSubculture(float value) { maxMainstreamSubculture_ = value; }
    void SetMaxParameter_ActivePassive(float value) { maxActivePassive_ = value; }

    // Save index.
    int GetSaveCount() const { return static_cast<int>(saveIndex_.size()); }
    void CopySaveIndex(SaveIndex& out) const { out = saveIndex_; }
    void SetSaveIndex(int slot, const SaveIndexRecord& record);

    // Extension packs: the three texts, each the packs' scripts of its kind joined in the order of the packs (what
    // start-up appends); and each pack's scripts on their own, which the script host runs and leaves out pack by pack.
    const std::string& GetExtensionCoordinateScript() const { return extensionCoordinate_; }
    const std::string& GetExtensionTextureScript() const { return extensionTexture_; }
    const std::string& GetExtensionExtraCoordinateScript() const { return extensionExtraCoordinate_; }
    void AppendExtensionCoordinateScript(const std::string& text) { extensionCoordinate_ += text; }
    void AppendExtensionTextureScript(const std::string& text) { extensionTexture_ += text; }
    void AppendExtensionExtraCoordinateScript(const std::string& text) { extensionExtraCoordinate_ += text; }
    struct ExtensionPack {
        // The kinds of a pack's scripts, and the entry of each in the pack.
        enum Kind { kCoordinate, kTexture, kExtraCoordinate, kKinds };
        static constexpr const char* kEntries[kKinds] = {"script/init_coordinate.nut", "script/init_texture.nut",
                                                         "script/init_extracoordinate.nut"};
        std::string path;             // as mounted: "./media/extension/p.qar"
        std::string texts[kKinds];    // by kind; empty when the pack has none
    };
    const std::vector<ExtensionPack>& GetExtensionPacks() const { return extensionPacks_; }
    void AddExtensionPack(ExtensionPack pack) { extensionPacks_.push_back(std::move(pack)); }

    // Places and takes.
    int SetLocationPlaceTime(const std::string& name, int t1, int t2, int t4, int t8);
    void ClearLocationPlaceTime();
    void CommitPublicLocation();
    int IsPublicLocation(const std::string& name, unsigned index) const;
    void UpdateNewMarks();
    void MarkCostumesSeen();
    void GetLocationList(LocationTable& out) const;
    void SetTakeLocation(int take, const std::string& name, int code);
    TakeLocation& GetTakeLocation(int take) { return takeLocations_[take]; }
    void SetDefaultLocation(int placeId, int timeId);
    void GetDefaultLocation(std::string& name, int& code) const;
    // Place ids 1..8 and their names.
    static const char* GetPlaceName(int placeId);
    static int GetPlaceId(const std::string& name);

    // Clients.
    void AddCliant(int id, const std::string& text1, const std::string& text2, const std::string& text3,
                   const std::string& text4, const std::string& text5, const std::string& text6);
    int AddClientParameter(int id, int value1, int value2, int value3, int baseScore);
    int SetClient(int id);
    ClientRecord& GetClient(int id);
    // The registered client, or null; unlike GetClient it adds nothing.
    const ClientRecord* FindClient(int id) const;
    ClientRecord& GetCurrentClient() { return GetClient(currentClient_); }
    int GetCurrentClientId() const { return currentClient_; }
    AchievedClientRecord GetAchievedClient(int id) const;
    int IsClientAchieved(int id) const;
    int IsCurrentClientAchieved() const { return IsClientAchieved(currentClient_); }
    // A shoot's result; the application's state writes "client.dat" at once.
    void AddAchievedCliant(int id, unsigned combo, unsigned clientScore, unsigned score, const std::string& letter);
    const std::vector<AchievedClientRecord>& GetAchievedClients() const { return achievedClients_; }

    // Endings.
    void AddEnding(int id, const std::string& name, const std::string& text);
    const std::vector<EndingRecord>& GetEndingList() const { return endings_; }
    // Forgets the registered endings (not the cleared ones); the scripts register them again.
    void ClearEndingList() { endings_.clear(); }
    // A cleared ending; the application's state writes "ending.dat" at once when the name is new.
    void AddClearEnding(const std::string& name);
    int IsClearEnding(const std::string& name) const { return clearedEndings_.count(name) ? 1 : 0; }
    int GetClearEndingCount() const { return static_cast<int>(clearedEndings_.size()); }
    int IsAllEndingsCleared() const;
    int SetEnabledExtensionCoordiante(int force);

    // Read marks.
    void MarkTextRead(const std::string& key, int id) { readTable_[key].insert(id); }
    int IsTextRead(const std::string& key, int id) const;

    // Saved outfits.
    // Stores the given outfit (the heroine model's worn parts and skin) in a slot: 0, with the miss
    // sound, when its extra costume allows none of the clothing kinds; else 1, the slot replaced.
    int SaveMyCoordinate(int slot, const std::map<int, PartRecord>& wornParts, const std::string& skinTexture);
    // The same with what the heroine model wears now; 0 without a heroine model.
    int SaveMyCoordinate(int slot);
    // The dress-up screen's save: SaveMyCoordinate of what the heroine wears, written to "mycoordinate.dat"
    // at once so that a save the disk refuses is known while the player is there. 1 saved and written; 0
    // refused (the miss sound has played); -1 the file could not be written: the slot is as it was before.
    int KeepMyCoordinate(int slot);
    void DeleteMyCoordinate(int slot) { myCoordinates_.erase(slot); }
    int GetMyCoordinatePart(int slot, int kind, std::string& model, std::string& texture);

    // Poses.
    void UnlockPose(int take, int level, int pose);
    int IsPoseUnlocked(const std::string& place, int level, int pose) const;

    // The heroine's marker on the position chart.
    Korvo::Vector2D CalcPositionPoint(const Korvo::Vector2D& origin) const;

private:
    // A slot whose "save.dat" was written after "saveindex.dat" (a save cut off between the two, or an index lost
    // to damage) or that the index lacks is entered from its own file, and the newest such slot becomes the last
    // saved one: the slots on the disk win over the index (save_index_recovery.cpp).
    void TakeSlotsNewerThanTheIndex();

    // The application-wide objects this state reaches through the application (null in a bare state).
    CApp* app_;
    std::string saveFolder_;
    ConfigDatRecord config_;
    GraphicsDatRecord graphics_;
    // The settings as the settings screen was given them (ExportConfig).
    ConfigDatRecord configShown_;
    GraphicsDatRecord graphicsShown_;
    int storedPlayTime_ = 0;
    unsigned runStart_ = 0;

    int quitRequested_ = 0;
    int restartRequested_ = 0;
    int reboot_ = 0;
    int skipMode_ = 0;
    int autoMode_ = 0;
    int messageWindowHidden_ = 0;
    int menuLock_ = 1;
    int skipLock_ = 0;
    int gameResetLock_ = 0;
    int dialogLock_ = 0;
    int systemButtonHover_ = 0;
    int unreadTextShown_ = 0;
    int continueGame_ = 0;
    int saveMode_ = 0;
    int freePlay_ = 0;
    int titleItem_ = 0;
    int lastTake_ = 1;
    int coordinateFromConfig_ = 0;
    int beginShooting_ = 0;
    int fadeInTask_ = 0;
    int currentClient_ = 0;
    int lastSaveSlot_ = -1;

    float maxMainstreamSubculture_ = 1000.0f;
    float maxActivePassive_ = 1000.0f;

    ReadTable readTable_;
    SaveIndex saveIndex_;
    MyCoordinateTable myCoordinates_;
    LocationTable locations_;
    std::map<int, TakeLocation> takeLocations_;
    std::string defaultPlace_ = "studio";
    int defaultTimeCode_ = 1;
    std::vector<EndingRecord> endings_;
    std::set<std::string> clearedEndings_;
    std::map<int, ClientRecord> clients_;
    std::vector<AchievedClientRecord> achievedClients_;
    PoseTable poses_;
    std::string extensionCoordinate_, extensionTexture_, extensionExtraCoordinate_;
    std::vector<ExtensionPack> extensionPacks_;
};

}  // namespace Tavimora
