#include "dressup_media.h"

#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>

#include "heroine/demo/demo_wardrobe.h"
#include "screens/dressup/category_menu.h"
#include "screens/dressup/dressup_atlas.h"
#include "screens/title/clientlist_atlas.h"
#include "look_draw.h"
#include "piece_draw.h"
#include "gamelib/atlas_row.h"

namespace fs = std::filesystem;

namespace DressupMedia {

namespace {

using Tavimora::AtlasRow;

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Overlays see-through, masks white, the list's frame clear; every other piece a plate in the demo look.
bool Special(const std::string& name, Rgba& c) {
    if (name == "ドロップシャドウ" || name == "ダイアログベース透過") return c = {0, 0, 0, 70}, true;
    if (name == "大カテゴリ_ドロップシャドウ" || name == "差分ドロップシャドウ") return c = {0, 0, 0, 40}, true;
    if (name.find("mask") != std::string::npos) return c = {255, 255, 255, 255}, true;
    if (name == "リストベース_枠") return c = {255, 255, 255, 0}, true;
    return false;
}

// A plate of one colour, a shade darker below, its label dark or light by the colour's brightness.
DemoLook::Style StyleFrom(Rgba c) {
    const DemoLook::Rgb top{c.r, c.g, c.b};
    const bool light = c.r * 3 + c.g * 6 + c.b > 1400;
    return {top, DemoLook::Shade(top, 90), DemoLook::Shade(top, 55), light ? DemoLook::kInk : DemoLook::kWhite};
}

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), rgba_(static_cast<std::size_t>(w) * h * 4, 0) {}

    void Fill(int x0, int y0, int w, int h, Rgba c, bool frame) {
        for (int y = y0; y < y0 + h && y < h_; ++y) {
            for (int x = x0; x < x0 + w && x < w_; ++x) {
                const bool edge = frame && (x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1);
                std::uint8_t* p = Px(x, y);
                p[0] = edge ? c.r / 2 : c.r;
                p[1] = edge ? c.g / 2 : c.g;
                p[2] = edge ? c.b / 2 : c.b;
                p[3] = edge && c.a > 0 ? 255 : c.a;
            }
        }
    }

    DemoLook::Surface Surface() { return DemoLook::Surface(rgba_, w_, h_); }

    bool Write(const fs::path& file) const {
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        if (stbi_write_png(file.c_str(), w_, h_, 4, rgba_.data(), w_ * 4)) return true;
        std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
        return false;
    }

private:
    std::uint8_t* Px(int x, int y) { return &rgba_[(static_cast<std::size_t>(y) * w_ + x) * 4]; }

    int w_, h_;
    std::vector<std::uint8_t> rgba_;
};

// How far from the left edge of "ico_NEW" its tag begins (the part of it left of the button stays clear), and
// the columns of "重複バー" past the end of the worn-list row it lies on.
constexpr int kNewTagClear = 14;
constexpr int kDuplicateBarClear = 4;

// The tag of a part worn in another take too: on the duplicate bar over a worn-list row, and in the worn
// list's legend that explains it.
void DuplicateTag(DemoLook::Surface& s, int x, int y, int w, int h) {
    DemoLook::Plate(s, x, y, w, h, DemoLook::kTag, h / 2);
    DemoLook::Text(s, x, y, w, h, "重複", DemoLook::kWhite, float(h) * 0.85f);
}

// The worn list's base (and the saved-outfit panel's, laid out alike): a heading above the rows, and left of
// each row (x 39, 262 x 24, at its screen row less 74) the name of the part it shows; the worn list's heading
// explains the duplicate tag too. The rows' own pictures cover the rest.
struct WornListLabel {
    int row;
    const char* name;
};
const WornListLabel kWornListLabels[] = {{1, "上着"},  {2, "トップ"}, {3, "ボトム"}, {4, "レッグ"}, {5, "くつ"},
                                         {6, "セット"}, {8, "頭"},     {9, "顔"},     {10, "首"},    {11, "腕"},
                                         {12, "その他"}, {18, "髪型"},  {19, "肌"}};
constexpr int kWornListTop = 74, kWornListLabelWidth = 38;

void WornListBase(DemoLook::Surface& s, const AtlasRow& r, bool savedOutfits) {
    using namespace DemoLook;
    LabelledPlate(s, r.x, r.y, r.w, r.h, r.name, "");
    if (savedOutfits) {
        // The saved-outfit panel lists a slot's parts, not what she wears: its heading says so, and how to see a
        // slot's parts (point at it, or choose it).
        Text(s, r.x + 10, r.y + 6, r.w - 20, 22, "スロットの中身", kInk, 17.0f);
        Text(s, r.x + 10, r.y + 27, r.w - 20, 16, "スロットを指すか選ぶと、記録した衣装が出ます", Shade(kInk, 150), 12.0f);
    } else {
        Text(s, r.x + 10, r.y + 6, r.w - 20, 22, "このテイクのコーディネート", kInk, 17.0f);
        DuplicateTag(s, r.x + 40, r.y + 29, 34, 14);
        Text(s, r.x + 76, r.y + 27, r.w - 86, 18, "…ほかのテイクでも着る衣装", Shade(kInk, 150), 12.0f, false);
    }
    for (const Tavimora::WornListRow& row : Tavimora::kWornListRows)
        for (const WornListLabel& label : kWornListLabels)
            if (label.row == row.row)
                Text(s, r.x + 1, r.y + row.y - kWornListTop, kWornListLabelWidth, 24, label.name, Shade(kInk, 130), 12.0f);
}

