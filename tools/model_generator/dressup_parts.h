// The part files and colour pictures of the demo wardrobe's costumes that have no shape of their own: each
// such costume's model is a copy of its shape's part file, and every colour gets a picture of its own.
#pragma once

#include <filesystem>

namespace model_generator {

// Run after the shaped parts are written; false when a file cannot be written.
bool WriteDressupParts(const std::filesystem::path& media);

}  // namespace model_generator
