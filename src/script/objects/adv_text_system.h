// "AdvTextSystem": a story text window. It types out the lines the script sends (with the player's names),
// keeps the script waiting until the player has read the page (click, Return, wheel, auto or skip mode),
// colours lines read before, stops skip mode at an unread one, places the text-wait icon of "AdvSys" behind
// the last character and puts turned pages in the backlog with the voice that was playing.
#pragma once

#include <string>

#include "app/task.h"
#include "gamelib/action.h"
#include "script/objects/sqrl_object.h"
#include "value_types.h"

namespace Tavimora::Gamelib {
class CText;
}

namespace Tavimora::SquirrelBind {

class AdvSys;

// What the text window asks of the task child named "AdvVoice": the file its voice was loaded from.
class IBacklogVoice {
public:
    virtual ~IBacklogVoice() = default;
    virtual std::string GetFileName() = 0;
};

class AdvTextSystem : public SqrlObject, public CTaskObject {
public:
    static constexpr unsigned kRepeatIntervalStart = 150;
    static constexpr unsigned kRepeatIntervalReset = 200;
    static constexpr unsigned kRepeatIntervalStep = 50;
    // A page longer than this (in bytes) is more than any text window shows: it is cut here, where a
    // character ends, with a message.
    static constexpr std::size_t kPageLimit = 64 * 1024;

    AdvTextSystem(CApp* app, const std::string& name);
    ~AdvTextSystem() override;

    static int Construct(const char* name, HSQUIRRELVM vm);

    // Script methods.
    void SetPositionXY(int x, int y) { CTaskObject::SetPosition(float(x), float(y), 0.0f); }
    void SetCharacterInterval(int interval);
    void SetRowInterval(int interval);
    void SetPriorityOf(int priority) { CTaskObject::SetPriority(priority); }
    void SetTextBoxSize(int width, int height);
    void TextOut(int id, const char* text);
    void SetBacklog(int kind, const char* text, const char* voice);
    void SetFont(const char* name);
    void SetScale(float scale);
    void SetReadTextColor(float r, float g, float b, float a) { readColour_ = ColorF(r, g, b, a); }
    void SetIconPositionReturnAdjust(int adjust);
    void SetNoBackLog(int flag) { noBacklog_ = flag; }
    void Fade(int ms, int alpha, int easing, int loop);

    // Operations the rest of the adventure mode uses.
    virtual void CommitBacklog();
    virtual void ShowWaitIcon();
    virtual void HideWaitIcon();

    // Task-object part.
    int IsBusy() override;
    int Update() override;
    int Render() override;

    Gamelib::CText* GetText() const { return text_; }
    const std::string& GetShownText() const { return shownText_; }
    int GetPageFlag() const { return pageFlag_; }
    const ColorF& GetReadTextColor() const { return readColour_; }
    const Gamelib::CAction<float>& GetFadeTween() const { return fade_; }
    // The process-wide Return-repeat interval (ms).
    static unsigned GetRepeatInterval();
    // Starts the process-wide values afresh (a new game process would).
    static void ResetRepeat();

    // The task's child of that name and class; children of other classes with the name are skipped.
    static AdvSys* FindAdvSys(CTask* task);
    static IBacklogVoice* FindVoice(CTask* task);

private:
    void TurnPage();
    int InteractionPage(unsigned now);

    Gamelib::CText* text_ = nullptr;
    Gamelib::CAction<float> fade_;
    std::string shownText_;
    int pageFlag_ = 0;
    unsigned autoStart_ = 0;
    ColorF readColour_{1.0f, 1.0f, 1.0f, 1.0f};
    int noBacklog_ = 0;
    // Last values handed to the text, so it is moved and faded only on a change.
    int appliedAlpha_ = -1;
    Korvo::Point2D<int> appliedPosition_{-1000000, -1000000};
};

}  // namespace Tavimora::SquirrelBind
