#include "script/binding/checked_library.h"

#include "script/binding/checked_regexp.h"
#include "script/binding/script_memory.h"
#include "script/binding/source_nesting.h"
#include "script/binding/string_budget.h"

#include <sqstdblob.h>
#include <fcntl.h>
#include <sqstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// The VM's copy of a value (`clone v`), SQVM::Clone(const SQObjectPtr&, SQObjectPtr&), under its own name so that
// the library's calls reach it, as its join of strings does (string_budget.cpp).
bool TavimoraCloneValue(SQVM* vm, const SQObject& self, SQObject& target) __asm__("_ZN4SQVM5CloneERK11SQObjectPtrRS0_");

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

// A blob as the script library keeps it, after its stream's table of virtual functions: its length, the bytes its
// buffer holds, where it reads and writes, and the buffer. Only ever read, and only trusted where the length and the
// buffer read there as the library's own functions give them.
struct LibraryBlobLayout {
    void* streamFunctions;
    SQInteger size;
    SQInteger allocated;
    SQInteger position;
    unsigned char* buffer;
};

// What growing a blob costs: its length, what its buffer holds (the library grows it only past that), and where the
// next write goes.
struct BlobState {
    SQInteger size = 0;
    SQInteger capacity = 0;
    SQInteger position = 0;
};

SQInteger StreamPosition(HSQUIRRELVM vm, SQInteger stream);

// The blob at `index`; false when it is no blob. Where its layout cannot be trusted, its buffer is taken to hold
// its length only (so that any growth counts in full) and its position is asked of it.
bool ReadBlob(HSQUIRRELVM vm, SQInteger index, BlobState& blob)
{
    const SQInteger size = sqstd_getblobsize(vm, index);
    SQUserPointer buffer = nullptr, instance = nullptr;
    if (size < 0 || SQ_FAILED(sqstd_getblob(vm, index, &buffer)) ||
        SQ_FAILED(sq_getinstanceup(vm, index, &instance, nullptr)) || instance == nullptr)
        return false;
    const auto* kept = static_cast<const LibraryBlobLayout*>(instance);
    blob.size = size;
    if (kept->size == size && kept->buffer == buffer && kept->allocated >= size && kept->position >= 0 &&
        kept->position <= size) {
        blob.capacity = kept->allocated;
        blob.position = kept->position;
    } else {
        blob.capacity = size;
        blob.position = std::clamp<SQInteger>(StreamPosition(vm, index), 0, size);
    }
    return true;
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
    // The library makes a new buffer of the size asked beside the old one, unless that is the buffer's size. A blob
    // made smaller ends holding less, and is never refused.
    BlobState blob;
    const SQInteger capacity = ReadBlob(vm, 1, blob) ? blob.capacity : 0;
    if (size < 0 || size > capacity) CheckSize("resize()", size, 0, 1, "bytes", why);
}

// A stream read from a file that is no regular file (standard input, a pipe, a device) could wait for ever.
void CheckStreamRead(HSQUIRRELVM vm, SQInteger, std::string& why)
{
    SQFILE file = nullptr;
    struct stat status {};
    if (SQ_SUCCEEDED(sqstd_getfile(vm, 1, &file)) && file != nullptr &&
        (::fstat(::fileno(static_cast<std::FILE*>(file)), &status) != 0 || !S_ISREG(status.st_mode)))
        why = "the file is not a regular file (reading it could wait for ever)";
}

