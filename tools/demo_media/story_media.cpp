#include "story_media.h"

#include <ogg/ogg.h>
#include <stb_image_write.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "app/advsys_atlas.h"
#include "fps/demo/fps_demo_media.h"
#include "look_draw.h"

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

// Cursor icon: a ring of the action's colour around the hot spot (79, 78), with a mark of its own shape.
bool WriteIcon(const fs::path& file, Rgba colour, int mark) {
    Image icon(160, 160);
    Disc(icon, 79, 78, 30, colour);
    Disc(icon, 79, 78, 22, {0, 0, 0, 0});
    switch (mark) {
        case 0: icon.Fill(60, 120, 40, 10, colour); break;  // talk: a line below
        case 1: icon.Fill(74, 20, 10, 30, colour); break;   // touch: a finger above
        case 2: Disc(icon, 79, 78, 6, colour); break;       // look: a pupil
        default: icon.Fill(64, 118, 30, 12, colour); icon.Fill(74, 130, 10, 8, colour); break;  // kiss
    }
    return icon.Write(file);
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

// One 4:2:0 picture of the clip: colour bars that slide one step a frame, with a white square crossing.
void ClipFrame(int frame, std::vector<unsigned char>& y, std::vector<unsigned char>& cb, std::vector<unsigned char>& cr) {
    static const unsigned char kBars[][3] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                                             {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {16, 128, 128}};
    const int w = kClipWidth, h = kClipHeight;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const int bar = ((col + frame * 2) / 32) % 8;
            const bool square = col >= frame * 2 && col < frame * 2 + 32 && row >= 56 && row < 88;
            y[std::size_t(row) * w + col] = square ? 235 : kBars[bar][0];
            if (row % 2 == 0 && col % 2 == 0) {
                const std::size_t c = std::size_t(row / 2) * (w / 2) + col / 2;
                cb[c] = square ? 128 : kBars[bar][1];
                cr[c] = square ? 128 : kBars[bar][2];
            }
        }
    }
}

bool WritePages(ogg_stream_state& stream, std::ofstream& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
    return bool(out);
}

bool WriteClip(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    th_info info;
    th_info_init(&info);
    info.frame_width = kClipWidth;
    info.frame_height = kClipHeight;
    info.pic_width = kClipWidth;
    info.pic_height = kClipHeight;
    info.fps_numerator = 30;
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.quality = 48;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder) return false;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5441564d);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool ok = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) ogg_stream_packetin(&stream, &packet);
    ok = WritePages(stream, out, true);
    std::vector<unsigned char> y(std::size_t(kClipWidth) * kClipHeight), cb(y.size() / 4), cr(y.size() / 4);
    for (int frame = 0; frame < kClipFrames && ok; ++frame) {
        ClipFrame(frame, y, cb, cr);
        th_ycbcr_buffer planes;
        planes[0] = {kClipWidth, kClipHeight, kClipWidth, y.data()};
        planes[1] = {kClipWidth / 2, kClipHeight / 2, kClipWidth / 2, cb.data()};
        planes[2] = {kClipWidth / 2, kClipHeight / 2, kClipWidth / 2, cr.data()};
        if (th_encode_ycbcr_in(encoder, planes) != 0) ok = false;
        while (ok && th_encode_packetout(encoder, frame == kClipFrames - 1, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
        }
        ok = ok && WritePages(stream, out, false);
    }
    ok = ok && WritePages(stream, out, true);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    ogg_stream_clear(&stream);
    return ok;
}

}  // namespace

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
    // The two long labels in two lines, each as tall as a player reads the others: on one line they would
    // shrink to the button's width.
    static const struct {
        const char* label;
        const char* lines;
    } kTwoLines[] = {{"タイトルに戻る", "タイトル\nに戻る"}, {"文字を隠す", "文字を\n隠す"}};
    std::string stem;
    DemoLook::StateOf(r.name, &stem);
    for (const auto& l : kTwoLines) {
        if (stem != l.label) continue;
        const DemoLook::Style style = DemoLook::StyleOf(r.name);
        DemoLook::Plate(s, r.x, r.y, r.w, r.h, style, DemoLook::RadiusFor(r.w, r.h));
        DemoLook::Paragraph(s, r.x + 2, r.y + 1, r.w - 4, r.h - 2, l.lines, style.text, 16.0f);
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
        Rgba colour;
    } icons[] = {{"talk", {90, 200, 255, 255}}, {"touch", {255, 170, 60, 255}}, {"look", {120, 230, 120, 255}},
                 {"kiss", {255, 90, 150, 255}}};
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
                       {kSkyBackground, DemoLook::Scene::kSky}};
    for (const auto& b : backgrounds) check(WriteBackground(media / b.path, b.scene), media / b.path);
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
    check(WriteClip(media / kClip), media / kClip);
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
