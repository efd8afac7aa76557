// タイトル画面。
// The menu decides: a new game (naming first when the player has no name yet), the free dress-up or free
// shooting. Loading a slot restarts the game from the menu itself; the client list and the endings gallery
// open over it and come back to it.
// No system menu over the title.
LockMenu(true);
// Nor the text window's buttons (they come back with the story).
HideStoryFrame();
// The title scene behind the menu (the sea at evening and the game's name); it goes with the menu.
Background("media/cg/bg/bg_title.png");
CallScreen("TITLE");
Background(null);
local item = GetSelectTitleItem();
print("title: " + item);
if (item == 2) {
    if (NameEntry()) suspend();
    BeginGame();
    // The right-click menu and the hot keys of the text history, position chart and settings from here on.
    LockMenu(false);
    scene = 0;
    choice = 0;
    sys.SetNextScript("ep01.nut");
} else if (item == 3 || item == 4) {
    sys.SetNextScript("free.nut");
} else {
    sys.SetNextScript("title.nut");
}
