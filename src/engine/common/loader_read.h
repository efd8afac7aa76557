// Reading a whole file through the engine's file loader, as the managers that load media do.
#pragma once

#include <string>

#include "korvo/files.h"

namespace Korvo::Engine {

// The bytes of `path` from the archives or the disk; false with the reason in `error` ("no file loader",
// "not found", "cannot be read").
bool ReadThroughLoader(IFileLoader* loader, const std::string& path, std::string& bytes, std::string& error);

}  // namespace Korvo::Engine
