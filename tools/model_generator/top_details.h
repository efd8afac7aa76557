// The details that tell the tops apart: the shoulder straps of the sleeveless tops and the sailor top's collar
// and scarf.
#pragma once

#include <functional>
#include <vector>

#include "body_shapes.h"

namespace model_generator {

// The round of a sleeveless body's chest `grow` larger than hers (see Torso): its middle and its radii. The
// straps come down onto it at the neckline.
inline constexpr Vec3 kChestMiddle{0, 124.0f, -0.5f};
inline constexpr Vec3 ChestRadii(float grow) { return {11.7f + grow * 0.75f, 12.8f + grow, 9.3f + grow}; }

// A sleeveless top's two straps, from the front of its neckline (see TankNeckline, `grow` the body's growth)
// up over her shoulders and down her back to the neckline behind: each `width` wide, its middle `apart` from
// her middle, a flat band lying on the round of her shoulder a little over her skin (the pieces `skin` of her
// base body in the bind pose; none: along the straps' own line), open at its ends, which come down into the
// neckline along the slope of the body's cloth. The straps follow her arms as the skin under them does.
void ShoulderStraps(MeshBuilder& m, const JointOf& joint, const std::vector<const MeshBuilder*>& skin, float grow,
                    float apart, float width);

// A point of a collar's inner edge and the point of its outer edge across from it.
struct CollarEdge {
    Vec3 inner, outer;
};

// The edges `left` of a collar's half on her left, from her front round to the middle of her back (or the other
// way), and after them the same points mirrored onto her right, back to the start: the whole collar round her neck.
std::vector<CollarEdge> RoundTheNeck(const std::vector<CollarEdge>& left);

// A collar laid over cloth: its inner face's points (rows from its inner edge out), how many to a row and the
// point inside her the rays went out from.
struct LaidCollar {
    std::vector<Vec3> under;
    size_t columns;
    Vec3 centre;
};

// Lays a collar over the cloth `shirt` (made on the same joints) into `collar`: a closed plate `thickness` thick
// through the points of `edges` in turn, each laid `clearance` off the cloth where the ray from `centre` through
// it leaves the cloth; its texture coordinates run along it (u) and from its inner edge out (v). It hangs on the
// chest and its bust chains, and near the shoulders a little on the arms, as the cloth under it does.
LaidCollar LayCollar(MeshBuilder& collar, const MeshBuilder& shirt, const JointOf& joint,
                     const std::vector<CollarEdge>& edges, Vec3 centre, float clearance, float thickness);

// Leaves out the faces of the cloth `shirt` that the collar `laid` over it covers whole inside its inner and outer
// edges, and, when `finer`, cuts those it covers in part finer first: drawn in the order of their centres' depth
// alone, they came through it in shards. Under its edges, where one may look in under it, the cloth stays.
void LeaveOutUnder(MeshBuilder& shirt, const LaidCollar& laid, bool finer = true);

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

// The points of a plate from `first` on that lie across from each other (its outer and inner faces and its edges,
// which share their texture coordinates, see LayCollar) hang alike, as the first of them does: hanging each as
// the skin nearest it, its faces parted or crossed and its thin edges turned over as she moved.
void HangAcrossAlike(MeshBuilder& m, size_t first);

// Her skin's piece kBody in the bind pose (made once), which the cloth and the details on it hang as.
const MeshBuilder& BodySkin(const JointOf& joint);
// BodySkin without the arms from the shoulder's round on (the faces with a corner hanging first on an arm's bone):
// her trunk and neck, whose skin takes the arms on only part of the way round the armholes.
const MeshBuilder& TrunkSkin(const JointOf& joint);

}  // namespace model_generator
