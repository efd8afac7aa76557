// SIGINT, SIGTERM and SIGHUP as a request to quit: the handler only sets a flag, which the core's message pump
// reads once a frame and turns into a quit message, so the run ends through the game's own shutdown (which
// saves). The handler is installed with SA_RESETHAND: a second signal, when the first is not answered, ends
// the process the default way.
#include <signal.h>

#include <csignal>

#include "os/os.h"

namespace Os {

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int signal) { g_quitSignal = signal; }

}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int QuitSignalReceived() { return g_quitSignal; }

}  // namespace Os
