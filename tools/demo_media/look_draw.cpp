/*
 * A small software painter fills RGBA memory with the demo's scenes, portraits, cards and
 * interface pieces. Nearly all drawing ends in Surface::Set, which replaces a pixel, or
 * Surface::Blend, which lays colour over it; both ignore points off the surface, so shapes may
 * overrun their edges. Fills, plates, ellipses, polygons, strokes and text build on those two, and
 * the larger pieces are painted back to front, so the order of calls decides what stays visible.
 * Text shares one font, loaded at its first use. Variation comes from fixed or passed seeds, so
 * equal input and the same font give the same picture.
 */
#include "look_draw.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "demo_clients.h"
#include "preview_pad_words.h"

namespace DemoLook {

namespace {

// stbtt_fontinfo keeps pointers into the font data instead of a copy, so bytes must stay alive and
// unchanged as long as info is used; that is why the two are kept together.
struct Face {
    std::string bytes;
    stbtt_fontinfo info{};
    bool ok = false;
};

// The function-local static runs the loader once, at the first call. A failed search is remembered
// as well: the message appears once and ok stays false, which TextWidth answers with 0 and Text
// with false.
const Face& GameFace() {
    static const Face face = [] {
        Face f;
        for (const char* path : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                 "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"}) {
            std::ifstream in(path, std::ios::binary);
            // The paths are tried in order, and a file that cannot be opened simply passes the
            // turn to the next one.
            if (!in) continue;
            f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Zero from stbtt_InitFont means the data is no usable font. The loop then goes on,
            // and the next file's assign replaces these bytes.
            if (stbtt_InitFont(&f.info, reinterpret_cast<const unsigned char*>(f.bytes.data()), 0)) {
                f.ok = true;
                return f;
            }
        }
        std::fprintf(stderr, "demo_media_generator: no IPA Gothic font; pictures are drawn without labels\n");
        return f;
    }();
    return face;
}

// Decodes one UTF-8 character at i and moves i past it, so callers loop without an increment of
// their own. i must be below s.size() on entry. The bytes E3 83 BC give 3, then 3 * 64 + 3 = 195,
// then 195 * 64 + 60 = 12540, which is U+30FC. A sequence cut off by the end of the string yields
// what was gathered so far.
int NextCodePoint(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    // The lead byte tells how many continuation bytes follow. A stray continuation byte (0x80 to
    // 0xBF) counts as a character of its own, so the index still advances.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    int cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    while (extra-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// How many of the 16 sample points of pixel (px, py) fall in the rounded rectangle, in eighths of a pixel.
int Coverage(int px, int py, int x0, int y0, int x1, int y1, int r) {
    // Counts hits on a 4 x 4 grid, so the result runs from 0 (outside) to 16 (fully covered), and
    // callers divide by 16. Twice r must not exceed either side, or the clamps below would get
    // crossed bounds; callers limit their radius first.
    int n = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // Samples sit at 1, 3, 5 and 7 eighths of the pixel. Plate edges lie on whole pixels,
            // multiples of 8, so no sample falls exactly on a straight edge.
            const int sx = px * 8 + i * 2 + 1, sy = py * 8 + j * 2 + 1;
            if (sx < x0 || sx >= x1 || sy < y0 || sy >= y1) continue;
            // The nearest point of the rectangle shrunk by r. Along the straight sides the
            // distance to it is at most r, so the circle test below cuts samples away in the
            // corners alone.
            const int cx = std::clamp(sx, x0 + r, x1 - r), cy = std::clamp(sy, y0 + r, y1 - r);
            const int dx = sx - cx, dy = sy - cy;
            if (dx * dx + dy * dy <= r * r) ++n;
        }
    return n;
}

// Integer blend from a (t = 0) to b (t = span), both ends exact. span must not be 0, and t should
// stay within 0 to span, because the result is narrowed to a byte without clamping. From 206 to
// 232 at 50 of 100 gives 219.
Rgb Mix(Rgb a, Rgb b, int t, int span) {
    auto m = [&](int p, int q) { return std::uint8_t(p + (q - p) * t / span); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Clamped because k may exceed 1: a channel of 250 times 1.04 is 260 and becomes 255, where a bare
// cast to a byte would wrap round to almost black.
Rgb Scale(Rgb c, float k) {
    auto f = [&](int v) { return std::uint8_t(std::clamp(int(float(v) * k), 0, 255)); };
    return {f(c.r), f(c.g), f(c.b)};
}

// The smoothstep curve: 0 up to edge0, 1 from edge1 on, and level at both ends so that no seam
// shows. The edges must differ, since their distance is the divisor.
float Smooth(float edge0, float edge1, float v) {
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A deterministic stream of numbers for stars, windows and leaves.
struct Lcg {
    std::uint32_t state;
    // Unsigned overflow wraps modulo 2^32, which is part of the generator. Each picture depends on
    // how many numbers were drawn before, so an added or moved draw changes everything after it.
    std::uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    // The lowest bits of such a generator repeat after very few steps, so they are shifted out
    // before the remainder is taken. The result lies in 0 to n - 1, and n must be positive.
    int Below(int n) { return int((Next() >> 8) % std::uint32_t(n)); }
};

// The loop bounds clip the rectangle to the surface, so callers may pass positions or sizes that
// overrun it; a width or height of zero or less draws nothing.
void FillRect(Surface& s, int x, int y, int w, int h, Rgb c, int a = 255) {
    for (int yy = std::max(0, y); yy < std::min(s.h, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(s.w, x + w); ++xx) s.Blend(xx, yy, c, a);
}

// A soft-edged ellipse: full inside, fading over the outer fifth.
void SoftEllipse(Surface& s, float cx, float cy, float rx, float ry, Rgb c, int a) {
    // Distances are taken from pixel centres, hence the 0.5, and d is 1 on the rim whatever the
    // two radii are. At d = 0.9, half way through the fade, the pixel gets half of a.
    for (int y = std::max(0, int(cy - ry)); y < std::min(s.h, int(cy + ry) + 1); ++y)
        for (int x = std::max(0, int(cx - rx)); x < std::min(s.w, int(cx + rx) + 1); ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 1.0f) s.Blend(x, y, c, int(float(a) * (1.0f - Smooth(0.8f, 1.0f, d))));
        }
}

// Rows y0 to y1 - 1 are replaced across the full width, opaque. The last row reaches bottom
// exactly because the span is one less than the height; the max keeps a single row from dividing
// by zero. Colours are counted from the unclipped y0, so a gradient starting above the surface
// keeps its slope.
void VerticalGradient(Surface& s, int y0, int y1, Rgb top, Rgb bottom) {
    for (int y = std::max(0, y0); y < std::min(s.h, y1); ++y) {
        const Rgb c = Mix(top, bottom, y - y0, std::max(1, y1 - y0 - 1));
        for (int x = 0; x < s.w; ++x) s.Set(x, y, c, 255);
    }
}

struct Sky {
    Rgb top, horizon;
    float light;  // how brightly the ground is lit
};

Sky SkyOf(TimeOfDay t) {
    switch (t) {
        case TimeOfDay::kEvening: return {{84, 84, 156}, {252, 176, 112}, 0.78f};
        case TimeOfDay::kNight: return {{12, 16, 44}, {44, 56, 104}, 0.42f};
        // Day leaves the switch for the return at the end, which also serves a value outside the
        // enumeration.
        case TimeOfDay::kDay: break;
    }
    return {{104, 164, 228}, {206, 230, 246}, 1.0f};
}

// The sky down to the horizon with its sun or moon, clouds by day and evening, stars at night.
void DrawSky(Surface& s, TimeOfDay t, int horizon) {
    const Sky sky = SkyOf(t);
    VerticalGradient(s, 0, horizon, sky.top, sky.horizon);
    // Places and radii are laid out for a picture 1024 wide. Heights are scaled by the width too,
    // so discs stay round; at 512 wide everything halves. The ground must be painted after the
    // sky, since the evening sun reaches below the horizon.
    const float u = float(s.w) / 1024.0f;
    if (t == TimeOfDay::kNight) {
        // The fixed seed puts the stars in the same places on each run. They keep to the upper
        // three quarters of the sky, and the max avoids a range of zero on very low pictures.
        Lcg rng{7};
        for (int i = 0; i < 90; ++i) {
            const int x = rng.Below(s.w), y = rng.Below(std::max(1, horizon * 3 / 4));
            s.Blend(x, y, {255, 255, 230}, 120 + rng.Below(136));
        }
        // A full moon first, then a slightly smaller disc in the sky's top colour, shifted up and
        // to the right, which covers part of it and leaves a crescent.
        SoftEllipse(s, 820 * u, 96 * u, 30 * u, 30 * u, {246, 244, 220}, 255);
        SoftEllipse(s, 832 * u, 88 * u, 26 * u, 26 * u, sky.top, 255);
        return;
    }
    if (t == TimeOfDay::kEvening) {
        // The sun's centre lies 30 units above the horizon and its radius is 46, so it hangs 16
        // units below. Callers that paint land or water there afterwards make it a setting sun.
        SoftEllipse(s, 760 * u, float(horizon) - 30 * u, 90 * u, 90 * u, {255, 200, 120}, 110);
        SoftEllipse(s, 760 * u, float(horizon) - 30 * u, 46 * u, 46 * u, {255, 150, 80}, 255);
    } else {
        SoftEllipse(s, 830 * u, 100 * u, 110 * u, 110 * u, {255, 250, 220}, 90);
        SoftEllipse(s, 830 * u, 100 * u, 44 * u, 44 * u, {255, 248, 214}, 255);
    }
    const Rgb cloud = t == TimeOfDay::kDay ? Rgb{255, 255, 255} : Rgb{250, 214, 200};
    const float clouds[][3] = {{180, 110, 1.0f}, {470, 70, 0.8f}, {620, 170, 0.9f}, {90, 230, 0.7f}};
    for (const auto& c : clouds) {
        // The third number of a cloud is its own size and joins the picture's scale, while its
        // position follows the picture's scale alone. Three overlapping ellipses make one cloud.
        const float k = c[2] * u;
        SoftEllipse(s, c[0] * u, c[1] * u, 70 * k, 24 * k, cloud, 220);
        SoftEllipse(s, c[0] * u - 36 * k, c[1] * u + 6 * k, 44 * k, 18 * k, cloud, 220);
        SoftEllipse(s, c[0] * u + 30 * k, c[1] * u - 10 * k, 40 * k, 22 * k, cloud, 220);
    }
}

void DrawBeach(Surface& s, TimeOfDay t) {
    // Water lies between 58 and 76 hundredths of the height, sand below. The foam comes last
    // because it straddles the edge between them.
    const int horizon = s.h * 58 / 100, shore = s.h * 76 / 100;
    DrawSky(s, t, horizon);
    const float k = SkyOf(t).light;
    VerticalGradient(s, horizon, shore, Scale({40, 110, 170}, k), Scale({90, 180, 200}, k));
    // Starting x from the row's number shifts the glints from line to line without a random
    // stream. At a height of 600 the first row is 354, and 354 * 37 % 60 = 18, so glints start at
    // 18, 138, 258 and so on.
    for (int y = horizon + 6; y < shore; y += 9)  // glints on the water
        for (int x = (y * 37) % 60; x < s.w; x += 120) FillRect(s, x, y, 26, 2, Scale({230, 245, 250}, k), 90);
    VerticalGradient(s, shore, s.h, Scale({238, 218, 170}, k), Scale({214, 188, 136}, k));
    for (int x = 0; x < s.w; ++x) {  // the foam line
        // A slow wave of under five pixels either way about the shore; the strip is five pixels
        // tall, so neighbouring columns overlap and the line has no gaps.
        const int y = shore + int(4.0f * std::sin(float(x) * 0.02f));
        FillRect(s, x, y - 2, 1, 5, Scale({250, 250, 246}, k), 200);
    }
}

void DrawPark(Surface& s, TimeOfDay t) {
    const int horizon = s.h * 64 / 100;
    DrawSky(s, t, horizon);
    const float k = SkyOf(t).light;
    for (int x = 0; x < s.w; ++x) {  // two rolling hills
        // Both hills are filled down to the bottom edge, the farther one first, so that the nearer
        // one covers its foot and no sky shows between them.
        const int far = horizon - 30 + int(22.0f * std::sin(float(x) * 0.006f + 1.0f));
        FillRect(s, x, far, 1, s.h - far, Scale({120, 170, 110}, k));
        const int near = horizon + 20 + int(16.0f * std::sin(float(x) * 0.009f));
        FillRect(s, x, near, 1, s.h - near, Scale({96, 160, 84}, k));
    }
    const int trees[][2] = {{130, 0}, {300, 30}, {760, 10}, {920, 40}};
    for (const auto& tr : trees) {
        // The x positions are given for a width of 1024 and scaled, but trunks and crowns keep
        // their pixel size. The second number lowers a tree's foot and so brings it nearer to the
        // viewer.
        const int x = tr[0] * s.w / 1024, base = horizon + 60 + tr[1];
        FillRect(s, x - 7, base - 90, 14, 90, Scale({110, 80, 56}, k));
        SoftEllipse(s, float(x), float(base - 110), 58, 52, Scale({70, 136, 72}, k), 255);
        SoftEllipse(s, float(x) - 20, float(base - 130), 34, 30, Scale({96, 160, 90}, k), 255);
    }
    // The height passed here overruns the surface on purpose of simplicity; FillRect cuts it at
    // the bottom edge.
    FillRect(s, 0, s.h * 88 / 100, s.w, s.h, Scale({206, 190, 150}, k));  // the path
}

void DrawTown(Surface& s, TimeOfDay t, bool festival) {
    const int horizon = s.h * 70 / 100;
    DrawSky(s, t, horizon);
    const float k = SkyOf(t).light;
    // Each variant has its own seed, so the festival street has a different row of buildings from
    // the plain town.
    Lcg rng{festival ? 23u : 11u};
    for (int x = 0; x < s.w;) {  // the buildings, each with rows of windows
        // Widths run from 90 to 169 and heights from 140 to 319. The width is always positive,
        // which is what ends the loop over x.
        const int bw = 90 + rng.Below(80), bh = 140 + rng.Below(180);
        const Rgb wall = Scale(Mix({190, 176, 170}, {150, 160, 186}, rng.Below(8), 7), k);
        // The wall is six pixels narrower than the step to the next building, leaving a gap
        // through which the sky shows.
        FillRect(s, x, horizon - bh, bw - 6, bh, wall);
        const bool night = t == TimeOfDay::kNight;
        for (int wy = horizon - bh + 16; wy < horizon - 24; wy += 30)
            for (int wx = x + 12; wx < x + bw - 26; wx += 24) {
                // The stream is drawn from at night alone, because && stops early otherwise. Day
                // and evening therefore share one skyline, while at night the window draws move
                // the stream on before the second building is sized.
                const bool lit = night && rng.Below(3) != 0;
                FillRect(s, wx, wy, 12, 16, lit ? Rgb{255, 226, 140} : Scale({120, 150, 180}, k));
            }
        x += bw;
    }
    VerticalGradient(s, horizon, s.h, Scale({150, 150, 156}, k), Scale({110, 110, 118}, k));
    for (int x = 20; x < s.w; x += 120) FillRect(s, x, s.h * 86 / 100, 60, 6, Scale({236, 236, 230}, k));
    if (festival) {  // strings of flags across the street
        const Rgb flags[] = {{230, 90, 100}, {250, 200, 80}, {90, 160, 220}, {120, 200, 120}};
        for (int row = 0; row < 2; ++row)
            for (int i = 0, x = 10; x < s.w; x += 40, ++i) {
                // Half a sine wave across the width lets the string sag by up to 24 pixels in the
                // middle and return to its height at both sides.
                const int y = 90 + row * 120 + int(24.0f * std::sin(float(x) * 3.14159f / float(s.w)));
                // Each lower row is one pixel shorter and starts half a pixel further in, which
                // makes a pennant pointing down: 24 pixels wide at the top, 1 at the tip.
                for (int dy = 0; dy < 24; ++dy) FillRect(s, x + dy / 2, y + dy, 24 - dy, 1, Scale(flags[i % 4], k));
            }
    }
}

// A room: wall with a stripe, skirting, plank floor and a window showing the time of day.
void DrawInterior(Surface& s, TimeOfDay t, Rgb wall, Rgb floor, bool window) {
    const int floorY = s.h * 72 / 100;
    const float k = t == TimeOfDay::kNight ? 0.7f : t == TimeOfDay::kEvening ? 0.9f : 1.0f;
    VerticalGradient(s, 0, floorY, Scale(wall, k), Scale(wall, k * 0.86f));
    for (int x = 0; x < s.w; x += 48) FillRect(s, x, 0, 24, floorY, Scale(wall, k * 1.04f), 60);
    FillRect(s, 0, floorY - 14, s.w, 14, Scale({236, 230, 220}, k));
    for (int y = floorY, i = 0; y < s.h; y += 22, ++i) {
        // Planks are 22 pixels high, alternate in brightness and darken towards their lower edge,
        // which draws the seam. Cutting the last one at s.h fits its whole gradient into the rows
        // that remain.
        VerticalGradient(s, y, std::min(s.h, y + 22), Scale(floor, k * (i % 2 ? 0.92f : 1.0f)), Scale(floor, k * 0.84f));
        // The joints are staggered by the plank's number: the first rows start at 0, 173, 86 and
        // 259, so joints of neighbouring planks do not line up.
        for (int x = (i * 173) % 260; x < s.w; x += 260) FillRect(s, x, y, 2, 22, Scale(floor, k * 0.7f));
    }
    if (window) {
        const int wx = s.w * 58 / 100, wy = s.h * 12 / 100, ww = s.w * 28 / 100, wh = s.h * 40 / 100;
        std::vector<std::uint8_t> view(std::size_t(ww) * std::size_t(wh) * 4);
        // DrawSky fills its surface from the top row across the full width, so the view gets a
        // small picture of its own and is copied in. It scales by that width as well: in a room
        // 1024 wide the pane is 286 wide, and sun and clouds shrink to about 0.28.
        Surface outside(view, ww, wh);
        DrawSky(outside, t, wh);
        for (int y = 0; y < wh; ++y)
            for (int x = 0; x < ww; ++x) {
                const std::uint8_t* p = &view[(std::size_t(y) * std::size_t(ww) + std::size_t(x)) * 4];
                s.Set(wx + x, wy + y, {p[0], p[1], p[2]}, 255);
            }
        // The frame and its crossbars go on after the view, or the copied pixels would cover them.
        const Rgb frame = Scale({250, 248, 240}, k);
        FillRect(s, wx - 8, wy - 8, ww + 16, 8, frame);
        FillRect(s, wx - 8, wy + wh, ww + 16, 12, frame);
        FillRect(s, wx - 8, wy, 8, wh, frame);
        FillRect(s, wx + ww, wy, 8, wh, frame);
        FillRect(s, wx + ww / 2 - 3, wy, 6, wh, frame);
        FillRect(s, wx, wy + wh / 2 - 3, ww, 6, frame);
    }
    // Lamplight at night, blended last so that it warms the wall and whatever already stands on
    // it.
    if (t == TimeOfDay::kNight) SoftEllipse(s, float(s.w) * 0.2f, float(s.h) * 0.3f, 200, 160, {255, 220, 150}, 60);
}

void DrawStudio(Surface& s, TimeOfDay t) {
    // A paper backdrop sweeping into the floor, lit from the middle, with two softboxes on their stands.
    const float k = t == TimeOfDay::kNight ? 0.75f : 1.0f;
    for (int y = 0; y < s.h; ++y) {
        const float v = float(y) / float(s.h);
        // sweep is 0 on the wall down to 62 hundredths of the height and 1 on the floor from 80
        // on. Easing between them hides the edge where wall would meet floor.
        const float sweep = Smooth(0.62f, 0.8f, v);
        for (int x = 0; x < s.w; ++x) {
            const float dx = (float(x) - float(s.w) / 2.0f) / float(s.w);
            // Brightness falls with the square of the distance from the middle: at the sides dx is
            // 0.5, which takes off 0.55 * 0.25, about 0.14. The wall also dims a little downwards,
            // and that term fades out as the backdrop turns into floor.
            const float light = k * (1.0f - 0.55f * dx * dx - 0.1f * (1.0f - sweep) * v);
            const Rgb wall = Mix({206, 212, 226}, {232, 226, 220}, int(sweep * 100.0f), 100);
            s.Set(x, y, Scale(wall, light), 255);
        }
    }
    for (int side = 0; side < 2; ++side) {
        const int cx = side == 0 ? s.w * 12 / 100 : s.w * 88 / 100;
        // The pole starts at 30 hundredths of the height while the softbox reaches down to 36, so
        // the box drawn later hides the pole's upper end.
        FillRect(s, cx - 2, s.h * 30 / 100, 4, s.h * 50 / 100, {70, 70, 78});
        // Two legs run outwards from the pole's foot, falling one pixel for every two sideways.
        for (int leg = -1; leg <= 1; leg += 2)
            for (int i = 0; i < 50; ++i) FillRect(s, cx + leg * i, s.h * 80 / 100 + i / 2, 2, 2, {70, 70, 78});
        const int bw = s.w * 13 / 100, bh = s.h * 26 / 100;
        Plate(s, cx - bw / 2, s.h * 10 / 100, bw, bh, {{252, 252, 250}, {226, 228, 232}, {60, 60, 68}, kInk}, 6);
        // The glow is centred on the softbox (10 + 26 / 2 = 23 hundredths down) and is twice its
        // size, so it spills onto the backdrop.
        SoftEllipse(s, float(cx), float(s.h) * 0.23f, float(bw), float(bh), {255, 255, 250}, 50);
    }
}

void DrawStage(Surface& s, TimeOfDay t) {
    const int floorY = s.h * 74 / 100;
    VerticalGradient(s, 0, floorY, {40, 28, 54}, {70, 46, 80});
    VerticalGradient(s, floorY, s.h, {120, 84, 60}, {86, 60, 44});
    for (int x = 0; x < s.w; x += 64) FillRect(s, x, floorY, 2, s.h - floorY, {70, 50, 36});
    const float k = t == TimeOfDay::kDay ? 1.0f : 0.85f;
    SoftEllipse(s, float(s.w) / 2, float(floorY) + 40, 260, 60, {255, 240, 200}, 110);
    for (int y = 0; y < floorY + 30; ++y) {  // the spotlight's cone
        // The cone's half width grows from 60 at the top to 260 at the floor's edge, the same as
        // the half width of the pool of light drawn there. It runs 30 rows on, so that the two
        // merge.
        const float half = 60.0f + 200.0f * float(y) / float(floorY);
        FillRect(s, s.w / 2 - int(half), y, int(half) * 2, 1, {255, 244, 214}, 34);
    }
    for (int x = 0; x < s.w; ++x) {  // curtains at both sides, in folds
        const int reach = s.w * 16 / 100;
        // The distance to the nearer side edge lets one loop draw both curtains. They come after
        // the light, so the cone cannot shine on top of them, and the strip along the top then
        // covers their upper ends.
        const int d = std::min(x, s.w - 1 - x);
        if (d >= reach) continue;
        const float fold = 0.75f + 0.25f * std::sin(float(x) * 0.12f);
        FillRect(s, x, 0, 1, s.h, Scale({170, 30, 50}, fold * k));
    }
    FillRect(s, 0, 0, s.w, s.h * 10 / 100, Scale({150, 24, 44}, k));
}

}  // namespace

// Replaces colour and alpha alike, so it can also make a pixel transparent. Points off the surface
// are dropped. stride counts pixels, not bytes: it is the row length of the underlying picture and
// may exceed w on a surface made by Sub.
void Surface::Set(int x, int y, Rgb c, int a) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(stride) + std::size_t(x)) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = std::uint8_t(std::clamp(a, 0, 255));
}

// Source-over blending for colours not multiplied by their alpha. On a transparent pixel the
// colour is taken unchanged with alpha a. White at 128 over opaque black gives below = 127, out =
// 255 and a channel of 128. Leaving early for a <= 0 also keeps out, the divisor, above zero.
void Surface::Blend(int x, int y, Rgb c, int a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    a = std::min(a, 255);
    std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(stride) + std::size_t(x)) * 4];
    const int below = p[3] * (255 - a) / 255;
    const int out = a + below;
    // The added out / 2 rounds to the nearest value; plain truncation would darken areas where
    // many faint layers are stacked.
    auto over = [&](int src, int dst) { return std::uint8_t((src * a + dst * below + out / 2) / out); };
    p[0] = over(c.r, p[0]), p[1] = over(c.g, p[1]), p[2] = over(c.b, p[2]);
    p[3] = std::uint8_t(out);
}

