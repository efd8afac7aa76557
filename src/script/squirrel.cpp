#include "script/squirrel.h"

#include <sqstdaux.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <type_traits>
#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "script/api/script_api.h"
#include "script/binding/script_class.h"
#include "script/binding/script_memory.h"
#include "script/binding/script_stack.h"
#include "script/binding/script_watch.h"
#include "script/binding/source_nesting.h"
#include "script/binding/squirrel_context.h"
#include "script/binding/squirrel_error.h"
#include "script/task_adv.h"

namespace Tavimora {

using SquirrelBind::ScriptMemory;
using SquirrelBind::ScriptWatch;
using SquirrelBind::SquirrelContext;
using SquirrelBind::SquirrelError;

namespace {

constexpr const char* kSourceName = "console_buffer";
constexpr const char* kInclude = "dofile";
constexpr const char* kIncludeDisabled = "//ofile\n";
// The markers where the extension packs' texts go, by the kind of text (CAppState::ExtensionPack::Kind).
constexpr const char* kPackMarkers[CAppState::ExtensionPack::kKinds] = {"//!extra_coordinate!//", "//!extra_texture!//",
                                                                       "//!coordinate_rule!//"};
// The names under which the packs' runners stand in the VM's constant table while a script compiles: this, a
// random tag drawn for the compile, and the pack and kind. No script names them (it cannot know the tag), and
// they are gone before any script runs.
constexpr const char* kPackRunnerPrefix = "extension_pack_runner_";
// The story's scripts read for the names they declare, at most so many files and bytes.
constexpr std::size_t kStoryScriptLimit = 256;
constexpr std::size_t kStoryBytesLimit = std::size_t(16) << 20;
// Every include of a text, nested or not, counts against this; a text that includes itself twice per
// level would otherwise grow past any depth limit's protection.
constexpr int kIncludeCountLimit = 1024;

// Files that fill tables which survive a game restart; a restarted game does not read them again.
constexpr const char* kRebootSkippedIncludes[] = {"init_texture.nut", "init_coordinate.nut", "sys_texture.nut",
                                                  "sys_coordinate.nut"};

// Dotted comment prefixes, longest first, and their blank forms of the same length.
constexpr const char* kDottedPrefixes[][2] = {
    {"......//", "      //"}, {".....//", "     //"}, {"....//", "    //"},
    {"...//", "   //"},       {"..//", "  //"},       {".//", " //"},
};

// `CallScript("name")`: queues the name with the adventure task; the first queued name suspends the script.
SQInteger CallScriptNative(HSQUIRRELVM vm) {
    CApp* app = GetApp();
    auto* adv = app ? dynamic_cast<CTaskAdv*>(app->FindTask("ADV")) : nullptr;
    const SQChar* name = nullptr;
    if (sq_gettop(vm) < 2 || sq_gettype(vm, 2) != OT_STRING || SQ_FAILED(sq_getstring(vm, 2, &name))) return 0;
    if (!adv) return 0;
    adv->PushCallScript(name);
    if (adv->GetCallScriptCount() == 1) return sq_suspendvm(vm);
    return 0;
}

bool IsRebootSkipped(const std::string& name) {
    for (const char* skipped : kRebootSkippedIncludes) {
        if (name.find(skipped) != std::string::npos) return true;
    }
    return false;
}

// What the VM's error handler saw of the last run-time error: its text and the call stack, innermost first.
struct RuntimeError {
    struct Frame {
        std::string function;
        long line;  // -1 in a native function
    };
    bool set = false;
    std::string text;
    std::vector<Frame> frames;
};
RuntimeError g_runtimeError;

// The VM's handler of run-time errors: the standard report (the error, the call stack with its locals) on
// the print function, as before; and the error kept for the host, which says on stderr where it was.
SQInteger RuntimeErrorHandler(HSQUIRRELVM vm) {
    g_runtimeError = RuntimeError{};
    g_runtimeError.set = true;
    const SQChar* text = nullptr;
    if (sq_gettop(vm) >= 2 && SQ_SUCCEEDED(sq_tostring(vm, 2)) && SQ_SUCCEEDED(sq_getstring(vm, -1, &text)) && text)
        g_runtimeError.text = text;
    else
        g_runtimeError.text = "unknown";
    SQStackInfos info;
    // Level 0 is this handler.
    for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(vm, level, &info)); ++level)
        g_runtimeError.frames.push_back({info.funcname ? info.funcname : "unknown", long(info.line)});
    if (SQPRINTFUNCTION print = sq_geterrorfunc(vm)) {
        print(vm, "\nAN ERROR HAS OCCURRED [%s]\n", g_runtimeError.text.c_str());
        sqstd_printcallstack(vm);
    }
    return 0;
}

