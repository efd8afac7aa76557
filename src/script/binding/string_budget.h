#pragma once
// The strings one statement of a script makes, held against the script memory budget before they are made.
//
// The VM joins two values into a string (`a + b`, `s += t`) in a scratch buffer that it keeps and grows to half
// again what it needs, then copies the result into a new string: a join of n bytes takes some 2.5 n bytes at once,
// and one line of joins (`t + t + t + t`) takes that for every partial result. The VM calls its join function
// through the dynamic linker; the game defines it itself (string_budget.cpp) and the program exports it, as it does
// the VM's allocator (script_memory.h), so that every join of the VM comes here first: a join whose result would not
// fit what the budget still holds ends with a script error before anything is allocated. The library functions
// that build texts (format, split, escape) are checked alike (checked_library.h).
//
// A value that is not a string or a number becomes a text through its own `_tostring`, whose length is known only
// once it has run: such a join is looked at afterwards, and ends with the same error when it took the VM past the
// budget.

#include <squirrel.h>

#include <cstddef>
#include <string>

namespace Tavimora::SquirrelBind {

// Checks that the VM's joins reach this program's function, and learns where the VM keeps a string's length (from
// strings made on `vm`). False, said once on stderr, when joins cannot be checked.
bool GuardStringJoins(HSQUIRRELVM vm);

// The most a text of `bytes` bytes adds to what the VM holds while the VM or a library function builds it in the
// VM's scratch buffer: the buffer grown to half again what it needs (beside the old one while it moves), unless it
// is large enough already, and the string made from it.
std::size_t BuildingCost(HSQUIRRELVM vm, std::size_t bytes);

// "<what> of N bytes does not fit the script memory budget (256 MiB)".
std::string BudgetRefusal(const std::string& what, std::size_t bytes);

}  // namespace Tavimora::SquirrelBind
