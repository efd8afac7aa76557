// 体験版シナリオの入口。
dofile("media/script/lib.nut");
print("main.nut: start");

MakeSystemObjects();

// The material and costume tables, built once per run; then the player's unlocks and seen marks over them,
// and the extension packs' costumes, which every player may wear.
dofile("media/script/sys_texture.nut");
dofile("media/script/sys_coordinate.nut");
sys.LoadCostumeState();
SetEnabledExtensionCoordiante(true);

// Saved with the slot: where ep01 stands, and the answer of its choice.
scene <- 0;
choice <- 0;
AddScriptIntegerValue("scene");
AddScriptIntegerValue("choice");

if (IsContinueGame()) {
    // Restores the saved globals and names the saved script as the next one.
    ContinueGame();
    return;
}
BeginGame();
sys.SetNextScript("ep01.nut");