// The names that follow the keyword "function" in a script's text ("function Page(", "function A::B(").
std::vector<std::string> DefinedFunctions(const std::string& text) {
    std::vector<std::string> names;
    const std::string keyword = "function";
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + keyword.size())) {
        if (at > 0 && isName(text[at - 1])) continue;
        size_t p = at + keyword.size();
        if (p >= text.size() || !std::isspace(static_cast<unsigned char>(text[p]))) continue;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        size_t end = p;
        while (end < text.size() && (isName(text[end]) || text[end] == ':')) ++end;
        std::string name = text.substr(p, end - p);
        if (const size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// The end of the string or comment starting at `at`, or `at` when none starts there.
size_t SkipStringOrComment(const std::string& text, size_t at) {
    const size_t n = text.size();
    const char c = text[at];
    const char next = at + 1 < n ? text[at + 1] : '\0';
    if ((c == '/' && next == '/') || c == '#') {
        const size_t end = text.find('\n', at);
        return end == std::string::npos ? n : end;
    }
    if (c == '/' && next == '*') {
        const size_t end = text.find("*/", at + 2);
        return end == std::string::npos ? n : end + 2;
    }
    if (c == '@' && next == '"') {
        for (size_t p = at + 2; p < n; ++p) {
            if (text[p] != '"') continue;
            if (p + 1 < n && text[p + 1] == '"') ++p;
            else return p + 1;
        }
        return n;
    }
    if (c == '"' || c == '\'') {
        for (size_t p = at + 1; p < n; ++p) {
            if (text[p] == '\\') ++p;
            else if (text[p] == c) return p + 1;
        }
        return n;
    }
    return at;
}

// What a script's text declares or assigns, the names a constant of the same name would stand for wherever the
// game's scripts use them (`x <- 1`, `x = 1`, `x += 1`, `x++`, `::x <- 1`, `this.x <- 1`, `function x`,
// `class x`, `enum x`, `const x`; a table's or a class's member written `x = 1` counts too), and the script files it
// names ("title.nut"), which the game may compile later. A name declared `local` is the script's own: a constant
// does not stand for it.
struct ScriptNames {
    std::set<std::string> declared;
    std::vector<std::string> scripts;
};

void ScanScriptNames(const std::string& text, ScriptNames& out) {
    enum class Kind { kNone, kName, kString, kOther };
    struct Token {
        Kind kind = Kind::kNone;
        std::string text;
        bool is(const char* what) const { return kind != Kind::kString && kind != Kind::kNone && text == what; }
    };
    // The tokens are looked at as they come, with the two before each.
    Token before, last;
    bool lastCounts = false;  // `last` is a name that is neither a member nor a local
    auto take = [&](Kind kind, std::string value) {
        static constexpr const char* kAssignments[] = {"<-", "=", "+=", "-=", "*=", "/=", "%=", "++", "--"};
        static constexpr const char* kDeclarations[] = {"function", "class", "enum", "const"};
        Token token{kind, std::move(value)};
        bool counts = false;
        if (kind == Kind::kName) {
            // `a.x` and `A::x` name a member, `this.x` and a leading `::x` a global; `local x` is the script's own.
            const bool member = (last.is(".") && !before.is("this")) ||
                                (last.is("::") && (before.kind == Kind::kName || before.is(")") || before.is("]")));
            const bool local = last.is("local") || (last.is("function") && before.is("local"));
            counts = !member && !local;
            bool declared = last.is("++") || last.is("--");
            for (const char* keyword : kDeclarations) declared = declared || last.is(keyword);
            if (counts && declared) out.declared.insert(token.text);
        } else if (kind == Kind::kOther && lastCounts) {
            for (const char* assignment : kAssignments)
                if (token.text == assignment) out.declared.insert(last.text);
        } else if (kind == Kind::kString && token.text.size() > 4 && token.text.compare(token.text.size() - 4, 4, ".nut") == 0) {
            out.scripts.push_back(token.text);
        }
        before = std::move(last);
        last = std::move(token);
        lastCounts = counts;
    };
    const size_t n = text.size();
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = 0; at < n;) {
        const char c = text[at];
        const char next = at + 1 < n ? text[at + 1] : '\0';
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (const size_t end = SkipStringOrComment(text, at); end != at) {
            // A string is kept as written between its quotes (a script's name has no escapes).
            if (c != '/' && c != '#') {
                const size_t open = c == '@' ? 2 : 1;
                const size_t close = end - at > open && text[end - 1] == (c == '@' ? '"' : c) ? 1 : 0;
                take(Kind::kString, text.substr(at + open, end - at - open - close));
            }
            at = end;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            while (at < n && (isName(text[at]) || text[at] == '.')) ++at;
            take(Kind::kOther, "0");
        } else if (isName(c)) {
            size_t end = at;
            while (end < n && isName(text[end])) ++end;
            take(Kind::kName, text.substr(at, end - at));
            at = end;
        } else {
            static constexpr const char* kPairs[] = {"<-", "::", "==", "!=", "<=", ">=", "+=", "-=", "*=", "/=", "%=", "++", "--"};
            std::string op(1, c);
            for (const char* pair : kPairs)
                if (c == pair[0] && next == pair[1]) op = pair;
            at += op.size();
            take(Kind::kOther, std::move(op));
        }
    }
}

// The line of the last compile error (1-based; 0 when none was reported). The report itself is the standard
// handler's, on the VM's error output.
SQInteger g_compileErrorLine = 0;

void CompileErrorHandler(HSQUIRRELVM vm, const SQChar* text, const SQChar* source, SQInteger line, SQInteger column) {
    g_compileErrorLine = line;
    if (SQPRINTFUNCTION print = sq_geterrorfunc(vm))
        print(vm, "%s line = (%d) column = (%d) : error %s\n", source, int(line), int(column), text);
}

// The offset where line `line` (1-based) of `text` starts; npos past the end.
size_t LineOffset(const std::string& text, SQInteger line) {
    size_t at = 0;
    for (SQInteger l = 1; l < line; ++l) {
        at = text.find('\n', at);
        if (at == std::string::npos) return at;
        ++at;
    }
    return at;
}

void BlankDottedPrefixes(std::string& text) {
    for (const auto& [dotted, blank] : kDottedPrefixes) {
        const size_t length = std::char_traits<char>::length(dotted);
        // A replacement makes no new match before it, so the search goes on from there.
        for (size_t at = text.find(dotted); at != std::string::npos; at = text.find(dotted, at)) {
            text.replace(at, length, blank);
        }
    }
}

// --- the resume budget --------------------------------------------------------------------------

// Why a resume was stopped.
enum class StopReason { kNone, kTime, kDepth, kQuit, kMemory };

// Thrown by the debug hook out of the VM; caught by CSquirrel::Resume, which drops the thread it ran on.
struct ResumeStopped {
    StopReason reason;
};

// The processor clock is read every this many lines, and the quit request looked at.
constexpr unsigned kClockCheckLines = 64;
// A script stopped inside a call from a library function (a sort's comparison, a metamethod) is let run on
// until it is back in its own frames, where it can be left cleanly; only past this many budgets is it left
// where it is.
constexpr int kNestedBudgets = 2;

constexpr std::int64_t kBudgetNs = std::int64_t(CSquirrel::kResumeBudgetMs) * 1000000;
constexpr std::int64_t kPackTextsBudgetNs = std::int64_t(CSquirrel::kPackTextsBudgetMs) * 1000000;

// The watch over the resume in progress; the hook is installed on the script's thread only while it runs.
struct ResumeWatch {
    bool armed = false;
    Korvo::ICore* core = nullptr;
    std::int64_t start = 0;
    unsigned lines = 0;
    StopReason pending = StopReason::kNone;
    // The hook's frame when the VM's outermost loop calls it (the highest seen): a deeper frame is a call
    // back into the VM from a library function or a metamethod, whose own C++ frames hold references.
    std::uintptr_t outermost = 0;
    // Set when the VM was left with such frames behind: it cannot be closed cleanly any more.
    bool tainted = false;
    // The processor time the code watched may take: the resume's budget, or a pack text's share.
    std::int64_t limit = kBudgetNs;
    // The packs' texts of the resume: how many the script holds, how many have been come to, the time they took;
    // and whether one is running.
    int packTexts = 0;
    int packTextsReached = 0;
    std::int64_t packSpent = 0;
    bool inPackText = false;
};
ResumeWatch g_watch;

// Looks at the processor time of the resume and at the quit request, and notes the first reason to stop; the time
// spent so far.
std::int64_t NoteTimeOrQuit() {
    const std::int64_t spent = ScriptWatch::ThreadCpuNs() - g_watch.start;
    if (g_watch.pending == StopReason::kNone) {
        if (spent > g_watch.limit) g_watch.pending = StopReason::kTime;
        else if (g_watch.core && g_watch.core->IsQuitRequested()) g_watch.pending = StopReason::kQuit;
    }
    return spent;
}

void ResumeHook(HSQUIRRELVM vm, SQInteger type, const SQChar*, SQInteger, const SQChar*) {
    if (!g_watch.armed) return;
    if (type == 'c') {
        // Memory: a statement may call a function many times without reaching a line of its own (a map's lambda),
        // each call adding what the checked library functions cannot see coming (small arrays and tables, an array
        // extended by itself). The script is noted to stop once past the budget, and left where it is at twice the
        // budget, inside the call or not.
        if (ScriptMemory::OverBudget()) {
            if (g_watch.pending == StopReason::kNone) g_watch.pending = StopReason::kMemory;
            if (ScriptMemory::Used() / 2 > ScriptMemory::Budget()) {
                g_watch.tainted = true;
                throw ResumeStopped{StopReason::kMemory};
            }
        }
        // The frame at the limit exists: the calls nest too deep. The script is left at its next line, not
        // inside the call, whose frame holds a reference; only calls without lines (a lambda calling itself)
        // reach twice the limit, and are left where they are.
        SQStackInfos info;
        if (SQ_SUCCEEDED(sq_stackinfos(vm, CSquirrel::kCallDepthLimit, &info))) {
            if (g_watch.pending == StopReason::kNone) g_watch.pending = StopReason::kDepth;
            if (SQ_SUCCEEDED(sq_stackinfos(vm, 2 * CSquirrel::kCallDepthLimit, &info))) {
                g_watch.tainted = true;
                throw ResumeStopped{g_watch.pending};
            }
        }
        return;
    }
    if (type != 'l') return;
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (frame > g_watch.outermost) g_watch.outermost = frame;
    const bool nested = frame < g_watch.outermost;
    if (g_watch.pending == StopReason::kNone && ScriptMemory::OverBudget()) g_watch.pending = StopReason::kMemory;
    // Memory grows fast (a string doubles with every pass): inside a library function's call the script is
    // left where it is once it holds twice the budget.
    if (g_watch.pending == StopReason::kMemory && nested && ScriptMemory::Used() / 2 > ScriptMemory::Budget()) {
        g_watch.tainted = true;
        throw ResumeStopped{g_watch.pending};
    }
    if (++g_watch.lines % kClockCheckLines == 0) {
        const std::int64_t spent = NoteTimeOrQuit();
        if (g_watch.pending != StopReason::kNone && nested && spent > kNestedBudgets * g_watch.limit) {
            g_watch.tainted = true;
            throw ResumeStopped{g_watch.pending};
        }
    }
    if (g_watch.pending != StopReason::kNone && !nested) throw ResumeStopped{g_watch.pending};
}

std::string StopText(StopReason reason);

// Long work inside a library call (a regexp match) asks here: it stops with the resume, for the same reasons, and
// the reason is kept so that the script is stopped at its next line even when it catches the call's error.
bool WatchLongWork(std::string& why) {
    if (!g_watch.armed) return false;
    NoteTimeOrQuit();
    if (g_watch.pending != StopReason::kNone) why = StopText(g_watch.pending);
    return true;
}

std::string StopText(StopReason reason) {
    switch (reason) {
        case StopReason::kTime:
            return "it ran for more than " + std::to_string(g_watch.limit / 1000000) +
                   (g_watch.limit < kBudgetNs ? " ms (its share of the extension packs' time)" : " ms") +
                   " without waiting for the next frame (an endless loop?)";
        case StopReason::kDepth:
            return "its calls nested deeper than " + std::to_string(CSquirrel::kCallDepthLimit) +
                   " levels (an endless recursion?)";
        case StopReason::kQuit:
            return "the game is quitting";
        case StopReason::kMemory:
            return "the script VM held more than the script memory budget (" + std::to_string(ScriptMemory::Budget() >> 20) +
                   " MiB)";
        default:
            return "stopped";
    }
}

// The value at `at` on the VM's stack as words for a message, without running any script: a string as it is, a
// number, a bool or null as written, anything else by its kind (an instance's `_tostring` would be a pack's code,
// run outside its share of the time).
std::string ErrorText(HSQUIRRELVM vm, SQInteger at) {
    const SQChar* text = nullptr;
    switch (sq_gettype(vm, at)) {
        case OT_STRING:
            return SQ_SUCCEEDED(sq_getstring(vm, at, &text)) && text ? std::string(text, size_t(sq_getsize(vm, at))) : "";
        case OT_INTEGER:
        case OT_FLOAT:
        case OT_BOOL:
        case OT_NULL:
            if (SQ_SUCCEEDED(sq_tostring(vm, at)) && SQ_SUCCEEDED(sq_getstring(vm, -1, &text)) && text) {
                std::string written(text);
                sq_poptop(vm);
                return written;
            }
            return "unknown";
        case OT_INSTANCE:
            return "an instance";
        case OT_TABLE:
            return "a table";
        case OT_ARRAY:
            return "an array";
        default:
            return "a value that is no text";
    }
}

// Runs the closure at `function` on vm's stack, a pack's text, on a thread of its own watched with the processor
// time `share`: when it runs past that or the memory budget (or nests its calls too deeply), only that thread is
// left, where the hook stopped it. The code around it is not charged for the time: its clock stands still
// meanwhile. A quit request stops that code too. Returns why the text stopped, or "" when it ran to its end.
std::string RunPackText(HSQUIRRELVM vm, SQInteger function, std::int64_t share) {
    HSQOBJECT closure;
    sq_getstackobj(vm, function, &closure);
    HSQUIRRELVM thread = sq_newthread(vm, 1024);
    if (!thread) return "there was no thread to run it on";
    const ResumeWatch outer = g_watch;
    if (!g_watch.core) {
        CApp* app = GetApp();
        g_watch.core = app ? app->GetCore() : nullptr;
    }
    g_watch.armed = true;
    g_watch.start = ScriptWatch::ThreadCpuNs();
    g_watch.lines = 0;
    g_watch.outermost = 0;
    g_watch.limit = share;
    g_watch.inPackText = true;
    sq_setnativedebughook(thread, &ResumeHook);
    SQRESULT result = SQ_ERROR;
    StopReason stopped = StopReason::kNone;
    try {
        sq_pushobject(thread, closure);
        sq_pushroottable(thread);
        result = sq_call(thread, 1, SQFalse, SQFalse);
    } catch (const ResumeStopped& stop) {
        stopped = stop.reason;
    }
    std::string error;
    if (stopped != StopReason::kNone) {
        error = StopText(stopped);
    } else if (SQ_FAILED(result)) {
        sq_getlasterror(thread);
        error = ErrorText(thread, -1);
    } else if (sq_getvmstate(thread) == SQ_VMSTATE_SUSPENDED) {
        error = "it waits for a frame, which a pack's script may not";
    }
    const std::int64_t spent = ScriptWatch::ThreadCpuNs() - g_watch.start;
    const bool quitting = g_watch.pending == StopReason::kQuit;
    const bool tainted = g_watch.tainted;
    g_watch = outer;
    g_watch.tainted = tainted;
    if (quitting) g_watch.pending = StopReason::kQuit;
    g_watch.start += spent;
    g_watch.packSpent += spent;
    // The thread is dropped, where it stopped if it did.
    sq_pop(vm, 1);
    return error;
}

// Where a loop's body starts: after the parenthesis closing the head of `while`, `for` and `foreach`, and
// after `do`. A line break of ours there starts the body on a line of its own, so that every pass through
// the loop reaches a line of it, where the resume budget is looked at: a loop written on one line would
// otherwise run without one. Strings and comments are skipped.
std::vector<size_t> LoopBodyStarts(const std::string& text) {
    const size_t n = text.size();
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::vector<size_t> starts;
    for (size_t at = 0; at < n;) {
        if (const size_t end = SkipStringOrComment(text, at); end != at) {
            at = end;
            continue;
        }
        if (!isName(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < n && isName(text[end])) ++end;
        const std::string word = text.substr(at, end - at);
        at = end;
        if (word == "do") {
            starts.push_back(end);
            continue;
        }
        if (word != "while" && word != "for" && word != "foreach") continue;
        size_t p = end;
        while (p < n && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
        if (p >= n || text[p] != '(') continue;
        int depth = 0;
        while (p < n) {
            if (const size_t past = SkipStringOrComment(text, p); past != p) {
                p = past;
                continue;
            }
            if (text[p] == '(') ++depth;
            else if (text[p] == ')' && --depth == 0) break;
            ++p;
        }
        if (p < n) starts.push_back(p + 1);
    }
    return starts;
}

// Puts a line break of ours at each loop body's start; the spans after it move along, and each break is a
// span of its own, so that it counts as no line of any file.
template <typename Spans>
void BreakLoopBodies(std::string& text, Spans& spans) {
    const std::vector<size_t> starts = LoopBodyStarts(text);
    if (starts.empty()) return;
    std::string out;
    out.reserve(text.size() + starts.size());
    size_t from = 0;
    for (const size_t at : starts) {
        out.append(text, from, at - from);
        out += '\n';
        from = at;
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
    auto before = [&starts](size_t at, bool atToo) {
        return size_t(atToo ? std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()
                            : std::lower_bound(starts.begin(), starts.end(), at) - starts.begin());
    };
    for (auto& span : spans) {
        // A break at a span's first character goes before it; one at its end stays outside it.
        span.begin += before(span.begin, true);
        span.end += before(span.end, false);
    }
    using Span = typename Spans::value_type;
    for (size_t k = 0; k < starts.size(); ++k)
        spans.push_back(Span{starts[k] + k, starts[k] + k + 1, "", decltype(Span::kind)::kBreak});
}

// Runs `work` on the script stack (script_stack.h): everything through which the VM may release, mark or
// compile nested data.
template <typename Work>
auto OnScriptStack(Work work) -> decltype(work()) {
    if constexpr (std::is_void_v<decltype(work())>) {
        SquirrelBind::RunOnScriptStack(work);
    } else {
        decltype(work()) result{};
        SquirrelBind::RunOnScriptStack([&] { result = work(); });
        return result;
    }
}

// Collects the VM's cycles, unless a stopped script left references behind in it: a collection drops the
// objects they hold from the VM's list of objects, and nothing would reach them again. They stay listed
// until the VM is dropped.
void CollectGarbage(HSQUIRRELVM vm) {
    if (vm && !g_watch.tainted) sq_collectgarbage(vm);
}

}  // namespace

CSquirrel::CSquirrel(CApp* app) : CAppObject(app) { Init(); }

CSquirrel::~CSquirrel() { Term(); }

int CSquirrel::Init() {
    scripts_.clear();
    states_.clear();
    if (!SquirrelContext::Init()) {
        std::fprintf(stderr, "tavimora: the script VM cannot be opened\n");
        return -1;
    }
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    ScriptWatch::SetCheck(&WatchLongWork);
    // Line instructions in the compiled scripts: the resume budget is looked at on each line.
    sq_enabledebuginfo(vm, SQTrue);
    sq_setcompilererrorhandler(vm, &CompileErrorHandler);
    sq_newclosure(vm, &RuntimeErrorHandler, 0);
    sq_seterrorhandler(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, "CallScript", -1);
    sq_newclosure(vm, &CallScriptNative, 0);
    sq_newslot(vm, -3, SQFalse);
    sq_poptop(vm);
    try {
        return ScriptApi::RegisterScriptApi(GetApp());
    } catch (const SquirrelError& error) {
        std::fprintf(stderr, "tavimora: the script API cannot be registered: %s\n",
                     Os::ConsoleText(error.Text()).c_str());
        return -1;
    }
}

void CSquirrel::Term() {
    OnScriptStack([this] { TermVm(); });
}

void CSquirrel::TermVm() {
    HSQUIRRELVM vm = SquirrelContext::GetVM();
    // The closures are released while their VM is still current.
    scripts_.clear();
    states_.clear();
    sources_.clear();
    definedIn_.clear();
    failed_.clear();
    packRunners_.clear();
    if (!vm) return;
    CollectGarbage(vm);
    SquirrelContext::Release();
    if (g_watch.tainted) {
        // A script was left inside a library function's call: references its frames held were never
        // given back, and closing would fail on them. The VM is kept (and still reachable) until the end,
        // and nothing runs in it again; the game's objects its instances own are released here, once, as
        // closing would have released them (their owning tasks must not find them later).
        static auto* kept = new std::vector<HSQUIRRELVM>();  // never destroyed: the VMs stay reachable
        kept->push_back(vm);
        g_watch.tainted = false;
        SquirrelBind::ReleaseOwnedObjects(vm);
        // What it still holds (up to twice the budget, when a script was left past it) is no longer the next VM's.
        SquirrelBind::ScriptMemory::SetAside();
        std::fprintf(stderr, "tavimora: the script VM is kept open, not closed, after a script was stopped inside "
                             "a library call\n");
        return;
    }
    // Closing the VM releases every script instance; their hooks delete the bound objects.
    sq_close(vm);
}

void CSquirrel::Reset() {
    Term();
    Init();
}

HSQUIRRELVM CSquirrel::GetVM() const { return SquirrelContext::GetVM(); }

int CSquirrel::GetState(const std::string& name) const {
    auto it = states_.find(name);
    return it == states_.end() ? kFinished : it->second;
}

void CSquirrel::ExpandIncludes(std::string& text, std::vector<IncludeSpan>& spans) {
    // Spans of included text, so that the nesting depth of any point is known.
    spans.clear();
    auto shift = [&spans](size_t from, size_t delta) {
        for (IncludeSpan& span : spans) {
            if (span.begin >= from) span.begin += delta;
            if (span.end >= from) span.end += delta;
        }
    };
    auto depthAt = [&spans](size_t at) {
        int depth = 0;
        for (const IncludeSpan& span : spans)
            depth += (span.kind == SpanKind::kInclude && at >= span.begin && at < span.end) ? 1 : 0;
        return depth;
    };
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    const size_t includeLength = std::char_traits<char>::length(kInclude);
    const size_t disabledLength = std::char_traits<char>::length(kIncludeDisabled);
    int includes = 0;

    // Everything before the last disabled include holds no include any more: search on from there.
    for (size_t at = text.find(kInclude); at != std::string::npos; at = text.find(kInclude, at)) {
        const size_t lineBreak = text.find_last_of("\r\n", at);
        const size_t lineStart = lineBreak == std::string::npos ? 0 : lineBreak + 1;
        const bool commented = text.substr(lineStart, at - lineStart).find("//") != std::string::npos;
        const int depth = depthAt(at);
        text.replace(at, includeLength, kIncludeDisabled);
        shift(at + 1, disabledLength - includeLength);
        at += disabledLength;  // where the rest of the line, `("name");`, now starts
        spans.push_back({at - 1, at, "", SpanKind::kBreak});
        if (commented) continue;

        if (text.compare(at, 2, "(\"") != 0) {
            std::fprintf(stderr, "tavimora: a script include without a quoted name is skipped\n");
            continue;
        }
        const size_t nameEnd = text.find('"', at + 2);
        if (nameEnd == std::string::npos) {
            std::fprintf(stderr, "tavimora: a script include without a closing quote is skipped\n");
            continue;
        }
        const std::string name = text.substr(at + 2, nameEnd - at - 2);
        if (name.size() > kIncludeNameLimit) {
            std::fprintf(stderr, "tavimora: a script include name longer than %zu bytes is skipped\n",
                         kIncludeNameLimit);
            continue;
        }
        if (state && state->IsReboot() && IsRebootSkipped(name)) continue;
        if (depth >= kIncludeDepthLimit || includes >= kIncludeCountLimit) {
            std::fprintf(stderr, "tavimora: the script include %s is nested too deeply (or too often); skipped\n",
                         Os::ConsoleText(name).c_str());
            continue;
        }
        std::vector<char> data;
        if (!app || app->LoadFile(name, data) < 0) {
            std::fprintf(stderr, "tavimora: the script include %s cannot be read; nothing inserted\n",
                         Os::ConsoleText(name).c_str());
            continue;
        }
        std::string included(data.data(), data.empty() ? 0 : data.size() - 1);
        if (included.find('\0') != std::string::npos) {
            std::fprintf(stderr, "tavimora: the script include %s holds a zero byte; nothing inserted\n",
                         Os::ConsoleText(name).c_str());
            continue;
        }
        text.insert(at, included);
        shift(at, included.size());
        spans.push_back({at, at + included.size(), name});
        ++includes;
    }
}

void CSquirrel::Preprocess(std::string& text) {
    std::vector<IncludeSpan> spans;
    Preprocess(text, "", {}, spans);
    // Nothing is compiled from this text here.
    DropPackRunners();
}

void CSquirrel::Preprocess(std::string& text, const std::string& name, const std::set<int>& leftOut,
                           std::vector<IncludeSpan>& spans) {
    ExpandIncludes(text, spans);
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    using Pack = CAppState::ExtensionPack;
    const std::vector<Pack> none;
    const std::vector<Pack>& packs = state ? state->GetExtensionPacks() : none;
    if (!packs.empty()) WithdrawClashingConstants(text, name);
    // The text as its includes left it: what the packs' constants are looked at against.
    const std::string story = packs.empty() ? std::string() : text;
    bool storyScanned = false;
    // Where each marker first stands in the text as the includes left it: the packs' texts put in at one marker are
    // not searched for the others. The last place is filled first, so that the places before it stay where they are.
    std::vector<std::pair<size_t, int>> places;
    for (int kind = 0; kind < Pack::kKinds; ++kind)
        if (const size_t at = text.find(kPackMarkers[kind]); at != std::string::npos) places.emplace_back(at, kind);
    std::sort(places.rbegin(), places.rend());
    for (const auto& [at, kind] : places) {
        // Each pack's text in a function of its own, handed to the pack's runner, on lines of their own (a comment
        // before the marker on its line leaves them be): the script's locals before the marker (`costumes`) are seen
        // in it, its own locals stay its own, and an error it raises names the pack and leaves it out; the script
        // goes on after it. Only the line breaks around the text are ours.
        std::string replacement;
        std::vector<IncludeSpan> inserted;
        auto lineBreak = [&] {
            inserted.push_back({replacement.size(), replacement.size() + 1, "", SpanKind::kBreak});
            replacement += '\n';
        };
        for (size_t pack = 0; pack < packs.size(); ++pack) {
            const std::string& packText = packs[pack].texts[kind];
            if (packText.empty() || leftOut.count(int(pack)) || !PackIsIn(int(pack), story, storyScanned)) continue;
            lineBreak();
            replacement += AddPackRunner(int(pack), kind) + "(function() {";
            lineBreak();
            inserted.push_back({replacement.size(), replacement.size() + packText.size(),
                                packs[pack].path + "/" + Pack::kEntries[kind], SpanKind::kPackText, int(pack)});
            replacement += packText;
            lineBreak();
            replacement += "});";
        }
        const size_t markerSize = std::char_traits<char>::length(kPackMarkers[kind]);
        text.replace(at, markerSize, replacement);
        for (IncludeSpan& span : spans) {
            if (span.begin > at) span.begin = span.begin - markerSize + replacement.size();
            if (span.end > at) span.end = span.end - markerSize + replacement.size();
        }
        for (IncludeSpan& span : inserted) {
            span.begin += at;
            span.end += at;
            spans.push_back(std::move(span));
        }
    }
}

const std::set<std::string>& CSquirrel::PackDeclared(int pack) {
    PackCheck& check = packs_[size_t(pack)];
    if (!check.scanned) {
        ScriptNames names;
        for (const std::string& text : GetApp()->GetAppState()->GetExtensionPacks()[size_t(pack)].texts)
            ScanScriptNames(text, names);
        check.declared = std::move(names.declared);
        check.scanned = true;
    }
    return check.declared;
}

bool CSquirrel::PackIsIn(int pack, const std::string& story, bool& storyScanned) {
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    if (!state || pack < 0 || size_t(pack) >= state->GetExtensionPacks().size()) return false;
    if (packs_.size() < state->GetExtensionPacks().size()) packs_.resize(state->GetExtensionPacks().size());
    if (packs_[size_t(pack)].state != kPackUnchecked) return packs_[size_t(pack)].state == kPackIn;
    // Each text compiled on its own, as the body of the function it runs in, in a VM of its own: what it declares
    // at compile time (constants, enums) is found there. A text that does not compile leaves its pack out.
    const CAppState::ExtensionPack& entry = state->GetExtensionPacks()[size_t(pack)];
    auto leaveOut = [&](const std::string& why) {
        packs_[size_t(pack)].state = kPackOut;
        std::fprintf(stderr, "tavimora: the extension pack %s is left out: %s\n", Os::ConsoleText(entry.path).c_str(),
                     Os::ConsoleText(why).c_str());
        return false;
    };
    std::map<std::string, int> constants;
    for (int kind = 0; kind < CAppState::ExtensionPack::kKinds; ++kind) {
        std::string text = entry.texts[kind];
        if (text.empty()) continue;
        BlankDottedPrefixes(text);
        const std::string its = std::string("its ") + CAppState::ExtensionPack::kEntries[kind] + " ";
        const SquirrelBind::SourceNesting nesting = SquirrelBind::MeasureSourceNesting(text.data(), text.size());
        if (nesting.depth > SquirrelBind::kSourceNestingLimit)
            return leaveOut(its + "nests deeper than " + std::to_string(SquirrelBind::kSourceNestingLimit) +
                            " levels at its line " + std::to_string(nesting.line));
        const SQInteger line = OnScriptStack([&]() -> SQInteger {
            HSQUIRRELVM check = sq_open(64);
            if (!check) return 0;
            sq_setprintfunc(check, &SquirrelContext::Print, &SquirrelContext::Print);
            sq_setcompilererrorhandler(check, &CompileErrorHandler);
            g_compileErrorLine = 0;
            const bool compiled =
                SQ_SUCCEEDED(sq_compilebuffer(check, text.data(), SQInteger(text.size()), kSourceName, SQTrue));
            if (compiled) {
                // What the text declared at compile time: its constants and enums.
                sq_pushconsttable(check);
                sq_pushnull(check);
                while (SQ_SUCCEEDED(sq_next(check, -2))) {
                    const SQChar* key = nullptr;
                    if (sq_gettype(check, -2) == OT_STRING && SQ_SUCCEEDED(sq_getstring(check, -2, &key)) && key)
                        constants.emplace(std::string(key, size_t(sq_getsize(check, -2))), kind);
                    sq_pop(check, 2);
                }
                sq_pop(check, 3);
            }
            sq_close(check);
            return compiled ? 0 : std::max<SQInteger>(g_compileErrorLine, 1);
        });
        if (line > 0)
            return leaveOut(its + "does not compile at its line " + std::to_string(line) + " (the error is on standard output)");
    }
    // A constant stands for its name in every text compiled after it: one that is a name the game's scripts declare
    // or assign (setup.nut's `scene <- 0`), a name the game defines (`LockMenu`), or another pack's, would stop
    // them compiling or change what they do.
    for (const auto& [constant, kind] : constants) {
        bool clash = VmHasName(constant);
        for (size_t other = 0; other < packs_.size() && !clash; ++other)
            clash = other != size_t(pack) && packs_[other].state != kPackOut &&
                    (PackDeclared(int(other)).count(constant) > 0 || packs_[other].constants.count(constant) > 0);
        if (!clash) {
            if (!storyScanned) StoryNames(story);
            storyScanned = true;
            clash = storyNames_.count(constant) > 0;
        }
        if (clash)
            return leaveOut(std::string("its ") + CAppState::ExtensionPack::kEntries[kind] + " declares the constant or enum " +
                            constant + ", which would stand for a name the game's scripts use");
    }
    packs_[size_t(pack)].state = kPackIn;
    packs_[size_t(pack)].constants = std::move(constants);
    return true;
}

bool CSquirrel::VmHasName(const std::string& name) const {
    HSQUIRRELVM vm = GetVM();
    if (!vm) return false;
    const SQInteger top = sq_gettop(vm);
    bool found = false;
    for (int table = 0; table < 2 && !found; ++table) {
        if (table == 0) sq_pushroottable(vm);
        else sq_pushconsttable(vm);
        sq_pushstring(vm, name.c_str(), SQInteger(name.size()));
        found = SQ_SUCCEEDED(sq_rawget(vm, -2));
        sq_settop(vm, top);
    }
    return found;
}

void CSquirrel::StoryNames(const std::string& story) {
    ScriptNames names;
    ScanScriptNames(story, names);
    storyNames_.insert(names.declared.begin(), names.declared.end());
    // The scripts named, and those they name, read as the game reads them: a bare name from the script folder, a
    // path as written.
    CApp* app = GetApp();
    Korvo::ICore* core = app ? app->GetCore() : nullptr;
    Korvo::IFileLoader* loader = core ? core->GetFileLoader() : nullptr;
    std::vector<std::string> queue = std::move(names.scripts);
    while (loader && !queue.empty() && storyScripts_.size() < kStoryScriptLimit && storyBytes_ < kStoryBytesLimit) {
        std::string path = queue.back();
        queue.pop_back();
        if (path.find_first_of("/\\") == std::string::npos) path = "media/script/" + path;
        if (path.compare(0, 2, "./") == 0) path.erase(0, 2);
        if (!storyScripts_.insert(path).second) continue;
        Korvo::IFileData* data = loader->Open(path.c_str(), 0);
        if (!data) continue;
        const int size = data->Prepare();
        const std::string text(data->GetData(), size_t(std::max(size, 0)));
        data->Release();
        storyBytes_ += text.size();
        ScriptNames more;
        ScanScriptNames(text, more);
        storyNames_.insert(more.declared.begin(), more.declared.end());
        queue.insert(queue.end(), more.scripts.begin(), more.scripts.end());
    }
}

void CSquirrel::WithdrawClashingConstants(const std::string& story, const std::string& name) {
    // Packs let in before this script was known: a constant of theirs that it declares or assigns would stop it
    // compiling. Such a pack is left out from here on and its constants taken back.
    bool any = false;
    for (const PackCheck& check : packs_) any = any || (check.state == kPackIn && !check.constants.empty());
    if (!any) return;
    ScriptNames names;
    ScanScriptNames(story, names);
    HSQUIRRELVM vm = GetVM();
    for (size_t pack = 0; pack < packs_.size(); ++pack) {
        PackCheck& check = packs_[pack];
        if (check.state != kPackIn) continue;
        const auto clash = std::find_if(check.constants.begin(), check.constants.end(),
                                        [&](const auto& constant) { return names.declared.count(constant.first) > 0; });
        if (clash == check.constants.end()) continue;
        check.state = kPackOut;
        std::fprintf(stderr, "tavimora: the extension pack %s is left out: its %s declares the constant or enum %s, a name "
                             "%s declares; %s is compiled without it\n",
                     Os::ConsoleText(GetApp()->GetAppState()->GetExtensionPacks()[pack].path).c_str(),
                     CAppState::ExtensionPack::kEntries[clash->second], Os::ConsoleText(clash->first).c_str(),
                     Os::ConsoleText(name).c_str(), Os::ConsoleText(name).c_str());
        if (!vm) continue;
        sq_pushconsttable(vm);
        for (const auto& constant : check.constants) {
            sq_pushstring(vm, constant.first.c_str(), SQInteger(constant.first.size()));
            sq_deleteslot(vm, -2, SQFalse);
        }
        sq_poptop(vm);
    }
}

std::string CSquirrel::AddPackRunner(int pack, int kind) {
    if (packRunnerTag_.empty()) {
        std::random_device random;
        char tag[40];
        std::snprintf(tag, sizeof tag, "%08x%08x%08x%08x", random(), random(), random(), random());
        packRunnerTag_ = tag;
    }
    const std::string runner = kPackRunnerPrefix + packRunnerTag_ + "_" + std::to_string(pack) + "_" + std::to_string(kind);
    if (HSQUIRRELVM vm = GetVM()) {
        // A constant is put into the compiled code as the value it stands for: the code holds the runner itself.
        sq_pushconsttable(vm);
        sq_pushstring(vm, runner.c_str(), -1);
        // The values are bound from the top of the stack down, and come after the arguments in that order.
        sq_pushinteger(vm, kind);
        sq_pushinteger(vm, pack);
        sq_newclosure(vm, &CSquirrel::PackRunnerNative, 2);
        sq_newslot(vm, -3, SQFalse);
        sq_poptop(vm);
        packRunners_.push_back(runner);
    }
    return runner;
}

void CSquirrel::DropPackRunners() {
    if (HSQUIRRELVM vm = GetVM(); vm && !packRunners_.empty()) {
        sq_pushconsttable(vm);
        for (const std::string& runner : packRunners_) {
            sq_pushstring(vm, runner.c_str(), -1);
            sq_deleteslot(vm, -2, SQFalse);
        }
        sq_poptop(vm);
    }
    packRunners_.clear();
    // The next compile draws a tag of its own.
    packRunnerTag_.clear();
}

SQInteger CSquirrel::PackRunnerNative(HSQUIRRELVM vm) {
    // Bound to one pack's text of one kind (its two values, after the arguments): runs the function it is given, that
    // text, within the text's share of the packs' time, and leaves the pack out when the text stops at an error. What
    // a pack's own text does is all that decides its fate.
    CApp* app = Tavimora::GetApp();
    CSquirrel* host = app ? app->GetSquirrel() : nullptr;
    CAppState* state = app ? app->GetAppState() : nullptr;
    using Pack = CAppState::ExtensionPack;
    const SQInteger top = sq_gettop(vm);
    SQInteger pack = -1, kind = -1;
    if (top < 4 || sq_gettype(vm, 2) != OT_CLOSURE || SQ_FAILED(sq_getinteger(vm, top - 1, &pack)) ||
        SQ_FAILED(sq_getinteger(vm, top, &kind)) || !host || !state || pack < 0 ||
        size_t(pack) >= std::min(state->GetExtensionPacks().size(), host->packs_.size()) || kind < 0 || kind >= Pack::kKinds)
        return sq_throwerror(vm, "an extension pack's script cannot be run from here");
    // A pack's text that calls the script's function holding a marker: the texts there do not run inside it.
    if (g_watch.inPackText) return sq_throwerror(vm, "an extension pack's script cannot run the packs' scripts");
    const int textsLeft = std::max(1, g_watch.packTexts - g_watch.packTextsReached);
    ++g_watch.packTextsReached;
    if (host->packs_[size_t(pack)].state == kPackOut) return 0;
    const std::int64_t share = std::min(kBudgetNs, (kPackTextsBudgetNs - g_watch.packSpent) / textsLeft);
    std::string why;
    if (share > 0) {
        const std::string error = RunPackText(vm, 2, share);
        if (error.empty()) return 0;
        why = "stopped at an error (" + error + ")";
    } else {
        why = "did not run, the extension packs' scripts having taken their " + std::to_string(kPackTextsBudgetMs) +
              " ms together";
    }
    host->packs_[size_t(pack)].state = kPackOut;
    std::fprintf(stderr, "tavimora: the extension pack %s is left out: its %s %s; %s goes on without it\n",
                 Os::ConsoleText(state->GetExtensionPacks()[size_t(pack)].path).c_str(), Pack::kEntries[kind],
                 Os::ConsoleText(why).c_str(), Os::ConsoleText(app->GetCurrentScriptName()).c_str());
    return 0;
}

int CSquirrel::LoadScript(const std::string& text, const std::string& name) {
    return OnScriptStack([&] { return Compile(text, name); });
}

int CSquirrel::Compile(const std::string& text, const std::string& name) {
    if (scripts_.count(name)) return 0;
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        std::fprintf(stderr, "tavimora: the script %s holds a zero byte (at byte %zu); it is not compiled\n",
                     Os::ConsoleText(name).c_str(), nul);
        return -1;
    }
    HSQUIRRELVM vm = GetVM();
    if (!vm) return -1;
    ScriptEntry entry;
    entry.vm = vm;
    // An extension pack whose text holds the error (or nests too deeply where it is put) is left out, and the script
    // compiled again without it. An error anywhere else fails the script; in an include it is named with the
    // include's own line.
    std::set<int> leftOut;
    std::string source;
    std::vector<IncludeSpan> spans;
    for (;;) {
        source = text;
        Preprocess(source, name, leftOut, spans);
        BlankDottedPrefixes(source);
        BreakLoopBodies(source, spans);
        g_compileErrorLine = 0;
        const char* report = "the error is on standard output";
        const SquirrelBind::SourceNesting nesting = SquirrelBind::MeasureSourceNesting(source.data(), source.size());
        // The packs' runners go with the compile, whatever its end; the constants a text that does not compile
        // declared before its error go too.
        struct CompileEnd {
            CSquirrel* host;
            HSQUIRRELVM vm;
            HSQOBJECT constants;
            bool compiled = false;
            ~CompileEnd() {
                if (!compiled) {
                    sq_pushobject(vm, constants);
                    sq_setconsttable(vm);
                }
                sq_release(vm, &constants);
                host->DropPackRunners();
            }
        } end{this, vm, {}};
        sq_pushconsttable(vm);
        sq_clone(vm, -1);
        sq_getstackobj(vm, -1, &end.constants);
        sq_addref(vm, &end.constants);
        sq_pop(vm, 2);
        if (nesting.depth > SquirrelBind::kSourceNestingLimit) {
            // The compiler would run off the stack: the text is refused as if it held a compile error there.
            g_compileErrorLine = nesting.line;
            report = "said above";
            std::fprintf(stderr, "tavimora: %s nests deeper than %d levels at %s, where the compiler would run out of stack\n",
                         Os::ConsoleText(name).c_str(), SquirrelBind::kSourceNestingLimit,
                         Os::ConsoleText(PlaceIn(BuildSourceMap(name, source, spans), name, nesting.line)).c_str());
        } else {
            try {
                entry.closure = SquirrelContext::CompileText(source.c_str(), kSourceName);
                end.compiled = true;
                break;
            } catch (const SquirrelError&) {
                // The compiler's handler has written the place and the text of the error on standard output.
            }
        }
        const size_t at = g_compileErrorLine > 0 ? LineOffset(source, g_compileErrorLine) : std::string::npos;
        const IncludeSpan* culprit = nullptr;
        for (const IncludeSpan& span : spans)
            if (span.kind != SpanKind::kBreak && at >= span.begin && at < span.end && (!culprit || span.begin >= culprit->begin))
                culprit = &span;
        if (!culprit) return -1;
        const long line = 1 + std::count(source.begin() + std::ptrdiff_t(culprit->begin), source.begin() + std::ptrdiff_t(at), '\n');
        if (culprit->kind != SpanKind::kPackText) {
            std::fprintf(stderr, "tavimora: the script include %s does not compile at its line %ld (%s); %s is not compiled\n",
                         Os::ConsoleText(culprit->name).c_str(), line, report, Os::ConsoleText(name).c_str());
            return -1;
        }
        // A pack's text that compiles on its own but not where it is put (it nests too deeply there): the pack is
        // left out, and the script compiled again without it.
        if (!leftOut.insert(culprit->pack).second) return -1;
        if (culprit->pack >= 0 && size_t(culprit->pack) < packs_.size()) packs_[size_t(culprit->pack)].state = kPackOut;
        std::fprintf(stderr, "tavimora: %s does not compile at its line %ld where %s puts it (%s); its extension pack is "
                             "left out and %s goes on without it\n",
                     Os::ConsoleText(culprit->name).c_str(), line, Os::ConsoleText(name).c_str(), report,
                     Os::ConsoleText(name).c_str());
    }
    entry.packTexts = int(std::count_if(spans.begin(), spans.end(), [](const IncludeSpan& span) { return span.kind == SpanKind::kPackText; }));
    scripts_.emplace(name, std::move(entry));
    states_[name] = kNotStarted;
    MapSource(name, source, spans);
    CollectGarbage(vm);
    return 0;
}

void CSquirrel::EndScript(const std::string& name) {
    OnScriptStack([&] {
        scripts_.erase(name);
        states_[name] = kFinished;
        CollectGarbage(GetVM());
    });
}

int CSquirrel::Run(const std::string& name) {
    if (CApp* app = GetApp()) app->SetCurrentScriptName(name);
    failed_.clear();
    auto script = scripts_.find(name);
    auto state = states_.find(name);
    if (script == scripts_.end() || state == states_.end()) return 0;
    HSQUIRRELVM vm = GetVM();
    if (!vm) return 0;
    g_runtimeError = RuntimeError{};
    const bool first = state->second == kNotStarted;
    if (!first && state->second != kSuspended) return 0;
    if (first) {
        // The thread's reference is the entry's; the VM's stack is left as it was.
        sq_newthread(vm, SquirrelContext::kInitialStackSize);
        script->second.thread.TakeFromStack(-1);
        sq_poptop(vm);
    }
    const HSQOBJECT& handle = script->second.thread.GetObjectHandle();
    if (handle._type != OT_THREAD) {
        std::fprintf(stderr, "tavimora: the script %s cannot be given a thread to run on; it ends\n",
                     Os::ConsoleText(name).c_str());
        EndScript(name);
        return first ? -2 : 0;
    }
    HSQUIRRELVM thread = handle._unVal.pThread;
    state->second = kRunning;
    const int result = Resume(name, thread, first);
    if (result != SQ_OK) {
        // A script error or the budget: run again, the script would repeat what it did before, and its
        // report, in every frame. It ends here; a first run that ends so tells the task.
        if (result == SQ_ERROR) ReportRuntimeError(name);
        EndScript(name);
        return first ? -2 : 0;
    }
    const int now = sq_getvmstate(thread) == SQ_VMSTATE_SUSPENDED ? kSuspended : kFinished;
    states_[name] = now;
    if (now == kFinished) EndScript(name);
    return 0;
}

int CSquirrel::Resume(const std::string& name, HSQUIRRELVM thread, bool first) {
    CApp* app = GetApp();
    ResumeWatch watch;
    watch.armed = true;
    watch.core = app ? app->GetCore() : nullptr;
    watch.start = ScriptWatch::ThreadCpuNs();
    watch.tainted = g_watch.tainted;
    watch.packTexts = scripts_[name].packTexts;
    g_watch = watch;
    sq_setnativedebughook(thread, &ResumeHook);
    SQRESULT result = SQ_ERROR;
    try {
        OnScriptStack([&] {
            if (first) {
                sq_pushobject(thread, scripts_[name].closure.GetObjectHandle());
                sq_pushroottable(thread);
                result = sq_call(thread, 1, SQFalse, SQTrue);
            } else {
                result = sq_wakeupvm(thread, SQFalse, SQFalse, SQTrue, SQFalse);
            }
        });
    } catch (const ResumeStopped& stop) {
        // The thread is left as the hook found it, inside the script; it is dropped with the script.
        g_watch.armed = false;
        RuntimeError error;
        error.set = true;
        error.text = StopText(stop.reason);
        SQStackInfos info;
        for (SQInteger level = 0; SQ_SUCCEEDED(sq_stackinfos(thread, level, &info)); ++level)
            error.frames.push_back({info.funcname ? info.funcname : "unknown", long(info.line)});
        g_runtimeError = std::move(error);
        ReportRuntimeError(name);
        return 1;
    }
    g_watch.armed = false;
    sq_setnativedebughook(thread, nullptr);
    return SQ_SUCCEEDED(result) ? SQ_OK : SQ_ERROR;
}

void CSquirrel::MapSource(const std::string& name, const std::string& source, const std::vector<IncludeSpan>& spans) {
    sources_[name] = BuildSourceMap(name, source, spans);
    for (const std::string& function : DefinedFunctions(source)) definedIn_[function] = name;
}

CSquirrel::SourceMap CSquirrel::BuildSourceMap(const std::string& name, const std::string& source,
                                               const std::vector<IncludeSpan>& spans) {
    SourceMap map;
    map.files.push_back(name);
    // The texts put in, outer before inner; the breaks of our own, which are no line of any file.
    std::vector<const IncludeSpan*> texts;
    std::set<size_t> breaks;
    for (const IncludeSpan& span : spans) {
        if (span.kind == SpanKind::kBreak) breaks.insert(span.begin);
        else if (span.end > span.begin) texts.push_back(&span);
    }
    std::sort(texts.begin(), texts.end(), [](const IncludeSpan* a, const IncludeSpan* b) {
        return a->begin != b->begin ? a->begin < b->begin : a->end > b->end;
    });
    struct Open {
        int file, line;
        size_t end;
    };
    std::vector<Open> open = {{0, 1, std::string::npos}};
    size_t next = 0;
    bool lineStart = true;
    for (size_t at = 0; at < source.size(); ++at) {
        while (open.size() > 1 && at >= open.back().end) open.pop_back();
        for (; next < texts.size() && texts[next]->begin <= at; ++next) {
            if (texts[next]->end <= at) continue;
            map.files.push_back(texts[next]->name);
            open.push_back({int(map.files.size()) - 1, 1, texts[next]->end});
        }
        if (lineStart) map.lines.emplace_back(open.back().file, open.back().line);
        lineStart = source[at] == '\n';
        if (lineStart && !breaks.count(at)) ++open.back().line;
    }
    return map;
}

std::string CSquirrel::PlaceIn(const SourceMap& map, const std::string& name, long line) {
    if (line >= 1 && size_t(line) <= map.lines.size()) {
        const auto& [file, fileLine] = map.lines[size_t(line) - 1];
        return map.files[size_t(file)] + " line " + std::to_string(fileLine);
    }
    return name + " line " + std::to_string(line);
}

std::string CSquirrel::PlaceOf(const std::string& name, long line) const {
    auto it = sources_.find(name);
    return it != sources_.end() ? PlaceIn(it->second, name, line) : name + " line " + std::to_string(line);
}

void CSquirrel::ReportRuntimeError(const std::string& name) {
    failed_ = name;
    const RuntimeError error = g_runtimeError;
    g_runtimeError = RuntimeError{};
    if (!error.set) {
        std::fprintf(stderr, "tavimora: script error in %s (no place known); %s ends there\n",
                     Os::ConsoleText(name).c_str(), Os::ConsoleText(name).c_str());
        return;
    }
    // The outermost frame is the script's own body ("main"): the statement the error came through.
    std::string where = name;
    const RuntimeError::Frame* body = nullptr;
    if (!error.frames.empty() && error.frames.back().line > 0) {
        body = &error.frames.back();
        where = PlaceOf(name, body->line);
    }
    // The innermost function of the scripts the error came from, with its own place when its script is
    // known, and the native it was calling, if any.
    std::string inside, calling;
    for (const RuntimeError::Frame& frame : error.frames) {
        if (&frame == body) break;
        if (frame.line < 0) {
            if (calling.empty() && frame.function != "unknown") calling = "calling " + frame.function;
            continue;
        }
        inside = "in " + frame.function;
        auto defined = definedIn_.find(frame.function);
        if (defined != definedIn_.end()) inside += " (" + PlaceOf(defined->second, frame.line) + ")";
        break;
    }
    if (!calling.empty()) inside += (inside.empty() ? "" : ", ") + calling;
    std::fprintf(stderr, "tavimora: script error in %s%s%s: %s; %s ends there\n", Os::ConsoleText(where).c_str(),
                 inside.empty() ? "" : ", ", Os::ConsoleText(inside).c_str(), Os::ConsoleText(error.text).c_str(),
                 Os::ConsoleText(name).c_str());
}

bool CSquirrel::IsFinished(const std::string& name) {
    auto [it, inserted] = states_.try_emplace(name, kFinished);
    switch (it->second) {
        case kRunning:
            return true;
        case kFinished:
            states_.erase(it);
            return true;
        default:
            return false;
    }
}

int CSquirrel::GetIntegerValue(const std::string& name, int& out) {
    HSQUIRRELVM vm = GetVM();
    if (!vm) return -1;
    const SQInteger top = sq_gettop(vm);
    int result = -1;
    sq_pushroottable(vm);
    sq_pushstring(vm, name.c_str(), -1);
    if (SQ_SUCCEEDED(sq_rawget(vm, -2))) {
        if (sq_gettype(vm, -1) == OT_INTEGER) {
            SQInteger value = 0;
            sq_getinteger(vm, -1, &value);
            out = static_cast<int>(value);
            result = 0;
        } else if (sq_gettype(vm, -1) == OT_FLOAT) {
            SQFloat value = 0;
            sq_getfloat(vm, -1, &value);
            out = static_cast<int>(std::trunc(value));
            result = 0;
        }
    }
    sq_settop(vm, top);
    return result;
}

int CSquirrel::GetStringValue(const std::string& name, std::string& out) {
    HSQUIRRELVM vm = GetVM();
    if (!vm) return -1;
    const SQInteger top = sq_gettop(vm);
    int result = -1;
    sq_pushroottable(vm);
    sq_pushstring(vm, name.c_str(), -1);
    if (SQ_SUCCEEDED(sq_rawget(vm, -2)) && sq_gettype(vm, -1) == OT_STRING) {
        const SQChar* value = nullptr;
        if (SQ_SUCCEEDED(sq_getstring(vm, -1, &value)) && value) {
            out.assign(value, static_cast<size_t>(sq_getsize(vm, -1)));
            result = 0;
        }
    }
    sq_settop(vm, top);
    return result;
}

namespace {

// The value replaced may be nested data, which the VM releases recursively: on the script stack.
template <typename Push>
int SetRootValue(HSQUIRRELVM vm, const std::string& name, Push push) {
    if (!vm) return -1;
    return OnScriptStack([&] {
        const SQInteger top = sq_gettop(vm);
        sq_pushroottable(vm);
        sq_pushstring(vm, name.c_str(), -1);
        push(vm);
        const int result = SQ_SUCCEEDED(sq_newslot(vm, -3, SQFalse)) ? 0 : -1;
        sq_settop(vm, top);
        return result;
    });
}

}  // namespace

int CSquirrel::SetIntegerValue(const std::string& name, int value) {
    return SetRootValue(GetVM(), name, [value](HSQUIRRELVM vm) { sq_pushinteger(vm, value); });
}

int CSquirrel::SetStringValue(const std::string& name, const std::string& value) {
    return SetRootValue(GetVM(), name, [&value](HSQUIRRELVM vm) {
        sq_pushstring(vm, value.c_str(), static_cast<SQInteger>(value.size()));
    });
}

int CSquirrel::DefineFloatVariable(const std::string& name, float value) {
    return SetRootValue(GetVM(), name, [value](HSQUIRRELVM vm) { sq_pushfloat(vm, value); });
}

}  // namespace Tavimora
