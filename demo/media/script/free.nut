// フリーモード: 着せ替え(3)と撮影(4)。
// Free dress-up opens the dress-up screen in free play, planning one take in the studio; its start button goes on
// to the free shooting mode, where pictures go to the picture folder. Both come back to the title. The shoot
// plays on the set of the place take 1 names (which its action panel shows): the studio, or the beach when the
// last planning of the story chose it.
dofile("media/script/shoot_studio.nut");

local item = GetSelectTitleItem();
SetFreeFpsMode(1);
// The free modes serve no client, also after the story made one current.
SetClient(kNoClient);
LoadHeroine();
local shoot = item == 4;
if (item == 3) {
    sys.SetTermTakeNum(1);
    sys.ClearLocationPlaceTime();
    sys.SetLocationPlaceTime("studio", 1, 0, 0, 0);
    // The planning starts at the studio (place 8, any time), whatever place the story planned last.
    SetDefaultLocation(8, 1);
    CallScreen("COORDINATE");
    shoot = IsBeginFPS();
}
if (shoot) {
    StudioShoot(1, 60000);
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
    CallScreen("FPS");
}
SetFreeFpsMode(0);
if (HasGlobal("lumira")) ::lumira = null;
sys.SetNextScript("title.nut");
