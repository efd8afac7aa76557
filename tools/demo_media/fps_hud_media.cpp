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

// A wedge of the command ring: a ring sector around the cell's centre; the game turns the cell about its centre.
void Wedge(Canvas& c, const AtlasRow& r, const std::uint8_t rgb[3], const Labeller& label, const std::string& text) {
    const float cx = float(r.x) + float(r.w) / 2.0f, cy = float(r.y) + float(r.h) / 2.0f;
    constexpr float kMid = 86.5f, kHalf = 20.0f, kInner = 112.0f, kOuter = 180.0f;
    const std::uint8_t edge[3] = {std::uint8_t(rgb[0] / 2), std::uint8_t(rgb[1] / 2), std::uint8_t(rgb[2] / 2)};
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            float angle = std::atan2(dy, dx) * 180.0f / kPi - kMid;
            while (angle > 180.0f) angle -= 360.0f;
            while (angle < -180.0f) angle += 360.0f;
            if (d < kInner || d > kOuter || std::fabs(angle) > kHalf) continue;
            const bool border = d < kInner + 2 || d > kOuter - 2 || std::fabs(angle) > kHalf - 0.8f;
            c.Put(x, y, border ? edge : rgb, 255);
        }
    const float mx = cx + 146.0f * std::cos(kMid * kPi / 180.0f), my = cy + 146.0f * std::sin(kMid * kPi / 180.0f);
    label(c.rgba, c.w, c.h, AtlasRow{"", 60, 22, int(mx) - 30, int(my) - 11, ""}, text, 16.0f);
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

void Ring(Canvas& c, float cx, float cy, float rx, float ry, float width, const std::uint8_t rgb[3]) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy) * std::min(rx, ry);
            if (std::fabs(d - std::min(rx, ry)) <= width / 2.0f) c.Put(x, y, rgb, 255);
        }
}

void DrawRow(Canvas& sheet, const AtlasRow& r, const Labeller& label) {
    std::uint8_t rgb[3];
    Colour(r.name, rgb);
    const std::string& n = r.name;
    if (n == "フレーム") {
        // A thin frame round the screen, clear inside.
        const std::uint8_t ink[3] = {240, 240, 240};
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const int edge = std::min(std::min(x - r.x, r.x + r.w - 1 - x), std::min(y - r.y, r.y + r.h - 1 - y));
                if (edge < 4) sheet.Put(x, y, ink, 200);
            }
        return;
    }
    if (n == "時計ベース") {
        // The plate behind the clock (drawn at 844..980, 32..66 on the screen), clear elsewhere.
        const std::uint8_t plate[3] = {30, 30, 60};
        FillPiece(sheet, AtlasRow{"", 170, 56, r.x + 632, r.y + 12, ""}, plate, 200);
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
        const std::uint8_t grey[3] = {120, 120, 120};
        std::string command = n.substr(4, off ? n.size() - 7 : std::string::npos);
        Wedge(sheet, r, off ? grey : rgb, label, command);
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
    if (IsDigitRow(n)) {
        // Light digits on a dark square-cornered plate (a number's digits overlap); the blue combo digits on blue.
        const std::uint8_t dark[3] = {40, 40, 50}, blue[3] = {40, 80, 200};
        FillPiece(sheet, r, EndsWith(n, "青") ? blue : dark, 255, false);
        const std::string digit(1, char('0' + TrailingDigit(n)));
        DemoLook::Surface s(sheet.rgba, sheet.w, sheet.h);
        DemoLook::Text(s, r.x, r.y, r.w, r.h, digit, {250, 250, 250}, float(r.h) * 0.95f);
        return;
    }
    FillPiece(sheet, r, rgb);
    float px = r.h < 24 ? float(r.h) - 6.0f : 14.0f;
    std::string text = DemoLook::LabelOf(n);
    if (StartsWith(n, "判定_")) {
        text = n.substr(std::strlen("判定_"));
        std::transform(text.begin(), text.end(), text.begin(), [](char ch) { return char(std::toupper(ch)); });
        px = 44.0f;
    } else if (r.w == 356 && r.h == 172) {
        px = 40.0f;
    } else if (r.w == 327 && r.h == 215) {
        px = 36.0f;
    } else if (r.w == 70 && r.h == 68) {
        text = EndsWith(n, "sad") ? "sad" : "Lv" + n.substr(n.size() - 1);
        px = 28.0f;
    }
    // No room for text in the thin bars; bases and the footer carry the HUD's other pieces.
    if (r.h >= 10 && !DemoLook::IsBase(n) && n != "フッター") label(sheet.rgba, sheet.w, sheet.h, r, text, px);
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
        std::uint8_t rgb[3];
        Colour(picture.key, rgb);
        Glow(c, rgb);
        write(c, below(picture.path));
    }
    const struct {
        const char* path;
        const char* text;
    } captions[] = {{Tavimora::kStudioEpisodeCaption, "Episode スタジオ"}, {Tavimora::kStudioPlaceCaption, "スタジオ 昼"}};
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
