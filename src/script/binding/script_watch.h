#pragma once
// ScriptWatch: how long work inside one library call (a regexp match) learns that the script must stop.
//
// The script host watches each resume of a script (its time budget, a quit request) at the script's own lines. A
// library function that may work for long without coming back to a line asks here instead, every so often, and
// ends its call with a script error once it is told why.
//
// The host installs its check while it runs scripts. Without one (the binding layer used alone), a call may work
// for kUnwatchedCallMs of processor time.

#include <cstdint>
#include <string>

namespace Tavimora::SquirrelBind {

class ScriptWatch {
public:
    static constexpr int kUnwatchedCallMs = 2000;

    // The host's check: false when no resume is watched now; else true, with `why` empty while the script may go
    // on and holding the reason once it must stop.
    using Check = bool (*)(std::string& why);
    static void SetCheck(Check check) { s_check = check; }

    // The watch over one call, from its start.
    class Call {
    public:
        Call();
        // Empty while the call may go on, else why it must stop.
        std::string Ask() const;

    private:
        std::int64_t start_;
    };

    // The processor time of the calling thread, in nanoseconds.
    static std::int64_t ThreadCpuNs();

private:
    static inline Check s_check = nullptr;
};

}  // namespace Tavimora::SquirrelBind
