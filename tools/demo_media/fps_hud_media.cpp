#include "fps_hud_media.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "fps/demo/fps_demo_media.h"
#include "fps/hud_atlas.h"
#include "look_draw.h"
#include "piece_draw.h"
#include "rgba_canvas.h"

namespace FpsHudMedia {

namespace fs = std::filesystem;
using Tavimora::AtlasRow;

namespace {

constexpr float kPi = 3.14159265f;

using DemoMedia::Canvas;

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }
bool EndsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A piece's colour: a button's state, or a tint of the demo palette.
void Colour(const std::string& name, std::uint8_t rgb[3]) {
    const DemoLook::Rgb c = DemoLook::StyleOf(name).top;
    rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
}

// A plate in the demo look (alpha below 255 lets the scene show through).
void FillPiece(Canvas& c, const AtlasRow& r, const std::uint8_t rgb[3], int alpha = 255, bool rounded = true) {
    const DemoLook::Rgb top{rgb[0], rgb[1], rgb[2]};
    DemoLook::Surface s(c.rgba, c.w, c.h);
    DemoLook::Plate(s, r.x, r.y, r.w, r.h, {top, DemoLook::Shade(top, 88), DemoLook::Shade(top, 55), DemoLook::kInk},
                    rounded ? DemoLook::RadiusFor(r.w, r.h) : 0, alpha);
}

// The trailing digit of a digit row's name ("clock_7", "数字_combo7青", "リザルト数字_score7").
int TrailingDigit(const std::string& name) {
    std::string s = name;
    if (EndsWith(s, "青")) s.resize(s.size() - std::strlen("青"));
    return !s.empty() && s.back() >= '0' && s.back() <= '9' ? s.back() - '0' : -1;
}

bool IsDigitRow(const std::string& name) {
    for (const char* family : {"clock_", "数字_score", "数字_combo", "コンボ数字", "リザルト数字_"})
        if (StartsWith(name, family)) return TrailingDigit(name) >= 0;
    return false;
}

// A glow for the additive effect pictures: bright in the middle, clear at the edge of its ellipse.
void Glow(Canvas& c, const std::uint8_t rgb[3]) {
    const float rx = float(c.w) / 2.0f, ry = float(c.h) / 2.0f;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float dx = (float(x) + 0.5f - rx) / rx, dy = (float(y) + 0.5f - ry) / ry;
            const float v = 1.0f - (dx * dx + dy * dy);
            if (v > 0.0f) c.Put(x, y, rgb, int(255.0f * v));
        }
}

float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The clock's digits on the screen (the clock draws them at 844..980, 32..66) and its dark plate round them,
// the same margin out on every side, so that the plate's middle is the digits' middle. The plate is drawn on
// the clock base, which stands at (203, 15).
constexpr int kClockDigits[4] = {844, 32, 980, 66};  // left, top, right, bottom
constexpr int kClockPlateMargin = 10;
constexpr int kClockPlate[4] = {kClockDigits[0] - kClockPlateMargin, kClockDigits[1] - kClockPlateMargin,
                                kClockDigits[2] + kClockPlateMargin, kClockDigits[3] + kClockPlateMargin};
constexpr int kClockBaseX = 203, kClockBaseY = 15;
constexpr int kClockPlateRadius = 6;

// How far (x, y) lies inside the rounded rectangle x0..x1, y0..y1 with corners of the radius (below 0 outside).
float DepthInRoundedBox(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    const float hx = (x1 - x0) / 2.0f, hy = (y1 - y0) / 2.0f;
    const float qx = std::fabs(x - (x0 + hx)) - (hx - radius), qy = std::fabs(y - (y0 + hy)) - (hy - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
    return radius - outside;
}

// The clock's flash (drawn adding light over the clock, once as it is and once growing about its middle to twice
// its size while it fades): a soft warm light over the middle of the clock's plate, clear at the plate's ends
// and thinning out toward them, so that the digits stay readable under it. Its middle is the plate's, and it
// reaches half as far out as the plate's rim reaches past the digits' middle plus a little: at its own size it
// lies wholly on the plate, and grown to twice its size it covers the plate and ends just round it, short of
// the screen's right edge (the clock stands 34 pixels from it). Nowhere has it a hard edge, so that it never
// stands as a box over the light set behind the clock. The picture lies where the time alert places it.
void ClockFlash(Canvas& c) {
    const std::uint8_t warm[3] = {255, 170, 70};
    const float cx = float(kClockPlate[0] + kClockPlate[2]) / 2.0f - float(Tavimora::kClockFlashX);
    const float cy = float(kClockPlate[1] + kClockPlate[3]) / 2.0f - float(Tavimora::kClockFlashY);
    constexpr float kHalfW = 54.0f, kHalfH = 24.0f, kRadius = 16.0f, kSoft = 16.0f;
    constexpr float kPeak = 130.0f;  // the light at its fullest: the white digits stand out of it
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float depth = DepthInRoundedBox(float(x) + 0.5f, float(y) + 0.5f, cx - kHalfW, cy - kHalfH,
                                                  cx + kHalfW, cy + kHalfH, kRadius);
            const float a = SmoothStep(depth / kSoft);
            if (a > 0.0f) c.Put(x, y, warm, int(kPeak * a));
        }
}

