// エンディング: 海辺の帰り道。
// Not to be skipped; once read, the ending is kept and the game goes back to the title.
sys.SkipLock(1);
if (HasGlobal("lumira")) ::lumira = null;
Page(301, "二つの撮影を終えた帰り道、ふたりは@{うみべ}海辺@に寄った。");
Page(302, "「@first_nameさん、また撮ってくださいね」\n" + @"――おしまい。");
// A turned page stays in the window until the next one: the window fades out before the title comes back
// (the next story page brings it back).
if (HasGlobal("win")) {
    win.Fade(300, 0, 0, 1);
    suspend();
}
sys.SkipLock(0);
AddClearEnding("a01");
sys.SetNextScript("title.nut");