// The tags and marks of the costume list, the rollers and the worn list, drawn as what they show: NEW tags (a
// new costume, a new design "新柄", a new colour "新色"), the worn mark (a tick), the rating's badge and stars,
// the outfit mark over the preview while a changed outfit waits, the duplicate bar over a worn-list row, the
// selection and hover highlights laid over a row's own picture, and the scroll thumb's parts.
bool DrawListMark(DemoLook::Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    const struct {
        const char* name;
        const char* text;
    } kNewTags[] = {{"NEWアイコン", "NEW"}, {"NEWDESIGNアイコン", "新柄"}, {"NEWCOLORアイコン", "新色"}, {"ico_NEW", "NEW"}};
    for (const auto& t : kNewTags) {
        if (r.name != t.name) continue;
        // The screen hangs "ico_NEW" 24 pixels left of a category button's corner (22 of a place button's), at
        // the left edge of the board: its tag keeps to the part of the piece that lies over the button, clear
        // left of it, so that it sits on the button's corner instead of hanging off the board.
        const int left = std::string(t.name) == "ico_NEW" ? kNewTagClear : 0;
        Plate(s, r.x + left, r.y, r.w - left, r.h, kTag, r.h / 2);
        Text(s, r.x + left, r.y, r.w - left, r.h, t.text, kWhite, float(r.h) * 0.8f);
        return true;
    }
    const float cx = float(r.x) + float(r.w) / 2.0f, cy = float(r.y) + float(r.h) / 2.0f;
    if (r.name == "装備中アイコン") {
        const Style worn{{108, 196, 128}, {60, 150, 90}, {255, 255, 255}, kWhite};
        Plate(s, r.x, r.y, r.w, r.h, worn, 4);
        Stroke(s, cx - 5.0f, cy, cx - 1.5f, cy + 3.5f, 2.2f, kWhite);
        Stroke(s, cx - 1.5f, cy + 3.5f, cx + 5.0f, cy - 3.5f, 2.2f, kWhite);
        return true;
    }
    // The rating's badge keeps to the top-left of its square: the first star stands over its lower right.
    if (r.name == "cat_mainstream" || r.name == "cat_subculture") {
        const bool major = r.name == "cat_mainstream";
        const Rgb fill = major ? Rgb{70, 120, 210} : Rgb{178, 84, 176};
        Disc(s, float(r.x) + 9.5f, float(r.y) + 9.5f, 9.5f, kWhite);
        Disc(s, float(r.x) + 9.5f, float(r.y) + 9.5f, 8.3f, fill);
        Text(s, r.x - 1, r.y, 21, 20, major ? "メ" : "サ", kWhite, 13.0f);
        return true;
    }
    if (r.name == "cat_star01" || r.name == "cat_star02") {
        const bool lit = r.name == "cat_star02";
        Star(s, cx, cy + 0.5f, 6.0f, lit ? Rgb{196, 128, 24} : Rgb{160, 156, 170});
        Star(s, cx, cy + 0.5f, 4.2f, lit ? Rgb{255, 210, 70} : Rgb{236, 234, 240});
        return true;
    }
    if (r.name == "ico10") {
        Disc(s, cx, cy, float(r.w) / 2.0f - 1.0f, kWhite, 230);
        Disc(s, cx, cy, float(r.w) / 2.0f - 4.0f, kInk, 200);
        // A clothes hanger: its hook, its shoulders and its bar.
        const float hy = cy - 30.0f;
        Stroke(s, cx, hy + 10.0f, cx, hy + 4.0f, 3.0f, kWhite);
        Stroke(s, cx, hy + 4.0f, cx + 5.0f, hy - 2.0f, 3.0f, kWhite);
        Stroke(s, cx + 5.0f, hy - 2.0f, cx, hy - 7.0f, 3.0f, kWhite);
        Stroke(s, cx, hy + 10.0f, cx - 32.0f, hy + 30.0f, 3.5f, kWhite);
        Stroke(s, cx, hy + 10.0f, cx + 32.0f, hy + 30.0f, 3.5f, kWhite);
        Stroke(s, cx - 32.0f, hy + 30.0f, cx + 32.0f, hy + 30.0f, 3.5f, kWhite);
        Text(s, r.x, int(cy) + 8, r.w, 26, "お着替え中", kWhite, 20.0f);
        return true;
    }
    if (r.name == "重複バー") {
        // Laid at (2, 0) on a worn-list row of 262: the frame keeps to the row, the last columns stay clear.
        const int w = r.w - kDuplicateBarClear;
        Highlight(s, r.x, r.y, w, r.h, kOn, 5, 2, 50);
        DuplicateTag(s, r.x + w - 44, r.y + 4, 38, r.h - 8);
        return true;
    }
    std::string stem;
    const State state = StateOf(r.name, &stem);
    if (stem == "アイテム選択中" || stem == "差分選択中") {
        const bool on = state == State::kOn;
        Highlight(s, r.x, r.y, r.w, r.h, on ? kOn : kOver, RadiusFor(r.w, r.h), on ? 3 : 2, on ? 70 : 50);
        return true;
    }
    // The scroll thumb: its plate (stretched to the thumb's length), the grip in its middle and the shadow
    // under its lower end; the state stands after "スライダ".
    const std::string slider = "スライダ";
    if (r.name.rfind(slider, 0) == 0) {
        const std::string rest = r.name.substr(slider.size());
        const Style look = rest.rfind("on", 0) == 0 ? kOn : rest.rfind("over", 0) == 0 ? kOver : kOff;
        if (rest.find("ベース") != std::string::npos) {
            Plate(s, r.x, r.y, r.w, r.h, look, 2);
        } else if (rest.find("センターライン") != std::string::npos) {
            for (int line = 0; line < 3; ++line) {
                const int y = r.y + 4 + line * 3;
                for (int x = r.x + 4; x < r.x + r.w - 4; ++x) {
                    s.Blend(x, y, look.outline, 150);
                    s.Blend(x, y + 1, kWhite, 190);
                }
            }
        } else {
            for (int y = 2; y < 7; ++y)
                for (int x = r.x + 1; x < r.x + r.w - 1; ++x) s.Blend(x, r.y + y, kInk, 70 - 13 * (y - 2));
        }
        return true;
    }
    return false;
}

