/*
 * Paints small sketches of the game's screens into a rectangle of a larger picture, each with tags
 * that name its parts. Draw wraps the rectangle in a View and hands it to one function per screen;
 * those functions give positions in 1024 x 576 units, and the View turns them into pixels. Nothing
 * is kept between calls. Painting runs back to front: the scene first, then panels and figures,
 * then the tags, so the order of the calls decides what covers what. StoryWindow, Viewfinder,
 * Target and Hud are the parts that screens share or build on.
 */
#include "screen_sketch.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ScreenSketch {

namespace {

using DemoLook::Rgb;
using DemoLook::Style;
using DemoLook::Surface;
using DemoLook::TimeOfDay;

// The colours of the screens' own pieces, as the demo sheets draw them.
constexpr Rgb kBand{46, 42, 64};              // the text window's base, the menu's band, the HUD's bars
constexpr Rgb kCurtain{156, 27, 45};          // the stage curtains of the settings and the endings
constexpr Rgb kMint{110, 214, 170};           // the vital arc of the face gauge
constexpr Rgb kRing{80, 200, 90};             // a target's closing ring
constexpr Rgb kTargetRim{236, 120, 150};      // the circle of a target
constexpr Rgb kGold{250, 196, 60};            // the rank letter
constexpr Rgb kHerLines{214, 90, 130};        // her lines in the text history
// A Style lists the face's top colour, its bottom colour, the outline and the text, in that order.
constexpr Style kDark{{86, 84, 120}, {62, 58, 92}, {40, 36, 60}, DemoLook::kWhite};
constexpr Style kWhitePlate{DemoLook::kWhite, {242, 240, 246}, {176, 170, 186}, DemoLook::kInk};

// The picture's rectangle as a 1024 x 576 screen: everything is placed in the screen's coordinates and scaled
// down; labels keep a readable height of their own.
class View {
public:
    // The scale comes from the width alone: a rectangle 512 wide gives 0.5, and the 576 units of
    // height then need 288 pixels. A rectangle of another shape leaves a strip at the foot or
    // loses the foot of the screen.
    View(Surface& s, int x, int y, int w, int h, float labelPx)
        : s_(s.Sub(x, y, w, h)), k_(float(w) / 1024.0f), labelPx_(labelPx) {}

    // F keeps the fraction, for strokes and discs; P rounds to a whole pixel, for plates and text
    // boxes.
    float F(float v) const { return v * k_; }
    int P(float v) const { return int(std::lround(v * k_)); }

