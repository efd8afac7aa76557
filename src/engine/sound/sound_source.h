// Where a voice takes its samples from: a sound decoded whole at load, or an Ogg Vorbis stream decoded while
// it plays. Samples are interleaved 16-bit, one or two channels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Korvo::Engine {

class SoundSource {
public:
    virtual ~SoundSource() = default;

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    std::int64_t Frames() const { return frames_; }
    // Milliseconds to frames (truncating) and frames to the nearest millisecond.
    std::int64_t MsToFrames(std::int64_t ms) const { return ms * rate_ / 1000; }
    std::int64_t FramesToMs(std::int64_t frames) const { return rate_ > 0 ? (frames * 1000 + rate_ / 2) / rate_ : 0; }

    // The samples from frame `start` on: `available` gets how many frames (at most `wanted`, at least 1 when
    // start is inside the sound) follow contiguously at the result. Null with 0 at the end of the sound or
    // when the data cannot be decoded. The pointer stays valid until the next Read.
    virtual const std::int16_t* Read(std::int64_t start, std::int64_t wanted, std::int64_t& available) = 0;

protected:
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
};

// A sound decoded whole.
class DecodedSound final : public SoundSource {
public:
    DecodedSound(int rate, int channels, std::vector<std::int16_t> samples);
    const std::int16_t* Read(std::int64_t start, std::int64_t wanted, std::int64_t& available) override;

private:
    std::vector<std::int16_t> samples_;
};

// Opens the bytes of a WAV or Ogg Vorbis file (told apart by their signatures). With `stream`, an Ogg Vorbis
// file is decoded while it plays; everything else is decoded at once. Null with `error` set on failure.
std::unique_ptr<SoundSource> OpenSound(std::string bytes, bool stream, std::string& error);

}  // namespace Korvo::Engine
