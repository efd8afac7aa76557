#include "title_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_clients.h"
#include "app/web_pages.h"
#include "demo_look.h"
#include "title_labels.h"
#include "look_draw.h"
#include "screen_sketch.h"
#include "screens/title/clientlist_atlas.h"
#include "screens/title/endinglist_atlas.h"
#include "screens/title/help_book.h"
#include "screens/title/title_sheet.h"

namespace DemoMedia {

namespace {

SystemPicture Piece(const std::string& path, int w, int h, const std::string& label) {
    return {path, w, h, {Tavimora::AtlasRow{label, w, h, 0, 0, ""}}};
}

// A client's request card (the first comes with the dress-up screen's media, of the same size).
constexpr int kRequestCardW = 200, kRequestCardH = 180;

std::string Numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The title sheet's rows, each button named by its label so that the drawing shows the label in the colour of
// the row's state ("game_off" -> "ゲーム_off"); the texels each row covers stay those of the game's table.
const TitleLabel kEndingLabels[] = {{"bt_close", "bt_閉じる"}};

std::vector<Tavimora::AtlasRow> LabelledTitleRows() {
    std::vector<Tavimora::AtlasRow> rows = Tavimora::TitleSheetRows();
    DemoLook::Relabel(rows, kTitleLabels);
    return rows;
}

using DemoLook::Rgb;
using DemoLook::Surface;
using Tavimora::AtlasRow;

// Text with a soft ink shadow, for words that stand on a scene.
void ShadowedText(Surface& s, int x, int y, int w, int h, const std::string& text, Rgb colour, float px,
                  bool centre = true) {
    DemoLook::Text(s, x + 2, y + 2, w, h, text, DemoLook::Shade(DemoLook::kInk, 70), px, centre);
    DemoLook::Text(s, x, y, w, h, text, colour, px, centre);
}

// A camera drawn in the rectangle: body, lens, flash and shutter button.
void Camera(Surface& s, int x, int y, int w, int h) {
    using namespace DemoLook;
    const Style body{{86, 84, 106}, {52, 48, 72}, {30, 28, 44}, kWhite};
    Plate(s, x + w / 8, y, w / 4, h / 6 + 4, body, 3);                 // the flash housing
    Plate(s, x, y + h / 6, w, h - h / 6, body, std::max(3, h / 8));   // the body
    const float cx = float(x) + float(w) * 0.55f, cy = float(y) + float(h) * 0.58f, r = float(h) * 0.30f;
    Disc(s, cx, cy, r + 3.0f, {220, 218, 228});
    Disc(s, cx, cy, r, {40, 52, 88});
    Disc(s, cx - r * 0.3f, cy - r * 0.3f, r * 0.28f, {170, 200, 240}, 200);
    Disc(s, float(x) + float(w) * 0.86f, float(y) + float(h) * 0.10f, float(h) * 0.08f + 1.0f, kOn.top);
}

// The naming screen's pieces. The panel (at 274, 192 of the screen) says whose names are asked and labels the
// two fields, the family name (typed at 347, 252) and the given name (at 557, 252), each in a white box round
// its click area; the frame (at 168, 157, its right part under the panel) a snapshot at the sea; the caret a
// solid ink bar.
bool DrawNamingPiece(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    if (r.name == "naming_caret") {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) s.Set(x, y, (x == r.x || x == r.x + r.w - 1) ? kWhite : kInk, 255);
        return true;
    }
    if (r.name == "naming_frame") {
        // A photograph, its white border round a scene.
        Plate(s, r.x + 6, r.y + 10, 112, 124, {kWhite, {240, 238, 244}, kPaper.outline, kInk}, 6);
        Surface photo = s.Sub(r.x + 14, r.y + 18, 96, 86);
        DrawScene(photo, Scene::kBeach, TimeOfDay::kDay);
        Text(s, r.x + 6, r.y + 106, 100, 24, "思い出の一枚", kInk, 14.0f);
        return true;
    }
    if (r.name == "naming_panel") {
        Plate(s, r.x, r.y, r.w, r.h, kPaper, 14);
        Text(s, r.x, r.y + 10, r.w, 30, "あなた（写真家）の名前を入力してください", kInk, 19.0f);
        const struct {
            int x;
            const char* label;
        } kFields[] = {{341 - 274, "姓"}, {550 - 274, "名"}};
        for (const auto& field : kFields) {
            Text(s, r.x + field.x - 34, r.y + 55, 30, 37, field.label, kInk, 22.0f);
            Plate(s, r.x + field.x - 2, r.y + 53, 160, 40, {kWhite, kWhite, kPaper.outline, kInk}, 6);
        }
        // How a name is typed: romaji that turn into kana as they are typed, Space for katakana, Return to
        // commit the field (the input method of the desktop, or the game's own where there is none).
        Text(s, r.x + 20, r.y + 100, r.w - 40, 26, "ローマ字で入力 → Space でカタカナ → Enter で確定", kInk, 15.0f,
             false);
        Text(s, r.x + 20, r.y + 130, 330, 28, "全角6文字まで（空欄なら「クエン 太郎」）", Shade(kInk, 150), 15.0f, false);
        return true;
    }
    return false;
}

// The client list's words and marks: a client's order line over the details (its number, who asks and for
// what), the list's heading, the digits of the bests and the grade's big letter.
bool DrawClientPiece(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    const std::string& name = r.name;
    if (name.rfind("order", 0) == 0 && name.size() == 8) {
        const int number = std::atoi(name.c_str() + 5);
        const DemoClient* client = FindDemoClient(std::uint32_t(number));
        const std::string line = Numbered("No.%03d　", number) +
                                 (client ? std::string(client->name) + "　―　" + client->title : "まだ受けていない依頼");
        // The request card, drawn after the strip, covers the strip's left end: the line begins clear of it.
        constexpr int kClearOfCard =
            Tavimora::kClientRequestAt.x + kRequestCardW - Tavimora::kClientOrderStripAt.x + 8;
        Text(s, r.x + kClearOfCard, r.y, r.w - kClearOfCard, r.h, line, kInk, 17.0f, false);
        return true;
    }
    if (name.rfind("アイコン選択_", 0) == 0) {
        // The ring round the round portrait pointed at: the portrait covers its middle.
        const Style ring = name == "アイコン選択_on" ? kOn : kOver;
        Highlight(s, r.x, r.y, r.w, r.h, ring, r.w / 2, 4, 0);
        return true;
    }
    if (name == "list_name") {
        Text(s, r.x, r.y, r.w, r.h, "依頼人と依頼の内容", Shade(kInk, 150), 15.0f, false);
        return true;
    }
    const std::string digit = "リザルト数字_";
    if (name.rfind(digit, 0) == 0) {
        Text(s, r.x, r.y, r.w, r.h, name.substr(digit.size()), kInk, 22.0f);
        return true;
    }
    if (name.rfind("評価", 0) == 0) {
        const std::string grade = name.substr(std::string("評価").size());
        const float px = grade.size() > 1 ? 80.0f : 110.0f;
        const Rgb rim{120, 60, 10}, gold{250, 196, 60};
        for (const int d : {-3, 3})
            for (const bool across : {true, false})
                Text(s, r.x + (across ? d : 0), r.y + (across ? 0 : d), r.w, r.h, grade, rim, px);
        Text(s, r.x, r.y, r.w, r.h, grade, gold, px);
        return true;
    }
    return false;
}

// The title's pieces drawn their own way: the picture of an item not yet open (a padlock: the same picture
// stands for every closed item) and the menu picture beside the buttons (a camera).
bool DrawTitlePiece(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    if (r.name == "disabled") {
        Plate(s, r.x, r.y, r.w, r.h, kDisabled, RadiusFor(r.w, r.h));
        const float cx = float(r.x) + float(r.w) / 2.0f, top = float(r.y) + 12.0f;
        Disc(s, cx, top + 10.0f, 10.0f, kDisabled.outline);
        Disc(s, cx, top + 10.0f, 6.0f, FaceAt(kDisabled, int(top) + 10 - r.y, r.h));
        const Style lock{{132, 132, 142}, {104, 104, 114}, {80, 80, 90}, kWhite};
        Plate(s, int(cx) - 14, int(top) + 12, 28, 22, lock, 4);
        Disc(s, cx, top + 21.0f, 3.0f, {60, 60, 70});
        Text(s, r.x, r.y + 50, r.w, 20, "未開放", kDisabled.text, 15.0f);
        return true;
    }
    if (r.name == "guide") {
        Camera(s, r.x + 8, r.y + 44, 70, 50);
        return true;
    }
    // The guides beside a group's buttons: the group's name on a tab.
    for (const char* group : {"ゲーム", "フリー", "リスト"}) {
        if (r.name != group) continue;
        LabelledPlate(s, r.x, r.y, r.w, r.h, r.name, group);
        return true;
    }
    // The game's second level in one size of type: the words of its three buttons fit at 17 pixels.
    std::string stem;
    StateOf(r.name, &stem);
    if (stem == "続きから" || stem == "ロード" || stem == "最初から") {
        const Style style = StyleOf(r.name);
        Plate(s, r.x, r.y, r.w, r.h, style, RadiusFor(r.w, r.h));
        Text(s, r.x, r.y, r.w, r.h, stem, style.text, 17.0f);
        return true;
    }
    // The list's second level: a sign of what each list holds over its words, both words in the one size the
    // longer fits the button at.
    if (stem == "依頼人" || stem == "エンディング") {
        const Style style = StyleOf(r.name);
        Plate(s, r.x, r.y, r.w, r.h, style, RadiusFor(r.w, r.h));
        const float cx = float(r.x) + float(r.w) / 2.0f, cy = float(r.y) + 27.0f;
        if (stem == "依頼人") {  // a person, head and shoulders
            const Style ink{style.text, style.text, style.text, style.text};
            Disc(s, cx, cy - 7.0f, 7.5f, style.text);
            Plate(s, int(cx) - 13, int(cy) + 3, 27, 14, ink, 7);
        } else {  // a heart: the story's close
            Disc(s, cx - 6.5f, cy - 4.0f, 7.5f, style.text);
            Disc(s, cx + 6.5f, cy - 4.0f, 7.5f, style.text);
            Triangle(s, cx - 13.6f, cy - 1.5f, cx + 13.6f, cy - 1.5f, cx, cy + 14.0f, style.text);
        }
        constexpr float kListWordsPx = 12.0f;
        Text(s, r.x - 2, r.y + 47, r.w + 4, 22, stem, style.text, kListWordsPx);
        return true;
    }
    return DrawNamingPiece(s, r);
}

// The scene behind the title menu: the sea at evening, the game's name above the menu with the edition after it
// (words on the scene like the name, no plate that a player would take for a button), and a soft panel the
// buttons stand on.
bool DrawTitleScene(Surface& s, const AtlasRow&) {
    using namespace DemoLook;
    DrawScene(s, Scene::kBeach, TimeOfDay::kEvening);
    Plate(s, 378, 178, 268, 186, {kPaper.top, kPaper.bottom, kPaper.outline, kInk}, 16, 120);
    ShadowedText(s, 0, 26, s.w, 96, "タビモラ", kWhite, 84.0f);
    ShadowedText(s, 690, 76, 120, 36, "体験版", kWhite, 24.0f, false);
    ShadowedText(s, 0, 118, s.w, 34, "～ ファインダーの向こうの彼女 ～", kWhite, 24.0f);
    return true;
}

// The demo's endings in the order the scenario registers them (each takes the gallery's place of its index),
// then the thank-you entry at the place after them.
struct DemoEnding {
    const char* title;
    DemoLook::Scene scene;
    DemoLook::TimeOfDay time;
};
const DemoEnding kDemoEndings[] = {
    {"海辺の帰り道", DemoLook::Scene::kBeach, DemoLook::TimeOfDay::kEvening},
    {"もうひとつの結末", DemoLook::Scene::kSky, DemoLook::TimeOfDay::kNight},
};
constexpr int kThanksPlace = int(std::size(kDemoEndings));

// The number at the end of a row name after its prefix ("icon12" -> 12), -1 when it is not one.
int PlaceOf(const std::string& name, const char* prefix) {
    const std::string p(prefix);
    if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) return -1;
    int n = 0;
    for (std::size_t i = p.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// An ending's card: a small scene of the ending with its number below; the thank-you entry a pink card with a
// heart; a place no ending uses a quiet card with a question mark.
void EndingCard(Surface& s, int x, int y, int w, int h, int place) {
    using namespace DemoLook;
    if (place < kThanksPlace) {
        const DemoEnding& e = kDemoEndings[place];
        Plate(s, x, y, w, h, kPaper, RadiusFor(w, h));
        Surface inside = s.Sub(x + 4, y + 4, w - 8, h - 28);
        DrawScene(inside, e.scene, e.time);
        Text(s, x, y + h - 24, w, 22, "No." + std::to_string(place + 1), kInk, 18.0f);
        return;
    }
    if (place == kThanksPlace) {
        Plate(s, x, y, w, h, kOn, RadiusFor(w, h));
        const float cx = float(x) + float(w) / 2.0f, cy = float(y) + float(h) * 0.38f;
        Disc(s, cx - 9.0f, cy - 4.0f, 10.0f, kWhite);
        Disc(s, cx + 9.0f, cy - 4.0f, 10.0f, kWhite);
        Triangle(s, cx - 18.5f, cy - 1.0f, cx + 18.5f, cy - 1.0f, cx, cy + 20.0f, kWhite);
        Text(s, x, y + h - 26, w, 22, "ありがとう", kWhite, 15.0f);
        return;
    }
    Plate(s, x, y, w, h, kDisabled, RadiusFor(w, h));
    Text(s, x, y, w, h, "？", kDisabled.text, 36.0f);
}

// The endings gallery's sheet: cards, their highlighted forms, the highlight frame and the title lines.
bool DrawEndingPiece(Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    if (int place = PlaceOf(r.name, "icon"); place >= 0) {
        EndingCard(s, r.x, r.y, r.w, r.h, place);
        return true;
    }
    if (int place = PlaceOf(r.name, "hover"); place >= 0) {
        EndingCard(s, r.x, r.y, r.w, r.h, place);
        Highlight(s, r.x, r.y, r.w, r.h, kOver, RadiusFor(r.w, r.h), 3, 40);
        return true;
    }
    if (int place = PlaceOf(r.name, "title"); place >= 0) {
        const Style band{{252, 249, 242}, {234, 226, 214}, {160, 142, 130}, kInk};
        Plate(s, r.x, r.y, r.w, r.h, band, 8, 230);
        std::string line;
        if (place < kThanksPlace)
            line = "エンディング No." + std::to_string(place + 1) + "「" + kDemoEndings[place].title + "」";
        else if (place == kThanksPlace)
            line = "スタッフからのメッセージ";
        Text(s, r.x + 12, r.y, r.w - 24, r.h, line, kInk, 18.0f, false);
        return true;
    }
    if (r.name == "frame") {
        Highlight(s, r.x, r.y, r.w, r.h, kOver, RadiusFor(r.w, r.h), 4, 0);
        return true;
    }
    return false;
}

// The gallery's stage (the later backgrounds, for more endings seen, at evening and at night): its name, a
// board hung before the curtains that holds a quiet empty frame at each place an ending's card can take and
// follows its lines (the second reaches one place further right than the first, and so does the board there),
// and the paper the title line and description of the card pointed at are written on.
bool DrawEndingBase(Surface& s, int background) {
    using namespace DemoLook;
    const TimeOfDay time = background == 1 ? TimeOfDay::kDay : background == 2 ? TimeOfDay::kEvening
                                                                                : TimeOfDay::kNight;
    DrawScene(s, Scene::kStage, time);
    ShadowedText(s, 0, 54, s.w, 44, "エンディングリスト", kWhite, 30.0f);
    // The board round each line of places as far as that line reaches (the second line one place further right
    // than the first), the two lines one board: a rounded outline round both, filled once.
    struct Line {
        int left, top, right, bottom;
    };
    std::vector<Line> lines;
    for (const Tavimora::EndingPlace& p : Tavimora::kEndingPlaces) {
        auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.top == p.y; });
        if (line == lines.end()) line = lines.insert(lines.end(), {p.x, p.y, p.x, p.y});
        line->left = std::min(line->left, p.x), line->right = std::max(line->right, p.x + Tavimora::kEndingIconSize);
        line->bottom = std::max(line->bottom, p.y + Tavimora::kEndingIconSize);
    }
    for (Line& l : lines) l.left -= 14, l.right += 14, l.top -= 10, l.bottom += 10;
    // A line's part of the board reaches down over every line below it that is as wide, so that where they meet
    // the outline runs straight down the sides and turns only at the step.
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            if (lines[j].left <= lines[i].left && lines[j].right >= lines[i].right)
                lines[i].bottom = std::max(lines[i].bottom, lines[j].bottom);
    const Style board{{58, 44, 74}, {42, 30, 56}, {196, 170, 120}, kWhite};
    constexpr float kRadius = 12.0f, kRim = 2.0f;
    // Whether a point lies within the lines' rounded rectangles grown by `grow` (negative: shrunk).
    const auto inside = [&](float x, float y, float grow) {
        for (const Line& l : lines) {
            const float r = std::max(0.0f, kRadius + grow);
            const float x0 = float(l.left) - grow, x1 = float(l.right) + grow;
            const float y0 = float(l.top) - grow, y1 = float(l.bottom) + grow;
            if (x < x0 || x > x1 || y < y0 || y > y1) continue;
            const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
            if (std::hypot(x - cx, y - cy) <= r) return true;
        }
        return false;
    };
    const int boardTop = lines.front().top, boardBottom = lines.back().bottom;
    for (int py = boardTop; py < boardBottom; ++py)
        for (int px = 0; px < s.w; ++px) {
            int cover = 0, body = 0;
            for (int k = 0; k < 4; ++k) {
                const float x = float(px) + 0.25f + 0.5f * float(k % 2), y = float(py) + 0.25f + 0.5f * float(k / 2);
                cover += inside(x, y, 0.0f);
                body += inside(x, y, -kRim);
            }
            if (cover == 0) continue;
            const Rgb face = FaceAt(board, py - boardTop, boardBottom - boardTop);
            const auto mix = [&](std::uint8_t rim, std::uint8_t inner) {
                return std::uint8_t((rim * (cover - body) + inner * body) / cover);
            };
            s.Blend(px, py, {mix(board.outline.r, face.r), mix(board.outline.g, face.g), mix(board.outline.b, face.b)},
                    235 * cover / 4);
        }
    for (const Tavimora::EndingPlace& p : Tavimora::kEndingPlaces)
        Plate(s, p.x, p.y, Tavimora::kEndingIconSize, Tavimora::kEndingIconSize,
              {kWhite, kWhite, {220, 214, 236}, kInk}, 8, 40);
    Plate(s, 168, 322, 688, 200, kPaper, 14, 150);
    return true;
}

