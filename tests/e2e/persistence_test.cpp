// Two whole-game runs in a row on the same data folder: the second starts from what the first wrote.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

class PersistenceTest : public tavimora_e2e::GameProcessTest {
protected:
    // Runs the game headless for a number of frames; the exit code.
    int RunGame(int frames, const std::string& tag) {
        return Run({"--headless", "--frames", std::to_string(frames)}, tag);
    }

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
