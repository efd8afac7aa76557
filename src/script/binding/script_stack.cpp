#include "script/binding/script_stack.h"

#include "script/binding/script_memory.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#if defined(__SANITIZE_ADDRESS__)
#define TAVIMORA_SWITCH_FIBER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIMORA_SWITCH_FIBER 1
#endif
#endif
#ifdef TAVIMORA_SWITCH_FIBER
#include <sanitizer/common_interface_defs.h>
#endif

namespace Tavimora::SquirrelBind {
namespace {

// The top of the stack stays with the system after a run: the calls of every frame use it.
constexpr std::size_t kKeptAfterRun = std::size_t(1) << 20;

struct ScriptStack {
    char* base = nullptr;  // lowest usable address, above the guard page
    std::size_t size = 0;
    bool reserved = false;
    bool failed = false;
    bool active = false;
    ucontext_t caller{};
    ucontext_t fiber{};
    const std::function<void()>* work = nullptr;
    std::exception_ptr error;
    // The caller's stack, for the address checker's bookkeeping of the switches.
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;
};
ScriptStack g_stack;

bool Reserve()
{
    if (g_stack.reserved) return true;
    if (g_stack.failed) return false;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = ScriptStackSize();
    void* memory = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) {
        g_stack.failed = true;
        std::fprintf(stderr, "tavimora: no script stack of %zu MiB could be reserved; scripts run on the game's stack\n",
                     size >> 20);
        return false;
    }
    // A stack that runs over hits the guard page at its bottom.
    mprotect(memory, page, PROT_NONE);
    g_stack.base = static_cast<char*>(memory) + page;
    g_stack.size = size;
    g_stack.reserved = true;
    return true;
}

void RunWork()
{
#ifdef TAVIMORA_SWITCH_FIBER
    __sanitizer_finish_switch_fiber(nullptr, &g_stack.callerBottom, &g_stack.callerSize);
#endif
    try {
        (*g_stack.work)();
    } catch (...) {
        g_stack.error = std::current_exception();
    }
#ifdef TAVIMORA_SWITCH_FIBER
    // This run of the stack ends here; the switch back goes to the caller (uc_link).
    __sanitizer_start_switch_fiber(nullptr, g_stack.callerBottom, g_stack.callerSize);
#endif
}

}  // namespace

std::size_t ScriptStackSize() { return ScriptMemory::kDefaultBudget + kScriptStackReserve; }

bool OnScriptStack() { return g_stack.active; }

void RunOnScriptStack(const std::function<void()>& work)
{
    if (g_stack.active || !Reserve()) {
        work();
        return;
    }
    getcontext(&g_stack.fiber);
    g_stack.fiber.uc_stack.ss_sp = g_stack.base;
    g_stack.fiber.uc_stack.ss_size = g_stack.size;
    g_stack.fiber.uc_link = &g_stack.caller;
    makecontext(&g_stack.fiber, &RunWork, 0);
    g_stack.work = &work;
    g_stack.error = nullptr;
    g_stack.active = true;
#ifdef TAVIMORA_SWITCH_FIBER
    // The address checker is told of both switches (it then knows which stack a throw unwinds).
    void* callerFakeStack = nullptr;
    __sanitizer_start_switch_fiber(&callerFakeStack, g_stack.base, g_stack.size);
#endif
    // The run ends by returning to `caller` (uc_link), right after getcontext, a second time. (Not
    // swapcontext, which the address checker warns about on stderr, as if every run were suspect.)
    static volatile bool returned;
    returned = false;
    getcontext(&g_stack.caller);
    if (!returned) {
        returned = true;
        setcontext(&g_stack.fiber);
    }
#ifdef TAVIMORA_SWITCH_FIBER
    __sanitizer_finish_switch_fiber(callerFakeStack, nullptr, nullptr);
#endif
    g_stack.active = false;
    g_stack.work = nullptr;
    // What a deep run used is given back; the system hands out zeroed pages again when needed.
    madvise(g_stack.base, g_stack.size - kKeptAfterRun, MADV_DONTNEED);
    if (g_stack.error) {
        std::exception_ptr error = g_stack.error;
        g_stack.error = nullptr;
        std::rethrow_exception(error);
    }
}

}  // namespace Tavimora::SquirrelBind
