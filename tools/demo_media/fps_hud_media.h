// The demo media of the shooting HUD: the five sheets drawn from the game's own atlas table (digits, gauges,
// faces, wedges and texts legible; the frame, the clock base, the sight and the ring cells clear outside
// their drawn parts), the effect pictures, the studio shoot's captions and talk pictures, the player's own
// talk voices (WAV) and her reply voices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gamelib/atlas_row.h"

namespace FpsHudMedia {

// Writes text into a piece of an RGBA picture (width x height) at a glyph height of px pixels.
using Labeller = std::function<void(std::vector<std::uint8_t>& rgba, int width, int height, const Tavimora::AtlasRow& r,
                                    const std::string& text, float px)>;

// Draws a piece the shooting HUD and the free mode's viewfinder share (the frame with the position cursors'
// tracks, the two cursors, the zoom gauge's base, the footer) into a sheet of width x height; false for
// any other piece.
bool DrawViewfinderPiece(std::vector<std::uint8_t>& rgba, int width, int height, const Tavimora::AtlasRow& r);

// Writes the pictures and the player's voice files below the media folder; the number of failures.
int WriteHudMedia(const std::filesystem::path& media, const Labeller& label);

struct Voice {
    std::string path;  // below the media folder
    float frequency;
    int milliseconds;
};

// Her reply voices (Ogg tones, written by the generator).
std::vector<Voice> HudTones();

}  // namespace FpsHudMedia
