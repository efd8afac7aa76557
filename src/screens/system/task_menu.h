// "MENU": the right-click system menu over the story. A strip of seven picture buttons (back to title, quit,
// text history, position chart, hide the text, skip, settings) with a focus ring and a sliding hover
// animation; arrows, Tab and the wheel move the focus. It never changes the game itself: it asks the common
// dialog, requests another screen, or sets the hide or skip flag when it closes.
#pragma once

#include <map>
#include <string>

#include "app/task.h"

namespace Tavimora {

namespace Gamelib {
class CSprite;
class CSpriteButton;
class CSound;
}  // namespace Gamelib

// The choice the menu ended with.
enum MenuAction { kMenuNone = 0, kMenuBacklog = 3, kMenuPosition = 4, kMenuHide = 5, kMenuSkip = 6, kMenuConfig = 7,
                  kMenuCancel = 99 };

class CTaskMenu : public CTask {
public:
    // The items in the order of the strip, left to right.
    static constexpr const char* kItems[] = {"title", "exit", "backlog", "position", "hide", "skip", "config"};
    static constexpr int kItemCount = 7;
    static constexpr int kSlide = 44;  // how far the neighbours of a hovered button move aside

    explicit CTaskMenu(CApp* app);
    ~CTaskMenu() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return end_; }

    int GetAction() const { return action_; }
    const std::string& GetFocusedItem() const { return focused_; }
    // The button and ring of an item (null outside Init..Term or for an unknown name).
    Gamelib::CSpriteButton* GetButton(const std::string& item) const;
    Gamelib::CSprite* GetRing(const std::string& item) const;
    Point2D<int> GetHome(const std::string& item) const;

private:
    static int MenuIndex(const std::string& item);
    void ReleaseAll();
    void MoveFocus(int step);
    void Choose(const std::string& item);
    void AnimateHover();

    int end_ = 0;
    int hoveredLastFrame_ = 0;
    int opened_ = 0;  // 1 from Init to the Term of the same opening: a Term's flag changes happen once
    std::string lastHovered_;
    std::string focused_;
    Gamelib::CSprite* base_ = nullptr;
    std::map<std::string, Point2D<int>> homes_;
    std::map<std::string, Gamelib::CSpriteButton*> buttons_;
    std::map<std::string, Gamelib::CSprite*> rings_;
    int action_ = kMenuNone;
    std::map<std::string, Gamelib::CSound*> sounds_;
};

}  // namespace Tavimora