// The sign of a category's garments round (x, y), one unit u pixels (1 on a category button of 40 x 38), in
// the colour c; hole is the colour behind it, for the openings cut into a shape.
void GarmentSign(DemoLook::Surface& s, const std::string& kind, float x, float y, float u, DemoLook::Rgb c,
                 DemoLook::Rgb hole) {
    using namespace DemoLook;
    auto block = [&](float left, float top, float w, float h, int radius) {
        Plate(s, int(x + left * u), int(y + top * u), int(w * u), int(h * u), {c, c, c, c}, int(float(radius) * u));
    };
    auto line = [&](float x0, float y0, float x1, float y1, float width, Rgb colour) {
        Stroke(s, x + x0 * u, y + y0 * u, x + x1 * u, y + y1 * u, width * u, colour);
    };
    auto dot = [&](float dx, float dy, float r, Rgb colour) { Disc(s, x + dx * u, y + dy * u, r * u, colour); };
    auto quad = [&](float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
        Quad(s, x + ax * u, y + ay * u, x + bx * u, y + by * u, x + cx * u, y + cy * u, x + dx * u, y + dy * u, c);
    };
    auto tri = [&](float ax, float ay, float bx, float by, float cx, float cy, Rgb colour) {
        Triangle(s, x + ax * u, y + ay * u, x + bx * u, y + by * u, x + cx * u, y + cy * u, colour);
    };
    auto ring = [&](float dx, float dy, float rx, float ry, float width) {
        for (int i = 0; i < 180; ++i) {
            const float t = float(i) * 6.2831853f / 180.0f;
            dot(dx + std::cos(t) * rx, dy + std::sin(t) * ry, width / 2.0f, c);
        }
    };
    auto hanger = [&](float dx, float dy, float h, float width) {
        line(dx, dy - h * 0.25f, dx, dy - h * 0.45f, width, c);
        line(dx, dy - h * 0.45f, dx + h * 0.18f, dy - h * 0.62f, width, c);
        line(dx, dy - h * 0.25f, dx - h, dy + h * 0.35f, width, c);
        line(dx, dy - h * 0.25f, dx + h, dy + h * 0.35f, width, c);
        line(dx - h, dy + h * 0.35f, dx + h, dy + h * 0.35f, width, c);
    };
    if (kind == "トップス") {
        block(-8, -9, 16, 20, 2);
        line(-6, -7, -14, 1, 6, c);
        line(6, -7, 14, 1, 6, c);
        dot(0, -9, 3.5f, hole);
    } else if (kind == "半袖") {  // a top cut as the shirt is: short sleeves
        block(-8, -9, 16, 20, 2);
        line(-6, -7, -12, -1, 6, c);
        line(6, -7, 12, -1, 6, c);
        dot(0, -9, 3.5f, hole);
    } else if (kind == "チュニック丈") {  // the shirt's short sleeves on a longer body, widening to its hem
        block(-8, -12, 16, 18, 2);
        quad(-8, 4, 8, 4, 10, 14, -10, 14);
        line(-6, -10, -12, -4, 6, c);
        line(6, -10, 12, -4, 6, c);
        dot(0, -12, 3.5f, hole);
    } else if (kind == "ロング丈") {  // the tank top's straps on a longer body, widening to its hem
        block(-8, -7, 16, 14, 2);
        quad(-8, 5, 8, 5, 10, 14, -10, 14);
        line(-6, -7, -5, -13, 2.5f, c);
        line(6, -7, 5, -13, 2.5f, c);
        dot(0, -7, 4.0f, hole);
    } else if (kind == "袖なし") {  // a top cut as the tank top is: straps instead of sleeves
        block(-8, -5, 16, 16, 2);
        line(-6, -5, -5, -12, 2.5f, c);
        line(6, -5, 5, -12, 2.5f, c);
        dot(0, -5, 4.0f, hole);
    } else if (kind == "細ひも") {  // a camisole: thin straps
        block(-8, -5, 16, 16, 2);
        line(-5.5f, -5, -5, -12, 0.9f, c);
        line(5.5f, -5, 5, -12, 0.9f, c);
        dot(0, -5, 4.0f, hole);
    } else if (kind == "肩ひもなし") {  // a tube top: no straps, a gathered band along its straight top edge
        block(-8, -5, 16, 16, 2);
        line(-7, -2.5f, 7, -2.5f, 0.6f, hole);
    } else if (kind == "セーラー") {  // a sailor top: short sleeves and a collar's V (see SailorTrim)
        block(-8, -9, 16, 20, 2);
        line(-6, -7, -12, -1, 6, c);
        line(6, -7, 12, -1, 6, c);
        tri(-4, -9.5f, 4, -9.5f, 0, -1.5f, hole);
    } else if (kind == "長袖" || kind == "ジップ" || kind == "フード") {  // long sleeves to the wrists
        block(-8, -9, 16, 20, 2);
        line(-6, -7, -13, 10, 5, c);
        line(6, -7, 13, 10, 5, c);
        if (kind == "フード") {  // the hood behind the neck, its opening
            dot(0, -10, 6.5f, c);
            dot(0, -9, 3.8f, hole);
        } else {
            dot(0, -9, 3.5f, hole);
        }
        if (kind == "ジップ") {  // a stand collar, the zip from it down the middle and its pull
            block(-4.5f, -12, 9, 3.5f, 1);
            line(0, -12, 0, 11, 1.0f, hole);
            dot(0, -6, 1.3f, hole);
        }
    } else if (kind == "襟" || kind == "ポロ") {  // short sleeves and a collar's two points; a polo's placket
        block(-8, -9, 16, 20, 2);
        line(-6, -7, -12, -1, 6, c);
        line(6, -7, 12, -1, 6, c);
        dot(0, -9, 3.5f, hole);
        const float points = kind == "ポロ" ? -3.5f : -2.0f;
        for (const float side : {-1.0f, 1.0f}) {
            line(side * 0.6f, -8.5f, side * 3.2f, points, 0.8f, hole);
            line(side * 3.2f, points, side * 6.5f, -9, 0.8f, hole);
        }
        if (kind == "ポロ") {
            line(-1.2f, -5.5f, -1.2f, 1, 0.6f, hole);
            line(1.2f, -5.5f, 1.2f, 1, 0.6f, hole);
            for (const float y : {-3.5f, -1.0f}) dot(0, y, 0.7f, hole);
        }
    } else if (kind == "アウター") {
        block(-9, -11, 18, 25, 2);
        line(-7, -9, -13, 11, 5, c);
        line(7, -9, 13, 11, 5, c);
        tri(-4, -11, 4, -11, 0, -2, hole);
        line(0, -2, 0, 13, 1.2f, hole);
    } else if (kind == "ボトムス") {
        block(-8, -11, 16, 5, 1);
        quad(-8, -7, 8, -7, 14, 11, -14, 11);
    } else if (kind == "レッグウエア" || kind == "レッグウエアー") {
        for (float side : {-1.0f, 1.0f}) {
            line(side * 5, -12, side * 5, 8, 6, c);
            line(side * 5, 8, side * 5 + 6, 10, 5, c);
        }
    } else if (kind == "シューズ") {
        quad(-13, 5, 12, 5, 6, -6, -10, -1);
        line(11, 4, 12, 12, 3, c);
        line(-13, 6, 4, 6, 3, c);
    } else if (kind == "セット") {
        block(-6, -13, 12, 11, 2);
        quad(-6, -3, 6, -3, 14, 13, -14, 13);
        line(-7, -3, 7, -3, 2, hole);
    } else if (kind == "アクセサリー") {
        ring(0, 4, 8, 8, 3);
        quad(0, -12, 6, -7, 0, 1, -6, -7);
    } else if (kind == "頭飾り") {
        tri(0, 0, -14, -8, -14, 8, c);
        tri(0, 0, 14, -8, 14, 8, c);
        dot(0, 0, 4, c);
    } else if (kind == "顔飾り") {
        ring(-8, 0, 6, 5, 2.5f);
        ring(8, 0, 6, 5, 2.5f);
        line(-2, -1, 2, -1, 2, c);
    } else if (kind == "首飾り") {
        for (int k = 0; k <= 8; ++k) {
            const float t = 3.1415927f * float(k) / 8.0f;
            dot(std::cos(t) * 13, -8 + std::sin(t) * 13, 2.0f, c);
        }
        tri(-4, 6, 4, 6, 0, 13, c);
    } else if (kind == "腕飾り") {
        ring(0, 0, 12, 6, 3.5f);
    } else if (kind == "腰飾り") {  // a belt and its buckle
        block(-15, -3, 30, 6, 2);
        block(-5, -6, 10, 12, 2);
        dot(0, 0, 2.2f, hole);
    } else if (kind == "髪型") {
        dot(0, -1, 12, c);
        block(-12, -1, 24, 13, 3);
        dot(0, 2, 7.5f, hole);
    } else if (kind == "肌色") {
        const Rgb tones[] = {{255, 226, 204}, {236, 196, 160}, {196, 146, 110}};
        for (int k = 0; k < 3; ++k) {
            dot(-9 + float(k) * 9, k == 1 ? -4.0f : 3.0f, 6.5f, c);
            dot(-9 + float(k) * 9, k == 1 ? -4.0f : 3.0f, 5.0f, tones[k]);
        }
    } else if (kind == "素肌") {  // her skin in its own colour
        for (int k = 0; k < 3; ++k) dot(-9 + float(k) * 9, k == 1 ? -4.0f : 3.0f, 6.5f, c);
    } else if (kind == "マイコーデ") {
        hanger(0, 1, 13, 2.5f);
        Star(s, x, y + 9 * u, 4.5f * u, c);
    } else if (kind == "マイコ記録") {
        hanger(-3, -3, 10, 2.2f);
        line(10, -2, 10, 11, 2.5f, c);
        tri(5, 7, 15, 7, 10, 13, c);
    } else if (kind == "マイコ削除") {
        hanger(-3, -3, 10, 2.2f);
        line(5, 5, 13, 13, 2.5f, c);
        line(13, 5, 5, 13, 2.5f, c);
    } else if (kind == "マイコ着用") {
        hanger(-3, -3, 10, 2.2f);
        line(4, 9, 7, 12, 2.5f, c);
        line(7, 12, 14, 4, 2.5f, c);
    } else {  // the rest
        for (int k = -1; k <= 1; ++k) dot(float(k) * 9, 0, 3.2f, c);
    }
}