    void Scene(DemoLook::Scene scene, TimeOfDay time) { DemoLook::DrawScene(s_, scene, time); }
    void Fill(float x, float y, float w, float h, Rgb c, int alpha = 255) {
        Box(x, y, w, h, {c, c, c, c}, 0.0f, alpha);
    }
    void Box(float x, float y, float w, float h, const Style& style, float radius = 8.0f, int alpha = 255) {
        // Both edges are rounded and the size is taken from their difference, so boxes that touch
        // on the screen touch in the sketch. At scale 0.5 a box at 427, 85 wide, runs from 214 to
        // 256, where its neighbour at 512 begins; rounding the width by itself would give 43 and
        // overlap it by a pixel. The floor of 1 keeps thin boxes visible.
        DemoLook::Plate(s_, P(x), P(y), std::max(1, P(x + w) - P(x)), std::max(1, P(y + h) - P(y)), style,
                        std::max(0, P(radius)), alpha);
    }
    void Dot(float cx, float cy, float r, Rgb c, int alpha = 255) {
        // The least radius keeps small marks, such as the heroine's eyes, from vanishing in a
        // small sketch.
        DemoLook::Disc(s_, F(cx), F(cy), std::max(0.8f, F(r)), c, alpha);
    }
    void Line(float x0, float y0, float x1, float y1, float width, Rgb c, int alpha = 255) {
        DemoLook::Stroke(s_, F(x0), F(y0), F(x1), F(y1), std::max(1.0f, F(width)), c, alpha);
    }
    // A circle's outline, width wide, from angle a0 to a1 (degrees, 0 to the right, clockwise on screen).
    void Arc(float cx, float cy, float r, float width, Rgb c, float a0 = 0.0f, float a1 = 360.0f, int alpha = 255) {
        // The number of chords follows the length of the arc in pixels, which makes each about 1.6
        // pixels long: a full circle of radius 150 at scale 0.5 has 75 x 360 / 90 = 300. Small
        // arcs still get 12, so they stay round.
        const int steps = std::max(12, int(F(r) * (a1 - a0) / 90.0f));
        for (int i = 0; i < steps; ++i) {
            const float t0 = (a0 + (a1 - a0) * float(i) / float(steps)) * 0.017453292f;
            const float t1 = (a0 + (a1 - a0) * float(i + 1) / float(steps)) * 0.017453292f;
            Line(cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1), width,
                 c, alpha);
        }
    }
    // Words the screen shows, at their size on the screen, but never below a size the eye still takes for
    // writing; shrunk to the rectangle's width when they would not fit.
    void Words(float x, float y, float w, float h, const std::string& text, Rgb c, float px, bool centre = true) {
        // The floor is 9 pixels, or the box's own height when that is less. At scale 0.25, type of
        // 16 would be 4 pixels: in a box 47 high it is raised to 9, in one 24 high only to 6.
        const float size = std::max(F(px), std::min(9.0f, F(h)));
        DemoLook::Text(s_, P(x), P(y), std::max(4, P(w)), std::max(4, P(h)), text, c, size, centre);
    }
    // A button of the screen with its label.
    void Button(float x, float y, float w, float h, const std::string& label, const Style& style = DemoLook::kOff,
                float px = 18.0f) {
        Box(x, y, w, h, style, 6.0f);
        Words(x, y, w, h, label, style.text, px);
    }
    // Lines of writing too small to read at this size: soft bars of the text's colour.
    void Writing(float x, float y, float w, float lineH, int lines, Rgb c, int alpha = 150) {
        for (int i = 0; i < lines; ++i) {
            // Line ends are ragged like those of a paragraph: full length, 93%, 86%, then round
            // again, with the last of several lines cut to 60%. Four lines come out at 100, 93, 86
            // and 60%; a single line keeps its full length.
            const float len = w * (i == lines - 1 && lines > 1 ? 0.6f : 1.0f - 0.07f * float(i % 3));
            Box(x, y + float(i) * lineH + lineH * 0.3f, len, lineH * 0.4f, {c, c, c, c}, lineH * 0.2f, alpha);
        }
    }
    // A label in readable type on a warm tag, with a line from it to the point it names (tag at x, y of the
    // screen, its top-left corner; anchored to the right when right is set).
    void Tag(float x, float y, const std::string& text, float toX, float toY, bool right = false) {
        // The tag is measured in pixels of the picture, not in screen units, so its type is the
        // same size at every scale. Half the type's height is left free on either side of the
        // text.
        const int tw = DemoLook::TextWidth(text, labelPx_) + int(labelPx_);
        const int th = int(labelPx_ * 1.6f);
        // With right set, x is the tag's right edge: x = 620 at scale 0.5 is pixel 310, and a tag
        // 60 wide starts at 250.
        int tx = right ? P(x) - tw : P(x);
        // The tag is pushed back inside the sketch when it would overrun an edge. The inner max
        // keeps the upper bound from falling below 0 when the tag is larger than the sketch, since
        // std::clamp needs its bounds in order.
        const int ty = std::clamp(P(y), 0, std::max(0, s_.h - th));
        tx = std::clamp(tx, 0, std::max(0, s_.w - tw));
        const float ax = F(toX), ay = F(toY);
        // The line starts at the point of the tag nearest to the target. A target inside the tag
        // gives a line of no length.
        const float fx = std::clamp(ax, float(tx), float(tx + tw)), fy = std::clamp(ay, float(ty), float(ty + th));
        // Line and dot go down before the plate, so the tag's face stays whole where they meet it.
        DemoLook::Stroke(s_, fx, fy, ax, ay, std::max(1.5f, labelPx_ / 8.0f), DemoLook::kOver.outline);
        DemoLook::Disc(s_, ax, ay, std::max(2.0f, labelPx_ / 5.0f), DemoLook::kOver.outline);
        DemoLook::Plate(s_, tx, ty, tw, th, DemoLook::kOver, std::max(2, th / 3));
        DemoLook::Text(s_, tx, ty, tw, th, text, DemoLook::kInk, labelPx_);
    }
    // The heroine standing, as the heroine model shows her in the demo's clothes: long dark-brown hair, the
    // blue T-shirt and the hot pants; cx her middle, top the top of her head, height to her soles.
    void Heroine(float cx, float top, float height) {
        // All parts are fractions of the height and are painted from back to front; moving one
        // changes what it hides. The shoes end at 0.9925 of the height, so a figure at top 20 and
        // 560 high stands at 575.8, just inside the screen's 576.
        const Rgb hair{82, 52, 44}, skin{252, 222, 202}, shirt{66, 104, 196}, pants{104, 140, 190}, shoe{60, 44, 40};
        const float u = height;
        Quad(cx - 0.075f * u, top + 0.05f * u, cx + 0.075f * u, top + 0.05f * u, cx + 0.085f * u, top + 0.3f * u,
             cx - 0.085f * u, top + 0.3f * u, hair);                                          // hair behind
        // One pass for each side of her, with the offsets mirrored by the sign.
        for (int side = -1; side <= 1; side += 2) {
            const float sx = float(side);
            Line(cx + sx * 0.105f * u, top + 0.2f * u, cx + sx * 0.14f * u, top + 0.49f * u, 0.035f * u, skin);  // arm
            Line(cx + sx * 0.04f * u, top + 0.56f * u, cx + sx * 0.045f * u, top + 0.95f * u, 0.05f * u, skin);  // leg
            Line(cx + sx * 0.045f * u, top + 0.975f * u, cx + sx * 0.06f * u, top + 0.975f * u, 0.035f * u, shoe);
        }
        Quad(cx - 0.09f * u, top + 0.455f * u, cx + 0.09f * u, top + 0.455f * u, cx + 0.095f * u, top + 0.6f * u,
             cx - 0.095f * u, top + 0.6f * u, pants);                                         // hot pants
        // The shirt comes after the pants and the arms, so its hem lies over the waistband and its
        // sides over the shoulders.
        Quad(cx - 0.11f * u, top + 0.17f * u, cx + 0.11f * u, top + 0.17f * u, cx + 0.085f * u, top + 0.47f * u,
             cx - 0.085f * u, top + 0.47f * u, shirt);                                        // T-shirt
        for (int side = -1; side <= 1; side += 2)                                             // its short sleeves
            Line(cx + float(side) * 0.1f * u, top + 0.19f * u, cx + float(side) * 0.125f * u, top + 0.28f * u,
                 0.06f * u, shirt);
        Line(cx, top + 0.13f * u, cx, top + 0.17f * u, 0.035f * u, skin);                     // neck
        Dot(cx, top + 0.075f * u, 0.065f * u, skin);                                          // face
        // The hair disc covers most of the face, and the smaller skin disc after it opens the face
        // again from 0.034 of the height down, which leaves a fringe above. The hair reaches 0.021
        // of the height above top: about 12 units for a figure of 560, so top needs that much
        // room.
        Dot(cx, top + 0.045f * u, 0.066f * u, hair, 255);                                     // fringe over the brow
        Dot(cx, top + 0.09f * u, 0.056f * u, skin);
        for (int side = -1; side <= 1; side += 2) {
            // The locks come last of the hair so that they fall over the shirt's shoulders; the
            // eyes lie inside them, at 0.024 against the locks' 0.06.
            Line(cx + float(side) * 0.06f * u, top + 0.06f * u, cx + float(side) * 0.07f * u, top + 0.2f * u,
                 0.03f * u, hair);                                                            // locks at her cheeks
            Dot(cx + float(side) * 0.024f * u, top + 0.085f * u, 0.012f * u, {60, 70, 150});  // eyes
        }
    }
    // Gives the surface to drawing calls that View does not wrap. They take pixels, so their
    // coordinates must go through F or P first.
    Surface& S() { return s_; }

private:
    // The corners go round the shape in order: top left, top right, bottom right, bottom left.
    void Quad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, Rgb c) {
        DemoLook::Quad(s_, F(ax), F(ay), F(bx), F(by), F(cx), F(cy), F(dx), F(dy), c);
    }

    // The part of the picture that is drawn on, with its own origin at the rectangle's corner;
    // this is why no method adds the rectangle's x and y.
    Surface s_;
    float k_;
    // The height of the tags' type in pixels of the picture; k_ does not apply to it.
    float labelPx_;
};

