#include "script/script_budget.h"

#include <algorithm>

#include "app/app.h"
#include "script/binding/script_memory.h"
#include "script/binding/script_watch.h"

namespace Tavimora {

using SquirrelBind::ScriptMemory;
using SquirrelBind::ScriptWatch;

namespace {

// Why a resume was stopped.
enum class StopReason { kNone, kTime, kDepth, kQuit, kMemory };

// Thrown by the debug hook out of the VM; caught where the watched code was started, which drops the thread it ran
// on.
struct ResumeStopped {
    StopReason reason;
};

// The processor clock is read every this many lines (or calls), and the quit request looked at.
constexpr unsigned kClockCheckLines = 64;
// A script stopped inside a call from a library function (a sort's comparison, a metamethod) is let run on until it
// is back in its own frames, where it can be left cleanly; only past this many budgets is it left where it is.
constexpr int kNestedBudgets = 2;

constexpr std::int64_t kBudgetNs = std::int64_t(ScriptBudget::kResumeBudgetMs) * 1000000;
constexpr std::int64_t kPackTextsBudgetNs = std::int64_t(ScriptBudget::kPackTextsBudgetMs) * 1000000;

// The watch over the resume in progress; the hook is installed on the script's thread only while it runs.
struct ResumeWatch {
    bool armed = false;
    Korvo::ICore* core = nullptr;
    std::int64_t start = 0;
    unsigned lines = 0;
    unsigned calls = 0;
    StopReason pending = StopReason::kNone;
    // The hook's frame when the VM's outermost loop calls it (the highest seen): a deeper frame is a call back into
    // the VM from a library function or a metamethod, whose own C++ frames hold references.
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

// Leaves the script where it is, inside a call: the VM is tainted.
[[noreturn]] void LeaveInsideCall(StopReason reason) {
    g_watch.tainted = true;
    throw ResumeStopped{reason};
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
            if (ScriptMemory::Used() / 2 > ScriptMemory::Budget()) LeaveInsideCall(StopReason::kMemory);
        }
        // The frame at the limit exists: the calls nest too deep. The script is left at its next line, not inside
        // the call, whose frame holds a reference; only calls without lines (a lambda calling itself) reach twice
        // the limit, and are left where they are.
        SQStackInfos info;
        if (SQ_SUCCEEDED(sq_stackinfos(vm, ScriptBudget::kCallDepthLimit, &info))) {
            if (g_watch.pending == StopReason::kNone) g_watch.pending = StopReason::kDepth;
            if (SQ_SUCCEEDED(sq_stackinfos(vm, 2 * ScriptBudget::kCallDepthLimit, &info))) LeaveInsideCall(g_watch.pending);
        }
        // Time: a lambda that calls itself last (a tail call) goes round without a line and without nesting deeper;
        // it is left where it is at twice its time.
        if (++g_watch.calls % kClockCheckLines == 0 && NoteTimeOrQuit() > kNestedBudgets * g_watch.limit &&
            g_watch.pending != StopReason::kNone)
            LeaveInsideCall(g_watch.pending);
        return;
    }
    if (type != 'l') return;
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (frame > g_watch.outermost) g_watch.outermost = frame;
    const bool nested = frame < g_watch.outermost;
    if (g_watch.pending == StopReason::kNone && ScriptMemory::OverBudget()) g_watch.pending = StopReason::kMemory;
    // Memory grows fast (a string doubles with every pass): inside a library function's call the script is left where
    // it is once it holds twice the budget.
    if (g_watch.pending == StopReason::kMemory && nested && ScriptMemory::Used() / 2 > ScriptMemory::Budget())
        LeaveInsideCall(g_watch.pending);
    if (++g_watch.lines % kClockCheckLines == 0) {
        const std::int64_t spent = NoteTimeOrQuit();
        if (g_watch.pending != StopReason::kNone && nested && spent > kNestedBudgets * g_watch.limit)
            LeaveInsideCall(g_watch.pending);
    }
    if (g_watch.pending != StopReason::kNone && !nested) throw ResumeStopped{g_watch.pending};
}

std::string StopText(StopReason reason) {
    switch (reason) {
        case StopReason::kTime:
            return "it ran for more than " + std::to_string(g_watch.limit / 1000000) +
                   (g_watch.limit < kBudgetNs ? " ms (its share of the extension packs' time)" : " ms") +
                   " without waiting for the next frame (an endless loop?)";
        case StopReason::kDepth:
            return "its calls nested deeper than " + std::to_string(ScriptBudget::kCallDepthLimit) +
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

// Long work inside a library call (a regexp match) asks here: it stops with the resume, for the same reasons, and
// the reason is kept so that the script is stopped at its next line even when it catches the call's error.
bool WatchLongWork(std::string& why) {
    if (!g_watch.armed) return false;
    NoteTimeOrQuit();
    if (g_watch.pending != StopReason::kNone) why = StopText(g_watch.pending);
    return true;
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

Korvo::ICore* GameCore() {
    CApp* app = GetApp();
    return app ? app->GetCore() : nullptr;
}

}  // namespace

void ScriptBudget::Install() { ScriptWatch::SetCheck(&WatchLongWork); }

bool ScriptBudget::RunWatched(HSQUIRRELVM thread, int packTexts, const std::function<void()>& run, std::string& why) {
    ResumeWatch watch;
    watch.armed = true;
    watch.core = GameCore();
    watch.start = ScriptWatch::ThreadCpuNs();
    watch.tainted = g_watch.tainted;
    watch.packTexts = packTexts;
    g_watch = watch;
    sq_setnativedebughook(thread, &ResumeHook);
    try {
        run();
    } catch (const ResumeStopped& stop) {
        // The thread is left as the hook found it, inside the script; it is dropped with the script.
        g_watch.armed = false;
        why = StopText(stop.reason);
        return false;
    }
    g_watch.armed = false;
    sq_setnativedebughook(thread, nullptr);
    return true;
}

std::int64_t ScriptBudget::NextPackTextShare() {
    const int texts = std::max(1, g_watch.packTexts);
    const int textsLeft = std::max(1, g_watch.packTexts - g_watch.packTextsReached);
    ++g_watch.packTextsReached;
    const std::int64_t left = kPackTextsBudgetNs - g_watch.packSpent;
    const std::int64_t keptForLater = std::int64_t(textsLeft - 1) * (kPackTextsBudgetNs / (2 * texts));
    return std::max<std::int64_t>(0, std::min(kBudgetNs, std::max(left / textsLeft, left - keptForLater)));
}

std::string ScriptBudget::RunPackText(HSQUIRRELVM vm, SQInteger function, std::int64_t share) {
    HSQOBJECT closure;
    sq_getstackobj(vm, function, &closure);
    HSQUIRRELVM thread = sq_newthread(vm, 1024);
    if (!thread) return "there was no thread to run it on";
    const ResumeWatch outer = g_watch;
    if (!g_watch.core) g_watch.core = GameCore();
    g_watch.armed = true;
    g_watch.start = ScriptWatch::ThreadCpuNs();
    g_watch.lines = 0;
    g_watch.calls = 0;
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
    // The code around the text is not charged for its time: its clock stood still meanwhile. The packs' time is
    // charged no more than the text's share: a text left inside a call past its share takes none of the later ones'.
    g_watch.start += spent;
    g_watch.packSpent += std::min(spent, share);
    // The thread is dropped, where it stopped if it did.
    sq_pop(vm, 1);
    return error;
}

bool ScriptBudget::InPackText() { return g_watch.inPackText; }

bool ScriptBudget::Tainted() { return g_watch.tainted; }

void ScriptBudget::ClearTainted() { g_watch.tainted = false; }

}  // namespace Tavimora
