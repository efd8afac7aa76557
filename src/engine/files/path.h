// Path text rules shared by the archive file system and CFile. Game paths are Shift-JIS bytes and may use
// "\" or "/" separators, "./" prefixes and doubled separators; a "\" that is the second byte of a double-byte
// character is part of the character and never a separator.
#pragma once

#include <string>
#include <string_view>

namespace Korvo::Engine {

// True for the first byte of a Shift-JIS double-byte character.
bool IsShiftJisLeadByte(unsigned char c);

// A game path as an archive key: "a/b/c", relative, with "." components and empty components dropped.
// Returns false (and the reason in `why`) for absolute paths, drive letters, ".." components and empty paths.
bool ToArchiveKey(std::string_view path, std::string* key, std::string* why);

// A game path as a POSIX path: "\" -> "/", runs of "/" folded to one, leading "./" dropped.
// Absolute paths stay absolute; ".." is left to the OS (engine-internal callers only).
std::string ToNativePath(std::string_view path);

// ASCII letters lowered; bytes of double-byte characters kept as they are. Used for case-insensitive matches.
std::string FoldCase(std::string_view text);

}  // namespace Korvo::Engine
