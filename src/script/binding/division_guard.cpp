#include "script/binding/division_guard.h"

#if defined(__x86_64__) && defined(__linux__)

#include <link.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Tavimora::SquirrelBind {
namespace {

// The libraries whose code the guard completes divisions of: the VM and its standard library.
constexpr const char* kVmLibraries[] = {"libsquirrel3.so", "libsqstdlib3.so"};
constexpr int kMaxRanges = 8;

struct CodeRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};
CodeRange g_ranges[kMaxRanges];
int g_rangeCount = 0;
struct sigaction g_previous {};

// The machine registers in the order the instruction encoding numbers them.
constexpr int kRegisterByNumber[16] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                                       REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};

int CollectVmCode(dl_phdr_info* info, std::size_t, void*)
{
    if (info->dlpi_name == nullptr) return 0;
    bool vm = false;
    for (const char* library : kVmLibraries) vm = vm || std::strstr(info->dlpi_name, library) != nullptr;
    if (!vm) return 0;
    for (int i = 0; i < info->dlpi_phnum && g_rangeCount < kMaxRanges; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        g_ranges[g_rangeCount++] = {begin, begin + segment.p_memsz};
    }
    return 0;
}

bool InVmCode(std::uintptr_t address)
{
    for (int i = 0; i < g_rangeCount; ++i)
        if (address >= g_ranges[i].begin && address < g_ranges[i].end) return true;
    return false;
}

// Completes `idiv r64` (REX.W, F7, a register operand with the opcode extension 7) when it divides
// -2^63 by -1. True when it did.
bool CompleteDivision(greg_t* registers)
{
    const auto at = static_cast<std::uintptr_t>(registers[REG_RIP]);
    if (!InVmCode(at) || !InVmCode(at + 2)) return false;
    const auto* code = reinterpret_cast<const unsigned char*>(at);
    const bool wide = (code[0] & 0xF8) == 0x48;
    const bool registerOperand = (code[2] & 0xC0) == 0xC0;
    if (!wide || code[1] != 0xF7 || !registerOperand || ((code[2] >> 3) & 7) != 7) return false;
    const int divisor = (code[2] & 7) | ((code[0] & 1) << 3);
    if (registers[kRegisterByNumber[divisor]] != -1 || registers[REG_RAX] != INT64_MIN) return false;
    registers[REG_RAX] = INT64_MIN;  // the quotient wraps, as -2^63 * -1 does
    registers[REG_RDX] = 0;          // the remainder
    registers[REG_RIP] = static_cast<greg_t>(at + 3);
    return true;
}

void OnArithmeticFault(int signal, siginfo_t* info, void* context)
{
    auto* machine = static_cast<ucontext_t*>(context);
    if (info != nullptr && info->si_code == FPE_INTDIV && CompleteDivision(machine->uc_mcontext.gregs)) return;
    // Not the VM's division: whoever handled the fault before does, or the process ends as it would have.
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
        g_previous.sa_sigaction(signal, info, context);
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler != nullptr) {
        g_previous.sa_handler(signal);
    } else {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(SIGFPE, &fallback, nullptr);  // the instruction runs again and faults with the default action
    }
}

}  // namespace

bool GuardIntegerDivision()
{
    static const bool installed = [] {
        dl_iterate_phdr(&CollectVmCode, nullptr);
        if (g_rangeCount == 0) {
            std::fprintf(stderr, "tavimora: the script VM's code was not found; integer division is not guarded\n");
            return false;
        }
        struct sigaction action {};
        action.sa_sigaction = &OnArithmeticFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        if (sigaction(SIGFPE, &action, &g_previous) != 0) {
            std::fprintf(stderr, "tavimora: integer division of scripts is not guarded (no fault handler)\n");
            return false;
        }
        return true;
    }();
    return installed;
}

}  // namespace Tavimora::SquirrelBind

#else

namespace Tavimora::SquirrelBind {

bool GuardIntegerDivision() { return true; }

}  // namespace Tavimora::SquirrelBind

#endif
