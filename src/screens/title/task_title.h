// "TITLE": the two-level title menu over the story. The top level offers the groups "game", "free" and "list"
// and the items "name", "config", "exit" (and "linernotes" once the last ending is cleared); a group slides
// its items out under its guide. The choice goes to the script through CAppState::SetSelectTitleItem, or
// the menu opens another screen above itself, loads the last slot, or asks to quit.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/task.h"

namespace Tavimora {

// The menu machine's states (see Update).
enum TitleMenuState {
    kTitleAppear = 0,
    kTitleWaitTop = 1,
    kTitleTopIdle = 2,
    kTitleOpenGroup = 10,
    kTitleWaitGroup = 11,
    kTitleGroupIdle = 20,
    kTitleCloseGroup = 50,
    kTitleRestoreTop = 51,
    kTitleItemChosen = 60,
    kTitleCollapse = 61,
    kTitleAct = 90,
    kTitleFinished = 91,
};

class CTaskTitle : public CTask {
public:
    explicit CTaskTitle(CApp* app);
    ~CTaskTitle() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return end_; }

    int GetState() const { return state_; }
    Gamelib::CSpriteButton* GetButton(const std::string& name) const;
    Gamelib::CSprite* GetGuidePicture() const;
    int IsDisabled(const std::string& name) const { return disabled_.count(name) ? 1 : 0; }
    const std::vector<std::string>& GetActiveList() const { return active_; }
    const std::string& GetGuideKey() const { return guideKey_; }
    Gamelib::CSound* GetSound(const std::string& key) const {
        auto it = sounds_.find(key);
        return it == sounds_.end() ? nullptr : it->second;
    }

private:
    void ReleaseAll();
    Gamelib::CSpriteButton* Button(const std::string& name) const { return GetButton(name); }
    void DisableItem(const std::string& name);
    void AttachSounds();
    void FillNavigation();
    int Busy(int moving, int fading) const;
    std::vector<std::string> TopList(bool appearOrder) const;
    std::vector<std::string> GroupItems(const std::string& group) const;
    Point2D<int> FirstItemPosition() const;
    void Navigate();
    void RunState();
    void StateTopIdle();
    void StateGroupIdle();
    void StateAct();

    int end_ = 0;
    int state_ = kTitleAppear;
    std::map<std::string, Gamelib::CSprite*> sprites_;
    std::vector<std::string> active_;
    std::map<std::string, Point2D<int>> positions_;
    std::map<std::string, Gamelib::CSpriteButton*> buttons_;
    std::vector<Gamelib::CSpriteButton*> drawList_;
    std::map<std::string, Gamelib::CSound*> sounds_;
    std::string guideKey_;
    std::string group_;
    std::string chosen_;
    std::map<int, std::map<std::string, std::string>> navigation_;
    std::map<std::string, std::string> disabled_;
    int slotLoadStarted_ = 0;
};

}  // namespace Tavimora
