// A look at a PNG picture's header without decoding it: its size, and whether the header is sound. Pictures that
// are loaded only when first shown (the font pages) are checked this way at start-up.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "korvo/files.h"

namespace Tavimora {

struct PngSize {
    unsigned width = 0;
    unsigned height = 0;
};

// The pictures the engine decodes are at most this many pixels a side.
inline constexpr unsigned kMaxPngSide = 8192;

namespace PngHeaderDetail {

inline unsigned ReadBigEndian32(const std::uint8_t* p) {
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

// The CRC-32 of PNG chunks (ISO 3309, as zlib computes it).
inline unsigned PngCrc(const std::uint8_t* bytes, std::size_t size) {
    unsigned crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace PngHeaderDetail

// The size from the header (signature, then the IHDR chunk with its CRC) at the start of `head`; an empty text,
// or what is wrong with the header (ending in a colon, for the path to follow).
inline std::string ReadPngSize(const std::uint8_t* head, std::size_t size, PngSize& png) {
    using namespace PngHeaderDetail;
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 33 || std::memcmp(head, kSignature, 8) != 0) return "the picture is no PNG picture:";
    if (ReadBigEndian32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return "the picture's PNG header is damaged:";
    if (ReadBigEndian32(head + 29) != PngCrc(head + 12, 17)) return "the picture's PNG header is damaged:";
    png.width = ReadBigEndian32(head + 16);
    png.height = ReadBigEndian32(head + 20);
    if (png.width == 0 || png.height == 0 || png.width > kMaxPngSide || png.height > kMaxPngSide)
        return "the picture's size is out of range:";
    return {};
}

// As ReadPngSize, on the head of the file at `path`.
inline std::string ReadPngFileSize(Korvo::IFileLoader* loader, const char* path, PngSize& png) {
    Korvo::IFileData* head = loader ? loader->Open(path, Korvo::IFileLoader::kOpenHead) : nullptr;
    if (!head) return "cannot read the picture";
    std::string fault = ReadPngSize(reinterpret_cast<const std::uint8_t*>(head->GetData()),
                                    std::size_t(std::max(head->GetSize(), 0)), png);
    head->Release();
    return fault;
}

}  // namespace Tavimora
