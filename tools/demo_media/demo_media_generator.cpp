// Writes the generated part of the demo media: pictures and sound effects that the game loads at start-up.
// Usage: demo_media_generator MEDIA_DIR
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "fps_free_media.h"
#include "fps_hud_media.h"
#include "fps/demo/fps_demo_voices.h"
#include "fps_sounds.h"
#include "app/advsys_atlas.h"
#include "app/dialog_atlas.h"
#include "dressup_media.h"
#include "story_media.h"
#include "system_screens.h"
#include "title_screens.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    const char* path;
    int width, height;
    std::uint8_t r, g, b;
};

// Pictures the start-up and the adventure frame need.
const Picture kPictures[] = {
    {"cg/demo/checker.png", 64, 64, 255, 255, 255},
};

// Image sheets cut by the game's atlas tables: every row becomes a framed, labelled rectangle of its size on
// a transparent sheet, and the states of a button differ in colour.
struct Sheet {
    const char* path;  // below the media folder
    int size;
    const Tavimora::AtlasRow* rows;
    std::size_t count;
};

const Sheet kSheets[] = {
    {"cg/sys/dialog/dialog_00.png", Tavimora::kDialogSheetSize, Tavimora::kDialogAtlas,
     std::size(Tavimora::kDialogAtlas)},
    {"cg/sys/adv/advparts00.png", Tavimora::kAdvsysSheetSize, Tavimora::kAdvsysAtlas,
     std::size(Tavimora::kAdvsysAtlas)},
};

struct Tone {
    const char* path;
    float frequency;  // Hz
    int milliseconds;
};

// The nine system sound effects, each a short tone of its own pitch.
const Tone kTones[] = {
    {"sound/se/se_sys_cos_finish.ogg", 660.0f, 180},   {"sound/se/se_sys_config_exit.ogg", 440.0f, 120},
    {"sound/se/se_sys_short_click.ogg", 1320.0f, 40},  {"sound/se/se_sys_dialog_click_yes.ogg", 880.0f, 90},
    {"sound/se/se_sys_order_click.ogg", 990.0f, 80},   {"sound/se/se_sys_title_click.ogg", 1100.0f, 70},
    {"sound/se/se_sys_title_decision.ogg", 523.0f, 250}, {"sound/se/se_sys_target_miss.ogg", 220.0f, 150},
    {"sound/se/se_sys_cos_req_click.ogg", 784.0f, 100},
    // Buttons and the common dialog.
    {"sound/se/se_sys_dialog_over.ogg", 1568.0f, 30},   {"sound/se/se_sys_dialog_click_no.ogg", 587.0f, 90},
    {"sound/se/se_sys_short_over.ogg", 1760.0f, 30},
    // The story's choice menu.
    {"sound/se/se_sys_select_over.ogg", 1397.0f, 30},   {"sound/se/se_sys_select_click.ogg", 1047.0f, 60},
};

bool WritePicture(const fs::path& file, const Picture& p) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // A faint 16-pixel checker keeps the picture's placement visible.
            const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
            std::uint8_t* px = &rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            px[0] = static_cast<std::uint8_t>(dark ? p.r * 3 / 4 : p.r);
            px[1] = static_cast<std::uint8_t>(dark ? p.g * 3 / 4 : p.g);
            px[2] = static_cast<std::uint8_t>(dark ? p.b * 3 / 4 : p.b);
            px[3] = 255;
        }
    }
    return stbi_write_png(file.c_str(), p.width, p.height, 4, rgba.data(), p.width * 4) != 0;
}

bool EndsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Button states by the end of their names; every other piece gets a colour of its own from its name.
void RowColour(const std::string& name, std::uint8_t rgb[3]) {
    if (EndsWith(name, "off")) {
        rgb[0] = 50, rgb[1] = 80, rgb[2] = 170;
    } else if (EndsWith(name, "over")) {
        rgb[0] = 240, rgb[1] = 190, rgb[2] = 60;
    } else if (EndsWith(name, "on")) {
        rgb[0] = 210, rgb[1] = 60, rgb[2] = 60;
    } else {
        std::uint32_t h = 2166136261u;
        for (unsigned char c : name) h = (h ^ c) * 16777619u;
        rgb[0] = static_cast<std::uint8_t>(96 + (h & 0x7F));
        rgb[1] = static_cast<std::uint8_t>(96 + ((h >> 8) & 0x7F));
        rgb[2] = static_cast<std::uint8_t>(96 + ((h >> 16) & 0x7F));
    }
}

