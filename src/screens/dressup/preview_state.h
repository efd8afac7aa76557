// The dress-up screen's 3-D preview of the heroine: her turn, the camera eye of the zoom and the pan offset,
// kept once for the whole run so that a screen opened again starts from the same tweens.
#pragma once

#include "gamelib/action.h"
#include "korvo/korvo.h"

namespace Tavimora {

class CUiControl;
class CUiTrackBar;

struct PreviewState {
    static constexpr int kPresetCount = 20;
    static constexpr int kForceZoom = -1000;

    Gamelib::CAction<float> yaw;             // degrees
    Gamelib::CAction<Korvo::Vector3D> eye;   // the eye of the current zoom
    Gamelib::CAction<Korvo::Vector3D> pan;   // added to the eye
    int zoom = 0;                            // 0 far .. 100 close
    Korvo::Vector3D farEye;
    Korvo::Vector3D defaultEye;
    Korvo::Vector3D targetEye;               // the close eye in use
    int pressX = 0, pressY = 0;
    CUiControl* layer = nullptr;             // owned by the screen root
    CUiTrackBar* zoomBar = nullptr;          // owned by the preview panel
    Korvo::Vector3D presets[kPresetCount];   // close eyes by category menu row
};

PreviewState& GetPreviewState();

}  // namespace Tavimora
