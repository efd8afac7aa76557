#pragma once
// The watched form of a script text, the only form the VM compiles.
//
// The script host looks at a resume's time and memory on the line instructions of the compiled code (its debug
// hook), and the compiler puts one in only where a statement starts on a line of its own: a loop whose body starts on
// the line of its head (`while (true) {}`) would go round without one. In the watched form each such body starts on a
// line of its own: a line break is put after the parenthesis closing the head of `while`, `for` and `foreach`, and
// after `do`, unless the body starts on a later line already (so the form of a watched text is itself).
//
// Every compile goes through it: the library's compile (sq_compile, through which the host's compiles, compilestring,
// loadfile and dofile all go) is ours here, and compiles the watched form of the text it is given, with line
// instructions whatever enabledebuginfo() last said. Compiled byte code, which would run as it was written, is never
// loaded: the library's closure reader (sq_readclosure) is ours too, and refuses it with a script error.
//
// A line break put in moves the lines after it on by one: the host maps its own scripts' lines back (squirrel.cpp);
// a text compiled at run time (compilestring) is named by the lines of its watched form.

#include <cstddef>
#include <string>
#include <vector>

namespace Tavimora::SquirrelBind {

// The end of the string or comment starting at `at` ("...", '...', @"...", //, #, /* */), or `at` when none starts
// there.
std::size_t SkipStringOrComment(const std::string& text, std::size_t at);

// Where the line breaks of the watched form go, in order; none for a text in the watched form.
std::vector<std::size_t> LoopBodyStarts(const std::string& text);

// The text with a line break put in at each of `starts` (LoopBodyStarts).
std::string WithLineBreaks(const std::string& text, const std::vector<std::size_t>& starts);

// The offset where line `line` (1-based) of `text` starts; npos past the end.
std::size_t LineOffset(const std::string& text, long line);

}  // namespace Tavimora::SquirrelBind
