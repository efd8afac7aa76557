// The few disk operations the file system needs: finding a file or folder whose name differs only in case
// (game content is named as on Windows, where case does not matter), opening and reading a whole file,
// creating folders.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "files/read_limits.h"

namespace Korvo::Engine {

enum class EntryKind { kFile, kFolder };

// Finds `path` (a POSIX path, relative to the working folder or absolute) on disk: the exact name first,
// then, component by component, a name that differs only in ASCII case (the smallest such name when there
// are several). Returns the path as found, or an empty string.
std::string FindOnDisk(const std::string& path, EntryKind kind, bool exactOnly);

enum class ReadResult { kNotFound, kRead, kFailed };

// No limit on the bytes read from a file.
inline constexpr std::size_t kWholeFile = static_cast<std::size_t>(-1);

// Opens `path` with the open flags `flags` and keeps it only when it is a regular file. The open never waits
// (a pipe without a writer, or a reader for a writer, would hold a blocking open for ever), and what it opened
// is looked at before anything is read from or written to it. The descriptor, or -1 with errno set and
// `notAFile` true when something other than a regular file (a pipe, a device, a folder) stands at the name.
int OpenRegularFile(const std::string& path, int flags, bool& notAFile);

// Reads the regular file at `path` (a path of this system) whole, or its first `head` bytes, into `bytes`
// (followed by one zero byte that is not part of the file). A file larger than `most` allows is not read
// (unless only its head is asked for), nor is anything that is no regular file: kFailed then, with the reason
// in `why` ("is not a file", "is too large: ..."). kNotFound when nothing is at the name.
ReadResult ReadDiskFile(const std::string& path, const ReadLimit& most, std::vector<char>* bytes, std::string& why,
                        std::size_t head = kWholeFile);

// ReadDiskFile with the limit of the file's kind (by its name), saying on stderr why a file was not read.
ReadResult ReadWholeFile(const std::string& path, std::vector<char>* bytes, std::size_t head = kWholeFile);

// Creates the folder and its missing parents; an existing folder counts as success. On failure returns
// false with the reason in `error`.
bool MakeDirectories(const std::string& path, std::string* error);

// Files of at most this size are read whole (the loader hands out sizes as int).
inline constexpr long long kMaxFileSize = 0x7FFFFFFELL;

}  // namespace Korvo::Engine
