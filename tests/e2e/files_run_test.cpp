// Whole-game runs against the player's files: a name too long for its file is refused where the script
// gives it, a folder or a pipe standing where a file belongs is set aside so that the run's saves work (and
// nothing waits on the pipe), and a cleared ending is kept though the game is killed right after.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

class FilesRunTest : public tavimora_e2e::GameProcessTest {
protected:
    std::vector<std::uint8_t> Bytes(const std::string& name) const {
        std::ifstream in(Product() / name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // The exit status, or -2 when the run had not ended within `bound` (it is killed then).
    static int WaitAtMost(pid_t pid, std::chrono::seconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -2;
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

// Pipes at names the game reads and writes (no one at their other ends) hold nothing up: the ones it reads
// are set aside like any other thing that is no file, the temporaries it writes through are cleared, and the
// run ends on time with its files written.
TEST_F(FilesRunTest, PipesWhereTheGameReadsAndWritesHoldNothingUp) {
    std::ofstream(media_ / "media" / "script" / "main.nut") << "dofile(\"media/script/setup.nut\");\n"
                                                               "sys.SaveGameScreen();\n"
                                                               "AddClearEnding(\"a01\");\n";
    fs::create_directories(Product() / "temp");
    for (const char* name : {"config.dat", "saveindex.dat", "ending.dat.tmp", "temp/back.bmp.tmp"})
        ASSERT_EQ(mkfifo((Product() / name).c_str(), 0600), 0) << name;
    const pid_t pid = Spawn({"--headless", "--frames", "30"}, "piped");
    ASSERT_EQ(WaitAtMost(pid, std::chrono::seconds(120)), 0) << Err("piped");
    const std::string err = Err("piped");
    for (const char* name : {"config.dat", "saveindex.dat"}) {
        EXPECT_NE(err.find(std::string(name) + " is not a file; it is kept as " + name + ".bad"), std::string::npos)
            << err;
        EXPECT_EQ(fs::status(Product() / (std::string(name) + ".bad")).type(), fs::file_type::fifo) << name;
    }
    for (const char* name : {"config.dat", "saveindex.dat", "ending.dat", "temp/back.bmp"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Product() / name))) << name;
    for (const char* name : {"ending.dat.tmp", "temp/back.bmp.tmp"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(Product() / name))) << name;
    ExpectNoSanitizerReport(err, "piped");
}

// The ending the story clears is on the disk at once: a kill on the title right after it (no shutdown, no
// save) keeps it, and the next start opens the title's free modes with it.
TEST_F(FilesRunTest, AClearedEndingOutlivesAKillRightAfterIt) {
    std::ofstream(media_ / "media" / "script" / "main.nut") << "AddClearEnding(\"a01\");\n"
                                                               "print(\"cleared\");\n";
    const pid_t pid = Spawn({"--headless", "--frames", "100000"}, "killed");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Out("killed").find("cleared") == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_NE(Out("killed").find("cleared"), std::string::npos) << Err("killed");
    EXPECT_TRUE(WIFSIGNALED(status)) << "ended before the kill:\n" << Err("killed");
    const std::vector<std::uint8_t> expected = {1, 0, 0, 0, 3, 0, 0, 0, 'a', '0', '1'};
    EXPECT_EQ(Bytes("ending.dat"), expected);
}

// Folders and files this system names are used byte for byte: a data folder and a screenshot path with a
// Latin-1 "é" (not UTF-8, and a Shift-JIS lead byte that would take the "\" after it) or a "\" in their names.
// Every file of the run lands in that very folder, the screenshots at the very paths, and nothing beside them.
TEST_F(FilesRunTest, FoldersOfAnyBytesKeepEveryFileOfTheRun) {
    std::ofstream(media_ / "media" / "script" / "main.nut") << "dofile(\"media/script/setup.nut\");\n"
                                                               "sys.SaveGameScreen();\n"
                                                               "AddClearEnding(\"a01\");\n";
    const fs::path shots = root_ / "shots\\caf\xe9";
    fs::create_directories(shots);
    const fs::path input = root_ / "shots.input";
    std::ofstream(input) << "10 screenshot early.bmp\n";
    const auto entries = [](const fs::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    };
    for (const std::string data : {"caf\xe9", "a\\b"}) {
        SCOPED_TRACE(data);
        const std::string tag = data == "a\\b" ? "backslash" : "latin1";
        const std::set<std::string> before = entries(root_);
        const pid_t pid = Spawn({"--headless", "--frames", "30", "--input", input.string(), "--screenshot",
                                 (shots / (tag + "\\last.bmp")).string()},
                                tag, data);
        ASSERT_EQ(WaitAtMost(pid, std::chrono::seconds(120)), 0) << Err(tag);
        const fs::path product = root_ / data / "Quendrath" / "TAVIMORA" / "product";
        for (const char* name : {"config.dat", "ending.dat", "temp/back.bmp"})
            EXPECT_TRUE(fs::is_regular_file(product / name)) << name << "\n" << Err(tag);
        EXPECT_EQ(entries(root_ / data), std::set<std::string>{"Quendrath"});
        for (const std::string& name : entries(root_))
            EXPECT_TRUE(before.count(name) || name == data || name == data + "-runtime" || name == tag + ".out" ||
                        name == tag + ".err")
                << "beside the data folder: " << name;
        EXPECT_EQ(entries(shots), (std::set<std::string>{"early.bmp", tag + "\\last.bmp"}));
        for (const std::string& name : entries(shots)) fs::remove(shots / name);
        ExpectNoSanitizerReport(Err(tag), tag);
    }
}

}  // namespace