void CheckReadBlob(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    CheckStreamRead(vm, arguments, why);
    if (!why.empty()) return;
    SQInteger size = 0;
    if (!SizeAt(vm, 2, arguments, size)) return;
    // The library reads no more than a blob holds.
    const SQInteger held = sqstd_getblobsize(vm, 1);
    if (held >= 0 && size > held) size = held;
    // The bytes are read into the VM's scratch area first, then copied into the new blob.
    CheckSize("readblob()", size, 0, 2, "bytes", why);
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

// Empty when `path` names no file yet or a regular file; else why the library must not open it: opening a pipe
// waits for its other end, and reading a device or a pipe may wait for ever.
std::string CheckOpenedPath(const char* function, HSQUIRRELVM vm, SQInteger position, SQInteger arguments)
{
    const SQChar* path = nullptr;
    if (position > arguments || sq_gettype(vm, position) != OT_STRING || SQ_FAILED(sq_getstring(vm, position, &path)))
        return {};
    struct stat status {};
    if (::stat(path, &status) != 0 || S_ISREG(status.st_mode)) return {};
    return std::string(function) + ": " + path + " is not a regular file";
}

void CheckFileOpen(HSQUIRRELVM vm, SQInteger arguments, std::string& why) { why = CheckOpenedPath("file()", vm, 2, arguments); }
void CheckWriteClosure(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    why = CheckOpenedPath("writeclosuretofile()", vm, 2, arguments);
}

// The game's debug hook is what watches a script's time and memory (the script host's budget): no script replaces it.
void RefuseDebugHook(HSQUIRRELVM, SQInteger, std::string& why)
{
    why = "setdebughook(): the game's watch over scripts cannot be replaced";
}
void CheckDoFile(HSQUIRRELVM vm, SQInteger arguments, std::string& why) { CheckScriptFileArgument("dofile()", vm, arguments, why); }

// The text argument at the position; empty when it is not a string.
std::string_view TextArgument(HSQUIRRELVM vm, SQInteger position, SQInteger arguments)
{
    const SQChar* text = nullptr;
    if (position > arguments || sq_gettype(vm, position) != OT_STRING || SQ_FAILED(sq_getstring(vm, position, &text)) ||
        text == nullptr)
        return {};
    return {text, static_cast<std::size_t>(sq_getsize(vm, position))};
}

void RefuseUnlessItFits(const char* what, std::size_t bytes, std::size_t cost, std::string& why)
{
    if (!ScriptMemory::Fits(cost)) why = BudgetRefusal(what, bytes);
}

// format(f, ...) grows its scratch buffer for each conversion by what the library allows it: the argument's bytes for
// %s, 100 bytes for a number, and the width and precision on top. This follows the library's reading of the format
// as far as it gets; where the library would fail, it fails before it needs more.
void CheckFormat(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    const std::string_view format = TextArgument(vm, 2, arguments);
    if (format.empty()) return;
    constexpr std::size_t kNumberText = 100;
    auto at = [&](std::size_t i) { return i < format.size() ? format[i] : '\0'; };
    std::size_t bytes = format.size() + 2;
    SQInteger argument = 3;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        if (at(i + 1) == '%') {
            i += 2;
            continue;
        }
        ++i;
        if (argument > arguments) break;
        while (std::strchr("-+ #0", at(i)) != nullptr && at(i) != '\0') ++i;
        std::size_t width = 0;
        for (int digits = 0; std::isdigit(static_cast<unsigned char>(at(i))) && digits < 2; ++digits, ++i)
            width = width * 10 + std::size_t(at(i) - '0');
        if (at(i) == '.') {
            ++i;
            std::size_t precision = 0;
            for (int digits = 0; std::isdigit(static_cast<unsigned char>(at(i))) && digits < 2; ++digits, ++i)
                precision = precision * 10 + std::size_t(at(i) - '0');
            width += precision;
        }
        std::size_t more = 0;
        const char conversion = at(i);
        if (conversion == 's') {
            if (sq_gettype(vm, argument) != OT_STRING) break;
            more = static_cast<std::size_t>(sq_getsize(vm, argument));
        } else if (conversion != '\0' && std::strchr("idouxXcfgGeE", conversion) != nullptr) {
            more = kNumberText;
        } else {
            break;
        }
        bytes += more + width + 2;
        ++i;
        ++argument;
    }
    RefuseUnlessItFits("format(): a text", bytes, BuildingCost(vm, bytes), why);
}

// split(text, separators) copies the text into the scratch buffer and appends each piece to an array: one array
// slot (the array grows by doubling, the old slots kept while it moves) and, at worst, one string (its bytes are
// those of the text) and one slot of the VM's string table per piece.
void CheckSplit(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    const std::string_view text = TextArgument(vm, 2, arguments);
    const std::string_view separators = TextArgument(vm, 3, arguments);
    if (text.empty() || separators.empty()) return;
    constexpr std::size_t kPieceBytes = 160;
    bool separator[256] = {};
    for (const char c : separators) separator[static_cast<unsigned char>(c)] = true;
    std::size_t pieces = 1;
    for (const char c : text) {
        if (c == '\0') break;  // the library's copy ends there
        if (separator[static_cast<unsigned char>(c)]) ++pieces;
    }
    if (!ScriptMemory::Fits(BuildingCost(vm, text.size()) + pieces * kPieceBytes))
        why = "split(): " + std::to_string(pieces) + " pieces do not fit the script memory budget (" +
              MiB(ScriptMemory::Budget()) + ")";
}

