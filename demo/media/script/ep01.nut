// 第一話: 撮影の依頼。
// ContinueGame starts a saved script from its top again, so each part checks `scene` first.

dofile("media/script/shoot_studio.nut");

if (scene < 1) {
    Page(101, "春の朝、事務所の電話が鳴った。\n「新しい撮影をお願いしたいのですが」");
    Page(102, "依頼主は小さな雑誌の編集者だった。\n撮影の場所は、まだ決まっていない。");
    Page(105, "編集者は「@{しゃしん}写真@は光が命です」と言った。");
    // The camera walks back and the script waits until it stands.
    adv.MoveCamera(1000, 0, 10000, -40000, 0, 1);
    suspend();
    WaitTime(500);
    Page(106, "机の上に、三つの企画書が並んでいる。\nどれから読もうか。");
    local plan = Choose3(@"雑誌の表紙", "季節の特集", "新人の紹介");
    print("choice3 " + plan);
    if (plan == 1) Page(111, @"表紙の企画書には、大きな文字で「春」とだけ書いてあった。");
    if (plan == 2) Page(112, "季節の特集は、桜の下での撮影を望んでいた。");
    if (plan == 3) Page(113, "新人の紹介には、まだ名前のない写真家が載っていた。");
    WaitKey();
    scene = 1;
}

if (scene < 2) {
    choice = Choose("スタジオで撮る", "公園で撮る");
    scene = 2;
}

if (scene < 3) {
    // The save prompt; a game loaded from here goes on after it.
    scene = 3;
    sys.SaveGameScreen();
    sys.CallTask("SAVE");
    suspend();
}

if (scene < 4) {
    if (choice == 2) {
        Page(104, "公園の木々は、やわらかな光に包まれていた。\nいい写真が撮れそうだ。");
    } else {
        Page(103, "スタジオの照明が、白い壁を明るく照らした。\nいい写真が撮れそうだ。");
    }
    scene = 4;
}

if (scene < 5) {
    // The shoot: one take in the studio; the script goes on once its result screen is closed.
    StudioShoot();
    sys.CallTask("FPS");
    suspend();
    scene = 5;
}

scene = 0;
sys.SetNextScript("ep01.nut");
