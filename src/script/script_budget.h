// The budget of one resume of a script (its first run, or a wake-up): the processor time it may take, how deep its
// calls may nest, the script memory it may hold (script_memory.h), and the quit request. The script host runs each
// resume through it; past any of them the script is stopped like a script error, where it is. The extension packs'
// texts that run in a resume share a time of their own, each on a thread of its own.
//
// The watch is the debug hook of the thread the script runs on, called at every line instruction and every call:
// every text the VM compiles has a line instruction in every loop (watched_source.h), threads the script makes
// inherit the hook, and no script can take it off (checked_library.h refuses setdebughook()).
#pragma once

#include <squirrel.h>

#include <cstdint>
#include <functional>
#include <string>

namespace Tavimora {

class ScriptBudget {
public:
    // One resume may take this much processor time and nest its calls this deep. A library call that works for long
    // (a regexp match) is stopped within it too (script_watch.h). The demo's longest resume (the one that loads the
    // heroine) takes about 0.3 s of processor time in the sanitizer build; most take under a millisecond.
    static constexpr int kResumeBudgetMs = 2000;
    static constexpr int kCallDepthLimit = 1000;
    // The extension packs' texts that run in one resume share this much processor time, which is not the resume's
    // own: however many packs loop, the story goes on within seconds. Each text may take what is left of it, but for
    // a part kept for each text still to come (half of this time, in equal parts), and no more than kResumeBudgetMs:
    // time the texts before it did not use passes on, and a pack that loops leaves each later one its part. Real
    // packs' texts take some milliseconds.
    static constexpr int kPackTextsBudgetMs = 2000;

    // Lets long library work ask the watch (script_watch.h).
    static void Install();

    // Runs `run`, which calls or wakes up a script on `thread`, holding `packTexts` packs' texts, under the budget.
    // False when the budget stopped it (`why` says why; the thread is left where it was stopped).
    static bool RunWatched(HSQUIRRELVM thread, int packTexts, const std::function<void()>& run, std::string& why);

    // A pack's text comes to run in the resume: its share of the packs' time in nanoseconds, 0 when none is left.
    static std::int64_t NextPackTextShare();
    // Runs the closure at `function` on vm's stack, a pack's text, on a thread of its own within `share` (and the
    // memory budget); a thread it stops at is left there. The resume is not charged for its time. Why the text
    // stopped, or "" when it ran to its end.
    static std::string RunPackText(HSQUIRRELVM vm, SQInteger function, std::int64_t share);
    // Whether a pack's text is running.
    static bool InPackText();

    // Whether a script was left inside a library function's call: references that call's frames held were never
    // given back, and the VM cannot be collected or closed cleanly any more. Cleared when that VM is set aside.
    static bool Tainted();
    static void ClearTainted();
};

}  // namespace Tavimora
