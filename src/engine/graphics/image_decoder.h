// Pictures in PNG, BMP, JPEG or TGA decoded to B, G, R, A texels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Korvo::Engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;  // width * height * 4 bytes, rows top to bottom
};

// Larger pictures (more than 8192 pixels a side or 64 Mpixels) are refused before they are decoded.
inline constexpr int kMaxImageSide = 8192;
inline constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

// False with `error` set when the bytes are no picture of a known format, or one larger than the limits.
bool DecodeImage(const std::uint8_t* bytes, std::size_t size, DecodedImage& image, std::string& error);

// Where a picture's texels go: called once with its size, before the first texel is written, it gives the memory
// for width * height texels (rows of width * 4 bytes, one after another), or null to give up the decoding.
using TexelDestination = std::function<std::uint8_t*(int width, int height)>;
// As DecodeImage, into the memory `destination` gives, so that a large picture lands where it is kept without
// a second copy. On failure the memory may hold part of the picture.
bool DecodeImageInto(const std::uint8_t* bytes, std::size_t size, const TexelDestination& destination,
                     std::string& error);

// What takes the rows of a picture, one at a time, top to bottom: the picture's size, the row's number and its
// width texels (valid during the call).
using RowSink = std::function<void(int width, int height, int row, const std::uint8_t* texels)>;
// As DecodeImage, row by row into `sink`, up to `rowCount` rows (fewer when the picture has fewer): the
// decoding ends there, so a caller that needs only the upper rows does not pay for the rest. A PNG picture
// that is not interlaced is decoded one row at a time; another whole, then its rows handed over.
bool DecodeImageRows(const std::uint8_t* bytes, std::size_t size, int rowCount, const RowSink& sink,
                     std::string& error);

}  // namespace Korvo::Engine
