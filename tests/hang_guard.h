// Time bounds of the tests that guard against a hang: when what such a test guards is undone, it fails within
// seconds instead of running on for minutes.
#pragma once

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tavimora_test {

// The alarm of a child process whose work must end on its own within a script's 2000 ms budget and the few seconds
// its set-up takes: a child still running then is ended by the signal, and its death test fails.
inline constexpr unsigned kHangSeconds = 20;

// For a test that runs in the test program itself: when the guard's scope is not left within `seconds`, the test
// program ends with a line that names `what` on the standard error the guard was made with (a test may be
// capturing it by then). (The game's character set keeps <chrono> itself out of the tests; <condition_variable>
// brings the durations it waits for.)
class HangGuard {
public:
    HangGuard(const char* what, unsigned seconds)
        : stderr_(::dup(STDERR_FILENO)), watch_([this, what, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (left_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
              ::dprintf(stderr_ >= 0 ? stderr_ : STDERR_FILENO, "%s: still running after %u s (a hang?)\n", what, seconds);
              std::abort();
          }) {}
    ~HangGuard() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        left_.notify_one();
        watch_.join();
        if (stderr_ >= 0) ::close(stderr_);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable left_;
    bool done_ = false;
    int stderr_;
    std::thread watch_;  // last: it starts once the others are made
};

}  // namespace tavimora_test
