/*
 * Seeds fixed progress into the app state, one function for each demo case. The ending cases go
 * through RegisterEndings, which empties the registered list first, while the client case only
 * adds. Each returns 0, except that SetUpTitleDemoProgress gives -1 when its save fails.
 */
#include "screens/title/demo/title_demo.h"

#include <string>

#include "app/app.h"
#include "app/app_state.h"

namespace Tavimora {

namespace {

const char* const kEndingNames[18] = {"a01", "b01", "c01", "d01", "e01", "a02", "b02", "c02", "d02",
                                      "e02", "a03", "b03", "c03", "d03", "e03", "y01", "y02", "z01"};

// Ids run from 1 and the first "cleared" names also count as seen; count must not exceed the 18
// names.
void RegisterEndings(CAppState* state, int count, int cleared) {
    state->ClearEndingList();
    for (int i = 0; i < count; ++i) {
        state->AddEnding(i + 1, kEndingNames[i], std::string("エンディング ") + std::to_string(i + 1) + " の説明です。");
        if (i < cleared) state->AddClearEnding(kEndingNames[i]);
    }
}

}  // namespace

int SetUpTitleDemoProgress(CApp* app) {
    RegisterEndings(app->GetAppState(), 18, 18);
    // Saves only if no save exists yet, so existing ones are left alone.
    if (app->GetAppState()->GetSaveCount() == 0 && app->SaveToSlot(1) < 0) return -1;
    return 0;
}

int SetUpTitleDemoClients(CApp* app) {
    CAppState* state = app->GetAppState();
    struct Seed {
        int id;
        unsigned combo, clientScore, score;
        const char* grade;
        const char* comment;
    };
    // Client 23 is the first whose order strip lies on the second sheet, and 41 is the last
    // client.
    const Seed seeds[] = {
        {1, 0, 0, 1200, "SS", "はじめての依頼人。スタジオでの撮影を希望。"},
        {23, 105, 87, 45210, "A", "海辺で夏らしい一枚を、とのこと。"},
        {41, 7, 12, 3050, "D", "最後の依頼人。夜の街での撮影。"},
    };
    for (const Seed& s : seeds) {
        state->AddCliant(s.id, "依頼人", "依頼", s.comment, "", "", "");
        state->AddAchievedCliant(s.id, s.combo, s.clientScore, s.score, s.grade);
    }
    return 0;
}

int SetUpTitleDemoEndingsAllSeen(CApp* app) {
    RegisterEndings(app->GetAppState(), 5, 5);
    return 0;
}

int SetUpTitleDemoEndingsOneUnseen(CApp* app) {
    // The fifth ending's name is one no seed clears.
    CAppState* state = app->GetAppState();
    RegisterEndings(state, 4, 4);
    state->AddEnding(5, "x01", "まだ見ていないエンディングです。");
    return 0;
}

int SetUpTitleDemoEighteenEndings(CApp* app) {
    RegisterEndings(app->GetAppState(), 18, 18);
    return 0;
}

}  // namespace Tavimora
