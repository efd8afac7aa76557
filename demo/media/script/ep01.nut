// 第一話: 撮影の依頼。
// ContinueGame starts a saved script from its top again, so each part checks `scene` first. The next episode
// is named first of all: a script error ends this script at once, and the story then goes on with it.
sys.SetNextScript("ep02.nut");
ShowStoryFrame();

dofile("media/script/shoot_studio.nut");

// The studio: the background fades in, the heroine stands there dressed and idling and greets the player
// in her own voice; the player answers her, touches her, and watches a short clip (a click skips it).
function StudioScene() {
    print("studio: start");
    adv.MoveCamera(0, 0, 120000, -330000, 0, 0);
    Background(null);
    ::bg <- Sprite("bg");
    bg.Create(0, 0, "media/cg/bg/bg_studio.png");
    bg.SetPriority(-100);
    bg.Fade(500, 1000, 0, 1);
    suspend();

    local folder = "media/3d/st/lumira/";
    ::lumira <- Model("LUMIRA");
    lumira.LoadModel(folder + "lumira_base.mdl");
    lumira.LoadMesh(folder + "lumira_limbs.mdl", 1);
    // The hidden part a touch on her bust hits.
    lumira.LoadMesh(folder + "lumira_collision.mdl", 1);
    lumira.SetMeshVisible(folder + "lumira_collision.mdl", 0);
    lumira.RemoveCoordinate(15);
    foreach (key in ["in_tshirt", "bo_pantshot", "hair_normal"]) {
        local part = folder + "coordinate/" + key + "/" + key;
        lumira.AttachCoordinate(part + ".mdl", part + "_00a", 0);
    }
    lumira.Remake();
    lumira.LoadMotion("media/3d/motion/idle.anm");
    lumira.SetMotion("idle");
    lumira.Move(0, 25.0, 0.0, 0.0, 0, 0);
    // A star hangs in the air at her side, drawn in the scene with her, and drifts slowly upward.
    ::star <- Sprite3D("star");
    star.Create(-30.0, 160.0, 0.0, "media/cg/adv/star3d.png");
    star.Scale(0, 0.3, 0.3, 0.3, 0, 0);
    star.Move(3000, -30.0, 166.0, 0.0, 7, 0);

    ::voice <- Sound("AdvVoice");
    voice.Init(1, 1000, "media/voice/ep01/lumira_ep01_0001.ogg");
    voice.SetType(1);
    voice.Play();
    // Her lines are pink; the backlog keeps the voice with the line.
    win.SetFont("pink28");
    Page(120, "「はじめまして。今日はよろしくお願いします」");
    voice.Stop();
    sys.StopVoice();
    ::voice = null;

    // Three things to say to her; the answer lands in `talk`.
    adv.InitCommunication("talk", "media/cg/adv/talk_commands.png");
    adv.SetCommunicationText(1, 80, 140, 0, 0, 240, 56);
    adv.SetCommunicationText(2, 80, 230, 0, 64, 240, 56);
    adv.SetCommunicationText(3, 80, 320, 0, 128, 240, 56);
    for (local i = 0; i < 3; i++) adv.PutCommunicationText(i);
    while (!adv.IsActionTavimoraMode()) suspend();
    adv.EndCommunication();
    print("talk " + talk);
    Page(121, "「ふふ、楽しみですね」");

    // A touch: on her bust, or on her head.
    adv.InitCommunication("touch", "null");
    adv.SetCommunicationTouch(1, "collision_bust");
    adv.SetCommunicationTouch(2, "head");
    while (!adv.IsActionTavimoraMode()) suspend();
    adv.EndCommunication();
    print("touch " + touch);
    if (touch == 1) Page(122, "「きゃっ……もう、びっくりしました」");
    else Page(123, "「えへへ、くすぐったいです」");

    // The clip of the day's plan; a click or Return cuts it short.
    ::clip <- Sprite("clip");
    clip.CreateMovie(384, 216, "media/cg/movie/ep01_clip.ogv");
    clip.SetPriority(150);
    clip.PlayMovie(0, 1, 1);
    clip.Fade(0, 1000, 0, 0);
    suspend();
    print("clip: end");
    ::clip = null;
    Page(124, "「それでは、撮影を始めましょう」");
    win.SetFont("black28");
    ::star = null;
    ::lumira = null;
    bg.Fade(500, 0, 0, 1);
    suspend();
    ::bg = null;
}

// The office, where the story starts (and where a game saved at the prompt goes on).
if (scene < 5) Background("media/cg/bg/bg_room.png");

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
        // The park is only talked of: its sky behind the line.
        Background("media/cg/bg/bg_sky.png");
        Page(104, "公園の木々は、やわらかな光に包まれていた。\nいい写真が撮れそうだ。");
    } else {
        Page(103, "スタジオの照明が、白い壁を明るく照らした。\nいい写真が撮れそうだ。");
    }
    scene = 4;
}

if (scene < 5) {
    StudioScene();
    scene = 5;
}

if (scene < 6) {
    // The shoot: one take in the studio for the magazine's editor; the script goes on once its result screen
    // is closed.
    SetClient(kStudioClient);
    sys.SetTermTakeNum(1);
    while (!ShootTake(1, StoryStudioTake)) {}
    scene = 6;
}

if (scene < 7) {
    // The editor's best result is kept for the client list.
    AddAchievedCliant(kStudioClient);
    Background("media/cg/bg/bg_studio.png");
    Page(130, "撮影の評価は「" + GetFpsLatest_TotalEvaluation() + "」。\n@first_nameさん、おつかれさまでした。");
    scene = 7;
}

Background(null);
