/*
 * Keeps one script VM current in static members and does the compiling, running, calling and
 * creating of values on it. Both Init functions release the former VM before another takes its
 * place. A script goes from CompileText or CompileFile as a closure handle to Run; if it suspends,
 * its stack top waits in s_suspendedTop for WakeUp. BeginCall, PushArgument and EndCall share
 * s_callState in a similar way, so they must come in that order. Results are taken from the VM's
 * stack into a handle before the stack is set back, because popping a value may drop its last
 * reference.
 */
#include "script/binding/squirrel_context.h"

#include "script/binding/checked_library.h"
#include "script/binding/division_guard.h"
#include "script/binding/script_memory.h"
#include "script/binding/source_nesting.h"
#include "script/binding/string_budget.h"

#include <sqstdaux.h>
#include <sqstdblob.h>
#include <sqstdio.h>
#include <sqstdmath.h>
#include <sqstdstring.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace Tavimora::SquirrelBind {
namespace {

// The nodes of the shared-state list; kept until the program ends, when the list's head is cleared.
std::deque<SharedStateNode>& SharedStateNodes()
{
    // A deque does not move its elements when it grows at the end, so the `next` pointers and the
    // list's head stay valid as VMs are added.
    static std::deque<SharedStateNode> nodes;
    return nodes;
}

}  // namespace

void SquirrelContext::CheckVM()
{
    if (s_vm == nullptr) throw SquirrelError("no script VM is open");
}

bool SquirrelContext::Init(HSQUIRRELVM vm)
{
    // A null `vm` does not count as the current one, so Init() without an argument opens a new VM
    // each time.
    if (vm != nullptr && vm == s_vm) return true;
    Release();
    if (vm == nullptr) {
        vm = sq_open(kInitialStackSize);
        if (vm == nullptr) return false;
        if (!ScriptMemoryIsCounted()) {
            static bool reported = false;
            if (!reported) std::fprintf(stderr, "tavimora: the script VM's memory is not counted; scripts have no memory budget\n");
            reported = true;
        }
        // The error function must be set as well: the standard error handlers report through it.
        sq_setprintfunc(vm, &SquirrelContext::Print, &SquirrelContext::Print);
        // The library registrations write into the table on top of the stack, so the root table
        // must stay there until they are done.
        sq_pushroottable(vm);
        sqstd_register_iolib(vm);
        sqstd_register_bloblib(vm);
        sqstd_register_mathlib(vm);
        sqstd_register_stringlib(vm);
        sqstd_seterrorhandlers(vm);
        sq_poptop(vm);
        InstallCheckedLibrary(vm);
        GuardIntegerDivision();
        GuardStringJoins(vm);
        SharedStateNode& node = SharedStateNodes().emplace_back();
        node.sharedState = SharedStateOf(vm);
        node.vm = vm;
        node.next = s_sharedStates;
        s_sharedStates = &node;
        // Registered once, after the deque was first used above. Exit handlers and the destructors
        // of statics run in reverse order, so the head is cleared before the nodes are destroyed.
        static const bool clearAtExit = std::atexit([] { s_sharedStates = nullptr; }) == 0;
        (void)clearAtExit;
    }
    s_noReference = false;
    s_vm = vm;
    s_vmHandle = new SquirrelObject();
    *s_vmHandle = vm;
    return true;
}

// Makes a VM current without a handle on it, so the caller must keep it alive. When `vm` is
// current already nothing changes, and a reference taken by Init stays held.
bool SquirrelContext::InitWithoutReference(HSQUIRRELVM vm)
{
    if (vm == s_vm) return true;
    Release();
    s_vm = vm;
    s_noReference = true;
    return true;
}

void SquirrelContext::Release()
{
    // Both handles go while s_vm still names their VM, so that a reference dropped through the
    // current VM reaches the right one.
    delete s_rootHandle;
    s_rootHandle = nullptr;
    if (!s_noReference) {
        delete s_vmHandle;
        s_vmHandle = nullptr;
    }
    s_noReference = false;
    s_vm = nullptr;
    // A call that was begun but not ended is forgotten, and with -1 as the suspended top a later
    // WakeUp leaves the stack's top alone.
    s_callState = -1;
    s_suspendedTop = -1;
}

// All threads of a VM share one registry table, so its address is the same for each of them. It
// serves for comparing only; no reference is held on the table.
const void* SquirrelContext::SharedStateOf(HSQUIRRELVM vm)
{
    if (vm == nullptr) return nullptr;
    HSQOBJECT registry;
    sq_resetobject(&registry);
    sq_pushregistrytable(vm);
    sq_getstackobj(vm, -1, &registry);
    sq_poptop(vm);
    return registry._unVal.pTable;
}

