// A picture being drawn: RGBA bytes, row by row, written out as a PNG.
#pragma once

#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace DemoMedia {

// Holds a picture as width x height x 4 zeroed bytes, so clear black at first, takes it pixel by
// pixel, each new colour and alpha replacing the old without blending, and writes it out as a PNG.
struct Canvas {
    int w, h;
    std::vector<std::uint8_t> rgba;
    Canvas(int width, int height) : w(width), h(height), rgba(std::size_t(width) * std::size_t(height) * 4, 0) {}
    void Put(int x, int y, const std::uint8_t rgb[3], int a) {
        // Points outside the picture are dropped, so shapes may overrun its edge.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
        p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = std::uint8_t(std::clamp(a, 0, 255));
    }
    bool Write(const std::filesystem::path& file) const {
        std::filesystem::create_directories(file.parent_path());
        return stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
    }
};

}  // namespace DemoMedia
