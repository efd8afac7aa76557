// scripts/run without a display: the headless demo plays in a data folder of its own under build/, leaves the
// player's folder ($XDG_DATA_HOME, else ~/.local/share) as it was, and its last line says where its pictures
// went. The script runs from a copy of the project's layout in a temporary folder, with stand-ins for the
// set-up and cmake (nothing is installed or built) and the built game as build/release/tavimora; the playthrough
// is cut short with --frames, which the script passes on to the game.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kDoNothing = "#!/bin/sh\nexit 0\n";

// Every file and folder under `folder` (by its path there), a file with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string& bytes = entries[fs::relative(it->path(), folder).string()];
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    return entries;
}

// What differs between two listings of Contents: each path added, removed or changed, one a line.
std::string Changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
    std::string changes;
    for (const auto& [path, bytes] : after) {
        const auto it = before.find(path);
        if (it == before.end()) changes += "added " + path + "\n";
        else if (it->second != bytes) changes += "changed " + path + "\n";
    }
    for (const auto& [path, bytes] : before)
        if (!after.contains(path)) changes += "removed " + path + "\n";
    return changes;
}

struct PlayerFolderCase {
    const char* name;
    bool xdgDataHome;  // set; else the data folder is the default under $HOME
};
void PrintTo(const PlayerFolderCase& c, std::ostream* os) { *os << c.name; }

class RunScriptTest : public ::testing::TestWithParam<PlayerFolderCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavimora-run-XXXXXX";
        root_ = mkdtemp(pattern);
        repo_ = root_ / "repo";
        fs::create_directories(repo_ / "scripts");
        fs::copy_file(fs::path(TAVIMORA_SOURCE_DIR) / "scripts" / "run", repo_ / "scripts" / "run");
        Tool(repo_ / "scripts" / "setup", kDoNothing);
        fs::create_directories(root_ / "bin");
        Tool(root_ / "bin" / "cmake", kDoNothing);
        fs::create_directories(repo_ / "build" / "release");
        fs::create_symlink(TAVIMORA_EXE, repo_ / "build" / "release" / "tavimora");
        fs::create_directories(repo_ / "tests" / "e2e" / "data");
        fs::copy_file(fs::path(TAVIMORA_SOURCE_DIR) / "tests" / "e2e" / "data" / "playthrough.input",
                      repo_ / "tests" / "e2e" / "data" / "playthrough.input");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static void Tool(const fs::path& file, const char* text) {
        std::ofstream(file) << text;
        fs::permissions(file, fs::perms::owner_all);
    }
    std::string Read(const char* name) const {
        std::ifstream in(root_ / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root_, repo_;
};

TEST_P(RunScriptTest, TheHeadlessDemoKeepsToItsOwnFolder) {
    const PlayerFolderCase& c = GetParam();
    const fs::path home = root_ / "home";
    const fs::path playerData = c.xdgDataHome ? root_ / "xdg" : home / ".local" / "share";
    // A player's game: a save and a system file, and a folder the demo must not add to.
    const fs::path product = playerData / "Quendrath" / "TAVIMORA" / "product";
    fs::create_directories(product);
    std::ofstream(product / "save01.dat") << "the player's own save";
    std::ofstream(product / "config.dat") << "the player's settings";
    const std::map<std::string, std::string> before = Contents(playerData);
    // What an earlier demo run left: each run starts a new game.
    fs::create_directories(repo_ / "build" / "demo-run" / "data");
    std::ofstream(repo_ / "build" / "demo-run" / "data" / "earlier-run") << "";

    const std::string command =
        "cd '" + repo_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
        (c.xdgDataHome ? "XDG_DATA_HOME='" + playerData.string() + "'" : std::string("-u XDG_DATA_HOME")) +
        " HOME='" + home.string() + "' PATH='" + (root_ / "bin").string() + "':\"$PATH\"" +
        " bash scripts/run --frames 90 >'" + (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    const std::string out = Read("out"), err = Read("err");
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;

    EXPECT_EQ(Changes(before, Contents(playerData)), "") << "the player's data folder was touched";
    const fs::path demoProduct = repo_ / "build" / "demo-run" / "data" / "Quendrath" / "TAVIMORA" / "product";
    EXPECT_TRUE(fs::exists(demoProduct / "config.dat")) << "the demo kept its settings in its own folder";
    EXPECT_FALSE(fs::exists(repo_ / "build" / "demo-run" / "data" / "earlier-run"));
    const fs::path pictures = repo_ / "build" / "screenshots";
    EXPECT_TRUE(fs::exists(pictures / "last-frame.bmp"));

    ASSERT_FALSE(out.empty()) << err;
    const std::size_t lastStart = out.find_last_of('\n', out.size() - 2);
    const std::string last = out.substr(lastStart == std::string::npos ? 0 : lastStart + 1);
    EXPECT_NE(last.find(pictures.string()), std::string::npos) << "the last line names the pictures' folder: " << last;
}

INSTANTIATE_TEST_SUITE_P(Run, RunScriptTest,
                         ::testing::Values(PlayerFolderCase{"XdgDataHome", true},
                                           PlayerFolderCase{"DefaultUnderHome", false}),
                         [](const ::testing::TestParamInfo<PlayerFolderCase>& info) { return info.param.name; });

}  // namespace