// The tutorial book's pages: what each screen of the game is and how it is played, in the order a player
// meets them, each beside a small picture of the screen it explains. The paper: left, top, width (it runs on
// below the screen's foot).
constexpr int kTutorialPaper[3] = {36, 24, 952};
struct TutorialPage {
    const char* title;
    ScreenSketch::Screen screen;
    std::vector<const char*> lines;
};
using ScreenSketch::Screen;
const TutorialPage kTutorialPages[] = {
    {"はじめに", Screen::kBook,
     {"タビモラ体験版へようこそ。", "このブックでは、各画面の操作を説明します。", "クリック・Enter・ホイール下で次へ、",
      "ホイール上で前へ。右クリックで閉じます。"}},
    {"タイトル画面", Screen::kTitle,
     {"「ゲーム」から「最初から」「続きから」", "「ロード」を選びます。矢印キーやホイール",
      "でボタンを移り、Enter で決めます。", "右クリックでひとつ前の並びへ戻ります。"}},
    {"名前の入力", Screen::kNaming,
     {"ローマ字で打つと、かなになります。", "Enter で確定、Space でカタカナです。",
      "最後に「決定」で名前が保存されます。"}},
    {"ストーリーを読む", Screen::kStory,
     {"クリック・Enter・ホイール下で文を進めます。", "Ctrl でスキップ、Space で文字を隠します。",
      "下のボタン: タイトルに戻る・スキップ・", "オート・文字を隠す・メニュー。"}},
    {"選択肢", Screen::kChoice,
     {"答えはポインタ・矢印キー・Tab・ホイール", "で選び、クリックか Enter で決めます。",
      "答えによって、物語が変わります。"}},
    {"右クリックメニュー", Screen::kMenu,
     {"ストーリー中に右クリックで開きます。", "タイトルに戻る・ゲーム終了・バックログ・",
      "ポジション確認・文字を隠す・スキップ・", "環境設定。右クリックで閉じます。"}},
    {"バックログ", Screen::kHistory,
     {"B・↑・ホイール上で、読んだ文を読み返せ", "ます。ボイスのある文は、左のアイコンで",
      "もう一度聞けます。右クリックで閉じます。"}},
    {"セーブとロード", Screen::kSaveLoad,
     {"99 のスロットに保存できます。", "スロットをクリックすると確認が出ます。",
      "エピソードとセーブポイント、日付とプレイ", "時間で、いつの記録か分かります。"}},
    {"環境設定", Screen::kSettings,
     {"C キーかメニューから開きます。", "タブか左右の矢印でページを切り替え、",
      "項目を選んで下のパネルで値を変えます。", "右クリックか「閉じる」で戻ります。"}},
    {"ポジション確認", Screen::kPosition,
     {"P キーで開きます。彼女がメジャーとサブカ", "ル、アクティブとパッシブのどこに立つか",
      "を示します。撮影の結果で動きます。"}},
    {"依頼書", Screen::kOrder,
     {"依頼人の注文が書かれています。", "テーマと場所を確かめたら OK を押し、",
      "撮影の前にセーブするかを選びます。"}},
    {"着せ替え", Screen::kDressup,
     {"分類からアイテムを選んで着せます。", "色とデザインはローラーで切り替えます。",
      "パッドをドラッグすると彼女が回り、", "ホイールで寄ったり引いたりできます。"}},
    {"撮影の計画", Screen::kPlanning,
     {"テイクごとに場所と時間帯、衣装を決めま", "す。二つのテイクを決めたら、",
      "「撮影開始」で撮影に出かけます。"}},
    {"コーディネートの保存", Screen::kOutfits,
     {"いまの衣装をスロットに保存して、", "あとで呼び出せます。"}},
    {"撮影", Screen::kShoot,
     {"マウスで見回し、W A S D か矢印キーで歩き、", "ホイールでズーム、Space でしゃがみます。",
      "Shift で彼女のほうへ向き直ります。", "的の外の輪が縮んで的の円と重なった瞬間",
      "に左クリック。早すぎても遅すぎても減点。"}},
    {"画面の表示", Screen::kHud,
     {"左上の丸いゲージは彼女の顔と体力、", "右上は残り時間、右はコンボの数。",
      "下のバーに最大コンボと得点が出ます。", "体力がなくなると、撮影はそこまで。"}},
    {"コマンドリング", Screen::kCommandRing,
     {"左下のメーターが満ちたら右クリックで", "開きます。ホイールで回し、左クリックで",
      "決めます。話しかけるとテンションが上が", "り、レベルが上がります。"}},
    {"ブレイクとボーナス", Screen::kBreak,
     {"リングの「休憩」でひと休みすると、体力", "が戻ります。2 秒たてばクリックで再開。",
      "レベル 3 のまま時間切れならボーナス。", "Enter のボムで、的をまとめて撮れます。"}},
    {"テイクのやり直し", Screen::kRetry,
     {"Y でテイクを撮り直し、U でテイクをやめ", "ます。どちらも確認が出ます。"}},
    {"リザルト", Screen::kResult,
     {"撮影が終わると、得点とランクが出ます。", "いちばん良い記録が依頼人リストに残り", "ます。"}},
    {"ふれあい", Screen::kInteraction,
     {"話しかける言葉を選ぶと、彼女が答えます。", "彼女に触れると、反応が返ってきます。",
      "ポインタのアイコンが、いまできることを", "示します。"}},
    {"依頼人とエンディング", Screen::kLists,
     {"タイトルの「リスト」から、依頼人の記録と", "見たエンディングを見られます。",
      "アイコンを指すと、その説明が出ます。"}},
    {"フリーモード", Screen::kFreeShoot,
     {"エンディングを見ると「フリー」が開きます。", "自由に着せ替えてスタジオで撮影でき、",
      "左クリックで写真がフォルダに保存されます。", "V でジャンプ、X と C でカメラを傾けます。"}},
};
static_assert(std::size(kTutorialPages) == 23, "the book has 23 pages");

