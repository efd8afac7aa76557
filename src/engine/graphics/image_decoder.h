// Pictures in PNG, BMP, JPEG or TGA decoded to B, G, R, A texels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Korvo::Engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;  // width * height * 4 bytes, rows top to bottom
};

// False with `error` set when the bytes are no picture of a known format.
bool DecodeImage(const std::uint8_t* bytes, std::size_t size, DecodedImage& image, std::string& error);

}  // namespace Korvo::Engine
