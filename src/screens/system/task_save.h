// "SAVE": the save prompt a story point offers. A question strip wipes in from the right over the story
// through a moving mask; its first button opens the save and load screen in save mode, the second closes the
// prompt; either wipes the strip out to the left first. It takes no right click and keeps the text window.
#pragma once

#include "app/task.h"

namespace Tavimora {

namespace Gamelib {
class CSprite;
class CSpriteButton;
class CSpriteMask;
class CSound;
}  // namespace Gamelib

class CTaskSave : public CTask {
public:
    static constexpr const char* kTextureKey = "CTaskSave_Texture";
    enum Phase { kWipeIn = 0, kChoosing = 1, kWipeOut = 2 };

    explicit CTaskSave(CApp* app);
    ~CTaskSave() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return end_; }

    int GetPhase() const { return phase_; }
    int IsSaveChosen() const { return saveChosen_; }
    Gamelib::CSpriteMask* GetMask() const { return mask_; }
    Gamelib::CSpriteButton* GetSaveButton() const { return saveButton_; }
    Gamelib::CSpriteButton* GetCancelButton() const { return cancelButton_; }

private:
    void WipeOut();

    Gamelib::CSprite* strip_ = nullptr;
    Gamelib::CSprite* question_ = nullptr;
    Gamelib::CSpriteButton* saveButton_ = nullptr;
    Gamelib::CSpriteButton* cancelButton_ = nullptr;
    Gamelib::CSpriteMask* mask_ = nullptr;
    Gamelib::CSound* hoverSound_ = nullptr;
    int end_ = 0;
    int phase_ = kWipeIn;
    int saveChosen_ = 0;
};

}  // namespace Tavimora