// The text window of the story: its ink base across the foot of the screen, two lines of writing, and the five
// buttons at the bottom.
void StoryWindow(View& v, bool buttons = true) {
    // The base is translucent, so the scene or the figure painted before it shows through. It
    // reaches 400 + 176 = 576, the foot of the screen.
    v.Fill(0, 400, 1024, 176, kBand, 165);
    v.Writing(112, 424, 640, 40, 2, DemoLook::kWhite, 230);
    if (!buttons) return;
    v.Button(0, 529, 93, 47, "タイトル", DemoLook::kOff, 16.0f);
    const char* const kLabels[] = {"スキップ", "オート", "文字を隠す", "メニュー"};
    // The step equals the width, so the four buttons form one strip from 342 to 682.
    for (int i = 0; i < 4; ++i) v.Button(342.0f + 85.0f * float(i), 529, 85, 47, kLabels[i], DemoLook::kOff, 16.0f);
}

// The viewfinder of a shoot: the studio, the heroine in the middle, the scales of the camera's turn along the
// top and its tilt down the right, and the sight's circle round the screen's centre.
void Viewfinder(View& v, bool corners = false) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Box(310, 408, 110, 90, {{214, 170, 110}, {176, 130, 78}, {120, 84, 44}, DemoLook::kInk}, 4.0f);  // apple box
    v.Heroine(512, 100, 470);
    v.Line(235, 73, 765, 73, 2, DemoLook::kWhite, 200);
    v.Line(885, 145, 885, 450, 2, DemoLook::kWhite, 200);
    // The gold pointers stand near the middle of their scales: 498 on the one from 235 to 765, and
    // 296 on the one from 145 to 450.
    DemoLook::Triangle(v.S(), v.F(488), v.F(52), v.F(508), v.F(52), v.F(498), v.F(68), kGold);
    DemoLook::Triangle(v.S(), v.F(892), v.F(296), v.F(908), v.F(286), v.F(908), v.F(306), kGold);
    v.Arc(512, 288, 88, 3, DemoLook::kWhite);
    // The ticks lie inside the circle: its left edge is at 512 - 88 = 424 and the left tick runs
    // from 430 to 452. There are ticks at the left, the right and the foot, and none at the top.
    v.Line(430, 288, 452, 288, 3, DemoLook::kWhite);
    v.Line(572, 288, 594, 288, 3, DemoLook::kWhite);
    v.Line(512, 350, 512, 374, 3, DemoLook::kWhite);
    if (!corners) return;
    for (const float x : {100.0f, 924.0f})
        for (const float y : {20.0f, 470.0f}) {
            // The sign turns both strokes of a corner towards the centre: from x = 924 the stroke
            // runs to 884, from x = 100 to 140.
            const float dx = x < 512 ? 40.0f : -40.0f, dy = y < 288 ? 40.0f : -40.0f;
            v.Line(x, y, x + dx, y, 4, DemoLook::kWhite);
            v.Line(x, y, x, y + dy, 4, DemoLook::kWhite);
        }
}

// A target on her middle (a small blue ring round a red heart) with the green ring closing in on it.
void Target(View& v, float ring) {
    // The centre is that of the viewfinder's circle. On the heroine there (top 100, height 470) it
    // falls at (288 - 100) / 470 = 0.4 of her height, on the shirt. The discs go from large to
    // small, or the red would hide the white.
    v.Arc(512, 288, 15, 6, {60, 90, 210});
    v.Dot(512, 288, 8, {200, 30, 60});
    v.Dot(512, 288, 3, DemoLook::kWhite);
    // The ring's radius is the moment shown: a large one is early, and at 15 it would lie on the
    // blue circle.
    v.Arc(512, 288, ring, 18, kRing);
}

