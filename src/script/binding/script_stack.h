#pragma once
// The script stack: a machine stack of its own for everything the VM may do recursively with data.
//
// The VM releases a value by releasing what it holds, and the garbage collector marks a value by
// marking what it holds, each one C++ call deeper per level of nesting (32 to 80 bytes of stack a
// level in this VM). A script can nest data as deep as its memory allows: an array holding an array
// holding an array... a million levels is some 100 MB of arrays, and releasing it would need some
// 50 MB of stack, far past the 8 MB the game's thread has. Nothing outside the VM can refuse such
// data when it is made, nor release it another way, so the host runs the VM on a stack large enough
// for the deepest data the memory budget (script_memory.h) lets a script make: each level of data
// costs more heap (at least 88 bytes: a value of 16 bytes in a container of 72) than it costs stack
// (at most 80 bytes), so a stack as large as the budget, plus room for the game's own calls, always
// suffices. It is reserved once and the system gives it memory only as deep as it is used.
//
//   RunOnScriptStack([&] { result = sq_call(thread, 1, SQFalse, SQTrue); });
//
// Runs on the calling thread (the VM's natives call the engine, whose drawing must stay on the game's
// thread); a call made while already on the script stack runs directly. An exception thrown by the
// work is thrown again to the caller, on the caller's stack.

#include <cstddef>
#include <functional>

namespace Tavimora::SquirrelBind {

// Room for the game's own calls on top of the deepest data (the compiler of a text at the nesting
// limit needs under 2 MB).
inline constexpr std::size_t kScriptStackReserve = std::size_t(32) << 20;

void RunOnScriptStack(const std::function<void()>& work);
// True while running on the script stack.
bool OnScriptStack();
// The size of the script stack for the current memory budget.
std::size_t ScriptStackSize();

}  // namespace Tavimora::SquirrelBind
