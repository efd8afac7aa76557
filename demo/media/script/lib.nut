// 体験版シナリオの共通関数。
// The system objects live in the root table: sys (TavimoraSys), adv (AdvSys) and win (the text window).

function HasGlobal(name) {
    return name in getroottable();
}

// Makes the system objects once per run; "AdvSys" is the name the text window looks for.
function MakeSystemObjects() {
    ::sys <- TavimoraSys("TavimoraSys");
    if (HasGlobal("AdvSys")) {
        ::adv <- AdvSys("AdvSys");
        adv.Init();
    }
    if (HasGlobal("AdvTextSystem")) {
        ::win <- AdvTextSystem("AdvText");
        win.SetFont("black28");
        win.SetTextBoxSize(800, 120);
        // The first line stands 32 pixels into the base (which starts at 400), so that a ruby over it (10
        // pixels above the line) lies on the base, clear of the picture's edge above it.
        win.SetPosition(112, 432);
        win.SetPriority(100);
        // Lines read before are drawn pale blue.
        win.SetReadTextColor(0.7, 0.85, 1.0, 1.0);
    }
}

// The text window's base and system buttons: shown under the story, gone for the title and the free modes
// (the adventure task starts the buttons below the screen). The base is a band of ink the lines stand on over
// any background; it hides with the window.
function ShowStoryFrame() {
    if (!HasGlobal("adv")) return;
    adv.MoveSystemButton(500, 529, 0);
    if (!HasGlobal("winbase") || winbase == null) {
        ::winbase <- Sprite("winbase");
        winbase.CreateColorRGB(0, 400, 1024, 176, 46, 42, 64);
        winbase.SetHidable(1);
        winbase.SetPriority(90);
    }
    winbase.Fade(300, 650, 0, 0);
}
function HideStoryFrame() {
    if (!HasGlobal("adv")) return;
    adv.MoveSystemButton(0, 576, 0);
    if (HasGlobal("winbase")) ::winbase = null;
}

// Before a screen that lies over a picture of the story (SaveGameScreen, then the order sheet and the
// dress-up screen): the story's frame and its text go, and one frame is drawn without them, so that the
// picture shows the scene alone. The next page shows the text window again (ShowStoryFrame brings the base).
function HideStoryForScreen() {
    HideStoryFrame();
    if (!HasGlobal("adv")) return;
    if (HasGlobal("win")) win.Fade(0, 0, 0, 0);
    adv.WaitTime(0);
    suspend();
}

// The picture behind the story (media/cg/bg/): it fades in over fadeMs (500 ms unless given) while the story
// goes on, in place of the one before. Background(null) takes it away.
function Background(path, fadeMs = 500) {
    if (path == null) {
        if (HasGlobal("bg")) ::bg = null;
        return;
    }
    ::bg <- Sprite("bg");
    bg.Create(0, 0, path);
    bg.SetPriority(-100);
    bg.Fade(fadeMs, 1000, 0, 0);
}

// Shows one page and waits until the player turns it.
function Page(id, text) {
    if (HasGlobal("win")) {
        win.TextOut(id, text);
        suspend();
    } else {
        print(text);
    }
}

// A line of the narrator that stays in the window while the game waits for something else (the interaction
// mode's choice); the script does not wait for it to be read.
function Prompt(id, text) {
    if (!HasGlobal("win")) return;
    win.SetFont("black28");
    win.TextOut(id, text);
}

// Offers two answers and returns the one picked (1 or 2).
function Choose(first, second) {
    if (!HasGlobal("adv")) return 1;
    adv.NormalChoiceInit(2);
    adv.NormalChoiceCreate(first, 1);
    adv.NormalChoiceCreate(second, 2);
    adv.NormalChoiceStart();
    suspend();
    local picked = adv.NormalChoiceEnd();
    return picked == 2 ? 2 : 1;
}

// Offers three answers and returns the one picked (1 to 3).
function Choose3(first, second, third) {
    adv.NormalChoiceInit(3);
    adv.NormalChoiceCreate(first, 1);
    adv.NormalChoiceCreate(second, 2);
    adv.NormalChoiceCreate(third, 3);
    adv.NormalChoiceStart();
    suspend();
    local picked = adv.NormalChoiceEnd();
    return picked < 1 ? 1 : picked;
}

// Waits for a click, Return or the wheel.
function WaitKey() {
    adv.WaitKey();
    suspend();
}

// Waits for ms milliseconds (not in skip mode).
function WaitTime(ms) {
    adv.WaitTime(ms);
    suspend();
}

// The demo's clients (their requests and base scores), its endings and its rank thresholds: kept by the
// system state for the run, registered again by every run of main.nut.
// Each client names its portrait and request card for the dress-up screen (pictures below media/cg/sys/cos/);
// kNoClient is the current client of the free modes, which have none: no pictures.
const kNoClient = 0;
const kStudioClient = 11;
const kBeachClient = 12;
function RegisterWorld() {
    AddCliant(kNoClient, "", "", "", "", "", "");
    AddCliant(kStudioClient, "編集者", "雑誌の撮影", "スタジオで、春らしい写真を一枚。", "client/client011.png", "",
              "client/request011.png");
    sys.AddClientParameter(kStudioClient, 0, 0, 0, 90);
    AddCliant(kBeachClient, "旅行会社", "夏の広告", "海辺で、元気な夏の写真を。", "client/client012.png", "",
              "client/request012.png");
    sys.AddClientParameter(kBeachClient, 2, 0, 1, 85);
    // The endings gallery finds each ending by its place in this list: the ids count from 0 in the same order.
    AddEnding(0, "a01", "はじめての撮影を終えて、ふたりは海を見た。");
    AddEnding(1, "b01", "まだ見ぬ、もうひとつの結末。");
    foreach (rank in [["SS", 6000], ["S", 4500], ["A", 3000], ["B", 1500], ["C", 500]])
        SetRankParameter(rank[0], rank[1]);
    // Her sip of the break plays without the hair and skirt physics.
    sys.AddPhysxOffMotion("break_sip");
}

// The story's scenes are in centimetres; her model is 9.5 units to the centimetre (the 1/100 of the dress-up
// screen and the shoots makes her 15.7 units tall there), so a model of her stands in a scene at 1 / 9.5.
function StoryScale(model) {
    local s = 1.0 / 9.5;
    model.Scale(0, s, s, s, 0, 0);
}

// The heroine as the dress-up screen and the shoots take her: loaded once, in the demo's base clothes.
function LoadHeroine() {
    if (HasGlobal("lumira") && lumira != null) return;
    local folder = "media/3d/st/lumira/";
    ::lumira <- Model("LUMIRA");
    lumira.LoadModel(folder + "lumira_base.mdl");
    lumira.LoadMesh(folder + "lumira_limbs.mdl", 1);
    lumira.RemoveCoordinate(15);
    foreach (key in ["in_tshirt", "bo_pantshot", "hair_normal"]) {
        local part = folder + "coordinate/" + key + "/" + key;
        lumira.AttachCoordinate(part + ".mdl", part + "_00a", 0);
    }
    lumira.Remake();
    StoryScale(lumira);
}

// Opens a screen by its name and waits until it has closed.
function CallScreen(name) {
    sys.CallTask(name);
    suspend();
}
