// Path text rules shared by the archive file system and CFile. Paths may use "\" or "/" separators, "./"
// prefixes and doubled separators. The game's own names are Shift-JIS, where a 0x5C byte can be the second
// byte of a double-byte character and is then no separator; folders that come from this system (the user's
// data folder) are UTF-8. A path that is valid UTF-8 (plain ASCII included) is read as UTF-8, any other as
// Shift-JIS: a Shift-JIS name with a double-byte character is almost never valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace Korvo::Engine {

// True for the first byte of a Shift-JIS double-byte character.
bool IsShiftJisLeadByte(unsigned char c);

// A game path as an archive key: "a/b/c", relative, with "." components and empty components dropped.
// Returns false (and the reason in `why`) for absolute paths, drive letters, ".." components and empty paths.
bool ToArchiveKey(std::string_view path, std::string* key, std::string* why);

// A game path as a POSIX path (Os::ToNativePath): Shift-JIS names converted to the system's UTF-8,
// "\" -> "/", runs of "/" folded to one, "./" segments dropped. Absolute paths stay absolute; ".." is left to
// the OS (engine-internal callers only).
std::string ToNativePath(std::string_view path);
// The same with the names kept as their bytes (Os::ToNativePathAsBytes).
std::string ToNativePathAsBytes(std::string_view path);

// ASCII letters lowered; bytes of Shift-JIS double-byte characters kept as they are. Used for case-insensitive matches.
std::string FoldCase(std::string_view text);

}  // namespace Korvo::Engine
