// Sound files (WAV in any format SDL reads, Ogg Vorbis) decoded to interleaved 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Korvo::Engine {

struct PcmSound {
    int rate = 0;      // frames per second
    int channels = 0;  // 1 or 2
    std::vector<std::int16_t> samples;  // interleaved

    std::int64_t Frames() const { return channels > 0 ? std::int64_t(samples.size()) / channels : 0; }
    // Milliseconds to frames (truncating) and frames to the nearest millisecond.
    std::int64_t MsToFrames(std::int64_t ms) const { return ms * rate / 1000; }
    std::int64_t FramesToMs(std::int64_t frames) const { return rate > 0 ? (frames * 1000 + rate / 2) / rate : 0; }
};

// Recognises the format by its signature ("RIFF...WAVE" or "OggS"). False with `error` set otherwise.
// Files with more than two channels keep their first two.
bool DecodeSound(const std::uint8_t* bytes, std::size_t size, PcmSound& sound, std::string& error);

}  // namespace Korvo::Engine
