/*
 * Translates a physical key from SDL's scancode to its DirectInput code, and from that code to a
 * Windows virtual key. One list of rows holds both relations; at the first lookup it is spread
 * into two arrays, which both public functions then index. The steps are separate, so a key known
 * only by its DirectInput code can still be given a virtual key. Throughout, 0 stands for "no such
 * key". To support another key, add a row; the arrays follow from it.
 */
#include "input/key_table.h"

#include <array>

#include "korvo/input.h"

namespace Korvo::Engine {

namespace {

// Rows may share a key or a virtual key, so neither step can be run backwards: both Shift keys
// give 0x10, Return and the numpad's Enter both give 0x0D, and two scancodes lead to
// Key::Backslash.
struct KeyRow {
    SDL_Scancode scancode;
    unsigned char key;         // DirectInput scan code
    // 0x00 where the key has no virtual key, as for Key::Calculator, Key::Power and
    // Key::MyComputer. Like the key, it goes by position: the key at Q gives 'Q' whatever the
    // keyboard layout prints on it.
    unsigned char virtualKey;  // Windows VK_ code
};

// Positions, not letters: SDL scancodes and DirectInput codes both name the physical key.
constexpr KeyRow kKeyRows[] = {
    {SDL_SCANCODE_ESCAPE, Key::Escape, 0x1B},
    {SDL_SCANCODE_1, Key::Digit1, '1'}, {SDL_SCANCODE_2, Key::Digit2, '2'}, {SDL_SCANCODE_3, Key::Digit3, '3'},
    {SDL_SCANCODE_4, Key::Digit4, '4'}, {SDL_SCANCODE_5, Key::Digit5, '5'}, {SDL_SCANCODE_6, Key::Digit6, '6'},
    {SDL_SCANCODE_7, Key::Digit7, '7'}, {SDL_SCANCODE_8, Key::Digit8, '8'}, {SDL_SCANCODE_9, Key::Digit9, '9'},
    {SDL_SCANCODE_0, Key::Digit0, '0'},
    {SDL_SCANCODE_MINUS, Key::Minus, 0xBD}, {SDL_SCANCODE_EQUALS, Key::Equals, 0xBB},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace, 0x08}, {SDL_SCANCODE_TAB, Key::Tab, 0x09},
    {SDL_SCANCODE_Q, Key::Q, 'Q'}, {SDL_SCANCODE_W, Key::W, 'W'}, {SDL_SCANCODE_E, Key::E, 'E'},
    {SDL_SCANCODE_R, Key::R, 'R'}, {SDL_SCANCODE_T, Key::T, 'T'}, {SDL_SCANCODE_Y, Key::Y, 'Y'},
    {SDL_SCANCODE_U, Key::U, 'U'}, {SDL_SCANCODE_I, Key::I, 'I'}, {SDL_SCANCODE_O, Key::O, 'O'},
    {SDL_SCANCODE_P, Key::P, 'P'},
    {SDL_SCANCODE_LEFTBRACKET, Key::LBracket, 0xDB}, {SDL_SCANCODE_RIGHTBRACKET, Key::RBracket, 0xDD},
    {SDL_SCANCODE_RETURN, Key::Return, 0x0D}, {SDL_SCANCODE_LCTRL, Key::LControl, 0x11},
    {SDL_SCANCODE_A, Key::A, 'A'}, {SDL_SCANCODE_S, Key::S, 'S'}, {SDL_SCANCODE_D, Key::D, 'D'},
    {SDL_SCANCODE_F, Key::F, 'F'}, {SDL_SCANCODE_G, Key::G, 'G'}, {SDL_SCANCODE_H, Key::H, 'H'},
    {SDL_SCANCODE_J, Key::J, 'J'}, {SDL_SCANCODE_K, Key::K, 'K'}, {SDL_SCANCODE_L, Key::L, 'L'},
    {SDL_SCANCODE_SEMICOLON, Key::Semicolon, 0xBA}, {SDL_SCANCODE_APOSTROPHE, Key::Apostrophe, 0xDE},
    {SDL_SCANCODE_GRAVE, Key::Grave, 0xC0}, {SDL_SCANCODE_LSHIFT, Key::LShift, 0x10},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash, 0xDC}, {SDL_SCANCODE_NONUSHASH, Key::Backslash, 0xDC},
    {SDL_SCANCODE_Z, Key::Z, 'Z'}, {SDL_SCANCODE_X, Key::X, 'X'}, {SDL_SCANCODE_C, Key::C, 'C'},
    {SDL_SCANCODE_V, Key::V, 'V'}, {SDL_SCANCODE_B, Key::B, 'B'}, {SDL_SCANCODE_N, Key::N, 'N'},
    {SDL_SCANCODE_M, Key::M, 'M'},
    {SDL_SCANCODE_COMMA, Key::Comma, 0xBC}, {SDL_SCANCODE_PERIOD, Key::Period, 0xBE},
    {SDL_SCANCODE_SLASH, Key::Slash, 0xBF},
    {SDL_SCANCODE_RSHIFT, Key::RShift, 0x10}, {SDL_SCANCODE_KP_MULTIPLY, Key::NumpadMultiply, 0x6A},
    {SDL_SCANCODE_LALT, Key::LAlt, 0x12}, {SDL_SCANCODE_SPACE, Key::Space, 0x20},
    {SDL_SCANCODE_CAPSLOCK, Key::CapsLock, 0x14},
    {SDL_SCANCODE_F1, Key::F1, 0x70}, {SDL_SCANCODE_F2, Key::F2, 0x71}, {SDL_SCANCODE_F3, Key::F3, 0x72},
    {SDL_SCANCODE_F4, Key::F4, 0x73}, {SDL_SCANCODE_F5, Key::F5, 0x74}, {SDL_SCANCODE_F6, Key::F6, 0x75},
    {SDL_SCANCODE_F7, Key::F7, 0x76}, {SDL_SCANCODE_F8, Key::F8, 0x77}, {SDL_SCANCODE_F9, Key::F9, 0x78},
    {SDL_SCANCODE_F10, Key::F10, 0x79},
    {SDL_SCANCODE_NUMLOCKCLEAR, Key::NumLock, 0x90}, {SDL_SCANCODE_SCROLLLOCK, Key::ScrollLock, 0x91},
    {SDL_SCANCODE_KP_7, Key::Numpad7, 0x67}, {SDL_SCANCODE_KP_8, Key::Numpad8, 0x68},
    {SDL_SCANCODE_KP_9, Key::Numpad9, 0x69},
    {SDL_SCANCODE_KP_MINUS, Key::NumpadMinus, 0x6D},
    {SDL_SCANCODE_KP_4, Key::Numpad4, 0x64}, {SDL_SCANCODE_KP_5, Key::Numpad5, 0x65},
    {SDL_SCANCODE_KP_6, Key::Numpad6, 0x66},
    {SDL_SCANCODE_KP_PLUS, Key::NumpadPlus, 0x6B},
    {SDL_SCANCODE_KP_1, Key::Numpad1, 0x61}, {SDL_SCANCODE_KP_2, Key::Numpad2, 0x62},
    {SDL_SCANCODE_KP_3, Key::Numpad3, 0x63},
    {SDL_SCANCODE_KP_0, Key::Numpad0, 0x60}, {SDL_SCANCODE_KP_PERIOD, Key::NumpadPeriod, 0x6E},
    {SDL_SCANCODE_NONUSBACKSLASH, Key::Oem102, 0xE2},
    {SDL_SCANCODE_F11, Key::F11, 0x7A}, {SDL_SCANCODE_F12, Key::F12, 0x7B},
    {SDL_SCANCODE_F13, Key::F13, 0x7C}, {SDL_SCANCODE_F14, Key::F14, 0x7D}, {SDL_SCANCODE_F15, Key::F15, 0x7E},
    // Japanese keyboard: kana, ro, henkan, muhenkan, yen.
    {SDL_SCANCODE_INTERNATIONAL2, Key::Kana, 0x15}, {SDL_SCANCODE_INTERNATIONAL1, Key::Ro, 0xE2},
    {SDL_SCANCODE_INTERNATIONAL4, Key::Convert, 0x1C}, {SDL_SCANCODE_INTERNATIONAL5, Key::NoConvert, 0x1D},
    {SDL_SCANCODE_INTERNATIONAL3, Key::Yen, 0xDC}, {SDL_SCANCODE_LANG5, Key::Kanji, 0x19},
    {SDL_SCANCODE_KP_EQUALS, Key::NumpadEquals, 0x92},
    {SDL_SCANCODE_AUDIOPREV, Key::PrevTrack, 0xB1}, {SDL_SCANCODE_AUDIONEXT, Key::NextTrack, 0xB0},
    {SDL_SCANCODE_KP_ENTER, Key::NumpadEnter, 0x0D}, {SDL_SCANCODE_RCTRL, Key::RControl, 0x11},
    {SDL_SCANCODE_AUDIOMUTE, Key::Mute, 0xAD}, {SDL_SCANCODE_MUTE, Key::Mute, 0xAD},
    {SDL_SCANCODE_CALCULATOR, Key::Calculator, 0x00}, {SDL_SCANCODE_AUDIOPLAY, Key::PlayPause, 0xB3},
    {SDL_SCANCODE_AUDIOSTOP, Key::MediaStop, 0xB2},
    {SDL_SCANCODE_VOLUMEDOWN, Key::VolumeDown, 0xAE}, {SDL_SCANCODE_VOLUMEUP, Key::VolumeUp, 0xAF},
    {SDL_SCANCODE_AC_HOME, Key::WebHome, 0xAC}, {SDL_SCANCODE_KP_COMMA, Key::NumpadComma, 0x6C},
    {SDL_SCANCODE_KP_DIVIDE, Key::NumpadDivide, 0x6F}, {SDL_SCANCODE_PRINTSCREEN, Key::PrintScreen, 0x2C},
    {SDL_SCANCODE_RALT, Key::RAlt, 0x12}, {SDL_SCANCODE_PAUSE, Key::Pause, 0x13},
    {SDL_SCANCODE_HOME, Key::Home, 0x24}, {SDL_SCANCODE_UP, Key::Up, 0x26}, {SDL_SCANCODE_PAGEUP, Key::PageUp, 0x21},
    {SDL_SCANCODE_LEFT, Key::Left, 0x25}, {SDL_SCANCODE_RIGHT, Key::Right, 0x27}, {SDL_SCANCODE_END, Key::End, 0x23},
    {SDL_SCANCODE_DOWN, Key::Down, 0x28}, {SDL_SCANCODE_PAGEDOWN, Key::PageDown, 0x22},
    {SDL_SCANCODE_INSERT, Key::Insert, 0x2D}, {SDL_SCANCODE_DELETE, Key::Delete, 0x2E},
    {SDL_SCANCODE_LGUI, Key::LWin, 0x5B}, {SDL_SCANCODE_RGUI, Key::RWin, 0x5C},
    {SDL_SCANCODE_APPLICATION, Key::Apps, 0x5D},
    {SDL_SCANCODE_POWER, Key::Power, 0x00}, {SDL_SCANCODE_SLEEP, Key::Sleep, 0x5F},
    {SDL_SCANCODE_AC_SEARCH, Key::WebSearch, 0xAA}, {SDL_SCANCODE_AC_BOOKMARKS, Key::WebFavorites, 0xAB},
    {SDL_SCANCODE_AC_REFRESH, Key::WebRefresh, 0xA8}, {SDL_SCANCODE_AC_STOP, Key::WebStop, 0xA9},
    {SDL_SCANCODE_AC_FORWARD, Key::WebForward, 0xA7}, {SDL_SCANCODE_AC_BACK, Key::WebBack, 0xA6},
    {SDL_SCANCODE_COMPUTER, Key::MyComputer, 0x00}, {SDL_SCANCODE_MAIL, Key::Mail, 0xB4},
    {SDL_SCANCODE_MEDIASELECT, Key::MediaSelect, 0xB5},
};

