// The node of every screen's control tree: a rectangle with a position and an alpha, images and texts, up to
// three sounds, visible and enabled flags, and one handler that receives the events its mask selects.
// The input routine UiRootInput routes the pointer, the buttons, the wheel and the keys through the tree.
#pragma once

#include <string>
#include <vector>

#include "app/object.h"
#include "gamelib/action.h"
#include "korvo/math.h"
#include "ui/ui_event.h"

namespace Tavimora {

namespace Gamelib {
class CSound;
class CSpriteMask;
}  // namespace Gamelib

class CUiResource;
class CSpriteEx;
class CTextEx;
struct UiInput;

using Korvo::Point2D;

// Sound slots of a control.
enum UiSoundSlot { UI_SOUND_HOVER = 0, UI_SOUND_CLICK = 1, UI_SOUND_REPEAT = 2 };

// The On... methods pass their event to the handler by default and are the place for a derived
// class to add behaviour. Positions are relative to the parent and alpha arguments are in
// thousandths, while the point given to InRect, HitTest and OnMouse is relative to the control
// itself.
class CUiControl : public CObject {
public:
    CUiControl(CUiControl* parent, const std::string& image, int x, int y);
    ~CUiControl() override;

    virtual CSpriteEx* AddSprite(int priority);
    virtual void SortSprites();
    virtual int FireEvent(int code);
    virtual int IsEnabled();
    virtual int IsVisible();
    virtual void SetHover(int hovered);
    virtual int InRect(int x, int y);
    virtual int HitTest(int x, int y);
    virtual void SetSize(int w, int h);
    virtual int Update();
    virtual int Render();
    virtual void MoveTo(int x, int y, int ms, int easing);
    virtual void FadeTo(int alpha, int ms, int easing);
    virtual int OnMouse(int x, int y);
    virtual int Focus(int direction);
    // Refusing by default keeps plain pictures out of FindNearest; CUiInputControl overrides it.
    virtual int CanFocus() { return 0; }
    virtual CUiControl* FindChild(const std::string& name);
    virtual void FindNearest(int x, int y, CUiControl** best, int* bestDistance);
    virtual int OnPress() { return FireEvent(UI_EVENT_PRESS); }
    virtual int OnDrag() { return FireEvent(UI_EVENT_DRAG); }
    virtual int OnRelease() { return FireEvent(UI_EVENT_RELEASE); }
    virtual int OnClick();
    virtual int OnDoubleClick() { return FireEvent(UI_EVENT_DOUBLE_CLICK); }
    virtual int OnEnter() { return FireEvent(UI_EVENT_ENTER); }
    virtual int OnStay() { return FireEvent(UI_EVENT_STAY); }
    virtual int OnLeave() { return FireEvent(UI_EVENT_LEAVE); }
    virtual int OnWheelUp() { return FireEvent(UI_EVENT_WHEEL_UP); }
    virtual int OnWheelDown() { return FireEvent(UI_EVENT_WHEEL_DOWN); }
    virtual int OnKeyDown() { return FireEvent(UI_EVENT_KEY_DOWN); }
    virtual int OnKeyHold() { return FireEvent(UI_EVENT_KEY_HOLD); }
    virtual int OnKeyUp() { return FireEvent(UI_EVENT_KEY_UP); }

    // The event object keeps a plain pointer to owner, so owner must outlive the control or the
    // handler must be replaced first.
    template <typename T>
    void SetEvent(T* owner, int (T::*handler)(CUiControl*, int), int mask) {
        SetHandler(new CUiEvent<T>(owner, handler), mask);
    }
    // Takes ownership and deletes the previous handler, so the current one must not be passed in
    // again.
    void SetHandler(IUiEvent* handler, int mask);

