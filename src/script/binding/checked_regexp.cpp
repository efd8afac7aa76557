/*
 * Replaces the constructor and methods of the VM's regexp class with natives that work on a
 * ScriptRegexp owned by the script instance. The installer tags the class; the constructor
 * compiles the pattern and stores it as the instance's pointer, and the other methods fetch it
 * back through that tag. Each match or search runs with its own stop question, whose answer
 * becomes the script error. Search and capture share one path and differ only in the result they
 * push.
 */
#include "script/binding/checked_regexp.h"

#include "script/binding/script_regexp.h"
#include "script/binding/script_watch.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace Tavimora::SquirrelBind {
namespace {

// The type tag of the regexp class: instances of it, and of classes derived from it, hold a ScriptRegexp.
const char kRegexpTag = 0;
// Only the address counts; the char is never read. The VM's pointer type is not const, hence the
// cast.
SQUserPointer RegexpTag() { return const_cast<char*>(&kRegexpTag); }

// The VM calls this when it frees the instance, which ends the ownership Construct handed over.
SQInteger ReleaseRegexp(SQUserPointer pointer, SQInteger)
{
    delete static_cast<ScriptRegexp*>(pointer);
    return 1;
}

// Asks the watch of the call every so many steps.
class WatchedStop final : public ScriptRegexp::StopQuestion {
public:
    // An empty answer means go on; any other text stops the matcher and is kept, so that the
    // caller can put it into the script error.
    bool ShouldStop() override
    {
        why_ = call_.Ask();
        return !why_.empty();
    }
    const std::string& Why() const { return why_; }

private:
    ScriptWatch::Call call_;
    std::string why_;
};

// The compiled pattern of `this`, or null after a script error was raised.
ScriptRegexp* This(HSQUIRRELVM vm, const char* function)
{
    SQUserPointer pointer = nullptr;
    if (SQ_FAILED(sq_getinstanceup(vm, 1, &pointer, RegexpTag()))) {
        sq_throwerror(vm, (std::string(function) + ": this is not a regexp").c_str());
        return nullptr;
    }
    // An instance of a derived class whose constructor never called the base one passes the tag
    // check but still holds null.
    if (pointer == nullptr) sq_throwerror(vm, (std::string(function) + ": the regexp was not constructed").c_str());
    return static_cast<ScriptRegexp*>(pointer);
}

// The text argument (position 2; the parameter check has made sure it is a string).
std::string_view TextAt(HSQUIRRELVM vm)
{
    const SQChar* text = nullptr;
    if (SQ_FAILED(sq_getstring(vm, 2, &text)) || text == nullptr) return {};
    // The size comes from the VM, so zero bytes inside the text count. The view points into the
    // VM's string and holds only while the argument stays on the stack.
    return {text, static_cast<std::size_t>(sq_getsize(vm, 2))};
}

SQInteger Construct(HSQUIRRELVM vm)
{
    const std::string_view pattern = TextAt(vm);
    if (pattern.size() > kRegexpPatternLimit)
        return sq_throwerror(vm, ("regexp(): a pattern of " + std::to_string(pattern.size()) + " bytes is longer than " +
                                  std::to_string(kRegexpPatternLimit))
                                     .c_str());
    SQUserPointer old = nullptr;
    if (SQ_FAILED(sq_getinstanceup(vm, 1, &old, RegexpTag()))) return sq_throwerror(vm, "regexp(): this is not a regexp");
    std::string error;
    // Compiled before the old pattern is deleted: a bad pattern raises its error and leaves an
    // already constructed regexp as it was.
    std::unique_ptr<ScriptRegexp> compiled = ScriptRegexp::Compile(pattern.data(), pattern.size(), error);
    if (!compiled) return sq_throwerror(vm, error.c_str());
    delete static_cast<ScriptRegexp*>(old);
    sq_setinstanceup(vm, 1, compiled.release());
    sq_setreleasehook(vm, 1, &ReleaseRegexp);
    return 0;
}

SQInteger Match(HSQUIRRELVM vm)
{
    ScriptRegexp* regexp = This(vm, "match()");
    if (regexp == nullptr) return SQ_ERROR;
    const std::string_view text = TextAt(vm);
    WatchedStop stop;
    switch (regexp->Match(text.data(), text.size(), stop)) {
        case ScriptRegexp::Outcome::kStopped: return sq_throwerror(vm, ("match(): " + stop.Why()).c_str());
        case ScriptRegexp::Outcome::kMatch: sq_pushbool(vm, SQTrue); return 1;
        default: sq_pushbool(vm, SQFalse); return 1;
    }
}

// Leaves one table on top. Each sq_rawset takes the key and value off again, so the table is at -3
// both times: a hit of 3 bytes at 2 gives begin 2, end 5.
void PushSpan(HSQUIRRELVM vm, std::size_t begin, std::size_t end)
{
    sq_newtable(vm);
    sq_pushstring(vm, "begin", -1);
    sq_pushinteger(vm, static_cast<SQInteger>(begin));
    sq_rawset(vm, -3);
    sq_pushstring(vm, "end", -1);
    sq_pushinteger(vm, static_cast<SQInteger>(end));
    sq_rawset(vm, -3);
}

// search(text [, start]) and capture(text [, start]): the regexp and the outcome of the search, or null after a
// script error was raised.
ScriptRegexp* SearchFrom(HSQUIRRELVM vm, const char* function, bool& found, std::size_t& begin, std::size_t& end)
{
    ScriptRegexp* regexp = This(vm, function);
    if (regexp == nullptr) return nullptr;
    const std::string_view text = TextAt(vm);
    SQInteger start = 0;
    if (sq_gettop(vm) > 2) sq_getinteger(vm, 3, &start);
    // The sign is tested first, as the cast would turn -1 into a huge size. The text's end is a
    // legal start: for a text of 3 bytes, 0 to 3 pass and 4 is refused.
    if (start < 0 || static_cast<std::size_t>(start) > text.size()) {
        sq_throwerror(vm, (std::string(function) + ": the start " + std::to_string(start) + " lies outside the text (0 to " +
                           std::to_string(text.size()) + ")")
                              .c_str());
        return nullptr;
    }
    WatchedStop stop;
    const ScriptRegexp::Outcome outcome =
        regexp->Search(text.data(), text.size(), static_cast<std::size_t>(start), begin, end, stop);
    if (outcome == ScriptRegexp::Outcome::kStopped) {
        sq_throwerror(vm, (std::string(function) + ": " + stop.Why()).c_str());
        return nullptr;
    }
    found = outcome == ScriptRegexp::Outcome::kMatch;
    return regexp;
}

SQInteger Search(HSQUIRRELVM vm)
{
    bool found = false;
    std::size_t begin = 0, end = 0;
    if (SearchFrom(vm, "search()", found, begin, end) == nullptr) return SQ_ERROR;
    if (!found) return 0;
    PushSpan(vm, begin, end);
    return 1;
}

SQInteger Capture(HSQUIRRELVM vm)
{
    bool found = false;
    std::size_t begin = 0, end = 0;
    ScriptRegexp* regexp = SearchFrom(vm, "capture()", found, begin, end);
    if (regexp == nullptr) return SQ_ERROR;
    if (!found) return 0;
    sq_newarray(vm, 0);
    // One entry per group, matched or not, keeps an index in the array equal to the group's
    // number.
    for (std::size_t i = 0; i < regexp->GroupCount(); ++i) {
        // A group that matched nothing (or took no part) is given as 0 to 0.
        const ScriptRegexp::Group group = regexp->GroupAt(i);
        if (group.length > 0) PushSpan(vm, group.begin, group.begin + group.length);
        else PushSpan(vm, 0, 0);
        sq_arrayappend(vm, -2);
    }
    return 1;
}

SQInteger CountGroups(HSQUIRRELVM vm)
{
    ScriptRegexp* regexp = This(vm, "subexpcount()");
    if (regexp == nullptr) return SQ_ERROR;
    sq_pushinteger(vm, static_cast<SQInteger>(regexp->GroupCount()));
    return 1;
}

struct Method {
    const SQChar* name;
    SQFUNCTION function;
    SQInteger parameters;  // the library's parameter check: a negative count is a least count
    const SQChar* types;
};
// The mask has one letter per position, this first: x an instance, s a string, n a number, and a
// dot for any type. With -2 the start may be left out.
constexpr Method kMethods[] = {
    {"constructor", &Construct, 2, ".s"}, {"search", &Search, -2, "xsn"},        {"match", &Match, 2, "xs"},
    {"capture", &Capture, -2, "xsn"},     {"subexpcount", &CountGroups, 1, "x"},
};

}  // namespace

bool InstallCheckedRegexp(HSQUIRRELVM vm)
{
    const SQInteger top = sq_gettop(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, "regexp", -1);
    if (SQ_FAILED(sq_rawget(vm, -2)) || sq_gettype(vm, -1) != OT_CLASS) {
        sq_settop(vm, top);
        std::fprintf(stderr, "tavimora: the script library class regexp is missing\n");
        return false;
    }
    // Without this tag the lookups in This and Construct would fail for every instance.
    bool installed = SQ_SUCCEEDED(sq_settypetag(vm, -1, RegexpTag()));
    for (const Method& method : kMethods) {
        sq_pushstring(vm, method.name, -1);
        sq_newclosure(vm, method.function, 0);
        sq_setparamscheck(vm, method.parameters, method.types);
        sq_setnativeclosurename(vm, -1, method.name);
        // The set stands before the && so that a method is still replaced after an earlier one
        // failed.
        installed = SQ_SUCCEEDED(sq_rawset(vm, -3)) && installed;
    }
    sq_settop(vm, top);
    if (!installed) std::fprintf(stderr, "tavimora: the script library's regexp could not be replaced by a checked one\n");
    return installed;
}

}  // namespace Tavimora::SquirrelBind