// The place the turning buttons lie in, at their positions for the page: a dark rounded tray a little larger
// than the pair, with a caption above it. At the foot of the page (pages 1 to 3) it stands on the paper's lower
// edge and runs on below the screen's, like the paper.
void TurnButtonTray(Surface& s, int page) {
    using namespace DemoLook;
    const bool low = page <= Tavimora::kHelpLastLowPage;
    int left = 1 << 20, top = 1 << 20, right = 0;
    for (const Tavimora::HelpButton& b : Tavimora::kHelpButtons) {
        const int x = low ? b.lowX : b.highX, y = low ? b.lowY : b.highY;
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + Tavimora::kHelpButtonW);
    }
    Text(s, left - 8, top - 34, right - left + 16, 24, "ページをめくる", Shade(kInk, 150), 16.0f);
    const Style tray{{88, 82, 112}, {62, 58, 86}, {40, 36, 60}, kWhite};
    const int height = low ? s.h - (top - 6) + 16 : Tavimora::kHelpButtonH + 12;
    Plate(s, left - 8, top - 6, right - left + 16, height, tray, 10, 230);
}

// A page of the book: a soft scene, a paper page rising from the screen's foot with its heading and number,
// the explanation on the left, a picture of the screen it explains on the right, a row of 23 marks at the foot
// on the left, the page's own mark filled, and the turning buttons' tray on the paper where the buttons stand
// for the page: at the foot in the middle on pages 1 to 3, under the picture on the others.
bool DrawTutorialPage(Surface& s, int page) {
    using namespace DemoLook;
    const TutorialPage& p = kTutorialPages[page - 1];
    DrawScene(s, Scene::kStudio, TimeOfDay::kDay);
    Plate(s, kTutorialPaper[0], kTutorialPaper[1], kTutorialPaper[2], s.h - kTutorialPaper[1] + 24, kPaper, 16, 245);
    Plate(s, 36, 24, 952, 64, {kOff.top, kOff.bottom, kOff.outline, kWhite}, 16);
    Text(s, 64, 24, 640, 64, p.title, kWhite, 34.0f, false);
    Text(s, 760, 24, 200, 64, Numbered("操作説明 %d / 23", page), kWhite, 20.0f);
    int y = 116;
    for (const char* line : p.lines) {
        Text(s, 64, y, 568, 40, line, kInk, 24.0f, false);
        y += 46;
    }
    Plate(s, 640, 106, 328, 188, {kWhite, kWhite, kPaper.outline, kInk}, 8);
    ScreenSketch::Draw(s, 644, 110, 320, 180, p.screen, 12.0f);
    for (int mark = 1; mark <= 23; ++mark) {
        const float cx = 72.0f + float(mark - 1) * 14.0f, cy = 557.0f;
        Disc(s, cx, cy, 5.5f, kPaper.outline);
        Disc(s, cx, cy, 4.0f, mark == page ? kOff.top : kPaper.top);
    }
    TurnButtonTray(s, page);
    return true;
}

