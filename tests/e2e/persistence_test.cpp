// Two whole-game runs in a row on the same data folder: the second starts from what the first wrote.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PersistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavimora-e2e-XXXXXX";
        root_ = mkdtemp(pattern);
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "runtime");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Runs the game headless for a number of frames; the exit code.
    int RunGame(int frames, const std::string& tag) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
            std::freopen((root_ / (tag + ".out")).c_str(), "w", stdout);
            std::freopen((root_ / (tag + ".err")).c_str(), "w", stderr);
            const std::string count = std::to_string(frames);
            std::vector<char*> argv = {const_cast<char*>(TAVIMORA_EXE), const_cast<char*>("--media"),
                                       const_cast<char*>(TAVIMORA_MEDIA_ROOT), const_cast<char*>("--headless"),
                                       const_cast<char*>("--frames"), const_cast<char*>(count.c_str()), nullptr};
            execv(TAVIMORA_EXE, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Err(const std::string& tag) {
        std::ifstream in(root_ / (tag + ".err"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path Product() const { return root_ / "data" / "Quendrath" / "TAVIMORA" / "product"; }

    std::vector<std::uint8_t> Bytes(const std::string& name) const {
        std::ifstream in(Product() / name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    static std::int32_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(b[at + i]) << (8 * i);
        return static_cast<std::int32_t>(v);
    }

    // The play time is the config file's last word.
    std::int32_t PlayTime() const {
        const auto config = Bytes("config.dat");
        return config.size() >= 4 ? Word(config, config.size() - 4) : -1;
    }

    fs::path root_;
};

TEST_F(PersistenceTest, TheSecondRunGoesOnFromTheFirst) {
    ASSERT_EQ(RunGame(300, "first"), 0) << Err("first");
    const std::int32_t first = PlayTime();
    EXPECT_GT(first, 0);
    for (const char* name : {"config.dat", "graphics.dat", "read.dat", "mycoordinate.dat", "location.dat",
                             "ending.dat", "client.dat", "motion.dat", "saveindex.dat"}) {
        EXPECT_TRUE(fs::exists(Product() / name)) << name;
        EXPECT_FALSE(fs::exists(Product() / (std::string(name) + ".tmp"))) << name;
    }
    EXPECT_EQ(Bytes("graphics.dat").size(), 36u);

    // A setting changed between the runs is what the second run starts with and writes back.
    auto config = Bytes("config.dat");
    ASSERT_GE(config.size(), 80u);
    const std::int32_t autoWait = 3100;
    std::memcpy(config.data(), &autoWait, 4);
    std::ofstream(Product() / "config.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(config.data()), static_cast<std::streamsize>(config.size()));

    ASSERT_EQ(RunGame(300, "second"), 0) << Err("second");
    const std::int32_t second = PlayTime();
    EXPECT_GT(second, first) << "the play time grows from run to run";
    EXPECT_EQ(Word(Bytes("config.dat"), 0), autoWait) << "settings persist";
    EXPECT_EQ(Err("second").find("damaged"), std::string::npos) << Err("second");
}

TEST_F(PersistenceTest, ADamagedFileIsKeptAndTheRunGoesOn) {
    ASSERT_EQ(RunGame(30, "first"), 0) << Err("first");
    fs::resize_file(Product() / "client.dat", 2);
    ASSERT_EQ(RunGame(30, "second"), 0) << Err("second");
    EXPECT_NE(Err("second").find("client.dat"), std::string::npos) << Err("second");
    EXPECT_EQ(fs::file_size(Product() / "client.dat.bad"), 2u);
    EXPECT_EQ(fs::file_size(Product() / "client.dat"), 4u);
}

}  // namespace
