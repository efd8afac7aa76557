// An Ogg Vorbis file kept compressed and decoded on demand through a sliding window of samples, so that long
// music neither waits for a whole decode at load nor holds all its samples in memory.
#pragma once

#include <string>
#include <vector>

#include "sound/sound_source.h"

struct stb_vorbis;

namespace Korvo::Engine {

// Opens an Ogg Vorbis stream in memory with every allocation of the decoder taken from `arena`, which the caller
// owns: a damaged file that makes the decoder give up half-way leaves nothing behind. The arena grows until the
// decoder fits (up to a bound). Null with `error` set when the bytes are no readable stream.
stb_vorbis* OpenVorbisMemory(const std::string& bytes, std::vector<char>& arena, std::string& error);

class VorbisStream final : public SoundSource {
public:
    ~VorbisStream() override;
    // Null with `error` set when the bytes are no Ogg Vorbis stream.
    static std::unique_ptr<VorbisStream> Open(std::string bytes, std::string& error);

    const std::int16_t* Read(std::int64_t start, std::int64_t wanted, std::int64_t& available) override;

    // Frames decoded at a time.
    static constexpr int kChunkFrames = 4096;

private:
    VorbisStream() = default;
    // Decodes the next chunk at the end of the window; false at the end of the stream or on bad data.
    bool DecodeMore();
    bool SeekTo(std::int64_t frame);

    std::string bytes_;
    std::vector<char> arena_;  // the decoder's memory; the decoder lives inside it
    stb_vorbis* decoder_ = nullptr;
    std::vector<std::int16_t> window_;  // decoded frames [windowStart_, windowStart_ + window size)
    std::int64_t windowStart_ = 0;
    std::vector<short> chunk_;
};

}  // namespace Korvo::Engine