// The level-up's pictures, drawn adding light (all but the title): thin and mostly clear, so that grown to many
// times their size they stay light lines over the picture and never white it out.
// A thin soft ring (its burst grows six to eight and a half times).
void ThinRing(Canvas& c, const std::uint8_t rgb[3]) {
    const float cx = float(c.w) / 2.0f, cy = float(c.h) / 2.0f, radius = cx - 4.0f, half = 0.4f;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            const float a = 1.0f - SmoothStep((std::fabs(d - radius) - half) / 1.2f);
            if (a > 0.0f) c.Put(x, y, rgb, int(150.0f * a));
        }
}

// A sparkle: eight thin rays narrowing from a small bright middle.
void Sparkle(Canvas& c, const std::uint8_t rgb[3]) {
    const float cx = float(c.w) / 2.0f, cy = float(c.h) / 2.0f, reach = cx - 2.0f;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy, d = std::hypot(dx, dy);
            if (d >= reach) continue;
            const float along = 1.0f - d / reach;
            const float angle = std::atan2(dy, dx) * 4.0f / kPi;  // eight rays: one every whole unit
            const float off = std::fabs(angle - std::round(angle)) * d * kPi / 4.0f;  // pixels beside the ray
            const float ray = (1.0f - SmoothStep(off / (0.6f + 2.0f * along))) * along;
            const float middle = 1.0f - SmoothStep(d / 10.0f);
            const float a = std::max(ray, middle);
            if (a > 0.0f) c.Put(x, y, rgb, int(220.0f * a));
        }
}

// A streak of light across the picture, fading toward its ends and its sides.
void Streak(Canvas& c, const std::uint8_t rgb[3]) {
    const float cx = float(c.w) / 2.0f, cy = float(c.h) / 2.0f;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float u = std::fabs(float(x) + 0.5f - cx) / cx, v = std::fabs(float(y) + 0.5f - cy) / 3.0f;
            const float a = (1.0f - SmoothStep(u)) * std::exp(-v * v);
            if (a > 0.01f) c.Put(x, y, rgb, int(200.0f * a));
        }
}

// A faint soft glow, brightest in the middle and clear well inside the picture's edges.
void FaintGlow(Canvas& c, const std::uint8_t rgb[3]) {
    const float rx = float(c.w) / 2.0f, ry = float(c.h) / 2.0f;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float dx = (float(x) + 0.5f - rx) / rx, dy = (float(y) + 0.5f - ry) / ry;
            const float a = 1.0f - SmoothStep(std::sqrt(dx * dx + dy * dy) / 0.9f);
            if (a > 0.0f) c.Put(x, y, rgb, int(90.0f * a * a));
        }
}

void Ring(Canvas& c, float cx, float cy, float rx, float ry, float width, const std::uint8_t rgb[3]) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy) * std::min(rx, ry);
            if (std::fabs(d - std::min(rx, ry)) <= width / 2.0f) c.Put(x, y, rgb, 255);
        }
}

// A view of one row of a sheet, in the row's own coordinates.
struct Piece {
    struct Sheet {
        std::vector<std::uint8_t>& rgba;
        int w, h;
    } sheet;
    const AtlasRow& r;
    Piece(Canvas& canvas, const AtlasRow& row) : sheet{canvas.rgba, canvas.w, canvas.h}, r(row) {}
    Piece(std::vector<std::uint8_t>& rgba, int w, int h, const AtlasRow& row) : sheet{rgba, w, h}, r(row) {}
    void Blend(int x, int y, DemoLook::Rgb c, int a) const {
        if (x < 0 || y < 0 || x >= r.w || y >= r.h) return;
        DemoLook::Surface s(sheet.rgba, sheet.w, sheet.h);
        s.Blend(r.x + x, r.y + y, c, a);
    }
    // Coverage-weighted fill of the pixels for which `inside` gives the part of the pixel covered (0..1),
    // sampled 4 x 4 for smooth edges.
    template <typename F>
    void Fill(DemoLook::Rgb c, int a, F inside) const {
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f) ? 1 : 0;
                if (hits) Blend(x, y, c, a * hits / 16);
            }
    }
    // Text with a dark rim, so that it reads over any scene; clear around it.
    void OutlinedText(int x, int y, int w, int h, const std::string& text, DemoLook::Rgb face, DemoLook::Rgb rim,
                      float px, int rimWidth = 2) const {
        DemoLook::Surface s(sheet.rgba, sheet.w, sheet.h);
        for (int dy = -rimWidth; dy <= rimWidth; ++dy)
            for (int dx = -rimWidth; dx <= rimWidth; ++dx)
                if ((dx || dy) && dx * dx + dy * dy <= rimWidth * rimWidth + 1)
                    DemoLook::Text(s, r.x + x + dx, r.y + y + dy, w, h, text, rim, px);
        DemoLook::Text(s, r.x + x, r.y + y, w, h, text, face, px);
    }
    void Plate(int x, int y, int w, int h, const DemoLook::Style& style, int alpha = 255) const {
        DemoLook::Surface s(sheet.rgba, sheet.w, sheet.h);
        DemoLook::Plate(s, r.x + x, r.y + y, w, h, style, DemoLook::RadiusFor(w, h), alpha);
    }
    void Text(int x, int y, int w, int h, const std::string& text, DemoLook::Rgb c, float px) const {
        DemoLook::Surface s(sheet.rgba, sheet.w, sheet.h);
        DemoLook::Text(s, r.x + x, r.y + y, w, h, text, c, px);
    }
};