// What the shoot's frame shows round the view: her face in the round gauge with the vital (体力) round it, the
// clock, the combo's panel at the right, the episode's plates and the command meter at the lower left, and
// the dark bar at the foot with the bombs, the best combo and the score.
void Hud(View& v) {
    v.Dot(85, 85, 68, kBand, 240);
    // Angles run clockwise from the right, so 180 to 360 is the upper half of the gauge, in grey,
    // and 10 to 170 the lower, in green.
    v.Arc(85, 85, 58, 11, {110, 112, 126}, 180, 360);
    v.Arc(85, 85, 58, 11, {90, 200, 120}, 10, 170);
    v.Dot(85, 85, 44, {252, 226, 198});
    v.Dot(70, 78, 5, kBand);
    v.Dot(100, 78, 5, kBand);
    v.Arc(85, 90, 18, 4, kBand, 30, 150);
    v.Words(10, 134, 50, 26, "体力", {90, 200, 120}, 16.0f);
    v.Box(836, 27, 168, 56, kDark, 8.0f);
    v.Words(836, 27, 168, 56, "00:17:51", DemoLook::kWhite, 34.0f);
    v.Box(922, 212, 62, 150, kDark, 8.0f, 230);
    v.Words(922, 230, 62, 80, "2", kGold, 64.0f);
    v.Words(912, 310, 82, 40, "コンボ", kGold, 20.0f);
    v.Box(24, 381, 200, 23, DemoLook::kPaper, 4.0f);
    v.Words(24, 381, 200, 23, "第1話 撮影の依頼", DemoLook::kInk, 16.0f);
    v.Box(24, 405, 200, 23, DemoLook::kPaper, 4.0f);
    v.Words(24, 405, 200, 23, "スタジオ 昼", DemoLook::kInk, 16.0f);
    v.Box(22, 428, 132, 86, DemoLook::kPaper, 4.0f);
    // The first six bars grow by 10 from 20 to 70, and the other four are all 118 long. They stand
    // 8 apart and are 5 high, which leaves gaps of 3.
    for (int bar = 0; bar < 10; ++bar)
        v.Fill(26, 433.0f + 8.0f * float(bar), bar < 6 ? 20.0f + 10.0f * float(bar) : 118.0f, 5, {70, 130, 210});
    // The foot bar follows the meter and lies over its lower end, from 497 down; the bombs and
    // numbers must come after it to be seen.
    v.Fill(0, 497, 1024, 79, kBand, 240);
    v.Dot(36, 544, 12, {30, 28, 40});
    v.Dot(46, 529, 4, kGold);
    v.Words(820, 500, 140, 24, "最大コンボ", DemoLook::kWhite, 16.0f);
    v.Words(970, 500, 40, 24, "2", DemoLook::kWhite, 18.0f);
    v.Words(760, 526, 100, 40, "スコア", DemoLook::kWhite, 20.0f);
    v.Words(880, 522, 130, 48, "900", DemoLook::kWhite, 36.0f);
}

// An open page of the guide. The sheet runs to 24 + 576 = 600, below the screen's foot, so it has
// no lower edge in the sketch.
void Book(View& v) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Box(36, 24, 952, 576, DemoLook::kPaper, 16.0f, 245);
    v.Box(36, 24, 952, 64, DemoLook::kOff, 16.0f);
    v.Words(64, 24, 300, 64, "はじめに", DemoLook::kWhite, 34.0f, false);
    v.Writing(64, 120, 560, 48, 4, DemoLook::kInk);
    v.Box(640, 104, 328, 188, kWhitePlate, 8.0f);
    // One mark for each of 23 pages, with the first lit as the current one. The last is at 72 + 14
    // x 22 = 380, short of the button panel at 405.
    for (int mark = 0; mark < 23; ++mark)
        v.Dot(72.0f + 14.0f * float(mark), 557, 5, mark == 0 ? DemoLook::kOff.top : DemoLook::kPaper.outline);
    v.Box(405, 536, 206, 56, kDark, 10.0f);
    v.Button(413, 542, 95, 30, "前へ", DemoLook::kOff, 16.0f);
    v.Button(512, 542, 95, 30, "次へ", DemoLook::kOver, 16.0f);
    v.Tag(700, 380, "クリックで次のページ", 560, 556);
    v.Tag(700, 440, "右クリックで閉じる", 760, 470);
}

// The title over the beach, with its menu as two rows of three tiles.
void Title(View& v) {
    v.Scene(DemoLook::Scene::kBeach, TimeOfDay::kEvening);
    v.Words(0, 26, 1024, 96, "タビモラ", DemoLook::kWhite, 84.0f);
    v.Box(378, 178, 268, 186, DemoLook::kPaper, 16.0f, 120);
    const char* const kItems[] = {"ゲーム", "", "", "", "設定", "おわる"};
    for (int i = 0; i < 6; ++i) {
        // The remainder gives the column and the quotient the row: item 4 is in column 1 of row 1,
        // at 474, 273.
        const float x = 394.0f + 80.0f * float(i % 3), y = 193.0f + 80.0f * float(i / 3);
        // An item without text becomes a plain tile in the disabled style, so the grid keeps its
        // shape.
        if (*kItems[i]) v.Button(x, y, 75, 75, kItems[i], i == 0 ? DemoLook::kOver : DemoLook::kOff, 20.0f);
        else v.Box(x, y, 75, 75, DemoLook::kDisabled, 6.0f);
    }
    v.Tag(60, 300, "ゲーム → 最初から", 410, 250);
}

// The name entry stands on a plain dark screen with no scene. The tag points at the lower edge of
// the family name's field, 245 + 40 = 285.
void Naming(View& v) {
    v.Fill(0, 0, 1024, 576, {12, 10, 18});
    v.Box(274, 192, 456, 168, DemoLook::kPaper, 14.0f);
    v.Words(274, 200, 456, 30, "あなた（写真家）の名前", DemoLook::kInk, 20.0f);
    v.Words(300, 245, 40, 40, "姓", DemoLook::kInk, 22.0f);
    v.Box(341, 245, 158, 40, kWhitePlate, 6.0f);
    v.Words(341, 245, 158, 40, "ほしの", DemoLook::kInk, 22.0f);
    v.Words(510, 245, 40, 40, "名", DemoLook::kInk, 22.0f);
    v.Box(550, 245, 158, 40, kWhitePlate, 6.0f);
    v.Words(550, 245, 158, 40, "ひかる", DemoLook::kInk, 22.0f);
    v.Button(634, 322, 86, 26, "決定", DemoLook::kOver, 16.0f);
    v.Tag(80, 420, "ローマ字 → Enter で確定", 420, 285);
}

