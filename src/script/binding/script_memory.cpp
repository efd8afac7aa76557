#include "script/binding/script_memory.h"

#include <squirrel.h>

#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace Tavimora::SquirrelBind {
namespace {

// Every byte the VMs hold, including those of kept VMs that were set aside.
std::size_t g_used = 0;
std::size_t g_setAside = 0;
std::size_t g_peak = 0;
bool g_called = false;

std::size_t Counted() { return g_used > g_setAside ? g_used - g_setAside : 0; }

void CountBlock(void* block)
{
    g_called = true;
    g_used += malloc_usable_size(block);
    if (Counted() > g_peak) g_peak = Counted();
}

void UncountBlock(void* block)
{
    const std::size_t size = malloc_usable_size(block);
    g_used = size <= g_used ? g_used - size : 0;
}

}  // namespace

std::size_t ScriptMemory::Used() { return Counted(); }
std::size_t ScriptMemory::Peak() { return g_peak; }
void ScriptMemory::ResetPeak() { g_peak = Counted(); }
void ScriptMemory::SetAside()
{
    g_setAside = g_used;
    g_peak = 0;
}

bool ScriptMemoryIsCounted() { return g_called; }

void* LibraryFunction(const char* symbol, const char* what)
{
    void* function = dlsym(RTLD_NEXT, symbol);
    if (function == nullptr) {
        std::fprintf(stderr, "tavimora: the script VM's %s is not found: %s\n", what, dlerror());
        std::abort();
    }
    return function;
}

}  // namespace Tavimora::SquirrelBind

// The VM's allocator, in place of the library's own (which calls malloc, realloc and free the same
// way). The names and parameter types are the library's: SQUnsignedInteger is its 64-bit size. The
// VM never checks for a null result, so these never refuse; the budget is kept by the callers.

void* sq_vm_malloc(SQUnsignedInteger size)
{
    void* block = std::malloc(static_cast<std::size_t>(size));
    Tavimora::SquirrelBind::CountBlock(block);
    return block;
}

void* sq_vm_realloc(void* block, SQUnsignedInteger /*oldSize*/, SQUnsignedInteger size)
{
    Tavimora::SquirrelBind::UncountBlock(block);
    void* moved = std::realloc(block, static_cast<std::size_t>(size));
    // A failed reallocation leaves the old block in place.
    Tavimora::SquirrelBind::CountBlock(moved != nullptr || size == 0 ? moved : block);
    return moved;
}

void sq_vm_free(void* block, SQUnsignedInteger /*size*/)
{
    Tavimora::SquirrelBind::UncountBlock(block);
    std::free(block);
}
