#include "dressup_media.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "heroine/demo/demo_wardrobe.h"
#include "screens/dressup/dressup_atlas.h"
#include "ui/atlas_row.h"

namespace fs = std::filesystem;

namespace DressupMedia {

namespace {

using Tavimora::AtlasRow;

std::uint32_t Hash(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

bool EndsWith(const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Button states by the end of their names, overlays see-through, masks white; other pieces a colour of their own.
Rgba PieceColour(const std::string& name) {
    if (name == "ドロップシャドウ" || name == "ダイアログベース透過") return {0, 0, 0, 70};
    if (name == "大カテゴリ_ドロップシャドウ" || name == "差分ドロップシャドウ") return {0, 0, 0, 40};
    if (name.find("mask") != std::string::npos) return {255, 255, 255, 255};
    if (name == "リストベース_枠") return {255, 255, 255, 0};
    if (EndsWith(name, "off") || EndsWith(name, "_off")) return {50, 80, 170, 255};
    if (EndsWith(name, "over")) return {240, 190, 60, 255};
    if (EndsWith(name, "no")) return {120, 120, 120, 255};
    if (EndsWith(name, "on")) return {210, 60, 60, 255};
    const std::uint32_t h = Hash(name);
    return {std::uint8_t(96 + (h & 0x7F)), std::uint8_t(96 + ((h >> 8) & 0x7F)), std::uint8_t(96 + ((h >> 16) & 0x7F)), 255};
}

int NextCodePoint(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    int cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    while (extra-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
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

    // Dark text from the top-left corner of the rectangle, clipped to it.
    void Label(int x0, int y0, int w, int h, const std::string& text) {
        if (!Font().ok || w < 6 || h < 8) return;
        stbtt_fontinfo& info = Font().info;
        const float px = h < 24 ? float(h) - 6.0f : 14.0f;
        const float scale = stbtt_ScaleForPixelHeight(&info, px);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        float pen = float(x0 + 3);
        const int baseline = y0 + 3 + static_cast<int>(float(ascent) * scale);
        for (std::size_t i = 0; i < text.size();) {
            const int cp = NextCodePoint(text, i);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
            int gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
            stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &gx0, &gy0, &gx1, &gy1);
            const int gw = gx1 - gx0, gh = gy1 - gy0;
            if (gw > 0 && gh > 0) {
                std::vector<unsigned char> glyph(static_cast<std::size_t>(gw) * gh);
                stbtt_MakeCodepointBitmap(&info, glyph.data(), gw, gh, gw, scale, scale, cp);
                for (int y = 0; y < gh; ++y) {
                    for (int x = 0; x < gw; ++x) {
                        const int sx = static_cast<int>(pen) + gx0 + x, sy = baseline + gy0 + y;
                        if (sx <= x0 || sx >= x0 + w - 1 || sy <= y0 || sy >= y0 + h - 1 || sx >= w_ || sy >= h_) continue;
                        const int a = glyph[static_cast<std::size_t>(y) * gw + x];
                        std::uint8_t* p = Px(sx, sy);
                        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>((p[k] * (255 - a) + 24 * a) / 255);
                        if (a > 0 && p[3] < 200) p[3] = 200;
                    }
                }
            }
            pen += float(advance) * scale;
        }
    }

    bool Write(const fs::path& file) const {
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        if (stbi_write_png(file.c_str(), w_, h_, 4, rgba_.data(), w_ * 4)) return true;
        std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
        return false;
    }

private:
    struct FontData {
        std::string bytes;
        stbtt_fontinfo info{};
        bool ok = false;
    };
    static FontData& Font() {
        static FontData font = [] {
            FontData f;
            for (const char* path : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                     "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"}) {
                std::ifstream in(path, std::ios::binary);
                if (!in) continue;
                f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                if (stbtt_InitFont(&f.info, reinterpret_cast<const unsigned char*>(f.bytes.data()), 0)) {
                    f.ok = true;
                    break;
                }
            }
            return f;
        }();
        return font;
    }
    std::uint8_t* Px(int x, int y) { return &rgba_[(static_cast<std::size_t>(y) * w_ + x) * 4]; }

    int w_, h_;
    std::vector<std::uint8_t> rgba_;
};

// The take rows show code 4 (evening) with the mark named with 夜 and code 8 (night) with the one named with
// 夕, so the demo sheet labels and colours those two by the time they stand for.
struct PieceLabel {
    const char* name;
    const char* label;
    Rgba colour;
};
const PieceLabel kTimeMarkLabels[] = {
    {"時間帯マーク _夜", "夕", {230, 130, 50, 255}},
    {"時間帯マーク _夕", "夜", {40, 40, 110, 255}},
};

bool WriteSheet(const fs::path& file, int size, const AtlasRow* rows, int count, const std::string& sheet) {
    Canvas canvas(size, size);
    for (int i = 0; i < count; ++i) {
        const AtlasRow& r = rows[i];
        if (r.file != sheet) continue;
        Rgba c = PieceColour(r.name);
        std::string label = r.name;
        for (const PieceLabel& special : kTimeMarkLabels) {
            if (label != special.name) continue;
            c = special.colour;
            label = special.label;
        }
        canvas.Fill(r.x, r.y, r.w, r.h, c, c.a == 255);
        if (c.a == 255) canvas.Label(r.x, r.y, r.w, r.h, label);
    }
    return canvas.Write(file);
}

// A labelled picture of its own.
bool WritePicture(const fs::path& file, int w, int h, Rgba c, const std::string& label) {
    Canvas canvas(w, h);
    canvas.Fill(0, 0, w, h, c, true);
    canvas.Label(0, 0, w, h, label);
    return canvas.Write(file);
}

// The colour of a colour texture as the model generator paints it, so that a swatch shows its colour.
Rgba SwatchColour(const std::string& texture) {
    const std::uint32_t h = Hash(texture);
    return {std::uint8_t(40 + (h & 0xBF)), std::uint8_t(40 + ((h >> 8) & 0xBF)), std::uint8_t(40 + ((h >> 16) & 0xBF)), 255};
}

const char* const kHelpKeys[] = {
    "schedule_coordinate", "schedule_preview", "schedule_base", "schedule_location", "schedule_start",
    "dress_icon_outer", "dress_icon_tops", "dress_icon_bottoms", "dress_icon_leg", "dress_icon_shoes",
    "dress_icon_head", "dress_icon_face", "dress_icon_neck", "dress_icon_wrist", "dress_icon_other",
    "dress_ok", "dress_coordinate_look", "dress_icon_set", "dress_preview", "dress_base",
    "dress_mark_lumira", "dress_mark_heart", "dress_mark_dress", "dress_purge", "dress_coordinate_ok",
    "dress_select_color", "dress_select_drsign", "common_request", "check_back", "check_preview",
    "check_base", "schedule_title", "location_base", "location_decide",
};

// Places in picture names, and how the backgrounds of day, evening and night differ.
const char* const kPlaceKeys[] = {"studio", "beach", "school", "cafe", "park", "event", "room", "stage", "town"};
const struct {
    const char* suffix;
    const char* label;
    float light;
} kTimesOfDay[] = {{"", "昼", 1.0f}, {"_b", "夕方", 0.7f}, {"_c", "夜", 0.35f}};

// The planning panels' pictures that are files of their own, and the order sheet's.
int WritePlanningPictures(const fs::path& media) {
    const fs::path cos = media / "cg" / "sys" / "cos";
    int failures = 0;
    for (const char* key : kPlaceKeys) {
        const std::string place = key;
        for (const char* state : {"off", "on", "over", "no"}) {
            const std::string name = "bt_" + place + "_" + state;
            failures += !WritePicture(cos / "backico" / (name + ".png"), 94, 58, PieceColour(name), place + " " + state);
        }
        const Rgba base = PieceColour("back_" + place);
        for (const auto& time : kTimesOfDay) {
            const Rgba c{std::uint8_t(base.r * time.light), std::uint8_t(base.g * time.light),
                         std::uint8_t(base.b * time.light), 255};
            failures += !WritePicture(cos / "back" / ("back_" + place + time.suffix + ".png"), 1024, 576, c,
                                      place + " " + time.label);
        }
        failures += !WritePicture(cos / "backtext" / ("txt_" + place + ".png"), 330, 120, {250, 250, 235, 255},
                                  "txt_" + place);
        failures += !WritePicture(cos / "backname" / (place + ".png"), 220, 30, {245, 240, 250, 255}, place);
    }
    failures += !WritePicture(cos / "txt_event.png", 330, 120, {250, 250, 235, 255}, "txt_event");
    failures += !WritePicture(cos / "背景名_イベント会場.png", 220, 30, {245, 240, 250, 255}, "背景名_イベント会場");
    failures += !WritePicture(cos / "enter" / "txt_enter01.png", 739, 40, {250, 245, 230, 255}, "txt_enter01 手伝いは必要？");
    failures += !WritePicture(cos / "enter" / "txt_enter02.png", 739, 40, {250, 245, 230, 255}, "txt_enter02 撮影を飛ばす？");
    failures += !WritePicture(cos / "free" / "ベース_free.png", 515, 102, PieceColour("ベース_free"), "ベース_free");

    const fs::path order = cos / "order";
    Canvas filter(1024, 576);
    filter.Fill(0, 0, 1024, 576, {20, 10, 30, 110}, false);
    failures += !filter.Write(order / "filter.png");
    Canvas shadow(1024, 333);
    shadow.Fill(0, 0, 1024, 12, {0, 0, 0, 90}, false);
    failures += !shadow.Write(order / "mask_shadow.png");
    failures += !WritePicture(order / "mask_up.png", 1024, 96, {30, 30, 60, 255}, "mask_up");
    failures += !WritePicture(order / "mask_down.png", 1024, 147, {30, 30, 60, 255}, "mask_down");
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

    failures += !WritePicture(cos / "back" / "back_base.png", 1024, 576, {40, 50, 70, 255}, "back_base");
    failures += !WritePicture(cos / "解説_スケジュール_ベース.png", 483, 22, {250, 245, 230, 255}, "解説_スケジュール_ベース");
    for (const char* key : kHelpKeys)
        failures += !WritePicture(cos / "answer" / (std::string(key) + ".png"), 483, 22, {250, 245, 230, 255}, key);
    failures += !WritePicture(cos / "client" / "request001.png", 200, 180, {240, 230, 200, 255}, "request001");
    failures += !WritePicture(cos / "client" / "client001.png", 120, 80, {200, 220, 240, 255}, "client001");
    for (const char* state : {"off", "on", "over", "no"}) {
        const std::string name = std::string("bt_タイトルへ戻る_") + state;
        failures += !WritePicture(cos / "free" / (name + ".png"), 220, 40, PieceColour(name), name);
    }

    failures += WritePlanningPictures(media);

    // The wardrobe: pictures by costume key, design name and colour texture.
    std::map<std::string, std::string> keys;  // key -> display name
    for (const auto& c : Tavimora::Demo::DemoCostumes()) {
        keys.emplace(c.key, c.name);
        for (const auto& d : c.designs) {
            failures += !WritePicture(cos / "design" / (std::string(d.name) + ".png"), 76, 76, PieceColour(d.name), d.name);
            for (const auto& colour : d.colours)
                failures += !WritePicture(cos / "color" / (std::string(colour.texture) + ".png"), 76, 76,
                                          SwatchColour(colour.texture), "");
        }
    }
    for (const auto& skin : Tavimora::Demo::kSkins) {
        keys.emplace(skin.key, skin.costume);
        failures += !WritePicture(cos / "design" / (std::string(skin.design) + ".png"), 76, 76, PieceColour(skin.design), skin.design);
        const std::string texture = std::string(skin.key) + "_00a";
        failures += !WritePicture(cos / "color" / (texture + ".png"), 76, 76, SwatchColour(texture), "");
    }
    auto costumePictures = [&](const fs::path& folder, const std::string& key, const std::string& name) {
        failures += !WritePicture(folder / "name" / (key + ".png"), 262, 24, {245, 245, 250, 255}, name);
        failures += !WritePicture(folder / "thum" / (key + ".png"), 160, 190, PieceColour(key + "thum"), key);
        failures += !WritePicture(folder / "text" / (key + ".png"), 260, 100, {250, 250, 240, 255}, name);
    };
    for (const auto& [key, name] : keys) costumePictures(cos, key, name);

    // The extension pack's pictures, in the pack's folder beside the media folder.
    const Tavimora::Demo::ExtensionPackRow& pack = Tavimora::Demo::kExtensionPack;
    const fs::path packFolder = media.parent_path() / "extension_pack" / pack.pack;
    costumePictures(packFolder, pack.pack, pack.name);
    failures += !WritePicture(packFolder / "design" / (std::string(pack.design) + ".png"), 76, 76,
                              PieceColour(pack.design), pack.design);
    failures += !WritePicture(packFolder / "color" / (std::string(pack.texture) + ".png"), 76, 76,
                              SwatchColour(pack.texture), "");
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