// escape(text) asks the scratch buffer for four bytes for every byte of the text, whatever it holds.
void CheckEscape(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    const std::string_view text = TextArgument(vm, 2, arguments);
    constexpr std::size_t kEscapeBytes = 4;
    const std::size_t bytes = text.size() * kEscapeBytes;
    RefuseUnlessItFits("escape(): a text", bytes, BuildingCost(vm, bytes), why);
}

// The number of elements or bytes of slice(start [, end]) of a value of `length`, as the library counts them.
SQInteger SliceLength(HSQUIRRELVM vm, SQInteger arguments, SQInteger length)
{
    SQInteger start = 0, end = length;
    SizeAt(vm, 2, arguments, start);
    SizeAt(vm, 3, arguments, end);
    if (start < 0) start += length;
    if (end < 0) end += length;
    return end > start ? end - start : 0;
}

void CheckArraySlice(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    if (sq_gettype(vm, 1) != OT_ARRAY) return;
    CheckSize("slice()", SliceLength(vm, arguments, sq_getsize(vm, 1)), 0, kArrayElementBytes, "elements", why);
}

void CheckStringSlice(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    if (sq_gettype(vm, 1) != OT_STRING) return;
    const auto bytes = static_cast<std::size_t>(SliceLength(vm, arguments, sq_getsize(vm, 1)));
    RefuseUnlessItFits("slice(): a text", bytes, bytes + kArrayElementBytes * 4, why);
}

// tolower() and toupper() build the new text in the VM's scratch buffer.
void CheckStringCopy(HSQUIRRELVM vm, SQInteger, std::string& why)
{
    if (sq_gettype(vm, 1) != OT_STRING) return;
    const auto bytes = static_cast<std::size_t>(sq_getsize(vm, 1));
    RefuseUnlessItFits("a text", bytes, BuildingCost(vm, bytes), why);
}

// map() makes an array as long as the one it reads.
void CheckMap(HSQUIRRELVM vm, SQInteger, std::string& why)
{
    if (sq_gettype(vm, 1) == OT_ARRAY) CheckSize("map()", sq_getsize(vm, 1), 0, kArrayElementBytes, "elements", why);
}

// What filter() has kept so far, and how many elements its result has room for: the library appends each element
// kept to an array that has room for none at first, then for 4, and doubles its room whenever it is full.
struct FilterResult {
    std::size_t kept = 0;
    std::size_t room = 0;
};

// The function filter() calls in place of the script's own (its first free variable, the result so far the second):
// the script's function says whether to keep the element, and an element kept that would grow the result first
// has the larger array held against what the budget still holds. A filter that keeps little costs little,
// however long the array it reads.
SQInteger FilterWithinBudget(HSQUIRRELVM vm)
{
    const SQInteger top = sq_gettop(vm);
    const SQInteger function = top - 1;
    const SQInteger arguments = top - 2;  // this, the index and the element
    sq_push(vm, function);
    for (SQInteger i = 1; i <= arguments; ++i) sq_push(vm, i);
    if (SQ_FAILED(sq_call(vm, arguments, SQTrue, SQFalse))) return SQ_ERROR;
    SQBool keep = SQFalse;
    sq_tobool(vm, -1, &keep);
    SQUserPointer data = nullptr;
    if (keep == SQFalse || SQ_FAILED(sq_getuserdata(vm, top, &data, nullptr)) || data == nullptr) return 1;
    FilterResult& result = *static_cast<FilterResult*>(data);
    if (result.kept == result.room) {
        const std::size_t room = result.room == 0 ? 4 : 2 * result.room;
        if (room > ScriptMemory::Budget() / kArrayElementBytes || !ScriptMemory::Fits(room * kArrayElementBytes))
            return sq_throwerror(vm, ("filter(): " + std::to_string(result.kept + 1) +
                                      " elements kept do not fit the script memory budget (" +
                                      MiB(ScriptMemory::Budget()) + ")")
                                         .c_str());
        result.room = room;
    }
    ++result.kept;
    return 1;
}