    void SetResource(CUiResource* resource) { resource_ = resource; }
    CUiResource* GetResource() const { return resource_; }
    CApp* GetApp() const;
    void SetId(int id) { id_ = id; }
    int GetId() const { return id_; }
    void SetHelpIndex(int index) { helpIndex_ = index; }
    int GetHelpIndex() const { return helpIndex_; }
    CUiControl* GetParent() const { return parent_; }
    void SetOrder(int order);
    int GetOrder() const { return order_; }
    // Closing only marks a control; CUiList::Update later takes a marked child out and releases
    // it.
    int IsAlive() const { return closed_ == 0 ? 1 : 0; }
    int IsHovered() const { return hovered_; }
    void SetVisible(int visible);
    void SetEnable(int enabled);
    void SetEnableAtFullAlpha(int on) { enableAtFullAlpha_ = on; }
    void SetPosition(int x, int y) { SetPositionF(static_cast<float>(x), static_cast<float>(y)); }
    void SetPositionF(float x, float y) { position_.SetCurrent(Point2D<float>(x, y)); }
    Point2D<float> GetPosition() const { return *position_.GetCurrent(); }
    Point2D<int> GetSize() const { return {w_, h_}; }
    Point2D<float> GetScreenPosition() const;
    int GetAlpha() const;
    void FadeIn(int ms, int easing);
    CSpriteEx* GetBaseSprite();
    int GetSpriteCount() const { return static_cast<int>(sprites_.size()); }
    CSpriteEx* GetSprite(int index) const { return sprites_.at(static_cast<size_t>(index)); }
    int GetTextCount() const { return static_cast<int>(texts_.size()); }
    CTextEx* GetText(int index) const { return texts_.at(static_cast<size_t>(index)); }
    void SetFadeTime(int ms) { fadeTime_ = ms; }
    int GetFadeTime() const { return fadeTime_; }
    // With -1 the stored fade time applies; another value replaces it for later calls too.
    void SetImage(const std::string& name, int fadeMs = -1);
    void SetImageOffset(int x, int y);
    void UsePixelHitTest();
    CSpriteEx* AddImage(const std::string& name, int x, int y);
    CTextEx* AddText(const std::string& font, const std::string& text, int x, int y, int boxWidth, int boxHeight,
                     int charInterval, int rowInterval, float scale);
    // The alpha of the extra pictures and texts (not the base picture); 1000 until set.
    void SetSubAlpha(int alpha);
    int GetSubAlpha() const { return subAlpha_; }
    void SetMask(Gamelib::CSpriteMask* mask);
    void DeleteSprites();
    void SetSound(const std::string& hover, const std::string& click);
    void SetSoundHandle(int slot, Gamelib::CSound* sound);
    // A slot outside 0 to 2 gives null, which PlaySlotSound takes as nothing to play.
    Gamelib::CSound* GetSoundHandle(int slot) const { return slot >= 0 && slot < 3 ? sounds_[slot] : nullptr; }
    void PlaySlotSound(int slot, int mode);

    // Shared by every control of the program: the UI runs on one thread and one screen takes input at a time.
    static CUiControl* GetCaptured() { return captured_; }
    static void SetCaptured(CUiControl* control) { captured_ = control; }
    static CUiControl* GetFocused() { return focused_; }
    static void SetFocused(CUiControl* control) { focused_ = control; }
    static CUiControl* GetHovered() { return hoveredOfFrame_; }
    static void SetHovered(CUiControl* control) { hoveredOfFrame_ = control; }

protected:
    int radioGroup_ = 0;
    // At 1 a control whose base sprite has no image is never hit; CUiInputControl sets 0 so that a
    // bare rectangle can be clicked.
    int imagelessNotHit_ = 1;
    int closed_ = 0;

private:
    void FadeSpritesAndTexts();

    CUiResource* resource_ = nullptr;
    // The front sprite is the base picture used by SetImage and the hit test; the others are
    // extras, ordered by SortSprites.
    std::vector<CSpriteEx*> sprites_;
    std::vector<CTextEx*> texts_;
    // Read by GetScreenPosition, IsEnabled and IsVisible on each call, so the parent must outlive
    // its children.
    CUiControl* parent_;
    // Indexed by UiSoundSlot; null means silent. The destructor does not release them.
    Gamelib::CSound* sounds_[3] = {nullptr, nullptr, nullptr};
    int visible_ = 1;
    int enabled_ = 1;
    int hovered_ = 0;
    int enableAtFullAlpha_ = 0;
    int order_ = 0;
    Gamelib::CAction<Point2D<float>> position_;
    // Runs from 0 to 1, unlike the thousandths of GetAlpha and FadeTo: 0.5 here is 500 there.
    Gamelib::CAction<float> alpha_;
    // Width and height come from the constructor's image or from SetSize; SetImage leaves them
    // alone, so a picture of another size keeps the old rectangle.
    int w_ = 0;
    int h_ = 0;
    // Set by SetSize; HitTest then goes by w_ and h_ instead of asking the sprite.
    int rectHitTest_ = 0;
    int fadeTime_ = 0;
    int id_ = 0;
    int helpIndex_ = 0;
    int subAlpha_ = 1000;
    // An unsigned time kept as int; OnClick casts it back before subtracting, so a wrap of the
    // clock does no harm.
    int lastClickTime_ = 0;
    IUiEvent* handler_ = nullptr;
    // The UiEventCode bits the handler wants: 0x820 selects press and click. At 0 FireEvent drops
    // everything.
    int mask_ = 0;

    // The control that took the left button press, kept until the button goes up.
    static CUiControl* captured_;
    static CUiControl* focused_;
    // Cleared at the start of UiRootInput; the first control to report hover after that keeps the
    // place.
    static CUiControl* hoveredOfFrame_;
};

// The input snapshot of this frame, filled by UiRootInput.
UiInput& GetUiInput();
// The root input routine, once per frame on the root of the active screen.
void UiRootInput(CUiControl* root);
CUiControl* GetHoveredControl();
CUiControl* GetFocusedControl();

}  // namespace Tavimora