// Returns a window onto the same pixels, with the same stride and no copy, so drawing in it
// changes the parent and the picture must outlive both. The size is cut to what the parent has
// left. A negative origin moves to 0 while the width is kept, which shifts the window instead of
// trimming it.
Surface Surface::Sub(int x, int y, int width, int height) const {
    x = std::clamp(x, 0, w), y = std::clamp(y, 0, h);
    return Surface(rgba + (std::size_t(y) * std::size_t(stride) + std::size_t(x)) * 4, std::min(width, w - x),
                   std::min(height, h - y), stride);
}

// A fifth of the shorter side, at most 6: a plate 20 high gets 4, one of 30 or more gets 6, and
// one below 5 has square corners.
int RadiusFor(int w, int h) { return std::clamp(std::min(w, h) / 5, 0, 6); }

// A radius of half the shorter side or more gives a capsule, or a disc when both sides are equal;
// callers use this for round buttons. The cap also meets Coverage's condition on its radius.
void Plate(Surface& s, int x, int y, int w, int h, const Style& style, int radius, int alpha) {
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    const int ox0 = x * 8, oy0 = y * 8, ox1 = (x + w) * 8, oy1 = (y + h) * 8;
    // The inner shape lies one pixel inside and its radius is one pixel smaller, so both arcs
    // share a centre and the outline keeps its thickness round the bend.
    const int ir = std::max(0, radius - 1) * 8;
    for (int py = std::max(0, y); py < std::min(s.h, y + h); ++py) {
        // The face colour is asked for by the row within the plate, so a plate partly above the
        // surface still gets the colours of its visible rows.
        const Rgb face = FaceAt(style, py - y, h);
        for (int px = std::max(0, x); px < std::min(s.w, x + w); ++px) {
            const int lx = px - x, ly = py - y;
            const bool corner = (lx < radius || lx >= w - radius) && (ly < radius || ly >= h - radius);
            const bool edge = lx == 0 || ly == 0 || lx == w - 1 || ly == h - 1;
            // Outside the corner squares a pixel is wholly outline or wholly face, so the sampling
            // is left to the corners.
            if (!corner) {
                s.Blend(px, py, edge ? style.outline : face, alpha);
                continue;
            }
            const int outer = Coverage(px, py, ox0, oy0, ox1, oy1, radius * 8);
            if (outer == 0) continue;
            const int inner = Coverage(px, py, ox0 + 8, oy0 + 8, ox1 - 8, oy1 - 8, ir);
            // outer / 16 is how much of the pixel the plate covers, and inner / outer how much of
            // that is face. With outer 12 and inner 3, the colour is a quarter face and three
            // quarters outline, at 12 / 16 of alpha.
            s.Blend(px, py, Mix(style.outline, face, inner, std::max(1, outer)), alpha * outer / 16);
        }
    }
}

