// Writes the generated part of the demo media: pictures and sound effects that the game loads at start-up.
// Usage: demo_media_generator MEDIA_DIR
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>


#include "fps_free_media.h"
#include "fps_hud_media.h"
#include "fps/demo/fps_demo_voices.h"
#include "fps_sounds.h"
#include "app/advsys_atlas.h"
#include "app/dialog_atlas.h"
#include "dressup_media.h"
#include "look_draw.h"
#include "screens/title/clientlist_atlas.h"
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

// The opaque bar of a choice cell (325 x 155): left, top, right, bottom, inclusive. The story stacks its
// answers 30 to 33 pixels apart with every label in the middle of its cell, so each bar holds its own label
// and leaves the labels of the cells below it clear (docs/formats.md, "Demo story timeline").
constexpr int kChoicePlate[4] = {12, 55, 312, 89};

bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

// What a piece of a sheet or a picture of its own looks like: a focus ring only round its edge; a story choice
// a bar inside its cell, clear around it (the pointer finds overlapping choices by their pixels, docs/formats.md,
// demo timelines); a mask a plain white shape; a whole-screen picture a scene with its title on a plate; a base
// a quiet plate; every other piece a plate with its label (buttons in the colour of their state).
void DrawPiece(DemoLook::Surface& s, const Tavimora::AtlasRow& r) {
    using namespace DemoLook;
    const std::string& name = r.name;
    if (name == "フォーカス") {
        Plate(s, r.x, r.y, r.w, r.h, {kOver.top, kOver.bottom, kOver.outline, kInk}, RadiusFor(r.w, r.h));
        for (int y = r.y + 6; y < r.y + r.h - 6; ++y)
            for (int x = r.x + 6; x < r.x + r.w - 6; ++x) s.Set(x, y, {0, 0, 0}, 0);
        return;
    }
    if (StartsWith(name, "choice_")) {
        // One colour over the whole bar: the story shows its text on it and fades the bars not chosen.
        const Style state = StyleOf(name);
        Plate(s, r.x + kChoicePlate[0], r.y + kChoicePlate[1], kChoicePlate[2] - kChoicePlate[0] + 1,
              kChoicePlate[3] - kChoicePlate[1] + 1, {state.top, state.top, state.outline, state.text}, 10);
        return;
    }
    if (name == "mask" || name.find("mask") != std::string::npos) {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) s.Set(x, y, kWhite, 255);
        return;
    }
    // A client's portrait ("client011") and request card ("request011"), picked by the client's number.
    for (const char* kind : {"client", "request"}) {
        const std::size_t n = std::string(kind).size();
        if (name.size() != n + 3 || !StartsWith(name, kind) ||
            !std::all_of(name.begin() + std::ptrdiff_t(n), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto client = std::uint32_t(std::stoul(name.substr(n)));
        if (n == 6) Portrait(s, r.x, r.y, r.w, r.h, client);
        else RequestCard(s, r.x, r.y, r.w, r.h, client);
        return;
    }
    if (name == "背景ベース" && r.w >= 1024 && r.h >= 576) {
        std::vector<Cell> cells;
        for (int k = 0; k < Tavimora::kClientCount; ++k) cells.push_back({Tavimora::ClientCell(k).x, Tavimora::ClientCell(k).y});
        ClientListBoard(s, cells, 76);
        return;
    }
    if (r.w >= 1024 && r.h >= 576) {
        DrawScene(s, SceneOf(StartsWith(name, "base") ? "stage" : "studio"), TimeOfDay::kDay);
        if (IsBase(name)) return;
        const int pw = std::min(r.w - 80, TextWidth(name, 40.0f) + 80);
        Plate(s, r.x + (r.w - pw) / 2, r.y + r.h * 40 / 100, pw, 96, kPaper, 14, 235);
        Text(s, r.x + (r.w - pw) / 2, r.y + r.h * 40 / 100, pw, 96, name, kInk, 40.0f);
        return;
    }
    LabelledPlate(s, r.x, r.y, r.w, r.h, name, IsBase(name) ? "" : LabelOf(name));
}

using PieceDrawer = std::function<bool(DemoLook::Surface&, const Tavimora::AtlasRow&)>;

// A width x height picture of pieces (a sheet, or one piece covering a picture of its own); a piece the
// picture's own drawer does not draw takes the common look.
bool WritePieces(const fs::path& file, int width, int height, const Tavimora::AtlasRow* rows, std::size_t count,
                 const PieceDrawer& draw = {}) {
    const int n = std::max(width, height);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * n * 4, 0);
    DemoLook::Surface surface(rgba, width, height, n);
    // A bitmap has no transparency: its piece stands in front of a sky.
    if (file.extension() == ".bmp") DemoLook::DrawScene(surface, DemoLook::Scene::kSky, DemoLook::TimeOfDay::kDay);
    for (std::size_t i = 0; i < count; ++i)
        if (!draw || !draw(surface, rows[i])) DrawPiece(surface, rows[i]);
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

bool WriteSheet(const fs::path& file, const Sheet& sheet) {
    return WritePieces(file, sheet.size, sheet.size, sheet.rows, sheet.count);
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
    for (const Sheet& sheet : kSheets) {
        const fs::path file = media / sheet.path;
        fs::create_directories(file.parent_path());
        if (!WriteSheet(file, sheet)) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    {
        // The text window's sheet, its system buttons labelled in the story's words.
        const std::vector<Tavimora::AtlasRow> rows = StoryMedia::LabelledAdvsysRows();
        const fs::path file = media / "cg/sys/adv/advparts00.png";
        fs::create_directories(file.parent_path());
        if (!WritePieces(file, Tavimora::kAdvsysSheetSize, Tavimora::kAdvsysSheetSize, rows.data(), rows.size())) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    for (const DemoMedia::SystemPicture& p : DemoMedia::SystemScreenPictures()) {
        const fs::path file = media / p.path;
        fs::create_directories(file.parent_path());
        if (!WritePieces(file, p.width, p.height, p.rows.data(), p.rows.size(), p.draw)) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    for (const DemoMedia::SystemPicture& p : DemoMedia::TitleScreenPictures()) {
        const fs::path file = media / p.path;
        fs::create_directories(file.parent_path());
        if (!WritePieces(file, p.width, p.height, p.rows.data(), p.rows.size(), p.draw)) {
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
        DemoLook::Surface surface(rgba, width, height);
        DemoLook::Text(surface, r.x, r.y, r.w, r.h, text, DemoLook::kInk, px);
    });
    failures += FpsFreeMedia::WriteFreeMedia(media, [&](std::vector<std::uint8_t>& rgba, int width, int height,
                                                        const Tavimora::AtlasRow& r, const std::string& text, float px) {
        DemoLook::Surface surface(rgba, width, height);
        DemoLook::Text(surface, r.x, r.y, r.w, r.h, text, DemoLook::kInk, px);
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
