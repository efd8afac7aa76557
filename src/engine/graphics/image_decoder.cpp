#include "graphics/image_decoder.h"

#include <climits>

// stb_image is compiled here, with private linkage, for the engine alone.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
// The optimiser misreads the library's context set-up as possibly uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace Korvo::Engine {

bool DecodeImage(const std::uint8_t* bytes, std::size_t size, DecodedImage& image, std::string& error) {
    if (bytes == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        error = "empty file";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (rgba == nullptr) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "not a picture";
        return false;
    }
    image.width = width;
    image.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.bgra.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        image.bgra[i * 4 + 0] = rgba[i * 4 + 2];
        image.bgra[i * 4 + 1] = rgba[i * 4 + 1];
        image.bgra[i * 4 + 2] = rgba[i * 4 + 0];
        image.bgra[i * 4 + 3] = rgba[i * 4 + 3];
    }
    stbi_image_free(rgba);
    return true;
}

}  // namespace Korvo::Engine
