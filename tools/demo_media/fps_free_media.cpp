#include "fps_free_media.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fps/free_atlas.h"
#include "look_draw.h"
#include "rgba_canvas.h"

namespace FpsFreeMedia {

namespace fs = std::filesystem;
using Tavimora::AtlasRow;

namespace {

// The generator's canvas with the shapes the free mode's pieces need.
struct Canvas : DemoMedia::Canvas {
    using DemoMedia::Canvas::Canvas;
    void Fill(const AtlasRow& r, const std::uint8_t rgb[3], int alpha, bool edge = true) {
        const std::uint8_t dark[3] = {std::uint8_t(rgb[0] / 2), std::uint8_t(rgb[1] / 2), std::uint8_t(rgb[2] / 2)};
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const bool border = edge && (x == r.x || y == r.y || x == r.x + r.w - 1 || y == r.y + r.h - 1);
                Put(x, y, border ? dark : rgb, border ? 255 : alpha);
            }
    }
    // A rounded plate of the demo look, in the colour, a shade darker below.
    void Plate(const AtlasRow& r, const std::uint8_t rgb[3], int alpha) {
        const DemoLook::Rgb top{rgb[0], rgb[1], rgb[2]};
        DemoLook::Surface s(rgba, w, h);
        DemoLook::Plate(s, r.x, r.y, r.w, r.h, {top, DemoLook::Shade(top, 88), DemoLook::Shade(top, 55), DemoLook::kInk},
                        DemoLook::RadiusFor(r.w, r.h), alpha);
    }
};

AtlasRow Piece(const char* name, const std::array<int, 4>& r) { return AtlasRow{name, r[2], r[3], r[0], r[1], ""}; }

// The free mode's badge where the shooting mode has its gauges: a round plate with a camera.
void FreeBadge(Canvas& c, const AtlasRow& r) {
    DemoLook::Surface s(c.rgba, c.w, c.h);
    const float cx = float(r.w) / 2.0f, cy = float(r.h) / 2.0f;
    auto disc = [&](float rad, DemoLook::Rgb colour, int alpha) {
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                if (std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) <= rad) s.Blend(r.x + x, r.y + y, colour, alpha);
    };
    disc(cx - 1.0f, {200, 205, 225}, 230);
    disc(cx - 3.5f, {36, 40, 62}, 215);
    // The camera: a body, a lens and a flash.
    DemoLook::Plate(s, r.x + 36, r.y + 44, 70, 44, DemoLook::kOff, 6);
    DemoLook::Plate(s, r.x + 44, r.y + 38, 18, 8, DemoLook::kOff, 2);
    for (const auto& [rad, colour] : {std::pair(15.0f, DemoLook::kInk), std::pair(12.0f, DemoLook::Rgb{200, 225, 255}),
                                      std::pair(6.0f, DemoLook::Rgb{60, 90, 160})}) {
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
                if (std::hypot(float(x) + 0.5f - 71.0f, float(y) + 0.5f - 66.0f) <= rad) s.Blend(r.x + x, r.y + y, colour, 255);
    }
    DemoLook::Text(s, r.x + 20, r.y + 92, r.w - 40, 26, "フリー撮影", DemoLook::kWhite, 18.0f);
}

// The rows of the footer's piece left clear above its band: the screenshot's area (232, 78, 560, 420) ends on
// screen row 497 and the footer stands from row 495, so its top rows lie in every picture the player saves.
constexpr int kFooterClearRows = 3;

// A dark rim one pixel wide round the light strokes of a piece (the viewfinder's frame, tracks, corner marks and
// crosshair), so that they still show where the view behind them is as light as they are (the studio's paper
// close up).
void DarkRim(Canvas& c, const AtlasRow& r) {
    const DemoLook::Rgb ink = DemoLook::kInk;
    const std::uint8_t rim[3] = {ink.r, ink.g, ink.b};
    auto alphaAt = [&](int x, int y) { return c.rgba[(std::size_t(y) * std::size_t(c.w) + std::size_t(x)) * 4 + 3]; };
    std::vector<std::pair<int, int>> edge;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (alphaAt(x, y) != 0) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    touches = nx >= r.x && nx < r.x + r.w && ny >= r.y && ny < r.y + r.h && alphaAt(nx, ny) >= 128;
                }
            if (touches) edge.emplace_back(x, y);
        }
    for (const auto& [x, y] : edge) c.Put(x, y, rim, 120);
}

