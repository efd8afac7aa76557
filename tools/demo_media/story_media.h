// The demo media of the story scene: the four cursor icons and the two sounds of the interaction mode, the
// talk-command sheet, a background, a round mask, a picture placed in 3-D, the heroine's voiced line and a
// short Theora clip.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace StoryMedia {

// Writes the pictures and the clip below the media folder; the number of files that could not be written.
int WriteStoryPictures(const std::filesystem::path& media);

struct Tone {
    std::string path;  // below the media folder
    float frequency;   // Hz
    int milliseconds;
};
// The interaction mode's sounds and the voiced line.
std::vector<Tone> StoryTones();

// Where the game finds them.
inline constexpr const char* kTalkSheet = "cg/adv/talk_commands.png";
inline constexpr const char* kBackground = "cg/bg/bg_studio.png";
inline constexpr const char* kMask = "cg/adv/mask_round.png";
inline constexpr const char* kStar = "cg/adv/star3d.png";
inline constexpr const char* kClip = "cg/movie/ep01_clip.ogv";
// The clip: 256 x 144, 30 frames a second, 90 frames.
inline constexpr int kClipWidth = 256;
inline constexpr int kClipHeight = 144;
inline constexpr int kClipFrames = 90;

}  // namespace StoryMedia
