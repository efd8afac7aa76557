/*
 * Holds process-wide engine state: the live-object count, the options and the per-operation call
 * counts behind injected faults. ShouldFail matches a call against the options' fault list, using
 * numbering that ResetFaultCounters restarts.
 */
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "faults.h"
#include "korvo/core.h"
#include "ref_counted.h"

namespace Korvo {

namespace {
std::atomic<int> g_liveObjects{0};
EngineOptions g_options;
std::mutex g_faultMutex;
std::map<std::string, int> g_faultCalls;
}  // namespace

int GetLiveObjectCount() { return g_liveObjects.load(); }

void SetEngineOptions(const EngineOptions& options) { g_options = options; }
const EngineOptions& GetEngineOptions() { return g_options; }

namespace Engine {

void NoteObjectCreated() { ++g_liveObjects; }
void NoteObjectDestroyed() { --g_liveObjects; }

bool ShouldFail(const char* op, const std::string& arg) {
    if (g_options.faults.empty()) return false;
    std::lock_guard lock(g_faultMutex);
    const std::string name(op);
    // Counted before matching, so the first call is 1; calls made while the fault list is empty
    // don't count.
    const int call = ++g_faultCalls[name];
    for (const std::string& f : g_options.faults) {
        if (f == name) return true;
        // "Open#3" splits into Open, # and 3 and fails the third call; "OpenFile" gives the
        // separator F, which matches neither form.
        if (f.size() > name.size() && f.compare(0, name.size(), name) == 0) {
            const char sep = f[name.size()];
            const std::string rest = f.substr(name.size() + 1);
            if (sep == '#' && std::to_string(call) == rest) return true;
            if (sep == ':' && rest == arg) return true;
        }
    }
    return false;
}

void ResetFaultCounters() {
    std::lock_guard lock(g_faultMutex);
    g_faultCalls.clear();
}

}  // namespace Engine
}  // namespace Korvo
