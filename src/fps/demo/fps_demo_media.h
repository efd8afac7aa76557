// The pictures and voices the studio shoot names: its captions and its talk lines. The demo job sets them and
// the demo-media generator draws them from this same table.
#pragma once

namespace Tavimora {

inline constexpr const char* kStudioEpisodeCaption = "media/cg/sys/fps/caption/episode_studio.png";
inline constexpr const char* kStudioPlaceCaption = "media/cg/sys/fps/caption/place_studio.png";
inline constexpr int kStudioCaptionSize[2] = {200, 22};

struct StudioTalk {
    int level;
    const char* picture;  // the talk picture; its two-digit number names the player's voice file
    const char* label;    // what the demo picture shows
    const char* reply;    // her reply voice, below "media/"
};

// Two lines a level; each picture path carries one number 00..30 (media/you/voice/NN.wav).
inline constexpr StudioTalk kStudioTalks[] = {
    {1, "media/cg/sys/fps/talk/talk_a03.png", "いい表情だね", "voice/fps/talk_reply_a"},
    {1, "media/cg/sys/fps/talk/talk_b07.png", "肩の力を抜いて", "voice/fps/talk_reply_b"},
    {2, "media/cg/sys/fps/talk/talk_c12.png", "その調子！", "voice/fps/talk_reply_a"},
    {2, "media/cg/sys/fps/talk/talk_d15.png", "こっちを見て", "voice/fps/talk_reply_b"},
    {3, "media/cg/sys/fps/talk/talk_e21.png", "最高だよ", "voice/fps/talk_reply_a"},
    {3, "media/cg/sys/fps/talk/talk_f24.png", "もう一枚いこう", "voice/fps/talk_reply_b"},
};
inline constexpr int kStudioTalkSize[2] = {327, 215};

}  // namespace Tavimora
