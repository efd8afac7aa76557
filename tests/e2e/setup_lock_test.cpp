// scripts/setup while another package manager holds apt's locks: the set-up waits for them instead of failing.
// The script runs against stand-ins for apt-get, dpkg-query and sudo placed first on PATH: dpkg-query reports
// one package missing, and apt-get's update answers as apt does while the lists lock is held, a given number
// of times. Nothing is installed and no package source is asked.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kFakeDpkgQuery = R"SH(#!/bin/sh
# Every package is installed but ninja-build.
for a in "$@"; do pkg="$a"; done
[ "$pkg" = ninja-build ] || printf 'install ok installed'
)SH";

// Arguments of every call go to calls.log, one call a line. The update fails like apt's does on a held lists
// lock while busy_updates says so (counting down), or with another error when update_error exists.
constexpr const char* kFakeAptGet = R"SH(#!/bin/sh
dir=$(dirname "$0")
echo "$*" >> "$dir/calls.log"
case " $* " in
  *" update "*)
    if [ -f "$dir/update_error" ]; then
      echo "E: The repository does not have a Release file." >&2
      exit 100
    fi
    busy=$(cat "$dir/busy_updates")
    if [ "$busy" -ne 0 ]; then
      [ "$busy" -gt 0 ] && echo $((busy - 1)) > "$dir/busy_updates"
      echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
      echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
      exit 100
    fi ;;
esac
exit 0
)SH";

constexpr const char* kFakeSudo = "#!/bin/sh\nexec \"$@\"\n";

struct LockCase {
    const char* name;
    int busyUpdates;   // failed updates on the held lock before it is free; -1: never free
    bool otherError;   // the update fails for a reason that is not a lock
    bool succeeds;
    int updateCalls;   // how often apt-get update ran (-1: at least 2)
    int timeout;       // TAVIMORA_APT_LOCK_TIMEOUT, seconds
};

class SetupLockTest : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavimora-setup-XXXXXX";
        root_ = mkdtemp(pattern);
        Tool("dpkg-query", kFakeDpkgQuery);
        Tool("apt-get", kFakeAptGet);
        Tool("sudo", kFakeSudo);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Tool(const char* name, const char* text) {
        std::ofstream(root_ / name) << text;
        fs::permissions(root_ / name, fs::perms::owner_all);
    }
    std::string Read(const char* name) const {
        std::ifstream in(root_ / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root_;
};

TEST_P(SetupLockTest, WaitsForTheLockAndOnlyForIt) {
    const LockCase& c = GetParam();
    std::ofstream(root_ / "busy_updates") << c.busyUpdates;
    if (c.otherError) std::ofstream(root_ / "update_error") << "";
    const std::string command = "cd '" + std::string(TAVIMORA_SOURCE_DIR) + "' && PATH='" + root_.string() +
                                "':\"$PATH\" TAVIMORA_APT_LOCK_TIMEOUT=" + std::to_string(c.timeout) + " bash scripts/setup >'" +
                                (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string err = Read("err"), calls = Read("calls.log");
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status) == 0, c.succeeds) << err;

    int updates = 0;
    for (std::size_t at = 0; (at = calls.find(" update", at)) != std::string::npos; ++at) ++updates;
    if (c.updateCalls >= 0) {
        EXPECT_EQ(updates, c.updateCalls) << calls;
    } else {
        EXPECT_GE(updates, 2) << calls;
    }
    // Every call, the update's included, carries apt's own lock timeout (dpkg's locks).
    std::size_t lines = 0, timed = 0;
    for (std::size_t at = 0, end; (end = calls.find('\n', at)) != std::string::npos; at = end + 1, ++lines)
        if (calls.substr(at, end - at).find("-o DPkg::Lock::Timeout=" + std::to_string(c.timeout)) != std::string::npos) ++timed;
    EXPECT_EQ(timed, lines) << calls;
    EXPECT_EQ(calls.find("install") != std::string::npos, c.succeeds) << calls;
    if (c.busyUpdates != 0 && !c.otherError) {
        EXPECT_NE(err.find("another package manager holds apt's lock"), std::string::npos) << err;
    }
    if (!c.succeeds) {
        EXPECT_EQ(WEXITSTATUS(status), 100) << "apt's exit status is passed on";
        EXPECT_NE(err.find("E: "), std::string::npos) << "apt's own message is passed on: " << err;
    }
    if (c.busyUpdates < 0) {
        EXPECT_GE(seconds, double(c.timeout)) << "gave up before the timeout";
        EXPECT_LT(seconds, c.timeout + 30.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Setup, SetupLockTest,
                         ::testing::Values(LockCase{"FreeLock", 0, false, true, 1, 300},
                                           LockCase{"LockFreedAfterTwoTries", 2, false, true, 3, 300},
                                           LockCase{"LockNeverFreed", -1, false, false, -1, 3},
                                           LockCase{"OtherUpdateError", 0, true, false, 1, 300}),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return info.param.name; });

}  // namespace