std::vector<SystemPicture> BuildPictures() {
    std::vector<SystemPicture> out;
    out.push_back({"cg/sys/title/title_00.png", Tavimora::kTitleSheetSize, Tavimora::kTitleSheetSize,
                   LabelledTitleRows(), DrawTitlePiece});
    // The picture the title script shows behind the menu.
    out.push_back({"cg/bg/bg_title.png", 1024, 576, {AtlasRow{"title", 1024, 576, 0, 0, ""}}, DrawTitleScene});
    // The client list's two sheets, each with the rows cut from it.
    for (const char* sheet : {Tavimora::kClientSheet0, Tavimora::kClientSheet1}) {
        SystemPicture p{std::string("cg/sys/extra/cliant/") + sheet, Tavimora::kClientSheetSize,
                        Tavimora::kClientSheetSize, {}};
        for (const Tavimora::AtlasRow& row : Tavimora::ClientlistAtlas()) {
            if (row.file == sheet) p.rows.push_back(row);
        }
        p.draw = DrawClientPiece;
        out.push_back(p);
    }
    {
        std::vector<AtlasRow> rows = Tavimora::EndingSheetRows();
        DemoLook::Relabel(rows, kEndingLabels);
        out.push_back({"cg/sys/extra/end/end_00.png", Tavimora::kEndingSheetSize, Tavimora::kEndingSheetSize, rows,
                       DrawEndingPiece});
    }
    for (int n = 1; n <= 3; ++n) {
        SystemPicture base = Piece(Numbered("cg/sys/extra/end/base/base%d.png", n), 1024, 576, "base");
        base.draw = [n](Surface& s, const AtlasRow&) { return DrawEndingBase(s, n); };
        out.push_back(base);
    }
    {
        // The thank-you picture after the ending: the sea at evening with the words on a paper plate.
        SystemPicture thanks = Piece("cg/ev/ev_congratulation.png", 1024, 576, "thanks");
        thanks.draw = [](Surface& s, const AtlasRow&) {
            DemoLook::DrawScene(s, DemoLook::Scene::kBeach, DemoLook::TimeOfDay::kEvening);
            ShadowedText(s, 0, 200, s.w, 80, "ありがとうございました", DemoLook::kWhite, 64.0f);
            ShadowedText(s, 0, 300, s.w, 40, "また、ファインダーの向こうで", DemoLook::kWhite, 28.0f);
            return true;
        };
        out.push_back(thanks);
    }
    // Request pictures of the clients (the first comes with the dress-up screen's media).
    for (int k = 2; k <= Tavimora::kClientCount; ++k) {
        out.push_back(Piece(Numbered("cg/sys/cos/client/request%03d.png", k), kRequestCardW, kRequestCardH,
                            Numbered("request%03d", k)));
    }
    // The tutorial: 23 pages and the two buttons' pictures.
    for (int page = 1; page <= 23; ++page) {
        SystemPicture p = Piece(Numbered("cg/sys/tutorial/tutorial%02d.png", page), 1024, 576, "page");
        p.draw = [page](Surface& s, const AtlasRow&) { return DrawTutorialPage(s, page); };
        out.push_back(p);
    }
    for (const char* button : {"前へ", "次へ"}) {
        for (const char* state : {"off", "over", "on"}) {
            const std::string name = std::string("bt_") + button + state;
            out.push_back(Piece("cg/sys/tutorial/" + name + ".png", Tavimora::kHelpButtonW, Tavimora::kHelpButtonH, name));
        }
    }
    // The start-up settings window's picture (media/launcher.bmp, 24-bit): its title on a plate before a sky.
    out.push_back({"launcher.bmp", 350, 200, {Tavimora::AtlasRow{"banner", 250, 56, 50, 72, ""}},
                   [](Surface& s, const AtlasRow& r) {
                       DemoLook::Plate(s, r.x, r.y, r.w, r.h, DemoLook::kPaper, 12);
                       DemoLook::Text(s, r.x, r.y, r.w, r.h, "タビモラ 起動設定", DemoLook::kInk, 26.0f);
                       return true;
                   }});
    return out;
}

}  // namespace

