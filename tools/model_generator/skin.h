// Her skin as welded surfaces lofted through the joints: the trunk from the waist up into the neck, with a hole
// on each side where the arm's loft starts on the same vertices and runs through the shoulder's round, the elbow
// and the wrist into the palm; the hips branching from the waist into the two thighs; each leg through the knee
// down into the ankle. Every vertex hangs on up to two bones, blended over a few centimetres at each joint.
//
// The models keep her in pieces that garments hide (the base body, the hip, the hands, the legs' four sections);
// each piece is cut from the one surface along a ring of its vertices, so where two pieces meet they share that
// ring vertex for vertex, with the same bones and weights.
#pragma once

#include "body_shapes.h"

#include <functional>

namespace model_generator {

enum class SkinPiece {
    kBody,  // the trunk, the neck and the arms down to the wrists
    kHip,   // from the waist round the seat and the crotch to the thighs' tops
    kLeg1,  // the thighs' tops, down to 76 (what hot pants cover)
    kLeg2,  // the rest of the thighs, down to the knees' middle (48)
    kLeg3,  // the calves, down to 28
    kLeg4,  // down to the ankles, inside the hems of long pants (9.5)
    kHand,  // the palms from the wrists, and the fingers
    kFoot,  // the feet from the ankles (the base body's; shoes and tights carry them again inside)
};

// Appends the faces of `piece` (both sides of her) to `m`, with its own copies of the vertices it uses; with
// `keep`, only the faces whose centres (in the bind pose) it keeps.
void Skin(MeshBuilder& m, SkinPiece piece, const JointOf& joint, const std::function<bool(Vec3)>& keep = {});

}  // namespace model_generator
