// The demo media of the free shooting mode: its two sheets drawn from the game's own tables (the frame and the
// clock base clear inside), the place pictures of the seven places, and the text pictures of every pose and
// talk entry.
#pragma once

#include <filesystem>

#include "fps_hud_media.h"

namespace FpsFreeMedia {

// Writes the pictures below the media folder; the number of failures.
int WriteFreeMedia(const std::filesystem::path& media, const FpsHudMedia::Labeller& label);

}  // namespace FpsFreeMedia
