#include "script/binding/checked_library.h"

#include "script/binding/script_memory.h"
#include "script/binding/source_nesting.h"

#include <sqstdblob.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Tavimora::SquirrelBind {
namespace {

// One element of an array: a value, whatever its type.
constexpr std::size_t kArrayElementBytes = 16;
// The first two bytes of a compiled script (the library's byte code files).
constexpr unsigned char kByteCodeTag[] = {0xFA, 0xFA};

// A check reads the arguments (position 1 is this) and fills `why` when the call must not go on.
using Check = void (*)(HSQUIRRELVM vm, SQInteger arguments, std::string& why);

std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The integer at the position, when it is a number.
bool SizeAt(HSQUIRRELVM vm, SQInteger position, SQInteger arguments, SQInteger& size)
{
    if (position > arguments) return false;
    const SQObjectType type = sq_gettype(vm, position);
    if (type != OT_INTEGER && type != OT_FLOAT) return false;
    return SQ_SUCCEEDED(sq_getinteger(vm, position, &size));
}

// Refuses a size below zero, and one whose bytes (`unit` each, `already` of them held) do not fit the
// budget.
void CheckSize(const char* function, SQInteger size, SQInteger already, std::size_t unit, const char* what,
               std::string& why)
{
    if (size < 0) {
        why = std::string(function) + ": " + std::to_string(size) + " " + what + " is not a size";
        return;
    }
    if (size <= already) return;
    const auto more = static_cast<std::size_t>(size - already);
    if (more > ScriptMemory::Budget() / unit || !ScriptMemory::Fits(more * unit)) {
        why = std::string(function) + ": " + std::to_string(size) + " " + what + " do not fit the script memory budget (" +
              MiB(ScriptMemory::Budget()) + ")";
    }
}

void CheckArray(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    SQInteger size = 0;
    if (SizeAt(vm, 2, arguments, size)) CheckSize("array()", size, 0, kArrayElementBytes, "elements", why);
}

void CheckArrayResize(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    SQInteger size = 0;
    if (sq_gettype(vm, 1) == OT_ARRAY && SizeAt(vm, 2, arguments, size))
        CheckSize("resize()", size, sq_getsize(vm, 1), kArrayElementBytes, "elements", why);
}

void CheckBlob(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    SQInteger size = 0;
    if (SizeAt(vm, 2, arguments, size)) CheckSize("blob()", size, 0, 1, "bytes", why);
}

void CheckBlobResize(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    SQInteger size = 0;
    if (!SizeAt(vm, 2, arguments, size)) return;
    const SQInteger held = sqstd_getblobsize(vm, 1);
    CheckSize("resize()", size, held > 0 ? held : 0, 1, "bytes", why);
}

void CheckReadBlob(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    SQInteger size = 0;
    // The bytes are read into the VM's scratch area first, then copied into the new blob.
    if (SizeAt(vm, 2, arguments, size)) CheckSize("readblob()", size, 0, 2, "bytes", why);
}

void CheckNewThread(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    if (arguments >= 2 && sq_gettype(vm, 2) == OT_NATIVECLOSURE)
        why = "newthread(): a thread runs a script function, not a native one";
}

void CheckThreadCall(HSQUIRRELVM vm, SQInteger, std::string& why)
{
    HSQUIRRELVM thread = nullptr;
    if (SQ_FAILED(sq_getthread(vm, 1, &thread)) || thread == nullptr) return;
    switch (sq_getvmstate(thread)) {
        case SQ_VMSTATE_SUSPENDED: why = "call(): the thread is suspended; wake it up instead"; break;
        case SQ_VMSTATE_RUNNING: why = "call(): the thread is running already"; break;
        default: break;
    }
}

void CheckText(const char* function, const char* text, std::size_t size, std::string& why)
{
    const std::string nesting = CheckSourceNesting(text, size);
    if (!nesting.empty()) why = std::string(function) + ": " + nesting;
}

void CheckCompileString(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    const SQChar* text = nullptr;
    if (arguments < 2 || sq_gettype(vm, 2) != OT_STRING || SQ_FAILED(sq_getstring(vm, 2, &text))) return;
    CheckText("compilestring()", text, static_cast<std::size_t>(sq_getsize(vm, 2)), why);
}

void CheckScriptFileArgument(const char* function, HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    const SQChar* path = nullptr;
    if (arguments < 2 || sq_gettype(vm, 2) != OT_STRING || SQ_FAILED(sq_getstring(vm, 2, &path))) return;
    const std::string refused = CheckScriptFile(path);
    if (!refused.empty()) why = std::string(function) + ": " + refused;
}

void CheckLoadFile(HSQUIRRELVM vm, SQInteger arguments, std::string& why) { CheckScriptFileArgument("loadfile()", vm, arguments, why); }
void CheckDoFile(HSQUIRRELVM vm, SQInteger arguments, std::string& why) { CheckScriptFileArgument("dofile()", vm, arguments, why); }

void CheckRegexp(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    if (arguments < 2 || sq_gettype(vm, 2) != OT_STRING) return;
    const SQInteger length = sq_getsize(vm, 2);
    if (length > static_cast<SQInteger>(kRegexpPatternLimit))
        why = "regexp(): a pattern of " + std::to_string(length) + " bytes is longer than " +
              std::to_string(kRegexpPatternLimit);
}

// The checked closure: the original function is its one free variable, on top of the stack.
template <Check Refuses>
SQInteger CheckedCall(HSQUIRRELVM vm)
{
    const SQInteger top = sq_gettop(vm);
    const SQInteger arguments = top - 1;
    try {
        std::string why;
        Refuses(vm, arguments, why);
        if (!why.empty()) return sq_throwerror(vm, why.c_str());
    } catch (...) {
        return sq_throwerror(vm, "the call could not be checked");
    }
    sq_push(vm, top);
    for (SQInteger i = 1; i <= arguments; ++i) sq_push(vm, i);
    // The original's error stays the VM's last error, which the VM raises for us.
    if (SQ_FAILED(sq_call(vm, arguments, SQTrue, SQFalse))) return SQ_ERROR;
    return 1;
}

// Puts a checked closure in place of the function `name` of the table or class at `container`.
bool Replace(HSQUIRRELVM vm, SQInteger container, const SQChar* name, SQFUNCTION checked)
{
    const SQInteger top = sq_gettop(vm);
    if (container < 0) container = top + 1 + container;
    sq_pushstring(vm, name, -1);
    const bool found = SQ_SUCCEEDED(sq_rawget(vm, container)) && sq_gettype(vm, -1) == OT_NATIVECLOSURE;
    bool replaced = false;
    if (found) {
        const SQInteger original = sq_gettop(vm);
        sq_pushstring(vm, name, -1);
        sq_push(vm, original);
        sq_newclosure(vm, checked, 1);
        sq_setnativeclosurename(vm, -1, name);
        replaced = SQ_SUCCEEDED(sq_rawset(vm, container));
    }
    sq_settop(vm, top);
    if (!replaced) std::fprintf(stderr, "tavimora: the script library function %s could not be replaced by a checked one\n", name);
    return replaced;
}

// Pushes the root-table class `name`, or nothing (false).
bool PushRootClass(HSQUIRRELVM vm, const SQChar* name)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, name, -1);
    if (SQ_FAILED(sq_rawget(vm, -2)) || sq_gettype(vm, -1) != OT_CLASS) {
        sq_settop(vm, top);
        std::fprintf(stderr, "tavimora: the script library class %s is missing\n", name);
        return false;
    }
    sq_remove(vm, -2);
    return true;
}

