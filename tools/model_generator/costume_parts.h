// The heroine's wardrobe for the demo: one part file per costume of every dress-up category, with colour
// variants, the physics variant of a skirt, the high-heel leggings, the curled front hair, the extra
// costume, the skin tans and hip pictures, and the body pieces that garments hide (hip, hands, legs).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "body_shapes.h"
#include "glb_writer.h"

namespace model_generator {

// The pieces of the body that garments hide (lumira_limbs.mdl): the hip, the hands, the legs' sections.
ModelDesc LimbsModel(const std::vector<Bone>& skeleton);

// The part model of one costume key of the wardrobe ("bo_pantshot"); no objects for a key it does not have.
ModelDesc WardrobeModel(const std::string& key, const std::vector<Bone>& skeleton);

// Writes a small picture all of one colour; false with a message when it cannot be written.
bool SolidPicture(const std::filesystem::path& path, int r, int g, int b);

// Writes the wardrobe below <media>/3d/st/lumira/ on the skeleton of her base model `body`, on whose skin the
// sleeveless tops' straps lie; false when a file cannot be written.
bool WriteCostumeParts(const std::filesystem::path& media, const ModelDesc& body);

}  // namespace model_generator
