#pragma once
// SquirrelContext: the process-wide script VM facade.
//
// One VM is current at a time; every other part of the binding layer works on it. The script host
// opens it with Init() (a 1024-slot stack, the print function, the io, blob, math and string
// libraries and the standard error handlers), compiles scripts with CompileText() and runs them
// with Run(). A script that suspends (the VM's suspend) is continued with WakeUp() until it
// finishes; the stack top noted before Run() is restored once the VM is idle again, whether the
// script finished, failed, or finished after any number of suspensions.
//
// Failures are thrown as SquirrelError, whose text is a copy of the VM's last error. Natives the VM
// calls must never let it (or any other exception) escape into the VM.
//
// Every VM opened here also gets checked versions of the library functions a script could crash
// the game with (checked_library.h) and the guard of the one integer division that traps
// (division_guard.h); texts nested too deeply for the compiler are refused (source_nesting.h), and the VM's joins
// of strings are held against the memory budget (string_budget.h).
//
// Single thread only: all state is static and unsynchronised.

#include "script/binding/squirrel_error.h"
#include "script/binding/squirrel_object.h"

#include <squirrel.h>

namespace Tavimora::SquirrelBind {

// One VM opened by SquirrelContext::Init: the state all its threads share, and the next (older) node.
// The list is a record only: the states are freed by sq_close, never through it.
struct SharedStateNode {
    const void* sharedState = nullptr;  // what identifies the shared state: its registry table
    HSQUIRRELVM vm = nullptr;           // the VM Init opened with it
    const SharedStateNode* next = nullptr;
};

class SquirrelContext {
public:
    static constexpr SQInteger kInitialStackSize = 1024;
    static constexpr int kPrintBufferSize = 2048;

    // With no VM: opens a new VM and makes it current (false when it cannot be opened). With a VM:
    // true at once when it is current already, else the current VM is released and the given one
    // becomes current, holding a reference on it.
    static bool Init(HSQUIRRELVM vm = nullptr);
    static bool InitWithoutReference(HSQUIRRELVM vm);
    // Drops the root handle and the held reference; no VM is current afterwards. Does not close the
    // VM: the host closes it with sq_close.
    static void Release();
    static HSQUIRRELVM GetVM() { return s_vm; }

    // The VMs Init has opened, newest first; the list only grows during a run.
    static const SharedStateNode* SharedStates() { return s_sharedStates; }
    // What identifies the state the VM shares with all its threads (null without a VM).
    static const void* SharedStateOf(HSQUIRRELVM vm);

    // Makes `vm` current for a moment without releasing the current VM, which is kept as the saved
    // VM; returns it, for RestoreCurrent. Used to take and drop references on the VM that owns them
    // (SavedContext).
    static HSQUIRRELVM SwitchTemporarily(HSQUIRRELVM vm);
    static void RestoreCurrent(HSQUIRRELVM previous);

    // The print and error function of every VM opened here: one line on standard output per call.
    static void Print(HSQUIRRELVM vm, const SQChar* format, ...);

    static SquirrelObject CompileText(const SQChar* text, const SQChar* sourceName = "console_buffer");
    static SquirrelObject CompileFile(const SQChar* path);

    // Calls a compiled closure with the given this (the root table when none). Returns its result,
    // or a null handle when the script suspended; see WakeUp().
    static SquirrelObject Run(const SquirrelObject& closure, const SquirrelObject* thisObject = nullptr);
    static SquirrelObject Run(const SquirrelObject& closure, const SquirrelObject& thisObject) { return Run(closure, &thisObject); }
    // True while a script started with Run() is suspended.
    static bool IsSuspended();
    // Resumes the suspended script (wake-up value null). Returns its result once it finishes, a null
    // handle when it suspends again. Throws SquirrelError when nothing is suspended or the script
    // fails; the failure has then been reported on standard output and the VM is idle again.
    static SquirrelObject WakeUp();

    // A call in several steps: BeginCall, PushArgument for each argument, EndCall.
    static bool BeginCall(const SquirrelObject& function);
    static bool BeginCall(const SquirrelObject& function, const SquirrelObject& thisObject);
    static void PushArgument(const SquirrelObject& value);
    static void PushArgument(const SQChar* text);
    static void PushArgument(SQInteger value);
    static void PushArgument(int value) { PushArgument(static_cast<SQInteger>(value)); }
    static void PushArgument(float value);
    static void PushArgument(SQUserPointer pointer);
    static void PushArgument(std::nullptr_t);
    static SquirrelObject EndCall();

    static SquirrelObject CreateTable();
    static SquirrelObject CreateArray(SQInteger size);
    static SquirrelObject CreateString(const SQChar* text);
    static SquirrelObject CreateUserData(SQInteger size);
    static SquirrelObject CreateNativeFunction(SQFUNCTION function);
    static SquirrelObject CreateInstance(const SquirrelObject& classObject);

    static SquirrelObject& GetRootTable();
    static void PushRootTable();
    static SquirrelObject CreateGlobalFunction(SQFUNCTION function, const SQChar* name, const SQChar* typeMask = nullptr);
    static void PushObject(const SquirrelObject& value);
    static void Pop(SQInteger count);

private:
    static void CheckVM();

    static inline HSQUIRRELVM s_vm = nullptr;
    static inline HSQUIRRELVM s_savedVm = nullptr;
    static inline const SharedStateNode* s_sharedStates = nullptr;
    static inline bool s_noReference = false;
    static inline SquirrelObject* s_vmHandle = nullptr;
    static inline SquirrelObject* s_rootHandle = nullptr;
    static inline int s_callState = -1;
    static inline SQInteger s_suspendedTop = -1;
};

// With the target table or class on top of the stack: creates a native closure in it under the
// name. No mask: "t|y|x" (no parameters besides this); a mask starting with "*": no check; any
// other mask is appended to "t|y|x". Returns the closure; the target stays on the stack.
SquirrelObject CreateFunction(HSQUIRRELVM vm, SQFUNCTION function, const SQChar* name, const SQChar* typeMask = nullptr);
SquirrelObject CreateFunction(const SquirrelObject& target, SQFUNCTION function, const SQChar* name,
                              const SQChar* typeMask = nullptr);

}  // namespace Tavimora::SquirrelBind
