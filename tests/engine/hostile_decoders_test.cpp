// Pictures and sounds that lie about themselves: a picture bomb is refused from its header before anything is
// decoded, and a damaged Ogg Vorbis stream is refused without leaking the decoder's memory (the sanitizer build
// reports a leak at exit).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/image_decoder.h"
#include "sound/sound_source.h"

namespace {

using namespace Korvo::Engine;

void Big32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

std::uint32_t Crc(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG signature and header claiming `width` x `height`, followed by a token of data.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png = "\x89PNG\r\n\x1A\n";
    std::string ihdr = "IHDR";
    Big32(ihdr, width);
    Big32(ihdr, height);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    Big32(png, 13);
    png += ihdr;
    Big32(png, Crc(ihdr));
    png += std::string(1024, '\0');
    return png;
}

// A BMP header claiming `width` x `height` pixels of 24 bits.
std::string BmpHeader(std::int32_t width, std::int32_t height) {
    std::string bmp = "BM";
    auto u32 = [&](std::uint32_t v) { bmp.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { bmp.append(reinterpret_cast<const char*>(&v), 2); };
    u32(6000);
    u32(0);
    u32(54);
    u32(40);
    u32(std::uint32_t(width));
    u32(std::uint32_t(height));
    u16(1);
    u16(24);
    for (int i = 0; i < 6; ++i) u32(0);
    bmp += std::string(6000 - 54, '\x55');
    return bmp;
}

std::string ReadMedia(const std::string& path) {
    std::ifstream in(std::filesystem::path(TAVIMORA_MEDIA_ROOT) / path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(HostileDecodersTest, PictureBombsAreRefusedFromTheirHeader) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"PNG of 16384 x 16384", PngHeader(16384, 16384)},
        {"PNG of 8193 x 1", PngHeader(8193, 1)},
        {"BMP of 8323136 x 32", BmpHeader(8323136, 32)},
        {"BMP of 32 x 8323136", BmpHeader(32, 8323136)},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(DecodeImage(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), image, error))
            << c.what;
        EXPECT_NE(error.find("too large"), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(image.bgra.empty()) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
    }
    // A picture within the limits still decodes.
    const std::string checker = ReadMedia("media/cg/demo/checker.png");
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeImage(reinterpret_cast<const std::uint8_t*>(checker.data()), checker.size(), image, error))
        << error;
    EXPECT_EQ(image.bgra.size(), std::size_t(image.width) * std::size_t(image.height) * 4);
}

TEST(HostileDecodersTest, DamagedOggStreamsAreRefusedOrReadWithoutLeaks) {
    const std::string sound = ReadMedia("media/sound/se/se_sys_cos_finish.ogg");
    ASSERT_GT(sound.size(), 4096u);
    struct Damage {
        const char* what;
        std::size_t at, length;
        char fill;
    };
    // The identification header, the comment and setup headers, and the audio packets.
    const Damage damages[] = {
        {"identification", 28, 30, '\xFF'}, {"setup codebooks", 120, 400, '\xFF'},
        {"setup zeroed", 200, 2000, '\0'},  {"audio", 4000, 96, '\x00'},
        {"truncated setup", 0, 0, 0},
    };
    for (const Damage& d : damages) {
        std::string bytes = sound;
        if (d.length == 0) bytes.resize(300);
        else bytes.replace(d.at, d.length, std::string(d.length, d.fill));
        for (const bool stream : {false, true}) {
            std::string error;
            std::unique_ptr<SoundSource> source = OpenSound(bytes, stream, error);
            if (!source) {
                EXPECT_FALSE(error.empty()) << d.what;
                continue;
            }
            // A stream that opens reads to its end or stops, without reading past its samples.
            std::int64_t available = 0;
            for (std::int64_t frame = 0; frame < source->Frames(); frame += available) {
                if (source->Read(frame, 4096, available) == nullptr || available <= 0) break;
            }
        }
    }
}

}  // namespace
