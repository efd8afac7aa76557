// stb_image_write, compiled (static) into the test that includes it, with a sink that collects what it writes.
#pragma once

#include <cstddef>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace graphics_test {

// The write callback of stbi_write_*_to_func: appends the bytes to the std::string given as the context.
inline void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace graphics_test