DemoLook::Style Tinted(DemoLook::Rgb top) {
    return {top, DemoLook::Shade(top, 85), DemoLook::Shade(top, 50), DemoLook::kInk};
}

// The visible length of a communication bar, of its row's 219 pixels.
constexpr int kCommuBarLength = 118;

constexpr DemoLook::Rgb kGold{255, 214, 96}, kPink{255, 128, 160}, kMint{112, 220, 150}, kSky{120, 190, 255},
    kDusk{36, 40, 62};

// A ring sector about (cx, cy) in the piece's coordinates: radii inner..outer, angles (degrees, clockwise
// from the right, as the screen's y runs down) a0..a1.
bool InSector(float x, float y, float cx, float cy, float inner, float outer, float a0, float a1) {
    const float dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
    if (d < inner || d > outer) return false;
    float a = std::atan2(dy, dx) * 180.0f / kPi;
    while (a < a0) a += 360.0f;
    while (a > a0 + 360.0f) a -= 360.0f;
    return a <= a1;
}

// A sector with a darker rim: the gauges' segments and the ring's wedges.
void Sector(const Piece& p, float cx, float cy, float inner, float outer, float a0, float a1, DemoLook::Rgb face,
            int alpha = 255) {
    p.Fill(DemoLook::Shade(face, 55), alpha, [&](float x, float y) { return InSector(x, y, cx, cy, inner, outer, a0, a1); });
    const float da = 90.0f / outer;  // about a pixel of the rim at the outer radius
    p.Fill(face, alpha, [&](float x, float y) {
        return InSector(x, y, cx, cy, inner + 1.5f, outer - 1.5f, a0 + da * 1.5f, a1 - da * 1.5f);
    });
    // A lighter band along the outer edge, for a little depth.
    p.Fill(DemoLook::kWhite, alpha / 3, [&](float x, float y) {
        return InSector(x, y, cx, cy, outer - 1.5f - (outer - inner) * 0.3f, outer - 1.5f, a0 + da * 1.5f, a1 - da * 1.5f);
    });
}

void Disc(const Piece& p, float cx, float cy, float rx, float ry, DemoLook::Rgb c, int alpha = 255) {
    p.Fill(c, alpha, [&](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    });
}

// A simple face: its mood 0 calm, 1 glad, 2 delighted (blushing), 3 sad.
void Face(const Piece& p, int mood) {
    const float c = float(p.r.w) / 2.0f, m = float(p.r.h) / 2.0f, rad = std::min(c, m) - 3.0f;
    const DemoLook::Rgb skin = mood == 3 ? DemoLook::Rgb{200, 214, 236} : DemoLook::Rgb{255, 226, 196};
    Disc(p, c, m, rad + 2.0f, rad + 2.0f, DemoLook::kInk);
    Disc(p, c, m, rad, rad, skin);
    for (float side : {-1.0f, 1.0f}) {
        const float ex = c + side * rad * 0.36f, ey = m - rad * 0.15f;
        if (mood == 2) {  // closed, smiling eyes
            p.Fill(DemoLook::kInk, 255, [&](float x, float y) {
                const float d = std::hypot(x - ex, y - ey - 3.0f);
                return d > 4.0f && d < 6.0f && y < ey + 2.0f;
            });
        } else {
            Disc(p, ex, ey, 3.0f, mood == 3 ? 3.0f : 4.5f, DemoLook::kInk);
        }
        if (mood >= 1 && mood <= 2) Disc(p, c + side * rad * 0.55f, m + rad * 0.2f, 5.0f, 3.0f, kPink, mood == 2 ? 200 : 110);
        if (mood == 3) {  // a tear
            Disc(p, ex + side * 2.0f, ey + 9.0f, 2.0f, 3.0f, kSky);
        }
    }
    // The mouth: a smile that widens with the mood, or a frown.
    const float mw = rad * (mood == 0 ? 0.3f : mood == 1 ? 0.42f : 0.5f), my = m + rad * 0.3f;
    p.Fill(DemoLook::kInk, 255, [&](float x, float y) {
        const float dx = (x - c) / mw;
        if (std::fabs(dx) > 1.0f) return false;
        const float curve = mood == 3 ? -(1.0f - dx * dx) * 4.0f + 4.0f : (1.0f - dx * dx) * (mood == 0 ? 3.0f : 6.0f);
        const float thick = mood == 2 ? 1.0f + (1.0f - dx * dx) * 4.0f : 1.2f;
        return y >= my + curve - thick && y <= my + curve + 1.2f;
    });
}

// The round gauge at the top left: its centre on the screen, the tension arc above right and the vital arc
// below, both of the same radii round the face.
constexpr float kGaugeX = 85.0f, kGaugeY = 87.0f, kGaugeInner = 50.0f, kGaugeOuter = 61.0f;

// The segment `index` of `count` of an arc from a0 to a1, drawn in a piece placed at (px, py) on the screen.
void ArcSegment(const Piece& p, int px, int py, int index, int count, float a0, float a1, DemoLook::Rgb c) {
    const float step = (a1 - a0) / float(count), gap = 1.2f;
    Sector(p, kGaugeX - float(px), kGaugeY - float(py), kGaugeInner, kGaugeOuter, a0 + step * float(index) + gap,
           a0 + step * float(index + 1) - gap, c);
}

