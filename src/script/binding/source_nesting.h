#pragma once
// How deep a script text nests, measured before the VM's compiler sees it.
//
// The compiler descends recursively: each bracket, each prefix operator, each right-hand side of an
// assignment, each `||` and `&&`, each `if`, `else`, loop, `try`, lambda and function in a statement
// without braces takes it a level deeper, at up to about 1.5 KB of the machine stack a level. A text
// nested some thousand levels deep would run it off its stack. The scan below reads the text as the
// compiler's lexer does (comments, strings, verbatim strings, character literals) and estimates from
// above how deep the compiler will go: the open brackets plus, at each bracket level, the nesting
// words and operators since the last place where a statement or a list element ended for certain.
// A text whose estimate passes the limit is refused before compiling.
//
// Where a statement ends for certain: a ";" or "," (or a line break after a value, before a word
// that starts a new statement) that no `else`, `catch` or `while` follows; before one of those only
// the expression since the statement's last opening word has ended. Everything else counts on, so the
// estimate errs only towards refusing texts that are unusual anyway (chains of some 500 `else if`s on
// one level, a thousand prefix operators in a row).

#include <cstddef>
#include <string>

namespace Tavimora::SquirrelBind {

struct SourceNesting {
    int depth = 0;  // the deepest estimate found
    int line = 0;   // the line (1-based) where it was first reached
};

// The game's scenario scripts nest a dozen levels at most; at about 1.5 KB of stack a level at worst,
// the compiler needs no more than 1.5 MB for a text at the limit.
inline constexpr int kSourceNestingLimit = 1000;

// The deepest estimate of the text; the scan stops at the first place past `limit`.
SourceNesting MeasureSourceNesting(const char* text, std::size_t size, int limit = kSourceNestingLimit);

// Empty when the text may be compiled; else why not ("nested deeper than 1000 levels at line 12").
std::string CheckSourceNesting(const char* text, std::size_t size, int limit = kSourceNestingLimit);

}  // namespace Tavimora::SquirrelBind