// The sailor top's collar and scarf over its sign (see GarmentSign) round (x, y), one unit u pixels: the two
// lapels down to the V's tip with the line along their outer edges, and the scarf's knot and tails under it.
void SailorTrim(DemoLook::Surface& s, float x, float y, float u, DemoLook::Rgb collar, DemoLook::Rgb line,
                DemoLook::Rgb scarf) {
    using namespace DemoLook;
    for (const float side : {-1.0f, 1.0f}) {
        Quad(s, x + side * 8.5f * u, y - 9.5f * u, x + side * 4.0f * u, y - 9.5f * u, x, y - 1.5f * u, x, y + 2.5f * u,
             collar);
        Stroke(s, x + side * 7.4f * u, y - 9.3f * u, x + side * 0.4f * u, y + 1.2f * u, 0.7f * u, line);
        Triangle(s, x + side * 0.4f * u, y + 1.5f * u, x + side * 3.2f * u, y + 8.5f * u, x + side * 0.8f * u,
                 y + 8.0f * u, scarf);
    }
    Disc(s, x, y + 1.2f * u, 2.0f * u, scarf);
}

// The category buttons ("fico_" + category + state, 40 x 38): the button's plate with the sign of what the
// category holds, in the colour of the state's words (the help line names the category on hover).
bool CategoryIcon(DemoLook::Surface& s, const AtlasRow& r) {
    using namespace DemoLook;
    const std::string head = "fico_";
    if (r.name.rfind(head, 0) != 0) return false;
    std::string stem;
    StateOf(r.name, &stem);
    const Style style = StyleOf(r.name);
    Plate(s, r.x, r.y, r.w, r.h, style, RadiusFor(r.w, r.h));
    GarmentSign(s, stem.substr(head.size()), float(r.x) + float(r.w) / 2.0f, float(r.y) + float(r.h) / 2.0f, 1.0f,
                style.text, FaceAt(style, r.h / 2, r.h));
    return true;
}

// Pieces that are no labelled plate: the time-of-day marks, the preview lamps, the preview's control pad and
// the name picture of an empty part. The take rows show code 4 (evening) with the mark named with 夜 and code 8
// (night) with the one named with 夕, so those two marks are drawn as the time they stand for.
bool DrawDressupPiece(DemoLook::Surface& s, const AtlasRow& r) {
    using DemoLook::TimeOfDay;
    const struct {
        const char* name;
        TimeOfDay time;
    } kMarks[] = {{"時間帯マーク_昼", TimeOfDay::kDay}, {"時間帯マーク _夜", TimeOfDay::kEvening},
                  {"時間帯マーク _夕", TimeOfDay::kNight}};
    for (const auto& mark : kMarks)
        if (r.name == mark.name) return DemoLook::TimeMark(s, r.x, r.y, r.w, r.h, mark.time), true;
    if (r.name.rfind("プレビューランプ", 0) == 0) {
        DemoLook::Lamp(s, r.x, r.y, r.w, r.h, DemoLook::EndsWith(r.name, "on"));
        return true;
    }
    if (r.name == "コントロール_プレビュー" || r.name == "コントロール_説明") {
        DemoLook::ControlPad(s, r.x, r.y, r.w, r.h, r.name == "コントロール_説明");
        return true;
    }
    // The slot numbers' digits: glyphs on nothing; "code_kara" is the blank digit. Each fills its 10 x 14 cell
    // in heavy black (drawn twice a pixel apart): the list shows an empty slot's number at a quarter of its
    // alpha, and only the darkest full-height digit still reads there on the list's grey. The text box is wider
    // than the cell so that the digit keeps its height (a box only as wide as the cell would shrink it to
    // 7 pixels); the digit itself stays inside the cell.
    if (r.name.rfind("code_", 0) == 0) {
        const std::string digit = r.name.substr(5);
        if (digit.size() == 1) {
            constexpr int kMargin = 3;
            for (const int d : {0, 1})
                DemoLook::Text(s, r.x - kMargin - 1 + d, r.y, r.w + 2 * kMargin, r.h, digit, {0, 0, 0},
                               float(r.h) + 1.0f);
        }
        return true;
    }
    if (DrawListMark(s, r) || CategoryIcon(s, r)) return true;
    if (r.name == "リストベース_MYCOORDE" || r.name == "リストベース_COORDINATE") {
        WornListBase(s, r, r.name == "リストベース_MYCOORDE");
        return true;
    }
    if (r.name == "アイテム_使用しない") {
        const DemoLook::Style none{{246, 244, 248}, {232, 230, 238}, {190, 186, 200}, {150, 146, 160}};
        DemoLook::Plate(s, r.x, r.y, r.w, r.h, none, DemoLook::RadiusFor(r.w, r.h));
        DemoLook::Text(s, r.x, r.y, r.w, r.h, "なし", none.text, float(r.h) * 0.6f);
        return true;
    }
    return false;
}

// What a piece says where its row's name is not its label.
const struct {
    const char* row;
    const char* label;
} kButtonLabels[] = {{"bt_決定ボタン", "決定"}, {"bt_プラス", "+"}, {"bt_マイナス", "−"}, {"roll_上", "▲"},
                     {"roll_下", "▼"}, {"bt確認YES", "はい"}, {"bt確認NO", "いいえ"}, {"ダイアログボタンYES", "はい"},
                     {"ダイアログボタンNO", "いいえ"},
                     // The button that shows the client's request: too small for its name's words.
                     {"bt_リクエスト確認", "依頼"},
                     // The panels' headings, in the words of the category buttons' help lines.
                     {"ttl_OUTER", "アウター"}, {"ttl_TOPS", "トップス"}, {"ttl_BOTTOMS", "ボトムス"},
                     {"ttl_LEG WEAR", "レッグウェア"}, {"ttl_SHOES", "シューズ"}, {"ttl_SETCOSTUME", "セット衣装"},
                     {"ttl_HEADDRESS", "頭飾り"}, {"ttl_FACE", "顔飾り"}, {"ttl_NECKLACE", "首飾り"},
                     {"ttl_WRIST", "腕飾り"}, {"ttl_HAIRSTYLE", "髪型"}, {"ttl_SKIN", "肌の色"},
                     {"ttl_OTHARS", "その他"}, {"ttl_MYCODE", "マイコーデ"}};
// The questions of the screen's confirmations, asking what yes does: starting the shoot as planned, and
// wearing, saving over or deleting a saved outfit.
const struct {
    const char* row;
    const char* question;
} kQuestions[] = {{"確認テキスト", "この予定で撮影を始めますか？"},
                  {"txt_マイコーデ確認", "このコーディネートを着せますか？"},
                  {"txt_マイコーデ確認02", "この枠に上書きして記録しますか？"},
                  {"txt_マイコーデ確認03", "このコーディネートを削除しますか？"}};
// The current category's heading over the costume list: its sign and its name.
const struct {
    const char* row;
    const char* sign;
    const char* name;
} kCategoryHeadings[] = {
    {"icoカテゴリ_アウター", "アウター", "アウター"},       {"icoカテゴリ_トップス", "トップス", "トップス"},
    {"icoカテゴリ_ボトムス", "ボトムス", "ボトムス"},       {"icoカテゴリ_レッグウエアー", "レッグウエア", "レッグウェア"},
    {"icoカテゴリ_シューズ", "シューズ", "シューズ"},       {"icoカテゴリ_セット衣装", "セット", "セット衣装"},
    {"icoカテゴリ_頭飾り", "頭飾り", "頭飾り"},             {"icoカテゴリ_顔飾り", "顔飾り", "顔飾り"},
    {"icoカテゴリ_首飾り", "首飾り", "首飾り"},             {"icoカテゴリ_腕飾り", "腕飾り", "腕飾り"},
    {"icoカテゴリ_髪型", "髪型", "髪型"},                   {"icoカテゴリ_肌色", "肌色", "肌の色"},
    {"icoカテゴリ_その他", "その他", "その他"},             {"icoカテゴリ_マイコーデの記録", "マイコ記録", "マイコーデの記録"},
    {"icoカテゴリ_マイコーデの削除", "マイコ削除", "マイコーデの削除"},
    {"icoカテゴリ_マイコーデの着用", "マイコ着用", "マイコーデの着用"},
};
// The zoom bar's track and its handle: plates that show no label.
// The help window behind the help lines: a plate too.
const char* const kUnlabelled[] = {"ハンドル", "バー", "解説ウィンドウ"};

