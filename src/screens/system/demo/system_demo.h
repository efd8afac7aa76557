// The demo screen index's rows for the in-game system screens: the set-ups that prepare each screen, and the
// seed of a story state (a history of thirty lines with voices, the pictures of an episode, a save point and
// a position, and heroine parameters off the chart's centre).
#pragma once

namespace Tavimora {

class CApp;

// Seeds the story state; 0.
int SeedSystemDemoStory(CApp* app);
// Seeds the story state when the history is still empty; 0.
int SetUpSystemDemoStoryIfEmpty(CApp* app);
// The save and load screen in save mode and in load mode; 0.
int SetUpSystemDemoSaveMode(CApp* app);
int SetUpSystemDemoLoadMode(CApp* app);

}  // namespace Tavimora
