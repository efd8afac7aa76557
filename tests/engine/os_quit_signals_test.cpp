// A quit signal is a request the game takes up at its next frame; a game held up somewhere (a system call
// that never comes back) is ended by the signal all the same, once the watchdog finds the request unanswered.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "os/os.h"

namespace {

// Waits for the child's end at most `limit`; its wait status, or -1 when it is still running (it is killed).
int WaitAtMost(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        poll(nullptr, 0, 20);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// The watchdog's time in these tests; the game's is longer.
constexpr unsigned kWatchdogSeconds = 1;

TEST(OsQuitSignalsTest, ARequestNoOneTakesUpEndsTheProcessAndOneTakenUpDoesNot) {
    const struct {
        const char* name;
        bool takenUp;
    } cases[] = {{"held up in a read that never returns", false}, {"taken up by the frame loop", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ready[2], never[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(never), 0);
        const pid_t child = fork();
        if (child == 0) {
            Os::InstallQuitSignals(kWatchdogSeconds);
            (void)!write(ready[1], "r", 1);
            if (!c.takenUp) {
                char byte;
                (void)!read(never[0], &byte, 1);  // no one ever writes: only the watchdog ends this
                _exit(2);
            }
            while (Os::QuitSignalReceived() == 0) poll(nullptr, 0, 5);
            Os::QuitSignalAnswered();
            // The shutdown that follows may take longer than the watchdog's time.
            poll(nullptr, 0, int(kWatchdogSeconds) * 1000 + 500);
            _exit(0);
        }
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        const auto sent = std::chrono::steady_clock::now();
        kill(child, SIGTERM);
        const int status = WaitAtMost(child, std::chrono::seconds(kWatchdogSeconds + 20));
        const auto waited = std::chrono::steady_clock::now() - sent;
        if (c.takenUp) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
            EXPECT_GE(waited, std::chrono::milliseconds(kWatchdogSeconds * 1000 - 100));
        }
        for (int fd : {ready[0], ready[1], never[0], never[1]}) close(fd);
    }
}

}  // namespace
