// The demo media of the dress-up screen: its five sheets and the position sheet drawn from the screen's own
// atlas tables, the pictures it loads as files (background base, help pictures, client fallbacks, the
// free-play button), the wardrobe's name, thumbnail, text, design and colour pictures, and its sounds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace DressupMedia {

// Writes every picture below the media folder; the number of files that could not be written.
int WriteDressupPictures(const std::filesystem::path& media);

struct Tone {
    std::string path;  // below the media folder
    float frequency;   // Hz
    int milliseconds;
};
// The screen's sound effects "se_sys_cos_*" (those start-up loads are written with the system sounds).
std::vector<Tone> DressupTones();

}  // namespace DressupMedia
