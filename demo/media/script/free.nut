// フリーモード: 着せ替え(3)と撮影(4)。
// Free dress-up opens the dress-up screen in free play, planning one take in the studio; its start button goes on
// to the free shooting mode, where pictures go to the picture folder. Both come back to the title. The shoot
// plays on the set of the place take 1 names (which its action panel shows): the studio, or the beach when the
// last planning of the story chose it.
dofile("media/script/shoot_studio.nut");

// The talk list's lines: an entry speaks the talk line of its place in the list at the current level, so each
// level gets the list's thirty lines in its order (their pictures show the player's words; she answers with one
// of the two replies, and her face with it).
function FreeTalks() {
    sys.ClearFpsTalk();
    local replies = ["voice/fps/talk_reply_a", "voice/fps/talk_reply_b"];
    for (local level = 1; level <= 3; level++) {
        for (local i = 0; i < 30; i++) {
            local name = i < 20 ? format("talkbase%03d", i + 1) : format("talkex%03d", i - 19);
            sys.AddFpsTalk(level, "media/cg/sys/free/talk/txt_" + name + ".png", replies[i % 2]);
        }
    }
}

local item = GetSelectTitleItem();
SetFreeFpsMode(1);
// The free modes serve no client, also after the story made one current.
SetClient(kNoClient);
local shoot = item == 4;
if (item == 3) {
    sys.SetTermTakeNum(1);
    sys.ClearLocationPlaceTime();
    sys.SetLocationPlaceTime("studio", 1, 0, 0, 0);
    // The planning starts at the studio (place 8, any time), whatever place the story planned last.
    SetDefaultLocation(8, 1);
    // The dress-up screen lies over the picture of the screen taken last: the studio, shown alone for one frame
    // and taken, not the story's last scene (nor nothing, in a run that has told no story yet). She is not in
    // the story's scene while it is taken: a model of her there is drawn wherever the story left its camera
    // (after the story, beside the live heroine of the screen, in the picture for good), so she comes after it.
    if (HasGlobal("lumira")) ::lumira = null;
    Background("media/cg/bg/bg_studio.png", 0);
    adv.WaitTime(0);
    suspend();
    sys.SaveGameScreen();
    LoadHeroine();
    CallScreen("COORDINATE");
    Background(null);
    shoot = IsBeginFPS();
}
if (shoot) {
    LoadHeroine();
    StudioShoot(1, 60000);
    FreeCamera();
    FreePoses();
    sys.SetFpsFreeMode(1);
    sys.ClearTarget();
    for (local level = 1; level <= 3; level++) {
        for (local pose = 1; pose <= 3; pose++) sys.ClearTargetGroup(level, pose);
    }
    sys.ClearFpsSubTargetGroup();
    // Place 1 is the beach, time 3 the evening.
    if (GetLocationPlace(1) == 1) {
        dofile("media/script/shoot_beach.nut");
        BeachStage(GetLocationTime(1) == 3);
    }
    FreeTalks();
    CallScreen("FPS");
}
SetFreeFpsMode(0);
if (HasGlobal("lumira")) ::lumira = null;
sys.SetNextScript("title.nut");
