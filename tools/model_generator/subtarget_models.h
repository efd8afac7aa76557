// The studio shoot's sub-target: a little bird that flies across the stage, with the node its ring sits on
// and two motions (a turn, then a loop of wing beats).
#pragma once

#include <filesystem>

namespace model_generator {

// Writes <media>/3d/fps/subtarget/studio_bird.mdl and its motions; false when a file cannot be written.
bool WriteSubTargetModels(const std::filesystem::path& media);

}  // namespace model_generator