// A piece of the screen's sheets drawn in a way of its own: the position chart's (on its own sheet: the dress-up
// sheet's rows of the same names are plates of their own size, and a chart button's disc drawn there would
// spill over its neighbours), the overlays and masks, the marks and icons, the pieces whose row names are not
// their labels, and the plates that show no label.
bool DrawSheetPiece(DemoLook::Surface& s, const AtlasRow& r) {
    if (r.file == Tavimora::kPositionSheet && DemoLook::PositionChartPiece(s, r.name, r.x, r.y, r.w, r.h))
        return true;
    Rgba c{};
    if (Special(r.name, c)) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) s.Set(x, y, {c.r, c.g, c.b}, c.a);
        return true;
    }
    if (DrawDressupPiece(s, r)) return true;
    std::string stem;
    DemoLook::StateOf(r.name, &stem);
    for (const auto& button : kButtonLabels)
        if (stem == button.row) return DemoLook::LabelledPlate(s, r.x, r.y, r.w, r.h, r.name, button.label), true;
    for (const auto& q : kQuestions) {
        if (r.name != q.row) continue;
        DemoLook::Plate(s, r.x, r.y, r.w, r.h, DemoLook::kPaper, DemoLook::RadiusFor(r.w, r.h));
        DemoLook::Text(s, r.x, r.y, r.w, r.h, q.question, DemoLook::kInk, float(r.h) * 0.55f);
        return true;
    }
    for (const auto& heading : kCategoryHeadings) {
        if (r.name != heading.row) continue;
        const DemoLook::Style style = DemoLook::StyleOf(r.name);
        DemoLook::Plate(s, r.x, r.y, r.w, r.h, style, DemoLook::RadiusFor(r.w, r.h));
        GarmentSign(s, heading.sign, float(r.x) + 15.0f, float(r.y) + float(r.h) / 2.0f, 0.6f, style.text,
                    DemoLook::FaceAt(style, r.h / 2, r.h));
        DemoLook::Text(s, r.x + 28, r.y, r.w - 30, r.h, heading.name, style.text, 17.0f, false);
        return true;
    }
    // The screen's masks ("上マスク") are bands other pieces stand on: a plate without a label.
    bool plain = r.name.find("マスク") != std::string::npos;
    for (const char* unlabelled : kUnlabelled) plain = plain || stem == unlabelled;
    if (plain) DemoLook::LabelledPlate(s, r.x, r.y, r.w, r.h, r.name, "");
    return plain;
}

bool WriteSheet(const fs::path& file, int size, const AtlasRow* rows, int count, const std::string& sheet) {
    std::vector<AtlasRow> pieces;
    std::copy_if(rows, rows + count, std::back_inserter(pieces), [&](const AtlasRow& r) { return r.file == sheet; });
    return DemoMedia::WritePieces(file, size, size, pieces, DrawSheetPiece);
}

// A picture of its own: a plate of the style with its label centred.
bool WriteStyled(const fs::path& file, int w, int h, const DemoLook::Style& style, const std::string& label,
                 float px = 0.0f) {
    if (DemoMedia::ShowsItsName(file.stem().string(), label)) DemoMedia::NoteStandIn(file, label);
    Canvas canvas(w, h);
    DemoLook::Surface surface = canvas.Surface();
    DemoLook::Plate(surface, 0, 0, w, h, style, DemoLook::RadiusFor(w, h));
    DemoLook::Text(surface, 2, 1, w - 4, h - 2, label, style.text, px > 0.0f ? px : std::clamp(float(h) * 0.6f, 8.0f, 26.0f));
    return canvas.Write(file);
}
bool WritePicture(const fs::path& file, int w, int h, Rgba c, const std::string& label) {
    return WriteStyled(file, w, h, StyleFrom(c), label);
}
// A plate in the look of its name (a button's state, or a panel's tint).
bool WriteNamed(const fs::path& file, int w, int h, const std::string& name, const std::string& label) {
    return WriteStyled(file, w, h, DemoLook::StyleOf(name), label);
}

// A whole-screen scene.
bool WriteScene(const fs::path& file, DemoLook::Scene scene, DemoLook::TimeOfDay time) {
    Canvas canvas(1024, 576);
    DemoLook::Surface surface = canvas.Surface();
    DemoLook::DrawScene(surface, scene, time);
    return canvas.Write(file);
}

// What a garment shows on her in a colour: the colour, and for a striped colour the stripes' colour as well.
struct Paint {
    Rgba colour;
    bool striped = false;
    Rgba stripe{};
    const Tavimora::Demo::DemoSailor* sailor = nullptr;  // the sailor top's collar and scarf, in their colours
};

// The sailor collar's trim over a sign drawn in the paint, where it has one.
void TrimOf(DemoLook::Surface& s, const Paint& paint, float x, float y, float u) {
    if (!paint.sailor) return;
    const auto rgb = [](const unsigned char* c) { return DemoLook::Rgb{c[0], c[1], c[2]}; };
    SailorTrim(s, x, y, u, rgb(paint.sailor->collar), rgb(paint.sailor->line), rgb(paint.sailor->scarf));
}

// The paint of a colour's picture, which the model generator painted (it runs first): the mean of the picture,
// or where two colours each cover a quarter of it and more, those two, the colour of its top row the ground
// (a striped top, whose picture runs from the neckline down). False when the picture cannot be read.
bool WornPaint(const fs::path& picture, Paint& paint) {
    int w = 0, h = 0, channels = 0;
    unsigned char* texels = stbi_load(picture.c_str(), &w, &h, &channels, 4);
    if (!texels) return false;
    double sum[3] = {0, 0, 0};
    std::map<std::uint32_t, int> counts;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* t = texels + std::size_t(i) * 4;
        for (int k = 0; k < 3; ++k) sum[k] += t[k];
        ++counts[(std::uint32_t(t[0]) << 16) | (std::uint32_t(t[1]) << 8) | t[2]];
    }
    const auto colourOf = [](std::uint32_t packed) {
        return Rgba{std::uint8_t(packed >> 16), std::uint8_t(packed >> 8), std::uint8_t(packed), 255};
    };
    const std::uint32_t top = w > 0 && h > 0 ? (std::uint32_t(texels[0]) << 16) | (std::uint32_t(texels[1]) << 8) | texels[2] : 0;
    stbi_image_free(texels);
    const auto mean = [&](int k) { return std::uint8_t(std::lround(sum[k] / double(std::max(1, w * h)))); };
    paint = {{mean(0), mean(1), mean(2), 255}};
    std::vector<std::pair<int, std::uint32_t>> common;
    for (const auto& [packed, count] : counts) common.push_back({count, packed});
    std::sort(common.rbegin(), common.rend());
    if (common.size() >= 2 && common[1].first * 4 >= w * h) {
        const std::uint32_t other = common[0].second == top ? common[1].second : common[0].second;
        paint = {colourOf(top), true, colourOf(other)};
    }
    return w > 0 && h > 0;
}