// The second tag serves two buttons at once: x = 420 is just left of 427, where the skip button
// ends and the auto button begins.
void Story(View& v) {
    v.Scene(DemoLook::Scene::kRoom, TimeOfDay::kDay);
    StoryWindow(v);
    v.Tag(560, 300, "クリックで次へ", 700, 440);
    v.Tag(40, 300, "スキップ・オート", 420, 540);
}

void Choice(View& v) {
    v.Scene(DemoLook::Scene::kRoom, TimeOfDay::kDay);
    StoryWindow(v);
    // The left and top of each bar. With a height of 27 the first ends at 168 and the next starts
    // at 171, so the bars never touch; each also starts further right than the one above.
    const float kBars[][2] = {{82, 141}, {139, 171}, {167, 204}};
    const char* const kAnswers[] = {"新人の紹介", "季節の特集", "雑誌の表紙"};
    for (int i = 0; i < 3; ++i)
        v.Button(kBars[i][0], kBars[i][1], 300, 27, kAnswers[i], i == 1 ? DemoLook::kOver : DemoLook::kOff, 20.0f);
    // The target lies in the middle bar, the one drawn as under the pointer (139 to 439 across,
    // 171 to 198 down).
    v.Tag(560, 170, "クリックで決める", 430, 185);
}

void Menu(View& v) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Fill(0, 200, 1024, 160, kBand, 220);
    const char* const kTiles[] = {"タイトル", "終了", "ログ", "位置", "隠す", "スキップ", "設定"};
    // Seven tiles with gaps of 10 run from 192 to 826, about the middle of the screen. The tag
    // below points at the bare band under them, at 330, since a right click needs no button.
    for (int i = 0; i < 7; ++i) v.Button(192.0f + 92.0f * float(i), 246, 82, 78, kTiles[i], DemoLook::kOff, 16.0f);
    v.Tag(360, 420, "右クリックで閉じる", 512, 330);
}

// The text history: seven lines of other text, then four in the colour of her lines. The blue dot
// beside her first line is what the tag about hearing the voice again points at.
void History(View& v) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Box(168, 20, 690, 556, {{250, 244, 240}, {244, 230, 226}, {170, 150, 150}, DemoLook::kInk}, 10.0f);
    v.Writing(220, 60, 560, 40, 7, DemoLook::kInk);
    v.Dot(212, 385, 12, {96, 128, 200});
    v.Writing(230, 370, 540, 40, 4, kHerLines, 190);
    v.Box(806, 80, 30, 30, DemoLook::kOff, 6.0f);
    v.Box(806, 496, 30, 30, DemoLook::kOff, 6.0f);
    v.Dot(872, 307, 36, DemoLook::kOff.bottom);
    v.Words(842, 290, 60, 34, "閉じる", DemoLook::kWhite, 14.0f);
    v.Tag(20, 440, "ボイスをもう一度", 212, 385);
}

void SaveLoad(View& v) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Box(52, 50, 940, 476, DemoLook::kPaper, 14.0f, 245);
    v.Button(76, 68, 120, 22, "セーブ", DemoLook::kOn, 14.0f);
    // Eleven slots, 32 apart; the last ends at 488, inside the panel's 526. The first two have
    // longer and stronger writing, as slots in use, and the third is lit, with the tag's target
    // inside it (204 to 232).
    for (int row = 0; row < 11; ++row) {
        const float y = 140.0f + 32.0f * float(row);
        v.Box(76, y, 790, 28, row == 2 ? DemoLook::kOver : kWhitePlate, 4.0f);
        v.Box(84, y + 4, 36, 20, kDark, 4.0f);
        v.Writing(140, y + 4, row < 2 ? 420.0f : 140.0f, 20, 1, DemoLook::kInk, row < 2 ? 170 : 80);
    }
    v.Dot(940, 310, 36, DemoLook::kOff.bottom);
    v.Tag(300, 500, "スロットをクリック", 300, 220);
}

// The curtains come before the top band and the tabs, which run across them: the tabs reach from
// 64 to 960, while the curtains leave only 150 to 874 clear.
void Settings(View& v) {
    v.Scene(DemoLook::Scene::kStage, TimeOfDay::kEvening);
    v.Fill(0, 0, 150, 576, kCurtain);
    v.Fill(874, 0, 150, 576, kCurtain);
    v.Fill(0, 0, 1024, 40, kBand);
    v.Words(20, 0, 200, 40, "環境設定", DemoLook::kWhite, 22.0f, false);
    const char* const kTabs[] = {"テキスト", "サウンド", "画面", "画質", "操作"};
    for (int i = 0; i < 5; ++i)
        v.Button(64.0f + 180.0f * float(i), 44, 176, 36, kTabs[i], i == 0 ? DemoLook::kOn : DemoLook::kOff, 18.0f);
    v.Box(464, 140, 96, 86, DemoLook::kPaper, 8.0f);
    v.Box(176, 310, 672, 196, DemoLook::kPaper, 12.0f);
    v.Writing(200, 330, 360, 34, 1, DemoLook::kInk);
    v.Box(260, 420, 500, 14, kWhitePlate, 7.0f);
    // The knob is centred on the slider's height (420 + 7) and stands at (470 - 260) / 500 = 42%
    // of its length.
    v.Dot(470, 427, 16, DemoLook::kOff.top);
    v.Tag(620, 150, "タブでページ", 700, 62);
    v.Tag(100, 460, "パネルで値を変える", 470, 427);
}

