// The DirectInput codes the dialogs answer to.
#pragma once

namespace Korvo::Engine {

// Extended keys carry the code of their plain twin plus 0x80: Return is 0x1C, so the keypad's
// Enter is 0x9C; the four arrows lie above 0x80 too.
constexpr int kDialogKeyEscape = 0x01;
constexpr int kDialogKeyBackspace = 0x0E;
constexpr int kDialogKeyTab = 0x0F;
constexpr int kDialogKeyReturn = 0x1C;
constexpr int kDialogKeyLeftShift = 0x2A;
constexpr int kDialogKeyRightShift = 0x36;
constexpr int kDialogKeySpace = 0x39;
constexpr int kDialogKeyPadEnter = 0x9C;
constexpr int kDialogKeyUp = 0xC8;
constexpr int kDialogKeyLeft = 0xCB;
constexpr int kDialogKeyRight = 0xCD;
constexpr int kDialogKeyDown = 0xD0;

}  // namespace Korvo::Engine
