// The units of the demo's 3-D content, shared by the model generator, the story's clip generator, the shooting
// demo and the tests. Header-only, like the demo wardrobe.
#pragma once

namespace Tavimora::Demo {

// The demo heroine's model unit. The model generator describes her in centimetres and writes her files at this
// many units to the centimetre: at the 1/100 at which the dress-up preview and the shooting stage draw her she
// stands 15.7 units tall, her head at the height of the preview's head views (14.2), her hips at its bottoms
// view (8.4) and her feet in its shoes view (2.4), and its far eye (48.8 units from her) shows all of her.
// Everything else the generator writes is described in centimetres as well (the collision boxes, drawn at 1/10,
// in decimetres; the camera flights, drawn as they are, in metres) and written at the same rate, so that the
// sets around her keep to her scale.
inline constexpr float kModelUnitsPerCentimetre = 9.5f;

// The shooting stage's world, where she and the sets are drawn at 1/100: a metre of the set is this many units.
inline constexpr float kStageUnitsPerMetre = kModelUnitsPerCentimetre * 100.0f * 0.01f;

// The story's scenes (and its clip) are in centimetres: they draw her at this scale.
inline constexpr float kStoryScale = 1.0f / kModelUnitsPerCentimetre;

}  // namespace Tavimora::Demo
