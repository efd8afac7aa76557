// Where the skirt chains lie in each key of her whole-body motions: over her thighs and her seat and above the
// floor, as cloth lies on her when she sits or lies down, rather than hanging from her hips as they do when she
// stands. The chains swing about that lie (their springs pull toward the animated pose).
#pragma once

#include "glb_writer.h"
#include "heroine_motions.h"

namespace model_generator {

// What she rests on in a motion besides the floor.
enum class Support { kFloor, kSeat };

// The sets' seats, in the heroine's centimetres about the root's place on the floor: the studio's box and the
// beach's log (an axis across her, at this height and depth, and its radius and half length).
struct SeatBox {
    Vec3 centre, half;
};
inline constexpr SeatBox kStudioSeat{{0, kSeatTop * 0.5f, 3}, {25, kSeatTop * 0.5f, 17}};
inline constexpr float kLogHeight = kSeatTop * 0.5f, kLogDepth = 4, kLogRadius = kSeatTop * 0.5f, kLogHalfLength = 48;

// The motion with the skirt chains' turns keyed at each of its keys, laid against the skin of `figure`'s legs
// (its objects named "body..."), the floor and, for kSeat, the seats. A motion that does not place the root
// (a layer of a few bones) is returned as it is.
MotionDesc LaySkirt(const ModelDesc& figure, MotionDesc motion, Support support);

}  // namespace model_generator
