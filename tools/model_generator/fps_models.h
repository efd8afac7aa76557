// The photo studio of the shooting-mode demo: the target box with its anchor nodes and motions, the
// heroine's studio motions, the camera flights, and the stage (floor, backdrop, a prop and a collision box).
#pragma once

#include <filesystem>
#include <vector>

#include "glb_writer.h"

namespace model_generator {

// Writes below <media>/3d/fps/ on the heroine's skeleton; false when a file cannot be written.
bool WriteFpsModels(const std::filesystem::path& media, const std::vector<Bone>& heroineSkeleton);

}  // namespace model_generator
