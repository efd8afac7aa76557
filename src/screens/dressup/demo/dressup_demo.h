// The demo screen index's rows for the dress-up screen: each fills the costume database with the demo
// wardrobe (a second fill keeps what is there), loads the heroine when no one has yet and dresses her in the
// base clothes, then sets the mode and take count the screen reads.
#pragma once

namespace Tavimora {

class CApp;

// The costume screen opened from the settings: one take, drawn over the screens below; 0, or -1 without a
// heroine model (the reason on stderr).
int SetUpDressupDemoCostumeOnly(CApp* app);
// Planning a shoot of one, two or three takes.
int SetUpDressupDemoOneTake(CApp* app);
int SetUpDressupDemoTwoTakes(CApp* app);
int SetUpDressupDemoThreeTakes(CApp* app);
// Free play, the heroine in a set costume; and planning two takes for a client whose shoot was done before.
int SetUpDressupDemoFreePlay(CApp* app);
int SetUpDressupDemoAchievedClient(CApp* app);
// The order sheet with the demo episode, title and text.
int SetUpOrderDemo(CApp* app);

}  // namespace Tavimora
