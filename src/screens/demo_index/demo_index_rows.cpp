// The rows of the demo screen index, in the order it shows them. Append rows, never reorder: input scripts and
// the README count on their positions. Each row's set-up lives beside the screen it opens.
#include "screens/demo_index/task_demo_index.h"

#include "fps/demo/fps_demo.h"
#include "fps/demo/fps_free_demo.h"
#include "screens/dressup/demo/dressup_demo.h"
#include "screens/system/demo/system_demo.h"
#include "screens/title/demo/title_demo.h"

namespace Tavimora {

// Built on the first call and kept for the rest of the program, so the cursor, the hit test, Pick
// and Render all index the same vector. Positions count from 0 here, while the screen and the
// stderr messages add one: the CONFIG row is index 7 and shows as 8.
const std::vector<DemoIndexRow>& DemoIndexRows() {
    // Rows may share a task name and differ only in label and set-up, as the two SAVELOAD rows do,
    // so a row is known by its position, not by its task. Pick skips a null set-up. The labels are
    // string literals, so the plain pointers stay valid throughout.
    static const std::vector<DemoIndexRow> rows = {
        {"ウィジェットのデモ", nullptr, "UIDEMO"},
        {"右クリックメニュー", nullptr, "MENU"},
        {"セーブの問い合わせ", nullptr, "SAVE"},
        {"ポジション確認", &SetUpSystemDemoStoryIfEmpty, "POSITION"},
        {"バックログ", &SetUpSystemDemoStoryIfEmpty, "BACKLOG"},
        {"セーブ画面 (保存)", &SetUpSystemDemoSaveMode, "SAVELOAD"},
        {"ロード画面 (読込)", &SetUpSystemDemoLoadMode, "SAVELOAD"},
        {"環境設定", nullptr, "CONFIG"},
        {"物語の状態を用意する (バックログ 30 行など)", &SeedSystemDemoStory, "ADV"},
        {"撮影モード（スタジオ）", SetUpStudioShoot, "FPS"},
        {"着せ替え (衣装のみ)", &SetUpDressupDemoCostumeOnly, "COORDINATE"},
        {"着せ替え (撮影 1 テイク)", &SetUpDressupDemoOneTake, "COORDINATE"},
        {"着せ替え (撮影 2 テイク)", &SetUpDressupDemoTwoTakes, "COORDINATE"},
        {"着せ替え (撮影 3 テイク)", &SetUpDressupDemoThreeTakes, "COORDINATE"},
        {"着せ替え (フリー撮影)", &SetUpDressupDemoFreePlay, "COORDINATE"},
        {"着せ替え (撮影済みの依頼人)", &SetUpDressupDemoAchievedClient, "COORDINATE"},
        {"オーダーシート", &SetUpOrderDemo, "ORDER"},
        {"タイトル", nullptr, "TITLE"},
        {"タイトル (全エンディング・セーブあり)", &SetUpTitleDemoProgress, "TITLE"},
        {"名前入力", nullptr, "NAMING"},
        {"依頼人リスト (依頼人 1, 23, 41)", &SetUpTitleDemoClients, "CLIENTLIST"},
        {"エンディングリスト (5 個すべて見た)", &SetUpTitleDemoEndingsAllSeen, "ENDINGLIST"},
        {"エンディングリスト (1 個まだ)", &SetUpTitleDemoEndingsOneUnseen, "ENDINGLIST"},
        {"エンディングリスト (18 個)", &SetUpTitleDemoEighteenEndings, "ENDINGLIST"},
        {"チュートリアル", nullptr, "HELP"},
        {"フリー撮影モード（スタジオ）", &SetUpFreeShoot, "FPS"},
    };
    return rows;
}

}  // namespace Tavimora
