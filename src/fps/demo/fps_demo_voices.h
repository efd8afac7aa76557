// The heroine's voices in the studio shoot: the voice players of her three poses and of the events of a take,
// each voice with its face set, and the default faces of each level. The demo job fills the task from these
// tables and the demo-media generator writes a tone of each voice's own length.
#pragma once

namespace Tavimora {

class CTaskFPS;

struct StudioVoice {
    int kind;          // the voice set: 1-3 the poses, 5 pose change, 7 level up, 8 tension, 14 down, 36-47 end
    const char* player;
    int fixed;         // 1: once per pass of her pose motion through frames 25-35; 0: at intervals
    int tension;       // 0: at every level
    const char* file;  // below "media/", without ".ogg"
    int milliseconds;  // the length of the demo tone
    const char* face;  // the first face of the voice's face set; "default" takes one of the level's
};

inline constexpr StudioVoice kStudioVoices[] = {
    {1, "stand", 0, 0, "voice/fps/studio_stand_a", 700, "default"},
    {1, "stand", 0, 0, "voice/fps/studio_stand_b", 950, "default"},
    {1, "stand_sway", 1, 1, "voice/fps/studio_sway", 500, "smile"},
    {2, "sit", 0, 0, "voice/fps/studio_sit", 800, "default"},
    {3, "lie", 0, 0, "voice/fps/studio_lie", 1200, "sleepy"},
    {5, "pose", 0, 0, "voice/fps/studio_pose", 450, "surprised"},
    {7, "levelup", 0, 0, "voice/fps/studio_levelup", 1400, "joy"},
    {8, "tension", 0, 0, "voice/fps/studio_tension", 550, "joy"},
    {14, "down", 0, 0, "voice/fps/studio_down", 1600, "tired"},
    {36, "timeup", 0, 0, "voice/fps/studio_timeup_great", 1000, "joy"},
    {37, "timeup", 0, 0, "voice/fps/studio_timeup_great", 1000, "joy"},
    {38, "timeup", 0, 0, "voice/fps/studio_timeup_good", 1050, "smile"},
    {39, "timeup", 0, 0, "voice/fps/studio_timeup_good", 1050, "smile"},
    {40, "timeup", 0, 0, "voice/fps/studio_timeup", 1150, "calm"},
    {41, "timeup", 0, 0, "voice/fps/studio_timeup", 1150, "calm"},
    {42, "rank", 0, 0, "voice/fps/studio_rank_high", 1250, "joy"},
    {43, "rank", 0, 0, "voice/fps/studio_rank_high", 1250, "joy"},
    {44, "rank", 0, 0, "voice/fps/studio_rank_high", 1250, "joy"},
    {45, "rank", 0, 0, "voice/fps/studio_rank_low", 1350, "tired"},
    {46, "rank", 0, 0, "voice/fps/studio_rank_low", 1350, "tired"},
    {47, "rank", 0, 0, "voice/fps/studio_rank_low", 1350, "tired"},
};

struct StudioDefaultFace {
    int level;
    const char* face;
};

inline constexpr StudioDefaultFace kStudioDefaultFaces[] = {
    {1, "calm"}, {1, "smile"}, {2, "smile"}, {2, "joy"}, {3, "joy"}, {3, "wink"},
};

// Adds the voice players, their face sets and the default faces to the task.
void FillStudioVoices(CTaskFPS* task);

}  // namespace Tavimora
