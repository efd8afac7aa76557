// Small pictures of the game's screens, as the tutorial book and the story show them beside their words: each
// screen drawn in miniature from its layout on the 1024 x 576 screen (the same places, colours and pieces the
// real screen shows), with a few short labels in readable type pointing at what the words explain.
#pragma once

#include "look_draw.h"

namespace ScreenSketch {

enum class Screen {
    kBook,          // the tutorial book: a page, its marks, the turning buttons
    kTitle,         // the title menu over the sea
    kNaming,        // the naming panel with its two fields
    kStory,         // a story page: the text window and the five buttons under it
    kChoice,        // the three stacked answers
    kMenu,          // the right-click menu's band of tiles
    kHistory,       // the text history's page
    kSaveLoad,      // the save list
    kSettings,      // the settings: tabs, a card on the stage, the explanation
    kPosition,      // the position chart
    kOrder,         // the order sheet on the frozen scene
    kDressup,       // the dress-up screen: categories, items, the heroine
    kPlanning,      // the planning of two takes
    kOutfits,       // the saved outfits' slots
    kShoot,         // the viewfinder: the heroine, a target and its closing ring, the sight
    kHud,           // the viewfinder with what its frame shows: face gauge, clock, combo, score
    kCommandRing,   // the command ring round the sight
    kBreak,         // the break: her drink, the resume hint
    kRetry,         // the retry question over the shoot
    kResult,        // the result table and the rank letter
    kInteraction,   // the talk commands beside her
    kLists,         // the client list's grid and the endings' cards
    kFreeShoot,     // the free shooting mode's frame and badge
};

// Draws the screen into the rectangle of s (best at 16:9). Labels are drawn at least `labelPx` pixels high, so
// they stay readable however small the picture is.
void Draw(DemoLook::Surface& s, int x, int y, int w, int h, Screen screen, float labelPx = 12.0f);

}  // namespace ScreenSketch
