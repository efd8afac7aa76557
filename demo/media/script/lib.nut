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
        adv.MoveSystemButton(500, 529, 0);
    }
    if (HasGlobal("AdvTextSystem")) {
        ::win <- AdvTextSystem("AdvText");
        win.SetFont("black28");
        win.SetTextBoxSize(800, 120);
        win.SetPosition(112, 420);
        win.SetPriority(100);
        // Lines read before are drawn pale blue.
        win.SetReadTextColor(0.7, 0.85, 1.0, 1.0);
    }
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
