// The few disk operations the file system needs: finding a file or folder whose name differs only in case
// (game content is named as on Windows, where case does not matter), reading a whole file, creating folders.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Korvo::Engine {

enum class EntryKind { kFile, kFolder };

// Finds `path` (a POSIX path, relative to the working folder or absolute) on disk: the exact name first,
// then, component by component, a name that differs only in ASCII case (the smallest such name when there
// are several). Returns the path as found, or an empty string.
std::string FindOnDisk(const std::string& path, EntryKind kind, bool exactOnly);

enum class ReadResult { kNotFound, kRead, kFailed };

// No limit on the bytes read from a file.
inline constexpr std::size_t kWholeFile = static_cast<std::size_t>(-1);

// Reads the whole file, or its first `limit` bytes, into `bytes` (followed by one zero byte that is not part of
// the file). kFailed comes with a message on stderr.
ReadResult ReadWholeFile(const std::string& path, std::vector<char>* bytes, std::size_t limit = kWholeFile);

// Creates the folder and its missing parents; an existing folder counts as success. On failure returns
// false with the reason in `error`.
bool MakeDirectories(const std::string& path, std::string* error);

// Files of at most this size are read whole (the loader hands out sizes as int).
inline constexpr long long kMaxFileSize = 0x7FFFFFFELL;

}  // namespace Korvo::Engine
