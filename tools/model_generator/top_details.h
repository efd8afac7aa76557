// The details that tell the tops apart: the shoulder straps of the sleeveless tops and the sailor top's collar
// and scarf.
#pragma once

#include <functional>
#include <vector>

#include "body_shapes.h"

namespace model_generator {

// A sleeveless top's two straps, from the front of its neckline (see TankNeckline, `grow` the body's growth)
// up over her shoulders and down her back to the neckline behind: each `width` wide, its middle `apart` from
// her middle, a flat band lying on the round of her shoulder a little over her skin (the pieces `skin` of her
// base body in the bind pose; none: along the straps' own line). The straps follow her arms as the skin under
// them does.
void ShoulderStraps(MeshBuilder& m, const JointOf& joint, const std::vector<const MeshBuilder*>& skin, float grow,
                    float apart, float width);

// The sailor top's collar laid over the cloth `shirt` (made on the same joints): a square flap over her
// back from the neck down between the shoulder blades, running over the shoulders into a V down her front,
// where the two lapels meet on her chest; `collar`'s texture coordinates run along it (u) and from its inner
// edge out (v). Under the V a scarf's knot and its two tails go into `scarf`. Both hang on the chest and
// its bust chains as the cloth under them does. The cloth's faces the collar covers whole are left out.
void SailorCollar(MeshBuilder& collar, MeshBuilder& scarf, MeshBuilder& shirt, const JointOf& joint);

// Hangs what was made from `first` on as her skin `skin` (in the bind pose) hangs at its nearest point to each
// vertex: on the two bones that carry that point most, in their shares of it. Cloth that hangs as the skin under
// it does stays over it however she moves. With `which`, only the vertices it picks; with `height` above 1, the
// nearest point is found with heights counted that many times over distances across (the skin level with the
// cloth rather than skin below or above it that lies nearer).
void HangAsSkinUnder(MeshBuilder& m, size_t first, const MeshBuilder& skin, const std::function<bool(Vec3)>& which = {},
                     float height = 1.0f);

}  // namespace model_generator
