// "POSITION": the position chart over the story. A pin and a pulsing marker (with a ripple at each pulse) stand
// at the heroine's point computed from her four parameters, beside a picture of her current position; the
// close button or a right click closes it. The text window is hidden while it is open.
#pragma once

#include "app/task.h"

namespace Tavimora {

namespace Gamelib {
class CSprite;
class CSpriteButton;
class CSound;
}  // namespace Gamelib

class CTaskPosition : public CTask {
public:
    static constexpr const char* kTextureKey = "CTaskPosition_texture";
    static constexpr const char* kPictureFolder = "media/cg/sys/posi/position/";

    explicit CTaskPosition(CApp* app);
    ~CTaskPosition() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return end_; }

    Gamelib::CSprite* GetPin() const { return pin_; }
    Gamelib::CSprite* GetMarker() const { return marker_; }
    Gamelib::CSprite* GetRipple() const { return ripple_; }
    Gamelib::CSprite* GetPicture() const { return picture_; }
    Gamelib::CSpriteButton* GetCloseButton() const { return close_; }

private:
    Gamelib::CSprite* chart_ = nullptr;
    Gamelib::CSpriteButton* close_ = nullptr;
    Gamelib::CSprite* pin_ = nullptr;
    Gamelib::CSprite* marker_ = nullptr;
    Gamelib::CSprite* ripple_ = nullptr;
    Korvo::ITexture* pictureTexture_ = nullptr;
    Gamelib::CSprite* picture_ = nullptr;
    Gamelib::CSound* hoverSound_ = nullptr;
    int end_ = 0;
    int opened_ = 0;  // the hidden text window is restored once per opening
};

}  // namespace Tavimora
