// The input method of the game window, asked as the Windows IME calls are: whether it is open, where its
// composition shows, and the strings of the composition in progress and of the last committed text, all in
// Shift-JIS. Its composition messages (WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION with the GCS_ flags of
// what changed, WM_IME_ENDCOMPOSITION) reach the window procedure through ProcessMessages.
#pragma once

#include "../value_types.h"

namespace Korvo {

constexpr unsigned GCS_COMPSTR = 0x0008;
constexpr unsigned GCS_COMPATTR = 0x0010;
constexpr unsigned GCS_RESULTSTR = 0x0800;
// Attribute bytes of a composition, one per byte of its text.
constexpr unsigned char ATTR_INPUT = 0;
constexpr unsigned char ATTR_TARGET_CONVERTED = 1;
constexpr unsigned char ATTR_TARGET_NOTCONVERTED = 3;

class IInputMethod {
public:
    virtual int GetOpenStatus() = 0;
    // Open: typed text is composed (text input on); closed: typed text is dropped.
    virtual void SetOpenStatus(int open) = 0;
    // Where the desktop's candidate window goes: a rectangle of the virtual screen.
    virtual void SetCompositionWindow(const Tavimora::Rect<int>& area) = 0;
    // Copies GCS_COMPSTR, GCS_COMPATTR or GCS_RESULTSTR into the buffer, at most `length` bytes and no
    // terminator; answers the bytes copied (the full size when buffer is null), or -1 for another index.
    virtual int GetCompositionString(unsigned index, void* buffer, unsigned length) = 0;

protected:
    virtual ~IInputMethod() = default;
};

}  // namespace Korvo
