// The single-instance lock across processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A lock file that cannot be used (a folder, a link or a pipe at its name) is no sign of another game: it is
// told apart from a lock another process holds, with what stands in the way.
TEST(OsSingleInstanceTest, ALockFileThatCannotBeUsedIsToldApartFromAnotherGame) {
    std::string folder = (std::filesystem::temp_directory_path() / "tavimora_runtime_XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::optional<std::string> saved;
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved = old;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    const std::string lockFile = folder + "/blocked.lock";
    const struct {
        const char* name;
        void (*plant)(const std::string& path);
        const char* problem;
    } cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "it is a folder"},
        {"a link", [](const std::string& p) { std::filesystem::create_symlink("/etc/hostname", p); },
         "it is a symbolic link"},
        {"a pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "it is not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(lockFile);
        Os::SingleInstanceLock lock;
        testing::internal::CaptureStderr();
        EXPECT_EQ(lock.TryAcquire("blocked"), Os::SingleInstanceLock::Result::kUnusable);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(lockFile), std::string::npos);
        EXPECT_FALSE(lock.IsHeld());
        EXPECT_EQ(lock.GetPath(), lockFile);
        EXPECT_EQ(lock.GetProblem(), c.problem);
        std::filesystem::remove_all(lockFile);
    }
    Os::SingleInstanceLock first, second;
    EXPECT_EQ(first.TryAcquire("blocked"), Os::SingleInstanceLock::Result::kAcquired);
    EXPECT_EQ(InChild([&] { return int(second.TryAcquire("blocked")); }),
              int(Os::SingleInstanceLock::Result::kHeldElsewhere));
    first.Release();
    if (saved) setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(folder);
}

// The data folder is locked too, so a removed lock file lets no second game onto it: only a game on another
// folder starts then. A folder that is missing is made; one that cannot be made leaves the lock file alone to
// keep a second game out.
TEST(OsSingleInstanceTest, TheDataFolderStaysLockedWhenTheLockFileIsRemoved) {
    std::string root = (std::filesystem::temp_directory_path() / "tavimora_folders_XXXXXX").string();
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    std::optional<std::string> saved;
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved = old;
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    const std::string data = root + "/caf\xe9/a\\b/product/", other = root + "/other/";
    const auto acquiredInChild = [](const std::string& folder) {
        return InChild([&] {
            Os::SingleInstanceLock second;
            return int(second.TryAcquire("folders", folder));
        });
    };
    {
        Os::SingleInstanceLock first;
        ASSERT_EQ(first.TryAcquire("folders", data), Os::SingleInstanceLock::Result::kAcquired);
        EXPECT_TRUE(std::filesystem::is_directory(data)) << "a missing folder is made";
        EXPECT_EQ(acquiredInChild(data), int(Os::SingleInstanceLock::Result::kHeldElsewhere));
        std::filesystem::remove(root + "/folders.lock");
        EXPECT_EQ(acquiredInChild(data), int(Os::SingleInstanceLock::Result::kHeldElsewhere));
        EXPECT_EQ(acquiredInChild(other), int(Os::SingleInstanceLock::Result::kAcquired));
    }
    EXPECT_EQ(acquiredInChild(data), int(Os::SingleInstanceLock::Result::kAcquired)) << "released with its holder";
    // A file where the folder belongs: the lock file alone.
    const std::string blocked = root + "/not_a_folder";
    std::ofstream(blocked) << "a file";
    {
        Os::SingleInstanceLock first;
        EXPECT_EQ(first.TryAcquire("folders", blocked + "/product/"), Os::SingleInstanceLock::Result::kAcquired);
        EXPECT_EQ(acquiredInChild(other), int(Os::SingleInstanceLock::Result::kHeldElsewhere));
    }
    if (saved) setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(root);
}

}  // namespace
