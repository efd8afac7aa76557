// エンディング: 海辺の帰り道。
// Not to be skipped; once read, the ending is kept and the game goes back to the title.
sys.SetNextScript("title.nut");
ShowStoryFrame();
sys.SkipLock(1);
if (HasGlobal("lumira")) ::lumira = null;
// The ending's picture: the two of them on the beach at evening, on the way home.
Background("media/cg/ev/ev_ending01.png");
Page(301, "二つの撮影を終えた帰り道、@{うみべ}海辺@に寄った。");
// The last line is hers, in her colour as everywhere else; the picture alone ends the story after it.
if (HasGlobal("win")) win.SetFont("pink28");
Page(302, "「@first_nameさん、また撮ってくださいね」");
// A turned page stays in the window until the next one: the window, its base and the buttons go, the picture
// stays alone a moment, then it fades before the title comes back (the next story page brings the window
// back).
if (HasGlobal("winbase") && winbase != null) winbase.Fade(300, 0, 0, 0);
if (HasGlobal("adv")) adv.MoveSystemButton(300, 576, 0);
if (HasGlobal("win")) {
    win.Fade(300, 0, 0, 1);
    suspend();
    // The next story page is the narrator's again.
    win.SetFont("black28");
}
if (HasGlobal("adv")) WaitTime(1000);
if (HasGlobal("bg") && bg != null) {
    bg.Fade(400, 0, 0, 1);
    suspend();
}
Background(null);
sys.SkipLock(0);
AddClearEnding("a01");