// The command ring's words, its commands' names in the game's language.
std::string CommandLabel(const std::string& command) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"talk", "話す"}, {"stand", "立つ"}, {"sit", "座る"}, {"lie", "寝る"}, {"pose", "休憩"}, {"down", "休憩"}};
    for (const auto& [key, name] : kNames)
        if (command == key) return name;
    return command;
}

// A speech bubble with its tail at the lower left and the text inside.
void Bubble(const Piece& p, const std::string& text, float px) {
    const int w = p.r.w, h = p.r.h, body = h - 40;
    p.Fill(DemoLook::Rgb{160, 142, 130}, 255, [&](float x, float y) {
        return y >= float(body) - 4.0f && y <= float(body) + 34.0f && x >= 40.0f && x <= 40.0f + (float(body) + 34.0f - y) * 0.9f;
    });
    p.Plate(10, 10, w - 20, body - 10, DemoLook::kPaper);
    p.Fill(DemoLook::kPaper.bottom, 255, [&](float x, float y) {
        return y >= float(body) - 2.0f && y <= float(body) + 31.0f && x >= 42.0f && x <= 40.0f + (float(body) + 31.0f - y) * 0.9f - 2.0f;
    });
    p.Text(20, 14, w - 40, body - 18, text, DemoLook::kInk, px);
}

// A ring sector in a cell of the command ring: the game turns the cell about its centre.
void Wedge(const Piece& p, const std::string& command, bool off) {
    const float c = float(p.r.w) / 2.0f;
    constexpr float kMid = 86.5f, kHalf = 20.0f;
    // Opaque, so that a target's timing ring running behind the ring menu does not cross its words.
    const DemoLook::Rgb face = off ? DemoLook::kDisabled.top : DemoLook::Rgb{236, 240, 252};
    Sector(p, c, c, 112.0f, 180.0f, kMid - kHalf, kMid + kHalf, face);
    const float mx = c + 146.0f * std::cos(kMid * kPi / 180.0f), my = c + 146.0f * std::sin(kMid * kPi / 180.0f);
    p.Text(int(mx) - 34, int(my) - 14, 68, 28, CommandLabel(command), off ? DemoLook::kDisabled.text : DemoLook::kInk,
           22.0f);
}

// The chosen command: a bright wedge up and right of the sight, where the ring holds its first slot.
void ChosenWedge(const Piece& p, const std::string& command) {
    // The cell lies at (593, 144) on the screen; the sight's centre at (512, 289).
    const float cx = 512.0f - 593.0f, cy = 289.0f - 144.0f;
    constexpr float kMid = -26.5f, kHalf = 21.0f;
    Sector(p, cx, cy, 110.0f, 186.0f, kMid - kHalf, kMid + kHalf, kGold);
    const float mx = cx + 150.0f * std::cos(kMid * kPi / 180.0f), my = cy + 150.0f * std::sin(kMid * kPi / 180.0f);
    p.OutlinedText(int(mx) - 36, int(my) - 16, 72, 32, CommandLabel(command), DemoLook::kWhite, DemoLook::Rgb{150, 90, 20},
                   26.0f);
}

// The big alert of a phase: a dark ribbon across the piece, its words in white over a gold rim.
void Alert(const Piece& p, const std::string& text) {
    const int h = p.r.h;
    p.Fill(kDusk, 210, [&](float, float y) { return y >= float(h) * 0.25f && y <= float(h) * 0.75f; });
    p.Fill(kGold, 255, [&](float, float y) {
        const float t = float(h) * 0.25f, b = float(h) * 0.75f;
        return (y >= t && y <= t + 3.0f) || (y >= b - 3.0f && y <= b);
    });
    p.OutlinedText(0, h / 4, p.r.w, h / 2, text, DemoLook::kWhite, DemoLook::Rgb{120, 70, 10}, 52.0f, 3);
}

// The judgement words: the grade's name, coloured by how good it was.
void Judgement(const Piece& p, const std::string& grade) {
    static const struct {
        const char* name;
        const char* text;
        DemoLook::Rgb colour;
    } kGrades[] = {{"perfct", "PERFECT", kGold},
                   {"great", "GREAT", kPink},
                   {"good", "GOOD", kMint},
                   {"poor", "POOR", DemoLook::Rgb{150, 170, 200}},
                   {"bad", "BAD", DemoLook::Rgb{170, 170, 170}}};
    for (const auto& g : kGrades)
        if (grade == g.name) p.OutlinedText(0, 0, p.r.w, p.r.h, g.text, g.colour, DemoLook::kInk, 56.0f, 3);
}

// The result panel's base: the rows of the take table named on the left, a column head per take, ruled rows.
void ResultBase(const Piece& p) {
    p.Plate(0, 0, p.r.w, p.r.h, DemoLook::kPaper);
    // Rows on the screen (the panel lies at (78, 99)), the digits 23 high; take columns end at x 327 + 161 i + 19.
    static const struct {
        int y;
        const char* name;
        DemoLook::Rgb colour;
    } kRows[] = {{141, "PERFECT", DemoLook::Rgb{196, 140, 20}}, {175, "GREAT", DemoLook::Rgb{206, 80, 110}},
                 {209, "GOOD", DemoLook::Rgb{50, 150, 80}},     {243, "POOR", DemoLook::Rgb{90, 110, 150}},
                 {278, "BAD", DemoLook::Rgb{110, 110, 110}},    {312, "最大コンボ", DemoLook::kInk},
                 {345, "スコア", DemoLook::kInk}};
    const int oy = 99;
    for (const auto& row : kRows) {
        const int y = row.y - oy;
        p.Fill(DemoLook::Rgb{226, 216, 200}, 255, [&](float fx, float fy) {
            return fy >= float(y + 27) && fy < float(y + 28) && fx >= 16.0f && fx < float(p.r.w - 16);
        });
        p.Text(24, y - 2, 150, 27, row.name, row.colour, 20.0f);
    }
    // The takes stand in columns from the left, one for each take so far: a heading beside the rows' names says
    // what the columns hold without counting them, and nothing stands over the columns, so that a shoot of one
    // take reads as well as one of three.
    p.Plate(16, 8, 220, 26, Tinted(DemoLook::Rgb{120, 150, 210}));
    p.Text(16, 8, 220, 26, "テイクごとの結果", DemoLook::kWhite, 18.0f);
}

}  // namespace

