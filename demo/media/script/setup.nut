// 体験版シナリオの準備: システムのオブジェクト、衣装と材質の表、依頼人とエンディング、保存する変数。
// Included by main.nut (and by the tests' story-first main.nut); every run of main.nut passes through it.
dofile("media/script/lib.nut");
print("main.nut: start");

MakeSystemObjects();

// The material and costume tables, built once per run; then the player's unlocks and seen marks over them,
// and the extension packs' costumes, which every player may wear.
dofile("media/script/sys_texture.nut");
dofile("media/script/sys_coordinate.nut");
sys.LoadCostumeState();
SetEnabledExtensionCoordiante(true);

// Saved with the slot: where the current episode stands, and the answer of ep01's choice.
scene <- 0;
choice <- 0;
AddScriptIntegerValue("scene");
AddScriptIntegerValue("choice");

RegisterWorld();

