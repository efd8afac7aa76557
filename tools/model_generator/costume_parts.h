// The heroine's wardrobe for the demo: one part file per costume of every dress-up category, with colour
// variants, the physics variant of a skirt, the high-heel leggings, the curled front hair, the extra
// costume, the skin tans and hip pictures, and the body pieces that garments hide (hip, hands, legs).
#pragma once

#include <filesystem>
#include <vector>

#include "glb_writer.h"

namespace model_generator {

// The bare legs' sections from the hip down, each a height and a radius: the base body's legs, the limbs'
// leg pieces and the tights are made of the same tubes face for face.
inline constexpr float kBareLegs[5][2] = {{86, 6.2f}, {76, 5.9f}, {48, 4.5f}, {28, 3.8f}, {5, 2.9f}};

// A bare foot at x on its bone: the base body's, and the same faces again under tights and inside shoes.
inline void BareFoot(MeshBuilder& m, float x, int joint) { m.Box({x, 3, -3}, {3.2f, 3, 7.5f}, joint); }

// A bare hand at x on its bone, `grow` units larger all round for a glove or the limbs' hand over the body's:
// at the wrist (y 80.5, where the forearm ends inside it, by the hand's widest part) the hand is wider than the
// forearm, so that the forearm's end never stands out of it in a ragged ring; it narrows to the finger tips.
inline constexpr float kWristHeight = 80.5f;
inline void BareHand(MeshBuilder& m, float x, int joint, float grow) {
    m.Ellipsoid({x, 80, 0}, {2.4f + grow, 5 + grow, 2.6f + grow}, joint, Mapping::kWrap, 12, 10);
}

// Writes the wardrobe below <media>/3d/st/lumira/ on the given skeleton; false when a file cannot be written.
bool WriteCostumeParts(const std::filesystem::path& media, const std::vector<Bone>& skeleton);

}  // namespace model_generator
