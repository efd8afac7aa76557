// The choice menu of the story: up to three answer buttons cut from the "advsys" sheet, each with its line
// of text, growing in one after another, answering the pointer, Return and the cursor keys, with a hover
// and a click sound, fading out once one is picked.
#pragma once

#include <map>
#include <string>

#include "app/object.h"
#include "gamelib/action.h"
#include "gamelib/sprite_list.h"
#include "korvo/korvo.h"

namespace Tavimora {
class CTask;
namespace Gamelib {
class CText;
class CSound;
}  // namespace Gamelib
}  // namespace Tavimora

namespace Tavimora::SquirrelBind {

class CAdvChoice : public CAppObject {
public:
    static constexpr int kMaxButtons = 3;
    static constexpr unsigned kEntryMs = 800;
    static constexpr unsigned kKeyRepeatMs = 200;
    static constexpr unsigned kFadeOutMs = 200;

    explicit CAdvChoice(CApp* app);
    ~CAdvChoice() override;

    // A menu of `count` buttons (0 to 3) cut from `texture`; throws away the previous menu. -1, with a
    // message and nothing changed, for a count outside 0 to 3.
    int Init(int count, Korvo::ITexture* texture);
    // The text of button 1 to 3; -1 with a message for another button or one the menu lacks.
    int Create(const std::string& text, int button);
    // Shows the menu; -1 with a message when it has no button (it could never close).
    int Start();
    // One frame; the active flag.
    int Update();
    void Render();
    int IsActive() const { return active_; }
    // The button picked (1 to 3), -1 while none.
    int GetSelected() const { return selection_; }

    // The task whose input moves the menu: the top task when the menu was made.
    void SetTask(CTask* task) { task_ = task; }
    CTask* GetTask() const { return task_; }
    const std::string& GetHoverKey() const { return hoverKey_; }
    int GetButtonCount() { return static_cast<int>(sprites_.Count() / 3); }
    Gamelib::CSprite* GetSprite(const std::string& state) { return sprites_.Get(state); }
    Gamelib::CText* GetText(const std::string& state);
    float GetTextAlpha(const std::string& state) const;
    Korvo::Point2D<float> GetTextPosition(const std::string& state) const;
    Gamelib::CSound* GetSound(const std::string& key);

    // State names of button b (1..3) and state s (0 off, 1 over, 2 on).
    static const std::string& StateName(int button, int state);

private:
    enum State { kOff = 0, kOver = 1, kOn = 2 };

    void ReleaseAll();
    Gamelib::CSprite* Sprite(int button, int state) { return sprites_.Get(StateName(button, state)); }
    void SetTextAlpha(int button, int state, float alpha);
    void FadeTextOut(int button, int state);
    void Hover(int button);
    void Leave(int button);
    void Press(int button);
    void PointerStep();
    void KeyStep();
    void ApplyTexts();
    int UpdateTweens();
    void PlaySound(const std::string& key);
    int OwnTaskOnTop() const;

    CTask* task_ = nullptr;
    Gamelib::CSpriteList<std::string> sprites_;
    std::map<std::string, Gamelib::CText*> texts_;
    std::map<std::string, Gamelib::CAction<Korvo::Point2D<float>>> textPositions_;
    std::map<std::string, Gamelib::CAction<float>> textFades_;
    std::map<std::string, Gamelib::CSound*> sounds_;
    int active_ = 0;
    std::string hoverKey_;
    int selection_ = -1;
    unsigned startTime_ = 0;
};

}  // namespace Tavimora::SquirrelBind
