// SDL scancodes to the DirectInput codes the game names, and their virtual-key codes for key messages.
#include <gtest/gtest.h>

#include "input/key_table.h"
#include "korvo/input.h"
#include "korvo/window.h"

namespace {

using Korvo::Engine::DirectInputKeyFromScancode;
using Korvo::Engine::VirtualKeyFromDirectInputKey;

// Each row is checked in two separate steps: the scancode must give the row's key code, and the
// row's own key code, not the first step's result, must give the virtual key. A wrong entry on one
// side therefore does not hide or cause a failure on the other. Several rows share a virtual key:
// both control keys expect 0x11 and both shift keys 0x10, so the virtual key alone does not tell
// left from right.
TEST(KeyTableTest, KeysTheGameNames) {
    struct Case {
        SDL_Scancode scancode;
        int key;
        unsigned virtualKey;
    };
    namespace Key = Korvo::Key;
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, Key::Escape, Korvo::VK_ESCAPE}, {SDL_SCANCODE_TAB, Key::Tab, 0x09},
        {SDL_SCANCODE_RETURN, Key::Return, Korvo::VK_RETURN}, {SDL_SCANCODE_KP_ENTER, Key::NumpadEnter, 0x0D},
        {SDL_SCANCODE_LCTRL, Key::LControl, 0x11},            {SDL_SCANCODE_RCTRL, Key::RControl, 0x11},
        {SDL_SCANCODE_SPACE, Key::Space, 0x20},               {SDL_SCANCODE_T, Key::T, 0x54},
        {SDL_SCANCODE_W, Key::W, 'W'},  {SDL_SCANCODE_A, Key::A, 'A'},  {SDL_SCANCODE_S, Key::S, 'S'},
        {SDL_SCANCODE_D, Key::D, 'D'},  {SDL_SCANCODE_B, Key::B, 'B'},  {SDL_SCANCODE_C, Key::C, 'C'},
        {SDL_SCANCODE_P, Key::P, 'P'},  {SDL_SCANCODE_X, Key::X, 'X'},  {SDL_SCANCODE_V, Key::V, 'V'},
        {SDL_SCANCODE_Y, Key::Y, 'Y'},  {SDL_SCANCODE_U, Key::U, 'U'},
        {SDL_SCANCODE_LSHIFT, Key::LShift, 0x10},             {SDL_SCANCODE_RSHIFT, Key::RShift, 0x10},
        {SDL_SCANCODE_F4, Key::F4, 0x73},                     {SDL_SCANCODE_HOME, Key::Home, 0x24},
        {SDL_SCANCODE_END, Key::End, 0x23},                   {SDL_SCANCODE_PAGEUP, Key::PageUp, 0x21},
        {SDL_SCANCODE_PAGEDOWN, Key::PageDown, 0x22},         {SDL_SCANCODE_UP, Key::Up, 0x26},
        {SDL_SCANCODE_DOWN, Key::Down, 0x28},                 {SDL_SCANCODE_LEFT, Key::Left, 0x25},
        {SDL_SCANCODE_RIGHT, Key::Right, 0x27},
    };
    for (const Case& c : cases) {
        // The expectations compare bare numbers, so the trace names the key whose row failed.
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        EXPECT_EQ(DirectInputKeyFromScancode(c.scancode), c.key);
        EXPECT_EQ(VirtualKeyFromDirectInputKey(c.key), c.virtualKey);
    }
}

TEST(KeyTableTest, EveryLetterAndDigitHasACodeOfItsOwn) {
    bool used[Korvo::Engine::kKeyCount] = {};
    // The range relies on SDL's numbering, where A to Z, then 1 to 9, then 0 follow one another
    // without a gap: 36 scancodes in all.
    for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; ++s) {
        const int key = DirectInputKeyFromScancode(static_cast<SDL_Scancode>(s));
        // This has to stop the test, because the code is used as an index into the array below and
        // a negative one would fall outside it.
        ASSERT_GT(key, 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
        EXPECT_FALSE(used[key]) << "code " << key << " given twice";
        used[key] = true;
    }
    // The inputs with no mapping give 0: the unknown scancode, SDL's scancode count (one past its
    // last), and key codes just below 0 and just above 255.
    EXPECT_EQ(DirectInputKeyFromScancode(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(DirectInputKeyFromScancode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
    EXPECT_EQ(VirtualKeyFromDirectInputKey(-1), 0u);
    EXPECT_EQ(VirtualKeyFromDirectInputKey(256), 0u);
}

}  // namespace