void Position(View& v) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Box(304, 80, 684, 410, DemoLook::kPaper, 12.0f, 245);
    const float cx = 510, cy = 288, r = 150;
    const Rgb kQuarters[] = {{250, 222, 226}, {226, 238, 220}, {250, 236, 210}, {222, 230, 246}};
    for (int q = 0; q < 4; ++q) {
        // Each quarter is filled with rings from radius 150 down to 6. They are 13 wide and 12
        // apart, so neighbours overlap by a unit and no gaps show. Quarter 0 goes from straight up
        // to the right, and the others follow clockwise.
        for (float rr = r; rr > 0; rr -= 12.0f)
            v.Arc(cx, cy, rr, 13, kQuarters[q], -90.0f + 90.0f * float(q), 90.0f * float(q));
    }
    // The outline and the cross come after the fills, to cover the seams between the quarters.
    v.Arc(cx, cy, r, 3, DemoLook::kPaper.outline);
    v.Line(cx - r, cy, cx + r, cy, 2, DemoLook::kPaper.outline);
    v.Line(cx, cy - r, cx, cy + r, 2, DemoLook::kPaper.outline);
    v.Dot(cx, cy - 30, 14, {226, 80, 100});
    DemoLook::Surface& s = v.S();
    // This call takes pixels, hence P; the least size of 4 keeps the portrait from shrinking to
    // nothing in a tiny sketch.
    DemoLook::HeroinePortrait(s, v.P(720), v.P(320), std::max(4, v.P(210)), std::max(4, v.P(150)));
    v.Tag(40, 150, "いまの立ち位置", cx, cy - 30);
}

void Order(View& v) {
    v.Scene(DemoLook::Scene::kRoom, TimeOfDay::kDay);
    // The veil dims the room only, so it must come before the bands and the letter.
    v.Fill(0, 0, 1024, 576, {20, 10, 30}, 110);
    v.Fill(0, 0, 1024, 96, {30, 30, 60});
    v.Fill(0, 429, 1024, 147, {30, 30, 60});
    v.Box(744, 96, 260, 60, DemoLook::kOver, 4.0f);
    v.Words(744, 96, 260, 60, "第2話", DemoLook::kInk, 26.0f);
    v.Box(260, 192, 500, 228, DemoLook::kPaper, 8.0f);
    v.Words(272, 196, 200, 40, "ご依頼書", DemoLook::kInk, 22.0f, false);
    v.Writing(280, 246, 420, 30, 4, DemoLook::kInk);
    v.Button(664, 383, 85, 25, "OK", DemoLook::kOff, 16.0f);
    // Anchored by its right edge at 800; the target is the middle of the OK button.
    v.Tag(800, 470, "OK で計画へ", 706, 395, true);
}

// The dressing screen: categories at the left, their items beside them, and the heroine to turn.
// The second category and the second item are lit, and the first tag points into that category's
// square (180 to 224).
void Dressup(View& v) {
    v.Scene(DemoLook::Scene::kRoom, TimeOfDay::kDay);
    v.Box(40, 70, 330, 440, DemoLook::kPaper, 10.0f, 240);
    const Style kCats[] = {DemoLook::kOff, DemoLook::kOn, DemoLook::kOff, DemoLook::kOff, DemoLook::kOff};
    for (int i = 0; i < 5; ++i) v.Box(50, 110.0f + 70.0f * float(i), 44, 44, kCats[i], 6.0f);
    for (int row = 0; row < 9; ++row)
        v.Box(110, 110.0f + 40.0f * float(row), 240, 32, row == 1 ? DemoLook::kOver : kWhitePlate, 4.0f);
    v.Heroine(640, 20, 560);
    v.Box(860, 20, 150, 60, kDark, 8.0f);
    v.Tag(30, 530, "分類 → アイテム", 72, 200);
    v.Tag(760, 300, "ドラッグで回す", 660, 250);
}

void Planning(View& v) {
    v.Scene(DemoLook::Scene::kRoom, TimeOfDay::kDay);
    for (int take = 0; take < 2; ++take) {
        // One card for each take, 110 high and 145 apart: 95 to 205 and 240 to 350. Everything on
        // a card is placed from this y.
        const float y = 95.0f + 145.0f * float(take);
        v.Box(40, y, 510, 110, DemoLook::kPaper, 8.0f, 240);
        v.Box(240, y + 8, 220, 28, kWhitePlate, 4.0f);
        v.Words(240, y + 8, 220, 28, "海辺", DemoLook::kInk, 18.0f);
        v.Dot(72, y + 68, 18, kGold);
        const char* const kButtons[] = {"ロケーション", "コーディネート", "プレビュー"};
        for (int b = 0; b < 3; ++b)
            v.Button(100.0f + 150.0f * float(b), y + 50, 142, 36, kButtons[b], DemoLook::kOff, 16.0f);
    }
    v.Button(36, 520, 232, 34, "オーダー確認", DemoLook::kOff, 16.0f);
    v.Button(270, 520, 232, 34, "撮影開始", DemoLook::kOver, 16.0f);
    v.Heroine(730, 20, 560);
    // The target is the middle of the start button: 270 + 116 and 520 + 17.
    v.Tag(560, 430, "決めたら撮影開始", 386, 537);
}

// The outfit slots are at the left, with the first lit and tagged, and the contents of a slot are
// in the middle panel.
void Outfits(View& v) {
    v.Scene(DemoLook::Scene::kRoom, TimeOfDay::kDay);
    v.Box(40, 70, 350, 440, DemoLook::kPaper, 10.0f, 240);
    for (int row = 0; row < 9; ++row)
        v.Box(96, 112.0f + 40.0f * float(row), 270, 32, row == 0 ? DemoLook::kOver : kWhitePlate, 4.0f);
    v.Box(400, 70, 310, 440, DemoLook::kPaper, 10.0f, 240);
    v.Words(400, 74, 310, 30, "スロットの中身", DemoLook::kInk, 18.0f);
    for (int row = 0; row < 6; ++row) v.Box(440, 120.0f + 36.0f * float(row), 230, 28, kWhitePlate, 4.0f);
    v.Button(500, 460, 180, 32, "決定", DemoLook::kOff, 16.0f);
    v.Heroine(860, 20, 560);
    v.Tag(120, 530, "スロットを選んで保存", 200, 130);
}

