// 第一話: 撮影の依頼。
// ContinueGame starts a saved script from its top again, so each part checks `scene` first. The next episode
// is named first of all: a script error ends this script at once, and the story then goes on with it.
sys.SetNextScript("ep02.nut");
ShowStoryFrame();
// What the save list shows of this episode.
SetEpisodeName("Episode1.png");

dofile("media/script/shoot_studio.nut");

// Where the player meets her before the shoot: the studio, or the park by the office (the two-way choice).
function MeetingPlace() {
    return choice == 2 ? "media/cg/bg/bg_park.png" : "media/cg/bg/bg_studio.png";
}

// The picture behind the story fades in over the one before and the script waits for it; the one before goes
// once it is covered.
function CoverBackground(path) {
    local old = HasGlobal("bg") ? bg : null;
    local next = Sprite("bg");
    next.Create(0, 0, path);
    next.SetPriority(-99);
    next.Fade(500, 1000, 0, 1);
    ::bg <- next;
    suspend();
    next.SetPriority(-100);
    old = null;
}

// The meeting: the place fades in, the heroine stands there dressed and idling and greets the player in her
// own voice; the player answers her, touches her, and watches a short clip (a click skips it).
function StudioScene() {
    print("studio: start");
    adv.MoveCamera(0, 0, 120000, -330000, 0, 0);
    CoverBackground(MeetingPlace());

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
    StoryScale(lumira);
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

    // Three things to say to her; the answer lands in `talk`, and she answers each her own way. The line in
    // the window says what the game waits for while the mode is open.
    Prompt(140, "（彼女に話しかけよう。\n言葉をひとつ選んでクリック）");
    adv.InitCommunication("talk", "media/cg/adv/talk_commands.png");
    adv.SetCommunicationText(1, 80, 140, 0, 0, 240, 56);
    adv.SetCommunicationText(2, 80, 230, 0, 64, 240, 56);
    adv.SetCommunicationText(3, 80, 320, 0, 128, 240, 56);
    for (local i = 0; i < 3; i++) adv.PutCommunicationText(i);
    while (!adv.IsActionTavimoraMode()) suspend();
    adv.EndCommunication();
    print("talk " + talk);
    win.SetFont("pink28");
    if (talk == 2) Page(125, "「少しだけ……。でも、もう大丈夫です」");
    else if (talk == 3) Page(126, "「えっ……ありがとうございます」");
    else Page(121, "「ふふ、楽しみですね」");

    // A touch: on her bust, or on her head.
    Prompt(141, "（彼女にそっとふれてみよう。\n頭か胸もとをクリック）");
    adv.InitCommunication("touch", "null");
    adv.SetCommunicationTouch(1, "collision_bust");
    adv.SetCommunicationTouch(2, "head");
    while (!adv.IsActionTavimoraMode()) suspend();
    adv.EndCommunication();
    print("touch " + touch);
    win.SetFont("pink28");
    if (touch == 1) Page(122, "「きゃっ……もう、びっくりしました」");
    else Page(123, "「えへへ、くすぐったいです」");

    // The clip of the day's plan, on the studio wall between the left softbox and her, where it hides neither
    // her nor the star; a click or Return cuts it short.
    ::clip <- Sprite("clip");
    clip.CreateMovie(216, 216, "media/cg/movie/ep01_clip.ogv");
    clip.SetPriority(150);
    clip.PlayMovie(0, 1, 1);
    clip.Fade(0, 1000, 0, 0);
    suspend();
    print("clip: end");
    ::clip = null;
    if (choice == 2) Page(127, "「公園、気持ちよかったですね。\nそれでは、スタジオで撮影を始めましょう」");
    else Page(124, "「それでは、撮影を始めましょう」");
    win.SetFont("black28");
    ::star = null;
    ::lumira = null;
}

// Before the first shoot: how it is played, each page beside a picture of the shoot's screen. The studio
// stays behind the pictures and goes with the last page.
function ShootLesson() {
    if (MeetingPlace() != "media/cg/bg/bg_studio.png") CoverBackground("media/cg/bg/bg_studio.png");
    ::lesson <- Sprite("lesson");
    lesson.Create(256, 40, "media/cg/adv/lesson_shoot.png");
    lesson.SetPriority(50);
    lesson.SetHidable(1);
    lesson.Fade(300, 1000, 0, 0);
    Page(150, "マウスで的を画面の中央に。WASDで歩く。\n縮む輪が的の円と重なった瞬間に左クリック。\n" +
                 "Returnはボム。出ている的をまとめて撮る。");
    ::lesson = null;
    ::lesson <- Sprite("lesson");
    lesson.Create(256, 40, "media/cg/adv/lesson_hud.png");
    lesson.SetPriority(50);
    lesson.SetHidable(1);
    lesson.Fade(0, 1000, 0, 0);
    Page(151, "メーターが満ちたら右クリックで話しかけよう。\n話すとテンションが上がり、レベルアップ。\n" +
                 "Spaceでしゃがむ。Y撮り直し、U着替え。");
    lesson.Fade(300, 0, 0, 0);
    if (HasGlobal("bg") && bg != null) {
        bg.Fade(500, 0, 0, 1);
        suspend();
    }
    ::lesson = null;
    ::bg = null;
}

// The office, where the story starts.
if (scene < 3) Background("media/cg/bg/bg_room.png");

if (scene < 1) {
    Page(101, "春の朝、事務所の電話が鳴った。\n「新しい撮影をお願いしたいのですが」");
    Page(102, "依頼主は小さな雑誌の編集者だった。\nモデルの子とは、まだ会っていない。");
    Page(105, "編集者は「@{しゃしん}写真@は光が命です」と言った。");
    // The camera walks back and the script waits until it stands.
    adv.MoveCamera(1000, 0, 10000, -40000, 0, 1);
    suspend();
    WaitTime(500);
    Page(106, "机の上に、三つの企画書が並んでいる。\nどれから読もうか。");
    local plan = Choose3(@"雑誌の表紙", "季節の特集", "新人の紹介");
    print("choice3 " + plan);
    if (plan == 1) Page(111, @"表紙の企画書には、大きな文字で" + "\n「春」とだけ書いてあった。");
    if (plan == 2) Page(112, "季節の特集は、桜の下での撮影を望んでいた。");
    if (plan == 3) Page(113, "新人の紹介には、\nまだ名前のない写真家が載っていた。");
    WaitKey();
    scene = 1;
}

if (scene < 2) {
    // The question stays in the window while the answers are up.
    win.TextOut(107, "撮影の前に、彼女とどこで会おうか。");
    choice = Choose("スタジオで会う", "公園で会う");
    scene = 2;
}

if (scene < 3) {
    // The save prompt; a game loaded from here goes on after it.
    SetSavePointName("彼女に会う前.png");
    scene = 3;
    sys.SaveGameScreen();
    sys.CallTask("SAVE");
    suspend();
}

if (scene < 4) {
    // The place she is met at, behind the line that brings the player there.
    Background(MeetingPlace());
    if (choice == 2) Page(104, "公園の木々は、やわらかな光に包まれていた。\nいい写真が撮れそうだ。");
    else Page(103, "スタジオの照明が、白い壁を明るく照らした。\nいい写真が撮れそうだ。");
    scene = 4;
}

if (scene < 5) {
    StudioScene();
    scene = 5;
}

if (scene < 6) {
    // The shoot: one take in the studio for the magazine's editor, after the lesson on how it is played; the
    // script goes on once its result screen is closed.
    ShootLesson();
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