// array.filter(function): the library's own, handed FilterWithinBudget in place of the script's function (any other
// argument is the library's to refuse). The original is the checked closure's free variable, on top of the stack.
SQInteger CheckedFilter(HSQUIRRELVM vm)
{
    const SQInteger top = sq_gettop(vm);
    const SQInteger arguments = top - 1;
    sq_push(vm, top);
    sq_push(vm, 1);
    const SQObjectType given = arguments >= 2 ? sq_gettype(vm, 2) : OT_NULL;
    SQInteger next = 2;
    if (sq_gettype(vm, 1) == OT_ARRAY && (given == OT_CLOSURE || given == OT_NATIVECLOSURE)) {
        // The closure takes its free variables from the top of the stack down: the function is pushed last.
        *static_cast<FilterResult*>(sq_newuserdata(vm, sizeof(FilterResult))) = FilterResult{};
        sq_push(vm, 2);
        sq_newclosure(vm, &FilterWithinBudget, 2);
        next = 3;
    }
    for (SQInteger i = next; i <= arguments; ++i) sq_push(vm, i);
    return SQ_FAILED(sq_call(vm, arguments, SQTrue, SQFalse)) ? SQ_ERROR : 1;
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

// The position a stream at `stream` reads and writes at (its tell()); 0 when it cannot say.
SQInteger StreamPosition(HSQUIRRELVM vm, SQInteger stream)
{
    const SQInteger top = sq_gettop(vm);
    SQInteger position = 0;
    sq_pushstring(vm, "tell", -1);
    if (SQ_SUCCEEDED(sq_get(vm, stream)) && sq_gettype(vm, -1) == OT_NATIVECLOSURE) {
        sq_push(vm, stream);
        if (SQ_SUCCEEDED(sq_call(vm, 1, SQTrue, SQFalse))) sq_getinteger(vm, -1, &position);
    }
    sq_settop(vm, top);
    return position;
}

// A sum that does not wrap round: past the budget is past it, however far.
std::size_t Plus(std::size_t a, std::size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

// The library's resize of the blob at `index` (through the checked one): its buffer made `bytes` long.
bool ResizeBlob(HSQUIRRELVM vm, SQInteger index, std::size_t bytes)
{
    const SQInteger top = sq_gettop(vm);
    bool resized = false;
    sq_pushregistrytable(vm);
    sq_pushstring(vm, "std_blob", -1);
    if (SQ_SUCCEEDED(sq_rawget(vm, -2)) && sq_gettype(vm, -1) == OT_CLASS) {
        sq_pushstring(vm, "resize", -1);
        if (SQ_SUCCEEDED(sq_rawget(vm, -2)) && sq_gettype(vm, -1) == OT_NATIVECLOSURE) {
            sq_push(vm, index);
            sq_pushinteger(vm, static_cast<SQInteger>(bytes));
            resized = SQ_SUCCEEDED(sq_call(vm, 2, SQFalse, SQFalse));
        }
    }
    sq_settop(vm, top);
    return resized;
}

// Every write that grows a blob comes here first: room for `end` bytes in the blob at `index`, with `beside` bytes
// that the call makes besides. The library grows a buffer too small for a write to twice the blob's length (to
// `end` when that is more), making the new buffer beside the old one. When that would pass what the budget still
// holds but a buffer of just `end` bytes would not, the blob is grown to that here, and the library's write finds
// the room it needs. False when not even that fits.
bool MakeRoom(HSQUIRRELVM vm, SQInteger index, const BlobState& blob, std::size_t end, std::size_t beside)
{
    const auto size = static_cast<std::size_t>(blob.size);
    if (end <= static_cast<std::size_t>(blob.capacity)) return beside == 0 || ScriptMemory::Fits(beside);
    if (ScriptMemory::Fits(Plus(std::max(end, Plus(size, size)), beside))) return true;
    return ScriptMemory::Fits(Plus(end, beside)) && ResizeBlob(vm, index, end);
}

std::string GrowthRefusal(const char* function, std::size_t bytes)
{
    return std::string(function) + ": " + std::to_string(bytes) + " bytes more do not fit the script memory budget (" +
           MiB(ScriptMemory::Budget()) + ")";
}

// The bytes writen(value, format) writes, by its format as the library reads it; none for a format it refuses.
std::size_t WrittenBytes(SQInteger format)
{
    switch (format) {
        case 'l': return sizeof(SQInteger);
        case 'd': return sizeof(double);
        case 'i': case 'f': return 4;
        case 's': case 'w': return 2;
        case 'c': case 'b': return 1;
        default: return 0;
    }
}

// stream.writen(value, format) on a blob: room is made for the bytes as for any write.
void CheckWriteN(HSQUIRRELVM vm, SQInteger arguments, std::string& why)
{
    SQInteger format = 0;
    BlobState blob;
    if (!SizeAt(vm, 3, arguments, format) || !ReadBlob(vm, 1, blob)) return;
    const std::size_t bytes = WrittenBytes(format);
    if (!MakeRoom(vm, 1, blob, Plus(static_cast<std::size_t>(blob.position), bytes), 0))
        why = GrowthRefusal("writen()", bytes);
}

// stream.writeblob(source): the library writes the source's bytes from where they lie, after growing the stream; a
// blob written into itself would be read from the buffer it has just left. The source is copied first when it is
// the stream itself, and room is made for the write (with the copy beside it) as for any write.
SQInteger CheckedWriteBlob(HSQUIRRELVM vm)
{
    const SQInteger top = sq_gettop(vm);
    const SQInteger arguments = top - 1;
    SQUserPointer source = nullptr;
    const SQInteger bytes = arguments >= 2 ? sqstd_getblobsize(vm, 2) : -1;
    if (bytes < 0 || SQ_FAILED(sqstd_getblob(vm, 2, &source))) {
        // Not a blob: the library says so.
        sq_push(vm, top);
        for (SQInteger i = 1; i <= arguments; ++i) sq_push(vm, i);
        return SQ_FAILED(sq_call(vm, arguments, SQTrue, SQFalse)) ? SQ_ERROR : 1;
    }
    SQUserPointer self = nullptr, other = nullptr;
    const bool itself = SQ_SUCCEEDED(sq_getinstanceup(vm, 1, &self, nullptr)) &&
                        SQ_SUCCEEDED(sq_getinstanceup(vm, 2, &other, nullptr)) && self == other;
    const auto more = static_cast<std::size_t>(bytes);
    BlobState blob;
    if (ReadBlob(vm, 1, blob) &&
        !MakeRoom(vm, 1, blob, Plus(static_cast<std::size_t>(blob.position), more), itself ? more : 0))
        return sq_throwerror(vm, GrowthRefusal("writeblob()", more).c_str());
    sq_push(vm, top);
    sq_push(vm, 1);
    if (itself) {
        SQUserPointer copy = sqstd_createblob(vm, bytes);
        if (copy == nullptr) return SQ_ERROR;
        // The source may have moved while room was made and the copy was made.
        if (SQ_FAILED(sqstd_getblob(vm, 2, &source))) return sq_throwerror(vm, "writeblob(): the blob is gone");
        if (bytes > 0) std::memcpy(copy, source, static_cast<std::size_t>(bytes));
    } else {
        sq_push(vm, 2);
    }
    for (SQInteger i = 3; i <= arguments; ++i) sq_push(vm, i);
    return SQ_FAILED(sq_call(vm, arguments, SQTrue, SQFalse)) ? SQ_ERROR : 1;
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

// readblob, writeblob and writen of a stream class and, with `base`, of its base class: the stream class that blobs
// and files share, which a script reaches with getbase(). Each reads or writes a blob whatever class it is taken
// from.
void ReplaceStreamMethods(HSQUIRRELVM vm, const SQChar* className, bool base)
{
    auto replace = [vm] {
        Replace(vm, -1, "readblob", &CheckedCall<CheckReadBlob>);
        Replace(vm, -1, "readn", &CheckedCall<CheckStreamRead>);
        Replace(vm, -1, "writeblob", &CheckedWriteBlob);
        Replace(vm, -1, "writen", &CheckedCall<CheckWriteN>);
    };
    const SQInteger top = sq_gettop(vm);
    if (!PushRootClass(vm, className)) return;
    replace();
    if (base && SQ_SUCCEEDED(sq_getbase(vm, -1)) && sq_gettype(vm, -1) == OT_CLASS) replace();
    sq_settop(vm, top);
}

}  // namespace

std::string CheckScriptFile(const SQChar* path)
{
    // Opened without waiting: opening a pipe that nobody writes to would wait for a writer.
    const int file = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return {};  // the loader says why
    struct stat status {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file);
        // A device or a pipe would keep the loader reading (or waiting) for ever.
        return std::string(path) + " is not a file";
    }
    if (static_cast<std::size_t>(status.st_size) > kScriptFileLimit) {
        ::close(file);
        return std::string(path) + " is larger than " + MiB(kScriptFileLimit);
    }
    std::vector<char> text(static_cast<std::size_t>(status.st_size));
    std::size_t size = 0;
    for (ssize_t got = 1; size < text.size() && got > 0; size += got > 0 ? std::size_t(got) : 0)
        got = ::read(file, text.data() + size, text.size() - size);
    ::close(file);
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
    Replace(vm, -1, "writeclosuretofile", &CheckedCall<CheckWriteClosure>);
    Replace(vm, -1, "setdebughook", &CheckedCall<RefuseDebugHook>);
    Replace(vm, -1, "format", &CheckedCall<CheckFormat>);
    Replace(vm, -1, "split", &CheckedCall<CheckSplit>);
    Replace(vm, -1, "escape", &CheckedCall<CheckEscape>);
    sq_settop(vm, top);

    if (SQ_SUCCEEDED(sq_getdefaultdelegate(vm, OT_ARRAY))) {
        Replace(vm, -1, "resize", &CheckedCall<CheckArrayResize>);
        Replace(vm, -1, "slice", &CheckedCall<CheckArraySlice>);
        Replace(vm, -1, "map", &CheckedCall<CheckMap>);
        Replace(vm, -1, "filter", &CheckedFilter);
    }
    sq_settop(vm, top);
    if (SQ_SUCCEEDED(sq_getdefaultdelegate(vm, OT_STRING))) {
        Replace(vm, -1, "slice", &CheckedCall<CheckStringSlice>);
        Replace(vm, -1, "tolower", &CheckedCall<CheckStringCopy>);
        Replace(vm, -1, "toupper", &CheckedCall<CheckStringCopy>);
    }
    sq_settop(vm, top);
    if (SQ_SUCCEEDED(sq_getdefaultdelegate(vm, OT_THREAD))) Replace(vm, -1, "call", &CheckedCall<CheckThreadCall>);
    sq_settop(vm, top);

    if (PushRootClass(vm, "blob")) {
        Replace(vm, -1, "constructor", &CheckedCall<CheckBlob>);
        Replace(vm, -1, "resize", &CheckedCall<CheckBlobResize>);
    }
    sq_settop(vm, top);
    ReplaceStreamMethods(vm, "blob", true);
    ReplaceStreamMethods(vm, "file", false);
    if (PushRootClass(vm, "file")) Replace(vm, -1, "constructor", &CheckedCall<CheckFileOpen>);
    sq_settop(vm, top);
    InstallCheckedRegexp(vm);
    sq_settop(vm, top);
}

}  // namespace Tavimora::SquirrelBind

