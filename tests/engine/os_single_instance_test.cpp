// The single-instance lock across processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "os/os.h"

namespace {

// Runs `body` in a child process and answers its exit status.
template <typename Body>
int InChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OsSingleInstanceTest, SecondProcessIsRefusedUntilTheFirstLetsGo) {
    // A Shift-JIS name with a separator in it, as unlikely to meet another test's lock as the game's.
    const std::string name = "tavimora test/" + std::to_string(getpid());
    Os::SingleInstanceLock first;
    ASSERT_TRUE(first.Acquire(name));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_TRUE(first.Acquire(name)) << "acquiring again in the holder is harmless";

    EXPECT_EQ(InChild([&] {
                  Os::SingleInstanceLock second;
                  return second.Acquire(name) ? 1 : 0;
              }),
              0);
    first.Release();
    EXPECT_FALSE(first.IsHeld());
    EXPECT_EQ(InChild([&] {
                  Os::SingleInstanceLock second;
                  return second.Acquire(name) ? 1 : 0;
              }),
              1);
}

TEST(OsSingleInstanceTest, LockEndsWithTheProcess) {
    const std::string name = "tavimora-exit-" + std::to_string(getpid());
    // The child holds the lock and exits without releasing it.
    EXPECT_EQ(InChild([&] {
                  static Os::SingleInstanceLock held;
                  return held.Acquire(name) ? 1 : 0;
              }),
              1);
    Os::SingleInstanceLock lock;
    EXPECT_TRUE(lock.Acquire(name));
}

TEST(OsSingleInstanceTest, LockFileIsNamedInUtf8InTheRuntimeFolder) {
    std::string folder = (std::filesystem::temp_directory_path() / "tavimora_runtime_XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::optional<std::string> saved;
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved = old;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    {
        Os::SingleInstanceLock lock;
        // "タビモラ Version 1.0" in Shift-JIS.
        EXPECT_TRUE(lock.Acquire("\x83\x5E\x83\x72\x83\x82\x83\x89 Version 1.0"));
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + reinterpret_cast<const char*>(u8"タビモラ Version 1.0.lock")));
    }
    if (saved) setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(folder);
}

}  // namespace
