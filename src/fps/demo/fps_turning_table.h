// The demo shoots' turning table: how far the view turns for a frame's mouse movement. Each frame adds the speed
// of the highest step the movement reaches to the turn, which then slows by a quarter a frame, so a steady hand
// turns the view four times the speed a frame. The speeds grow in proportion to the steps: one distance of hand
// turns the view the same at any speed (about 0.1 degree a pixel at the steps, no less than two thirds of it
// between them), a slow hand aims finely and a fast one turns further in the same time. The demo index sets it
// and the demo media generator writes it into the scenario's media/script/turning_table.nut, which the
// scenario's shoots set.
#pragma once

namespace Tavimora {

struct TurningStep {
    int threshold;  // pixels of movement in one frame
    float speed;    // degrees a frame added to the turn
};

// Every pixel of a steady hand turns the view four times this, in degrees.
inline constexpr float kTurnSpeedPerPixel = 0.025f;

// Entry 0 is the dead zone: any movement at all turns the view.
inline constexpr TurningStep kDemoTurningTable[] = {
    {0, 0.0f},
    {1, 1 * kTurnSpeedPerPixel},     {2, 2 * kTurnSpeedPerPixel},     {3, 3 * kTurnSpeedPerPixel},
    {4, 4 * kTurnSpeedPerPixel},     {6, 6 * kTurnSpeedPerPixel},     {8, 8 * kTurnSpeedPerPixel},
    {12, 12 * kTurnSpeedPerPixel},   {16, 16 * kTurnSpeedPerPixel},   {24, 24 * kTurnSpeedPerPixel},
    {32, 32 * kTurnSpeedPerPixel},   {48, 48 * kTurnSpeedPerPixel},   {64, 64 * kTurnSpeedPerPixel},
    {96, 96 * kTurnSpeedPerPixel},   {128, 128 * kTurnSpeedPerPixel}, {192, 192 * kTurnSpeedPerPixel},
};

// The scenario script that sets the table, below the media folder.
inline constexpr const char* kTurningTableScript = "script/turning_table.nut";

}  // namespace Tavimora
