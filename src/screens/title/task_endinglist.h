// "ENDINGLIST": the gallery of the endings the scripts registered. Each ending seen shows its icon at its
// place; pointing at it fades in its highlight, title line and description. Once every ending is seen a
// thank-you icon follows them, whose click plays a white flash, a full-screen picture and a voice line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/task.h"

namespace Tavimora {

namespace Gamelib {
class CText;
}

class CTaskEndinglist : public CTask {
public:
    struct Entry {
        Gamelib::CSprite* icon = nullptr;  // null for an ending not yet seen
        int hovered = 0;
        Gamelib::CSprite* hoverIcon = nullptr;
        Gamelib::CSprite* frame = nullptr;
        Gamelib::CSprite* title = nullptr;
        Gamelib::CText* description = nullptr;
    };

    explicit CTaskEndinglist(CApp* app);
    ~CTaskEndinglist() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return end_; }

    // The entries by place: the registered endings in list order, then the thank-you entry when all are seen.
    const std::vector<Entry>& GetEntries() const { return entries_; }
    int IsAllSeen() const { return allSeen_; }
    int GetThankYouStep() const { return step_; }
    Gamelib::CSprite* GetBackground() const { return background_; }
    Gamelib::CSprite* GetWhite() const { return white_; }
    Gamelib::CSprite* GetThankYouPicture() const { return picture_; }
    Gamelib::CSound* GetVoice() const { return voice_; }
    Gamelib::CSpriteButton* GetCloseButton() const { return close_; }
    // The background of the progress: base3 once "z01" is cleared, base2 when each of the groups a to e has a
    // cleared ending, else base1.
    static std::string BackgroundPath(const CAppState& state);

private:
    int BuildEntry(int place, const std::string& text, bool showIcon);
    void HoverEntry(Entry& entry, bool hit);
    void FadeHighlight(Entry& entry, unsigned alpha, unsigned ms);
    void UpdateEntry(Entry& entry);
    void RenderEntry(Entry& entry);
    void StepThankYou();
    void ReleaseAll();

    int end_ = 0;
    Gamelib::CSprite* background_ = nullptr;
    std::vector<Entry> entries_;
    Gamelib::CSpriteButton* close_ = nullptr;
    int allSeen_ = 0;
    int step_ = 0;
    unsigned stepTime_ = 0;
    Gamelib::CSprite* white_ = nullptr;
    Gamelib::CSprite* picture_ = nullptr;
    Gamelib::CSound* voice_ = nullptr;
    std::map<std::string, Gamelib::CSound*> sounds_;
};

}  // namespace Tavimora
