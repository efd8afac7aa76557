#include "clip_music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace clip_generator {

namespace {

// One tone as the demo writes its sounds: a sine at the level, with a linear attack and release of 5 ms.
struct Tone {
    int startMs, lengthMs;
    float frequency;  // Hz
    float level;
};

// The demo's pitches: the title's decision (523 Hz), the dress-up's finish (660) and request (784), the yes
// of the dialog (880), the choice's click (1047), the studio music (220) and the first shutter (3000).
constexpr float kStudio = 220.0f, kShutter = 3000.0f;
constexpr Tone kPhrase[] = {
    {0, 300, 523.0f, 0.28f},    {300, 300, 660.0f, 0.28f},  {600, 300, 784.0f, 0.28f},
    {900, 500, 1047.0f, 0.24f}, {1500, 400, 880.0f, 0.26f}, {1900, 300, 784.0f, 0.28f},
    {2200, 300, 660.0f, 0.28f}, {2500, 500, 523.0f, 0.28f},
};
// The shutter as she waves, and the studio's tone under it all, faded in and out.
constexpr Tone kShutterClick{1400, 40, kShutter, 0.22f};
constexpr float kStudioLevel = 0.16f;
constexpr int kStudioFadeMs = 300;
constexpr float kTwoPi = 6.2831853f;

void AddTone(std::vector<float>& out, int rate, const Tone& t) {
    const int first = int(std::int64_t(rate) * t.startMs / 1000);
    const int frames = int(std::int64_t(rate) * t.lengthMs / 1000);
    const int ramp = rate / 200;
    for (int i = 0; i < frames && first + i < int(out.size()); ++i) {
        float envelope = 1.0f;
        if (i < ramp) envelope = float(i) / float(ramp);
        if (frames - i < ramp) envelope = float(frames - i) / float(ramp);
        out[std::size_t(first + i)] +=
            t.level * envelope * std::sin(kTwoPi * t.frequency * float(i % rate) / float(rate));
    }
}

}  // namespace

std::vector<float> ClipMusic(int sampleRate, int milliseconds) {
    std::vector<float> out(std::size_t(std::int64_t(sampleRate) * milliseconds / 1000), 0.0f);
    const int frames = int(out.size());
    const int fade = int(std::int64_t(sampleRate) * kStudioFadeMs / 1000);
    for (int i = 0; i < frames; ++i) {
        const float envelope = std::min({1.0f, float(i) / float(fade), float(frames - i) / float(fade)});
        out[std::size_t(i)] =
            kStudioLevel * envelope * std::sin(kTwoPi * kStudio * float(i % sampleRate) / float(sampleRate));
    }
    for (const Tone& t : kPhrase) AddTone(out, sampleRate, t);
    AddTone(out, sampleRate, kShutterClick);
    return out;
}

}  // namespace clip_generator
