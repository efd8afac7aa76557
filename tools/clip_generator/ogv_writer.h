// An Ogg file of one Theora picture stream and one Vorbis sound stream, as the engine's movie player reads it:
// the two streams' first pages, then their other headers, then their pages in the order of the time they end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace clip_generator {

// One picture in 4:2:0 BT.601 video range: width x height luma, then the two half-size chroma planes.
struct Picture {
    std::vector<std::uint8_t> y, cb, cr;
};

struct ClipFormat {
    int width = 0, height = 0;  // multiples of 16
    int framesPerSecond = 0;
    int sampleRate = 0;         // mono
};

// Writes the pictures and the samples (mono, -1..1) into `file`; false when it cannot be written.
bool WriteOgv(const std::filesystem::path& file, const ClipFormat& format, const std::vector<Picture>& pictures,
              const std::vector<float>& samples);

}  // namespace clip_generator
