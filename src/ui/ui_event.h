// The event codes of the widget toolkit and the one handler each control reports to: a member function of
// the screen that owns the control.
#pragma once

namespace Tavimora {

class CUiControl;

enum UiEventCode {
    UI_EVENT_UPDATE = 0x2,
    UI_EVENT_RENDER = 0x4,
    UI_EVENT_PRESS = 0x20,
    UI_EVENT_RELEASE = 0x40,
    UI_EVENT_ENTER = 0x80,
    UI_EVENT_STAY = 0x100,
    UI_EVENT_LEAVE = 0x200,
    UI_EVENT_DRAG = 0x400,
    UI_EVENT_CLICK = 0x800,
    UI_EVENT_DOUBLE_CLICK = 0x1000,
    UI_EVENT_WHEEL_UP = 0x2000,
    UI_EVENT_WHEEL_DOWN = 0x4000,
    UI_EVENT_KEY_UP = 0x8000,
    UI_EVENT_KEY_DOWN = 0x10000,
    UI_EVENT_KEY_HOLD = 0x20000,
    UI_EVENT_VALUE_CHANGED = 0x40000,
};

class IUiEvent {
public:
    // The control deletes its handler through this interface, so the destructor must be virtual.
    virtual ~IUiEvent() = default;
    virtual int Invoke(CUiControl* sender, int code) = 0;
};

template <typename T>
class CUiEvent : public IUiEvent {
public:
    using Handler = int (T::*)(CUiControl* sender, int code);
    CUiEvent(T* owner, Handler handler) : owner_(owner), handler_(handler) {}
    int Invoke(CUiControl* sender, int code) override { return (owner_->*handler_)(sender, code); }

private:
    T* owner_;
    Handler handler_;
};

}  // namespace Tavimora