void DrawOverlayRow(Canvas& c, const AtlasRow& r, const FpsHudMedia::Labeller& label) {
    const std::uint8_t white[3] = {240, 240, 240};
    if (r.name == "フッター_free") {
        const AtlasRow band{r.name, r.w, r.h - kFooterClearRows, r.x, r.y + kFooterClearRows, r.file};
        FpsHudMedia::DrawViewfinderPiece(c.rgba, c.w, c.h, band);
        return;
    }
    if (FpsHudMedia::DrawViewfinderPiece(c.rgba, c.w, c.h, r)) {
        if (r.name == "フレーム") DarkRim(c, r);
        return;
    }
    if (r.name == "ゲージ_free") {
        FreeBadge(c, r);
        return;
    }
    if (r.name == "時計ベース_free") {
        // The viewfinder's corner marks round the picture area, clear inside: the piece lies at (203, 15) and the
        // picture's area starts 29 pixels in from its left edge, so an arm 28 pixels long (and its dark rim) stays
        // out of every picture the player saves.
        for (int k = 0; k < 28; ++k)
            for (int t = 0; t < 3; ++t) {
                for (const auto& [cx, cy, sx, sy] : {std::array<int, 4>{0, 0, 1, 1}, std::array<int, 4>{r.w - 1, 0, -1, 1},
                                                     std::array<int, 4>{0, r.h - 1, 1, -1},
                                                     std::array<int, 4>{r.w - 1, r.h - 1, -1, -1}}) {
                    c.Put(r.x + cx + sx * k, r.y + cy + sy * t, white, 230);
                    c.Put(r.x + cx + sx * t, r.y + cy + sy * k, white, 230);
                }
            }
        DarkRim(c, r);
        return;
    }
    if (r.name == "sait") {
        const float cx = float(r.x) + float(r.w) / 2.0f, cy = float(r.y) + float(r.h) / 2.0f;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
                const bool cross = (std::abs(float(x) + 0.5f - cx) < 1.0f || std::abs(float(y) + 0.5f - cy) < 1.0f) && d < 22.0f && d > 8.0f;
                if (std::abs(d - 20.0f) < 1.5f || cross || d < 2.0f) c.Put(x, y, white, 255);
            }
        DarkRim(c, r);
        return;
    }
    if (r.name == "ズームボール") {
        const std::uint8_t ball[3] = {120, 200, 255};
        const float cx = float(r.x) + float(r.w) / 2.0f, cy = float(r.y) + float(r.h) / 2.0f, rad = float(r.w) / 2.0f - 1.0f;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) <= rad) c.Put(x, y, ball, 255);
        return;
    }
    if (r.name == "ズームマスク") {
        c.Fill(r, white, 255, false);
        return;
    }
    const std::uint8_t plate[3] = {60, 70, 100};
    c.Plate(r, plate, 180);
    label(c.rgba, c.w, c.h, r, r.name, r.h < 24 ? float(r.h) - 6.0f : 14.0f);
}

// A button's three state pictures in the colours of the demo's button states.
void DrawButton(Canvas& c, const Tavimora::FreeButtonRow& b, const char* text) {
    const std::array<int, 4>* rects[] = {&b.off, &b.over, &b.on};
    const DemoLook::Style* styles[] = {&DemoLook::kOff, &DemoLook::kOver, &DemoLook::kOn};
    for (int i = 0; i < 3; ++i) {
        const AtlasRow r = Piece(text, *rects[i]);
        DemoLook::Surface s(c.rgba, c.w, c.h);
        DemoLook::Plate(s, r.x, r.y, r.w, r.h, *styles[i], DemoLook::RadiusFor(r.w, r.h), 235);
        // A tall, thin tab says its word in a column, at the size of the panel's other words.
        if (r.h > 3 * r.w) DemoLook::VerticalText(s, r.x, r.y, r.w, r.h, text, styles[i]->text, std::min(20.0f, float(r.w) * 0.62f));
        else DemoLook::Text(s, r.x, r.y, r.w, r.h, text, styles[i]->text, std::clamp(float(r.h) * 0.6f, 8.0f, 20.0f));
    }
}

