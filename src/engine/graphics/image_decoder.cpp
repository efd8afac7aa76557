#include "graphics/image_decoder.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// stb_image is compiled here, with private linkage, for the engine alone.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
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

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::string TooLarge(long long width, long long height) {
    return "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large (at most " +
           std::to_string(kMaxImageSide) + " pixels a side and " + std::to_string(kMaxImagePixels / (1024 * 1024)) +
           " Mpixels)";
}

bool WithinLimits(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// What libpng reads from and where it leaves its complaint.
struct PngSource {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at;
    std::string error;
};

constexpr const char* kNoDestination = "no memory for the picture";

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at) png_error(png, "the file ends inside the picture");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}

void PngError(png_structp png, png_const_charp message) {
    static_cast<PngSource*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// The reading set-up shared by the decoders below: the header read, the size checked, every colour type and
// depth turned into 8-bit B, G, R, A. Called after the caller's setjmp, it jumps back there on an error.
void SetUpPng(png_structp png, png_infop info, PngSource& source, long long& width, long long& height) {
    png_set_read_fn(png, &source, &ReadPngBytes);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (!WithinLimits(width, height)) {
        source.error = TooLarge(width, height);
        png_longjmp(png, 1);
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row size");
}

// The decoding proper. libpng reports errors by jumping back to the setjmp here, so this function makes
// nothing with a destructor and keeps no local it changes: what it fills lives in `source`, `rows` and the
// destination's memory.
bool ReadPng(png_structp png, png_infop info, PngSource& source, const TexelDestination& destination,
             std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    long long width = 0, height = 0;
    SetUpPng(png, info, source, width, height);
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    std::uint8_t* texels = destination(static_cast<int>(width), static_cast<int>(height));
    if (texels == nullptr) {
        source.error = kNoDestination;
        png_longjmp(png, 1);
    }
    rows.resize(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = texels + y * pitch;
    png_read_image(png, rows.data());
    return true;
}

// The upper `rowCount` rows of a picture that is not interlaced, one at a time through `row`, as ReadPng.
bool ReadPngRows(png_structp png, png_infop info, PngSource& source, int rowCount, const RowSink& sink,
                 std::vector<std::uint8_t>& row) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    long long width = 0, height = 0;
    SetUpPng(png, info, source, width, height);
    row.resize(static_cast<std::size_t>(width) * 4);
    const long long end = std::min<long long>(rowCount, height);
    for (long long y = 0; y < end; ++y) {
        png_read_row(png, row.data(), nullptr);
        sink(static_cast<int>(width), static_cast<int>(height), static_cast<int>(y), row.data());
    }
    return true;
}

// PNG through libpng: zlib inflates several times faster than stb_image's own inflater, and the rows land as
// B, G, R, A straight in the image's buffer, with no second pass or copy. Every colour type and depth comes out
// as 8-bit B, G, R, A (16-bit samples keep their high byte, as stb_image gives them); a damaged chunk checksum
// is passed over, as stb_image does.
// The size in the header chunk, which comes first, checked before libpng reads on; false with `error` set.
bool PngHeaderWithinLimits(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    auto bigEndian = [bytes](std::size_t at) -> long long {
        return (static_cast<long long>(bytes[at]) << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    if (size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0 && !WithinLimits(bigEndian(16), bigEndian(20))) {
        error = TooLarge(bigEndian(16), bigEndian(20));
        return false;
    }
    return true;
}

bool IsPng(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0;
}

// Runs `read` (ReadPng or ReadPngRows) over a fresh libpng reader of the bytes.
template <typename Read>
bool WithPngReader(const std::uint8_t* bytes, std::size_t size, std::string& error, const Read& read) {
    if (!PngHeaderWithinLimits(bytes, size, error)) return false;
    PngSource source{bytes, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, &PngError, &PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info != nullptr && read(png, info, source);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) error = source.error.empty() ? std::string(info ? "not a picture" : "out of memory") : source.error;
    return ok;
}

// PNG through libpng: zlib inflates several times faster than stb_image's own inflater, and the rows land as
// B, G, R, A straight in the image's buffer, with no second pass or copy. Every colour type and depth comes out
// as 8-bit B, G, R, A (16-bit samples keep their high byte, as stb_image gives them); a damaged chunk checksum
// is passed over, as stb_image does.
bool DecodePng(const std::uint8_t* bytes, std::size_t size, const TexelDestination& destination, std::string& error) {
    std::vector<png_bytep> rows;
    return WithPngReader(bytes, size, error, [&](png_structp png, png_infop info, PngSource& source) {
        return ReadPng(png, info, source, destination, rows);
    });
}

}  // namespace

bool DecodeImageInto(const std::uint8_t* bytes, std::size_t size, const TexelDestination& destination,
                     std::string& error) {
    if (bytes == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        error = "empty file";
        return false;
    }
    if (IsPng(bytes, size)) return DecodePng(bytes, size, destination, error);
    int width = 0, height = 0, channels = 0;
    // The size is read from the header first: a small file may claim a picture that would take gigabytes and
    // many seconds to decode.
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels)) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "not a picture";
        return false;
    }
    if (!WithinLimits(width, height)) {
        error = TooLarge(width, height);
        return false;
    }
    stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (rgba == nullptr) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "not a picture";
        return false;
    }
    std::uint8_t* texels = destination(width, height);
    if (texels == nullptr) {
        stbi_image_free(rgba);
        error = kNoDestination;
        return false;
    }
    // Red and blue change places on the way.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count * 4; i += 4) {
        texels[i] = rgba[i + 2];
        texels[i + 1] = rgba[i + 1];
        texels[i + 2] = rgba[i];
        texels[i + 3] = rgba[i + 3];
    }
    stbi_image_free(rgba);
    return true;
}

bool DecodeImage(const std::uint8_t* bytes, std::size_t size, DecodedImage& image, std::string& error) {
    image = DecodedImage{};
    const bool ok = DecodeImageInto(bytes, size, [&image](int width, int height) {
        image.bgra.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        image.width = width;
        image.height = height;
        return image.bgra.data();
    }, error);
    if (!ok) image = DecodedImage{};
    return ok;
}

bool DecodeImageRows(const std::uint8_t* bytes, std::size_t size, int rowCount, const RowSink& sink,
                     std::string& error) {
    // The interlace method is the last byte of the header chunk's data.
    constexpr std::size_t kInterlaceAt = 28;
    if (bytes != nullptr && IsPng(bytes, size) && size > kInterlaceAt && bytes[kInterlaceAt] == 0) {
        std::vector<std::uint8_t> row;
        return WithPngReader(bytes, size, error, [&](png_structp png, png_infop info, PngSource& source) {
            return ReadPngRows(png, info, source, rowCount, sink, row);
        });
    }
    // Interlaced rows, or another format: the whole picture first.
    DecodedImage image;
    if (!DecodeImage(bytes, size, image, error)) return false;
    const std::size_t pitch = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < std::min(rowCount, image.height); ++y)
        sink(image.width, image.height, y, image.bgra.data() + static_cast<std::size_t>(y) * pitch);
    return true;
}

}  // namespace Korvo::Engine