// Draws over the surface, in bands `band` rows high every other band from its top, what `draw` draws into each
// band (given the band and the row it starts at): the stripes of a striped paint over what lies under them.
template <typename Draw>
void InBands(DemoLook::Surface& s, int band, Draw draw) {
    for (int y = band; y < s.h; y += 2 * band) {
        DemoLook::Surface rows = s.Sub(0, y, s.w, band);
        draw(rows, y);
    }
}

// What a costume's thumbnail shows: its name, the sign of its category and its first colour.
struct Wear {
    std::string name, sign;
    Paint paint;
    int designs = 1, colours = 1;
};

// The sign of a wardrobe category by its number ("12トップス" -> the tops' sign).
std::string SignOf(const std::string& category) {
    static const struct {
        const char* number;
        const char* sign;
    } kSigns[] = {{"11", "アウター"}, {"12", "トップス"}, {"13", "ボトムス"}, {"14", "レッグウエア"}, {"15", "シューズ"},
                  {"16", "セット"},   {"21", "頭飾り"},   {"22", "顔飾り"},   {"23", "首飾り"},       {"24", "腕飾り"},
                  {"25", "腰飾り"},   {"31", "髪型"},     {"41", "素肌"},     {"51", "ボトムス"}};
    for (const auto& k : kSigns)
        if (category.rfind(k.number, 0) == 0) return k.sign;
    return "その他";
}

// The sign of a costume's pictures: its category's, but bare skin as her skin and a top in the cut of its model,
// as she wears it: the tank top's on broad straps, the camisole's on thin ones, the tube top's on none, the
// shirt's with short sleeves, the sailor top's with its collar, the blouse's and the polo's collars (the polo's
// placket), long sleeves, the jersey's zip, the hoodie's hood, the tunic's and the long tank's longer bodies.
std::string SignOf(const Tavimora::Demo::DemoCostume& costume) {
    if (std::string(costume.name) == "スキン") return "素肌";
    const std::string sign = SignOf(costume.category), shape = costume.shape;
    if (sign != "トップス") return sign;
    static const struct {
        const char* shape;
        const char* sign;
    } kCuts[] = {{"in_tank", "袖なし"},      {"in_tops07", "細ひも"},       {"in_tops13", "肩ひもなし"},
                 {"in_shirt", "半袖"},       {"in_tops12", "セーラー"},     {"in_tops05", "襟"},
                 {"in_tops06", "長袖"},      {"in_tops14", "長袖"},         {"in_tops15", "ジップ"},
                 {"in_tops08", "フード"},    {"in_tops09", "ポロ"},         {"in_tops10", "チュニック丈"},
                 {"in_tops16", "ロング丈"}};
    for (const auto& cut : kCuts)
        if (shape == cut.shape) return cut.sign;
    return sign;
}

// A costume's name as a player reads it: without the list's number ("0030_タンクトップ" -> "タンクトップ").
std::string ShownName(const std::string& name) {
    const std::size_t cut = name.find('_');
    return cut != std::string::npos && cut > 0 && std::isdigit(static_cast<unsigned char>(name[0])) ? name.substr(cut + 1)
                                                                                                      : name;
}

// A costume's thumbnail: on a paper card, a soft round ground with the garment's sign in its colour (its
// shadow below and right), and its name without the list's number.
bool WriteThumbnail(const fs::path& file, const Wear& wear) {
    using namespace DemoLook;
    Canvas canvas(160, 190);
    Surface s = canvas.Surface();
    Plate(s, 0, 0, 160, 190, kPaper, 8);
    const Rgb ground{236, 232, 244}, fill{wear.paint.colour.r, wear.paint.colour.g, wear.paint.colour.b};
    Disc(s, 80.0f, 80.0f, 64.0f, ground);
    GarmentSign(s, wear.sign, 83.0f, 84.0f, 3.6f, Shade(ground, 70), ground);
    GarmentSign(s, wear.sign, 80.0f, 80.0f, 3.6f, fill, ground);
    TrimOf(s, wear.paint, 80.0f, 80.0f, 3.6f);
    if (wear.paint.striped)
        InBands(s, 6, [&](Surface& band, int y) {
            const Rgb stripe{wear.paint.stripe.r, wear.paint.stripe.g, wear.paint.stripe.b};
            GarmentSign(band, wear.sign, 80.0f, 80.0f - float(y), 3.6f, stripe, ground);
        });
    Text(s, 4, 150, 152, 34, ShownName(wear.name), kInk, 20.0f);
    return canvas.Write(file);
}

// A costume's text under its thumbnail: its name, then its category and how many designs and colours it has.
bool WriteCostumeText(const fs::path& file, const Wear& wear) {
    using namespace DemoLook;
    Canvas canvas(260, 100);
    Surface s = canvas.Surface();
    Plate(s, 0, 0, 260, 100, kPaper, 8);
    Text(s, 10, 8, 240, 36, ShownName(wear.name), kInk, 24.0f, false);
    for (int x = 12; x < 248; ++x) s.Blend(x, 46, kPaper.outline, 140);
    const std::string line = wear.sign + "・デザイン" + std::to_string(wear.designs) + "種・カラー" +
                             std::to_string(wear.colours) + "色";
    Text(s, 10, 54, 240, 30, line, Shade(kInk, 150), 16.0f, false);
    return canvas.Write(file);
}

// A design of a costume in the design roller (76 x 76): its garment's sign in the design's first colour on a
// light card, and its number among the costume's designs.
bool WriteDesign(const fs::path& file, const std::string& sign, const Paint& paint, int number) {
    using namespace DemoLook;
    Canvas canvas(76, 76);
    Surface s = canvas.Surface();
    const Style card{{250, 248, 252}, {232, 228, 240}, {170, 164, 186}, kInk};
    Plate(s, 0, 0, 76, 76, card, 6);
    const Rgb fill{paint.colour.r, paint.colour.g, paint.colour.b}, ground = FaceAt(card, 34, 76);
    GarmentSign(s, sign, 39.0f, 34.0f, 1.6f, Shade(ground, 70), ground);
    GarmentSign(s, sign, 38.0f, 33.0f, 1.6f, fill, ground);
    TrimOf(s, paint, 38.0f, 33.0f, 1.6f);
    if (paint.striped)
        InBands(s, 3, [&](Surface& band, int y) {
            GarmentSign(band, sign, 38.0f, 33.0f - float(y), 1.6f, {paint.stripe.r, paint.stripe.g, paint.stripe.b}, ground);
        });
    Text(s, 2, 56, 72, 18, "デザイン" + std::to_string(number), Shade(kInk, 150), 13.0f);
    return canvas.Write(file);
}

// A colour's swatch in the colour roller (76 x 76): a plate of its paint, with its stripes across it.
bool WriteSwatch(const fs::path& file, const Paint& paint) {
    Canvas canvas(76, 76);
    DemoLook::Surface s = canvas.Surface();
    DemoLook::Plate(s, 0, 0, 76, 76, StyleFrom(paint.colour), DemoLook::RadiusFor(76, 76));
    if (paint.striped)
        InBands(s, 6, [&](DemoLook::Surface& band, int y) {
            DemoLook::Plate(band, 0, -y, 76, 76, StyleFrom(paint.stripe), DemoLook::RadiusFor(76, 76));
        });
    return canvas.Write(file);
}