void Shoot(View& v) {
    Viewfinder(v);
    Target(v, 150);
    // Arrows on the ring: it closes in.
    for (const float dx : {-1.0f, 1.0f}) {
        // The arrows start at the ring's left and right edges, 362 and 662. Taking dx times 14 and
        // 34 away moves base and tip inwards on both sides: on the right the base is at 648 and
        // the tip at 628.
        const float x = 512.0f + dx * 150.0f;
        DemoLook::Triangle(v.S(), v.F(x - dx * 14.0f), v.F(276), v.F(x - dx * 14.0f), v.F(300), v.F(x - dx * 34.0f),
                           v.F(288), kRing);
    }
    // 0.71 is about the cosine of 45 degrees, so the target is on the ring at its upper left, near
    // 405, 181.
    v.Tag(40, 90, "縮む輪", 512 - 150 * 0.71f, 288 - 150 * 0.71f);
    v.Tag(700, 150, "的の円", 520, 280);
    v.Tag(40, 470, "輪が的の円に重なった瞬間にクリック", 512, 303);
}

// The same shoot a moment later, the ring at 60 instead of 150. Hud comes after the view, so its
// foot bar covers the heroine's feet.
void HudView(View& v) {
    Viewfinder(v);
    Target(v, 60);
    Hud(v);
    v.Tag(170, 20, "テンション", 118, 37);
    v.Tag(170, 120, "体力", 140, 110);
    // The tags that name a piece with words or digits on it point at its edge, never into them.
    v.Tag(740, 120, "残り時間", 880, 87);
    v.Tag(560, 430, "得点", 872, 546);
    v.Tag(760, 380, "コンボ", 922, 280);
    v.Tag(190, 470, "メーター", 150, 470);
}

void CommandRing(View& v) {
    Viewfinder(v);
    // The ring's band from above the sight round its right side to below it, the slots on it clockwise.
    v.Arc(512, 288, 190, 90, DemoLook::kWhite, -70, 100, 120);
    const struct {
        float degrees;  // from straight up, clockwise
        const char* label;
    } kSlots[] = {{40, "話す"}, {85, "座る"}, {130, "寝る"}, {175, "休憩"}};
    for (int i = 0; i < 4; ++i) {
        const float a = kSlots[i].degrees * 0.017453292f;
        // The slots' angles start from straight up, so x takes the sine and y the cosine, unlike
        // Arc, whose angles start from the right. The slot at 85 degrees comes to about 701, 271;
        // in Arc's terms it is at -5, within the band's -70 to 100.
        const float x = 512.0f + 190.0f * std::sin(a), y = 288.0f - 190.0f * std::cos(a);
        v.Button(x - 52, y - 36, 104, 72, kSlots[i].label, i == 0 ? DemoLook::kOver : kWhitePlate, 26.0f);
    }
    v.Button(432, 64, 160, 40, "コマンド", kDark, 20.0f);
    v.Tag(40, 470, "ホイールで回して左クリック", 600, 160);
}

void Break(View& v) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Heroine(560, 40, 500);
    // The glass is placed by her hand: with cx 560, top 40 and height 500 the right arm ends at
    // 630, 285, at the foot of the glass. If the figure moves, the glass must move with it.
    v.Box(610, 240, 26, 44, {{200, 236, 250}, {150, 200, 230}, {80, 120, 160}, DemoLook::kInk}, 6.0f);
    v.Box(332, 470, 360, 50, kDark, 10.0f);
    v.Words(332, 470, 360, 50, "クリックで再開", DemoLook::kWhite, 22.0f);
    v.Tag(40, 120, "ひと休み: 体力が戻る", 620, 260);
}

void Retry(View& v) {
    Viewfinder(v);
    // The whole view is darkened before the question's panel is drawn, so the panel alone stays
    // bright.
    v.Fill(0, 0, 1024, 576, {20, 18, 30}, 120);
    v.Box(300, 200, 424, 160, DemoLook::kPaper, 12.0f);
    v.Words(300, 214, 424, 40, "このテイクを撮り直しますか？", DemoLook::kInk, 20.0f);
    v.Button(340, 290, 150, 40, "はい", DemoLook::kOff, 18.0f);
    v.Button(534, 290, 150, 40, "いいえ", DemoLook::kOff, 18.0f);
    v.Tag(40, 440, "Y でやり直し・U でやめる", 400, 330);
}

void Result(View& v) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Box(40, 40, 700, 56, DemoLook::kOff, 6.0f);
    v.Words(80, 40, 300, 56, "撮影結果", DemoLook::kWhite, 28.0f, false);
    v.Box(80, 100, 600, 280, DemoLook::kPaper, 6.0f);
    // Seven rows, 36 apart, each with a bar of writing and a dark field for its value; the last
    // field ends at 362, inside the panel's 380.
    for (int row = 0; row < 7; ++row) {
        const float y = 116.0f + 36.0f * float(row);
        v.Writing(110, y, 150, 30, 1, DemoLook::kInk);
        v.Fill(320, y + 4, 40, 26, kBand);
    }
    v.Box(130, 400, 330, 56, DemoLook::kPaper, 6.0f);
    v.Fill(470, 400, 160, 56, kBand);
    // The disc and the letter's box share the centre 910, 440; the disc comes first so that the
    // gold letter lies on it.
    v.Dot(910, 440, 100, {236, 240, 248});
    v.Words(830, 360, 160, 160, "C", kGold, 150.0f);
    v.Tag(620, 530, "ランク", 880, 470, true);
}

