// The game's screenshots read back for whole-game tests: 24-bit BMP files, bottom-up or top-down.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tavimora_e2e {

// ReadBmp turns a BMP file into packed rows, top row first, three bytes a pixel in blue, green,
// red order, so both At overloads find a pixel by arithmetic alone. A failed read returns before
// it touches the Screenshot, which keeps its earlier contents.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgr;  // top-down rows
    // The pixel as 0xRRGGBB.
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = Pixel(x, y);
        return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
    void At(int x, int y, int& r, int& g, int& b) const {
        const std::uint8_t* p = Pixel(x, y);
        b = p[0], g = p[1], r = p[2];
    }

private:
    // Coordinates are not checked: x equal to width lands on the next row's first pixel.
    const std::uint8_t* Pixel(int x, int y) const {
        return &bgr[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
    }
};

inline std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened first, since a value of 128 or more shifted by 24 would not fit an
    // int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// False when the file is missing, short or not a 24-bit BMP.
inline bool ReadBmp(const std::filesystem::path& path, Screenshot& shot) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test comes first, so the header reads here and below stay inside the buffer.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (b[28] | (b[29] << 8)) != 24) return false;
    const std::uint32_t offset = Le32(b, 10);
    const int width = int(Le32(b, 18));
    // A negative height marks rows stored top-down.
    const int raw = std::int32_t(Le32(b, 22));
    const int height = raw < 0 ? -raw : raw;
    // File rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, pitch 16.
    const std::size_t pitch = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    if (width <= 0 || height == 0 || b.size() < offset + pitch * std::size_t(height)) return false;
    shot.width = width;
    shot.height = height;
    shot.bgr.resize(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        // Bottom-up with height 576, y 0 reads stored row 575.
        const int source = raw > 0 ? height - 1 - y : y;
        // Copies width * 3 bytes, not the pitch, which drops the padding.
        std::copy_n(&b[offset + pitch * std::size_t(source)], std::size_t(width) * 3,
                    &shot.bgr[std::size_t(y) * std::size_t(width) * 3]);
    }
    return true;
}

}  // namespace tavimora_e2e
