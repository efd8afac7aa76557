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
#include "ui/demo/demo_atlas.h"
#include "dressup_media.h"
#include "look_draw.h"
#include "piece_draw.h"
#include "screens/title/clientlist_atlas.h"
#include "story_media.h"
#include "system_screens.h"
#include "title_screens.h"
#include "turning_table_script.h"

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

// The common dialog's sheet. Each message asks the question its kind stands for and says what yes does; the
// pedestal is a paper board just round the message and the buttons (the message stands at (406, 183) of the
// screen, the buttons at (394 .. 631, 291 .. 326), the pedestal at (372, 140)); the backdrop round it (at
// (247, 30)) only the board's soft shadow.
const struct {
    const char* row;
    const char* question;
} kDialogQuestions[] = {
    {"txt_ゲーム終了", "ゲームを終了しますか？"},
    {"txt_コーディネイト", "撮影を中断して\n衣装を選び直しますか？"},
    {"txt_セーブ", "ここまでの進行を\nセーブしますか？"},
    {"txt_セーブ完了", "セーブしました。"},
    {"txt_セーブ確認", "このスロットに\nセーブしますか？"},
    {"txt_タイトル", "タイトルに戻りますか？\nセーブしていない進行は\n失われます。"},
    {"txt_デフォルト", "設定をすべて\n初期値に戻しますか？"},
    {"txt_ロード", "このデータを\nロードしますか？\nセーブしていない進行は\n失われます。"},
    {"txt_上書き保存", "このデータに上書きして\nセーブしますか？"},
    {"txt_撮影をやり直す", "撮影を最初から\nやり直しますか？"},
    {"txt_衣装重複", "この衣装は他のテイクと\n重複しています。\nこのまま撮影しますか？"},
};
// The board in the pedestal's picture: left, top, width, height.
constexpr int kDialogBoard[4] = {8, 27, 265, 173};

// The widget demo's own pieces, below the dialog's pictures on the same sheet: its list's rows (numbered
// items in the tints of the plates, the chosen and pointed rows in the button colours), the list's mask, the scroll track and the
// dialog's plate.
bool DrawWidgetDemoPiece(DemoLook::Surface& s, const Tavimora::AtlasRow& r) {
    using namespace DemoLook;
    const std::string& name = r.name;
    if (name == "list_mask") {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) s.Set(x, y, kWhite, 255);
        return true;
    }
    if (name == "sb_track") return Plate(s, r.x, r.y, r.w, r.h, kDisabled, r.w / 2), true;
    if (name == "dlg_base" || name == "dlg_tail") return Plate(s, r.x, r.y, r.w, r.h, kPaper, 12), true;
    if (name == "row_on" || name == "row_over") {
        const Style& style = name == "row_on" ? kOn : kOver;
        Plate(s, r.x, r.y, r.w, r.h, style, RadiusFor(r.w, r.h));
        return true;
    }
    if (name.size() == 8 && name.rfind("row", 0) == 0 && name.compare(4, 4, "_off") == 0) {
        // Each row in a tint of its own, so that a scrolled list shows other colours in the same places.
        const int n = name[3] - '0';
        const Rgb tint = kTints[std::size_t(n) % std::size(kTints)];
        Plate(s, r.x, r.y, r.w, r.h, {tint, Shade(tint, 90), Shade(tint, 55), kInk}, RadiusFor(r.w, r.h));
        Text(s, r.x, r.y, r.w, r.h, "項目 " + std::to_string(n + 1), kInk, 20.0f);
        return true;
    }
    return false;
}

bool DrawDialogPiece(DemoLook::Surface& s, const Tavimora::AtlasRow& r) {
    using namespace DemoLook;
    if (DrawWidgetDemoPiece(s, r)) return true;
    for (const auto& q : kDialogQuestions) {
        if (r.name != q.row) continue;
        Paragraph(s, r.x, r.y, r.w, r.h, q.question, kInk, 18.0f);
        return true;
    }
    if (r.name == "台座") {
        Plate(s, r.x + kDialogBoard[0], r.y + kDialogBoard[1], kDialogBoard[2], kDialogBoard[3], kPaper, 12);
        return true;
    }
    if (r.name == "右クリックベース") {
        // The board's place in the backdrop, its shadow a few pixels below and right, soft at its edge.
        const int x = r.x + 372 - 247 + kDialogBoard[0] + 4, y = r.y + 140 - 30 + kDialogBoard[1] + 6;
        for (int grow = 6; grow >= 0; grow -= 2)
            Plate(s, x - grow, y - grow, kDialogBoard[2] + 2 * grow, kDialogBoard[3] + 2 * grow,
                  {kInk, kInk, kInk, kInk}, 12 + grow, 12);
        return true;
    }
    return false;
}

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
    {
        const fs::path file = media / "cg/sys/dialog/dialog_00.png";
        // The dialog's pictures, then the widget demo's pieces of its own (the demo shares the buttons).
        std::vector<Tavimora::AtlasRow> rows(std::begin(Tavimora::kDialogAtlas), std::end(Tavimora::kDialogAtlas));
        for (const Tavimora::AtlasRow& row : Tavimora::kUiDemoAtlas)
            if (row.y >= 737) rows.push_back(row);
        failures += !DemoMedia::WritePieces(file, Tavimora::kDialogSheetSize, Tavimora::kDialogSheetSize, rows,
                                            DrawDialogPiece);
    }
    {
        // The text window's sheet, its system buttons labelled in the story's words.
        const fs::path file = media / "cg/sys/adv/advparts00.png";
        failures += !DemoMedia::WritePieces(file, Tavimora::kAdvsysSheetSize, Tavimora::kAdvsysSheetSize,
                                            StoryMedia::LabelledAdvsysRows(), StoryMedia::DrawAdvsysPiece);
    }
    for (const std::vector<DemoMedia::SystemPicture>* pictures :
         {&DemoMedia::SystemScreenPictures(), &DemoMedia::TitleScreenPictures()})
        for (const DemoMedia::SystemPicture& p : *pictures)
            failures += !DemoMedia::WritePieces(media / p.path, p.width, p.height, p.rows, p.draw);
    for (const DemoMedia::SystemTone& t : DemoMedia::TitleScreenTones()) {
        const fs::path file = media / t.path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, Tone{t.path, t.frequency, t.milliseconds})) {
            std::fprintf(stderr, "demo_media_generator: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    failures += DemoMedia::WriteManualPages(media);
    failures += DemoMedia::WriteTurningTableScript(media);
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
    // The shooting HUD's and the free shoot's words, in the game's face.
    const auto words = [](std::vector<std::uint8_t>& rgba, int width, int height, const Tavimora::AtlasRow& r,
                          const std::string& text, float px) {
        DemoLook::Surface surface(rgba, width, height);
        DemoLook::Text(surface, r.x, r.y, r.w, r.h, text, DemoLook::kInk, px);
    };
    failures += FpsHudMedia::WriteHudMedia(media, words);
    failures += FpsFreeMedia::WriteFreeMedia(media, words);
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
    // The pictures still drawn as labelled stand-ins (none, when every picture is designed).
    failures += !DemoMedia::WriteStandIns(media);
    // The archives the game mounts exist as development folders.
    for (const char* folder : {"3d", "cg", "font", "script", "sound", "voice", "update", "extension"}) {
        fs::create_directories(media / folder);
    }
    return failures == 0 ? 0 : 1;
}
