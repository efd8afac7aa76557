// The shooting HUD's five picture sheets (width, height, x, y in texels) and its effect pictures. The game cuts
// the sheets by this table and the demo-media generator draws the demo sheets from it.
#pragma once

#include <cstddef>

#include "gamelib/atlas_row.h"

namespace Tavimora {

// Ends in a slash, and the sheet names below carry no folder, so the two join as they are. The
// effect pictures further down hold their full path instead and must not be put behind this
// folder.
inline constexpr const char* kFpsSheetFolder = "media/cg/sys/fps/";
// The footer (1024 by 81 at y 0) and the frame (1024 by 576 at y 81) fill this sheet's full width
// down to y 657, as 81 + 576 = 657. Its other rows all start at 657 or below, so a taller footer
// or frame would run into them.
inline constexpr const char* kFpsSheet0 = "fps_00.png";
// Number sets run across sheets: "clock_0" to "clock_5" are here and "clock_6" to "clock_9" on the
// next sheet, while "数字_score0" is on the sheet before and 1 to 9 are here. Code that draws a
// number must take the sheet from the row of each digit. Positions cannot be counted on from the
// first digit either: "数字_combo8青" is at x 1002, but "数字_combo9" at x 1001.
inline constexpr const char* kFpsSheet1 = "fps_01.png";
// Four 370 by 370 pictures fill the top left 740 by 740 texels, and the other rows lie right of or
// below that block. The states of one picture can be on different sheets: "cmu_lie" is on
// fps_01.png, "cmu_lie_no" here and "cmu_lie_on" on fps_03.png.
inline constexpr const char* kFpsSheet2 = "fps_02.png";
// Laid out like fps_02.png, with four 370 by 370 pictures in the top left 740 by 740 texels. It
// continues the vital pictures with 04 to 10, after 01 on fps_01.png and 02 and 03 on fps_02.png.
inline constexpr const char* kFpsSheet3 = "fps_03.png";
// The least filled sheet: its six rows end at x 933 (840 + 93) and y 230 (115 + 115), which leaves
// the texels below and to the right free for new rows.
inline constexpr const char* kFpsSheet4 = "fps_04.png";
// Entry i is the sheet with number i in its file name, from fps_00.png at 0 to fps_04.png at 4.
// The atlas rows refer to the constants and not to an index here, so a new sheet needs both a
// constant and an entry in this list.
inline constexpr const char* kFpsSheets[] = {kFpsSheet0, kFpsSheet1, kFpsSheet2, kFpsSheet3, kFpsSheet4};
// Width and height of each sheet in texels. For every row x + width and y + height must stay
// within it; "コンボ数字2" reaches the limit exactly with 931 + 93 = 1024, so it cannot grow or move to
// the right.
inline constexpr int kFpsSheetSize = 1024;

// 156 rows, sheet by sheet.
inline const AtlasRow kFpsHudAtlas[] = {
    // fps_00.png
    {"commugage_MAX使用可", 219, 5, 690, 977, kFpsSheet0},
    {"commugage_MAX通常", 219, 5, 690, 982, kFpsSheet0},
    {"commugage_MINI使用可", 219, 5, 690, 987, kFpsSheet0},
    {"commugage_MINI通常", 219, 5, 690, 992, kFpsSheet0},
    {"ico_allpointshot", 37, 36, 980, 657, kFpsSheet0},
    {"ico_allpointshot青", 37, 36, 980, 693, kFpsSheet0},
    {"ico_RANK", 82, 75, 608, 927, kFpsSheet0},
    {"ico_チャージ", 3, 3, 1017, 671, kFpsSheet0},
    {"ico_％", 25, 26, 860, 997, kFpsSheet0},
    {"カーソル横", 20, 19, 885, 997, kFpsSheet0},
    {"カーソル縦", 19, 20, 608, 1002, kFpsSheet0},
    {"ゲージ_ランプ", 96, 96, 608, 716, kFpsSheet0},
    {"コンボ数字0", 93, 115, 608, 812, kFpsSheet0},
    {"フッター", 1024, 81, 0, 0, kFpsSheet0},
    {"フレーム", 1024, 576, 0, 81, kFpsSheet0},
    {"リザルトヘッダ", 709, 59, 0, 657, kFpsSheet0},
    {"リザルトベース", 608, 288, 0, 716, kFpsSheet0},
    {"リザルト数字_0", 36, 41, 980, 729, kFpsSheet0},
    {"リザルト数字_1", 36, 41, 975, 770, kFpsSheet0},
    {"リザルト数字_2", 36, 41, 975, 811, kFpsSheet0},
    {"リザルト数字_3", 36, 41, 972, 852, kFpsSheet0},
    {"リザルト数字_4", 36, 41, 972, 893, kFpsSheet0},
    {"リザルト数字_5", 36, 41, 972, 934, kFpsSheet0},
    {"リザルト数字_6", 36, 41, 972, 975, kFpsSheet0},
    {"リザルト数字_7", 36, 41, 909, 977, kFpsSheet0},
    {"判定_bad", 271, 80, 709, 657, kFpsSheet0},
    {"判定_good", 271, 80, 704, 737, kFpsSheet0},
    {"判定_great", 271, 80, 701, 817, kFpsSheet0},
    {"判定_perfct", 271, 80, 701, 897, kFpsSheet0},
    {"数字_score0", 27, 32, 945, 977, kFpsSheet0},
    {"時計数字_コロン", 5, 14, 1017, 657, kFpsSheet0},
    {"終了ボタンoff", 170, 18, 690, 997, kFpsSheet0},
    {"終了ボタンon", 170, 18, 0, 1004, kFpsSheet0},
    {"終了ボタンover", 170, 18, 170, 1004, kFpsSheet0},
    // fps_01.png
    {"clock_0", 25, 34, 712, 962, kFpsSheet1},
    {"clock_1", 25, 34, 766, 977, kFpsSheet1},
    {"clock_2", 25, 34, 956, 979, kFpsSheet1},
    {"clock_3", 25, 34, 981, 979, kFpsSheet1},
    {"clock_4", 25, 34, 929, 985, kFpsSheet1},
    {"clock_5", 25, 34, 737, 986, kFpsSheet1},
    {"cmu_down_no", 370, 370, 0, 464, kFpsSheet1},
    {"cmu_lie", 370, 370, 370, 464, kFpsSheet1},
    {"cum_name", 170, 47, 803, 906, kFpsSheet1},
    {"ico_総合得点", 206, 54, 805, 0, kFpsSheet1},
    {"mental_01", 64, 59, 740, 618, kFpsSheet1},
    {"mental_02", 64, 59, 740, 677, kFpsSheet1},
    {"mental_03", 64, 59, 740, 736, kFpsSheet1},
    {"mental_04", 64, 59, 740, 795, kFpsSheet1},
    {"mental_05", 64, 59, 739, 854, kFpsSheet1},
    {"vital_01", 127, 59, 802, 953, kFpsSheet1},
    {"アラートl_一時停止", 356, 172, 0, 834, kFpsSheet1},
    {"アラート_撮影完了", 356, 172, 356, 834, kFpsSheet1},
    {"ズームベース", 65, 154, 740, 464, kFpsSheet1},
    {"リザルト数字_8", 36, 41, 973, 906, kFpsSheet1},
    {"リザルト数字_9", 36, 41, 739, 913, kFpsSheet1},
    {"リザルト数字_score0", 19, 23, 1002, 54, kFpsSheet1},
    {"リザルト数字_score1", 19, 23, 1002, 77, kFpsSheet1},
    {"リザルト数字_score2", 19, 23, 1002, 100, kFpsSheet1},
    {"リザルト数字_score3", 19, 23, 1002, 123, kFpsSheet1},
    {"リザルト数字_score4", 19, 23, 1002, 146, kFpsSheet1},
    {"リザルト数字_score5", 19, 23, 1002, 169, kFpsSheet1},
    {"リザルト数字_score6", 19, 23, 1002, 192, kFpsSheet1},
    {"リザルト数字_score7", 19, 23, 1002, 215, kFpsSheet1},
    {"リザルト数字_score8", 19, 23, 1002, 238, kFpsSheet1},
    {"リザルト数字_score9", 19, 23, 1002, 261, kFpsSheet1},
    {"数字_combo0", 19, 23, 1002, 284, kFpsSheet1},
    {"数字_combo0青", 19, 23, 1002, 307, kFpsSheet1},
    {"数字_combo1", 19, 23, 1002, 330, kFpsSheet1},
    {"数字_combo1青", 19, 23, 1002, 353, kFpsSheet1},
    {"数字_combo2", 19, 23, 1002, 376, kFpsSheet1},
    {"数字_combo2青", 19, 23, 1002, 399, kFpsSheet1},
    {"数字_combo3", 19, 23, 1002, 422, kFpsSheet1},
    {"数字_combo3青", 19, 23, 1002, 445, kFpsSheet1},
    {"数字_combo4", 19, 23, 1002, 468, kFpsSheet1},
    {"数字_combo4青", 19, 23, 1002, 491, kFpsSheet1},
    {"数字_combo5", 19, 23, 1002, 514, kFpsSheet1},
    {"数字_combo5青", 19, 23, 1002, 537, kFpsSheet1},
    {"数字_combo6", 19, 23, 1002, 560, kFpsSheet1},
    {"数字_combo6青", 19, 23, 1002, 583, kFpsSheet1},
    {"数字_combo7", 19, 23, 1002, 606, kFpsSheet1},
    {"数字_combo7青", 19, 23, 1002, 629, kFpsSheet1},
    {"数字_combo8", 19, 23, 1002, 652, kFpsSheet1},
    {"数字_combo8青", 19, 23, 1002, 675, kFpsSheet1},
    {"数字_combo9", 19, 23, 1001, 698, kFpsSheet1},
    {"数字_combo9青", 19, 23, 1001, 721, kFpsSheet1},
    {"数字_score1", 27, 32, 712, 834, kFpsSheet1},
    {"数字_score2", 27, 32, 712, 866, kFpsSheet1},
    {"数字_score3", 27, 32, 712, 898, kFpsSheet1},
    {"数字_score4", 27, 32, 775, 913, kFpsSheet1},
    {"数字_score5", 27, 32, 712, 930, kFpsSheet1},
    {"数字_score6", 27, 32, 775, 945, kFpsSheet1},
    {"数字_score7", 27, 32, 973, 947, kFpsSheet1},
    {"数字_score8", 27, 32, 929, 953, kFpsSheet1},
    {"数字_score9", 27, 32, 739, 954, kFpsSheet1},
    {"時計ベース", 805, 464, 0, 0, kFpsSheet1},
    {"評価A", 197, 213, 805, 54, kFpsSheet1},
    {"評価B", 197, 213, 805, 267, kFpsSheet1},
    {"評価C", 197, 213, 805, 480, kFpsSheet1},
    {"評価D", 197, 213, 804, 693, kFpsSheet1},
    // fps_02.png
    {"clock_6", 25, 34, 997, 352, kFpsSheet2},
    {"clock_7", 25, 34, 997, 386, kFpsSheet2},
    {"clock_8", 25, 34, 997, 420, kFpsSheet2},
    {"clock_9", 25, 34, 997, 454, kFpsSheet2},
    {"cmu_lie_no", 370, 370, 0, 0, kFpsSheet2},
    {"cmu_pose", 370, 370, 370, 0, kFpsSheet2},
    {"cmu_sit", 370, 370, 0, 370, kFpsSheet2},
    {"cmu_sit_no", 370, 370, 370, 370, kFpsSheet2},
    {"face_level01", 70, 68, 937, 80, kFpsSheet2},
    {"face_level02", 70, 68, 937, 148, kFpsSheet2},
    {"face_level03", 70, 68, 937, 216, kFpsSheet2},
    {"face_sad", 70, 68, 937, 284, kFpsSheet2},
    {"ico_コーディネート評価", 332, 54, 0, 912, kFpsSheet2},
    {"sait", 191, 191, 740, 719, kFpsSheet2},
    {"sait_commu", 355, 264, 356, 740, kFpsSheet2},
    {"text_コンボ", 120, 40, 0, 966, kFpsSheet2},
    {"vital_02", 127, 59, 711, 910, kFpsSheet2},
    {"vital_03", 127, 59, 838, 949, kFpsSheet2},
    {"アラート_撮影開始", 356, 172, 0, 740, kFpsSheet2},
    {"コンボ数字1", 93, 115, 931, 719, kFpsSheet2},
    {"コンボ数字2", 93, 115, 931, 834, kFpsSheet2},
    {"ズームマスク", 60, 132, 937, 352, kFpsSheet2},
    {"判定_poor", 271, 80, 740, 0, kFpsSheet2},
    {"評価S", 197, 213, 740, 80, kFpsSheet2},
    {"評価SS", 197, 213, 740, 293, kFpsSheet2},
    {"評価台座", 197, 213, 740, 506, kFpsSheet2},
    // fps_03.png
    {"bt_commuON", 122, 138, 867, 685, kFpsSheet3},
    {"cmu_lie_on", 133, 145, 882, 132, kFpsSheet3},
    {"cmu_pose_on", 133, 145, 740, 142, kFpsSheet3},
    {"cmu_sit_on", 133, 145, 873, 277, kFpsSheet3},
    {"cmu_stand", 370, 370, 0, 0, kFpsSheet3},
    {"cmu_stand_no", 370, 370, 370, 0, kFpsSheet3},
    {"cmu_stand_on", 133, 145, 740, 287, kFpsSheet3},
    {"cmu_talk", 370, 370, 0, 370, kFpsSheet3},
    {"cmu_talk_no", 370, 370, 370, 370, kFpsSheet3},
    {"cmu_talk_on", 133, 145, 873, 422, kFpsSheet3},
    {"vital_04", 127, 59, 740, 432, kFpsSheet3},
    {"vital_05", 127, 59, 740, 491, kFpsSheet3},
    {"vital_06", 127, 59, 740, 550, kFpsSheet3},
    {"vital_07", 127, 59, 867, 567, kFpsSheet3},
    {"vital_08", 127, 59, 740, 609, kFpsSheet3},
    {"vital_09", 127, 59, 867, 626, kFpsSheet3},
    {"vital_10", 127, 59, 740, 668, kFpsSheet3},
    {"word_drink", 327, 215, 0, 740, kFpsSheet3},
    {"word_lie", 327, 215, 327, 740, kFpsSheet3},
    {"ゲージ_ベースプ", 142, 142, 740, 0, kFpsSheet3},
    {"コミュゲージベース", 135, 132, 882, 0, kFpsSheet3},
    {"コンボ数字3", 93, 115, 850, 823, kFpsSheet3},
    {"コンボ数字4", 93, 115, 654, 837, kFpsSheet3},
    {"コンボ数字5", 93, 115, 747, 837, kFpsSheet3},
    {"ズームボール", 110, 110, 740, 727, kFpsSheet3},
    // fps_04.png
    {"word_sitdown", 327, 215, 0, 0, kFpsSheet4},
    {"word_standup", 327, 215, 327, 0, kFpsSheet4},
    {"コンボ数字6", 93, 115, 654, 0, kFpsSheet4},
    {"コンボ数字7", 93, 115, 747, 0, kFpsSheet4},
    {"コンボ数字8", 93, 115, 840, 0, kFpsSheet4},
    {"コンボ数字9", 93, 115, 654, 115, kFpsSheet4},
};

// The effect pictures of the HUD's effect groups: texture key, path, and the size the demo pictures have (the
// level-up burst centres its sprites by the texture's own size).
struct FpsEffectPicture {
    // In each row the key equals the file name in the path without ".png"; keep the two in step
    // when a picture is renamed.
    const char* key;
    // The whole path from "media/" on, extension included, unlike the sheet names, which need
    // kFpsSheetFolder in front.
    const char* path;
    // For the clock's flash this size has to fit kClockFlashX and kClockFlashY: 814 + 196 / 2 =
    // 912 and 10 + 78 / 2 = 49, which is the middle of 844..980 and of 32..66. A picture of
    // another size needs another place, or the flash grows about a point beside the digits.
    int w, h;
};

// The clock's flash stands at this place, and grows about its picture's middle: the demo picture's size puts that
// middle on the middle of the clock's digits (844..980, 32..66), so that the flash stays round the clock's plate.
inline constexpr int kClockFlashX = 814, kClockFlashY = 10;

inline constexpr FpsEffectPicture kFpsEffectPictures[] = {
    {"timeup_ef02", "media/cg/ef/timeup_ef02.png", 196, 78},
    {"lvup_ef03", "media/cg/ef/lvup_ef03.png", 256, 256},
    {"lvup_ef04", "media/cg/ef/lvup_ef04.png", 128, 128},
    {"lvup_ef05", "media/cg/ef/lvup_ef05.png", 192, 192},
    {"lvup_ef06", "media/cg/ef/lvup_ef06.png", 256, 48},
    {"lvup_ef07", "media/cg/ef/lvup_ef07.png", 384, 216},
};

}  // namespace Tavimora
