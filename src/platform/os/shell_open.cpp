// Opens a file, folder or web address with the desktop's default program. The target goes to xdg-open as
// one argument of its own, never through a shell, so no character in it can run a command.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "korvo/core.h"
#include "os/os.h"

namespace Os {

namespace {

// How long the opener is given to say that it failed. Most desktops hand the target on and end at once; an
// opener still running after this is taken to have found a program (which may keep it for a long time).
constexpr int kOpenerWaitMs = 2000;
constexpr int kOpenerPollMs = 10;

// What the go-between process reports: the opener's end, or why it never ran.
struct OpenerReport {
    int result;  // 0, kShellOpenNoOpener, kShellOpenFailed or -1 (could not be started)
    int value;   // errno, or the opener's exit status
};

void Send(int fd, int result, int value) {
    const OpenerReport report{result, value};
    (void)!write(fd, &report, sizeof report);
}

template <typename Call>
ssize_t Retrying(Call call) {
    ssize_t n;
    while ((n = call()) < 0 && errno == EINTR) {
    }
    return n;
}

// The go-between (a child of the game): starts the opener, waits a while for its end and reports it. The
// opener is the go-between's child, so that it is never left as a zombie of the game: once the go-between
// has ended, it belongs to the system. Only calls that are safe in a child of a threaded process.
[[noreturn]] void RunGoBetween(char* const argv[], int reportFd) {
    int exec[2];
    if (pipe2(exec, O_CLOEXEC) != 0) {
        Send(reportFd, -1, errno);
        _exit(0);
    }
    const pid_t opener = fork();
    if (opener == 0) {
        // The game ignores SIGPIPE; the desktop's programs get the default.
        signal(SIGPIPE, SIG_DFL);
        execvp(argv[0], argv);
        const int error = errno;
        (void)!write(exec[1], &error, sizeof error);
        _exit(127);
    }
    close(exec[1]);
    if (opener < 0) {
        Send(reportFd, -1, errno);
        _exit(0);
    }
    // The pipe closes without a word when the program is running; an exec that failed writes its errno.
    int error = 0;
    if (Retrying([&] { return read(exec[0], &error, sizeof error); }) > 0) {
        Retrying([&] { return ssize_t(waitpid(opener, nullptr, 0)); });
        Send(reportFd, kShellOpenNoOpener, error);
        _exit(0);
    }
    for (int waited = 0; waited < kOpenerWaitMs; waited += kOpenerPollMs) {
        int status = 0;
        if (waitpid(opener, &status, WNOHANG) == opener) {
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            Send(reportFd, code == 0 ? 0 : kShellOpenFailed, code);
            _exit(0);
        }
        poll(nullptr, 0, kOpenerPollMs);
    }
    Send(reportFd, 0, 0);
    _exit(0);
}

}  // namespace

int ShellOpen(const std::string& target, int* exitStatus) {
    if (exitStatus) *exitStatus = 0;
    if (target.empty()) return -1;
    // Web addresses go as they are; the game's folder paths use "\\".
    const std::string argument = target.find("://") != std::string::npos ? target : ToNativePath(target);
    if (Korvo::GetEngineOptions().headless) {
        // No desktop to open it on: the run says what it would open.
        std::printf("open %s\n", argument.c_str());
        std::fflush(stdout);
        return 0;
    }
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(argument.c_str()), nullptr};

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (child == 0) {
        close(report[0]);
        RunGoBetween(argv, report[1]);
    }
    close(report[1]);
    OpenerReport got{-1, 0};
    const ssize_t n = Retrying([&] { return read(report[0], &got, sizeof got); });
    close(report[0]);
    Retrying([&] { return ssize_t(waitpid(child, nullptr, 0)); });
    if (n != ssize_t(sizeof got)) got = {-1, 0};
    if (got.result == kShellOpenNoOpener) {
        std::fprintf(stderr, "cannot open \"%s\": xdg-open: %s\n", argument.c_str(), std::strerror(got.value));
    } else if (got.result == kShellOpenFailed) {
        std::fprintf(stderr, "cannot open \"%s\": xdg-open ended with status %d\n", argument.c_str(), got.value);
        if (exitStatus) *exitStatus = got.value;
    } else if (got.result < 0) {
        std::fprintf(stderr, "cannot open \"%s\": the opener cannot be started: %s\n", argument.c_str(),
                     std::strerror(got.value));
    }
    return got.result;
}

}  // namespace Os
