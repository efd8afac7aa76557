// "CLIENTLIST": the gallery of the clients served, one portrait per achieved client in a grid of 41 cells;
// pointing at a portrait fades in the client's order strip, request picture, comment, best combo, best
// client score, best score and best grade. A right click or the close button ends it. It changes nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/task.h"
#include "gamelib/atlas_row.h"

namespace Tavimora {

namespace Gamelib {
class CText;
}

struct ClientListRow {
    int clientId = 0;
    int hover = 0;
    Gamelib::CSprite* frame = nullptr;
    Gamelib::CSprite* order = nullptr;
    Gamelib::CSprite* request = nullptr;
    Gamelib::CSprite* grade = nullptr;
    Gamelib::CText* comment = nullptr;
    std::vector<Gamelib::CSprite*> comboDigits;        // least significant first
    std::vector<Gamelib::CSprite*> clientScoreDigits;  // the percent sign first
    std::vector<Gamelib::CSprite*> scoreDigits;
};

class CTaskClientlist : public CTask {
public:
    explicit CTaskClientlist(CApp* app);
    ~CTaskClientlist() override;

    int Init() override;
    void Term() override;
    int Update() override;
    int Render() override;
    int IsEnd() override { return end_; }

    const std::vector<Gamelib::CSprite*>& GetPortraits() const { return portraits_; }
    const std::vector<ClientListRow>& GetRows() const { return rows_; }
    Gamelib::CSpriteButton* GetCloseButton() const { return close_; }

    // The grade picture of a stored grade number: "SS", "S", "A", "B", "C" for 1 to 5, else "D".
    static const char* GradeText(unsigned grade);

private:
    Gamelib::CSprite* Piece(const std::string& name, int x, int y);
    std::vector<Gamelib::CSprite*> Digits(unsigned value, int base, bool percent);
    void FadeRow(ClientListRow& row, unsigned alpha);
    void ReleaseAll();

    int end_ = 0;
    Gamelib::CSprite* background_ = nullptr;
    std::vector<Gamelib::CSprite*> portraits_;
    std::vector<ClientListRow> rows_;
    Gamelib::CSpriteButton* close_ = nullptr;
    std::map<std::string, Gamelib::CSound*> sounds_;
    std::map<std::string, AtlasRow> atlas_;
};

}  // namespace Tavimora
