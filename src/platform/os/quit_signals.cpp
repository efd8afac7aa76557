// SIGINT, SIGTERM and SIGHUP as a request to quit: the handler only sets a flag, which the core's message pump
// reads once a frame and turns into a quit message, so the run ends through the game's own shutdown (which
// saves). The handler is installed with SA_RESETHAND: a second signal, when the first is not answered, ends
// the process the default way.
//
// A game held up somewhere (a system call that does not come back) never reads the flag: the first signal
// therefore also starts a watchdog, and when no one has taken up the request by its end the signal is
// raised again with its default action. Every file the game writes is replaced whole (os/whole_file.h), so an
// end there leaves no file half-written.
//
// SIGPIPE is ignored: a closed pipe on standard output or error only makes those writes fail.
#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "os/os.h"

namespace Os {

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;
volatile std::sig_atomic_t g_answered = 0;
unsigned g_watchdogSeconds = kQuitSignalWatchdogSeconds;

extern "C" void OnQuitSignal(int signal) {
    g_quitSignal = signal;
    alarm(g_watchdogSeconds);
}

extern "C" void OnWatchdog(int) {
    if (g_answered) return;
    const int quit = g_quitSignal;
    // The quit signals' handlers are reset by now (SA_RESETHAND): this ends the process as the signal would have.
    signal(quit, SIG_DFL);
    raise(quit);
}

}  // namespace

void InstallQuitSignals(unsigned watchdogSeconds) {
    g_watchdogSeconds = watchdogSeconds;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    struct sigaction watchdog {};
    watchdog.sa_handler = OnWatchdog;
    sigemptyset(&watchdog.sa_mask);
    watchdog.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &watchdog, nullptr);
    // A reader of standard output or error that went away (a pipe into "head") must not end the game: the
    // write fails, and the game goes on as it would without the text.
    signal(SIGPIPE, SIG_IGN);
}

int QuitSignalReceived() { return g_quitSignal; }

void QuitSignalAnswered() {
    if (g_quitSignal == 0 || g_answered) return;
    g_answered = 1;
    alarm(0);
}

}  // namespace Os