bool DrawViewfinderPiece(std::vector<std::uint8_t>& rgba, int width, int height, const AtlasRow& r) {
    const Piece p(rgba, width, height, r);
    const std::string& n = r.name;
    if (n == "フレーム") {
        // A thin frame round the screen, clear inside, with the tracks the two position cursors run along: across
        // under the clock (the cursor's x runs 224..754) and down beside the zoom gauge (its y 134..441).
        p.Fill(DemoLook::Rgb{240, 240, 240}, 200, [&](float x, float y) {
            return std::min(std::min(x, float(r.w) - x), std::min(y, float(r.h) - y)) < 4.0f;
        });
        const DemoLook::Rgb track{240, 240, 250};
        p.Fill(track, 170, [](float x, float y) { return y >= 72.0f && y < 74.0f && x >= 234.0f && x < 764.0f; });
        p.Fill(track, 170, [](float x, float y) { return x >= 888.0f && x < 890.0f && y >= 144.0f && y < 451.0f; });
        // The ticks across hang 3 pixels under their track (rows 74..76) and the middle one also rises 4 above it:
        // the free mode's pictures start on row 78, and neither a tick nor the dark rim round it (row 77) may lie in
        // them.
        for (int i = 0; i <= 10; ++i) {
            const float tx = 234.0f + 53.0f * float(i), ty = 144.0f + 30.7f * float(i), len = i == 5 ? 8.0f : 4.0f;
            const float top = i == 5 ? 68.0f : 74.0f;
            p.Fill(track, 200, [&](float x, float y) { return x >= tx - 0.5f && x < tx + 1.5f && y >= top && y < 77.0f; });
            p.Fill(track, 200, [&](float x, float y) { return y >= ty - 0.5f && y < ty + 1.5f && x >= 888.0f - len && x < 888.0f; });
        }
        return true;
    }
    if (n == "カーソル横" || n == "カーソル縦") {
        // A small arrow pointing at its track: down onto the one across, left onto the one down the side.
        const bool across = n == "カーソル横";
        const float w = float(r.w), h = float(r.h);
        auto arrow = [&](float inset) {
            return [=](float x, float y) {
                if (across) return y >= inset && y <= h - inset && std::fabs(x - w / 2.0f) <= (h - y - inset) * 0.55f;
                return x >= inset && x <= w - inset && std::fabs(y - h / 2.0f) <= (x - inset) * 0.55f;
            };
        };
        p.Fill(DemoLook::kInk, 255, arrow(0.0f));
        p.Fill(kGold, 255, arrow(2.0f));
        return true;
    }
    if (n == "ズームベース") {
        p.Plate(0, 0, r.w, r.h, {DemoLook::Rgb{58, 62, 92}, kDusk, DemoLook::Rgb{200, 205, 225}, DemoLook::kWhite}, 200);
        return true;
    }
    if (StartsWith(n, "フッター")) {
        // A dark band along the bottom, opaque: the digits and icons over it look the same wherever they stand.
        p.Plate(0, 0, r.w, r.h, {DemoLook::Rgb{58, 62, 92}, kDusk, DemoLook::Rgb{20, 22, 36}, DemoLook::kWhite});
        p.Fill(kGold, 200, [&](float x, float y) { return y >= 0.0f && y < 2.0f && x >= 0.0f && x < float(r.w); });
        return true;
    }
    return false;
}

