// "ORDER": the client's order sheet over the frozen picture of the game. Bands, the episode picture and the
// title play in, the player moves on, the sheet with its text and OK button slides in, and after OK a strip
// asks whether to save: the first choice opens "SAVELOAD" in save mode and the sheet ends once it closes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/task.h"

namespace Tavimora {

namespace Gamelib {
class CText;
}

enum OrderSheetState {
    ORDER_ENTER = 0,
    ORDER_BANDS_IN = 1,
    ORDER_SHADOW_IN = 2,
    ORDER_TITLE_IN = 3,
    ORDER_TITLE_WAIT = 4,
    ORDER_SHEET_IN = 5,
    ORDER_SHEET_WAIT = 6,
    ORDER_SHEET_OUT = 7,
    ORDER_QUESTION = 8,
    ORDER_QUESTION_OUT = 9,
    ORDER_SAVE_SCREEN = 10,
};

class CTaskOrder : public CTask {
public:
    static constexpr const char* kName = "ORDER";
    static constexpr const char* kTextureKey = "CTaskOrder_Texture";

    explicit CTaskOrder(CApp* app);
    ~CTaskOrder() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return end_; }

    // What the scenario sets before it opens the sheet; kept from one opening to the next.
    void SetEpisodeTexture(const std::string& path) { episodeTexture_ = path; }
    void SetTitleTexture(const std::string& path) { titleTexture_ = path; }
    void SetDetailText(const std::string& text) { detailText_ = text; }
    const std::string& GetEpisodeTexture() const { return episodeTexture_; }
    const std::string& GetTitleTexture() const { return titleTexture_; }
    const std::string& GetDetailText() const { return detailText_; }

    int GetState() const { return state_; }
    int IsSaveChosen() const { return saveChosen_; }
    Gamelib::CSprite* GetSheet() const { return sheet_; }
    Gamelib::CSprite* GetTitle() const { return title_; }
    Gamelib::CSpriteButton* GetOkButton() const { return okButton_; }
    Gamelib::CSpriteButton* GetSaveButton() const { return saveButton_; }
    Gamelib::CSpriteButton* GetNoSaveButton() const { return noSaveButton_; }
    Gamelib::CSpriteMask* GetStripMask() const { return stripMask_; }

private:
    // A picture file shown whole: the sprite, or null (the reason on stderr) when it does not load.
    Gamelib::CSprite* LoadPicture(const std::string& path, float x, float y);
    void Next(unsigned now);
    int KeyOrWheelMoved();

    std::vector<Korvo::ITexture*> textures_;
    std::vector<Gamelib::CSprite*> animated_;
    std::map<std::string, Gamelib::CSound*> sounds_;
    Gamelib::CSprite* background_ = nullptr;
    Gamelib::CSprite* sheet_ = nullptr;
    Gamelib::CText* text_ = nullptr;
    Gamelib::CSprite* title_ = nullptr;
    Gamelib::CSprite* episode_ = nullptr;
    Gamelib::CSprite* filter_ = nullptr;
    Gamelib::CSprite* shadow_ = nullptr;
    Gamelib::CSprite* upperBand_ = nullptr;
    Gamelib::CSprite* lowerBand_ = nullptr;
    Gamelib::CSpriteButton* okButton_ = nullptr;
    Gamelib::CSprite* strip_ = nullptr;
    Gamelib::CSprite* question_ = nullptr;
    Gamelib::CSpriteButton* saveButton_ = nullptr;
    Gamelib::CSpriteButton* noSaveButton_ = nullptr;
    Gamelib::CSpriteMask* stripMask_ = nullptr;
    int end_ = 0;
    int state_ = ORDER_ENTER;
    unsigned stateTime_ = 0;
    int saveChosen_ = 0;
    int keyRegistered_ = 0;
    int active_ = 0;  // Init has run and Term has not
    std::string episodeTexture_, titleTexture_, detailText_;
};

}  // namespace Tavimora
