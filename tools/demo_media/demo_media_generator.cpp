// Writes the generated part of the demo media: pictures and sound effects that the game loads at start-up.
// Usage: demo_media_generator MEDIA_DIR
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace fs = std::filesystem;

namespace {

struct Picture {
    const char* path;
    int width, height;
    std::uint8_t r, g, b;
};

// Pictures the start-up and the adventure frame need.
const Picture kPictures[] = {
    {"cg/sys/adv/advparts00.png", 1024, 1024, 40, 40, 64},
    {"cg/demo/checker.png", 64, 64, 255, 255, 255},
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
    const int frames = kRate * t.milliseconds / 1000;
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

    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    const int ramp = kRate / 200;
    for (int i = 0; i < frames; ++i) {
        float envelope = 1.0f;
        if (i < ramp) envelope = float(i) / ramp;
        if (frames - i < ramp) envelope = float(frames - i) / ramp;
        buffer[0][i] = 0.5f * envelope * std::sin(2.0f * 3.14159265f * t.frequency * float(i) / kRate);
    }
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);

    bool eos = false;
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
    for (const Tone& t : kTones) {
        const fs::path file = media / t.path;
        fs::create_directories(file.parent_path());
        if (!WriteTone(file, t)) {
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
