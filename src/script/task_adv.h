// The adventure task "ADV": the bottom of the task stack. It runs the scenario scripts one after another,
// resumes the current one in every frame in which nothing blocks it, updates and draws the objects the
// scripts made, shows the five system buttons and turns keys and clicks into skip, auto, hide and screen
// requests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/script_host.h"
#include "app/task.h"

namespace Tavimora {

namespace Gamelib {
class CSpriteButton;
class CSound;
}  // namespace Gamelib

class CTaskAdv : public CTask, public IScenarioTask {
public:
    // System buttons.
    enum ButtonKey { kButtonTitle = 1, kButtonSkip = 2, kButtonAuto = 3, kButtonHide = 4, kButtonMenu = 5 };
    static constexpr const char* kFirstScript = "main.nut";

    explicit CTaskAdv(CApp* app);
    ~CTaskAdv() override;

    int Init() override;
    void Term() override {}
    int Update() override;
    int Render() override;
    int IsEnd() override;

    void SetNextScript(const std::string& name) override { nextScript_ = name; }
    const std::string& GetNextScript() const { return nextScript_; }
    const std::string& GetCurrentScript() const { return currentScript_; }
    void PushCallScript(const std::string& name) { callQueue_.push_back(name); }
    int GetCallScriptCount() const { return static_cast<int>(callQueue_.size()); }
    int GetCommunicationFlag() const { return communicationFlag_; }
    void SetCommunicationFlag(int flag) { communicationFlag_ = flag; }
    void SetClickCancelMode(int mode) { clickCancelMode_ = mode; }
    int IsClickCancel();
    void MoveSystemButtons(unsigned duration, int y, int easing);
    int IsBlocked();
    int StartScript(const std::string& name);
    int LoadScriptFile(const std::string& name);
    int ReadScriptFile(const std::string& name, std::string& text);
    Gamelib::CSpriteButton* GetButton(int key) const;
    // 1 once the script chain has ended (or its next script could not be loaded): the task waits idle.
    int IsChainEnded() const { return chainEnded_; }

private:
    void ReleaseButtons();
    int IsButtonClicked(int key) const;
    // Return held, keypad Enter released, or a mouse button pushed: what ends skip and auto mode.
    int IsCancelInput();
    // The script step; true when the rest of this frame's update is skipped.
    bool RunScriptStep();
    void UpdateSkipMode();
    void UpdateSystemButtons();
    void UpdateHotKeys();

    int initialised_ = 0;
    std::string currentScript_ = kFirstScript;
    std::string nextScript_;
    std::vector<std::string> callQueue_;
    int communicationFlag_ = 0;
    int clickCancelMode_ = 0;
    int chainEnded_ = 0;
    std::map<int, Point2D<int>> buttonPositions_;
    std::map<int, Gamelib::CSpriteButton*> buttons_;
    std::map<std::string, Gamelib::CSound*> sounds_;
    // Reused every frame, so walking the children allocates nothing.
    std::vector<std::pair<int, CTaskObject*>> walk_;
};

}  // namespace Tavimora