void Interaction(View& v) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Heroine(650, 30, 560);
    const char* const kTalks[] = {"よろしくね", "緊張してる？", "いい笑顔だね"};
    for (int i = 0; i < 3; ++i) {
        const float y = 140.0f + 90.0f * float(i);
        v.Box(80, y, 240, 56, DemoLook::kPaper, 14.0f);
        v.Dot(110, y + 25, 13, {230, 120, 140});
        v.Words(134, y, 180, 56, kTalks[i], DemoLook::kInk, 22.0f);
    }
    // The window is drawn without its buttons and after the heroine, so it covers her from 400
    // down.
    StoryWindow(v, false);
    // The ring marks the first line of talk, whose box is centred at 200, 168.
    v.Arc(205, 168, 30, 8, {90, 200, 255});
    v.Tag(380, 110, "言葉を選ぶ", 300, 160);
    v.Tag(760, 380, "体にふれる", 650, 200);
}

void Lists(View& v) {
    v.Scene(DemoLook::Scene::kStudio, TimeOfDay::kDay);
    v.Box(40, 24, 944, 280, {{240, 240, 248}, {226, 226, 238}, {170, 170, 190}, DemoLook::kInk}, 8.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 11; ++col) {
            // Odd rows are shifted by 38, half the step of 76, so the cells interlock. A radius of
            // 33 on a cell of 66 makes each one round.
            const float x = 64.0f + 76.0f * float(col) + (row % 2 ? 38.0f : 0.0f), y = 40.0f + 84.0f * float(row);
            if (x > 900) continue;
            v.Box(x, y, 66, 66, {{214, 212, 230}, {200, 198, 220}, {170, 168, 190}, DemoLook::kInk}, 33.0f);
        }
    DemoLook::Surface& s = v.S();
    // Two clients' portraits end the top row: the first lies over its last cell, at 824, and the
    // second is one step further on. The tag points at the first.
    DemoLook::Portrait(s, v.P(826), v.P(40), std::max(4, v.P(66)), std::max(4, v.P(66)), 11, true);
    DemoLook::Portrait(s, v.P(902), v.P(40), std::max(4, v.P(66)), std::max(4, v.P(66)), 12, true);
    v.Box(40, 320, 944, 230, DemoLook::kPaper, 8.0f);
    for (int card = 0; card < 2; ++card) {
        // The card is at least 8 pixels wide, so that the picture inside, 2 pixels in from each
        // edge, still has 4.
        const int x = v.P(80.0f + 150.0f * float(card)), y = v.P(350), side = std::max(8, v.P(120));
        DemoLook::Plate(s, x, y, side, side, DemoLook::kPaper, 4);
        DemoLook::Surface inside = s.Sub(x + 2, y + 2, side - 4, side - 4);
        DemoLook::DrawScene(inside, card ? DemoLook::Scene::kSky : DemoLook::Scene::kBeach,
                            card ? TimeOfDay::kNight : TimeOfDay::kEvening);
    }
    v.Tag(420, 400, "指すと記録が出る", 860, 70);
}

// The free shoot uses the viewfinder with its corner marks and has no target; a round panel and a
// foot bar of its own stand in place of the Hud's. The first tag points at the centre of the
// sight.
void FreeShoot(View& v) {
    Viewfinder(v, true);
    v.Dot(84, 84, 66, kBand, 230);
    v.Box(58, 56, 52, 36, DemoLook::kOff, 6.0f);
    v.Words(24, 100, 120, 30, "フリー撮影", DemoLook::kWhite, 16.0f);
    v.Fill(0, 496, 1024, 80, kBand, 235);
    v.Box(746, 530, 260, 24, kWhitePlate, 4.0f);
    v.Words(746, 530, 260, 24, "立ちポーズ 1", DemoLook::kInk, 15.0f);
    v.Tag(600, 120, "左クリックで保存", 512, 288);
    v.Tag(40, 400, "右クリックで操作パネル", 180, 520);
}

}  // namespace

// Draws one screen into the rectangle x, y, w, h of s, over what is there. The width sets the
// scale, so the rectangle should be 16 to 9; labelPx is the height of the tags' type in pixels of
// s.
void Draw(DemoLook::Surface& s, int x, int y, int w, int h, Screen screen, float labelPx) {
    View v(s, x, y, w, h, labelPx);
    // There is no default: a new Screen value draws nothing until it has a case here.
    switch (screen) {
        case Screen::kBook: Book(v); break;
        case Screen::kTitle: Title(v); break;
        case Screen::kNaming: Naming(v); break;
        case Screen::kStory: Story(v); break;
        case Screen::kChoice: Choice(v); break;
        case Screen::kMenu: Menu(v); break;
        case Screen::kHistory: History(v); break;
        case Screen::kSaveLoad: SaveLoad(v); break;
        case Screen::kSettings: Settings(v); break;
        case Screen::kPosition: Position(v); break;
        case Screen::kOrder: Order(v); break;
        case Screen::kDressup: Dressup(v); break;
        case Screen::kPlanning: Planning(v); break;
        case Screen::kOutfits: Outfits(v); break;
        case Screen::kShoot: Shoot(v); break;
        case Screen::kHud: HudView(v); break;
        case Screen::kCommandRing: CommandRing(v); break;
        case Screen::kBreak: Break(v); break;
        case Screen::kRetry: Retry(v); break;
        case Screen::kResult: Result(v); break;
        case Screen::kInteraction: Interaction(v); break;
        case Screen::kLists: Lists(v); break;
        case Screen::kFreeShoot: FreeShoot(v); break;
    }
}

}  // namespace ScreenSketch
