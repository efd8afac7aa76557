// 体験版シナリオの入口。
// A new run (and every return to the title) opens the title menu; a loaded slot goes on with its saved script.
dofile("media/script/setup.nut");

if (IsContinueGame()) {
    // Restores the saved globals and names the saved script as the next one.
    ContinueGame();
    LockMenu(false);
    return;
}
sys.SetNextScript("title.nut");
