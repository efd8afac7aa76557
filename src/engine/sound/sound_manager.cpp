/*
 * Plays loaded sounds and separate one-voice tracks, each a source with the voices that read it.
 * With an audio device, its thread calls MixInto; without one, FollowClock moves the voices by the
 * time elapsed on the configured clock, so playback still advances. The audio thread and the
 * callers share the maps and voices, so methods that touch them take mutex_ first, while
 * FollowClock and VoicesOf count on their caller holding it.
 */
#include "sound/sound_manager.h"
#include "os/os.h"
#include "common/loader_read.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "common/faults.h"

namespace Korvo::Engine {

namespace {
// A volume as the voices keep it: 0..1, anything that is not a number silent.
float VoiceVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }
}  // namespace

SoundManager::SoundManager(const SoundConfig& config) : config_(config) {
    // Without the engine clock, sounds without a device follow real time.
    if (!config_.clock) config_.clock = [] { return static_cast<std::uint32_t>(SDL_GetTicks()); };
    lastClock_ = config_.clock();
    if (config_.withDevice) {
        auto output = std::make_unique<AudioOutput>();
        // output_ stays null when opening fails, and that null is what puts the voices on the
        // clock.
        if (output->Open([this](float* out, int frames, int rate) { MixInto(out, frames, rate); })) {
            output_ = std::move(output);
        }
    }
}

SoundManager::~SoundManager() {
    // The audio thread stops before the sounds it reads go away.
    output_.reset();
}

void SoundManager::MixInto(float* out, int frames, int rate) {
    std::lock_guard lock(mutex_);
    for (std::map<int, Sound>* sounds : {&sounds_, &tracks_}) {
        for (auto& [id, sound] : *sounds) {
            for (Voice& v : sound.voices) {
                if (v.IsPlaying()) v.Mix(*sound.source, out, frames, rate);
            }
        }
    }
}

// Mixes copies of the voices, so listening here does not move the positions of the real ones.
void SoundManager::PeekMix(float* out, int frames, int rate) {
    std::lock_guard lock(mutex_);
    FollowClock();
    for (std::map<int, Sound>* sounds : {&sounds_, &tracks_}) {
        for (auto& [id, sound] : *sounds) {
            for (const Voice& v : sound.voices) {
                Voice copy = v;
                if (copy.IsPlaying()) copy.Mix(*sound.source, out, frames, rate);
            }
        }
    }
}

// Does nothing with a device, whose callback moves the voices instead. The unsigned subtraction
// survives the clock's wrap: from 4294967290 to 10 is 16 ms.
void SoundManager::FollowClock() {
    if (output_ != nullptr) return;
    const std::uint32_t now = config_.clock();
    const std::uint32_t elapsed = now - lastClock_;
    lastClock_ = now;
    if (elapsed == 0) return;
    for (std::map<int, Sound>* sounds : {&sounds_, &tracks_}) {
        for (auto& [id, sound] : *sounds) {
            for (Voice& v : sound.voices) v.AdvanceMs(*sound.source, elapsed);
        }
    }
}

// A negative voice names all of them; an unknown id or a voice past the end gives an empty list.
// The pointers reach into the sound's own vector, so they are good only while mutex_ is held: Load
// may refill it and Unload drop it.
std::vector<Voice*> SoundManager::VoicesOf(int id, int voice) {
    std::vector<Voice*> out;
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return out;
    std::vector<Voice>& voices = it->second.voices;
    if (voice < 0) {
        for (Voice& v : voices) out.push_back(&v);
    } else if (voice < int(voices.size())) {
        out.push_back(&voices[voice]);
    }
    return out;
}

// Hands out the lowest id in the range, ends included and given in either order, that is neither
// loaded nor already handed out. It stays reserved until Unload, even if nothing is ever loaded
// under it. INT_MIN means the range is full.
int SoundManager::CreateSoundId(int low, int high) {
    std::lock_guard lock(mutex_);
    if (low > high) std::swap(low, high);
    // Counts in a wider type, since an int could not pass a high of INT_MAX to end the loop.
    for (long long id = low; id <= high; ++id) {
        const int candidate = static_cast<int>(id);
        if (handedOut_.count(candidate) == 0 && sounds_.count(candidate) == 0) {
            handedOut_.insert(candidate);
            return candidate;
        }
    }
    std::fprintf(stderr, "sound: every id in [%d, %d] is in use\n", low, high);
    return INT_MIN;
}

