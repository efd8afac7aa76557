#include "system_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "screens/dressup/dressup_atlas.h"
#include "screens/system/backlog_atlas.h"
#include "screens/system/config_atlas.h"
#include "screens/system/menu_atlas.h"
#include "screens/system/order_sheet.h"
#include "screens/system/save_load_atlas.h"
#include "story_media.h"

namespace DemoMedia {

namespace {

template <std::size_t N>
SystemPicture Sheet(const char* path, int size, const Tavimora::AtlasRow (&rows)[N]) {
    return {path, size, size, std::vector<Tavimora::AtlasRow>(rows, rows + N)};
}

// One labelled piece of its own size.
SystemPicture Piece(const std::string& path, int w, int h, const std::string& label) {
    return {path, w, h, {Tavimora::AtlasRow{label, w, h, 0, 0, ""}}};
}

using DemoLook::Rgb;
using DemoLook::Surface;
using Tavimora::AtlasRow;

bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// An arrow pointing left (-1) or right (1) in the rectangle.
void Arrow(Surface& s, int x, int y, int w, int h, int direction, Rgb colour) {
    const float cx = float(x) + float(w) / 2.0f, cy = float(y) + float(h) / 2.0f;
    const float half = float(std::min(w, h)) * 0.28f;
    const float tip = cx + float(direction) * half, back = cx - float(direction) * half;
    DemoLook::Triangle(s, back, cy - half, back, cy + half, tip, cy, colour);
}

// ---- The settings screen ----

// The height of an item's card on a page's base, from the top of the item's button.
constexpr int kConfigCardH = 82;
// The width of the tab strip's two narrow ends: the "default" tab (from x 0) and the costume button (from x 962).
constexpr int kConfigNarrowTabW = 62;

// What the settings' tabs, arrows and buttons say, by row name without its state.
struct ConfigWord {
    const char* row;
    const char* word;
};
const ConfigWord kConfigWords[] = {
    {"bt_default", "初期値"}, {"bt_text", "テキスト"}, {"bt_sound", "サウンド"}, {"bt_screen", "画面"},
    {"bt_graphic", "画質"},   {"bt_operation", "操作"}, {"bt_cos", "衣装"},     {"bt_close", "閉じる"},
};

const char* WordOf(const ConfigWord* words, std::size_t count, const std::string& key) {
    for (std::size_t i = 0; i < count; ++i)
        if (key == words[i].row) return words[i].word;
    return nullptr;
}

// ---- The settings' value icons (49 x 23, at the top right corner of an item's card) ----

// The icon's ground: a small white badge, so that it reads over the card's corner and the page behind it.
const DemoLook::Style kIconBadge{{255, 255, 255}, {240, 236, 248}, {132, 120, 160}, DemoLook::kInk};
const DemoLook::Rgb kIconLit{214, 70, 104};     // what is on, filled, chosen
const DemoLook::Rgb kIconDim{200, 194, 214};    // what is off, empty
const DemoLook::Rgb kIconScreen{72, 108, 188};  // a screen's glass

// A switch: a pill with its knob at the right and lit when on, at the left and grey when off.
void SwitchIcon(Surface& s, int x, int y, bool on) {
    using namespace DemoLook;
    const Rgb track = on ? kIconLit : kIconDim;
    Plate(s, x + 9, y + 5, 31, 13, {track, track, Shade(track, 70), kWhite}, 6);
    Disc(s, float(x) + (on ? 33.0f : 15.5f), float(y) + 11.5f, 5.0f, kWhite);
}

// A level: ten bars rising left to right, the first `level` lit, and the level's number beside them.
void LevelIcon(Surface& s, int x, int y, int level) {
    using namespace DemoLook;
    for (int i = 0; i < 10; ++i) {
        const int h = 4 + i * 13 / 9;
        const Rgb c = i < level ? kIconLit : kIconDim;
        for (int py = y + 19 - h; py < y + 19; ++py)
            for (int px = x + 3 + i * 3; px < x + 5 + i * 3; ++px) s.Set(px, py, c, 255);
    }
    Text(s, x + 31, y + 2, 18, 19, std::to_string(level), kInk, 12.0f);
}

// A quality: four stars, the first `stars` lit.
void StarsIcon(Surface& s, int x, int y, int stars) {
    using namespace DemoLook;
    for (int i = 0; i < 4; ++i)
        Star(s, float(x) + 8.5f + float(i) * 10.7f, float(y) + 12.0f, 5.6f, i < stars ? kIconLit : kIconDim);
}

// A strip of film with the frame rate on it.
void FilmIcon(Surface& s, int x, int y, const std::string& rate) {
    using namespace DemoLook;
    Plate(s, x + 4, y + 3, 41, 17, {kInk, kInk, kInk, kWhite}, 2);
    for (int k = 0; k < 7; ++k)
        for (const int row : {y + 4, y + 17})
            for (int px = x + 7 + k * 5; px < x + 9 + k * 5; ++px)
                for (int py = row; py < row + 2; ++py) s.Set(px, py, kWhite, 220);
    Text(s, x + 4, y + 5, 41, 12, rate + "fps", kWhite, 11.0f);
}

// Smoothing: an edge drawn in steps that grow finer with the count, and the count beside it.
void EdgeIcon(Surface& s, int x, int y, float samples, const std::string& count) {
    using namespace DemoLook;
    const int step = std::max(1, int(8.0f / samples + 0.5f));
    for (int py = 0; py < 16; ++py) {
        const int edge = (py / step) * step;  // the edge runs down to the right, in steps of `step` pixels
        for (int px = 0; px <= edge && px < 16; ++px) s.Set(x + 5 + px, y + 4 + py, kIconScreen, 255);
    }
    Text(s, x + 22, y + 2, 26, 19, count, kInk, 12.0f);
}

// A screen: a monitor with its stand; the window fills the glass as the size fills a 1920-pixel screen; the
// width beside it.
void ScreenIcon(Surface& s, int x, int y, int width) {
    using namespace DemoLook;
    Plate(s, x + 3, y + 3, 22, 15, {kInk, kInk, kInk, kWhite}, 2);
    Plate(s, x + 11, y + 18, 6, 3, {kInk, kInk, kInk, kWhite}, 1);
    const int gw = 18 * width / 1920, gh = std::max(2, 11 * width / 1920);
    Plate(s, x + 5, y + 5, 18, 11, {{46, 50, 76}, {46, 50, 76}, {46, 50, 76}, kWhite}, 0);
    Plate(s, x + 5, y + 5, std::max(3, gw), gh, {kIconScreen, kIconScreen, kIconScreen, kWhite}, 0);
    Text(s, x + 25, y + 2, 24, 19, std::to_string(width), kInk, 10.0f);
}

// The display method: a monitor with a sparkle (the standard way) or a wrench (the compatible one).
void DisplayIcon(Surface& s, int x, int y, bool standard) {
    using namespace DemoLook;
    Plate(s, x + 3, y + 3, 22, 15, {kInk, kInk, kInk, kWhite}, 2);
    Plate(s, x + 11, y + 18, 6, 3, {kInk, kInk, kInk, kWhite}, 1);
    Plate(s, x + 5, y + 5, 18, 11, {kIconScreen, kIconScreen, kIconScreen, kWhite}, 0);
    if (standard) {
        Star(s, float(x) + 14.0f, float(y) + 10.5f, 4.5f, kWhite);
    } else {
        Stroke(s, float(x) + 9.0f, float(y) + 14.0f, float(x) + 17.0f, float(y) + 7.0f, 2.0f, kWhite);
        Disc(s, float(x) + 17.5f, float(y) + 7.0f, 2.5f, kWhite);
    }
    Text(s, x + 25, y + 2, 24, 19, standard ? "標準" : "互換", kInk, 11.0f);
}

// A setting of one's own: three sliders with their knobs at different places.
void CustomIcon(Surface& s, int x, int y) {
    using namespace DemoLook;
    const float knobs[3] = {12.0f, 30.0f, 20.0f};
    for (int i = 0; i < 3; ++i) {
        const float ly = float(y) + 6.0f + float(i) * 5.5f;
        Stroke(s, float(x) + 6.0f, ly, float(x) + 43.0f, ly, 1.5f, kIconDim);
        Disc(s, float(x) + 4.0f + knobs[i], ly, 2.6f, kIconLit);
    }
}

// The value icons by name, as the settings table names them: each shows what its value is, not its name.
bool DrawConfigIcon(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    const std::string& name = r.name;
    if (!StartsWith(name, "ico_")) return false;
    const std::string value = name.substr(4);
    Plate(s, r.x, r.y, r.w, r.h, kIconBadge, 6);
    if (value == "on" || value == "off") {
        SwitchIcon(s, r.x, r.y, value == "on");
    } else if (StartsWith(value, "class")) {
        StarsIcon(s, r.x, r.y, std::stoi(value.substr(5)));
    } else if (value == "count30" || value == "count60") {
        FilmIcon(s, r.x, r.y, value.substr(5));
    } else if (StartsWith(value, "count")) {
        LevelIcon(s, r.x, r.y, std::stoi(value.substr(5)));
    } else if (value == "1.5" || value == "2" || value == "4" || value == "8") {
        EdgeIcon(s, r.x, r.y, std::stof(value), "×" + value);
    } else if (StartsWith(value, "display")) {
        DisplayIcon(s, r.x, r.y, value == "display02");
    } else if (value == "custom") {
        CustomIcon(s, r.x, r.y);
    } else {
        ScreenIcon(s, r.x, r.y, std::stoi(value));
    }
    return true;
}

// The config sheet's pieces: tabs and buttons in Japanese, arrows as shapes, digits and values as glyphs, the
// item highlight and the option highlights laid over the panels' own words.
bool DrawConfigPiece(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    const std::string& name = r.name;
    std::string stem;
    const State state = StateOf(name, &stem);
    const Style style = StyleOf(name);
    if (name == "base") {
        // The stage, drawn in the piece alone: the sheet's other pieces lie on clear ground below it.
        Surface stage = s.Sub(r.x, r.y, r.w, r.h);
        DrawScene(stage, Scene::kStage, TimeOfDay::kDay);
        return true;
    }
    if (name == "time_head") {
        const Style band{{60, 56, 86}, {40, 36, 60}, {24, 22, 38}, kWhite};
        Plate(s, r.x, r.y, r.w, r.h, band, 0);
        Text(s, r.x + 24, r.y + 10, 300, 40, "環境設定", kWhite, 26.0f, false);
        Text(s, r.x + 760, r.y + 14, 130, 32, "プレイ時間", {220, 214, 236}, 18.0f);
        Text(s, r.x + 952, r.y + 16, 14, 30, ":", kWhite, 24.0f);
        return true;
    }
    if (StartsWith(name, "time_0") && name.size() == 7) {
        // A digit of the play time: only the glyph, on the header band (the digits stand 20 pixels apart).
        Text(s, r.x, r.y, 20, r.h, name.substr(6), kWhite, 26.0f);
        return true;
    }
    if (DrawConfigIcon(s, r)) return true;
    if (stem == "bt_back" || stem == "bt_next" || stem == "bt_scroll_l" || stem == "bt_scroll_r") {
        const bool round = StartsWith(stem, "bt_scroll");
        Plate(s, r.x, r.y, r.w, r.h, style, round ? std::min(r.w, r.h) / 2 : RadiusFor(r.w, r.h));
        Arrow(s, r.x, r.y, r.w, r.h, stem == "bt_back" || stem == "bt_scroll_l" ? -1 : 1, style.text);
        return true;
    }
    if (stem == "bar_base") {
        const Style track = state == State::kOff ? Style{{214, 208, 226}, {196, 190, 210}, {132, 120, 160}, kInk}
                                                 : style;
        Plate(s, r.x, r.y, r.w, r.h, track, r.h / 2);
        return true;
    }
    if (stem == "bar_slider") {
        Plate(s, r.x, r.y, r.w, r.h, style, r.h / 2);
        for (int k = -1; k <= 1; ++k) {
            const int gx = r.x + r.w / 2 + k * 5;
            for (int gy = r.y + 4; gy < r.y + r.h - 4; ++gy) s.Blend(gx, gy, style.text, 160);
        }
        return true;
    }
    if (StartsWith(stem, "bt_size")) {
        // Option buttons have no picture at rest: the panel shows their words, and these lie over them.
        Highlight(s, r.x, r.y, r.w, r.h, style, RadiusFor(r.w, r.h), 2, state == State::kOn ? 110 : 70);
        return true;
    }
    if (name == "select") {
        // Round the item's card alone (the top of the button, see DrawPageBase): the page's name stands
        // under the cards, in the button's lower part.
        Highlight(s, r.x, r.y, r.w, kConfigCardH, kOver, 10, 4, 50);
        return true;
    }
    if (const char* word = WordOf(kConfigWords, std::size(kConfigWords), stem)) {
        // The "default" tab and the costume button stand 62 pixels wide at the two ends of the tab strip (the
        // screen's left edge and its right): their pictures show a tab of that width at their left, clear beyond
        // it, however wide the piece is cut (the default tab's next neighbour lies over the rest of its piece,
        // and the costume button's piece would run past the screen's edge).
        const bool narrow = stem == "bt_default" || stem == "bt_cos";
        const int w = narrow ? std::min(r.w, kConfigNarrowTabW) : r.w;
        Plate(s, r.x, r.y, w, r.h, style, RadiusFor(w, r.h));
        if (state == State::kDisabled) {
            // Not yet open: a small padlock before the word, as the title shows a closed item.
            const float lx = float(r.x) + 13.0f, ly = float(r.y) + float(r.h) / 2.0f;
            Disc(s, lx, ly - 4.0f, 5.0f, style.text);
            Disc(s, lx, ly - 4.0f, 2.8f, FaceAt(style, int(ly) - 4 - r.y, r.h));
            Plate(s, int(lx) - 7, int(ly) - 2, 14, 11, {style.text, style.text, style.text, style.text}, 2);
            Text(s, r.x + 22, r.y, w - 24, r.h, word, style.text, 15.0f);
            return true;
        }
        // The close button is a thin bar: its word fills its height.
        const float px = stem == "bt_close" ? float(r.h) - 2.0f : narrow ? 16.0f : std::clamp(float(r.h) * 0.6f, 8.0f, 22.0f);
        Text(s, r.x + 2, r.y, w - 4, r.h, word, style.text, px);
        return true;
    }
    return false;
}

// An option the item panel names at its button's place (virtual-screen position; the panel stands at
// (176, 309)), or a row's name at the left of its buttons (w 0).
struct OptionWord {
    int x, y, w;
    const char* word;
};
constexpr int kPanelX = 176, kPanelY = 309;

struct ItemPanel {
    const char* picture;  // below the settings folder
    const char* title;
    const char* note;
    const char* low;      // the slider's two ends, for a slider item
    const char* high;
    std::vector<OptionWord> words;
};

std::vector<OptionWord> OnOff() { return {{423, 342, 78, "ON"}, {521, 342, 78, "OFF"}}; }
std::vector<OptionWord> OnOffTest() { return {{374, 342, 78, "ON"}, {472, 342, 78, "OFF"}, {570, 342, 78, "テスト"}}; }

const std::vector<ItemPanel>& ItemPanels() {
    static const std::vector<ItemPanel> panels = {
        {"default/st_default", "初期値に戻す", "すべての設定を、はじめの値に戻します。", nullptr, nullptr,
         {{451, 342, 120, "初期値に戻す"}}},
        {"text/st_text01", "未読スキップ", "まだ読んでいない文もスキップします。", nullptr, nullptr, OnOff()},
        {"text/st_text02", "既読の文字色", "一度読んだ文を、別の色で表示します。", nullptr, nullptr, OnOff()},
        {"text/st_text03", "文字の速さ", "文が表示される速さです。", "遅い", "速い", {}},
        {"text/st_text04", "オートの待ち時間", "オートで次の文へ進むまでの時間です。", "短い", "長い", {}},
        {"sound/st_sound01", "BGM", "音楽を鳴らすかどうか。", nullptr, nullptr, OnOff()},
        {"sound/st_sound02", "BGM の音量", "音楽の大きさです。", "小", "大", {}},
        {"sound/st_sound03", "効果音", "効果音を鳴らすかどうか。「テスト」で試し聞きできます。", nullptr, nullptr,
         OnOffTest()},
        {"sound/st_sound04", "効果音の音量", "放すと、その大きさで鳴ります。", "小", "大", {}},
        {"sound/st_sound05", "ボイス", "声を流すかどうか。「テスト」で試し聞きできます。", nullptr, nullptr, OnOffTest()},
        {"sound/st_sound06", "ボイスの音量", "放すと、その大きさで流れます。", "小", "大", {}},
        {"screen/st_screen01", "ウィンドウの大きさ", "閉じたときに切り替わります。", nullptr, nullptr,
         {{193, 342, 120, "640×360"}, {323, 342, 120, "800×450"}, {453, 342, 120, "848×480"},
          {583, 342, 120, "1024×576"}, {713, 342, 120, "1280×720"}, {257, 382, 120, "1360×765"},
          {387, 382, 120, "1600×900"}, {517, 382, 120, "1680×945"}, {647, 382, 120, "1920×1080"}}},
        {"screen/st_screen02", "フルスクリーン", "画面いっぱいに表示します。", nullptr, nullptr, OnOff()},
        {"screen/st_screen03", "表示方式", "うまく表示されないときは「互換」に。", nullptr, nullptr,
         {{381, 342, 120, "標準"}, {521, 342, 120, "互換"}}},
        {"screen/st_screen04", "フレームレート表示", "画面の隅に毎秒のフレーム数を出します。", nullptr, nullptr, OnOff()},
        {"graphic/st_graphic01", "画質のおまかせ", "選んだ画質に、下の項目をまとめてそろえます。", nullptr, nullptr,
         {{325, 342, 78, "低"}, {423, 342, 78, "中"}, {521, 342, 78, "高"}, {619, 342, 78, "最高"}}},
        {"graphic/st_graphic02", "フレームレート", "一秒あたりの描画回数です。", nullptr, nullptr,
         {{423, 342, 78, "30"}, {521, 342, 78, "60"}}},
        {"graphic/st_graphic03", "アンチエイリアス", "輪郭のギザギザをなめらかにします。", nullptr, nullptr,
         {{277, 342, 78, "×1.5"}, {375, 342, 78, "×2"}, {473, 342, 78, "×4"}, {571, 342, 78, "×8"},
          {669, 342, 78, "なし"}}},
        {"graphic/st_graphic04", "シーン効果", "光のにじみなどの効果を加えます。", nullptr, nullptr, OnOff()},
        {"graphic/st_graphic05", "影", nullptr, nullptr, nullptr,
         {{200, 342, 0, "方式"}, {368, 342, 78, "標準"}, {466, 342, 78, "高品質"}, {564, 342, 78, "なし"},
          {200, 426, 0, "細かさ"}, {466, 426, 78, "256"}, {559, 426, 78, "512"}, {652, 426, 78, "1024"},
          {745, 426, 78, "2048"}, {200, 466, 0, "仕上げ"}, {559, 466, 78, "両方"}, {652, 466, 78, "片方"},
          {745, 466, 78, "なし"}}},
        {"graphic/st_graphic06", "影のやわらかさ", "影の縁をどれだけぼかすかです。", nullptr, nullptr,
         {{325, 342, 78, "強"}, {423, 342, 78, "中"}, {521, 342, 78, "弱"}, {619, 342, 78, "なし"}}},
        {"operation/st_operation00", "マウスの回転速度", "撮影でカメラが回る速さです。", "遅い", "速い", {}},
        {"operation/st_operation01", "軸の反転", "撮影でのマウスの向きです。", nullptr, nullptr,
         {{200, 342, 0, "上下"}, {381, 342, 120, "通常"}, {521, 342, 120, "反転"}, {200, 382, 0, "左右"},
          {381, 382, 120, "通常"}, {521, 382, 120, "反転"}}},
        {"operation/st_operation02", "シャッター音", "撮影で鳴るシャッターの音です。6 はあなたの音です。", nullptr,
         nullptr,
         {{353, 342, 36, "1"}, {409, 342, 36, "2"}, {465, 342, 36, "3"}, {521, 342, 36, "4"}, {577, 342, 36, "5"},
          {633, 342, 36, "6"}}},
        {"operation/st_operation03", "フリー撮影の表示", "フリー撮影で操作の案内を出します。", nullptr, nullptr, OnOff()},
        {"screen/st_screen01_no", "ウィンドウの大きさ", "この画面では使えない大きさは選べません。", nullptr, nullptr,
         {{193, 342, 120, "640×360"}, {323, 342, 120, "800×450"}, {453, 342, 120, "848×480"},
          {583, 342, 120, "1024×576"}, {713, 342, 120, "1280×720"}, {257, 382, 120, "1360×765"},
          {387, 382, 120, "1600×900"}, {517, 382, 120, "1680×945"}, {647, 382, 120, "1920×1080"}}},
    };
    return panels;
}

// An item's panel: its name, the words of its option buttons where they stand (the buttons draw only their
// highlight), the ends of its slider, and a line on what it does.
void DrawItemPanel(Surface& s, const ItemPanel& p) {
    using namespace DemoLook;
    Plate(s, 0, 0, s.w, s.h, kPaper, 14, 240);
    Text(s, 18, 2, 420, 30, p.title, kInk, 20.0f, false);
    const Style chip{{255, 255, 255}, {238, 234, 246}, {150, 140, 176}, kInk};
    for (const OptionWord& o : p.words) {
        const int x = o.x - kPanelX, y = o.y - kPanelY;
        if (o.w == 0) {
            Text(s, x, y, 150, 30, o.word, Shade(kInk, 140), 17.0f, false);
            continue;
        }
        Plate(s, x, y, o.w, 30, chip, RadiusFor(o.w, 30));
        Text(s, x, y, o.w, 30, o.word, kInk, 16.0f);
    }
    if (p.low) {
        // The slider stands at (116, 35) in the panel, 438 pixels wide.
        Text(s, 40, 33, 70, 28, p.low, Shade(kInk, 140), 16.0f);
        Text(s, 560, 33, 70, 28, p.high, Shade(kInk, 140), 16.0f);
    }
    if (p.note) Text(s, 18, s.h - 44, s.w - 36, 32, p.note, Shade(kInk, 150), 17.0f, false);
}

// A page's base: a card for each item button (the buttons have no picture at rest), named.
struct PageItems {
    const char* key;
    int baseX;
    std::vector<int> itemX;
    std::vector<const char*> names;
};
const std::vector<PageItems>& ConfigPageItems() {
    static const std::vector<PageItems> pages = {
        {"default", 455, {464}, {"初期値"}},
        {"text", 256, {265, 397, 530, 662}, {"未読スキップ", "既読の色", "文字の速さ", "オート待ち"}},
        {"sound", 123, {132, 265, 397, 530, 662, 795}, {"BGM", "BGM 音量", "効果音", "効果音量", "ボイス", "ボイス音量"}},
        {"screen", 256, {265, 397, 530, 662}, {"大きさ", "全画面", "表示方式", "FPS 表示"}},
        {"graphic", 123, {132, 265, 397, 530, 662, 795}, {"おまかせ", "描画回数", "なめらか", "シーン効果", "影", "影の質"}},
        {"operation", 256, {265, 397, 530, 662}, {"回転速度", "軸の反転", "シャッター", "フリー撮影"}},
    };
    return pages;
}

void DrawPageBase(Surface& s, const PageItems& page) {
    using namespace DemoLook;
    const Style card{{255, 255, 255}, {234, 230, 244}, {140, 128, 170}, kInk};
    for (std::size_t i = 0; i < page.itemX.size(); ++i) {
        const int x = page.itemX[i] - page.baseX;
        Plate(s, x, 9, 96, kConfigCardH, card, 10);
        Text(s, x + 2, 44, 92, 40, page.names[i], kInk, 17.0f);
    }
}

// ---- The save and load screen ----

// The list's columns, by their x in a row (the list stands at (76, 144)), and their headings.
struct SaveColumn {
    int x;
    const char* heading;
};
const SaveColumn kSaveColumns[] = {{4, "No."},        {52, "エピソード"}, {185, "セーブポイント"},
                                   {320, "ポジション"}, {544, "プレイ時間"}, {640, "日付と時刻"}};
constexpr int kListX = 76, kListY = 144, kListW = 788, kListH = 347, kRowH = 30;

// A triangle pointing up (-1) or down (1) in the rectangle.
void UpDown(Surface& s, int x, int y, int w, int h, int direction, Rgb colour) {
    const float cx = float(x) + float(w) / 2.0f, cy = float(y) + float(h) / 2.0f;
    const float half = float(std::min(w, h)) * 0.28f;
    const float tip = cy + float(direction) * half, back = cy - float(direction) * half;
    DemoLook::Triangle(s, cx - half, back, cx + half, back, cx, tip, colour);
}

bool DrawSavePiece(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    const std::string& name = r.name;
    std::string stem;
    const State state = StateOf(name, &stem);
    const Style style = StyleOf(name);
    if (name == "ベース") {
        Surface studio = s.Sub(r.x, r.y, r.w, r.h);
        DrawScene(studio, Scene::kStudio, TimeOfDay::kDay);
        // The paper is opaque: the studio's light panels behind it would show through as empty boxes.
        Plate(s, 52, 52, 940, 470, kPaper, 18);
        for (const SaveColumn& c : kSaveColumns)
            Text(s, kListX + c.x, kListY - 26, 140, 22, c.heading, Shade(kInk, 150), 15.0f, false);
        // The list's own ground: white, a faint rule under each row (the rows are 30 pixels high).
        Plate(s, kListX - 2, kListY - 2, kListW + 4, kListH + 4, {kWhite, {248, 246, 250}, kPaper.outline, kInk}, 4);
        for (int y = kListY + kRowH - 1; y < kListY + kListH; y += kRowH)
            for (int x = kListX + 4; x < kListX + kListW - 4; ++x) s.Blend(x, y, kPaper.outline, 70);
        return true;
    }
    if (name == "ベースコロン") {
        // The marks between the texts of a row: minutes:seconds of the play time, then year/month/day
        // hour:minute (the texts stand at x 544, 581, 640, 666, 692, 722, 748 of the row; this picture at 573).
        const Rgb mark = kInk;
        struct Mark {
            int x;
            const char* text;
        };
        for (const Mark& m : {Mark{0, ":"}, Mark{85, "/"}, Mark{111, "/"}, Mark{166, ":"}})
            Text(s, r.x + m.x, r.y, 9, r.h, m.text, mark, 17.0f);
        return true;
    }
    if (name == "nodata") {
        Text(s, r.x, r.y, r.w, r.h, "― データなし ―", {150, 146, 160}, 15.0f);
        return true;
    }
    if (StartsWith(name, "ttl_")) {
        Plate(s, r.x, r.y, r.w, r.h, {{236, 112, 132}, {198, 66, 96}, {120, 30, 56}, kWhite}, 6);
        Text(s, r.x, r.y, r.w, r.h, name == "ttl_保存" ? "セーブ" : "ロード", kWhite, 16.0f);
        return true;
    }
    if (StartsWith(name, "選択中")) {
        Highlight(s, r.x, r.y, r.w, r.h, state == State::kOn ? kOn : kOver, 6, 2, state == State::kOn ? 90 : 80);
        return true;
    }
    if (StartsWith(name, "バックログ_閉じるボタン")) {
        // A round button at the right of its picture (the scroll bar stands left of it; the rest is clear).
        const Style face = EndsWith(name, "_on") ? kOn : EndsWith(name, "_over") ? kOver : kOff;
        const float cx = float(r.x) + 82.0f, cy = float(r.y) + 62.0f;
        Disc(s, cx, cy, 38.0f, face.outline);
        Disc(s, cx, cy, 36.0f, face.top);
        Disc(s, cx, cy + 3.0f, 31.0f, face.bottom, 150);
        Text(s, int(cx) - 38, int(cy) - 30, 76, 40, "×", face.text, 36.0f);
        Text(s, int(cx) - 38, int(cy) + 8, 76, 20, "閉じる", face.text, 15.0f);
        return true;
    }
    if (stem == "bt_上" || stem == "bt_下") {
        Plate(s, r.x, r.y, r.w, r.h, style, RadiusFor(r.w, r.h));
        UpDown(s, r.x, r.y, r.w, r.h, stem == "bt_上" ? -1 : 1, style.text);
        return true;
    }
    if (stem == "スライダ") {
        Plate(s, r.x + 2, r.y, r.w - 4, r.h, style, 6);
        return true;
    }
    return false;
}

// ---- The right-click menu ----

// Its seven buttons are drawn at half size until the pointer rests on one, which grows to full size under the
// focus ring: each a blue tile with a white sign and its words in one or two lines, large enough to read at
// half size, on a dark band across the screen.
struct MenuItem {
    const char* row;
    const char* lines[2];
};
const MenuItem kMenuItems[] = {
    {"bt_タイトルに戻る", {"タイトルに", "戻る"}}, {"bt_ゲーム終了", {"ゲーム終了", nullptr}},
    {"bt_バックログを開く", {"バックログ", "を開く"}}, {"bt_ポジション確認", {"ポジション", "確認"}},
    {"bt_文字を隠す", {"文字を隠す", nullptr}},      {"bt_スキップ", {"スキップ", nullptr}},
    {"bt_環境設定", {"環境設定", nullptr}},
};

// The sign of a menu item, white, in the square of side d round (cx, cy).
void MenuSign(Surface& s, const std::string& row, float cx, float cy, float d) {
    using namespace DemoLook;
    const Rgb c = kWhite;
    const float u = d / 60.0f, w = 5.0f * u;
    if (row == "bt_タイトルに戻る") {  // a house
        Triangle(s, cx - 28 * u, cy - 2 * u, cx + 28 * u, cy - 2 * u, cx, cy - 26 * u, c);
        Plate(s, int(cx - 19 * u), int(cy - 4 * u), int(38 * u), int(30 * u), {c, c, c, c}, 2);
        Plate(s, int(cx - 6 * u), int(cy + 8 * u), int(12 * u), int(18 * u), kOff, 2);
    } else if (row == "bt_ゲーム終了") {  // a power sign: a broken ring and its bar
        for (int i = 0; i < 300; ++i) {
            const float t = 0.95f + float(i) * (6.2831853f - 1.9f) / 300.0f - 1.5707963f;
            Disc(s, cx + std::cos(t) * 20 * u, cy + 2 * u + std::sin(t) * 20 * u, w / 2.0f, c);
        }
        Stroke(s, cx, cy - 24 * u, cx, cy + 2 * u, w, c);
    } else if (row == "bt_バックログを開く") {  // a page of lines
        Plate(s, int(cx - 20 * u), int(cy - 26 * u), int(40 * u), int(52 * u), {c, c, c, c}, 4);
        for (int k = 0; k < 4; ++k)
            Stroke(s, cx - 12 * u, cy - 14 * u + float(k) * 10 * u, cx + 12 * u, cy - 14 * u + float(k) * 10 * u,
                   3.0f * u, kOff.bottom);
    } else if (row == "bt_ポジション確認") {  // the chart: a ring crossed by its axes, her marker
        for (int i = 0; i < 360; ++i) {
            const float t = float(i) * 6.2831853f / 360.0f;
            Disc(s, cx + std::cos(t) * 24 * u, cy + std::sin(t) * 24 * u, w / 2.0f, c);
        }
        Stroke(s, cx - 24 * u, cy, cx + 24 * u, cy, 2.5f * u, c);
        Stroke(s, cx, cy - 24 * u, cx, cy + 24 * u, 2.5f * u, c);
        Disc(s, cx + 10 * u, cy - 9 * u, 7 * u, kOn.top);
        Disc(s, cx + 10 * u, cy - 9 * u, 3 * u, c);
    } else if (row == "bt_文字を隠す") {  // a text window struck through
        Plate(s, int(cx - 28 * u), int(cy - 18 * u), int(56 * u), int(36 * u), {c, c, c, c}, 5);
        for (int k = 0; k < 2; ++k)
            Stroke(s, cx - 18 * u, cy - 6 * u + float(k) * 12 * u, cx + 18 * u, cy - 6 * u + float(k) * 12 * u,
                   3.0f * u, kOff.bottom);
        Stroke(s, cx - 26 * u, cy + 26 * u, cx + 26 * u, cy - 26 * u, w + 4 * u, kOff.bottom);
        Stroke(s, cx - 26 * u, cy + 26 * u, cx + 26 * u, cy - 26 * u, w, kOn.top);
    } else if (row == "bt_スキップ") {  // fast forward
        for (int k = 0; k < 2; ++k) {
            const float x0 = cx - 26 * u + float(k) * 24 * u;
            Triangle(s, x0, cy - 18 * u, x0, cy + 18 * u, x0 + 24 * u, cy, c);
        }
        Stroke(s, cx + 24 * u, cy - 18 * u, cx + 24 * u, cy + 18 * u, w, c);
    } else if (row == "bt_環境設定") {  // a cog
        for (int k = 0; k < 8; ++k) {
            const float t = float(k) * 0.7853982f;
            Stroke(s, cx, cy, cx + std::cos(t) * 25 * u, cy + std::sin(t) * 25 * u, 10 * u, c);
        }
        Disc(s, cx, cy, 19 * u, c);
        Disc(s, cx, cy, 8 * u, kOff.top);
    }
}

bool DrawMenuPiece(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    if (r.name == "右クリックベース") {
        // A dark band, see-through at its soft top and bottom edges, lined in light.
        for (int y = 0; y < r.h; ++y) {
            const int edge = std::min(y, r.h - 1 - y);
            const int a = std::min(215, 40 + edge * 12);
            const Rgb c = FaceAt({{62, 58, 92}, {34, 30, 52}, kInk, kWhite}, y, r.h);
            for (int x = 0; x < r.w; ++x) s.Set(r.x + x, r.y + y, c, a);
        }
        for (int x = 0; x < r.w; ++x) {
            s.Blend(r.x + x, r.y + 14, {236, 226, 250}, 120);
            s.Blend(r.x + x, r.y + r.h - 15, {236, 226, 250}, 120);
        }
        return true;
    }
    if (r.name == "フォーカス") {
        // The focus ring round a full-size button: it stands 2 pixels left of and 10 above the button, whose
        // tile ends 16 pixels above the foot of its picture so that the ring frames it whole.
        Highlight(s, r.x + 1, r.y + 10, 181, 172, kOver, 22, 6, 0);
        return true;
    }
    for (const MenuItem& item : kMenuItems) {
        if (r.name != item.row) continue;
        Plate(s, r.x + 4, r.y + 4, r.w - 8, r.h - 20, kOff, 22);
        Highlight(s, r.x + 8, r.y + 8, r.w - 16, r.h - 28, {kWhite, kWhite, {160, 184, 236}, kWhite}, 18, 2, 0);
        MenuSign(s, item.row, float(r.x) + float(r.w) / 2.0f, float(r.y) + 58.0f, 66.0f);
        const float px = 30.0f;
        if (item.lines[1]) {
            Text(s, r.x + 6, r.y + 96, r.w - 12, 34, item.lines[0], kWhite, px);
            Text(s, r.x + 6, r.y + 128, r.w - 12, 34, item.lines[1], kWhite, px);
        } else {
            Text(s, r.x + 6, r.y + 108, r.w - 12, 40, item.lines[0], kWhite, px);
        }
        return true;
    }
    return false;
}

// The text history shares the save list's arrows, scroll thumb and round close button (the same row names);
// its voice button is a speaker.
bool DrawBacklogPiece(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    if (r.name == "バックログ_ベース") {
        // The panel stands at (166, 25) and is drawn over the round close button at (790, 245), whose disc
        // (radius 38 round (82, 62) of its picture) reaches 24 pixels into the panel: the panel's right edge
        // leaves a round bite for it, outlined like the rest of the edge, so that the whole button shows.
        const Style style = StyleOf(r.name);
        Plate(s, r.x, r.y, r.w, r.h, style, RadiusFor(r.w, r.h));
        const float cx = float(r.x) + float(790 + 82 - 166), cy = float(r.y) + float(245 + 62 - 25), hole = 42.0f;
        for (int py = int(cy - hole) - 2; py <= int(cy + hole) + 2; ++py)
            for (int px = int(cx - hole) - 2; px < r.x + r.w; ++px) {
                if (px < r.x || py < r.y || py >= r.y + r.h) continue;
                std::uint8_t* p = &s.rgba[(std::size_t(py) * std::size_t(s.stride) + std::size_t(px)) * 4];
                const float d = std::hypot(float(px) + 0.5f - cx, float(py) + 0.5f - cy);
                if (d < hole + 1.5f && p[3] > 0) {
                    const float inside = std::clamp(hole + 0.5f - d, 0.0f, 1.0f);
                    p[0] = style.outline.r, p[1] = style.outline.g, p[2] = style.outline.b;
                    p[3] = std::uint8_t(float(p[3]) * (1.0f - inside));
                }
            }
        return true;
    }
    if (r.name == "mask") {
        // The list's clip (at (194, 76); a row's top at the top limit is at 96, 40 pixels a row): its top 20 rows
        // are the gap above the first row, where the row before it would show the foot of its characters. They
        // clear the list: nothing at the top 10, then a fade over the 10 down to the first row's top, so that a
        // row scrolling out fades instead of being cut at the page's edge.
        for (int y = 0; y < r.h; ++y) {
            const int alpha = y < 10 ? 0 : y < 20 ? (y - 9) * 255 / 11 : 255;
            for (int x = 0; x < r.w; ++x) s.Set(r.x + x, r.y + y, kWhite, alpha);
        }
        return true;
    }
    if (r.name == "バックログ_ボイスアイコン") {
        Plate(s, r.x, r.y, r.w, r.h, kOff, r.h / 2);
        const float cx = float(r.x) + float(r.w) / 2.0f, cy = float(r.y) + float(r.h) / 2.0f;
        Plate(s, int(cx) - 10, int(cy) - 4, 6, 9, {kWhite, kWhite, kWhite, kWhite}, 1);
        Triangle(s, cx - 7.0f, cy, cx + 2.0f, cy - 9.0f, cx + 2.0f, cy + 9.0f, kWhite);
        for (int i = -6; i <= 6; ++i) {
            const float t = float(i) * 0.12f;
            s.Blend(int(cx + 5.0f + std::cos(t) * 4.0f), int(cy + std::sin(t) * 6.0f), kWhite, 230);
            s.Blend(int(cx + 5.0f + std::cos(t) * 8.0f), int(cy + std::sin(t) * 10.0f), kWhite, 230);
        }
        return true;
    }
    return DrawSavePiece(s, r);
}

// ---- The save prompt ----

// The band the save prompt wipes in across the story (at y 216 of the screen; the question stands on it at
// (313, 268) and the two buttons at y 306): a deep band lined in light above and below, a save card with a
// camera's mark at its left and the word セーブ under it.
bool DrawSavePromptStrip(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    const Style band{{72, 66, 104}, {40, 36, 62}, kInk, kWhite};
    for (int y = 0; y < r.h; ++y) {
        const Rgb c = FaceAt(band, y, r.h);
        for (int x = 0; x < r.w; ++x) s.Set(r.x + x, r.y + y, c, 228);
    }
    for (const int line : {8, r.h - 9})
        for (int x = 0; x < r.w; ++x) s.Blend(r.x + x, r.y + line, {236, 226, 250}, 140);
    // The save card: a memory card with its contacts at the top and the camera's lens on its label.
    const int cx = r.x + 232, top = r.y + 30;
    Plate(s, cx - 26, top, 52, 62, {{236, 112, 132}, {198, 66, 96}, {120, 30, 56}, kWhite}, 6);
    Plate(s, cx - 17, top + 22, 34, 32, {kWhite, {240, 236, 248}, {120, 30, 56}, kInk}, 4);
    Disc(s, float(cx), float(top + 38), 9.0f, kInk);
    Disc(s, float(cx), float(top + 38), 5.0f, {120, 160, 230});
    for (int k = 0; k < 4; ++k) Plate(s, cx - 16 + k * 9, top + 5, 5, 11, {kWhite, kWhite, kWhite, kWhite}, 1);
    Text(s, cx - 50, top + 66, 100, 26, "セーブ", kWhite, 19.0f);
    return true;
}

// A label of the save list (slot number, episode, save point) drawn as text on its row.
SystemPicture SaveWords(const std::string& path, int w, int h, const std::string& words, bool badge = false) {
    SystemPicture p = Piece(path, w, h, "words");
    p.draw = [words, badge](Surface& s, const AtlasRow&) {
        using namespace DemoLook;
        if (badge) {
            Plate(s, 2, 2, s.w - 4, s.h - 4, {{86, 84, 120}, {62, 58, 92}, {40, 36, 60}, kWhite}, 6);
            Text(s, 2, 2, s.w - 4, s.h - 4, words, kWhite, 16.0f);
        } else {
            Text(s, 0, 0, s.w, s.h, words, kInk, 16.0f, false);
        }
        return true;
    };
    return p;
}

// The heroine's positions the demo story names, with what each is called.
struct DemoPosition {
    const char* key;
    const char* words;
};
const DemoPosition kDemoPositions[] = {{"ep00", "駆け出し"}, {"ep01", "注目の新人"}};

struct ConfigPage {
    const char* key;
    int baseWidth;
    int nameX;            // where the screen puts the page's name (its left edge)
    const char* title;    // the title picture's name
    const char* heading;  // what it says
    const char* name;     // what the page's name under its cards says
};

const ConfigPage kConfigPages[] = {
    {"default", 114, 468, "txt_DEFAULT", "初期値に戻す", "初期値"},
    {"text", 512, 269, "txt_TEXT_CONTROL", "テキストの設定", "テキスト"},
    {"sound", 778, 132, "txt_SOUND_CONTROL", "サウンドの設定", "サウンド"},
    {"screen", 512, 269, "txt_SCREEN_DISPLAY", "画面の設定", "画面"},
    {"graphic", 778, 132, "txt_GRHAPHIC_QUALITY ", "画質の設定", "画質"},
    {"operation", 512, 260, "txt_OPERATION_CONTROL", "操作の設定", "操作"},
};

// A page title (300 x 28 under the tabs): a ribbon with its words.
SystemPicture Titled(const std::string& path, const char* words) {
    SystemPicture p = Piece(path, 300, 28, "title");
    p.draw = [words](Surface& s, const AtlasRow&) {
        DemoLook::Plate(s, 0, 0, s.w, s.h, {{236, 112, 132}, {198, 66, 96}, {120, 30, 56}, DemoLook::kWhite}, 8);
        DemoLook::Text(s, 10, 0, s.w - 20, s.h, words, DemoLook::kWhite, 19.0f, false);
        return true;
    };
    return p;
}

std::vector<SystemPicture> BuildPictures() {
    std::vector<SystemPicture> out;
    {
        SystemPicture menu = Sheet("cg/sys/menu/menu_00.png", Tavimora::kMenuSheetSize, Tavimora::kMenuAtlas);
        menu.draw = DrawMenuPiece;
        out.push_back(menu);
    }
    {
        SystemPicture backlog =
            Sheet("cg/sys/backlog/backlog_00.png", Tavimora::kBacklogSheetSize, Tavimora::kBacklogAtlas);
        backlog.draw = DrawBacklogPiece;
        out.push_back(backlog);
    }
    {
        SystemPicture save = Sheet("cg/sys/save/sava_00.png", Tavimora::kSaveLoadSheetSize, Tavimora::kSaveLoadAtlas);
        save.draw = DrawSavePiece;
        out.push_back(save);
    }
    {
        SystemPicture config = Sheet("cg/sys/config/config_00.png", Tavimora::kConfigSheetSize, Tavimora::kConfigAtlas);
        config.draw = DrawConfigPiece;
        out.push_back(config);
    }
    // The position chart's sheet, from the dress-up screen's table of it (both screens cut it).
    {
        SystemPicture chart = Sheet("cg/sys/posi/posi_00.png", Tavimora::kDressupSheetSize, Tavimora::kPositionAtlas);
        chart.draw = [](Surface& s, const AtlasRow& r) {
            return DemoLook::PositionChartPiece(s, r.name, r.x, r.y, r.w, r.h);
        };
        out.push_back(chart);
    }
    {
        // The order sheet's save prompt asks its question and answers in words.
        static const struct {
            const char* row;
            const char* label;
        } kAnswers[] = {{"save", "セーブする"}, {"no-save", "しない"}};
        SystemPicture order = Sheet("cg/sys/cos/order_00.png", Tavimora::kOrderSheetSize, Tavimora::kOrderSheetPieces);
        DemoLook::Relabel(order.rows, kAnswers);
        order.draw = [](Surface& s, const AtlasRow& r) {
            if (StoryMedia::DrawOrderSheetPiece(s, r)) return true;  // the paper the story's requests are written on
            if (r.name == "strip") return DrawSavePromptStrip(s, r);
            if (r.name != "question") return false;  // a name that only looks like an "on" state
            DemoLook::Plate(s, r.x, r.y, r.w, r.h, DemoLook::kPaper, DemoLook::RadiusFor(r.w, r.h));
            DemoLook::Text(s, r.x, r.y, r.w, r.h, "撮影の前にセーブしますか？", DemoLook::kInk, 20.0f);
            return true;
        };
        out.push_back(order);
    }

    // The save list's pictures: slot numbers, the episode, save-point and position of the demo story, the cursor.
    for (int slot = 1; slot <= 99; ++slot) {
        char name[8];
        std::snprintf(name, sizeof name, "%02d", slot);
        out.push_back(SaveWords(std::string("cg/sys/save/num/") + name + ".png", 36, 25, name, true));
    }
    out.push_back(SaveWords("cg/sys/save/episode/Prologue.png", 128, 25, "プロローグ"));
    out.push_back(SaveWords("cg/sys/save/point/はじまり.png", 128, 25, "はじまり"));
    out.push_back(SaveWords("cg/sys/save/episode/Episode1.png", 128, 25, "第1話"));
    out.push_back(SaveWords("cg/sys/save/point/海辺にて.png", 128, 25, "海辺にて"));
    for (const DemoPosition& position : kDemoPositions) {
        // In the list a thumbnail of her face and the position's name; in the chart her portrait, named.
        SystemPicture thumb = Piece(std::string("cg/sys/save/position/") + position.key + ".png", 128, 25, "thumb");
        thumb.draw = [position](Surface& s, const AtlasRow&) {
            DemoLook::HeroinePortrait(s, 0, 0, 25, 25);
            DemoLook::Text(s, 28, 0, 100, 25, position.words, DemoLook::kInk, 16.0f, false);
            return true;
        };
        out.push_back(thumb);
        SystemPicture chart = Piece(std::string("cg/sys/posi/position/") + position.key + ".png", 200, 150, "chart");
        chart.draw = [position](Surface& s, const AtlasRow&) {
            using namespace DemoLook;
            HeroinePortrait(s, 0, 0, 200, 150);
            Plate(s, 0, 118, 200, 32, {kInk, kInk, kInk, kWhite}, 0, 170);
            Text(s, 0, 118, 200, 32, position.words, kWhite, 18.0f);
            return true;
        };
        out.push_back(chart);
    }
    {
        // The save list's cursor picture is clear: the list keeps its cursor on its first row (it stands 60
        // pixels below it, on the third), while the chosen slot shows by its own highlight.
        SystemPicture cursor = Piece("cg/sys/save/装備中アイコン.png", 24, 24, "cursor");
        cursor.draw = [](Surface&, const AtlasRow&) { return true; };
        out.push_back(cursor);
    }

    // The settings pages: bases with their item cards, names, titles and the panels of their items.
    out.push_back(Titled("cg/sys/config/default/txt_default.png", "設定"));
    for (const ConfigPage& page : kConfigPages) {
        const std::string folder = std::string("cg/sys/config/") + page.key + "/";
        for (const PageItems& items : ConfigPageItems()) {
            if (std::string(items.key) != page.key) continue;
            SystemPicture base = Piece(folder + "base_" + page.key + ".png", page.baseWidth, 120, "base");
            base.draw = [&items](Surface& s, const AtlasRow&) {
                DrawPageBase(s, items);
                return true;
            };
            out.push_back(base);
        }
        // The page's name under its cards, as wide as the row of cards: from where the screen puts it to as far
        // right of the screen's middle, so that the words stand centred under the cards.
        SystemPicture name = Piece(folder + "name_" + page.key + ".png", 2 * (512 - page.nameX), 22, "name");
        name.draw = [word = std::string(page.name)](Surface& s, const AtlasRow&) {
            const std::string ruled = "― " + word + " ―";
            const bool fits = DemoLook::TextWidth(ruled, 17.0f) <= s.w;
            DemoLook::Text(s, 0, 0, s.w, s.h, fits ? ruled : word, DemoLook::kWhite, 17.0f);
            return true;
        };
        out.push_back(name);
        out.push_back(Titled(folder + page.title + ".png", page.heading));
    }
    for (const ItemPanel& panel : ItemPanels()) {
        SystemPicture p = Piece(std::string("cg/sys/config/") + panel.picture + ".png", 672, 200, "panel");
        p.draw = [&panel](Surface& s, const AtlasRow&) {
            DrawItemPanel(s, panel);
            return true;
        };
        out.push_back(p);
    }
    return out;
}

}  // namespace

const std::vector<SystemPicture>& SystemScreenPictures() {
    static const std::vector<SystemPicture> pictures = BuildPictures();
    return pictures;
}

const std::vector<SystemTone>& SystemScreenTones() {
    static const std::vector<SystemTone> tones = {
        {"sound/se/se_sys_title_menu_over.ogg", 1480.0f, 30},
        {"sound/se/se_sys_cos_over.ogg", 1397.0f, 30},
        {"sound/se/se_sys_order_over.ogg", 1319.0f, 30},
        {"sound/se/se_sys_config_icon_over.ogg", 1245.0f, 30},
        {"sound/se/se_sys_config_icon_click.ogg", 932.0f, 60},
        {"sound/se/se_sys_config_category_over.ogg", 1175.0f, 30},
        {"sound/se/se_sys_config_arrow_over.ogg", 1109.0f, 30},
        {"sound/se/se_sys_config_over.ogg", 1047.0f, 30},
        {"sound/se/se_sys_config_click.ogg", 831.0f, 60},
        {"sound/se/se_sys_config_move.ogg", 698.0f, 80},
        {"sound/se/se_sys_config_volume_se.ogg", 740.0f, 150},
        {"sound/se/se_sys_config_volume_voice.ogg", 392.0f, 300},
        {"sound/se/se_sys_config_test.ogg", 349.0f, 300},
        {"sound/se/se_camera_shutter01a.ogg", 2093.0f, 60},
        {"sound/se/se_camera_shutter01b.ogg", 2349.0f, 60},
        {"sound/se/se_camera_shutter01c.ogg", 1976.0f, 60},
        {"sound/se/se_camera_shutter01d.ogg", 2637.0f, 60},
        {"sound/se/se_camera_shutter01e.ogg", 2794.0f, 60},
        // Voices of the demo history's lines.
        {"voice/demo/backlog_01.ogg", 330.0f, 600},
        {"voice/demo/backlog_02.ogg", 294.0f, 600},
        {"voice/demo/backlog_03.ogg", 262.0f, 600},
    };
    return tones;
}

}  // namespace DemoMedia