namespace {

void DrawRow(Canvas& sheet, const AtlasRow& r, const Labeller& label) {
    std::uint8_t rgb[3];
    Colour(r.name, rgb);
    const std::string& n = r.name;
    const Piece p(sheet, r);
    if (DrawViewfinderPiece(sheet.rgba, sheet.w, sheet.h, r)) {
        // The shooting footer names the score and the highest combo drawn over it.
        if (n != "フッター") return;
        p.Text(770, 34, 80, 26, "スコア", DemoLook::Rgb{220, 224, 240}, 18.0f);
        p.Text(840, 7, 98, 20, "最大コンボ", DemoLook::Rgb{220, 224, 240}, 15.0f);
        return;
    }
    if (n == "時計ベース") {
        // The plate behind the clock, clear elsewhere.
        const std::uint8_t plate[3] = {30, 30, 60};
        const DemoLook::Rgb top{plate[0], plate[1], plate[2]};
        DemoLook::Surface s(sheet.rgba, sheet.w, sheet.h);
        DemoLook::Plate(s, r.x + kClockPlate[0] - kClockBaseX, r.y + kClockPlate[1] - kClockBaseY,
                        kClockPlate[2] - kClockPlate[0], kClockPlate[3] - kClockPlate[1],
                        {top, DemoLook::Shade(top, 88), DemoLook::Shade(top, 55), DemoLook::kInk}, kClockPlateRadius);
        return;
    }
    if (n == "sait") {
        // The sight: a ring, four ticks and a dot, clear elsewhere.
        const std::uint8_t ink[3] = {250, 250, 250};
        Canvas piece(r.w, r.h);
        const float c = float(r.w) / 2.0f;
        Ring(piece, c, c, 88.0f, 88.0f, 3.0f, ink);
        for (int i = -1; i <= 1; ++i)
            for (int t = 62; t < 86; ++t) {
                piece.Put(int(c) + t, int(c) + i, ink, 255);
                piece.Put(int(c) - t, int(c) + i, ink, 255);
                piece.Put(int(c) + i, int(c) + t, ink, 255);
                piece.Put(int(c) + i, int(c) - t, ink, 255);
            }
        for (int y = -2; y <= 2; ++y)
            for (int x = -2; x <= 2; ++x) piece.Put(int(c) + x, int(c) + y, ink, 255);
        for (int y = 0; y < r.h; ++y)
            std::memcpy(&sheet.rgba[(std::size_t(r.y + y) * std::size_t(sheet.w) + std::size_t(r.x)) * 4],
                        &piece.rgba[std::size_t(y) * std::size_t(r.w) * 4], std::size_t(r.w) * 4);
        return;
    }
    if (n == "sait_commu") {
        const std::uint8_t ink[3] = {255, 200, 230};
        Canvas piece(r.w, r.h);
        Ring(piece, float(r.w) / 2.0f, float(r.h) / 2.0f, 170.0f, 125.0f, 4.0f, ink);
        for (int y = 0; y < r.h; ++y)
            std::memcpy(&sheet.rgba[(std::size_t(r.y + y) * std::size_t(sheet.w) + std::size_t(r.x)) * 4],
                        &piece.rgba[std::size_t(y) * std::size_t(r.w) * 4], std::size_t(r.w) * 4);
        return;
    }
    if (r.w == 370 && r.h == 370 && StartsWith(n, "cmu_")) {
        const bool off = EndsWith(n, "_no");
        Wedge(p, n.substr(4, off ? n.size() - 7 : std::string::npos), off);
        return;
    }
    if (StartsWith(n, "cmu_") && EndsWith(n, "_on")) {
        ChosenWedge(p, n.substr(4, n.size() - 7));
        return;
    }
    if (n == "cum_name") {
        p.Plate(0, 4, r.w, r.h - 8, Tinted(DemoLook::Rgb{110, 130, 200}), 235);
        p.Text(0, 4, r.w, r.h - 8, "コマンド", DemoLook::kWhite, 22.0f);
        return;
    }
    if (n == "bt_commuON") {
        // The flash of a decided command (drawn adding light): a soft glow over the chosen wedge.
        const float cx = float(r.w) / 2.0f, cy = float(r.h) / 2.0f;
        p.Fill(DemoLook::kWhite, 255, [&](float x, float y) {
            const float dx = (x - cx) / cx, dy = (y - cy) / cy;
            return dx * dx + dy * dy <= 1.0f;
        });
        return;
    }
    if (StartsWith(n, "word_")) {
        static const std::pair<const char*, const char*> kWords[] = {
            {"word_drink", "ひと休みしよう"}, {"word_lie", "寝そべってみて"}, {"word_sitdown", "座ってみて"},
            {"word_standup", "立ってみて"}};
        for (const auto& [key, text] : kWords)
            if (n == key) Bubble(p, text, 34.0f);
        return;
    }
    if (StartsWith(n, "アラート")) {
        Alert(p, n.substr(n.find('_') + 1));
        return;
    }
    if (StartsWith(n, "判定_")) {
        Judgement(p, n.substr(std::strlen("判定_")));
        return;
    }
    if (StartsWith(n, "face_")) {
        static const std::pair<const char*, int> kMoods[] = {
            {"face_level01", 0}, {"face_level02", 1}, {"face_level03", 2}, {"face_sad", 3}};
        for (const auto& [key, mood] : kMoods)
            if (n == key) Face(p, mood);
        return;
    }
    if (n == "ゲージ_ベースプ") {
        // The round base of the gauges: a dark disc with the two arcs' empty tracks.
        const float c = float(r.w) / 2.0f;
        Disc(p, c, c, c - 1.0f, c - 1.0f, DemoLook::Rgb{200, 205, 225}, 230);
        Disc(p, c, c, c - 2.5f, c - 2.5f, kDusk, 215);
        p.Fill(DemoLook::Rgb{90, 96, 130}, 255, [&](float x, float y) {
            return InSector(x, y, c, c, kGaugeInner, kGaugeOuter, -80.0f, -10.0f) ||
                   InSector(x, y, c, c, kGaugeInner, kGaugeOuter, 12.0f, 168.0f);
        });
        // The vital arc's name, in its colour, in the corner below the arc's start (clear of the disc), so that
        // the player can tell the meter whose emptying ends the take.
        p.OutlinedText(0, 124, 34, 18, "体力", kMint, DemoLook::kInk, 14.0f);
        return;
    }
    if (StartsWith(n, "mental_")) {
        ArcSegment(p, 87, 25, std::stoi(n.substr(7)) - 1, 5, -80.0f, -10.0f, kPink);
        return;
    }
    if (StartsWith(n, "vital_")) {
        // Filled from her left (the screen's left) round the bottom.
        ArcSegment(p, 24, 94, 10 - std::stoi(n.substr(6)), 10, 12.0f, 168.0f, kMint);
        return;
    }
    if (StartsWith(n, "commugage_")) {
        // The bar stands at x 23 in its panel (20..155) and grows from its left edge to its full width, and the
        // usable bar's burst to 1.1 times that: only the row's left part is the bar, the rest is clear.
        const bool usable = n.find("使用可") != std::string::npos;
        p.Plate(0, 0, kCommuBarLength, r.h, usable ? Tinted(kGold) : Tinted(kSky), 255);
        return;
    }
    if (n == "ズームボール" || n == "ゲージ_ランプ") {
        // A ball, and the lamp as a ring round the face it frames.
        const float cx = float(r.x) + float(r.w) / 2.0f, cy = float(r.y) + float(r.h) / 2.0f, rad = float(r.w) / 2.0f - 1.0f;
        const float inner = n == "ゲージ_ランプ" ? rad - 8.0f : 0.0f;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                const float d2 = dx * dx + dy * dy;
                if (d2 <= rad * rad && d2 >= inner * inner) sheet.Put(x, y, rgb, 255);
            }
        return;
    }
    if (n == "text_コンボ") {
        p.OutlinedText(0, 0, r.w, r.h, "コンボ", kGold, DemoLook::kInk, 30.0f);
        return;
    }
    if (IsDigitRow(n)) {
        // Light digits on a dark square-cornered plate (a number's digits overlap, so each covers the edge of
        // the one before); the blue combo digits on blue.
        const std::uint8_t dark[3] = {40, 40, 50}, blue[3] = {40, 80, 200};
        FillPiece(sheet, r, EndsWith(n, "青") ? blue : dark, 255, false);
        const std::string digit(1, char('0' + TrailingDigit(n)));
        DemoLook::Surface s(sheet.rgba, sheet.w, sheet.h);
        DemoLook::Text(s, r.x, r.y, r.w, r.h, digit, StartsWith(n, "コンボ数字") ? kGold : DemoLook::kWhite,
                       float(r.h) * 0.95f);
        return;
    }
    if (n == "リザルトヘッダ") {
        p.Plate(0, 0, r.w, r.h, Tinted(DemoLook::Rgb{96, 128, 200}), 245);
        p.Text(24, 0, 260, r.h, "撮影結果", DemoLook::kWhite, 34.0f);
        return;
    }
    if (n == "リザルトベース") {
        ResultBase(p);
        return;
    }
    if (StartsWith(n, "評価") && n != "評価台座") {
        // The rank letter, big, over the pedestal's upper part.
        p.OutlinedText(10, 6, r.w - 20, 150, n.substr(std::strlen("評価")), kGold, DemoLook::Rgb{120, 60, 10}, 130.0f, 4);
        return;
    }
    if (n == "評価台座") {
        // A stand under the letter; its upper left corner is left for the RANK badge.
        p.Fill(DemoLook::kWhite, 150, [&](float x, float y) {
            const float dx = (x - float(r.w) / 2.0f) / 92.0f, dy = (y - 86.0f) / 80.0f;
            return dx * dx + dy * dy <= 1.0f;
        });
        p.Plate(20, 160, r.w - 40, 40, Tinted(DemoLook::Rgb{96, 128, 200}));
        p.Plate(8, 192, r.w - 16, 20, Tinted(DemoLook::Rgb{70, 96, 170}));
        return;
    }
    if (n == "ico_RANK") {
        p.Plate(0, 0, 60, 30, Tinted(kPink));
        p.Text(0, 0, 60, 30, "RANK", DemoLook::kWhite, 20.0f);
        return;
    }
    if (n == "ico_％") {
        p.OutlinedText(0, 0, r.w, r.h, "%", DemoLook::kInk, DemoLook::kPaper.top, 26.0f);
        return;
    }
    if (StartsWith(n, "ico_allpointshot")) {
        // The bomb: a round body with a fuse and a spark.
        const bool blue = EndsWith(n, "青");
        const DemoLook::Rgb body = blue ? DemoLook::Rgb{60, 100, 220} : DemoLook::Rgb{60, 60, 80};
        Disc(p, 17.0f, 21.0f, 13.0f, 13.0f, DemoLook::kInk);
        Disc(p, 17.0f, 21.0f, 11.5f, 11.5f, body);
        Disc(p, 13.0f, 17.0f, 3.5f, 3.0f, DemoLook::kWhite, 150);
        p.Fill(DemoLook::Rgb{180, 150, 110}, 255, [](float x, float y) { return x >= 24.0f && x < 27.0f && y >= 5.0f && y < 11.0f; });
        Disc(p, 28.0f, 5.0f, 4.0f, 4.0f, kGold);
        return;
    }
    if (n == "ico_チャージ") {
        p.Plate(0, 0, r.w, r.h, Tinted(kGold));
        return;
    }
    FillPiece(sheet, r, rgb);
    float px = r.h < 24 ? float(r.h) - 6.0f : 14.0f;
    std::string text = DemoLook::LabelOf(n);
    // Pieces whose words are not their row names: the clock's colon, the result's captions, the zoom bar's
    // mask (a plain shape).
    static const struct {
        const char* row;
        const char* text;
    } kWords[] = {{"時計数字_コロン", ":"}, {"ico_総合得点", "総合得点"}, {"ico_コーディネート評価", "コーディネート評価"},
                  {"ズームマスク", ""}};
    bool worded = StartsWith(n, "終了ボタン");
    if (worded) text = "終了";
    for (const auto& w : kWords)
        if (n == w.row) text = w.text, worded = true;
    if (r.w == 332 || r.w == 206) px = 26.0f;
    // No room for text in the thin bars; bases carry the HUD's other pieces.
    if (r.h >= 10 && !DemoLook::IsBase(n)) {
        if (!worded && DemoMedia::ShowsItsName(n, text)) DemoMedia::NoteStandIn(r.file, n);
        label(sheet.rgba, sheet.w, sheet.h, r, text, px);
    }
}

}  // namespace