// The help line of each help key, as the help window shows it over the dress-up screen.
struct HelpLine {
    const char* key;
    const char* text;
};
const HelpLine kHelpLines[] = {
    {"schedule_coordinate", "このテイクで着る衣装を選びます"},
    {"schedule_preview", "ヒロインの姿を確かめます"},
    {"schedule_base", "テイクごとに衣装と場所を決めましょう"},
    {"schedule_location", "撮影する場所と時間帯を選びます"},
    {"schedule_start", "この予定で撮影を始めます"},
    {"dress_icon_outer", "アウターを選びます"},
    {"dress_icon_tops", "トップスを選びます"},
    {"dress_icon_bottoms", "ボトムスを選びます"},
    {"dress_icon_leg", "レッグウェアを選びます"},
    {"dress_icon_shoes", "シューズを選びます"},
    {"dress_icon_head", "頭のアクセサリーを選びます"},
    {"dress_icon_face", "顔のアクセサリーを選びます"},
    {"dress_icon_neck", "首のアクセサリーを選びます"},
    {"dress_icon_wrist", "手首のアクセサリーを選びます"},
    {"dress_icon_other", "そのほかのアクセサリーを選びます"},
    {"dress_ok", "この衣装に決めます"},
    {"dress_coordinate_look", "いまのコーディネートを確かめます"},
    {"dress_icon_set", "セットの衣装を選びます"},
    {"dress_preview", "ヒロインの姿を表示するか切り替えます（ランプ点灯で表示）"},
    {"dress_base", "分類を選んで衣装を着せましょう"},
    {"dress_mark_lumira", "ヒロインのお気に入りの衣装です"},
    {"dress_mark_heart", "依頼人の好みに合う衣装です"},
    {"dress_mark_dress", "いま着ている衣装です"},
    {"dress_purge", "着ている衣装を外します"},
    {"dress_coordinate_ok", "このコーディネートに決めます"},
    {"dress_select_color", "色を選びます"},
    {"dress_select_drsign", "デザインを選びます"},
    {"common_request", "依頼の内容を確かめます"},
    {"check_back", "前の画面に戻ります"},
    {"check_preview", "撮影の前に姿を確かめます"},
    {"check_base", "撮影の準備を確かめましょう"},
    {"schedule_title", "タイトル画面に戻ります"},
    {"location_base", "撮影する場所と時間帯を選びましょう"},
    {"location_decide", "この場所に決めます"},
};

// Places in picture names, and how the backgrounds of day, evening and night differ.
struct Place {
    const char* key;
    const char* name;  // as the place's name plate shows it
};
const Place kPlaces[] = {{"studio", "スタジオ"}, {"beach", "海辺"}, {"school", "学校"},
                         {"cafe", "カフェ"},     {"park", "公園"},  {"event", "イベント会場"},
                         {"room", "部屋"},       {"stage", "ステージ"}, {"town", "街"}};
const struct {
    const char* suffix;
    DemoLook::TimeOfDay time;
} kTimesOfDay[] = {{"", DemoLook::TimeOfDay::kDay}, {"_b", DemoLook::TimeOfDay::kEvening}, {"_c", DemoLook::TimeOfDay::kNight}};

// The location panel's view of a place (330 x 120), the one picture it shows whatever time of day is chosen: the
// place in a rounded frame, its name on a paper tab in the lower left corner. A place shot at a time of day is
// seen at each of them, day, evening and night from left to right, each third above the time's button below the
// view (107 pixels a button, the view 5 pixels right of them), so that the time chosen is seen in its own third
// and the screen behind shows the place at that time; the studio, the same at every hour, is seen once.
bool WritePlaceView(const fs::path& file, const Place& place) {
    using namespace DemoLook;
    Canvas canvas(330, 120);
    Surface s = canvas.Surface();
    Plate(s, 0, 0, 330, 120, kPaper, 8);
    Surface view = s.Sub(4, 4, 322, 112);
    const Scene scene = SceneOf(place.key);
    if (scene == Scene::kStudio) {
        DrawScene(view, scene, TimeOfDay::kDay);
    } else {
        constexpr int kThird = 107;
        int left = 0;
        for (const auto& time : kTimesOfDay) {
            Canvas whole(322, 112);
            Surface all = whole.Surface();
            DrawScene(all, scene, time.time);
            const int width = std::min(kThird, view.w - left);
            for (int y = 0; y < view.h; ++y)
                for (int x = left; x < left + width; ++x) {
                    const std::uint8_t* p = &all.rgba[(std::size_t(y) * std::size_t(all.stride) + std::size_t(x)) * 4];
                    view.Set(x, y, {p[0], p[1], p[2]}, p[3]);
                }
            for (int y = 0; left > 0 && y < view.h; ++y)  // a thin paper line between two times
                for (int x = left - 1; x <= left; ++x) view.Set(x, y, kPaper.top, 255);
            left += kThird;
        }
    }
    const int tab = std::min(300, TextWidth(place.name, 20.0f) + 24);
    Plate(s, 10, 84, tab, 28, kPaper, 8, 235);
    Text(s, 10, 84, tab, 28, place.name, kInk, 20.0f);
    return canvas.Write(file);
}

// The order sheet's bands above and below its paper: plain, the screen's ink.
bool WriteMask(const fs::path& file, int w, int h) {
    Canvas canvas(w, h);
    canvas.Fill(0, 0, w, h, {30, 30, 60, 255}, false);
    return canvas.Write(file);
}

// The planning panels' pictures that are files of their own, and the order sheet's.
int WritePlanningPictures(const fs::path& media) {
    const fs::path cos = media / "cg" / "sys" / "cos";
    int failures = 0;
    for (const Place& p : kPlaces) {
        const std::string place = p.key;
        for (const char* state : {"off", "on", "over", "no"}) {
            const std::string name = "bt_" + place + "_" + state;
            failures += !WriteNamed(cos / "backico" / (name + ".png"), 94, 58, name, p.name);
        }
        for (const auto& time : kTimesOfDay)
            failures += !WriteScene(cos / "back" / ("back_" + place + time.suffix + ".png"), DemoLook::SceneOf(place), time.time);
        failures += !WritePlaceView(cos / "backtext" / ("txt_" + place + ".png"), p);
        failures += !WriteStyled(cos / "backname" / (place + ".png"), 220, 30, DemoLook::kPaper, p.name);
    }
    // The description's first picture, before a place is pointed at: what to do, not one of the places (the
    // event hall may be closed on this visit).
    failures += !WriteStyled(cos / "txt_event.png", 330, 120, DemoLook::kPaper, "場所を指すと、ここに様子が出ます", 17.0f);
    failures += !WriteStyled(cos / "背景名_イベント会場.png", 220, 30, DemoLook::kPaper, "イベント会場");
    failures += !WritePicture(cos / "enter" / "txt_enter01.png", 739, 40, {250, 245, 230, 255},
                              "撮影の手伝いが必要ですか？「はい」で撮り方の手引きが付きます。");
    failures += !WritePicture(cos / "enter" / "txt_enter02.png", 739, 40, {250, 245, 230, 255},
                              "この依頼は達成済みです。撮影を飛ばして先へ進みますか？");
    failures += !WriteStyled(cos / "free" / "ベース_free.png", 515, 102, DemoLook::StyleOf("ベース_free"), "");

    const fs::path order = cos / "order";
    Canvas filter(1024, 576);
    filter.Fill(0, 0, 1024, 576, {20, 10, 30, 110}, false);
    failures += !filter.Write(order / "filter.png");
    Canvas shadow(1024, 333);
    shadow.Fill(0, 0, 1024, 12, {0, 0, 0, 90}, false);
    failures += !shadow.Write(order / "mask_shadow.png");
    failures += !WriteMask(order / "mask_up.png", 1024, 96);
    failures += !WriteMask(order / "mask_down.png", 1024, 147);
    failures += !WritePicture(order / "episode_demo.png", 260, 60, {250, 220, 120, 255}, "EPISODE デモ");
    failures += !WritePicture(order / "title_demo.png", 640, 80, {240, 240, 250, 255}, "はじめての撮影 (デモ)");
    return failures;
}

}  // namespace