// A list entry's button: over a light veil, on (also its mark) a warm veil. The off state's rectangle lies in
// the clear middle of the viewfinder's frame on the same sheet (the frame covers the whole screen and is saved
// with every picture), so it stays clear: the entry's own text picture is all an idle entry shows.
void DrawEntryButton(Canvas& c) {
    const Tavimora::FreeButtonRow& b = Tavimora::kFreeEntryButton;
    const std::uint8_t over[3] = {255, 255, 255}, on[3] = {255, 160, 60};
    c.Fill(Piece("", b.over), over, 60, false);
    c.Fill(Piece("", b.on), on, 90, false);
}

// A text picture of an entry: light plate, dark text.
Canvas TextPicture(int w, int h, const std::string& text, const std::uint8_t plate[3],
                   const FpsHudMedia::Labeller& label) {
    Canvas c(w, h);
    const AtlasRow r{text, w, h, 0, 0, ""};
    c.Plate(r, plate, 235);
    label(c.rgba, c.w, c.h, r, text, float(h) - 8.0f);
    return c;
}

// What the player reads for a place of the table.
std::string PlaceWord(const std::string& place) {
    static const struct {
        const char* place;
        const char* word;
    } kWords[] = {{"beach", "海辺"}, {"cafe", "カフェ"}, {"event", "イベント会場"}, {"park", "公園"},
                  {"room", "部屋"},  {"school", "学校"}, {"studio", "スタジオ"}};
    for (const auto& w : kWords)
        if (place == w.place) return w.word;
    return place;
}

// A pose entry's name as the list shows it: "poseLv1_sit02" -> "座りポーズ 2", "beachLv3_lie" -> "海辺 寝そべり Lv3".
std::string PoseWords(const std::string& name) {
    static const struct {
        const char* kind;
        const char* word;
    } kKinds[] = {{"stand", "立ち"}, {"sit", "座り"}, {"lie", "寝そべり"}};
    const std::size_t bar = name.find('_');
    std::size_t lv = name.find("Lv");
    if (lv == std::string::npos) lv = name.find("LV");
    if (bar == std::string::npos || lv == std::string::npos || lv + 2 >= bar) return name;
    const std::size_t level = lv + 2;
    std::string kind = name.substr(bar + 1), number;
    while (!kind.empty() && kind.back() >= '0' && kind.back() <= '9') {
        number.insert(number.begin(), kind.back());
        kind.pop_back();
    }
    for (const auto& k : kKinds) {
        if (kind != k.kind) continue;
        if (name.compare(0, 6, "poseLv") == 0)
            return std::string(k.word) + "ポーズ " + std::to_string(number.empty() ? 1 : std::stoi(number));
        return PlaceWord(name.substr(0, lv)) + " " + k.word + " Lv" + name.substr(level, bar - level);
    }
    return name;
}

// What the player says to her with each entry of the talk list, in the list's order: twenty lines of a shoot,
// then the ten the list opens after the story's ending.
const char* const kTalkLines[Tavimora::kFreeBaseTalks + Tavimora::kFreeExtraTalks] = {
    "いい笑顔だね", "少し右を向いてみて", "肩の力を抜いて", "その表情、すてきだよ", "今日の服、似合ってる",
    "こっちを見てくれる？", "あごを少し引いてみて", "もっとリラックスして", "ちょっと振り向いてみて", "好きな食べ物は？",
    "最近はまってることは？", "髪、きれいだね", "ゆっくり深呼吸しよう", "手を胸の前で組んでみて", "遠くを見つめる感じで",
    "今のポーズ、最高！", "疲れてない？", "いたずらっぽく笑って", "次はどこで撮りたい？", "今日もありがとう",
    "初めて会った日を覚えてる？", "君を撮るのが一番楽しい", "これからもよろしくね", "夢を聞かせてくれる？",
    "今度、海へ行こうか", "とっておきの笑顔を見せて", "少し照れてる？", "その服、一緒に選んだね", "ずっと撮り続けたいな",
    "最後に、最高の一枚を"};