// Adds up the advances without kerning, as Text moves its pen, so measuring and drawing agree. The
// sum is rounded up. Without a font the width is 0, so nothing ever counts as too wide.
int TextWidth(const std::string& text, float px) {
    const Face& face = GameFace();
    if (!face.ok) return 0;
    const float scale = stbtt_ScaleForPixelHeight(&face.info, px);
    float pen = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        int advance = 0, bearing = 0;
        // NextCodePoint moves i on inside the argument list; this is the loop's step.
        stbtt_GetCodepointHMetrics(&face.info, NextCodePoint(text, i), &advance, &bearing);
        pen += float(advance) * scale;
    }
    return int(std::ceil(pen));
}

// False means that there is no font; an empty text or a box under four pixels counts as done. The
// text is first shrunk to fit and then clipped to the box, so it cannot spill over neighbouring
// pieces.
bool Text(Surface& s, int x, int y, int w, int h, const std::string& text, Rgb colour, float px, bool centre) {
    const Face& face = GameFace();
    if (!face.ok) return false;
    if (text.empty() || w < 4 || h < 4) return true;
    // The size is limited by the box's height and then lowered by one pixel at a time until the
    // text fits w - 6, stopping at about 7. In a box 106 wide, a text 110 wide at 20 px still
    // needs 105 at 19 and settles at 18 with 99.
    px = std::min(px, float(h));
    while (px > 7.0f && TextWidth(text, px) > w - 6) px -= 1.0f;
    const stbtt_fontinfo& info = face.info;
    const float scale = stbtt_ScaleForPixelHeight(&info, px);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const int textH = int(float(ascent - descent) * scale);
    // stb_truetype reports descent as a negative number, so ascent - descent is the full height.
    // The spare height is split evenly, and the baseline lies one ascent below the top of the
    // text.
    const int baseline = y + (h - textH) / 2 + int(float(ascent) * scale);
    // If even the smallest size is too wide, the centred start falls left of the box and both ends
    // are clipped alike. Text set to the left starts three pixels in.
    float pen = float(centre ? x + (w - TextWidth(text, px)) / 2 : x + 3);
    std::vector<unsigned char> glyph;
    for (std::size_t i = 0; i < text.size();) {
        const int cp = NextCodePoint(text, i);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box: there is nothing to render, but its advance below still moves
        // the pen.
        if (gw > 0 && gh > 0) {
            glyph.assign(std::size_t(gw) * std::size_t(gh), 0);
            stbtt_MakeCodepointBitmap(&info, glyph.data(), gw, gh, gw, scale, scale, cp);
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    // y0 is measured from the baseline and is negative for the parts above it. The
                    // pen stays a float and is rounded for each glyph alone, so rounding errors do
                    // not add up along the line.
                    const int sx = int(pen) + x0 + gx, sy = baseline + y0 + gy;
                    if (sx < x || sx >= x + w || sy < y || sy >= y + h) continue;
                    s.Blend(sx, sy, colour, glyph[std::size_t(gy) * std::size_t(gw) + std::size_t(gx)]);
                }
        }
        pen += float(advance) * scale;
    }
    return true;
}

