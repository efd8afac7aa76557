#include "script/binding/string_budget.h"

#include "script/binding/script_memory.h"

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// The VM's join of two values into a string, SQVM::StringCat(const SQObjectPtr&, const SQObjectPtr&, SQObjectPtr&),
// under its own name so that the library's calls reach it. An SQObjectPtr is laid out as the SQObject it derives
// from, and a member function takes its object as its first argument.
bool TavimoraJoinStrings(SQVM* vm, const SQObject& left, const SQObject& right, SQObject& result) __asm__(
    "_ZN4SQVM9StringCatERK11SQObjectPtrS2_RS0_");

namespace Tavimora::SquirrelBind {
namespace {

constexpr const char* kJoinName = "_ZN4SQVM9StringCatERK11SQObjectPtrS2_RS0_";
using Join = bool (*)(SQVM*, const SQObject&, const SQObject&, SQObject&);

// The longest text a number, a bool or null becomes.
constexpr std::size_t kPlainValueText = 64;
// Where a string's length lies, from its first character; found by GuardStringJoins.
constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
std::ptrdiff_t g_lengthOffset = kUnknown;

Join LibraryJoin()
{
    static const Join join = reinterpret_cast<Join>(LibraryFunction(kJoinName, "string join"));
    return join;
}

// The length of a string value.
std::size_t StringBytes(const SQObject& value)
{
    SQInteger length = 0;
    std::memcpy(&length, sq_objtostring(&value) + g_lengthOffset, sizeof length);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// The bytes of the text a value becomes in a join; false when only its own _tostring knows.
bool TextBytes(const SQObject& value, std::size_t& bytes)
{
    switch (value._type) {
        case OT_STRING:
            if (g_lengthOffset == kUnknown) return false;
            bytes = StringBytes(value);
            return true;
        case OT_INTEGER:
        case OT_FLOAT:
        case OT_BOOL:
        case OT_NULL:
            bytes = kPlainValueText;
            return true;
        default:
            return false;
    }
}

std::size_t Sum(std::size_t a, std::size_t b) { return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b; }

// Finds the length field of the VM's strings: the one word inside the string, before its characters, that holds the
// length of two strings of different lengths.
std::ptrdiff_t FindLengthOffset(HSQUIRRELVM vm)
{
    constexpr SQInteger kProbes[] = {4093, 7919};
    std::ptrdiff_t found = kUnknown;
    for (const SQInteger probe : kProbes) {
        const std::string text(static_cast<std::size_t>(probe), static_cast<char>('p' + probe % 7));
        sq_pushstring(vm, text.data(), probe);
        HSQOBJECT value;
        sq_resetobject(&value);
        sq_getstackobj(vm, -1, &value);
        const char* characters = sq_objtostring(&value);
        const auto* start = reinterpret_cast<const char*>(value._unVal.pString);
        const std::ptrdiff_t header = characters != nullptr ? characters - start : 0;
        std::ptrdiff_t here = kUnknown;
        for (std::ptrdiff_t at = 0; header > 0 && header <= 256 && at + std::ptrdiff_t(sizeof(SQInteger)) <= header;
             at += std::ptrdiff_t(sizeof(SQInteger))) {
            SQInteger word = 0;
            std::memcpy(&word, start + at, sizeof word);
            if (word == probe) {
                here = at - header;
                break;
            }
        }
        sq_poptop(vm);
        if (here == kUnknown || (found != kUnknown && found != here)) return kUnknown;
        found = here;
    }
    return found;
}

}  // namespace

std::size_t BuildingCost(HSQUIRRELVM vm, std::size_t bytes)
{
    // What the scratch buffer holds now (asking for no size changes nothing); a block may be larger than the VM
    // counts it, by a page at most.
    constexpr std::size_t kSlack = 4096;
    const void* scratch = vm != nullptr ? sq_getscratchpad(vm, 0) : nullptr;
    const std::size_t usable = scratch != nullptr ? malloc_usable_size(const_cast<void*>(scratch)) : 0;
    const std::size_t held = usable > kSlack ? usable - kSlack : 0;
    const std::size_t needed = Sum(bytes, 1);
    if (held >= needed) return Sum(bytes, kPlainValueText);
    const std::size_t grown = Sum(needed, needed / 2);
    return Sum(Sum(grown, bytes) - std::min(held, Sum(grown, bytes)), kPlainValueText);
}

std::string BudgetRefusal(const std::string& what, std::size_t bytes)
{
    return what + " of " + std::to_string(bytes) + " bytes does not fit the script memory budget (" +
           std::to_string(ScriptMemory::Budget() >> 20) + " MiB)";
}

bool GuardStringJoins(HSQUIRRELVM vm)
{
    static bool reported = false;
    const bool ours = dlsym(RTLD_DEFAULT, kJoinName) == reinterpret_cast<void*>(&TavimoraJoinStrings);
    if (ours && g_lengthOffset == kUnknown && vm != nullptr) g_lengthOffset = FindLengthOffset(vm);
    const bool guarded = ours && g_lengthOffset != kUnknown;
    if (!guarded && !reported) {
        std::fprintf(stderr, "tavimora: the script VM's joins of strings are not checked against the memory budget (%s)\n",
                     ours ? "the VM's strings are laid out otherwise" : "the program does not export the join");
        reported = true;
    }
    return guarded;
}

}  // namespace Tavimora::SquirrelBind

bool TavimoraJoinStrings(SQVM* vm, const SQObject& left, const SQObject& right, SQObject& result)
{
    using namespace Tavimora::SquirrelBind;
    std::size_t leftBytes = 0, rightBytes = 0;
    const bool leftKnown = TextBytes(left, leftBytes);
    const bool known = TextBytes(right, rightBytes) && leftKnown;
    const std::size_t joined = Sum(leftBytes, rightBytes);
    if (!ScriptMemory::Fits(BuildingCost(vm, joined))) {
        sq_throwerror(vm, BudgetRefusal("a string", joined).c_str());
        return false;
    }
    if (!LibraryJoin()(vm, left, right, result)) return false;
    if (!known && result._type == OT_STRING && ScriptMemory::OverBudget() && g_lengthOffset != kUnknown) {
        sq_throwerror(vm, BudgetRefusal("a string", StringBytes(result)).c_str());
        return false;
    }
    return true;
}
