// stb_image_write is compiled here, once for the whole tool, with zlib writing the image data as stored
// (uncompressed) blocks. A full glyph page is 20 MB of pixels; inflating a compressed one took the game a
// quarter of a second or more the first time a text needed it, a stored one is read at memory speed. The pages
// are larger on disk (the demo's fonts about 120 MB), which is the cheaper side of the trade.
#include <zlib.h>

#include <cstdlib>

namespace {

unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    uLongf size = compressBound(uLong(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out == nullptr) return nullptr;
    if (compress2(out, &size, data, uLong(length), Z_NO_COMPRESSION) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = int(size);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