// Breaks anywhere between characters, as Japanese text allows, and at each newline. There is at
// least one line, empty for an empty text, so callers can divide up their height without a special
// case.
std::vector<std::string> Lines(const std::string& text, float px, int width) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        NextCodePoint(text, i);
        const std::string glyph = text.substr(start, i - start);
        if (glyph == "\n") {
            lines.emplace_back();
            continue;
        }
        // A comma, full stop or question mark stays at the end of its line rather than starting the next.
        const bool closing = glyph == "、" || glyph == "。" || glyph == "？" || glyph == "！";
        // A character that opens a line is accepted even if it is too wide by itself, otherwise an
        // empty line would be left before it. A closing mark may push its line past width.
        if (!closing && !lines.back().empty() && TextWidth(lines.back() + glyph, px) > width) lines.emplace_back();
        lines.back() += glyph;
    }
    return lines;
}

void Paragraph(Surface& s, int x, int y, int w, int h, const std::string& text, Rgb colour, float px) {
    // The 6 is the margin Text keeps for itself, so a wrapped line is drawn at full size. A line
    // with a closing mark hanging over is wider, and Text shrinks that line slightly.
    const std::vector<std::string> lines = Lines(text, px, w - 6);
    // The block is centred: three lines at 16 px take 3 * 22 = 66 rows, so in a height of 100 they
    // start 17 rows down. With too many lines top lies above y, and the text overruns equally at
    // both ends.
    const int lineH = int(px * 1.4f), top = y + (h - lineH * int(lines.size())) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i)
        Text(s, x, top + int(i) * lineH, w, lineH, lines[i], colour, px);
}

void VerticalText(Surface& s, int x, int y, int w, int h, const std::string& text, Rgb colour, float px) {
    std::vector<std::string> glyphs;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        NextCodePoint(text, i);
        glyphs.push_back(text.substr(start, i - start));
    }
    // Characters are counted, not bytes, since each takes one step of the column whatever its
    // length in UTF-8.
    const int step = int(px * 1.1f), top = y + (h - step * int(glyphs.size())) / 2;
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        const int gy = top + int(k) * step;
        if (glyphs[k] == "ー") {
            // The long vowel mark stands upright in a column of text.
            const float cx = float(x) + float(w) / 2.0f;
            // The stroke stops short of both neighbours, and its thickness follows the size but
            // stays at 1.5 or more, so that it does not fade away in small text.
            Stroke(s, cx, float(gy) + px * 0.2f, cx, float(gy + step) - px * 0.25f, std::max(1.5f, px / 12.0f), colour);
            continue;
        }
        Text(s, x, gy, w, step, glyphs[k], colour, px);
    }
}

void LabelledPlate(Surface& s, int x, int y, int w, int h, const std::string& name, const std::string& label) {
    const Style style = StyleOf(name);
    Plate(s, x, y, w, h, style, RadiusFor(w, h));
    // Six tenths of the plate's height, held between 8 and 22: a plate 30 high gets 18. Text may
    // still shrink it to the plate's width.
    Text(s, x + 2, y + 1, w - 4, h - 2, label, style.text, std::clamp(float(h) * 0.6f, 8.0f, 22.0f));
}

namespace {

// A filled ellipse with a one-pixel soft edge, clipped to the rows below clipTop.
void Ellipse(Surface& s, float cx, float cy, float rx, float ry, Rgb c, int a, float clipTop = -1e9f) {
    // The shorter radius turns the relative distance from the rim into pixels. This is exact for a
    // circle; on a long ellipse the soft edge is wider at the far ends.
    const float rmin = std::min(rx, ry);
    for (int y = std::max(0, int(cy - ry) - 1); y < std::min(s.h, int(cy + ry) + 2); ++y) {
        if (float(y) + 0.5f < clipTop) continue;
        for (int x = std::max(0, int(cx - rx) - 1); x < std::min(s.w, int(cx + rx) + 2); ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            // On a circle of radius 10, a pixel centre 9.5 away gets full colour, one at 10 gets
            // half and one at 10.5 gets none.
            const float edge = (1.0f - std::sqrt(dx * dx + dy * dy)) * rmin + 0.5f;
            if (edge > 0.0f) s.Blend(x, y, c, int(float(a) * std::min(edge, 1.0f)));
        }
    }
}

}  // namespace

// The seed decides the whole face, so a client looks the same wherever drawn. The draws below
// happen in a fixed order; a new feature should draw after the existing ones, or all the faces
// change.
void Portrait(Surface& s, int x, int y, int w, int h, std::uint32_t seed, bool round) {
    static constexpr Rgb kHair[] = {{58, 44, 40}, {112, 72, 44}, {196, 150, 90}, {40, 40, 56}, {150, 62, 54}, {92, 88, 96}};
    static constexpr Rgb kSkin[] = {{255, 226, 204}, {246, 210, 180}, {226, 180, 146}};
    static constexpr Rgb kClothes[] = {{84, 112, 176}, {200, 92, 112}, {90, 150, 120}, {230, 180, 80},
                                       {120, 96, 160}, {236, 236, 240}, {70, 70, 84}};
    // Multiplying by a large odd number sets neighbouring seeds far apart, as consecutive client
    // numbers would otherwise start close together.
    Lcg rng{seed * 2654435761u + 1u};
    const Rgb tint = kTints[rng.Below(int(std::size(kTints)))];
    const Rgb hair = kHair[rng.Below(int(std::size(kHair)))];
    const Rgb skin = kSkin[rng.Below(int(std::size(kSkin)))];
    const Rgb clothes = kClothes[rng.Below(int(std::size(kClothes)))];
    const bool longHair = rng.Below(2) == 0;
    const bool glasses = rng.Below(4) == 0;

    // Whatever is drawn stays inside the plate: a surface over the cell alone.
    std::vector<std::uint8_t> cell(std::size_t(w) * std::size_t(h) * 4);
    Surface c(cell, w, h);
    const int inset = round ? 3 : 0;
    const float rimRadius = float(std::min(w, h) - 2 * inset) / 2.0f;
    Plate(c, inset, inset, w - 2 * inset, h - 2 * inset, {tint, Shade(tint, 84), Shade(tint, 55), kInk},
          round ? int(rimRadius) : RadiusFor(w, h));
    std::vector<std::uint8_t> plate(std::size_t(w) * std::size_t(h));
    // The plate's alpha is noted before the figure is painted, because hair and shoulders run into
    // the corners and would make them opaque. The copy at the end goes back to this shape.
    for (std::size_t i = 0; i < plate.size(); ++i) plate[i] = cell[i * 4 + 3];
    // The figure's measures are meant for a cell of 76 pixels and scale with the shorter side,
    // while the centre follows the real width and height.
    const float u = float(std::min(w, h)) / 76.0f;
    const float cx = float(w) / 2.0f, headY = float(h) * 0.44f, hr = 15.0f * u;
    // Long hair has to come before shoulders, neck and face, which cover its middle and leave it
    // hanging at both sides.
    if (longHair) Ellipse(c, cx, headY + 8.0f * u, hr * 1.3f, hr * 1.7f, hair, 255);
    // The centre lies below the cell, so only the upper curve of the ellipse shows, as shoulders
    // cut off by the frame.
    Ellipse(c, cx, float(h) + 4.0f * u, 27.0f * u, 20.0f * u, clothes, 255);               // shoulders
    Ellipse(c, cx, float(h) - 14.0f * u, 7.0f * u, 5.0f * u, Shade(skin, 92), 255);       // the collar's opening
    Ellipse(c, cx, headY + hr, 5.0f * u, hr * 0.8f, Shade(skin, 94), 255);                 // neck
    Ellipse(c, cx, headY, hr, hr * 1.12f, skin, 255);                                      // face
    Ellipse(c, cx, headY - hr * 0.45f, hr * 1.12f, hr * 0.78f, hair, 255);                // hair over the brow
    Ellipse(c, cx - hr * 0.9f, headY - hr * 0.1f, hr * 0.3f, hr * 0.6f, hair, 255);
    Ellipse(c, cx + hr * 0.9f, headY - hr * 0.1f, hr * 0.3f, hr * 0.6f, hair, 255);
    // A face drawn over it again below the fringe's line, so that the fringe ends in a curve.
    Ellipse(c, cx, headY + hr * 0.2f, hr * 0.86f, hr * 0.9f, skin, 255, headY - hr * 0.05f);
    const float eyeY = headY + hr * 0.2f;
    for (int side = -1; side <= 1; side += 2) {
        const float ex = cx + float(side) * hr * 0.42f;
        Ellipse(c, ex, eyeY, 1.8f * u, 2.4f * u, kInk, 255);
        Ellipse(c, ex + float(side) * hr * 0.35f, eyeY + hr * 0.45f, 3.0f * u, 1.6f * u, {240, 150, 150}, 110);
        if (glasses) {
            // Each lens is a ring of 24 single pixels, which on a small portrait reads as a thin
            // rim.
            for (int k = 0; k < 24; ++k) {
                const float t = float(k) * 6.2831853f / 24.0f;
                c.Blend(int(ex + std::cos(t) * 4.6f * u), int(eyeY + std::sin(t) * 3.8f * u), kInk, 200);
            }
        }
    }
    Ellipse(c, cx, headY + hr * 0.68f, 3.2f * u, 1.2f * u, {196, 90, 96}, 220);
    // The cell laid on the surface in the plate's shape, its outline over the picture.
    const int radius = RadiusFor(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            const std::uint8_t* p = &cell[(std::size_t(yy) * std::size_t(w) + std::size_t(xx)) * 4];
            bool edge;
            if (round) {
                // Pixels in the outer 1.5 of the rim take the outline colour again, since the
                // figure has been painted over it. What lies beyond the disc is coloured too, but
                // has the plate's alpha of 0.
                edge = std::hypot(float(xx) + 0.5f - float(w) / 2.0f, float(yy) + 0.5f - float(h) / 2.0f) > rimRadius - 1.5f;
            } else {
                const bool corner = (xx < radius || xx >= w - radius) && (yy < radius || yy >= h - radius);
                // Straight edges are recoloured; the corner squares keep the smoothed outline that
                // Plate gave them.
                edge = (xx == 0 || yy == 0 || xx == w - 1 || yy == h - 1) && !corner;
            }
            const Rgb colour = edge ? Shade(tint, 55) : Rgb{p[0], p[1], p[2]};
            // Set rather than Blend: the cell replaces what was there, its transparent corners
            // included. The smaller of the two alphas cuts the figure to the plate's shape.
            s.Set(x + xx, y + yy, colour, std::min<int>(p[3], plate[std::size_t(yy) * std::size_t(w) + std::size_t(xx)]));
        }
}