int WriteHudMedia(const fs::path& media, const Labeller& label) {
    int failures = 0;
    auto write = [&](const Canvas& c, const std::string& path) {
        if (!c.Write(media / path)) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", (media / path).c_str());
            ++failures;
        }
    };
    const std::string media_ = "media/";
    auto below = [&](const std::string& path) { return path.rfind(media_, 0) == 0 ? path.substr(media_.size()) : path; };

    for (const char* sheetName : Tavimora::kFpsSheets) {
        Canvas sheet(Tavimora::kFpsSheetSize, Tavimora::kFpsSheetSize);
        for (const AtlasRow& row : Tavimora::kFpsHudAtlas)
            if (row.file == sheetName) DrawRow(sheet, row, label);
        write(sheet, below(std::string(Tavimora::kFpsSheetFolder) + sheetName));
    }
    for (const Tavimora::FpsEffectPicture& picture : Tavimora::kFpsEffectPictures) {
        Canvas c(picture.w, picture.h);
        const std::string key = picture.key;
        const std::uint8_t gold[3] = {255, 224, 150}, light[3] = {255, 244, 220};
        if (key == "timeup_ef02") {
            ClockFlash(c);
        } else if (key == "lvup_ef03") {
            // The level-up's title, drawn as it is (not adding light), three times growing out of the middle.
            const AtlasRow r{key.c_str(), c.w, c.h, 0, 0, ""};
            Piece(c, r).OutlinedText(0, c.h / 2 - 30, c.w, 60, "LEVEL UP!", kGold, DemoLook::Rgb{120, 60, 10}, 44.0f, 3);
        } else if (key == "lvup_ef04") {
            ThinRing(c, light);
        } else if (key == "lvup_ef05") {
            Sparkle(c, gold);
        } else if (key == "lvup_ef06") {
            Streak(c, light);
        } else if (key == "lvup_ef07") {
            FaintGlow(c, gold);
        } else {
            std::uint8_t rgb[3];
            Colour(picture.key, rgb);
            Glow(c, rgb);
        }
        write(c, below(picture.path));
    }
    const struct {
        const char* path;
        const char* text;
    } captions[] = {{Tavimora::kStudioEpisodeCaption, "第1話 撮影の依頼"}, {Tavimora::kStudioPlaceCaption, "スタジオ 昼"}};
    for (const auto& caption : captions) {
        Canvas c(Tavimora::kStudioCaptionSize[0], Tavimora::kStudioCaptionSize[1]);
        const AtlasRow r{caption.text, c.w, c.h, 0, 0, ""};
        const std::uint8_t plate[3] = {235, 225, 200};
        FillPiece(c, r, plate);
        label(c.rgba, c.w, c.h, r, caption.text, 16.0f);
        write(c, below(caption.path));
    }
    for (const Tavimora::StudioTalk& talk : Tavimora::kStudioTalks) {
        Canvas c(Tavimora::kStudioTalkSize[0], Tavimora::kStudioTalkSize[1]);
        const AtlasRow r{talk.label, c.w, c.h, 0, 0, ""};
        const std::uint8_t plate[3] = {250, 240, 245};
        FillPiece(c, r, plate);
        label(c.rgba, c.w, c.h, AtlasRow{"", c.w - 20, 60, 10, 70, ""}, talk.label, 32.0f);
        write(c, below(talk.picture));
    }
    // The player's own voice files: a 16-bit mono WAV tone each, of its own length.
    for (const Tavimora::StudioTalk& talk : Tavimora::kStudioTalks) {
        const std::string picture = talk.picture;
        const std::size_t at = picture.find_last_of("0123456789");
        const std::string number = picture.substr(at - 1, 2);
        const fs::path file = media / "you" / "voice" / (number + ".wav");
        fs::create_directories(file.parent_path());
        constexpr int kRate = 22050;
        const int frames = kRate * (300 + 20 * std::stoi(number)) / 1000;
        std::ofstream out(file, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + std::uint32_t(frames) * 2);
        out.write("WAVEfmt ", 8);
        u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
        out.write("data", 4);
        u32(std::uint32_t(frames) * 2);
        const float f = 300.0f + 20.0f * float(std::stoi(number));
        for (int i = 0; i < frames; ++i)
            u16(std::uint16_t(std::int16_t(8000.0f * std::sin(2.0f * kPi * f * float(i) / kRate))));
        if (!out) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    return failures;
}

std::vector<Voice> HudTones() {
    return {{"voice/fps/talk_reply_a.ogg", 523.0f, 700}, {"voice/fps/talk_reply_b.ogg", 587.0f, 900}};
}

}  // namespace FpsHudMedia
