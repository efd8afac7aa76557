// "BACKLOG": the text history over the story. Every backlog line of the current game, oldest at the top,
// opened at the newest; lines with a voice get a replay icon. The list scrolls with inertia (wheel, Up and
// Down, Page Up and Page Down, arrow buttons), jumps with Home and End, follows a dragged slider, may be pulled
// 80 px past either end and springs back, and settles on an 8 px boundary. Scrolling down past the newest line
// closes it, as do its close button and a right click. The text window is hidden while it is open.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/task.h"
#include "gamelib/action.h"

namespace Tavimora {

namespace Gamelib {
class CSprite;
class CSpriteButton;
class CSpriteMask;
class CSound;
class CText;
}  // namespace Gamelib

struct BacklogRow {
    Gamelib::CText* text = nullptr;          // glyph sprites exist only while the row is in view
    Gamelib::CSpriteButton* icon = nullptr;  // the voice icon while the row is in view and has a voice
    std::string voice;
    std::string line;
};

class CTaskBacklog : public CTask {
public:
    static constexpr int kTopLimit = 96;
    static constexpr int kRowHeight = 40;
    static constexpr int kSliderTop = 116, kSliderBottom = 451, kSliderX = 811;
    static constexpr int kOverscroll = 80;

    explicit CTaskBacklog(CApp* app);
    ~CTaskBacklog() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return end_; }

    void ShowRow(BacklogRow& row, int y);
    void RecycleRow(BacklogRow& row);

    float GetScrollPosition() const { return scroll_; }
    float GetVelocity() const { return velocity_; }
    int GetBottomLimit() const { return bottomLimit_; }
    int IsBouncing() const { return bounce_.IsPlaying(); }
    int IsDragging() const { return dragging_; }
    // The slider picture's y on the screen.
    int GetSliderY();
    const std::vector<BacklogRow>& GetRows() const { return rows_; }
    Gamelib::CSpriteButton* GetButton(const std::string& name) const;
    // The voice file the replay channel was last asked to play (empty when none).
    const std::string& GetPlayedVoice() const { return playedVoice_; }
    Gamelib::CSound* GetVoiceChannel() const { return voice_; }

private:
    void RecycleVisibleRows();
    void StartBounce(float to);
    void WalkInput();
    void WalkMotion();
    void WalkSliderAndButtons();
    void WalkRows();

    std::vector<BacklogRow> rows_;
    std::vector<BacklogRow*> visible_;
    std::map<std::string, Gamelib::CSpriteButton*> buttons_;
    Gamelib::CSprite* base_ = nullptr;
    Gamelib::CSpriteMask* mask_ = nullptr;
    int topLimit_ = kTopLimit;
    int bottomLimit_ = kTopLimit;
    float scroll_ = 0;
    float velocity_ = 0;
    int end_ = 0;
    int dragging_ = 0;
    int sliderY_ = kSliderTop;
    int dragStartY_ = 0;
    Gamelib::CAction<float> bounce_;
    Gamelib::CSound* voice_ = nullptr;
    std::map<std::string, Gamelib::CSound*> sounds_;
    std::string playedVoice_;
    int opened_ = 0;  // the hidden text window is restored once per opening
};

}  // namespace Tavimora