void HeroinePortrait(Surface& s, int x, int y, int w, int h) {
    // Her colours as the heroine model has them: dark brown hair, fair skin, blue eyes, the blue T-shirt she
    // starts in.
    constexpr Rgb kHair{82, 52, 44}, kSkin{252, 222, 202}, kShirt{66, 104, 196}, kLash{45, 30, 38};
    // Drawing through the window clips hair and shoulders at the portrait's border, so the
    // ellipses below need no limits of their own.
    Surface c = s.Sub(x, y, w, h);
    for (int yy = 0; yy < h; ++yy) {
        const Rgb sky = yy * 2 < h ? Rgb{236, 232, 246} : Rgb{222, 226, 242};
        for (int xx = 0; xx < w; ++xx) c.Set(xx, yy, sky, 255);
    }
    // Measures are for a portrait of 150 pixels; features of the head are given as parts of its
    // radius hr instead, so they keep their proportions if hr is changed.
    const float u = float(std::min(w, h)) / 150.0f;
    const float cx = float(w) / 2.0f, headY = float(h) * 0.43f, hr = 31.0f * u;
    Ellipse(c, cx, headY + hr * 0.9f, hr * 1.42f, hr * 1.9f, kHair, 255);                  // long hair behind
    Ellipse(c, cx, float(h) + 14.0f * u, 64.0f * u, 46.0f * u, kShirt, 255);               // shoulders
    Ellipse(c, cx, headY + hr * 1.3f, hr * 0.3f, hr * 0.7f, Shade(kSkin, 93), 255);         // neck
    Ellipse(c, cx, float(h) - 24.0f * u, 12.0f * u, 7.0f * u, Shade(kSkin, 95), 255, float(h) - 27.0f * u);
    for (int side = -1; side <= 1; side += 2)                                                // locks on the shoulders
        Ellipse(c, cx + float(side) * hr * 1.12f, headY + hr * 1.55f, hr * 0.34f, hr * 1.05f, kHair, 255);
    Ellipse(c, cx, headY, hr, hr * 1.14f, kSkin, 255);                                      // face
    Ellipse(c, cx, headY - hr * 0.52f, hr * 1.16f, hr * 0.78f, kHair, 255);                 // fringe
    // Skin is laid over the fringe again, but only below the clip line, which cuts the hair off
    // straight; the triangles that follow break that line into points.
    Ellipse(c, cx, headY + hr * 0.22f, hr * 0.9f, hr * 0.92f, kSkin, 255, headY - hr * 0.12f);
    for (int k = -2; k <= 2; ++k) {                                                         // the fringe's points
        // The points are 0.36 hr apart and 0.4 hr wide, so neighbours overlap and no skin shows
        // between their bases.
        const float fx = cx + float(k) * hr * 0.36f;
        Triangle(c, fx - hr * 0.2f, headY - hr * 0.16f, fx + hr * 0.2f, headY - hr * 0.16f, fx + hr * 0.04f,
                 headY + hr * 0.1f, kHair);
    }
    for (int side = -1; side <= 1; side += 2)
        Ellipse(c, cx + float(side) * hr * 0.93f, headY + hr * 0.25f, hr * 0.2f, hr * 0.85f, kHair, 255);
    const float eyeY = headY + hr * 0.2f;
    for (int side = -1; side <= 1; side += 2) {
        // side mirrors the lashes, brows and cheeks about the middle of the face: a positive
        // offset times side points outwards on both eyes.
        const float ex = cx + float(side) * hr * 0.4f;
        Ellipse(c, ex, eyeY, hr * 0.2f, hr * 0.25f, {252, 250, 250}, 255);                  // the white
        // The dark upper iris comes first, the lighter ellipse lower down on top of it, then the
        // pupil; together they suggest shade under the lid.
        Ellipse(c, ex, eyeY + hr * 0.02f, hr * 0.15f, hr * 0.23f, {72, 70, 150}, 255);      // iris, darker above
        Ellipse(c, ex, eyeY + hr * 0.1f, hr * 0.12f, hr * 0.13f, {118, 140, 215}, 255);
        Ellipse(c, ex, eyeY + hr * 0.02f, hr * 0.06f, hr * 0.09f, {32, 24, 50}, 255);       // pupil
        // Not multiplied by side, so the highlight sits to the left in both eyes, as from a single
        // light. Its least radius keeps it visible on small portraits.
        Disc(c, ex - hr * 0.05f, eyeY - hr * 0.08f, std::max(0.6f, hr * 0.05f), kWhite);    // highlight
        Stroke(c, ex - float(side) * hr * 0.24f, eyeY - hr * 0.2f, ex + float(side) * hr * 0.27f, eyeY - hr * 0.25f,
               std::max(1.0f, 2.6f * u), kLash);                                             // upper lash
        Stroke(c, ex + float(side) * hr * 0.24f, eyeY - hr * 0.25f, ex + float(side) * hr * 0.33f,
               eyeY - hr * 0.14f, std::max(1.0f, 2.0f * u), kLash);                          // its flick
        Stroke(c, ex - float(side) * hr * 0.16f, eyeY - hr * 0.45f, ex + float(side) * hr * 0.2f, eyeY - hr * 0.5f,
               std::max(0.8f, 1.6f * u), {72, 46, 40});                                      // brow
        Ellipse(c, ex + float(side) * hr * 0.1f, eyeY + hr * 0.42f, hr * 0.17f, hr * 0.08f, {255, 140, 150}, 90);
    }
    // Two strokes meet at a point slightly lower than their outer ends, which gives a smile.
    Stroke(c, cx - hr * 0.12f, headY + hr * 0.7f, cx, headY + hr * 0.75f, std::max(0.8f, 1.6f * u), {150, 55, 65});
    Stroke(c, cx, headY + hr * 0.75f, cx + hr * 0.12f, headY + hr * 0.7f, std::max(0.8f, 1.6f * u), {150, 55, 65});
}

