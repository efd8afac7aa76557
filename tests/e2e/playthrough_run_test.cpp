// The demo game played from the title by one input script (data/playthrough.input, commented scene by scene
// with the frames it relies on; timeline in docs/formats.md, "Playthrough timeline"): new game, naming, the
// first episode with its save into slot 1, the studio scene and the studio shoot (ring, talks, level-ups, bomb,
// bird, break, bonus, result), the rank page and the system screens over it; the second episode (order sheet,
// tutorial book, dress-up planning of two takes, the two takes), the ending and the title again. Two runs on
// fresh folders play the same game: the same files and the same last frame. A third run on the first one's
// folder loads slot 1 from the title and goes on after the save point.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"
#include "screenshot.h"

namespace {

namespace fs = std::filesystem;
using tavimora_e2e::Screenshot;

const fs::path kInput = fs::path(TAVIMORA_SOURCE_DIR) / "tests" / "e2e" / "data" / "playthrough.input";
// The last frame of the playthrough: the title again after the ending.
constexpr int kPlayFrames = 8400;

// Messages a playthrough may leave on stderr (a line holding one of these is expected): the second take's
// stage has no camera motion set.
const std::vector<std::string> kExpectedErrors = {"FPS: camera motion set 0 is empty; the camera stays"};
// Pictures the screens ask for that the demo media do not have: none, every picture the screens name is
// generated.
const std::vector<std::string> kMissingTextures = {};

// Chosen pixels of the screens' last frames, 0xRRGGBB. The demo pictures are generated; when they are restyled
// this table is the one place to update (the runs keep their frames in build/screenshots/playthrough-*.bmp).
struct PixelCheck {
    const char* frame;  // "rank": the playthrough's last frame; "loaded": the third run's last frame
    int x, y;
    std::uint32_t colour;
    const char* what;
};
const PixelCheck kPixels[] = {
    {"rank", 512, 150, 0x000000, "the story's black behind the title menu (no background picture)"},
    {"rank", 430, 258, 0x435FA9, "the title's \"game\" button, below its label"},
    {"rank", 590, 258, 0x435FA9, "the title's \"list\" button, open after the story, below its label"},
    {"loaded", 512, 150, 0xC8CEDC,
     "the studio's wall (media/cg/bg/bg_studio.png) once the scene after page 103 has faded in"},
};

// The files the runs write, compared byte for byte between two runs; "saveindex.dat" holds the save's date
// and play time, and "save.dat" its play time: with the fixed local time and the stepped clock they are equal
// too, so no field is masked. "config.dat" is left out: it holds the picture folder's path, which names the
// run's data folder (its names are checked below).
const char* const kComparedFiles[] = {"0001/save.dat", "saveindex.dat", "client.dat", "ending.dat", "motion.dat",
                                      "mycoordinate.dat", "location.dat", "read.dat", "costume.dat"};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Word(const std::string& bytes, std::size_t at) {
    return std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8) | (std::uint8_t(bytes[at + 2]) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 3])) << 24);
}

class PlaythroughRunTest : public tavimora_e2e::GameProcessTest {
protected:
    void SetUp() override {
        GameProcessTest::SetUp();
        UseGameMedia();
    }
    std::vector<std::string> Options(const std::string& tag, const fs::path& input, int frames) const {
        return {"--headless", "--frames", std::to_string(frames), "--input", input.string(), "--screenshot",
                (root_ / (tag + ".bmp")).string(), "--local-time", "20260401100000"};
    }
    fs::path ProductOf(const std::string& data) const { return root_ / data / "Quendrath" / "TAVIMORA" / "product"; }
    Screenshot Shot(const std::string& tag) const {
        Screenshot shot;
        EXPECT_TRUE(tavimora_e2e::ReadBmp(root_ / (tag + ".bmp"), shot)) << tag;
        std::error_code ec;
        const fs::path kept = fs::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots";
        fs::create_directories(kept, ec);
        fs::copy_file(root_ / (tag + ".bmp"), kept / ("playthrough-" + tag + ".bmp"),
                      fs::copy_options::overwrite_existing, ec);
        return shot;
    }
    // Exit 0, no engine object left, nothing unexpected on stderr.
    void ExpectCleanRun(const std::string& tag, int status) {
        EXPECT_EQ(status, 0) << tag << ": " << Err(tag);
        std::istringstream lines(Err(tag));
        for (std::string line; std::getline(lines, line);) {
            const bool missing =
                std::any_of(kMissingTextures.begin(), kMissingTextures.end(), [&](const std::string& name) {
                    return line == "tavimora: cannot load the texture " + name ||
                           line == "graphics: cannot load the texture " + name + ": not found";
                });
            const bool expected =
                missing || std::any_of(kExpectedErrors.begin(), kExpectedErrors.end(),
                                       [&](const std::string& e) { return line.find(e) != std::string::npos; });
            EXPECT_TRUE(expected) << tag << " wrote on stderr: " << line;
        }
    }
    static void ExpectPixels(const Screenshot& shot, const std::string& frame) {
        for (const PixelCheck& p : kPixels) {
            if (frame != p.frame) continue;
            EXPECT_EQ(shot.At(p.x, p.y), p.colour) << frame << " (" << p.x << ", " << p.y << "): " << p.what;
        }
    }
};

