// The interaction mode ("AdvTavimoraMode"): the player acts on the heroine instead of reading. The system
// cursor gives way to an icon of the offered action (talk, touch, look, kiss); the player clicks a drifting
// talk command or a named part of the heroine's model, and the command's value goes into the script
// variable that the scenario named. Owned by "AdvSys", drawn above the other children of its task.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/task.h"
#include "gamelib/sprite_list.h"

namespace Tavimora::Gamelib {
class CSprite;
class CSound;
}  // namespace Tavimora::Gamelib

namespace Tavimora::SquirrelBind {

class CAdvCommunicationMode : public CTaskObject {
public:
    enum Kind { kTalk = 0, kTouch = 1, kLook = 2, kKiss = 3 };
    static constexpr const char* kName = "AdvTavimoraMode";
    static constexpr int kPriority = 90000000;
    static constexpr unsigned kInputDelayMs = 500;
    static constexpr int kNoCommand = 99;
    static constexpr const char* kBustPart = "collision_bust";

    explicit CAdvCommunicationMode(CApp* app);
    ~CAdvCommunicationMode() override;

    virtual void Init(const std::string& variable, const std::string& texture);
    virtual void End();
    virtual void SetTexture(const std::string& path);
    virtual void AddCommand(int x, int y, int sx, int sy, int w, int h);
    virtual void AddCommandText(const std::string& part);
    virtual void SetCommandValue(int value);
    virtual void PutCommand(int key);
    virtual void Clear();
    virtual void SetCommandKind(int kind) { kind_ = kind; }

    int IsBusy() override { return 0; }
    int Update() override;
    int Render() override;

    int GetCommandKind() const { return kind_; }
    unsigned GetCommandCount() const { return commands_.Count(); }
    Gamelib::CSprite* GetCommand(unsigned key) { return commands_.Get(key); }
    const std::vector<Gamelib::CSprite*>& GetIcons() const { return icons_; }
    Gamelib::CSound* GetSound(const std::string& key) const;
    const std::string& GetPressedPart() const { return pressedPart_; }
    const std::map<unsigned, std::string>& GetPartNames() const { return partNames_; }
    const std::map<unsigned, int>& GetValues() const { return values_; }

    // The state shared by every mode object: when the mode became active (0: inactive), and the talk command
    // and part last under the cursor.
    static unsigned GetActivationTime();
    static int GetLastHoveredCommand();
    static const std::string& GetLastHoveredPart();
    static void ResetShared();

private:
    // The command chosen: the script gets its value; 1.
    int Choose(int value, bool part, const std::string& partName);
    // Touching the bust pushes both of its bones once.
    void PushBust();
    int PickParts(int& picked);
    void UpdateIcons(int picked, int mx, int my);
    Korvo::ISceneModel* HeroineScene() const;

    int kind_ = kTalk;
    Korvo::ITexture* texture_ = nullptr;
    Gamelib::CSpriteList<unsigned long> commands_;
    std::vector<Point2D<int>> basePositions_;
    std::map<unsigned, std::string> partNames_;
    std::map<unsigned, int> values_;
    std::string pressedPart_;
    std::string variable_;
    std::vector<Gamelib::CSprite*> icons_;
    std::map<std::string, Gamelib::CSound*> sounds_;
};

}  // namespace Tavimora::SquirrelBind
