/*
 * Fills the app's game state with a fixed sample story and sets the save mode flag, so that the
 * in-game screens have something to show. SeedSystemDemoStory clears the history before adding its
 * lines, so seeding twice does not double it, while SetUpSystemDemoStoryIfEmpty leaves an existing
 * history as it is.
 */
#include "screens/system/demo/system_demo.h"

#include <string>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"

namespace Tavimora {

namespace {

constexpr int kSeedLines = 30;
const char* const kLines[] = {
    "今日は海辺で撮影の日だ。",       "「おはようございます！」",     "彼女は元気に手を振った。",
    "空は青く、風が気持ちいい。",     "「カメラの準備はできた？」",   "機材を確かめてうなずく。",
    "「じゃあ、始めましょう」",       "波の音が近くに聞こえる。",     "「この服、似合ってますか？」",
    "よく似合っていると答えた。",
};
const char* const kVoices[] = {
    "media/voice/demo/backlog_01.ogg",
    "media/voice/demo/backlog_02.ogg",
    "media/voice/demo/backlog_03.ogg",
};

}  // namespace

int SeedSystemDemoStory(CApp* app) {
    CAppGameState* game = app->GetGameState();
    game->ClearBacklog();
    for (int i = 0; i < kSeedLines; ++i) {
        // Indexes 1, 4, 7 and so on are spoken lines. The odd ones among them, 1, 7, 13, 19 and
        // 25, get a voice, and i / 6 gives them files 0, 1, 2, 0 and 1.
        const int kind = i % 3 == 1 ? 0 : 1;  // 0: a character's line, else narration
        const std::string voice = kind == 0 && i % 2 == 1 ? kVoices[(i / 6) % 3] : "";
        game->AddBacklogText(kind, kLines[i % 10], voice);
    }
    game->SetEpisodeName("Episode1.png");
    game->SetSavePointName("海辺にて.png");
    game->SetLumiraPositionName("ep01.png");
    game->SetParameter_Mainstream(20);
    game->SetParameter_Subculture(60);
    game->SetParameter_Active(50);
    game->SetParameter_Passive(10);
    return 0;
}

int SetUpSystemDemoStoryIfEmpty(CApp* app) {
    if (app->GetGameState()->GetBacklog().empty()) SeedSystemDemoStory(app);
    return 0;
}

int SetUpSystemDemoSaveMode(CApp* app) {
    app->GetAppState()->SetSaveMode(1);
    return 0;
}

int SetUpSystemDemoLoadMode(CApp* app) {
    app->GetAppState()->SetSaveMode(0);
    return 0;
}

}  // namespace Tavimora