void RequestCard(Surface& s, int x, int y, int w, int h, std::uint32_t client) {
    Plate(s, x, y, w, h, kPaper, RadiusFor(w, h));
    // The title band takes a sixth of the card, but at least 12 rows so that its text can be read.
    const int head = std::max(12, h / 6);
    const Style band{{236, 112, 132}, {198, 66, 96}, {120, 30, 56}, kWhite};
    Plate(s, x + 4, y + 4, w - 8, head, band, RadiusFor(w - 8, head));
    char title[32];
    // The remainder keeps the number to three digits and the title within the buffer: client 1007
    // is shown as No.007.
    std::snprintf(title, sizeof title, "ご依頼 No.%03u", client % 1000u);
    Text(s, x + 4, y + 4, w - 8, head, title, kWhite, float(head) * 0.7f);
    // The portrait is a square limited both by a third of the width and by what the band leaves of
    // the height. On a tiny card it can drop below 16, and then no face is drawn.
    const int side = std::min(w / 3, h - head - 16);
    // A null result is an expected case: such a client still gets a card, with a portrait made
    // from the number.
    const DemoClient* words = FindDemoClient(client);
    if (!words) {
        // A client the demo does not register: the portrait and ruled lines of an order yet to be written.
        if (side >= 16) Portrait(s, x + 8, y + head + 10, side, side, client);
        for (int line = y + head + 18; line < y + h - 10; line += 14)
            FillRect(s, x + side + 18, line, w - side - 28, 1, Shade(kPaper.outline, 120), 160);
        return;
    }
    // Who asks and for what beside a smaller portrait; below, the request in their words on ruled lines.
    const int face = std::min(side, h / 3);
    const int top = y + head + 8;
    if (face >= 16) Portrait(s, x + 8, top, face, face, client);
    // The text column begins six pixels right of the portrait and ends eight short of the card's
    // edge, whatever size the portrait has taken.
    const int tx = x + face + 14, tw = x + w - 8 - tx;
    Text(s, tx, top, tw, face / 2, words->name, kInk, float(face) * 0.34f, false);
    Text(s, tx, top + face / 2, tw, face / 2, words->title, Shade(kInk, 150), float(face) * 0.28f, false);
    // Integer sizes from the card's height: 180 rows give a line height of 20 and letters of 16.
    const int lineH = std::max(12, h / 9), px = lineH * 8 / 10;
    const int lx = x + 10, lw = w - 20;
    int line = top + face + 8;
    // Wrapping at lw - 8 is a little tighter than the lw - 6 Text allows, so ordinary lines are
    // not shrunk and keep one letter size.
    for (const std::string& text : Lines(words->request, float(px), lw - 8)) {
        Text(s, lx, line, lw, lineH, text, kInk, float(px), false);
        FillRect(s, lx + 2, line + lineH, lw - 4, 1, Shade(kPaper.outline, 120), 160);
        line += lineH + 3;
    }
}

// The name must match a key exactly, in the same case; anything else, an empty name included,
// becomes the studio.
Scene SceneOf(const std::string& place) {
    struct Key {
        const char* key;
        Scene scene;
    };
    static const Key kKeys[] = {{"beach", Scene::kBeach}, {"park", Scene::kPark},     {"town", Scene::kTown},
                                {"event", Scene::kEvent}, {"room", Scene::kRoom},     {"cafe", Scene::kCafe},
                                {"school", Scene::kSchool}, {"studio", Scene::kStudio}, {"stage", Scene::kStage},
                                {"sky", Scene::kSky}};
    for (const Key& k : kKeys)
        if (place == k.key) return k.scene;
    return Scene::kStudio;
}

void DrawScene(Surface& s, Scene scene, TimeOfDay time) {
    switch (scene) {
        // Passing the full height as horizon leaves no ground, so the sky fills the picture.
        case Scene::kSky: DrawSky(s, time, s.h); break;
        case Scene::kBeach: DrawBeach(s, time); break;
        case Scene::kPark: DrawPark(s, time); break;
        case Scene::kTown: DrawTown(s, time, false); break;
        case Scene::kEvent: DrawTown(s, time, true); break;
        case Scene::kRoom: DrawInterior(s, time, {238, 222, 206}, {176, 128, 92}, true); break;
        case Scene::kCafe: DrawInterior(s, time, {214, 196, 170}, {120, 84, 60}, true); break;
        // The board is added after the room and spans 8 to 52 hundredths of the width, left of the
        // window, which begins at 58.
        case Scene::kSchool: {
            DrawInterior(s, time, {232, 230, 210}, {170, 140, 100}, true);
            const Style board{{52, 92, 72}, {40, 76, 58}, {120, 90, 60}, kWhite};
            Plate(s, s.w * 8 / 100, s.h * 14 / 100, s.w * 44 / 100, s.h * 34 / 100, board, 4);
            break;
        }
        case Scene::kStudio: DrawStudio(s, time); break;
        case Scene::kStage: DrawStage(s, time); break;
    }
}


void Lamp(Surface& s, int x, int y, int w, int h, bool lit) {
    const Style frame{{74, 70, 92}, {46, 42, 64}, {24, 22, 34}, kWhite};
    // A radius of half the height turns frame and glass into capsules; the glass lies three pixels
    // inside.
    Plate(s, x, y, w, h, frame, h / 2);
    const Style glass = lit ? Style{{255, 240, 150}, {246, 166, 60}, {168, 96, 24}, kInk}
                            : Style{{112, 112, 124}, {82, 82, 96}, {40, 40, 52}, kWhite};
    Plate(s, x + 3, y + 3, w - 6, h - 6, glass, (h - 6) / 2);
    // The glass's shine, and round a lit lamp its glow on the frame.
    FillRect(s, x + 3 + (h - 6) / 2, y + 4, std::max(0, w - 6 - (h - 6)), std::max(1, (h - 6) / 4), kWhite, lit ? 150 : 60);
    if (lit)
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                if (xx < x + 3 || xx >= x + w - 3 || yy < y + 3 || yy >= y + h - 3) s.Blend(xx, yy, {255, 214, 110}, 70);
}

void TimeMark(Surface& s, int x, int y, int w, int h, TimeOfDay time) {
    // Half the shorter side is the unit for the whole mark, so it stays in proportion and centred
    // on a plate that is not square.
    const float cx = float(x) + float(w) / 2, cy = float(y) + float(h) / 2, r = float(std::min(w, h)) / 2;
    switch (time) {
        case TimeOfDay::kDay: {
            Plate(s, x, y, w, h, {{150, 206, 250}, {96, 164, 232}, {52, 96, 160}, kInk}, RadiusFor(w, h));
            for (int ray = 0; ray < 8; ++ray) {
                const float a = float(ray) * 3.14159265f / 4;
                const float dx = std::cos(a), dy = std::sin(a);
                // A ray is a row of small discs half a pixel apart, close enough to merge into a
                // line. It starts at 0.52 r, clear of the sun's own radius of 0.4 r.
                for (float t = r * 0.52f; t < r * 0.8f; t += 0.5f)
                    Ellipse(s, cx + dx * t, cy + dy * t, r * 0.07f, r * 0.07f, {255, 196, 60}, 255);
            }
            Ellipse(s, cx, cy, r * 0.4f, r * 0.4f, {255, 214, 80}, 255);
            Ellipse(s, cx - r * 0.1f, cy - r * 0.1f, r * 0.16f, r * 0.16f, {255, 246, 190}, 200);
            break;
        }
        case TimeOfDay::kEvening: {
            Plate(s, x, y, w, h, {{252, 200, 120}, {232, 110, 80}, {140, 56, 40}, kInk}, RadiusFor(w, h));
            const float horizon = cy + r * 0.3f;
            Ellipse(s, cx, horizon, r * 0.5f, r * 0.5f, {255, 236, 150}, 255);
            // The sea below the horizon hides the lower half of the sun; its light lies on the water.
            for (int yy = int(horizon); yy < y + h - 1; ++yy)
                for (int xx = x + 1; xx < x + w - 1; ++xx) {
                    const int lx = xx - x, ly = yy - y;
                    const int rr = RadiusFor(w, h);
                    // The lower corner squares are skipped, because an opaque pixel there would
                    // square off the plate's rounded corners.
                    if ((lx < rr || lx >= w - rr) && ly >= h - rr) continue;
                    s.Blend(xx, yy, {96, 60, 110}, 255);
                }
            // Three bars of light, each narrower than the one above: 0.8, 0.6 and 0.4 of r, all
            // centred since the left end moves in by half the difference.
            for (int band = 0; band < 3; ++band)
                FillRect(s, int(cx - r * (0.4f - 0.1f * float(band))), int(horizon) + 3 + band * 4,
                         int(r * (0.8f - 0.2f * float(band))), 1, {255, 200, 120}, 200);
            break;
        }
        case TimeOfDay::kNight: {
            const Style night{{44, 52, 110}, {18, 20, 56}, {8, 8, 28}, kWhite};
            Plate(s, x, y, w, h, night, RadiusFor(w, h));
            Ellipse(s, cx - r * 0.08f, cy, r * 0.46f, r * 0.46f, {250, 240, 180}, 255);
            // The second disc takes the plate's own face colour at the row of its centre, so it
            // merges with the gradient and the moon is left as a crescent.
            Ellipse(s, cx + r * 0.14f, cy - r * 0.12f, r * 0.4f, r * 0.4f, FaceAt(night, h / 2 - int(r * 0.12f), h), 255);
            for (const auto& star : {std::pair{0.55f, -0.5f}, std::pair{0.62f, 0.25f}, std::pair{-0.6f, -0.55f}})
                Ellipse(s, cx + r * star.first, cy + r * star.second, r * 0.06f, r * 0.06f, {255, 255, 220}, 230);
            break;
        }
    }
}

