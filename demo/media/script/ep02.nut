// 第二話: 夏の広告。
// The order sheet, the tutorial book, the planning of two takes and their places, the two takes, the result.
// As in ep01, each part checks `scene` first, so a loaded game goes on where it was saved; this episode counts
// its parts from 10, so that it starts at its top also after ep01 ended early on a script error.
sys.SetNextScript("ending.nut");
ShowStoryFrame();
// What the save list shows of this episode, and where she stands after her first job.
SetEpisodeName("Episode2.png");
SetLumiraPositionName("ep01.png");

dofile("media/script/shoot_studio.nut");

if (scene < 10) scene = 10;
Background("media/cg/bg/bg_room.png");

if (scene < 11) {
    Page(201, "数日後、@first_name @last_nameさんに\n二つ目の依頼が届いた。");
    SetClient(kBeachClient);
    SetOrderEpisodeTexture("media/cg/sys/cos/order/episode02.png");
    SetOrderTitleTexture("media/cg/sys/cos/order/title02.png");
    SetOrderDetailText("依頼人：旅行会社（夏の広告）\n場所：海辺（昼か夕方）　テイク：2\n" +
                       "注文：海辺で、元気な夏の写真を。\n明るく夏らしい服装でお願いします。");
    // A game saved from the sheet's question goes on from here.
    SetSavePointName("夏の依頼.png");
    // The sheet lies over the story's scene as it stands now, without the text window.
    HideStoryForScreen();
    sys.SaveGameScreen();
    CallScreen("ORDER");
    scene = 11;
}

if (scene < 12) {
    // The tutorial book before the first plan of her own.
    CallScreen("HELP");
    scene = 12;
}

if (scene < 13) {
    // The places open this time: the studio (no time of day) and the beach by day and in the evening.
    sys.ClearLocationPlaceTime();
    sys.SetLocationPlaceTime("studio", 1, 0, 0, 0);
    sys.SetLocationPlaceTime("beach", 0, 2, 4, 0);
    SetDefaultLocation(1, 2);
    sys.SetTermTakeNum(2);
    LoadHeroine();
    sys.SetGravity(1.0);
    CallScreen("COORDINATE");
    // The dress-up screen locks the system menu; the story opens it again.
    LockMenu(false);
    CommitPublicLocation();
    scene = 13;
}

// The two takes at the places she planned.
while (scene < 15) {
    local take = scene - 12;
    print("take " + take + ": place " + GetLocationPlace(take) + ", time " + GetLocationTime(take));
    // Back from the dress-up screen the shoot starts again from its first take.
    if (!ShootTake(take, SummerShoot)) {
        scene = 13;
        continue;
    }
    scene++;
    if (IsLumiraDownFPS()) break;
}

if (scene < 16) {
    ShowStoryFrame();
    CommitCostumeCoordinateParameter();
    AddAchievedCliant(kBeachClient);
    // The beach of the advertisement: its sky.
    Background("media/cg/bg/bg_sky.png");
    Page(210, "夏の広告の評価は「" + GetFpsLatest_TotalEvaluation() + "」。");
    scene = 16;
}