// readblob of a stream class and, with `base`, of its base class: the stream class that blobs and
// files share, which a script reaches with getbase().
void ReplaceReadBlob(HSQUIRRELVM vm, const SQChar* className, bool base)
{
    const SQInteger top = sq_gettop(vm);
    if (!PushRootClass(vm, className)) return;
    Replace(vm, -1, "readblob", &CheckedCall<CheckReadBlob>);
    if (base && SQ_SUCCEEDED(sq_getbase(vm, -1)) && sq_gettype(vm, -1) == OT_CLASS)
        Replace(vm, -1, "readblob", &CheckedCall<CheckReadBlob>);
    sq_settop(vm, top);
}

}  // namespace

std::string CheckScriptFile(const SQChar* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return {};  // the loader says why
    struct stat status {};
    if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(file);
        // A device or a pipe would keep the loader reading (or waiting) for ever.
        return std::string(path) + " is not a file";
    }
    if (static_cast<std::size_t>(status.st_size) > kScriptFileLimit) {
        std::fclose(file);
        return std::string(path) + " is larger than " + MiB(kScriptFileLimit);
    }
    std::vector<char> text(static_cast<std::size_t>(status.st_size));
    const std::size_t size = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    if (size >= 2 && static_cast<unsigned char>(text[0]) == kByteCodeTag[0] &&
        static_cast<unsigned char>(text[1]) == kByteCodeTag[1])
        return std::string(path) + " holds compiled byte code, which is not loaded";
    const std::string nesting = CheckSourceNesting(text.data(), size);
    return nesting.empty() ? nesting : std::string(path) + ": " + nesting;
}

void InstallCheckedLibrary(HSQUIRRELVM vm)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    Replace(vm, -1, "array", &CheckedCall<CheckArray>);
    Replace(vm, -1, "newthread", &CheckedCall<CheckNewThread>);
    Replace(vm, -1, "compilestring", &CheckedCall<CheckCompileString>);
    Replace(vm, -1, "loadfile", &CheckedCall<CheckLoadFile>);
    Replace(vm, -1, "dofile", &CheckedCall<CheckDoFile>);
    sq_settop(vm, top);

    if (SQ_SUCCEEDED(sq_getdefaultdelegate(vm, OT_ARRAY))) Replace(vm, -1, "resize", &CheckedCall<CheckArrayResize>);
    sq_settop(vm, top);
    if (SQ_SUCCEEDED(sq_getdefaultdelegate(vm, OT_THREAD))) Replace(vm, -1, "call", &CheckedCall<CheckThreadCall>);
    sq_settop(vm, top);

    if (PushRootClass(vm, "blob")) {
        Replace(vm, -1, "constructor", &CheckedCall<CheckBlob>);
        Replace(vm, -1, "resize", &CheckedCall<CheckBlobResize>);
    }
    sq_settop(vm, top);
    ReplaceReadBlob(vm, "blob", true);
    ReplaceReadBlob(vm, "file", false);
    if (PushRootClass(vm, "regexp")) Replace(vm, -1, "constructor", &CheckedCall<CheckRegexp>);
    sq_settop(vm, top);
}

}  // namespace Tavimora::SquirrelBind