bool SoundManager::ReadFile(const std::string& path, std::string& bytes, std::string& error) {
    return ReadThroughLoader(config_.loader, path, bytes, error);
}

// Reads and opens the file before taking mutex_, so slow work does not hold up the audio thread. A
// failed load returns -1 and leaves whatever was under the id; a good one replaces its source and
// voices together.
int SoundManager::Load(const char* path, int stream, int id, int voices, int /*flags*/) {
    const std::string name = path != nullptr ? path : "";
    if (ShouldFail("Load", name)) {
        std::fprintf(stderr, "sound: cannot load %s (injected fault)\n", Os::ConsoleText(name).c_str());
        return -1;
    }
    std::string bytes, error;
    std::unique_ptr<SoundSource> source;
    if (name.empty()) {
        error = "no name";
    } else if (ReadFile(name, bytes, error)) {
        source = OpenSound(std::move(bytes), stream != 0, error);
    }
    if (source == nullptr) {
        std::fprintf(stderr, "sound: cannot load %s: %s\n", Os::ConsoleText(name).c_str(), error.c_str());
        return -1;
    }
    if (voices < 1 || voices > kMaxVoices) {
        std::fprintf(stderr, "sound: %s: %d voices asked, %d given\n", Os::ConsoleText(name).c_str(), voices,
                     std::clamp(voices, 1, kMaxVoices));
        voices = std::clamp(voices, 1, kMaxVoices);
    }
    if (stream != 0 && voices > 1) {
        // A stream decodes in one place at a time.
        std::fprintf(stderr, "sound: %s: a streamed sound has one voice\n", Os::ConsoleText(name).c_str());
        voices = 1;
    }
    std::lock_guard lock(mutex_);
    FollowClock();
    Sound& sound = sounds_[id];
    sound.source = std::move(source);
    sound.voices.assign(static_cast<std::size_t>(voices), Voice{});
    // GetPosition indexes the voices with this, and the new list may be shorter than the old.
    sound.lastVoice = 0;
    return 0;
}

// Even when nothing was loaded and the result is -1, the id becomes free for CreateSoundId again.
int SoundManager::Unload(int id) {
    std::lock_guard lock(mutex_);
    handedOut_.erase(id);
    return sounds_.erase(id) != 0 ? 0 : -1;
}

int SoundManager::Play(int id, int loop, int count, int start, int end, int voice) {
    std::lock_guard lock(mutex_);
    // Without this, the new voice would later be moved on by time from before it started.
    FollowClock();
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return -1;
    Sound& sound = it->second;
    if (voice < 0) {
        // A free voice, else the one started longest ago.
        auto free = std::find_if(sound.voices.begin(), sound.voices.end(),
                                 [](const Voice& v) { return v.state == Voice::State::kStopped; });
        if (free == sound.voices.end()) {
            free = std::min_element(sound.voices.begin(), sound.voices.end(),
                                    [](const Voice& a, const Voice& b) { return a.startSerial < b.startSerial; });
        }
        voice = int(free - sound.voices.begin());
    }
    if (voice >= int(sound.voices.size())) return -1;
    Voice& v = sound.voices[voice];
    sound.lastVoice = voice;
    // The loop, count, start and end arguments are ignored here. A paused voice is not free, but
    // it can be picked as the oldest: a paused one-voice sound resumes even when no voice is
    // named.
    if (v.state == Voice::State::kPaused) {
        // Play after Pause resumes where the voice stopped.
        v.state = Voice::State::kPlaying;
        return 0;
    }
    v.Start(*sound.source, loop != 0, count, start, end);
    v.startSerial = ++serial_;
    return 0;
}

int SoundManager::Stop(int id, int voice) {
    std::lock_guard lock(mutex_);
    FollowClock();
    const std::vector<Voice*> voices = VoicesOf(id, voice);
    for (Voice* v : voices) v->Stop();
    return voices.empty() ? -1 : 0;
}