void ControlPad(Surface& s, int x, int y, int w, int h, bool explained) {
    if (explained) {
        Plate(s, x, y, w, h, kPaper, RadiusFor(w, h), 240);
        // The height is shared out among the lines, so adding a line to the list makes the text
        // smaller instead of overrunning the plate.
        const int lines = int(std::size(DemoMedia::kPreviewPadLines)), line = (h - 6) / lines;
        for (int i = 0; i < lines; ++i)
            Text(s, x + 8, y + 3 + i * line, w - 14, line, DemoMedia::kPreviewPadLines[i], kInk, float(line) * 0.8f, false);
        return;
    }
    const Style pad{{72, 68, 96}, {46, 42, 64}, {24, 22, 34}, kWhite};
    Plate(s, x, y, w, h, pad, RadiusFor(w, h), 215);
    // The mouse: a rounded body with its wheel, between two arrows that turn the heroine.
    const int mw = std::max(8, h * 3 / 10), mh = h * 11 / 20, mx = x + 8 + mw * 2 / 3, my = y + (h - mh) / 2;
    Plate(s, mx, my, mw, mh, {{250, 250, 252}, {214, 214, 222}, {120, 120, 136}, kInk}, mw / 2);
    FillRect(s, mx + mw / 2, my + 2, 1, mh / 3, {120, 120, 136});
    Plate(s, mx + mw / 2 - 2, my + mh / 8, 5, mh / 5, kOn, 2);
    for (int side : {-1, 1}) {
        // The tip lies ten pixels outside the body and the base six pixels nearer to it, so the
        // arrows point away from the mouse on both sides.
        const float tip = side < 0 ? float(mx) - 10 : float(mx + mw) + 10, back = tip - float(side) * 6;
        for (int yy = -5; yy <= 5; ++yy)
            for (float xx = std::min(tip, back); xx <= std::max(tip, back); xx += 1)
                if (std::abs(float(yy)) <= 5.0f * (xx - tip) / (back - tip) + 0.01f)
                    s.Blend(int(xx), my + mh / 2 + yy, kOver.top, 255);
    }
    const int tx = mx + mw + 14, half = (h - 8) / 2;
    Text(s, tx, y + 4, x + w - tx - 6, half, "ドラッグで回転", kWhite, float(half) * 0.62f, false);
    Text(s, tx, y + 4 + half, x + w - tx - 6, half, "ホイールで拡大", kWhite, float(half) * 0.62f, false);
}

// Positions are fixed pixels for the board's layout, with only the panels' widths following the
// surface. Slots are drawn after the upper panel, which would hide them otherwise.
void ClientListBoard(Surface& s, const std::vector<Cell>& cells, int side) {
    VerticalGradient(s, 0, s.h, {236, 232, 246}, {208, 214, 236});
    // Soft diagonal stripes, as on a gallery wall.
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (((x + y) / 24) % 2 == 0) s.Blend(x, y, kWhite, 26);
    Text(s, 24, 2, 300, 26, "依頼人リスト", kInk, 19.0f, false);
    Plate(s, 40, 26, s.w - 80, 282, {{250, 248, 254}, {232, 230, 244}, {150, 146, 176}, kInk}, 10, 235);
    // Round empty slots where the round portraits go: the cells of a line lie closer than a cell's width
    // to the next line's, so only discs keep clear of each other.
    const Style slot{{222, 220, 236}, {206, 204, 224}, {172, 168, 196}, kInk};
    for (const Cell& c : cells) Plate(s, c.x + 5, c.y + 5, side - 10, side - 10, slot, (side - 10) / 2);
    // The details of the client pointed at: the request, the three bests, the grade and the client's words.
    Plate(s, 4, 312, s.w - 8, 226, kPaper, 10, 240);
    struct Caption {
        int x, w;
        const char* text;
    };
    for (const Caption& c : {Caption{222, 94, "コンボ"}, Caption{420, 90, "満足度"}, Caption{596, 92, "スコア"},
                             Caption{859, 147, "評価"}})
        Text(s, c.x, 340, c.w, 24, c.text, Shade(kPaper.outline, 80), 16.0f, c.x == 859);
    // Five rules, at 404, 428, 452, 476 and 500.
    for (int line = 404; line < 504; line += 24) FillRect(s, 222, line, 572, 1, kPaper.outline, 90);
    Text(s, 222, 512, 572, 22, "顔写真にカーソルを合わせると、その依頼の記録が出ます", Shade(kPaper.outline, 80), 14.0f, false);
}

void Disc(Surface& s, float cx, float cy, float r, Rgb c, int a) { Ellipse(s, cx, cy, r, r, c, a); }

namespace {

// Covers the pixels of a convex polygon (its corners in either turn), smoothed over four samples a pixel.
void ConvexPolygon(Surface& s, const float* xs, const float* ys, int n, Rgb c, int a) {
    // The shoelace sum is twice the signed area. Its sign tells which way the corners turn, and
    // the test below multiplies by it so that both directions work. A polygon without area has no
    // inside and is left out.
    float area = 0.0f;
    for (int i = 0; i < n; ++i) area += xs[i] * ys[(i + 1) % n] - xs[(i + 1) % n] * ys[i];
    if (area == 0.0f) return;
    const float turn = area > 0.0f ? 1.0f : -1.0f;
    const int x0 = std::max(0, int(*std::min_element(xs, xs + n))), x1 = std::min(s.w - 1, int(*std::max_element(xs, xs + n)));
    const int y0 = std::max(0, int(*std::min_element(ys, ys + n))), y1 = std::min(s.h - 1, int(*std::max_element(ys, ys + n)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int inside = 0;
            for (int k = 0; k < 4; ++k) {
                // Four samples at a quarter and three quarters of the pixel in both directions, so
                // a pixel gets 0, 1, 2, 3 or 4 quarters of a.
                const float px = float(x) + 0.25f + 0.5f * float(k % 2), py = float(y) + 0.25f + 0.5f * float(k / 2);
                bool in = true;
                // A sample is inside when it lies on the inner side of all the edges, on the line
                // included. This holds for convex shapes only; others have to be split up, as Star
                // does.
                for (int i = 0; i < n && in; ++i) {
                    const int j = (i + 1) % n;
                    in = turn * ((xs[j] - xs[i]) * (py - ys[i]) - (ys[j] - ys[i]) * (px - xs[i])) >= 0.0f;
                }
                inside += in;
            }
            if (inside) s.Blend(x, y, c, a * inside / 4);
        }
}

}  // namespace

void Triangle(Surface& s, float ax, float ay, float bx, float by, float cx, float cy, Rgb c, int a) {
    const float xs[] = {ax, bx, cx}, ys[] = {ay, by, cy};
    ConvexPolygon(s, xs, ys, 3, c, a);
}

// The corners must follow one another round the outline, in either direction; given crosswise they
// would not form a convex shape.
void Quad(Surface& s, float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, Rgb c, int a) {
    const float xs[] = {ax, bx, cx, dx}, ys[] = {ay, by, cy, dy};
    ConvexPolygon(s, xs, ys, 4, c, a);
}

void Star(Surface& s, float cx, float cy, float r, Rgb c, int a) {
    // Five triangles from the centre to each point, its sides through the inner corners.
    const float inner = r * 0.42f;
    for (int k = 0; k < 5; ++k) {
        // Angles start at minus a quarter turn, which is up as y grows downwards, and advance by
        // 72 degrees. The inner corners lie 36 degrees to either side of a tip, shared with the
        // neighbouring points.
        const float tip = -1.5707963f + float(k) * 1.2566371f;
        const float left = tip - 0.6283185f, right = tip + 0.6283185f;
        Triangle(s, cx, cy, cx + std::cos(left) * inner, cy + std::sin(left) * inner, cx + std::cos(tip) * r,
                 cy + std::sin(tip) * r, c, a);
        Triangle(s, cx, cy, cx + std::cos(tip) * r, cy + std::sin(tip) * r, cx + std::cos(right) * inner,
                 cy + std::sin(right) * inner, c, a);
    }
}

// Each pixel's cover comes from its distance to the nearest point of the segment, so the ends are
// round. For a width of 2, a centre 0.5 away is full and one at 1 gets half.
void Stroke(Surface& s, float x0, float y0, float x1, float y1, float width, Rgb c, int a) {
    const float half = width / 2.0f, dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = std::max(0, int(std::min(y0, y1) - half) - 1); y < std::min(s.h, int(std::max(y0, y1) + half) + 2); ++y)
        for (int x = std::max(0, int(std::min(x0, x1) - half) - 1); x < std::min(s.w, int(std::max(x0, x1) + half) + 2); ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Where on the segment the nearest point lies, from 0 to 1. Equal ends make len2 zero;
            // t is then 0 and the stroke becomes a dot.
            const float t = len2 > 0.0f ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = std::hypot(px - (x0 + dx * t), py - (y0 + dy * t));
            const float cover = std::clamp(half - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0.0f) s.Blend(x, y, c, int(float(a) * cover));
        }
}

// A plate with an outline of chosen thickness that stays opaque while the face has its own alpha,
// so what lies beneath can show through. With faceAlpha 0 just the ring is drawn.
void Highlight(Surface& s, int x, int y, int w, int h, const Style& style, int radius, int thickness, int faceAlpha) {
    radius = std::clamp(radius, 0, std::min(w, h) / 2);
    const int t = std::clamp(thickness, 1, std::min(w, h) / 2);
    const int ox0 = x * 8, oy0 = y * 8, ox1 = (x + w) * 8, oy1 = (y + h) * 8;
    const int ir = std::max(0, radius - t) * 8;
    for (int py = std::max(0, y); py < std::min(s.h, y + h); ++py) {
        const Rgb face = FaceAt(style, py - y, h);
        for (int px = std::max(0, x); px < std::min(s.w, x + w); ++px) {
            const int outer = Coverage(px, py, ox0, oy0, ox1, oy1, radius * 8);
            if (outer == 0) continue;
            const int inner = Coverage(px, py, ox0 + 8 * t, oy0 + 8 * t, ox1 - 8 * t, oy1 - 8 * t, ir);
            const int ring = outer - inner;
            // Average alpha over the 16 samples. With ring 8, inner 8 and faceAlpha 100 it is
            // (2040 + 800) / 16 = 177.
            const int alpha = (ring * 255 + inner * faceAlpha) / 16;
            if (alpha <= 0) continue;
            const int weightRing = ring * 255, weightFace = inner * faceAlpha;
            // Colours are weighted by the alpha they bring, not by area alone: in that example the
            // outline gets 2040 of 2840 parts, so a faint face does not wash out the ring's edge.
            s.Blend(px, py, Mix(face, style.outline, weightRing, std::max(1, weightRing + weightFace)), alpha);
        }
    }
}

