// The installation-wide state: settings, graphics values and the run-time flags of the application.
// (The system files and the progress records join it with the game-state work.)
#pragma once

#include <string>

#include "app/object.h"
#include "korvo/math.h"

namespace Tavimora {

class CApp;

class CAppState : public CSerializeObject {
public:
    explicit CAppState(CApp* app);
    ~CAppState() override = default;

    int Save() override;
    int Load() override;

    // Settings.
    Korvo::Point2D<int> GetScreenSize() const { return screenSize_; }
    void SetScreenSize(int width, int height) { screenSize_ = {width, height}; }
    int IsFullScreen() const { return fullScreen_; }
    void SetFullScreen(int flag) { fullScreen_ = flag; }
    int GetDisplayOption() const { return displayOption_; }
    int GetMultiSample() const { return multiSample_; }
    int GetShowFps() const { return showFps_; }
    int IsVoiceEnabled() const { return voiceOn_; }
    // Master volume of a sound type (0 music, 1 voice, 2 effects): 0 while switched off; 1.0 for others.
    float GetVolume(int type) const;
    std::string GetSaveFolder() const;
    std::string GetImageFolder() const { return imageFolder_; }
    void SetImageFolder(const std::string& folder);

    // Graphics.
    int ApplyGraphicsPreset(int preset);
    int ApplySceneState(int reset);

    // Run-time flags.
    int IsRestartRequested() const { return restartRequested_; }
    void SetRestartRequested(int flag) { restartRequested_ = flag; }
    void SetSkipMode(int flag) { skipMode_ = flag; }
    int IsSkipMode() const { return skipMode_; }
    void SetAutoMode(int flag) { autoMode_ = flag; }
    int IsAutoMode() const { return autoMode_; }
    void SetDialogLock(int flag) { dialogLock_ = flag; }
    int IsDialogLocked() const { return dialogLock_; }
    void SetMenuLock(int flag) { menuLock_ = flag; }
    int IsMenuLocked() const { return menuLock_; }
    int IsFadeInTask() const { return fadeInTask_; }
    void SetFadeInTask(int flag) { fadeInTask_ = flag; }
    int IsCoordinateFromConfig() const { return coordinateFromConfig_; }
    void SetCoordinateFromConfig(int flag) { coordinateFromConfig_ = flag; }
    int IsContinueGame() const { return continueGame_; }
    void SetContinueGame(int flag) { continueGame_ = flag; }
    void ResetSessionFlags();

    // Start-up.
    void PreloadNameGlyphs() {}
    void ExportConfig() {}
    void ImportConfig() {}
    void AppendExtensionCoordinateScript(const std::string& text) { extensionCoordinate_ += text; }
    void AppendExtensionTextureScript(const std::string& text) { extensionTexture_ += text; }
    void AppendExtensionExtraCoordinateScript(const std::string& text) { extensionExtraCoordinate_ += text; }
    const std::string& GetExtensionCoordinateScript() const { return extensionCoordinate_; }
    const std::string& GetExtensionTextureScript() const { return extensionTexture_; }
    const std::string& GetExtensionExtraCoordinateScript() const { return extensionExtraCoordinate_; }

private:
    CApp* app_;
    Korvo::Point2D<int> screenSize_{1024, 576};
    int fullScreen_ = 0;
    int displayOption_ = 1;
    int multiSample_ = 0;
    int frameRate_ = 60;
    int showFps_ = 0;
    int bgmOn_ = 1, seOn_ = 1, voiceOn_ = 1;
    float bgmVolume_ = 0.6f, seVolume_ = 0.5f, voiceVolume_ = 0.7f;
    std::string imageFolder_;
    int restartRequested_ = 0;
    int skipMode_ = 0, autoMode_ = 0, dialogLock_ = 0, menuLock_ = 0;
    int fadeInTask_ = 0, coordinateFromConfig_ = 0, continueGame_ = 0;
    std::string extensionCoordinate_, extensionTexture_, extensionExtraCoordinate_;
};

}  // namespace Tavimora
