// 第一話: 撮影の依頼。
// ContinueGame starts a saved script from its top again, so each part checks `scene` first.

if (scene < 1) {
    Page(101, "春の朝、事務所の電話が鳴った。\n「新しい撮影をお願いしたいのですが」");
    Page(102, "依頼主は小さな雑誌の編集者だった。\n撮影の場所は、まだ決まっていない。");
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

if (choice == 2) {
    Page(104, "公園の木々は、やわらかな光に包まれていた。\nいい写真が撮れそうだ。");
} else {
    Page(103, "スタジオの照明が、白い壁を明るく照らした。\nいい写真が撮れそうだ。");
}

scene = 0;
sys.SetNextScript("ep01.nut");
