// The heroine's voices during a shoot: 47 voice sets (the kinds: the normal voices of the three poses and the
// events of a take), each holding named players that pick one of their voice files at random, either inside a
// frame window of her motion (fixed players) or at intervals (automatic players). Every voice streams
// "media/" + name + ".ogg" on the one voice channel and puts on the face set of the same name.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "app/object.h"

namespace Tavimora {

namespace Gamelib {
class CSound;
}

class CTaskFPS;

// What the voice players read of the shoot and how they start a voice. The voice manager serves it over the
// shooting task and its voice channel; tests serve it over a clock and a motion of their own.
class IFpsVoiceHost {
public:
    virtual unsigned GetVoiceClock() = 0;
    // The heroine's frame on her pose layer.
    virtual int GetVoiceMotionFrame() = 0;
    virtual int GetVoiceMotionType() = 0;
    virtual bool IsVoicePlaying() = 0;
    // Puts on the face set of the voice, then streams it on the voice channel.
    virtual void StartVoice(const std::string& name) = 0;

protected:
    ~IFpsVoiceHost() = default;
};

// One voice file of a player: the name below "media/" without ".ogg", whether it may cut a voice that still
// plays, and its weight in the draw.
struct VoiceEntry {
    std::string file;
    int interrupt = 0;
    unsigned weight = 0;
};

class CFpsVoicePlayBase : public CObject {
public:
    CFpsVoicePlayBase(IFpsVoiceHost* host, float probability, int fixed)
        : host_(host), probability_(probability), fixed_(fixed) {}
    // One attempt of this frame: nonzero when a voice started.
    virtual int Play() = 0;

    void AddDetail(const std::string& file, int interrupt, unsigned weight) { entries_.push_back({file, interrupt, weight}); }
    // Adds the weights of the entries to the total (once per shoot; the total is not reset first).
    void Prepare();
    // The entry of this attempt: never the last one by the draw; a walk that draws none takes the entry after
    // the last one. -1 without entries.
    int ChooseVoice();

    void SetTension(int tension) { tension_ = tension; }
    void SetMotionType(int type) { motionType_ = type; }
    int GetTension() const { return tension_; }
    int GetMotionType() const { return motionType_; }
    int IsFixed() const { return fixed_; }
    float GetProbability() const { return probability_; }
    unsigned GetTotalWeight() const { return totalWeight_; }
    int GetLastIndex() const { return lastIndex_; }
    const std::vector<VoiceEntry>& GetEntries() const { return entries_; }

protected:
    // No entries, or a motion-type condition the heroine's motion does not meet.
    bool Silent() const;
    // The probability draw of a start, seeded with the clock.
    bool DrawPasses() const;

    IFpsVoiceHost* host_;
    float probability_ = 1.0f;
    std::vector<VoiceEntry> entries_;
    int fixed_ = 0;
    int tension_ = 0;
    int motionType_ = 0;
    unsigned totalWeight_ = 0;
    int lastIndex_ = -1;
};

// Starts at most once per pass of her motion through its play window; while the frame is in its exclusion
// window, the automatic players of its set stay silent.
class CFpsVoicePlay_Fixed : public CFpsVoicePlayBase {
public:
    CFpsVoicePlay_Fixed(IFpsVoiceHost* host, float probability, int playFirst, int playLast, int excludeFirst,
                        int excludeLast)
        : CFpsVoicePlayBase(host, probability, 1),
          playFirst_(playFirst), playLast_(playLast), excludeFirst_(excludeFirst), excludeLast_(excludeLast) {}
    int Play() override;
    int GetExcludeFirst() const { return excludeFirst_; }
    int GetExcludeLast() const { return excludeLast_; }

private:
    int playFirst_, playLast_, excludeFirst_, excludeLast_;
    int armed_ = 0;
};

// Starts when its interval has passed since its last attempt; while a voice plays, the interval starts over,
// so it counts from the end of the voice.
class CFpsVoicePlay_Auto : public CFpsVoicePlayBase {
public:
    CFpsVoicePlay_Auto(IFpsVoiceHost* host, float probability, unsigned interval)
        : CFpsVoicePlayBase(host, probability, 0), interval_(interval) {}
    int Play() override;

private:
    unsigned interval_;
    unsigned last_ = 0;
};

// One voice set: its players by name and the exclusion windows of its fixed players by motion type.
class CFpsVoice : public CObject {
public:
    explicit CFpsVoice(IFpsVoiceHost* host);
    ~CFpsVoice() override { Clear(); }