// Trades a little memory for lookups that cost one index instead of a search through the rows.
struct Lookup {
    // The braces zero the array first, and a scancode without a row keeps that 0.
    std::array<unsigned char, SDL_NUM_SCANCODES> keyOfScancode{};
    // Unsigned elements matter for codes above 0x7F: 0xDC comes out as 220, not as a negative
    // number.
    std::array<unsigned char, kKeyCount> virtualKeyOfKey{};
    Lookup() {
        for (const KeyRow& row : kKeyRows) {
            // Overwrites, so a scancode listed twice would end with its later row.
            keyOfScancode[row.scancode] = row.key;
            // Here the first row with a nonzero virtual key wins instead. Key::Backslash and
            // Key::Mute each have two rows; these agree, but if they were made to differ, the
            // order of the rows would decide.
            if (!virtualKeyOfKey[row.key]) virtualKeyOfKey[row.key] = row.virtualKey;
        }
    }
};

// Built at the first call and kept until the program ends. The language runs the initialiser once
// even when threads arrive together, and a call from another file's static initialisation still
// finds the arrays filled.
const Lookup& Tables() {
    static const Lookup tables;
    return tables;
}

}  // namespace

// SDL_SCANCODE_RETURN gives Key::Return and SDL_SCANCODE_KP_ENTER gives Key::NumpadEnter, so the
// two stay distinct here and merge only as virtual keys.
int DirectInputKeyFromScancode(SDL_Scancode scancode) {
    // An enum variable can hold a number outside its named values, and such an index would read
    // beyond the array.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return Tables().keyOfScancode[scancode];
}

// The result 0 has three sources which a caller cannot tell apart: a code out of range, a code
// without a row, and a row whose virtual key is 0x00.
unsigned VirtualKeyFromDirectInputKey(int key) {
    // kKeyCount is also the array's size, so the last code accepted is kKeyCount - 1.
    if (key < 0 || key >= kKeyCount) return 0;
    return Tables().virtualKeyOfKey[key];
}

}  // namespace Korvo::Engine
