// What the title's buttons say, by the row names of the sheet (without their state): the demo's own words for
// each item's role. The guides show the name of the group they stand for. The README names the buttons by
// these words.
#pragma once

namespace DemoMedia {

struct TitleLabel {
    const char* row;
    const char* label;
};

inline constexpr TitleLabel kTitleLabels[] = {
    {"game", "ゲーム"},         {"free", "フリー"},         {"list", "リスト"},
    {"name", "名前"},           {"config", "設定"},         {"exit", "おわる"},
    {"game_latest", "続きから"}, {"game_load", "ロード"},    {"game_new", "最初から"},
    {"free_coord", "着せ替え"}, {"free_start", "撮影"},     {"list_client", "依頼人"},
    {"list_ending", "エンディング"}, {"guide_game", "ゲーム"}, {"guide_free", "フリー"},
    {"guide_list", "リスト"},   {"linernotes", "ライナーノーツ"}, {"naming_confirm", "決定"},
};

}  // namespace DemoMedia