const std::vector<SystemPicture>& TitleScreenPictures() {
    static const std::vector<SystemPicture> pictures = BuildPictures();
    return pictures;
}

const std::vector<SystemTone>& TitleScreenTones() {
    static const std::vector<SystemTone> tones = {
        {"sound/se/se_sys_title_enter.ogg", 1175.0f, 60},
        {"sound/se/se_sys_cos_over2.ogg", 1661.0f, 30},
        {"sound/se/se_sys_cos_enter.ogg", 880.0f, 120},
        {"voice/system/020010lmr.ogg", 349.0f, 1500},
    };
    return tones;
}

namespace {

// The pages beside the program (paths from the folder above the media folder, named by the game's list of
// them): the manual and its troubleshooting page, the product's page, the update page and the liner notes.
// Each links the others through the bar at its top; links are relative to the page's own folder.
struct WebPage {
    const char* file;
    const char* title;
    const char* body;
};

const WebPage kWebPages[] = {
    {Tavimora::kManualIndexPage, "タビモラ 体験版 マニュアル", R"(
<p>写真家のあなたが、ひとりのモデルの彼女を着せ替え、依頼人の注文に合わせて撮影の計画を立て、タイミングよくシャッターを切る撮影ゲームです。
体験版では、二つの依頼（スタジオでの雑誌の撮影、海辺での夏の広告）とエンディングをひとつ遊べます。</p>

<h2 id="start">起動のしかた</h2>
<p>起動すると「起動設定」の窓が開きます。ウィンドウモードかフルスクリーン、画面サイズ、描画設定（最高・高・中・低、または前回の設定）、
フリー撮影モードの写真の保存先を選び、「ゲームを起動する」を押してください。「終了する」でやめられます。</p>

<h2 id="keys">操作</h2>
<table>
<tr><th>どこで</th><th>操作</th></tr>
<tr><td>どこでも</td><td>Esc か窓を閉じる: 終了の確認 / T: タイトルに戻る確認</td></tr>
<tr><td>ストーリー</td><td>クリック・Enter・ホイール下: 文を進める（Enter は押し続けると続けて進む）<br>
Ctrl: スキップ（短く押すと切り替え、押し続けるとその間だけ）/ Space: 文字を隠す<br>
B・↑・ホイール上: バックログ / P: ポジション確認 / C: 環境設定 / 右クリック: メニュー</td></tr>
<tr><td>選択肢</td><td>ポインタ・矢印キー・Tab・ホイールで選び、クリックか Enter で決める</td></tr>
<tr><td>ふれあい</td><td>言葉のカードをクリックして話しかける / 彼女の体をクリックしてふれる</td></tr>
<tr><td>タイトル・リスト・依頼書・セーブとロード</td><td>ポインタと左クリック（矢印キーとホイールでも移れます）。右クリックで戻る</td></tr>
<tr><td>名前の入力</td><td>ローマ字で打ち、Enter で確定、Space でカタカナ。Backspace と Esc で直す</td></tr>
<tr><td>着せ替えのプレビュー</td><td>パッドをドラッグで回す / ホイールか ↑↓ で寄る・引く / テンキーで動かす / Home: 全身を見る / End: 正面の寄りに戻す</td></tr>
<tr><td>撮影</td><td>マウスで見回す / W A S D か矢印キーで歩く / Space でしゃがむ（押すたびに低く、3 回目で立つ）/ Shift で彼女のほうへ向き直る / ホイールでズーム / 左クリックでシャッター<br>
右クリック: コマンドリング（メーターが満ちたとき）/ Enter: ボム / Y: テイクの撮り直し / U: テイクをやめる</td></tr>
<tr><td>フリー撮影</td><td>撮影と同じ。V でジャンプ（もう一度で下りる）/ X と C でカメラを傾ける / 左クリックで写真を保存 / 右クリックで操作パネル / F4 で表示を隠す</td></tr>
</table>

<h2 id="screens">画面</h2>
<dl>
<dt>タイトル</dt><dd>「ゲーム」から最初から・続きから・ロード。エンディングを見ると「フリー」（着せ替えと撮影）と「リスト」（依頼人とエンディング）が開きます。</dd>
<dt>ストーリー</dt><dd>下のボタンは左から、タイトルに戻る・スキップ・オート・文字を隠す・メニュー。読んだ文は色が変わり、スキップで飛ばせます。</dd>
<dt>メニュー（右クリック）</dt><dd>タイトルに戻る・ゲーム終了・バックログ・ポジション確認・文字を隠す・スキップ・環境設定。</dd>
<dt>依頼書</dt><dd>依頼人の注文です。OK のあと、撮影の前にセーブするかを選べます。</dd>
<dt>着せ替えと撮影の計画</dt><dd>テイクごとに場所と時間帯、衣装を決め、「撮影開始」で撮影へ。衣装はスロットに保存できます。</dd>
<dt>操作説明のブック</dt><dd>二つ目の依頼の前に開きます。クリックで次のページ、右クリックで閉じます。</dd>
</dl>

<h2 id="shoot">撮影のしかた</h2>
<ol>
<li>画面の真ん中の照準で彼女をねらいます。体に丸い的が出て、そのまわりの輪が縮んでいきます。</li>
<li>縮む輪が的の円と重なった瞬間に左クリック。早すぎると POOR、遅すぎると BAD、よい瞬間ほど GOOD・GREAT・PERFECT です。彼女に当たるように撮ると、評価が上がります。</li>
<li>よい評価が続くとコンボになり、得点が伸びます。早すぎる・遅すぎるシャッターは体力を減らします。</li>
<li>画面の左上の丸いゲージは彼女の顔と体力、右上は残り時間、右はコンボ数、下のバーには最大コンボと得点が出ます。</li>
<li>左下のメーターが満ちたら右クリックでコマンドリング。話しかけるとテンションが上がり、レベルが上がります。「休憩」でひと休みすると体力が戻ります。</li>
<li>Enter のボムは、いま出ている的をまとめて撮ります。飛んでくる小鳥の輪を撮ると、衣装のアイテムがもらえます。</li>
<li>レベル 3 のまま時間切れになるとボーナス。最後に得点とランク（SS〜D）が出て、いちばん良い記録が依頼人リストに残ります。</li>
</ol>

<h2 id="save">セーブとデータ</h2>
<p>セーブは 99 のスロットに、エピソード・セーブポイント・日付・プレイ時間と一緒に残ります。
データは <code>~/.local/share/Quendrath/TAVIMORA/product/</code>（<code>$XDG_DATA_HOME</code> があればその下）に、
フリー撮影の写真は同じ場所の <code>image/</code> か、起動設定で選んだフォルダに保存されます。</p>
)"},
    {Tavimora::kManualTroublePage, "動作に支障がある方へ", R"(
<h2>画面が重い・動きがかくかくする</h2>
<p>起動設定の「描画設定」を「中」か「低」にし、画面サイズを小さくしてください。</p>
<h2>ウィンドウが画面に収まらない</h2>
<p>起動設定でウィンドウモードを選び、画面より小さいサイズ（1024x576 など）を選んでください。</p>
<h2>音が出ない</h2>
<p>ゲーム中に C キーで環境設定を開き、「サウンド」のページで各音量を確かめてください。</p>
<h2>二つ目が起動しない</h2>
<p>タビモラは一度にひとつだけ起動します。すでに開いているウィンドウを探してください。</p>
<h2>はじめからやり直したい</h2>
<p>ゲームを終了し、データのフォルダ（<code>~/.local/share/Quendrath/TAVIMORA/product/</code>）を別の名前に変えると、はじめての状態で起動します。</p>
)"},
    {Tavimora::kProductPage, "タビモラ 商品紹介", R"(
<p class="lead">ファインダーの向こうに、彼女がいる。</p>
<p>あなたは駆け出しの写真家。ひとりのモデルの彼女と組んで、雑誌や広告の撮影の依頼をこなしていきます。</p>
<ul>
<li><b>着せ替え</b> — 分類ごとの衣装を、デザインと色を選んで着せられます。気に入った組み合わせは保存できます。</li>
<li><b>撮影の計画</b> — 依頼人の注文を読み、テイクごとに場所と時間帯、衣装を決めます。</li>
<li><b>撮影</b> — 彼女の体に出る的を、輪が重なる瞬間にねらうタイミングの撮影。話しかければ彼女の表情も変わります。</li>
<li><b>ストーリー</b> — ボイスつきの会話、選択肢、彼女とのふれあい。</li>
</ul>
<p>体験版では、二つの依頼とエンディングをひとつ遊べます。</p>
<p>動作環境: Linux（Debian 12）、画面 640x360 以上。</p>
)"},
    {Tavimora::kUpdatePage, "タビモラ アップデート", R"(
<p>お使いのバージョン: <b>タビモラ 体験版 Version 1.0</b></p>
<p>これが最新のバージョンです。アップデートの必要はありません。</p>
<h2>更新の履歴</h2>
<table>
<tr><th>バージョン</th><th>内容</th></tr>
<tr><td>1.0</td><td>体験版の公開。</td></tr>
</table>
)"},
    {Tavimora::kLinerNotesPage, "タビモラ ライナーノーツ", R"(
<p>最後まで遊んでくださって、ありがとうございました。</p>
<p>「写真は光が命」。一枚の写真には、光と、場所と、そのときの気持ちが写ります。
彼女とあなたが過ごした撮影の一日が、そんな一枚になっていたらうれしいです。</p>
<p>また、ファインダーの向こうで。</p>
)"},
};

// The bar at the top of every page: the manual, its troubleshooting page, the product's page and the update page.
std::string NavigationBar(const std::filesystem::path& from) {
    const struct {
        const char* file;
        const char* label;
    } kLinks[] = {{Tavimora::kManualIndexPage, "マニュアル"}, {Tavimora::kManualTroublePage, "困ったときは"},
                  {Tavimora::kProductPage, "商品紹介"},         {Tavimora::kUpdatePage, "アップデート"}};
    std::string bar = "<nav>";
    for (const auto& link : kLinks) {
        const std::string href = std::filesystem::path(link.file).lexically_relative(from.parent_path()).generic_string();
        bar += "<a href=\"" + href + "\">" + link.label + "</a> ";
    }
    return bar + "</nav>";
}

constexpr const char* kPageStyle =
    "body{font-family:sans-serif;max-width:820px;margin:0 auto;padding:0 16px 32px;color:#2e2a40;background:#fcf9f2;"
    "line-height:1.7}nav{background:#4060a8;padding:8px 12px;border-radius:0 0 10px 10px}nav a{color:#fff;"
    "margin-right:14px;text-decoration:none}h1{border-bottom:3px solid #c64260;padding-bottom:4px}"
    "h2{color:#3e5aa4;margin-top:28px}table{border-collapse:collapse;width:100%}th,td{border:1px solid #d0c4b8;"
    "padding:4px 8px;text-align:left;vertical-align:top}th{background:#eae2d6}dt{font-weight:bold;margin-top:8px}"
    ".lead{font-size:1.4em;color:#c64260}code{background:#efe8dc;padding:0 4px}";

}  // namespace

int WriteManualPages(const std::filesystem::path& media) {
    const std::filesystem::path root = media.parent_path();
    int failures = 0;
    for (const WebPage& p : kWebPages) {
        const std::filesystem::path file = root / p.file;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary);
        out << "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>" << p.title
            << "</title>\n<style>" << kPageStyle << "</style></head>\n<body>" << NavigationBar(p.file) << "\n<h1>"
            << p.title << "</h1>\n" << p.body << "</body></html>\n";
        if (!out) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    return failures;
}

}  // namespace DemoMedia
