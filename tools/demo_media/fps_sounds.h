// The sounds of the shooting mode's demo: its sound effects (five shutters among them), the studio music
// and a short ready voice. Each is a tone like the system sounds.
#pragma once

namespace demo_media {

struct FpsTone {
    const char* path;  // below the media folder
    float frequency;   // Hz
    int milliseconds;
};

inline const FpsTone kFpsTones[] = {
    {"sound/se/se_sys_melody_get_love.ogg", 784.0f, 300},   {"sound/se/se_sys_melody_lost_love.ogg", 330.0f, 300},
    {"sound/se/se_camera_zoom01b.ogg", 1200.0f, 60},        {"sound/se/se_camera_zoom02a.ogg", 1250.0f, 80},
    {"sound/se/se_camera_pint.ogg", 2000.0f, 30},           {"sound/se/se_sys_target_hit.ogg", 1046.0f, 120},
    {"sound/se/se_sys_target_sub.ogg", 1318.0f, 120},       {"sound/se/se_sys_combo01.ogg", 1174.0f, 150},
    {"sound/se/se_sys_combo02.ogg", 1396.0f, 150},          {"sound/se/se_sys_timecount.ogg", 880.0f, 60},
    {"sound/se/se_sys_number_count02c.ogg", 698.0f, 400},   {"sound/se/se_sys_melody_dead.ogg", 262.0f, 500},
    {"sound/se/se_sys_result_expression.ogg", 932.0f, 100}, {"sound/se/se_sys_number_count01b.ogg", 1568.0f, 20},
    {"sound/se/se_sys_melody_result.ogg", 523.0f, 500},     {"sound/se/se_sys_selectr_move.ogg", 1480.0f, 30},
    {"sound/se/se_sys_select_decision.ogg", 659.0f, 120},   {"sound/se/se_sys_window_open02.ogg", 740.0f, 80},
    {"sound/se/se_sys_window_close02.ogg", 622.0f, 80},     {"sound/se/se_sys_title_cancel.ogg", 392.0f, 100},
    {"sound/se/se_sys_title_move.ogg", 1661.0f, 30},        {"sound/se/se_sys_bonus_in.ogg", 1760.0f, 300},
    {"sound/se/se_sys_target_sub_get02.ogg", 1975.0f, 150},
    // The five shutters the settings offer.
    {"sound/se/se_camera_shutter01a.ogg", 3000.0f, 40},     {"sound/se/se_camera_shutter01b.ogg", 3200.0f, 40},
    {"sound/se/se_camera_shutter01c.ogg", 3400.0f, 40},     {"sound/se/se_camera_shutter01d.ogg", 3600.0f, 40},
    {"sound/se/se_camera_shutter01e.ogg", 3800.0f, 40},
    // The studio music and the heroine's ready voice.
    {"sound/bgm/bgm_fps_studio.ogg", 220.0f, 4000},         {"voice/fps/studio_ready.ogg", 440.0f, 600},
    // The bonus music, long enough for its loop from 121176 to 147054 ms.
    {"sound/bgm/song04.ogg", 330.0f, 150000},
};

}  // namespace demo_media
