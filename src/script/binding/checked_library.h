#pragma once
// Checked versions of the library functions through which one script statement could bring the
// game down, put in place of the originals in every VM SquirrelContext::Init opens.
//
// Each checked function looks at its arguments and either refuses the call with a script error
// (which ends the script like any other, and the story goes on) or calls the original function,
// kept as the checked closure's free variable where no script can reach it:
//
//   array(n [, fill]), array.resize(n [, fill])   n from 0 up to what the memory budget still holds
//   blob(n), blob.resize(n)                       the same, in bytes (a blob made smaller is never refused)
//   blob.readblob(n), file.readblob(n)            likewise, no more than a blob holds (the library reads into
//                                                 a scratch copy too)
//   blob.writeblob(b), blob.writen(v, format)     every write that grows a blob, through any stream class:
//                                                 refused only when not even a buffer of just the bytes it
//                                                 needs fits what the budget still holds (the blob is grown
//                                                 to that first when the library's doubling would not fit);
//                                                 a blob written into itself is copied first (the library
//                                                 would read it from the buffer it has just left)
//   array.filter(f)                               each element kept that would grow the result has the larger
//                                                 array fit what the budget still holds
//   newthread(f)                                  f must be a script function: the library reads a
//                                                 native one as if it were a script function
//   thread.call(...)                              only a thread that is idle: calling a suspended or
//                                                 running thread starts a second call on its stack
//   compilestring(text), loadfile(path), dofile(path)
//                                                 texts no deeper than the compiler's stack allows
//                                                 (source_nesting.h); no compiled byte code, only
//                                                 regular files of at most kScriptFileLimit bytes
//                                                 (every text compiled is watched: watched_source.h)
//   file(path, mode), writeclosuretofile(path, f) only a regular file or none yet: opening a pipe waits
//                                                 for its other end
//   file.readn(format), file.readblob(n)          only from a regular file: standard input, a pipe or a
//                                                 device may keep the read waiting for ever
//   setdebughook(f)                               always refused: the game's debug hook watches the
//                                                 script's time and memory (the script host's budget)
//   format(f, ...), split(text, separators), escape(text)
//                                                 only when the text they build (format: as the library
//                                                 sizes it, from the format and the texts it takes;
//                                                 split: the array and its pieces; escape: the library's
//                                                 four bytes for every byte) fits what the budget still
//                                                 holds (string_budget.h)
//
// The memory budget is ScriptMemory's (script_memory.h). The class regexp gets a matcher that can be stopped
// (checked_regexp.h).

#include <squirrel.h>

#include <cstddef>
#include <string>

namespace Tavimora::SquirrelBind {

// Script files read by loadfile and dofile.
inline constexpr std::size_t kScriptFileLimit = std::size_t(16) << 20;

// Replaces the functions listed above in the VM's root table, its default delegates and its library
// classes. Call once, right after registering the standard libraries, before any script runs.
void InstallCheckedLibrary(HSQUIRRELVM vm);

// Empty when the script file at `path` may be handed to the library's loader (or cannot be opened,
// which the loader reports); else why not: no regular file (a device would keep the loader reading),
// larger than kScriptFileLimit, compiled byte code (which the loader would run unchecked), or nested
// too deeply.
std::string CheckScriptFile(const SQChar* path);

}  // namespace Tavimora::SquirrelBind