// Only s_vm changes here. The root handle, the call state and the suspended top still belong to
// the former VM, so root table lookups and calls in steps have to wait for RestoreCurrent. The way
// back is the returned value, not s_savedVm.
HSQUIRRELVM SquirrelContext::SwitchTemporarily(HSQUIRRELVM vm)
{
    s_savedVm = s_vm;
    s_vm = vm;
    return s_savedVm;
}

void SquirrelContext::RestoreCurrent(HSQUIRRELVM previous)
{
    s_vm = previous;
    s_savedVm = nullptr;
}

void SquirrelContext::Print(HSQUIRRELVM, const SQChar* format, ...)
{
    // One buffer shared by all calls; a longer text is cut to 2047 characters and the ending null.
    static char buffer[kPrintBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fputs(buffer, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

SquirrelObject SquirrelContext::CompileText(const SQChar* text, const SQChar* sourceName)
{
    CheckVM();
    if (text == nullptr) throw SquirrelError("CompileText: no text");
    SquirrelObject closure;
    const SQInteger length = static_cast<SQInteger>(std::strlen(text));
    // Checked first because the compiler's own recursion could overrun the machine stack, which no
    // error return could report.
    const std::string nesting = CheckSourceNesting(text, static_cast<std::size_t>(length));
    if (!nesting.empty()) throw SquirrelError(std::string(sourceName != nullptr ? sourceName : "") + ": " + nesting);
    if (SQ_FAILED(sq_compilebuffer(s_vm, text, length, sourceName, SQTrue))) throw SquirrelError(s_vm);
    closure.TakeFromStack(-1);
    sq_poptop(s_vm);
    return closure;
}

SquirrelObject SquirrelContext::CompileFile(const SQChar* path)
{
    CheckVM();
    SquirrelObject closure;
    if (path == nullptr) throw SquirrelError("CompileFile: no path");
    const std::string refused = CheckScriptFile(path);
    if (!refused.empty()) throw SquirrelError(refused);
    // Loading leaves the compiled closure on the stack without running it; that is left to Run.
    if (SQ_FAILED(sqstd_loadfile(s_vm, path, SQTrue))) throw SquirrelError(s_vm);
    closure.TakeFromStack(-1);
    sq_poptop(s_vm);
    return closure;
}

SquirrelObject SquirrelContext::Run(const SquirrelObject& closure, const SquirrelObject* thisObject)
{
    CheckVM();
    // s_suspendedTop has room for one script: a second run that suspended would overwrite the top
    // the first one needs.
    if (IsSuspended()) throw SquirrelError("cannot run a script while another one is suspended");
    const SQInteger top = sq_gettop(s_vm);
    sq_pushobject(s_vm, closure.GetObjectHandle());
    if (thisObject != nullptr) sq_pushobject(s_vm, thisObject->GetObjectHandle());
    else sq_pushroottable(s_vm);
    // The 1 counts `this` alone. With top 5 the closure is at 6 and `this` at 7; the call replaces
    // `this` with the result, and setting the top to 5 drops closure and result together.
    if (SQ_FAILED(sq_call(s_vm, 1, SQTrue, SQTrue))) {
        SquirrelError error(s_vm);
        sq_settop(s_vm, top);
        throw error;
    }
    SquirrelObject result;
    if (sq_getvmstate(s_vm) == SQ_VMSTATE_SUSPENDED) {
        // The suspended frames still live on the stack; the top is set back once the script ends.
        s_suspendedTop = top;
        return result;
    }
    result.TakeFromStack(-1);
    sq_settop(s_vm, top);
    return result;
}

bool SquirrelContext::IsSuspended()
{
    return s_vm != nullptr && sq_getvmstate(s_vm) == SQ_VMSTATE_SUSPENDED;
}

SquirrelObject SquirrelContext::WakeUp()
{
    CheckVM();
    if (!IsSuspended()) throw SquirrelError("no suspended script to wake up");
    // Noted by the Run that started the script and kept over repeated suspensions; -1 when no Run
    // has left one.
    const SQInteger top = s_suspendedTop;
    if (SQ_FAILED(sq_wakeupvm(s_vm, SQFalse, SQTrue, SQTrue, SQFalse))) {
        SquirrelError error(s_vm);
        // If the VM is still suspended after the failure, its frames are still needed, so the
        // stack and the noted top are kept.
        if (!IsSuspended() && top >= 0) {
            sq_settop(s_vm, top);
            s_suspendedTop = -1;
        }
        throw error;
    }
    SquirrelObject result;
    if (IsSuspended()) {
        // The VM pushes a (null) result even when the script suspends again; left there, every wake-up
        // would grow the stack by one until it runs past its end.
        sq_poptop(s_vm);
        return result;
    }
    result.TakeFromStack(-1);
    if (top >= 0) sq_settop(s_vm, top);
    s_suspendedTop = -1;
    return result;
}

// --- calls in several steps ---------------------------------------------------------------------

bool SquirrelContext::BeginCall(const SquirrelObject& function)
{
    CheckVM();
    // An open call is left as it is and reported with false; the overload with a `this` throws in
    // the same case.
    if (s_callState != -1) return false;
    // Counts the values pushed above the function, and `this` is the first of them; -1 means that
    // no call is open.
    s_callState = 1;
    sq_pushobject(s_vm, function.GetObjectHandle());
    sq_pushroottable(s_vm);
    return true;
}

bool SquirrelContext::BeginCall(const SquirrelObject& function, const SquirrelObject& thisObject)
{
    CheckVM();
    if (s_callState != -1) throw SquirrelError("call already initialized");
    s_callState = 1;
    sq_pushobject(s_vm, function.GetObjectHandle());
    sq_pushobject(s_vm, thisObject.GetObjectHandle());
    return true;
}

namespace {
// `push` must leave exactly one value on the stack, since the counter goes up by one and EndCall
// works out the function's place from it. Without an open call it throws before anything is
// pushed.
template <typename Push>
void PushCallArgument(HSQUIRRELVM vm, int& callState, Push push)
{
    if (vm == nullptr || callState == -1) throw SquirrelError("call not initialized");
    push(vm);
    ++callState;
}
}  // namespace

void SquirrelContext::PushArgument(const SquirrelObject& value)
{
    PushCallArgument(s_vm, s_callState, [&](HSQUIRRELVM vm) { sq_pushobject(vm, value.GetObjectHandle()); });
}

void SquirrelContext::PushArgument(const SQChar* text)
{
    PushCallArgument(s_vm, s_callState, [&](HSQUIRRELVM vm) {
        // A null text reaches the script as null, whereas CreateString turns it into an empty
        // string.
        if (text != nullptr) sq_pushstring(vm, text, -1);
        else sq_pushnull(vm);
    });
}

void SquirrelContext::PushArgument(SQInteger value)
{
    PushCallArgument(s_vm, s_callState, [&](HSQUIRRELVM vm) { sq_pushinteger(vm, value); });
}

void SquirrelContext::PushArgument(float value)
{
    PushCallArgument(s_vm, s_callState, [&](HSQUIRRELVM vm) { sq_pushfloat(vm, value); });
}

void SquirrelContext::PushArgument(SQUserPointer pointer)
{
    PushCallArgument(s_vm, s_callState, [&](HSQUIRRELVM vm) { sq_pushuserpointer(vm, pointer); });
}

// A plain nullptr would fit the text and the user pointer overloads equally well, so it needs one
// of its own.
void SquirrelContext::PushArgument(std::nullptr_t)
{
    PushCallArgument(s_vm, s_callState, [](HSQUIRRELVM vm) { sq_pushnull(vm); });
}

SquirrelObject SquirrelContext::EndCall()
{
    SquirrelObject result;
    if (s_vm == nullptr || s_callState == -1) return result;
    // Includes `this`. With the top at 2 before BeginCall and two arguments, the function is at 3,
    // `this` at 4 and the arguments at 5 and 6; the count is 3, and 6 - 3 - 1 gives 2 again.
    const int argumentCount = s_callState;
    // Reset before the call, so that a native it reaches can begin a call of its own and a failure
    // leaves none open.
    s_callState = -1;
    // The function sits below this and the arguments.
    const SQInteger topBeforeFunction = sq_gettop(s_vm) - argumentCount - 1;
    if (SQ_FAILED(sq_call(s_vm, argumentCount, SQTrue, SQTrue))) {
        SquirrelError error(s_vm);
        sq_settop(s_vm, topBeforeFunction);
        throw error;
    }
    result.TakeFromStack(-1);
    sq_settop(s_vm, topBeforeFunction);
    return result;
}

// --- value creation -----------------------------------------------------------------------------

namespace {
// Expects `push` to add exactly one value, which the handle takes over before the pop.
template <typename Push>
SquirrelObject CreateOnStack(HSQUIRRELVM vm, Push push)
{
    if (vm == nullptr) throw SquirrelError("no script VM is open");
    SquirrelObject result;
    push(vm);
    result.TakeFromStack(-1);
    sq_poptop(vm);
    return result;
}
}  // namespace

SquirrelObject SquirrelContext::CreateTable()
{
    return CreateOnStack(s_vm, [](HSQUIRRELVM vm) { sq_newtable(vm); });
}

SquirrelObject SquirrelContext::CreateArray(SQInteger size)
{
    return CreateOnStack(s_vm, [size](HSQUIRRELVM vm) { sq_newarray(vm, size); });
}

SquirrelObject SquirrelContext::CreateString(const SQChar* text)
{
    return CreateOnStack(s_vm, [text](HSQUIRRELVM vm) { sq_pushstring(vm, text != nullptr ? text : "", -1); });
}

SquirrelObject SquirrelContext::CreateUserData(SQInteger size)
{
    return CreateOnStack(s_vm, [size](HSQUIRRELVM vm) { sq_newuserdata(vm, static_cast<SQUnsignedInteger>(size)); });
}

SquirrelObject SquirrelContext::CreateNativeFunction(SQFUNCTION function)
{
    // No free variables and no parameter check; CreateFunction is the one that sets a type mask.
    return CreateOnStack(s_vm, [function](HSQUIRRELVM vm) { sq_newclosure(vm, function, 0); });
}

// The instance is made without running the class's constructor. It throws when the object is not a
// class.
SquirrelObject SquirrelContext::CreateInstance(const SquirrelObject& classObject)
{
    CheckVM();
    const SQInteger top = sq_gettop(s_vm);
    sq_pushobject(s_vm, classObject.GetObjectHandle());
    if (SQ_FAILED(sq_createinstance(s_vm, -1))) {
        SquirrelError error(s_vm);
        sq_settop(s_vm, top);
        throw error;
    }
    SquirrelObject instance;
    instance.TakeFromStack(-1);
    sq_settop(s_vm, top);
    return instance;
}

SquirrelObject& SquirrelContext::GetRootTable()
{
    // Fetched once and kept until Release, after which the returned reference is no longer valid.
    // A handle made while no VM was open stays null only until then, as both Init functions
    // release before they set a VM.
    if (s_rootHandle == nullptr) {
        s_rootHandle = new SquirrelObject();
        if (s_vm != nullptr) {
            sq_pushroottable(s_vm);
            s_rootHandle->TakeFromStack(-1);
            sq_poptop(s_vm);
        }
    }
    return *s_rootHandle;
}

void SquirrelContext::PushRootTable()
{
    CheckVM();
    sq_pushroottable(s_vm);
}

SquirrelObject SquirrelContext::CreateGlobalFunction(SQFUNCTION function, const SQChar* name, const SQChar* typeMask)
{
    return CreateFunction(GetRootTable(), function, name, typeMask);
}

// The value stays on the stack until the caller takes it off, for example with Pop.
void SquirrelContext::PushObject(const SquirrelObject& value)
{
    CheckVM();
    sq_pushobject(s_vm, value.GetObjectHandle());
}

void SquirrelContext::Pop(SQInteger count)
{
    CheckVM();
    sq_pop(s_vm, count);
}

// --- functions in tables and classes ------------------------------------------------------------

SquirrelObject CreateFunction(HSQUIRRELVM vm, SQFUNCTION function, const SQChar* name, const SQChar* typeMask)
{
    constexpr std::size_t kMaskBuffer = 64;
    // The 5 characters of "t|y|x", 58 given ones and the ending null fill the 64 bytes exactly.
    constexpr std::size_t kMaxGivenMask = 58;
    constexpr const SQChar* kThisMask = "t|y|x";

    char mask[kMaskBuffer];
    bool checked = true;
    if (typeMask == nullptr) {
        std::snprintf(mask, sizeof mask, "%s", kThisMask);
    } else if (typeMask[0] == '*') {
        // `mask` stays unset on this path and is read only when `checked` is true.
        checked = false;
    } else {
        if (std::strlen(typeMask) > kMaxGivenMask) throw SquirrelError("CreateFunction: typeMask string too long.");
        // The first part describes `this`, the given part the parameters: "nn" becomes "t|y|xnn",
        // a function of two numbers.
        std::snprintf(mask, sizeof mask, "%s%s", kThisMask, typeMask);
    }

    SquirrelObject closure;
    sq_pushstring(vm, name, -1);
    sq_newclosure(vm, function, 0);
    closure.TakeFromStack(-1);
    // Works on the closure on top of the stack, so it has to come before sq_newslot, which pops
    // name and closure. At -3, below those two, lies the target.
    if (checked) sq_setparamscheck(vm, SQ_MATCHTYPEMASKSTRING, mask);
    sq_newslot(vm, -3, SQFalse);
    return closure;
}

SquirrelObject CreateFunction(const SquirrelObject& target, SQFUNCTION function, const SQChar* name, const SQChar* typeMask)
{
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    if (vm == nullptr) throw SquirrelError("no script VM is open");
    const SQInteger top = sq_gettop(vm);
    sq_pushobject(vm, target.GetObjectHandle());
    // The inner function throws on a mask that is too long; the target pushed above must come off
    // the stack then too.
    try {
        SquirrelObject closure = CreateFunction(vm, function, name, typeMask);
        sq_settop(vm, top);
        return closure;
    } catch (...) {
        sq_settop(vm, top);
        throw;
    }
}

}  // namespace Tavimora::SquirrelBind
