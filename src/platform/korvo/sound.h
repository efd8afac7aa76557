// Sounds addressed by integer id. Id 0 carries music, id 1 the heroine's voice channel.
#pragma once

#include "interface.h"

namespace Korvo {

class ISoundManager : public IInterface {
public:
    // A fresh id in [low, high] not in use.
    virtual int CreateSoundId(int low, int high) = 0;
    // Loads a WAV or Ogg Vorbis file into the id with `voices` voices; stream nonzero decodes while playing.
    virtual int Load(const char* path, int stream, int id, int voices, int flags) = 0;
    virtual int Unload(int id) = 0;
    // loop nonzero repeats; start/end are the loop points in ms (0, 0: the whole file). voice -1 picks a free one.
    virtual int Play(int id, int loop, int count, int start, int end, int voice) = 0;
    virtual int Stop(int id, int voice) = 0;
    virtual int Pause(int id, int voice) = 0;
    // 0..1; voice -1 sets every voice.
    virtual int SetVolume(int id, float volume, int voice) = 0;
    // Nonzero while the voice (any voice for -1) plays.
    virtual int IsPlaying(int id, int voice) = 0;
    // Play position in ms.
    virtual int GetPosition(int id) = 0;
    // Loudness at the play position: 16-bit peak amplitude, 0..32767.
    virtual int GetLevel(int id, int voice) = 0;
};

}  // namespace Korvo