// The next code point of UTF-8 text (the tables are compiled as UTF-8 here).
int NextCodePoint(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    int cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    while (extra-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

class Labeller {
public:
    Labeller() {
        for (const char* path : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                 "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"}) {
            std::ifstream in(path, std::ios::binary);
            if (!in) continue;
            font_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (stbtt_InitFont(&info_, reinterpret_cast<const unsigned char*>(font_.data()), 0)) {
                ok_ = true;
                return;
            }
        }
        std::fprintf(stderr, "demo_media_generator: no IPA Gothic font; sheet pieces are drawn without labels\n");
    }

    // Writes text in dark grey into the rectangle (clipped to it), from its top-left corner.
    void Draw(std::vector<std::uint8_t>& rgba, int sheet, const Tavimora::AtlasRow& r, const std::string& text) {
        DrawSized(rgba, sheet, sheet, r, text, r.h < 24 ? float(r.h) - 6.0f : 14.0f);
    }

    // The same on a width x height picture, at a glyph height of px pixels.
    void DrawSized(std::vector<std::uint8_t>& rgba, int width, int height, const Tavimora::AtlasRow& r,
                   const std::string& text, float px) {
        if (!ok_) return;
        const int sheet = width;
        const float scale = stbtt_ScaleForPixelHeight(&info_, px);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        float penX = float(r.x + 3);
        const int baseline = r.y + 3 + static_cast<int>(float(ascent) * scale);
        for (std::size_t i = 0; i < text.size();) {
            const int cp = NextCodePoint(text, i);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, cp, &advance, &bearing);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBox(&info_, cp, scale, scale, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                std::vector<unsigned char> glyph(static_cast<std::size_t>(gw) * gh);
                stbtt_MakeCodepointBitmap(&info_, glyph.data(), gw, gh, gw, scale, scale, cp);
                for (int y = 0; y < gh; ++y) {
                    for (int x = 0; x < gw; ++x) {
                        const int sx = static_cast<int>(penX) + x0 + x, sy = baseline + y0 + y;
                        if (sx < r.x + 1 || sx >= r.x + r.w - 1 || sy < r.y + 1 || sy >= r.y + r.h - 1) continue;
                        if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
                        const int a = glyph[static_cast<std::size_t>(y) * gw + x];
                        std::uint8_t* p = &rgba[(static_cast<std::size_t>(sy) * sheet + sx) * 4];
                        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>((p[k] * (255 - a) + 24 * a) / 255);
                    }
                }
            }
            penX += float(advance) * scale;
        }
    }

private:
    std::string font_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

// The opaque plate of a choice cell (325 x 155): left, top, right, bottom, inclusive.
constexpr int kChoicePlate[4] = {12, 12, 292, 124};

// A width x height picture of labelled pieces (a sheet, or one piece covering a picture of its own).
bool WritePieces(const fs::path& file, int width, int height, const Tavimora::AtlasRow* rows, std::size_t count,
                 Labeller& labeller) {
    const int n = std::max(width, height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * n * 4, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const Tavimora::AtlasRow& r = rows[i];
        std::uint8_t rgb[3];
        RowColour(r.name, rgb);
        for (int y = r.y; y < r.y + r.h && y < height; ++y) {
            for (int x = r.x; x < r.x + r.w && x < width; ++x) {
                const bool frame = x == r.x || y == r.y || x == r.x + r.w - 1 || y == r.y + r.h - 1;
                // A focus ring is drawn over its button: only its edge is painted.
                const int edge = std::min(std::min(x - r.x, r.x + r.w - 1 - x), std::min(y - r.y, r.y + r.h - 1 - y));
                if (r.name == "フォーカス" && edge >= 6) continue;
                // A story choice is a plate inside its cell, clear around it, so that the pointer finds the
                // buttons by their pixels where they overlap (docs/formats.md, demo timelines).
                const bool choice = std::string(r.name).rfind("choice_", 0) == 0;
                const int cx = x - r.x, cy = y - r.y;
                if (choice && (cx < kChoicePlate[0] || cx > kChoicePlate[2] || cy < kChoicePlate[1] || cy > kChoicePlate[3])) {
                    continue;
                }
                const bool plateEdge = choice && (cx == kChoicePlate[0] || cx == kChoicePlate[2] || cy == kChoicePlate[1] ||
                                                  cy == kChoicePlate[3]);
                std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * n + x) * 4];
                for (int k = 0; k < 3; ++k) p[k] = frame || plateEdge ? static_cast<std::uint8_t>(rgb[k] / 2) : rgb[k];
                p[3] = 255;
            }
        }
        labeller.Draw(rgba, n, r, r.name);
    }
    if (file.extension() == ".bmp") {
        // A bitmap is written with 24 bits per pixel, as Windows dialogs show them.
        std::vector<std::uint8_t> rgb;
        rgb.reserve(static_cast<std::size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * n + x) * 4];
                rgb.insert(rgb.end(), p, p + 3);
            }
        }
        return stbi_write_bmp(file.c_str(), width, height, 3, rgb.data()) != 0;
    }
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), n * 4) != 0;
}

bool WriteSheet(const fs::path& file, const Sheet& sheet, Labeller& labeller) {
    return WritePieces(file, sheet.size, sheet.size, sheet.rows, sheet.count, labeller);
}