    // 0; -1 when the set already has a player of that name.
    int AddFixed(const std::string& name, float probability, int playFirst, int playLast, int excludeFirst,
                 int excludeLast);
    int AddAuto(const std::string& name, float probability, unsigned interval);
    // The player of that name, null when there is none.
    CFpsVoicePlayBase* Find(const std::string& name) const;
    void Clear();
    void Prepare();
    // Not forced: the fixed players of the tension, then the automatic ones of the tension (or of any) unless
    // the frame is in an exclusion window. Forced: only the automatic players, windows ignored.
    void Play(int tension, int forced);

    unsigned GetAutoCount() const { return autoCount_; }
    unsigned GetFixedCount() const { return fixedCount_; }
    const std::map<int, std::list<std::pair<int, int>>>& GetWindows() const { return windows_; }
    const std::map<std::string, CFpsVoicePlayBase*>& GetPlayers() const { return players_; }

private:
    int Add(const std::string& name, CFpsVoicePlayBase* player);

    IFpsVoiceHost* host_;
    unsigned autoCount_ = 0, fixedCount_ = 0;
    std::map<std::string, CFpsVoicePlayBase*> players_;
    std::map<int, std::list<std::pair<int, int>>> windows_;
};

// The shoot's 47 voice sets and the voice channel (sound id 1), created with the shooting task.
class CFpsVoiceManager : public CObject, private IFpsVoiceHost {
public:
    static constexpr int kKinds = 47;

    explicit CFpsVoiceManager(CTaskFPS* owner);
    ~CFpsVoiceManager() override;

    // Empties every set.
    void ClearPlayVoice();
    int AddFixedPlayVoice(int kind, const std::string& name, float probability, int playFirst, int playLast,
                          int excludeFirst, int excludeLast);
    int AddAutoPlayVoice(int kind, const std::string& name, float probability, int interval);
    int AddPlayVoiceDetails(int kind, const std::string& name, const std::string& file, int interrupt, int weight);
    int SetPlayVoiceTension(int kind, const std::string& name, int tension);
    int SetPlayVoiceMotionType(int kind, const std::string& name, int type);
    // Sums the weights and gathers the exclusion windows of every set; the task calls it last in Init.
    int PrepareVoices();
    // An event voice: set `kind` played forced.
    void PlayVoice(int kind, int tension);
    // Streams "media/" + name + ".ogg" on the voice channel, then puts on the face set of that name.
    void PlayVoiceFile(const std::string& name);
    // The normal voices of a frame of play: the special voice near the end of a special shoot, else the set of
    // the pose with the level as tension.
    void Update(int level, int pose);
    Gamelib::CSound* GetVoiceSound() const { return voice_; }
    void ReleaseVoice();
    // The set of a kind 1..47, null for any other.
    CFpsVoice* GetSet(int kind) const;

private:
    unsigned GetVoiceClock() override;
    int GetVoiceMotionFrame() override;
    int GetVoiceMotionType() override;
    bool IsVoicePlaying() override;
    void StartVoice(const std::string& name) override;
    // Loads the voice on the channel and plays it; false when it cannot be loaded.
    bool Stream(const std::string& name);
    CFpsVoicePlayBase* FindPlayer(int kind, const std::string& name) const;

    CTaskFPS* owner_;
    std::map<int, CFpsVoice*> sets_;
    Gamelib::CSound* voice_ = nullptr;
};

}  // namespace Tavimora
