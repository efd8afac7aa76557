// A movie's sound track: the first Vorbis stream of its Ogg file, decoded with libvorbis from the file's bytes
// while the mixer plays it (a sliding window of samples, as for streamed music), so a long movie never holds its
// whole sound decoded. Open walks the stream once to learn its length and to find damage before anything plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_source.h"

namespace Korvo::Engine {

class VorbisTrackDecoder;

class MovieSoundTrack final : public SoundSource {
public:
    enum class Found {
        kNone,     // the file has no Vorbis stream
        kSound,    // a whole, readable sound track
        kDamaged,  // the stream breaks off: `track` holds what comes before the damage, if anything
    };
    struct Opened {
        Found found = Found::kNone;
        std::unique_ptr<MovieSoundTrack> track;  // null without samples
        std::string damage;                      // what is wrong, for kDamaged
        std::int64_t damagedAtMs = 0;            // where the readable part ends, for kDamaged
    };
    // Reads the sound track of the Ogg file in `file`, which the track keeps (shared with the picture).
    static Opened Open(std::shared_ptr<const std::string> file);

    ~MovieSoundTrack() override;
    const std::int16_t* Read(std::int64_t start, std::int64_t wanted, std::int64_t& available) override;

    // The longest sound track played: the samples after it are left out (a file whose packets decode to
    // endless silence cannot keep the decoder busy for longer than this much sound).
    static constexpr int kMostSeconds = 600;

private:
    explicit MovieSoundTrack(std::shared_ptr<const std::string> file);
    // Starts decoding afresh from the beginning of the stream; false when it cannot.
    bool Restart();
    // Decodes the next packets onto the end of the window; false at the end of the track.
    bool DecodeMore();

    std::shared_ptr<const std::string> file_;
    std::unique_ptr<VorbisTrackDecoder> decoder_;
    std::vector<std::int16_t> window_;  // decoded frames [windowStart_, windowStart_ + window size)
    std::int64_t windowStart_ = 0;
    std::int64_t decodedEnd_ = 0;  // the frame the decoder stands at
};

}  // namespace Korvo::Engine
