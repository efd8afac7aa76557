// The free shooting mode's two picture sheets, its viewfinder rows, its action panel controls, and the names of
// its pose and talk entries. The game cuts the sheets by these tables and the demo-media generator draws the
// demo sheets and the entry pictures from them.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "gamelib/atlas_row.h"

namespace Tavimora {

inline constexpr const char* kFreeFolder = "media/cg/sys/free/";
inline constexpr const char* kFreeSheet0 = "free_00.png";
inline constexpr const char* kFreeSheet1 = "free_01.png";
inline constexpr const char* kFreeSheets[] = {kFreeSheet0, kFreeSheet1};
inline constexpr int kFreeSheetSize = 1024;

// A viewfinder row and where it is placed on the screen (the zoom mask: where its mask area goes).
struct FreeOverlayRow {
    AtlasRow row;
    int px, py;
};

inline const FreeOverlayRow kFreeOverlayRows[] = {
    {{"sait", 51, 50, 249, 681, kFreeSheet0}, 487, 263},
    {{"カーソル横", 20, 19, 662, 701, kFreeSheet0}, 489, 52},
    {{"カーソル縦", 19, 20, 682, 701, kFreeSheet0}, 891, 287},
    {{"ゲージ_free", 142, 142, 520, 657, kFreeSheet0}, 14, 16},
    {{"ズームベース", 65, 154, 124, 681, kFreeSheet0}, 920, 211},
    {{"ズームボール", 110, 110, 910, 657, kFreeSheet0}, 867, 233},
    {{"ズームマスク", 60, 132, 189, 681, kFreeSheet0}, 930, 221},
    {{"フッター_free", 1024, 81, 0, 0, kFreeSheet0}, 0, 495},
    {{"フレーム", 1024, 576, 0, 81, kFreeSheet0}, 0, 0},
    {{"時計ベース_free", 805, 464, 0, 0, kFreeSheet1}, 203, 15},
};
inline constexpr const char* kFreeZoomMask = "ズームマスク";
// The HUD render list, in drawing order (the zoom mask's entry is the mask itself).
inline constexpr const char* kFreeRenderOrder[] = {"フレーム",     "フッター_free", "時計ベース_free", "ズームマスク",
                                                   "ズームベース", "ズームボール",  "sait",            "カーソル横",
                                                   "カーソル縦",   "ゲージ_free"};
inline constexpr const char* kFreeIndicators[] = {"カーソル横", "カーソル縦", "ズームボール"};

// The action panel frame: the list mask, the panel base and the scroll bar (rectangles x, y, w, h).
inline const AtlasRow kFreeListMask{"リストマスク", 303, 389, 314, 464, kFreeSheet1};
inline constexpr int kFreeListMaskAt[2] = {0, 104};
inline const AtlasRow kFreePanelBase{"アクションベース", 314, 476, 0, 464, kFreeSheet1};
inline constexpr int kFreePanelBaseAt[2] = {0, 27};
inline const AtlasRow kFreeScrollBar{"スクロールバー", 9, 336, 504, 681, kFreeSheet0};
inline constexpr int kFreeScrollBarAt[2] = {289, 130};

// A button on "free_00.png": its tab (-1: none), name, position and off, over and on rectangles.
struct FreeButtonRow {
    int tab;
    const char* name;
    int x, y;
    std::array<int, 4> off, over, on;
    bool label;  // the on rectangle doubles as its label, shown while the button is marked
};

inline constexpr FreeButtonRow kFreePanelButtons[] = {
    {0, "bt_change", 311, 99, {300, 681, 34, 135}, {368, 681, 34, 135}, {334, 681, 34, 135}, true},
    {1, "bt_change", 311, 234, {402, 681, 34, 135}, {470, 681, 34, 135}, {436, 681, 34, 135}, true},
    {1, "bt_slider", 286, 128, {815, 701, 17, 68}, {849, 701, 17, 68}, {832, 701, 17, 68}, true},
    {1, "bt_up", 284, 109, {701, 701, 19, 18}, {739, 701, 19, 18}, {720, 701, 19, 18}, false},
    {1, "bt_down", 284, 469, {758, 701, 19, 18}, {796, 701, 19, 18}, {777, 701, 19, 18}, false},
};
inline constexpr FreeButtonRow kFreeExitButton = {
    -1, "exit", 191, 506, {662, 657, 124, 44}, {0, 681, 124, 44}, {786, 657, 124, 44}, false};
// Every pose and talk entry is a button with these rectangles; the on one is its label.
inline constexpr FreeButtonRow kFreeEntryButton = {
    -1, "entry", 0, 0, {300, 400, 260, 24}, {260, 657, 260, 24}, {0, 657, 260, 24}, true};

// The lists: first row, row height, and the place of the selected pose's caption.
inline constexpr int kFreeListX = 14;
inline constexpr int kFreeListTop = 118;
inline constexpr int kFreeRowHeight = 24;
inline constexpr int kFreeVisibleRows = 15;
inline constexpr int kFreeCaptionAt[2] = {747, 530};
inline constexpr int kFreeLocationAt[2] = {17, 73};

// Entry pictures: "pose/txt_" + name + ".png", "talk/txt_" + name + ".png", "back/" + place picture.
inline constexpr const char* kFreeLevel1Poses[] = {"poseLv1_stand01", "poseLv1_stand02", "poseLv1_stand03",
                                                   "poseLv1_sit01",   "poseLv1_sit02",   "poseLv1_sit03",
                                                   "poseLv1_lie01",   "poseLv1_lie02",   "poseLv1_lie03"};
inline constexpr const char* kFreeLockedPoses[] = {"poseLv2_off", "poseLv3_off"};

// A place's picture and its level-2 and level-3 pose names (stand, sit, lie).
struct FreePlace {
    const char* place;
    const char* picture;
    const char* poses[2][3];
};

inline constexpr FreePlace kFreePlaces[] = {
    {"beach", "locaname_beach.png", {{"beachLv2_stand", "beachLv2_sit", "beachLv2_lie"}, {"beachLv3_stand", "beachLv3_sit", "beachLv3_lie"}}},
    {"cafe", "locaname_cafe.png", {{"cafeLv2_stand", "cafeLv2_sit", "cafeLv2_lie"}, {"cafeLv3_stand", "cafeLv3_sit", "cafeLv3_lie"}}},
    {"event", "locaname_event.png", {{"eventLv2_stand", "eventLv2_sit", "eventLv2_lie"}, {"eventLv3_stand", "eventLv3_sit", "eventLv3_lie"}}},
    {"park", "locaname_park.png", {{"parkLV2_stand", "parkLV2_sit", "parkLV2_lie"}, {"parkLV3_stand", "parkLV3_sit", "parkLV3_lie"}}},
    {"room", "locaname_room.png", {{"roomLv2_stand", "roomLv2_sit", "roomLv2_lie"}, {"roomLv3_stand", "roomLv3_sit", "roomLv3_lie"}}},
    {"school", "locaname_school.png", {{"schoolLv2_stand", "schoolLv2_sit", "schoolLv2_lie"}, {"schoolLv3_stand", "schoolLv3_sit", "schoolLv3_lie"}}},
    {"studio", "locaname_studio.png", {{"studioLv2_stand", "studioLv2_sit", "studioLv2_lie"}, {"studioLv3_stand", "studioLv3_sit", "studioLv3_lie"}}},
};
// A place outside the table shows the studio's picture and pose names.
inline constexpr int kFreeDefaultPlace = 6;
inline constexpr const char* kFreeLiveStage = "livestage";

inline constexpr int kFreeBaseTalks = 20;
inline constexpr int kFreeExtraTalks = 10;
inline constexpr const char* kFreeLockedTalk = "talk_off";
inline constexpr const char* kFreeExtraTalkEnding = "z01";

// The name of talk entry `index` (0..29): "talkbase001".."talkbase020", then "talkex001".."talkex010" once the
// extra talks are open, else "talk_off".
inline std::string FreeTalkName(int index, bool extraTalks) {
    char name[32];
    if (index < kFreeBaseTalks) std::snprintf(name, sizeof name, "talkbase%03d", index + 1);
    else if (extraTalks) std::snprintf(name, sizeof name, "talkex%03d", index - kFreeBaseTalks + 1);
    else std::snprintf(name, sizeof name, "%s", kFreeLockedTalk);
    return name;
}

// The screenshot: the viewfinder's 4:3 area of the virtual screen.
inline constexpr int kFreeShotArea[4] = {232, 78, 560, 420};

}  // namespace Tavimora
