// "HELP": the tutorial book, 23 full-screen pages turned with its two buttons, the wheel, Enter or a click,
// and closed with the right button. Opened by the script.
#pragma once

#include <map>
#include <string>

#include "app/task.h"

namespace Tavimora {

class CTaskHelp : public CTask {
public:
    static constexpr int kPageCount = 23;

    explicit CTaskHelp(CApp* app);
    ~CTaskHelp() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return end_; }

    int GetPage() const { return page_; }
    Gamelib::CSprite* GetPageSprite() const { return pageSprite_; }
    Gamelib::CSpriteButton* GetButton(const std::string& name) const;

private:
    void ShowPage();
    void ReleaseAll();
    bool IsEnterPushed();

    int end_ = 0;
    int page_ = 0;
    bool enterOnButton_ = false;  // the Enter press now down began with the pointer on a button
    Gamelib::CSprite* pageSprite_ = nullptr;
    std::map<std::string, Gamelib::CSpriteButton*> buttons_;
    std::map<std::string, Gamelib::CSound*> sounds_;
};

}  // namespace Tavimora
