// Reading a whole file through the engine's file loader, as the managers that load media do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "korvo/files.h"

namespace Korvo::Engine {

// The bytes of `path` from the archives or the disk; false with the reason in `error` ("no file loader",
// "not found", "cannot be read").
bool ReadThroughLoader(IFileLoader* loader, const std::string& path, std::string& bytes, std::string& error);

// The same, handing the loader's own buffer to `use` (valid only during the call) instead of a copy; answers
// what `use` answers.
using LoaderBytesUse = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;
bool ReadThroughLoader(IFileLoader* loader, const std::string& path, const LoaderBytesUse& use, std::string& error);

}  // namespace Korvo::Engine