// A talk entry's picture shows the player's line: "talkbase007" the seventh line, "talkex002" the twenty-second.
std::string TalkWords(const std::string& name) {
    const std::size_t digits = name.find_first_of("0123456789");
    if (digits == std::string::npos) return name;
    const int index = std::stoi(name.substr(digits)) - 1 + (name.compare(0, 6, "talkex") == 0 ? Tavimora::kFreeBaseTalks : 0);
    return index >= 0 && index < int(std::size(kTalkLines)) ? kTalkLines[index] : name;
}

}  // namespace

int WriteFreeMedia(const fs::path& media, const FpsHudMedia::Labeller& label) {
    int failures = 0;
    const std::string below = std::string(Tavimora::kFreeFolder).substr(std::string("media/").size());
    auto write = [&](const Canvas& c, const std::string& path) {
        if (!c.Write(media / below / path)) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", (media / below / path).c_str());
            ++failures;
        }
    };
    Canvas sheets[2] = {Canvas(Tavimora::kFreeSheetSize, Tavimora::kFreeSheetSize),
                        Canvas(Tavimora::kFreeSheetSize, Tavimora::kFreeSheetSize)};
    auto sheetOf = [&](const std::string& file) -> Canvas& { return sheets[file == Tavimora::kFreeSheet1 ? 1 : 0]; };
    // The frame first: the pieces that share its rows are drawn over it.
    for (const Tavimora::FreeOverlayRow& row : Tavimora::kFreeOverlayRows)
        if (row.row.name == "フレーム") DrawOverlayRow(sheetOf(row.row.file), row.row, label);
    for (const Tavimora::FreeOverlayRow& row : Tavimora::kFreeOverlayRows)
        if (row.row.name != "フレーム") DrawOverlayRow(sheetOf(row.row.file), row.row, label);
    const std::uint8_t white[3] = {255, 255, 255}, panel[3] = {30, 35, 60}, bar[3] = {150, 150, 170};
    sheets[1].Fill(Tavimora::kFreeListMask, white, 255, false);
    sheets[1].Fill(Tavimora::kFreePanelBase, panel, 200);
    sheets[0].Fill(Tavimora::kFreeScrollBar, bar, 220);
    const char* texts[] = {"ポーズ", "トーク", "=", "▲", "▼"};
    for (std::size_t i = 0; i < std::size(Tavimora::kFreePanelButtons); ++i)
        DrawButton(sheets[0], Tavimora::kFreePanelButtons[i], texts[i]);
    DrawButton(sheets[0], Tavimora::kFreeExitButton, "撮影終了");
    DrawEntryButton(sheets[0]);
    write(sheets[0], Tavimora::kFreeSheet0);
    write(sheets[1], Tavimora::kFreeSheet1);

    const std::uint8_t place[3] = {235, 225, 200}, pose[3] = {220, 235, 250}, locked[3] = {150, 150, 150},
                       talk[3] = {250, 235, 240};
    for (const Tavimora::FreePlace& p : Tavimora::kFreePlaces) {
        write(TextPicture(280, 40, PlaceWord(p.place), place, label), std::string("back/") + p.picture);
        for (const auto& level : p.poses)
            for (const char* name : level) write(TextPicture(260, 24, PoseWords(name), pose, label), std::string("pose/txt_") + name + ".png");
    }
    for (const char* name : Tavimora::kFreeLevel1Poses)
        write(TextPicture(260, 24, PoseWords(name), pose, label), std::string("pose/txt_") + name + ".png");
    for (const char* name : Tavimora::kFreeLockedPoses)
        write(TextPicture(260, 24, "？？？", locked, label), std::string("pose/txt_") + name + ".png");
    for (bool extra : {false, true})
        for (int i = 0; i < Tavimora::kFreeBaseTalks + Tavimora::kFreeExtraTalks; ++i) {
            const std::string name = Tavimora::FreeTalkName(i, extra);
            const bool off = name == Tavimora::kFreeLockedTalk;
            write(TextPicture(260, 24, off ? "？？？" : TalkWords(name), off ? locked : talk, label), "talk/txt_" + name + ".png");
        }
    return failures;
}

}  // namespace FpsFreeMedia