namespace {

using CloneFunction = bool (*)(SQVM*, const SQObject&, SQObject&);
constexpr const char* kCloneName = "_ZN4SQVM5CloneERK11SQObjectPtrRS0_";

CloneFunction LibraryClone()
{
    static const CloneFunction clone =
        reinterpret_cast<CloneFunction>(Tavimora::SquirrelBind::LibraryFunction(kCloneName, "copy of a value"));
    return clone;
}

// The bytes a copy of the value adds: an array's elements, a table's slots (a slot holds a key, a value and a link,
// in a table of twice as many slots at most), a blob's bytes. Other values copy a few of their own.
std::size_t CloneBytes(HSQUIRRELVM vm, const SQObject& self, const char*& what, SQInteger& count)
{
    constexpr std::size_t kSlotBytes = 2 * 40;
    const SQInteger top = sq_gettop(vm);
    sq_pushobject(vm, self);
    std::size_t bytes = 0;
    count = 0;
    switch (self._type) {
        case OT_ARRAY:
            what = "an array of %lld elements";
            count = sq_getsize(vm, -1);
            bytes = static_cast<std::size_t>(count) * 16;
            break;
        case OT_TABLE:
            what = "a table of %lld slots";
            count = sq_getsize(vm, -1);
            bytes = static_cast<std::size_t>(count) * kSlotBytes;
            break;
        case OT_INSTANCE:
            what = "a blob of %lld bytes";
            count = sqstd_getblobsize(vm, -1);
            bytes = count > 0 ? static_cast<std::size_t>(count) : 0;
            break;
        default:
            break;
    }
    sq_settop(vm, top);
    return bytes;
}

}  // namespace

bool TavimoraCloneValue(SQVM* vm, const SQObject& self, SQObject& target)
{
    using namespace Tavimora::SquirrelBind;
    const char* what = "";
    SQInteger count = 0;
    const std::size_t bytes = CloneBytes(vm, self, what, count);
    if (bytes > 0 && !ScriptMemory::Fits(bytes)) {
        char text[160];
        std::snprintf(text, sizeof text, what, static_cast<long long>(count));
        sq_throwerror(vm, ("clone: " + std::string(text) + " does not fit the script memory budget (" +
                           std::to_string(ScriptMemory::Budget() >> 20) + " MiB)")
                              .c_str());
        return false;
    }
    return LibraryClone()(vm, self, target);
}
