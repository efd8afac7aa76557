// The demo media of the story: the four cursor icons and the two sounds of the interaction mode, the
// talk-command sheet, the story's backgrounds, the pictures of the shoot's lesson and of the ending, the
// second episode's order sheet and the save list's words for the episodes, a round mask, a picture placed in
// 3-D, the heroine's voiced line, where the clip lies (tools/clip_generator draws it), and the rows of the text
// window's system sheet with the
// labels they show.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "look_draw.h"
#include "gamelib/atlas_row.h"

namespace StoryMedia {

// The rows of the "advsys" sheet with each system button named by its label, so that the drawing shows the
// label in the colour of the row's state ("skip_off" -> "スキップ_off"); the texels stay the game's.
std::vector<Tavimora::AtlasRow> LabelledAdvsysRows();

// The text-wait icons of the "advsys" sheet ("icon_0" after her lines, in her pink; "icon_1" after the
// others): a small arrow pointing down to the next line, rimmed in white so that it reads on any window.
// False for any other row.
bool DrawAdvsysPiece(DemoLook::Surface& s, const Tavimora::AtlasRow& r);

// The order sheet's paper ("sheet" of order_00.png): a request form headed "ご依頼書" with the client's stamp,
// the space below its heading left for the sheet's text. False for any other row.
bool DrawOrderSheetPiece(DemoLook::Surface& s, const Tavimora::AtlasRow& r);

// Writes the pictures below the media folder; the number of files that could not be written.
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
// The story's backgrounds: the studio, the office, a sky and the park.
inline constexpr const char* kBackground = "cg/bg/bg_studio.png";
inline constexpr const char* kRoomBackground = "cg/bg/bg_room.png";
inline constexpr const char* kSkyBackground = "cg/bg/bg_sky.png";
inline constexpr const char* kParkBackground = "cg/bg/bg_park.png";
// The ending's picture: the two of them on the beach at evening.
inline constexpr const char* kEndingPicture = "cg/ev/ev_ending01.png";
// The lesson before the first shoot: the viewfinder with a target and its ring, then what the frame shows.
inline constexpr const char* kLessonShoot = "cg/adv/lesson_shoot.png";
inline constexpr const char* kLessonHud = "cg/adv/lesson_hud.png";
inline constexpr int kLessonWidth = 512;
inline constexpr int kLessonHeight = 288;
// The second episode's order sheet: its episode tab (at the top right of the sheet's screen) and its title.
inline constexpr const char* kOrderEpisode = "cg/sys/cos/order/episode02.png";
inline constexpr const char* kOrderTitle = "cg/sys/cos/order/title02.png";
// What the save list shows of the story's episodes and save points (below cg/sys/save/).
struct SaveWords {
    const char* path;
    const char* words;
};
inline constexpr SaveWords kSaveWords[] = {
    {"episode/Episode2.png", "第2話"},
    {"point/彼女に会う前.png", "彼女に会う前"},
    {"point/夏の依頼.png", "夏の依頼"},
};
inline constexpr const char* kMask = "cg/adv/mask_round.png";
inline constexpr const char* kStar = "cg/adv/star3d.png";
inline constexpr const char* kClip = "cg/movie/ep01_clip.ogv";
// The captions of the second client's summer shoot: its episode, and the place planned for a take.
struct SummerCaption {
    const char* path;  // below the media folder
    const char* text;
};
inline constexpr SummerCaption kSummerCaptions[] = {
    {"cg/sys/fps/caption/episode_summer.png", "第2話 夏の広告"},
    {"cg/sys/fps/caption/place_beach_day.png", "海辺 昼"},
    {"cg/sys/fps/caption/place_beach_evening.png", "海辺 夕方"},
};
// The clip (tools/clip_generator writes it): 256 x 144, 24 frames a second, 72 frames.
inline constexpr int kClipWidth = 256;
inline constexpr int kClipHeight = 144;
inline constexpr int kClipFramesPerSecond = 24;
inline constexpr int kClipFrames = 72;

}  // namespace StoryMedia
