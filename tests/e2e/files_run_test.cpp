// Whole-game runs against the player's files: a name too long for its file is refused where the script
// gives it, and a folder standing where a file belongs is set aside so that the run's saves work.
#include <fstream>
#include <iterator>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

class FilesRunTest : public tavimora_e2e::GameProcessTest {
protected:
    std::vector<std::uint8_t> Bytes(const std::string& name) const {
        std::ifstream in(Product() / name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FilesRunTest, AnEndingNameTooLongForItsFileIsAScriptErrorAndNeverWritten) {
    std::ofstream(media_ / "media" / "script" / "main.nut") << "AddClearEnding(\"end_ok\");\n"
                                                               "local name = \"\";\n"
                                                               "for (local i = 0; i < 600; i += 1) name += \"x\";\n"
                                                               "AddClearEnding(name);\n"
                                                               "print(\"not reached\");\n";
    ASSERT_EQ(Run({"--headless", "--frames", "30"}, "first"), 0) << Err("first");
    const std::string err = Err("first");
    EXPECT_NE(err.find("script error in main.nut line 4: AddClearEnding: a name of 600 bytes is longer than the "
                       "511 bytes ending.dat keeps"),
              std::string::npos)
        << err;
    EXPECT_EQ(Out("first").find("not reached"), std::string::npos);
    // The ending cleared before it is kept, alone: a count of one and its name.
    const std::vector<std::uint8_t> expected = {1, 0, 0, 0, 6, 0, 0, 0, 'e', 'n', 'd', '_', 'o', 'k'};
    EXPECT_EQ(Bytes("ending.dat"), expected);

    ASSERT_EQ(Run({"--headless", "--frames", "30"}, "second"), 0) << Err("second");
    EXPECT_EQ(Err("second").find("damaged"), std::string::npos) << Err("second");
    EXPECT_FALSE(fs::exists(Product() / "ending.dat.bad"));
    EXPECT_EQ(Bytes("ending.dat"), expected);
}

TEST_F(FilesRunTest, AFolderInPlaceOfMotionDatIsSetAsideAndTheRunSavesAgain) {
    fs::create_directories(Product() / "motion.dat" / "inside");
    ASSERT_EQ(Run({"--headless", "--frames", "30"}, "run"), 0) << Err("run");
    const std::string err = Err("run");
    EXPECT_NE(err.find("motion.dat is not a file; it is kept as motion.dat.bad"), std::string::npos) << err;
    EXPECT_EQ(err.find("writing"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_directory(Product() / "motion.dat.bad" / "inside"));
    // The defaults' 72 records, written at the end of the run.
    EXPECT_TRUE(fs::is_regular_file(Product() / "motion.dat"));
    EXPECT_GE(Bytes("motion.dat").size(), 72u * 16u);
}

}  // namespace