// A mono Ogg Vorbis file: a sine tone with a short attack and release.
bool WriteTone(const fs::path& file, const Tone& t) {
    constexpr int kRate = 44100;
    const int frames = int(static_cast<long long>(kRate) * t.milliseconds / 1000);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, 0.4f) != 0) {
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20261214);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        std::fwrite(page.header, 1, page.header_len, out);
        std::fwrite(page.body, 1, page.body_len, out);
    }

    // In chunks: the encoder works on the stack in proportion to what one call hands it.
    constexpr int kChunk = 4096;
    const int ramp = kRate / 200;
    bool eos = false;
    auto drain = [&] {
        while (!eos && vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (!eos && ogg_stream_pageout(&stream, &page) != 0) {
                    std::fwrite(page.header, 1, page.header_len, out);
                    std::fwrite(page.body, 1, page.body_len, out);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    };
    for (int first = 0; first < frames; first += kChunk) {
        const int count = std::min(kChunk, frames - first);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int j = 0; j < count; ++j) {
            const int i = first + j;
            float envelope = 1.0f;
            if (i < ramp) envelope = float(i) / ramp;
            if (frames - i < ramp) envelope = float(frames - i) / ramp;
            buffer[0][j] = 0.5f * envelope * std::sin(2.0f * 3.14159265f * t.frequency * float(i % kRate) / kRate);
        }
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MEDIA_DIR\n", argv[0]);
        return 2;
    }
    const fs::path media = argv[1];
    int failures = 0;
    for (const Picture& p : kPictures) {
        const fs::path file = media / p.path;
        fs::create_directories(file.parent_path());
        if (!WritePicture(file, p)) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    Labeller labeller;
    for (const Sheet& sheet : kSheets) {
        const fs::path file = media / sheet.path;
        fs::create_directories(file.parent_path());
        if (!WriteSheet(file, sheet, labeller)) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    for (const DemoMedia::SystemPicture& p : DemoMedia::SystemScreenPictures()) {
        const fs::path file = media / p.path;
        fs::create_directories(file.parent_path());
        if (!WritePieces(file, p.width, p.height, p.rows.data(), p.rows.size(), labeller)) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    for (const DemoMedia::SystemPicture& p : DemoMedia::TitleScreenPictures()) {
        const fs::path file = media / p.path;
        fs::create_directories(file.parent_path());
        if (!WritePieces(file, p.width, p.height, p.rows.data(), p.rows.size(), labeller)) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    for (const DemoMedia::SystemTone& t : DemoMedia::TitleScreenTones()) {
        const fs::path file = media / t.path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, Tone{t.path, t.frequency, t.milliseconds})) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    failures += DemoMedia::WriteManualPages(media);
    for (const DemoMedia::SystemTone& t : DemoMedia::SystemScreenTones()) {
        const fs::path file = media / t.path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, Tone{t.path, t.frequency, t.milliseconds})) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    for (const Tone& t : kTones) {
        const fs::path file = media / t.path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, t)) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    for (const demo_media::FpsTone& t : demo_media::kFpsTones) {
        const fs::path file = media / t.path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, {t.path, t.frequency, t.milliseconds})) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    // The heroine's voices in the studio shoot, each of its own length (a file shared by kinds is written once).
    std::set<std::string> voicesWritten;
    for (const Tavimora::StudioVoice& v : Tavimora::kStudioVoices) {
        const std::string path = std::string(v.file) + ".ogg";
        if (!voicesWritten.insert(path).second) continue;
        const fs::path file = media / path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, Tone{path.c_str(), 400.0f + 15.0f * float(v.kind), v.milliseconds})) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    failures += FpsHudMedia::WriteHudMedia(media, [&](std::vector<std::uint8_t>& rgba, int width, int height,
                                                      const Tavimora::AtlasRow& r, const std::string& text, float px) {
        labeller.DrawSized(rgba, width, height, r, text, px);
    });
    failures += FpsFreeMedia::WriteFreeMedia(media, [&](std::vector<std::uint8_t>& rgba, int width, int height,
                                                        const Tavimora::AtlasRow& r, const std::string& text, float px) {
        labeller.DrawSized(rgba, width, height, r, text, px);
    });
    for (const FpsHudMedia::Voice& v : FpsHudMedia::HudTones()) {
        const fs::path file = media / v.path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, Tone{v.path.c_str(), v.frequency, v.milliseconds})) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    failures += DressupMedia::WriteDressupPictures(media);
    for (const DressupMedia::Tone& t : DressupMedia::DressupTones()) {
        const fs::path file = media / t.path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, Tone{t.path.c_str(), t.frequency, t.milliseconds})) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    failures += StoryMedia::WriteStoryPictures(media);
    for (const StoryMedia::Tone& t : StoryMedia::StoryTones()) {
        const fs::path file = media / t.path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, Tone{t.path.c_str(), t.frequency, t.milliseconds})) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    // The archives the game mounts exist as development folders.
    for (const char* folder : {"3d", "cg", "font", "script", "sound", "voice", "update", "extension"}) {
        fs::create_directories(media / folder);
    }
    return failures == 0 ? 0 : 1;
}
