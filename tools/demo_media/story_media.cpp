#include "story_media.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "app/advsys_atlas.h"
#include "fps/demo/fps_demo_media.h"
#include "look_draw.h"
#include "screen_sketch.h"

namespace fs = std::filesystem;

namespace StoryMedia {

namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

class Image {
public:
    Image(int w, int h) : w_(w), h_(h), px_(std::size_t(w) * h * 4, 0) {}
    void Set(int x, int y, Rgba c) {
        std::uint8_t* p = &px_[(std::size_t(y) * w_ + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    void Fill(int x0, int y0, int w, int h, Rgba c) {
        for (int y = y0; y < y0 + h && y < h_; ++y)
            for (int x = x0; x < x0 + w && x < w_; ++x) Set(x, y, c);
    }
    bool Write(const fs::path& file) const {
        fs::create_directories(file.parent_path());
        return stbi_write_png(file.c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0;
    }
    int W() const { return w_; }
    int H() const { return h_; }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// A disc of the colour with a hard edge; the rest stays clear.
void Disc(Image& image, int cx, int cy, int radius, Rgba c) {
    for (int y = 0; y < image.H(); ++y)
        for (int x = 0; x < image.W(); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) image.Set(x, y, c);
}

// Cursor icon of the interaction mode, centred on the pointer (79, 78): a bold ring of the action's colour,
// rimmed in white and ink so that it reads over her and over any scene also at the 30 % the mode shows it at
// while nothing is under the pointer, clear in the middle so that the part pointed at shows; and at its lower
// right a badge with the action's mark (a speech bubble, a hand, an eye, a heart).
bool WriteIcon(const fs::path& file, DemoLook::Rgb colour, int mark) {
    using namespace DemoLook;
    std::vector<std::uint8_t> pixels(std::size_t(160) * 160 * 4, 0);
    Surface s(pixels, 160, 160);
    const float cx = 79.5f, cy = 78.5f;
    Disc(s, cx, cy, 36.0f, kInk, 200);
    Disc(s, cx, cy, 34.0f, kWhite);
    Disc(s, cx, cy, 31.0f, colour);
    Disc(s, cx, cy, 22.0f, kWhite);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            if (dx * dx + dy * dy < 19.5f * 19.5f) s.Set(x, y, kWhite, 0);
        }
    const float bx = 116.0f, by = 115.0f;
    Disc(s, bx, by, 21.0f, kWhite);
    Disc(s, bx, by, 18.5f, colour);
    switch (mark) {
        case 0:  // talk: a speech bubble
            Plate(s, int(bx) - 11, int(by) - 9, 22, 15, {kWhite, kWhite, kWhite, kWhite}, 6);
            Triangle(s, bx - 6.0f, by + 4.0f, bx + 1.0f, by + 4.0f, bx - 8.0f, by + 11.0f, kWhite);
            break;
        case 1:  // touch: a hand with its finger raised
            Stroke(s, bx - 1.0f, by - 12.0f, bx - 1.0f, by + 2.0f, 5.5f, kWhite);
            Plate(s, int(bx) - 7, int(by) - 2, 15, 13, {kWhite, kWhite, kWhite, kWhite}, 5);
            Stroke(s, bx - 9.0f, by + 1.0f, bx - 6.0f, by + 5.0f, 4.0f, kWhite);
            break;
        case 2:  // look: an eye
            Quad(s, bx - 13.0f, by, bx, by - 8.0f, bx + 13.0f, by, bx, by + 8.0f, kWhite);
            Disc(s, bx, by, 5.0f, colour);
            Disc(s, bx, by, 2.5f, kInk);
            break;
        default:  // kiss: a heart
            Disc(s, bx - 5.0f, by - 3.0f, 6.0f, kWhite);
            Disc(s, bx + 5.0f, by - 3.0f, 6.0f, kWhite);
            Triangle(s, bx - 10.5f, by - 1.0f, bx + 10.5f, by - 1.0f, bx, by + 11.0f, kWhite);
            break;
    }
    fs::create_directories(file.parent_path());
    return stbi_write_png(file.c_str(), 160, 160, 4, pixels.data(), 160 * 4) != 0;
}

// Three things to say to her in a column, 240 x 56 each: a paper plate with a speech bubble of its own
// colour and the line in the game's face.
bool WriteTalkSheet(const fs::path& file) {
    std::vector<std::uint8_t> pixels(std::size_t(256) * 192 * 4, 0);
    DemoLook::Surface sheet(pixels, 256, 192);
    static const struct {
        const char* line;
        DemoLook::Rgb bubble;
    } kTalks[] = {{"よろしくね", {230, 120, 140}}, {"緊張してる？", {96, 160, 220}}, {"いい笑顔だね", {120, 186, 96}}};
    for (int i = 0; i < 3; ++i) {
        const int top = i * 64;
        DemoLook::Plate(sheet, 0, top, 240, 56, DemoLook::kPaper, 14);
        DemoLook::Disc(sheet, 30.0f, float(top) + 25.0f, 13.0f, kTalks[i].bubble);
        DemoLook::Triangle(sheet, 22.0f, float(top) + 33.0f, 32.0f, float(top) + 36.0f, 17.0f, float(top) + 45.0f,
                           kTalks[i].bubble);
        for (int dot = 0; dot < 3; ++dot)
            DemoLook::Disc(sheet, 23.0f + 7.0f * float(dot), float(top) + 25.0f, 2.0f, DemoLook::kWhite);
        DemoLook::Text(sheet, 54, top, 176, 56, kTalks[i].line, DemoLook::kInk, 24.0f, false);
    }
    fs::create_directories(file.parent_path());
    return stbi_write_png(file.c_str(), 256, 192, 4, pixels.data(), 256 * 4) != 0;
}

// A whole-screen background of the scene by day.
bool WriteBackground(const fs::path& file, DemoLook::Scene scene) {
    std::vector<std::uint8_t> pixels(std::size_t(1024) * 576 * 4);
    DemoLook::Surface surface(pixels, 1024, 576);
    DemoLook::DrawScene(surface, scene, DemoLook::TimeOfDay::kDay);
    fs::create_directories(file.parent_path());
    return stbi_write_png(file.c_str(), 1024, 576, 4, pixels.data(), 1024 * 4) != 0;
}

bool WriteMask(const fs::path& file) {
    Image mask(256, 256);
    Disc(mask, 128, 128, 120, {255, 255, 255, 255});
    return mask.Write(file);
}

// The studio scene's star: a five-pointed star, point up, each arm bevelled (its left half lit, its right half in
// shade), a thin darker rim, a white glint in the middle and a faint glow round it; clear beyond the glow.
bool WriteStar(const fs::path& file) {
    constexpr int kSize = 64;
    constexpr float kCentre = 32.0f, kOuter = 29.0f, kInner = 12.5f, kGlow = 31.0f, kPi = 3.14159265f;
    constexpr Rgba kLit{255, 232, 120, 255}, kShade{238, 178, 40, 255}, kRim{190, 120, 30, 255},
        kGlint{255, 255, 255, 255};
    Image star(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = float(x) + 0.5f - kCentre, dy = kCentre - (float(y) + 0.5f);
            const float r = std::hypot(dx, dy);
            // The angle from the top point, clockwise, folded into one arm: 0 on an arm's middle line, 36 degrees at
            // the notch between two arms.
            float a = std::atan2(dx, dy) * 180.0f / kPi;
            a = std::fmod(a + 360.0f + 36.0f, 72.0f) - 36.0f;
            // The star's edge along the straight line from an arm's tip to the notch.
            const float tipX = 0.0f, tipY = kOuter;
            const float notchX = kInner * std::sin(36.0f * kPi / 180.0f), notchY = kInner * std::cos(36.0f * kPi / 180.0f);
            const float px = r * std::sin(std::fabs(a) * kPi / 180.0f), py = r * std::cos(a * kPi / 180.0f);
            const float side = (notchX - tipX) * (py - tipY) - (notchY - tipY) * (px - tipX);  // > 0 outside
            const float edge = side / std::hypot(notchX - tipX, notchY - tipY);
            if (r < 4.0f) {
                star.Set(x, y, kGlint);
            } else if (edge <= -1.2f) {
                star.Set(x, y, a < 0.0f ? kLit : kShade);
            } else if (edge <= 0.0f) {
                star.Set(x, y, kRim);
            } else if (r < kGlow) {
                const float glow = std::max(0.0f, 1.0f - edge / 4.0f) * (1.0f - r / kGlow);
                star.Set(x, y, {255, 230, 140, std::uint8_t(std::clamp(glow * 150.0f, 0.0f, 255.0f))});
            }
        }
    return star.Write(file);
}

// A picture of w x h drawn by the function, written as a PNG.
template <typename Draw>
bool WriteDrawn(const fs::path& file, int w, int h, Draw draw) {
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4, 0);
    DemoLook::Surface surface(pixels, w, h);
    draw(surface);
    fs::create_directories(file.parent_path());
    return stbi_write_png(file.c_str(), w, h, 4, pixels.data(), w * 4) != 0;
}

// Text with a soft ink shadow, for words that stand on a scene.
void Shadowed(DemoLook::Surface& s, int x, int y, int w, int h, const std::string& text, float px, bool centre) {
    DemoLook::Text(s, x + 2, y + 2, w, h, text, DemoLook::Shade(DemoLook::kInk, 60), px, centre);
    DemoLook::Text(s, x, y, w, h, text, DemoLook::kWhite, px, centre);
}

// One of the two on the way home, seen from behind against the evening sea: a dark figure standing with its
// feet at (cx, feet), height tall; she with her long hair down her back, he with the camera's strap across his
// back.
void Silhouette(DemoLook::Surface& s, float cx, float feet, float height, bool her) {
    constexpr DemoLook::Rgb kShadow{52, 36, 58};
    const float u = height, top = feet - height;
    const float shoulder = her ? 0.1f : 0.13f;
    for (int side = -1; side <= 1; side += 2) {
        const float sx = float(side);
        DemoLook::Stroke(s, cx + sx * (shoulder - 0.02f) * u, top + 0.21f * u, cx + sx * (shoulder + 0.015f) * u,
                         top + 0.5f * u, 0.045f * u, kShadow);                                   // arm
        DemoLook::Stroke(s, cx + sx * 0.045f * u, top + 0.52f * u, cx + sx * 0.05f * u, feet, 0.06f * u, kShadow);
        DemoLook::Disc(s, cx + sx * (shoulder - 0.035f) * u, top + 0.215f * u, 0.045f * u, kShadow);  // shoulder
    }
    DemoLook::Quad(s, cx - (shoulder - 0.01f) * u, top + 0.18f * u, cx + (shoulder - 0.01f) * u, top + 0.18f * u,
                   cx + 0.085f * u, top + 0.56f * u, cx - 0.085f * u, top + 0.56f * u, kShadow);
    DemoLook::Stroke(s, cx, top + 0.12f * u, cx, top + 0.19f * u, 0.055f * u, kShadow);
    DemoLook::Disc(s, cx, top + 0.075f * u, 0.07f * u, kShadow);
    if (her) {
        // Her hair, over her shoulders and down to her waist, a little wider at its ends.
        DemoLook::Quad(s, cx - 0.07f * u, top + 0.07f * u, cx + 0.07f * u, top + 0.07f * u, cx + 0.09f * u,
                       top + 0.4f * u, cx - 0.09f * u, top + 0.4f * u, kShadow);
        DemoLook::Disc(s, cx, top + 0.39f * u, 0.09f * u, kShadow);
        return;
    }
    // The camera's strap across his back and the camera at his hip.
    DemoLook::Stroke(s, cx - 0.1f * u, top + 0.2f * u, cx + 0.14f * u, top + 0.47f * u, 0.018f * u, {90, 64, 84});
    DemoLook::Plate(s, int(cx + 0.11f * u), int(top + 0.43f * u), int(0.11f * u), int(0.08f * u),
                    {kShadow, kShadow, kShadow, kShadow}, 2);
}

// The ending's picture: the beach at evening, the two of them walking home along the water with the sun low
// over the sea, and the ending's name in the corner.
void DrawEnding(DemoLook::Surface& s) {
    DemoLook::DrawScene(s, DemoLook::Scene::kBeach, DemoLook::TimeOfDay::kEvening);
    // Their long shadows and the marks of their steps on the wet sand.
    for (int step = 0; step < 9; ++step)
        DemoLook::Disc(s, 250.0f + 34.0f * float(step), 452.0f + float(step % 2) * 8.0f, 4.0f, {150, 112, 96}, 160);
    Silhouette(s, 560.0f, 470.0f, 230.0f, false);
    Silhouette(s, 630.0f, 470.0f, 205.0f, true);
    // Their hands between them.
    DemoLook::Stroke(s, 585.0f, 350.0f, 605.0f, 352.0f, 9.0f, {52, 36, 58});
    Shadowed(s, 40, 28, 520, 40, "エンディング No.1", 26.0f, false);
    Shadowed(s, 40, 68, 520, 52, "海辺の帰り道", 40.0f, false);
}

// The second episode's pictures for its order sheet: the episode tab under the sheet's upper band, and the
// title that slides across the scene before the sheet.
void DrawOrderEpisode(DemoLook::Surface& s) {
    using namespace DemoLook;
    Plate(s, 0, 0, s.w, s.h, kOver, 8);
    Text(s, 12, 4, 84, s.h - 8, "第2話", kInk, 30.0f);
    Stroke(s, 100.0f, 12.0f, 100.0f, float(s.h) - 12.0f, 2.0f, kOver.outline);
    Text(s, 104, 4, s.w - 112, s.h - 8, "夏の広告", kInk, 26.0f);
}

void DrawOrderTitle(DemoLook::Surface& s) {
    using namespace DemoLook;
    const Style ribbon{{236, 112, 132}, {198, 66, 96}, {120, 30, 56}, kWhite};
    Plate(s, 0, 8, s.w, s.h - 16, ribbon, 10);
    Text(s, 24, 8, 170, s.h - 16, "第2話", kWhite, 40.0f);
    Shadowed(s, 190, 8, s.w - 214, s.h - 16, "夏の広告 ― 海辺で、元気な夏を", 40.0f, false);
}

}  // namespace

bool DrawOrderSheetPiece(DemoLook::Surface& s, const Tavimora::AtlasRow& r) {
    using namespace DemoLook;
    if (r.name != "sheet") return false;
    // The text starts 50 texels below the paper's top edge and runs 130 down; the OK button sits in the
    // paper's lower right corner.
    Plate(s, r.x, r.y, r.w, r.h, kPaper, 10);
    const Style band{{236, 112, 132}, {198, 66, 96}, {120, 30, 56}, kWhite};
    Plate(s, r.x + 8, r.y + 8, 150, 34, band, 8);
    Text(s, r.x + 8, r.y + 8, 150, 34, "ご依頼書", kWhite, 22.0f);
    Text(s, r.x + 170, r.y + 8, 220, 34, "撮影のご依頼内容", Shade(kInk, 140), 16.0f, false);
    Stroke(s, float(r.x + 10), float(r.y + 46), float(r.x + r.w - 10), float(r.y + 46), 2.0f, band.bottom);
    // The client's round stamp at the heading's right.
    const float sx = float(r.x + r.w - 36), sy = float(r.y + 25);
    Disc(s, sx, sy, 19.0f, band.bottom, 200);
    Disc(s, sx, sy, 16.0f, kPaper.top);
    Text(s, int(sx) - 16, int(sy) - 16, 32, 32, "依頼", band.bottom, 14.0f);
    Stroke(s, float(r.x + 10), float(r.y + r.h - 12), float(r.x + 380), float(r.y + r.h - 12), 1.0f, kPaper.outline);
    return true;
}

std::vector<Tavimora::AtlasRow> LabelledAdvsysRows() {
    // The right-click menu's words where it has an item of the same role; short words of the title's kind else.
    static const struct {
        const char* row;
        const char* label;
    } kLabels[] = {{"title", "タイトルに戻る"}, {"skip", "スキップ"}, {"auto", "オート"},
                   {"hide", "文字を隠す"},     {"menu", "メニュー"}};
    std::vector<Tavimora::AtlasRow> rows(std::begin(Tavimora::kAdvsysAtlas), std::end(Tavimora::kAdvsysAtlas));
    DemoLook::Relabel(rows, kLabels);
    return rows;
}

bool DrawAdvsysPiece(DemoLook::Surface& s, const Tavimora::AtlasRow& r) {
    // The five system buttons' words in one size of type; the two long labels in two lines, which on one line
    // would shrink to the button's width.
    static const struct {
        const char* label;
        const char* lines;
    } kButtonWords[] = {{"タイトルに戻る", "タイトル\nに戻る"}, {"文字を隠す", "文字を\n隠す"},
                        {"スキップ", "スキップ"},               {"オート", "オート"},
                        {"メニュー", "メニュー"}};
    constexpr float kButtonTypePx = 16.0f;
    std::string stem;
    DemoLook::StateOf(r.name, &stem);
    for (const auto& l : kButtonWords) {
        if (stem != l.label) continue;
        const DemoLook::Style style = DemoLook::StyleOf(r.name);
        DemoLook::Plate(s, r.x, r.y, r.w, r.h, style, DemoLook::RadiusFor(r.w, r.h));
        DemoLook::Paragraph(s, r.x + 2, r.y + 1, r.w - 4, r.h - 2, l.lines, style.text, kButtonTypePx);
        return true;
    }
    if (r.name != "icon_0" && r.name != "icon_1") return false;
    const DemoLook::Rgb fill = r.name == "icon_0" ? DemoLook::kOn.bottom : DemoLook::kOff.bottom;
    const float cx = float(r.x) + float(r.w) / 2.0f, top = float(r.y) + 7.0f, tip = float(r.y) + 22.0f;
    // The rim, then the arrow, then a short bar under its point: the line goes on below.
    DemoLook::Triangle(s, cx - 11.0f, top - 2.0f, cx + 11.0f, top - 2.0f, cx, tip + 2.5f, DemoLook::kWhite);
    DemoLook::Triangle(s, cx - 8.0f, top, cx + 8.0f, top, cx, tip, fill);
    DemoLook::Stroke(s, cx - 8.0f, tip + 5.0f, cx + 8.0f, tip + 5.0f, 5.0f, DemoLook::kWhite);
    DemoLook::Stroke(s, cx - 7.0f, tip + 5.0f, cx + 7.0f, tip + 5.0f, 2.5f, fill);
    return true;
}

int WriteStoryPictures(const fs::path& media) {
    int failures = 0;
    auto check = [&](bool ok, const fs::path& file) {
        if (!ok) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    };
    const struct {
        const char* name;
        DemoLook::Rgb colour;
    } icons[] = {{"talk", {60, 160, 230}}, {"touch", {240, 140, 40}}, {"look", {70, 180, 90}},
                 {"kiss", {230, 70, 130}}};
    for (int i = 0; i < 4; ++i) {
        const fs::path file = media / "cg/sys/adv" / (std::string("tavimoramode_") + icons[i].name + ".png");
        check(WriteIcon(file, icons[i].colour, i), file);
    }
    check(WriteTalkSheet(media / kTalkSheet), media / kTalkSheet);
    const struct {
        const char* path;
        DemoLook::Scene scene;
    } backgrounds[] = {{kBackground, DemoLook::Scene::kStudio},
                       {kRoomBackground, DemoLook::Scene::kRoom},
                       {kSkyBackground, DemoLook::Scene::kSky},
                       {kParkBackground, DemoLook::Scene::kPark}};
    for (const auto& b : backgrounds) check(WriteBackground(media / b.path, b.scene), media / b.path);
    check(WriteDrawn(media / kEndingPicture, 1024, 576, DrawEnding), media / kEndingPicture);
    // The lesson's two pictures, framed in white so that they stand apart from the studio behind them.
    const struct {
        const char* path;
        ScreenSketch::Screen screen;
    } lessons[] = {{kLessonShoot, ScreenSketch::Screen::kShoot}, {kLessonHud, ScreenSketch::Screen::kHud}};
    for (const auto& l : lessons) {
        check(WriteDrawn(media / l.path, kLessonWidth, kLessonHeight,
                         [&l](DemoLook::Surface& s) {
                             DemoLook::Plate(s, 0, 0, s.w, s.h, {DemoLook::kWhite, DemoLook::kWhite,
                                                                 DemoLook::kPaper.outline, DemoLook::kInk}, 8);
                             ScreenSketch::Draw(s, 4, 2, s.w - 8, s.h - 4, l.screen, 17.0f);
                         }),
              media / l.path);
    }
    check(WriteDrawn(media / kOrderEpisode, 260, 60, DrawOrderEpisode), media / kOrderEpisode);
    check(WriteDrawn(media / kOrderTitle, 788, 96, DrawOrderTitle), media / kOrderTitle);
    // The save list's words, in ink on clear ground like the list's other words.
    for (const SaveWords& w : kSaveWords) {
        const fs::path file = media / "cg/sys/save" / w.path;
        check(WriteDrawn(file, 128, 25,
                         [&w](DemoLook::Surface& s) {
                             DemoLook::Text(s, 0, 0, s.w, s.h, w.words, DemoLook::kInk, 16.0f, false);
                         }),
              file);
    }
    // The summer shoot's captions, the size of the studio's: its episode, and its place at the time planned.
    for (const SummerCaption& caption : kSummerCaptions) {
        const int w = Tavimora::kStudioCaptionSize[0], h = Tavimora::kStudioCaptionSize[1];
        std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4, 0);
        DemoLook::Surface surface(pixels, w, h);
        DemoLook::LabelledPlate(surface, 0, 0, w, h, caption.text, caption.text);
        const fs::path file = media / caption.path;
        fs::create_directories(file.parent_path());
        check(stbi_write_png(file.c_str(), w, h, 4, pixels.data(), w * 4) != 0, file);
    }
    check(WriteMask(media / kMask), media / kMask);
    check(WriteStar(media / kStar), media / kStar);
    return failures;
}

std::vector<Tone> StoryTones() {
    return {
        {"sound/se/se_sys_mode_over.ogg", 1480.0f, 30},
        {"sound/se/se_sys_mode_click.ogg", 988.0f, 80},
        // The heroine's line: a low hum long enough to hear the voice channel work.
        {"voice/ep01/lumira_ep01_0001.ogg", 330.0f, 1200},
    };
}

}  // namespace StoryMedia
