/*
 * Times a call by its thread's CPU clock from construction on, and gives a reason to end it, from
 * the check if one is set, else from the time limit.
 */
#include "script/binding/script_watch.h"

#include <ctime>

namespace Tavimora::SquirrelBind {

std::int64_t ScriptWatch::ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

ScriptWatch::Call::Call() : start_(ThreadCpuNs()) {}

std::string ScriptWatch::Call::Ask() const
{
    std::string why;
    if (s_check != nullptr && s_check(why)) return why;
    // Both readings must come from the same thread; time spent asleep or blocked does not count.
    if (ThreadCpuNs() - start_ > std::int64_t(kUnwatchedCallMs) * 1000000)
        why = "it ran for more than " + std::to_string(kUnwatchedCallMs) + " ms";
    return why;
}

}  // namespace Tavimora::SquirrelBind