namespace {

// Text set upright, one character under the other, centred on (cx, cy); the long-vowel mark turns upright.
void VerticalText(Surface& s, float cx, float cy, const std::string& text, Rgb colour, float px) {
    std::vector<std::string> glyphs;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the character's length, so the text is cut between characters and
        // not inside one.
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        glyphs.push_back(text.substr(i, n));
        i += n;
    }
    const float step = px + 2.0f;
    // This overload takes a centre, not a box, so half the column's height is subtracted to find
    // its top.
    float top = cy - step * float(glyphs.size()) / 2.0f;
    for (const std::string& g : glyphs) {
        if (g == "ー") {
            Stroke(s, cx, top + step * 0.2f, cx, top + step * 0.8f, 1.4f, colour);
        } else {
            Text(s, int(cx - step / 2.0f), int(top), int(step), int(step), g, colour, px);
        }
        top += step;
    }
}

// The round buttons the chart's hole shows: the position chart's close button (its 105 x 105 place at (315, 299)
// of the chart) and, in the dress-up screen's planning, the preview and request buttons (theirs at (334, 308) of
// the chart): each draws its disc where the hole falls in its own place.
constexpr float kPositionCloseMiddle[2] = {62.0f, 70.0f};
// Less than the hole's radius by 1.5 pixels, so the button shows whole within it.
constexpr float kPositionCloseRadius = 28.0f;
// The two places differ by (19, 9), and subtracting that puts both discs on the same spot of the
// chart: 315 + 62 = 334 + 43 = 377 across and 299 + 70 = 308 + 61 = 369 down.
constexpr float kPlanningButtonShift[2] = {334.0f - 315.0f, 308.0f - 299.0f};

}  // namespace

// Draws the piece if its name is one of those handled here and returns true; false means that
// nothing was drawn and the caller has to look elsewhere.
bool PositionChartPiece(Surface& s, const std::string& name, int x, int y, int w, int h) {
    if (name == "ポジションベース") {
        Plate(s, x, y, w, h, kPaper, 16);
        // The chart: a disc 151 pixels round its centre (207, 207), its quarters tinted, crossed by its axes;
        // Active at the top, Passive at the foot, Mainstream to the left, Subculture to the right.
        const float cx = float(x) + 207.0f, cy = float(y) + 207.0f, r = 151.0f;
        Disc(s, cx, cy, r + 2.0f, kPaper.outline);
        Disc(s, cx, cy, r, {250, 246, 238});
        static constexpr Rgb kQuarters[] = {{248, 214, 220}, {214, 226, 248}, {222, 240, 222}, {250, 236, 206}};
        for (int py = int(cy - r); py <= int(cy + r); ++py)
            for (int px = int(cx - r); px <= int(cx + r); ++px) {
                const float dx = float(px) + 0.5f - cx, dy = float(py) + 0.5f - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The outermost pixel is left alone so that the tint does not roughen the disc's
                // smoothed rim.
                if (d > r - 1.0f) continue;
                // Index 0 is the upper right quarter, 1 the upper left, 2 the lower right and 3
                // the lower left. The tint's alpha grows from 70 at the centre to nearly 190 at
                // the rim.
                const int q = (dx >= 0 ? 0 : 1) + (dy >= 0 ? 2 : 0);
                s.Blend(px, py, kQuarters[q], int(70.0f + 120.0f * d / r));
            }
        for (int k = 1; k <= 2; ++k)
            for (int i = 0; i < 360; ++i) {
                // Rings at one and two thirds of the radius, made of 360 dots. On the larger,
                // about 101 pixels in radius, they lie some 1.8 pixels apart, so it looks dotted.
                const float t = float(i) * 6.2831853f / 360.0f, rr = r * float(k) / 3.0f;
                s.Blend(int(cx + std::cos(t) * rr), int(cy + std::sin(t) * rr), kPaper.outline, 110);
            }
        FillRect(s, int(cx - r), int(cy), int(2 * r), 1, Shade(kPaper.outline, 80), 200);
        FillRect(s, int(cx), int(cy - r), 1, int(2 * r), Shade(kPaper.outline, 80), 200);
        const Rgb label = Shade(kInk, 120);
        Text(s, int(cx) - 70, y + 18, 140, 26, "アクティブ", label, 18.0f);
        Text(s, int(cx) - 70, int(cy + r) + 8, 140, 26, "パッシブ", label, 18.0f);
        // The side axes' names stand upright in the margins beside the disc, clear of its edge.
        VerticalText(s, float(x) + (cx - r - float(x)) / 2.0f, cy, "メジャー", label, 17.0f);
        VerticalText(s, cx + r + 21.0f, cy, "サブカル", label, 17.0f);
        // Beside it the heading and the frame of the picture of her position.
        Text(s, x + 400, y + 24, 260, 40, "ポジション", kInk, 30.0f, false);
        Text(s, x + 400, y + 74, 270, 28, "彼女がいま立っている場所です。", label, 16.0f, false);
        Text(s, x + 400, y + 102, 270, 28, "撮影の結果で動きます。", label, 16.0f, false);
        Text(s, x + 416, y + 210, 210, 28, "いまの彼女", label, 17.0f, false);
        Plate(s, x + 414, y + 237, 212, 162, {kWhite, kWhite, kPaper.outline, kInk}, 8);
        // The round close button is drawn before the chart and shows through a hole left for it in the button's
        // place (315, 299, 105 x 105): at the foot of the panel between the disc and the picture of her, clear of
        // the disc by more than the marker's ripple reaches past its edge.
        const float hx = float(x) + 315.0f + kPositionCloseMiddle[0], hy = float(y) + 299.0f + kPositionCloseMiddle[1];
        // The hole has to be cut after everything else on the panel, since later drawing over it
        // would close it again.
        const float hr = kPositionCloseRadius + 1.5f;
        for (int py = int(hy - hr) - 1; py <= int(hy + hr) + 1; ++py)
            for (int px = int(hx - hr) - 1; px <= int(hx + hr) + 1; ++px) {
                // The loop writes to the memory directly, without the bounds check in Set and
                // Blend, so it needs its own.
                if (px < 0 || py < 0 || px >= s.w || py >= s.h) continue;
                const float d = std::hypot(float(px) + 0.5f - hx, float(py) + 0.5f - hy);
                if (d >= hr + 0.5f) continue;
                std::uint8_t* p = &s.rgba[(std::size_t(py) * std::size_t(s.stride) + std::size_t(px)) * 4];
                // Only alpha is lowered, which Blend cannot do, as it can only keep or raise it.
                // With hr = 29.5, a pixel 29 or less from the middle becomes clear, one at 29.5
                // keeps half and one at 30 keeps all.
                p[3] = std::uint8_t(float(p[3]) * std::clamp(d - (hr - 0.5f), 0.0f, 1.0f));
            }
        return true;
    }
    if (name == "ico_ポジション") {
        const float cx = float(x) + float(w) / 2.0f, cy = float(y) + 15.0f;
        // The pin's dark shapes come first and slightly smaller bright ones on top, which leaves
        // an outline round disc and point together, without a line where they join.
        Triangle(s, cx - 11.0f, cy + 7.0f, cx + 11.0f, cy + 7.0f, cx, float(y + h) - 1.0f, kOn.outline);
        Disc(s, cx, cy, 14.0f, kOn.outline);
        Disc(s, cx, cy, 12.5f, kOn.top);
        Triangle(s, cx - 9.0f, cy + 6.0f, cx + 9.0f, cy + 6.0f, cx, float(y + h) - 3.0f, kOn.top);
        Disc(s, cx, cy, 5.0f, kWhite);
        return true;
    }
    if (name == "light") {
        const float cx = float(x) + float(w) / 2.0f, cy = float(y) + float(h) / 2.0f;
        // Six faint discs, each 2.5 pixels smaller in radius, add up towards the middle: one layer
        // of 60 at the rim, about four fifths opaque where all six overlap.
        for (int k = 0; k < 6; ++k) Disc(s, cx, cy, float(w) / 2.0f - float(k) * 2.5f, kOver.top, 60);
        return true;
    }
    std::string stem;
    static const struct {
        const char* stem;
        const char* mark;
        const char* word;
        bool planning;
    } kRoundButtons[] = {{"bt_閉じる", "×", "閉じる", false},
                         {"bt_プレビュー", "▶", "プレビュー", true},
                         {"bt_リクエスト", "≡", "依頼", true}};
    // StateOf splits the name into a state and a stem. The table is compared with the stem, so one
    // entry serves all states of a button, while StyleOf below takes the full name for the
    // colours.
    const State state = StateOf(name, &stem);
    for (const auto& b : kRoundButtons) {
        if (state == State::kNone || stem != b.stem) continue;
        const Style style = StyleOf(name);
        // The planning buttons have a different place on the chart, so their disc is shifted
        // within it to end up under the same hole.
        const float cx = float(x) + kPositionCloseMiddle[0] - (b.planning ? kPlanningButtonShift[0] : 0.0f);
        const float cy = float(y) + kPositionCloseMiddle[1] - (b.planning ? kPlanningButtonShift[1] : 0.0f);
        const float r = kPositionCloseRadius;
        Disc(s, cx, cy, r, style.outline);
        Disc(s, cx, cy, r - 2.0f, style.top);
        Disc(s, cx, cy + 2.0f, r - 5.0f, style.bottom, 150);
        Text(s, int(cx - r), int(cy) - 24, int(2.0f * r), 30, b.mark, style.text, 24.0f);
        Text(s, int(cx - r) + 2, int(cy) + 4, int(2.0f * r) - 4, 18, b.word, style.text, 12.0f);
        return true;
    }
    return false;
}

}  // namespace DemoLook
