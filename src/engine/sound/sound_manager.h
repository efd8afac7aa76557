// ISoundManager: sounds (decoded at load, or streamed) addressed by id, each with its voices. With an audio device the
// voices are mixed on SDL's audio thread; without one (headless, or no device) they advance with the
// engine clock, so play state and positions are the same on every run.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/ref_counted.h"
#include "engine_parts.h"
#include "korvo/sound.h"
#include "sound/audio_output.h"
#include "sound/sound_source.h"
#include "sound/voice.h"

namespace Korvo::Engine {

class SoundManager final : public RefCounted<ISoundManager> {
public:
    explicit SoundManager(const SoundConfig& config);

    int CreateSoundId(int low, int high) override;
    int Load(const char* path, int stream, int id, int voices, int flags) override;
    int Unload(int id) override;
    int Play(int id, int loop, int count, int start, int end, int voice) override;
    int Stop(int id, int voice) override;
    int Pause(int id, int voice) override;
    int SetVolume(int id, float volume, int voice) override;
    int IsPlaying(int id, int voice) override;
    int GetPosition(int id) override;
    int GetLevel(int id, int voice) override;

    bool HasDevice() const { return output_ != nullptr; }

    // Sound tracks that another part of the engine feeds (a movie's), kept apart from the ids the game uses:
    // mixed and timed like every other sound, one voice each, played once from a given point. AddTrack takes
    // the source and answers the track's handle (> 0); the other calls ignore a handle that names no track.
    int AddTrack(std::unique_ptr<SoundSource> source);
    void RemoveTrack(int track);
    // Plays the track from `ms` at `volume` (0..1); from a point at or past its end it does not play.
    void PlayTrack(int track, int ms, float volume);
    void StopTrack(int track);
    void SetTrackVolume(int track, float volume);
    // The track's play position in ms, -1 while it does not play.
    int GetTrackPosition(int track);

    // What the mixer would add to the next `frames` stereo frames at `rate` right now, without moving any
    // voice on: how tests listen to the mix, with a device or without.
    void PeekMix(float* out, int frames, int rate);

    // Most voices one id may have.
    static constexpr int kMaxVoices = 32;
    // GetLevel looks this many ms either side of the play position.
    static constexpr int kLevelWindowMs = 20;

private:
    struct Sound {
        std::unique_ptr<SoundSource> source;
        std::vector<Voice> voices;
        int lastVoice = 0;  // the voice GetPosition reports
    };

    ~SoundManager() override;
    bool ReadFile(const std::string& path, std::string& bytes, std::string& error);
    // Without a device: moves every playing voice on by the clock time since the last call.
    void FollowClock();
    // The voices `voice` names (-1: all); empty when the id or the voice does not exist.
    std::vector<Voice*> VoicesOf(int id, int voice);
    void MixInto(float* out, int frames, int rate);

    SoundConfig config_;
    std::mutex mutex_;
    std::map<int, Sound> sounds_;
    std::map<int, Sound> tracks_;
    int nextTrack_ = 1;
    std::set<int> handedOut_;
    std::uint32_t lastClock_ = 0;
    std::uint64_t serial_ = 0;
    std::unique_ptr<AudioOutput> output_;
};

}  // namespace Korvo::Engine
