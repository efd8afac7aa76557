// The shooting targets and their hit effects that start-up loads: simple coloured discs and bursts, so the
// demo media has every model the game asks for.
#pragma once

#include <filesystem>

namespace model_generator {

// Writes media/3d/fps/target/if_target_1..3.mdl, if_sub_target.mdl and effect_01..04.mdl.
bool WriteTargetModels(const std::filesystem::path& media);

}  // namespace model_generator
