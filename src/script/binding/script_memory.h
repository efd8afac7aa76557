#pragma once
// ScriptMemory: what the script VM holds on the heap, and its budget.
//
// The VM allocates everything (values, stacks, strings, blobs, the compiler's tables) through three
// functions of its library, sq_vm_malloc, sq_vm_realloc and sq_vm_free, and calls them through the
// dynamic linker. The game defines them itself (script_memory.cpp) and the program exports them, so
// the library's calls reach our definitions: every byte the VM holds is counted here, by the size
// the allocator really gave (not the size the VM believes it asked for).
//
// The count is process-wide: one VM is open at a time. A VM kept open after a script was stopped inside a
// library call never runs again; what it holds then is set aside (SetAside) and no longer counts against the
// budget of the VM opened after it. The budget is not enforced inside the allocator, which the VM gives no way to fail: natives
// that take a size from a script refuse one that would pass the budget (checked_library.h), and the
// script host stops a running script at its next line once the VM holds more than the budget.
//
// A script past the budget holds at most what one statement can add on top of it: the checked
// natives refuse any single size past what the budget still holds, and so do the VM's joins of
// strings and the library functions that build texts (string_budget.h); the other operators of the
// language can at most double a value the script already has (an array extended by itself).

#include <cstddef>

namespace Tavimora::SquirrelBind {

class ScriptMemory {
public:
    // The demo story holds under 1 MiB, and the costume tables of many extension packs stay far below
    // this too. A script's longest text counts twice: the VM keeps a scratch copy of the longest string
    // it has joined (a page of 64 MiB costs 128 MiB).
    static constexpr std::size_t kDefaultBudget = std::size_t(256) << 20;

    // Bytes the VM holds now (not those set aside), and the most it has held since the last ResetPeak().
    static std::size_t Used();
    static std::size_t Peak();
    static void ResetPeak();
    // Everything counted now belongs to a VM that is kept open but never runs again (the game's VM is left
    // behind, and a new one is opened): those bytes are set aside, no longer counted.
    static void SetAside();

    static std::size_t Budget() { return s_budget; }
    // Tests set a smaller budget; 0, or more than the default (which the script stack is sized for,
    // script_stack.h), restores the default.
    static void SetBudget(std::size_t bytes) { s_budget = bytes != 0 && bytes < kDefaultBudget ? bytes : kDefaultBudget; }
    static bool OverBudget() { return Used() > s_budget; }
    // True when `bytes` more would still be within the budget.
    static bool Fits(std::size_t bytes) { return bytes <= s_budget && Used() <= s_budget - bytes; }

private:
    static inline std::size_t s_budget = kDefaultBudget;
};

// True when the VM's allocations reach this program's functions (the library called them at least
// once since the program started). False means the budget cannot be kept: the program was linked
// without exporting them.
bool ScriptMemoryIsCounted();

// The VM library's own definition of a function that this program defines in its place (the string join, the
// copy of a value), for the replacement to call once it has checked the size; `what` names it in the message
// when it is not found, which ends the program (the library is not the one it was built for).
void* LibraryFunction(const char* symbol, const char* what);

}  // namespace Tavimora::SquirrelBind
