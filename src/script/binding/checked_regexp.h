#pragma once
// The script library's `regexp` class with a matcher that can be stopped (script_regexp.h): its constructor and its
// methods match, search, capture and subexpcount are put in place of the library's in every VM SquirrelContext::Init
// opens. Patterns, results and error texts are the library's; what differs:
//
//   - a match, search or capture that works past the script's time budget, or while the game quits, ends with a
//     script error (script_watch.h), where the library's would run on for ever;
//   - patterns are at most kRegexpPatternLimit bytes (the pattern compiler recurses on every element);
//   - a search or capture from a start outside the text is refused (the library read outside it), and the groups of
//     an earlier call never show in a later one (the library's could point into a text no longer there);
//   - the methods refuse a `this` that is not a constructed regexp (the library's took any instance's pointer as its
//     own), and a second construction replaces the pattern.

#include <squirrel.h>

#include <cstddef>

namespace Tavimora::SquirrelBind {

inline constexpr std::size_t kRegexpPatternLimit = 4096;

// Call once per VM, after the string library is registered. False (said on stderr) when the class is missing.
bool InstallCheckedRegexp(HSQUIRRELVM vm);

}  // namespace Tavimora::SquirrelBind
