// The shapes of the heroine's head, arms, hands and feet, shared by her base body, the limbs' pieces, the garments
// that are cut to them (hair, sleeves, gloves, tights, shoes) and the poses that put her on the floor.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

#include "mesh_builder.h"

namespace model_generator {

using JointOf = std::function<int(const char*)>;

// The bare legs' sections from the hip down, each a height and a radius: the base body's legs, the limbs'
// leg pieces and the tights are made of the same tubes face for face.
inline constexpr float kBareLegs[5][2] = {{86, 6.2f}, {76, 5.9f}, {48, 4.5f}, {28, 3.8f}, {5, 2.9f}};

// The bare leg's radius at a height, between the sections of kBareLegs.
inline float BareLegRadius(float y) {
    for (size_t k = 1; k < std::size(kBareLegs); ++k) {
        if (y < kBareLegs[k][0]) continue;
        const float t = (kBareLegs[k - 1][0] - y) / (kBareLegs[k - 1][0] - kBareLegs[k][0]);
        return kBareLegs[k - 1][1] + (kBareLegs[k][1] - kBareLegs[k - 1][1]) * t;
    }
    return kBareLegs[std::size(kBareLegs) - 1][1];
}

// Where the forearm ends in the hand (the wrist, on the forearm's line).
inline constexpr float kWristHeight = 86.3f;

// Her head: the ellipsoid of the face's skin, which the hair is laid over.
inline constexpr Vec3 kHeadMiddle{0, 152, 0}, kHeadRadii{8.6f, 10.5f, 9.3f};

// An arm from the round top of the shoulder to the wrist, `side` +1 her left, -1 her right: one smooth surface
// over the upper arm and the forearm, the elbow and the wrist hanging on the bones either side of them, so
// that it bends without a gap. For a sleeve's cloth `grow` units thicker all round at the top, `growEnd` at its
// end, and open at the cuff (`from` and `to` the places along the arm where the sleeve starts and ends, the
// shoulder's top at 0, the elbow at 25, the wrist at 48; a sleeve from the top has the shoulder's round, grown
// over it); the bare arm (grow 0) is closed.
void Arm(MeshBuilder& m, int side, const JointOf& joint, float grow = 0.0f, float from = -1.0f, float to = 48.0f,
         float growEnd = -1.0f);

// A hand at the end of the arm of `side`, `grow` units larger all round for a glove or the limbs' hand over the
// body's wrist: the palm turned toward her thigh, four fingers a little apart and curled, the thumb forward.
void Hand(MeshBuilder& m, int side, const JointOf& joint, float grow);

// The fingers of the hand of `side` (the thumb last) in the bind pose: where each leaves the palm, the ways its
// two parts run (each finger is curled a little toward the palm), its tip, its length and its radius.
struct Finger {
    Vec3 root, first, second, tip;
    float length, radius;
};
std::vector<Finger> Fingers(int side);

// A bare foot of `side` on its bone, heel to toe, its sole on the floor: the base body's, and the same faces again
// under tights and inside shoes. `grow` units larger for a shoe's upper; `cut` > 0 opens its top from the instep
// to the heel over that share of its width either side of the middle (a low shoe); `open` leaves out the faces
// whose centres it picks (a boot's upper where its shaft comes down into it).
void Foot(MeshBuilder& m, int side, const JointOf& joint, float grow = 0.0f, float cut = 0.0f,
          const std::function<bool(Vec3)>& open = {});

// A shoe's sole under the foot of `side`: the foot's outline `grow` wider, `thickness` thick at the toes and
// `heel` at the heel.
void Sole(MeshBuilder& m, int side, const JointOf& joint, float grow, float thickness, float heel);

// Lets what was made from `first` on the lower spine bend at the waist with the hips: from the hips' height up to
// a hand's breadth above the spine's joint a vertex hangs more and more on the spine, less on the pelvis, so that
// the trunk, the tops over it and their hems follow her hips when she arches or bends.
void BendAtWaist(MeshBuilder& m, size_t first, const JointOf& joint);

// Lets what was made from `first` on the chest near the shoulders follow the arms part of the way: a vertex on
// the chest's bone farther than `from` from her middle hangs more and more on its side's upper arm, up to `most`
// at `to`, so that the cloth over the shoulder stays over the arm's round when she lifts or swings her arms.
void FollowArms(MeshBuilder& m, size_t first, const JointOf& joint, float from, float to, float most);

}  // namespace model_generator
