// The largest file of each kind the file system reads whole. A size comes from an archive's directory
// or the disk before any byte is read, and an archive's directory may lie (a small pack whose entry says
// it holds 2 GiB, or a small entry that unpacks to 2 GiB): a file past the limit of its kind is refused
// with a message, and an archive entry is read in pieces as its bytes really come, so that a lying size
// costs no memory of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace Korvo::Engine {

struct ReadLimit {
    const char* kind;   // "script", "picture", ...: for the message
    std::size_t bytes;  // the most a file of the kind may hold
};

// A picture file: at most a 4096 x 4096 sheet, whatever its name (a path from a script or a model may name any
// file as a picture).
inline constexpr ReadLimit kPictureReadLimit{"picture", std::size_t(64) << 20};

// The limit for the file named `name` (its extension, in any case, says its kind; files of other kinds
// may hold up to kMaxFileSize bytes).
ReadLimit ReadLimitFor(std::string_view name);

}  // namespace Korvo::Engine