TEST_F(PlaythroughRunTest, TwoRunsPlayTheSameGameAndAThirdLoadsItsSave) {
    ASSERT_TRUE(fs::exists(kInput)) << kInput;
    // Runs 1 and 2 side by side, each on a fresh folder.
    const pid_t first = Spawn(Options("first", kInput, kPlayFrames), "first", "data");
    const pid_t second = Spawn(Options("second", kInput, kPlayFrames), "second", "data2");
    ExpectCleanRun("first", Wait(first));
    ExpectCleanRun("second", Wait(second));

    // The story's prints: the title's choice, ep01's answers, the studio scene, the rank page reached.
    const std::string out = Out("first");
    for (const char* line : {"title: 2", "choice3 2", "studio: start", "talk 1", "touch 1", "clip: end",
                             "take 1: place 1, time 2", "take 2: place 1, time 2"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    EXPECT_EQ(Out("second"), out);

    // The files: the saved slot and its index entry, the two clients' best results, the poses the shoots
    // unlocked; both runs wrote the same bytes.
    const fs::path product = ProductOf("data");
    ASSERT_TRUE(fs::exists(product / "0001" / "save.dat"));
    const std::string index = ReadBytes(product / "saveindex.dat");
    ASSERT_GE(index.size(), 12u);
    EXPECT_EQ(Word(index, 0), 1u) << "one slot in the index";
    EXPECT_EQ(Word(index, 4), 1u) << "slot 1";
    const std::string clients = ReadBytes(product / "client.dat");
    ASSERT_EQ(clients.size(), 44u) << "two client records";
    EXPECT_EQ(Word(clients, 0), 2u);
    EXPECT_EQ(Word(clients, 4), 11u) << "the studio client";
    EXPECT_GT(Word(clients, 16), 0u) << "its best score";
    EXPECT_GE(Word(clients, 20), 1u) << "its rank";
    EXPECT_LE(Word(clients, 20), 6u) << "its rank";
    EXPECT_EQ(Word(clients, 24), 12u) << "the beach client";
    EXPECT_GE(Word(clients, 40), 1u) << "its rank";
    EXPECT_LE(Word(clients, 40), 6u) << "its rank";
    EXPECT_EQ(ReadBytes(product / "ending.dat"), std::string("\x01\0\0\0\x03\0\0\0a01", 11))
        << "the ending cleared";
    EXPECT_GT(ReadBytes(product / "motion.dat").size(), 4u) << "the poses the shoots unlocked";
    // The names typed on the naming screen, in Shift-JIS: ほしの and ひかる.
    const std::string config = ReadBytes(product / "config.dat");
    EXPECT_NE(config.find("\x82\xD9\x82\xB5\x82\xCC"), std::string::npos) << "ほしの";
    EXPECT_NE(config.find("\x82\xD0\x82\xA9\x82\xE9"), std::string::npos) << "ひかる";
    for (const char* file : kComparedFiles)
        EXPECT_EQ(ReadBytes(product / file), ReadBytes(ProductOf("data2") / file)) << file << " differs between runs";

    const Screenshot rank = Shot("first"), again = Shot("second");
    ASSERT_EQ(rank.width, 1024);
    EXPECT_TRUE(rank.bgr == again.bgr) << "the two runs' last frames differ";
    ExpectPixels(rank, "rank");

    // Run 3 on run 1's folder: the title's "game", then "game_latest" loads slot 1 and the story goes on with
    // the page after the save point (103); a click turns it and the studio scene starts.
    const fs::path load = root_ / "load.input";
    std::ofstream(load) << "50 move 431 230\n60 down left\n61 up left\n110 move 431 275\n120 down left\n121 up left\n"
                           "300 move 1000 300\n300 down left\n301 up left\n340 down left\n341 up left\n";
    ExpectCleanRun("loaded", Run(Options("loaded", load, 420), "loaded"));
    const std::string loaded = Out("loaded");
    EXPECT_EQ(loaded.find("title: "), std::string::npos) << "the menu went on to a new game:\n" << loaded;
    EXPECT_EQ(loaded.find("choice3"), std::string::npos) << "the story started again:\n" << loaded;
    EXPECT_NE(loaded.find("studio: start"), std::string::npos) << loaded;
    ExpectPixels(Shot("loaded"), "loaded");
}

}  // namespace