int SoundManager::Pause(int id, int voice) {
    std::lock_guard lock(mutex_);
    FollowClock();
    const std::vector<Voice*> voices = VoicesOf(id, voice);
    for (Voice* v : voices) {
        // A stopped voice is left alone; marked paused, it would make the next Play resume it
        // instead of starting afresh.
        if (v->IsPlaying()) v->state = Voice::State::kPaused;
    }
    return voices.empty() ? -1 : 0;
}

int SoundManager::SetVolume(int id, float volume, int voice) {
    const float clamped = VoiceVolume(volume);
    std::lock_guard lock(mutex_);
    const std::vector<Voice*> voices = VoicesOf(id, voice);
    for (Voice* v : voices) v->volume = clamped;
    return voices.empty() ? -1 : 0;
}

int SoundManager::IsPlaying(int id, int voice) {
    std::lock_guard lock(mutex_);
    FollowClock();
    const std::vector<Voice*> voices = VoicesOf(id, voice);
    return std::any_of(voices.begin(), voices.end(), [](const Voice* v) { return v->IsPlaying(); }) ? 1 : 0;
}

// Answers for the voice Play used last. A paused voice reports where it waits; a stopped one and
// an unknown id both give 0.
int SoundManager::GetPosition(int id) {
    std::lock_guard lock(mutex_);
    FollowClock();
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return 0;
    const Voice& v = it->second.voices[it->second.lastVoice];
    if (v.state == Voice::State::kStopped) return 0;
    return static_cast<int>(it->second.source->FramesToMs(v.position));
}

int SoundManager::GetLevel(int id, int voice) {
    std::lock_guard lock(mutex_);
    FollowClock();
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return 0;
    SoundSource& source = *it->second.source;
    int level = 0;
    for (const Voice* v : VoicesOf(id, voice)) {
        // The loudest single voice counts, not the sum: peaks of 300 and 500 give 500.
        if (v->IsPlaying()) level = std::max(level, v->Peak(source, source.MsToFrames(kLevelWindowMs)));
    }
    return level;
}

// Tracks have their own map and numbers, so they cannot collide with sound ids, and the methods
// that take a sound id do not reach them.
int SoundManager::AddTrack(std::unique_ptr<SoundSource> source) {
    if (source == nullptr) return 0;
    std::lock_guard lock(mutex_);
    FollowClock();
    const int track = nextTrack_++;
    Sound& sound = tracks_[track];
    sound.source = std::move(source);
    sound.voices.assign(1, Voice{});
    return track;
}

void SoundManager::RemoveTrack(int track) {
    std::lock_guard lock(mutex_);
    tracks_.erase(track);
}

// Starts the track's one voice over even while it plays. A negative ms or one at or past the end
// silences it: on a 5000 ms track, 5000 stops it and 4000 plays the last second.
void SoundManager::PlayTrack(int track, int ms, float volume) {
    std::lock_guard lock(mutex_);
    FollowClock();
    auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    const SoundSource& source = *it->second.source;
    Voice& v = it->second.voices.front();
    v.volume = VoiceVolume(volume);
    if (ms < 0 || source.MsToFrames(ms) >= source.Frames()) {
        v.Stop();
        return;
    }
    // Once, from `ms` to the end (a start of 0 and an end of 0 name the whole file).
    v.Start(source, false, -1, ms, 0);
    v.startSerial = ++serial_;
}

void SoundManager::StopTrack(int track) {
    std::lock_guard lock(mutex_);
    FollowClock();
    auto it = tracks_.find(track);
    if (it != tracks_.end()) it->second.voices.front().Stop();
}

void SoundManager::SetTrackVolume(int track, float volume) {
    std::lock_guard lock(mutex_);
    auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    it->second.voices.front().volume = VoiceVolume(volume);
}

int SoundManager::GetTrackPosition(int track) {
    std::lock_guard lock(mutex_);
    FollowClock();
    auto it = tracks_.find(track);
    if (it == tracks_.end()) return -1;
    const Voice& v = it->second.voices.front();
    // An unknown or silent track gives -1, since 0 is a real position.
    if (!v.IsPlaying()) return -1;
    return static_cast<int>(it->second.source->FramesToMs(v.position));
}

ISoundManager* CreateSoundManager(const SoundConfig& config) { return new SoundManager(config); }

}  // namespace Korvo::Engine
