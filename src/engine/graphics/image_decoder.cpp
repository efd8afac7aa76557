#include "graphics/image_decoder.h"

#include <climits>
#include <string>
#include <utility>

// stb_image is compiled here, with private linkage, for the engine alone.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
// stb_image copies zero bytes to a null pointer for an empty first image data chunk, which the C library does
// not allow (the sanitizer build stops there); its copies go through this one, which skips empty copies.
#include <cstring>
namespace {
inline void* CopyBytes(void* to, const void* from, std::size_t count) {
    return count != 0 ? std::memcpy(to, from, count) : to;
}
}  // namespace
#define memcpy CopyBytes
// The optimiser misreads the library's context set-up as possibly uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb_image.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#undef memcpy

namespace Korvo::Engine {

bool DecodeImage(const std::uint8_t* bytes, std::size_t size, DecodedImage& image, std::string& error) {
    if (bytes == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        error = "empty file";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    // The size is read from the header first: a small file may claim a picture that would take gigabytes and
    // many seconds to decode.
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels)) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "not a picture";
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<long long>(width) * height > kMaxImagePixels) {
        error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large (at most " +
                std::to_string(kMaxImageSide) + " pixels a side and " +
                std::to_string(kMaxImagePixels / (1024 * 1024)) + " Mpixels)";
        return false;
    }
    stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (rgba == nullptr) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "not a picture";
        return false;
    }
    image.width = width;
    image.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Red and blue change places in the decoder's buffer, which is then copied once (a glyph page is 20 MB).
    for (std::size_t i = 0; i < count * 4; i += 4) std::swap(rgba[i], rgba[i + 2]);
    image.bgra.assign(rgba, rgba + count * 4);
    stbi_image_free(rgba);
    return true;
}

}  // namespace Korvo::Engine