int WriteDressupPictures(const fs::path& media) {
    const fs::path cos = media / "cg" / "sys" / "cos";
    int failures = 0;
    for (const char* sheet : Tavimora::kDressupSheets)
        failures += !WriteSheet(cos / sheet, Tavimora::kDressupSheetSize, Tavimora::kDressupAtlas,
                                Tavimora::kDressupAtlasCount, sheet);
    failures += !WriteSheet(media / "cg" / "sys" / "posi" / Tavimora::kPositionSheet, Tavimora::kDressupSheetSize,
                            Tavimora::kPositionAtlas, Tavimora::kPositionAtlasCount, Tavimora::kPositionSheet);

    // The background base, faded in behind the start confirmation: a veil that dims the place chosen behind her,
    // so that the question stands out over the set it asks about.
    Canvas veil(1024, 576);
    veil.Fill(0, 0, 1024, 576, {24, 20, 44, 120}, false);
    failures += !veil.Write(cos / "back" / "back_base.png");
    failures += !WritePicture(cos / "解説_スケジュール_ベース.png", 483, 22, {250, 245, 230, 255}, "");
    for (const HelpLine& line : kHelpLines)
        failures += !WriteStyled(cos / "answer" / (std::string(line.key) + ".png"), 483, 22, DemoLook::kPaper, line.text, 17.0f);
    // The screen falls back to "client/request001.png" and "client/client001.png" when the current client names
    // no pictures of its own, as in the free dress-up, which has no client: the demo's fallbacks show nothing.
    // The demo's clients name their own portraits (their request cards come with the client list's media).
    failures += !Canvas(200, 180).Write(cos / "client" / "request001.png");
    failures += !Canvas(120, 80).Write(cos / "client" / "client001.png");
    for (int client = 2; client <= Tavimora::kClientCount; ++client) {
        Canvas portrait(120, 80);
        DemoLook::Surface portraitSurface = portrait.Surface();
        DemoLook::Portrait(portraitSurface, 0, 0, 120, 80, std::uint32_t(client));
        char name[32];
        std::snprintf(name, sizeof name, "client%03d.png", client);
        failures += !portrait.Write(cos / "client" / name);
    }
    for (const char* state : {"off", "on", "over", "no"}) {
        const std::string name = std::string("bt_タイトルへ戻る_") + state;
        failures += !WriteNamed(cos / "free" / (name + ".png"), 220, 40, name, "タイトルへ戻る");
    }

    failures += WritePlanningPictures(media);

    // The wardrobe: pictures by costume key, design name and colour texture, each in the colour her garment takes
    // in that colour (a card in the costume's first colour, a design's picture in its first).
    const fs::path lumira = media / "3d" / "st" / "lumira";
    const auto worn = [&](const fs::path& picture) {
        Paint paint{{128, 128, 128, 255}};
        if (!WornPaint(picture, paint)) {
            std::fprintf(stderr, "demo_media_generator: cannot read the colour picture %s\n", picture.c_str());
            ++failures;
        }
        for (const Tavimora::Demo::DemoSailor& sailor : Tavimora::Demo::kDemoSailor)
            if (picture.stem() == sailor.texture) paint.sailor = &sailor;
        return paint;
    };
    const auto picture = [&](const char* key, const char* texture) {
        return lumira / "coordinate" / key / (std::string(texture) + ".png");
    };
    std::map<std::string, Wear> keys;  // the first costume of each key
    for (const auto& c : Tavimora::Demo::DemoCostumes()) {
        const std::string sign = SignOf(c);
        int colours = 0;
        for (const auto& d : c.designs) colours += int(d.colours.size());
        const bool coloured = !c.designs.empty() && !c.designs[0].colours.empty();
        if (!keys.count(c.key))
            keys.emplace(c.key, Wear{c.name, sign,
                                     coloured ? worn(picture(c.key, c.designs[0].colours[0].texture)) : Paint{{200, 200, 200, 255}},
                                     int(c.designs.size()), colours});
        const Wear& wear = keys.at(c.key);
        for (std::size_t i = 0; i < c.designs.size(); ++i) {
            const auto& d = c.designs[i];
            const Paint paint = d.colours.empty() ? wear.paint : worn(picture(c.key, d.colours[0].texture));
            failures += !WriteDesign(cos / "design" / (std::string(d.name) + ".png"), sign, paint, int(i) + 1);
            for (const auto& colour : d.colours)
                failures += !WriteSwatch(cos / "color" / (std::string(colour.texture) + ".png"), worn(picture(c.key, colour.texture)));
        }
    }
    for (const auto& skin : Tavimora::Demo::kSkins) {
        const std::string texture = std::string(skin.key) + "_00a";
        const Paint paint = worn(lumira / skin.body);
        keys.emplace(skin.key, Wear{skin.costume, "素肌", paint});
        failures += !WriteDesign(cos / "design" / (std::string(skin.design) + ".png"), "素肌", paint, 1);
        failures += !WriteSwatch(cos / "color" / (texture + ".png"), paint);
    }
    auto costumePictures = [&](const fs::path& folder, const std::string& key, const Wear& wear) {
        failures += !WritePicture(folder / "name" / (key + ".png"), 262, 24, {245, 245, 250, 255}, ShownName(wear.name));
        failures += !WriteThumbnail(folder / "thum" / (key + ".png"), wear);
        failures += !WriteCostumeText(folder / "text" / (key + ".png"), wear);
    };
    for (const auto& [key, wear] : keys) costumePictures(cos, key, wear);

    // The extension pack's pictures, in the pack's folder beside the media folder.
    const Tavimora::Demo::ExtensionPackRow& pack = Tavimora::Demo::kExtensionPack;
    const fs::path packFolder = media.parent_path() / "extension_pack" / pack.pack;
    const Paint packPaint = worn(packFolder / "coordinate" / pack.pack / (std::string(pack.texture) + ".png"));
    costumePictures(packFolder, pack.pack, Wear{pack.name, SignOf(pack.category), packPaint});
    failures += !WriteDesign(packFolder / "design" / (std::string(pack.design) + ".png"), SignOf(pack.category),
                             packPaint, 1);
    failures += !WriteSwatch(packFolder / "color" / (std::string(pack.texture) + ".png"), packPaint);
    return failures;
}

std::vector<Tone> DressupTones() {
    static const char* const kNames[] = {"bar",  "code_over", "click", "click2", "enter",     "exit",    "move",
                                         "out",  "over",      "over2", "req_over", "return",  "take_over",
                                         "thum", "thum2",     "thum_click", "view_click"};
    std::vector<Tone> tones;
    float frequency = 500.0f;
    for (const char* name : kNames) {
        tones.push_back({std::string("sound/se/se_sys_cos_") + name + ".ogg", frequency, 60});
        frequency += 60.0f;
    }
    return tones;
}

}  // namespace DressupMedia
