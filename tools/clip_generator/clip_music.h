// The clip's sound track: a short phrase in the demo's tones over the studio music's low tone, with the camera's
// shutter where she waves.
#pragma once

#include <vector>

namespace clip_generator {

// Mono samples (-1..1) at the rate, `milliseconds` long.
std::vector<float> ClipMusic(int sampleRate, int milliseconds);

}  // namespace clip_generator
