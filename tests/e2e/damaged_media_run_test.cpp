// The demo story on a damaged copy of the demo media: a script error at run time, a missing picture, sound and
// model, and a screen name misspelt in CallTask. The story must play past its shoot to its end and
// start over, exit normally, and name each fault on stderr, with nothing else there (no sanitizer report, no
// engine object left alive). Input: tests/e2e/data/damaged_media_run.input.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRunFrames = 2860;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class DamagedMediaRunTest : public tavimora_e2e::GameProcessTest {
protected:
    // A copy of the built media below root_/media-root; the baked font pages (most of its size, and not
    // damaged here) are linked instead of copied.
    fs::path CopyMedia() {
        const fs::path copy = root_ / "media-root" / "media";
        fs::create_directories(copy);
        for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TAVIMORA_MEDIA_ROOT) / "media")) {
            if (e.path().filename() == "font")
                fs::create_directory_symlink(e.path(), copy / "font");
            else
                fs::copy(e.path(), copy / e.path().filename(), fs::copy_options::recursive);
        }
        return copy;
    }
};

TEST_F(DamagedMediaRunTest, TheStoryPlaysToItsEndAndNamesEachFault) {
    const fs::path media = CopyMedia();
    // The story starts at once, as the input expects; main.nut fails at its line 8, after it has named the
    // first episode as the next script, and the story goes on with it.
    std::ofstream(media / "script/main.nut", std::ios::trunc) << Tavimora::Testing::kStoryFirstMain
                                                               << "NoSuchHelper();\n";
    // The save prompt's screen misspelt.
    std::string episode = ReadFile(media / "script/ep01.nut");
    const size_t at = episode.find("CallTask(\"SAVE\")");
    ASSERT_NE(at, std::string::npos);
    episode.replace(at, 16, "CallTask(\"SAEV\")");
    std::ofstream(media / "script/ep01.nut", std::ios::binary | std::ios::trunc) << episode;
    // The studio's background, the heroine's greeting, a mesh of her model.
    for (const char* gone : {"cg/bg/bg_studio.png", "voice/ep01/lumira_ep01_0001.ogg", "3d/st/lumira/lumira_limbs.mdl"})
        ASSERT_TRUE(fs::remove(media / gone)) << gone;

    const fs::path input = fs::path(TAVIMORA_SOURCE_DIR) / "tests/e2e/data/damaged_media_run.input";
    ASSERT_EQ(Run({"--media", media.parent_path().string(), "--headless", "--frames", std::to_string(kRunFrames),
                   "--input", input.string()},
                  "damaged"),
              0)
        << Err("damaged");

    // The episode took its choice and ran through the studio scene, past every damaged piece, to its shoot.
    const std::string out = Out("damaged");
    EXPECT_EQ(Count(out, "choice3 2"), 1) << out;
    EXPECT_NE(out.find("clip: end"), std::string::npos) << out;

    // Each fault named, and every line on stderr about one of them.
    const std::vector<std::string> faults = {"script error in main.nut line 8: the index 'NoSuchHelper' does not exist",
                                             "SAEV",
                                             "bg_studio.png", "lumira_ep01_0001.ogg", "lumira_limbs.mdl"};
    const std::string err = Err("damaged");
    for (const std::string& fault : faults) EXPECT_NE(err.find(fault), std::string::npos) << fault << ":\n" << err;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        bool known = false;
        for (const std::string& fault : faults) known = known || line.find(fault) != std::string::npos;
        EXPECT_TRUE(known) << "unexpected on stderr: " << line;
    }
}

}  // namespace
