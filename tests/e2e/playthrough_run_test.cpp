// The demo game played from the title by one input script (data/playthrough.input, commented scene by scene
// with the frames it relies on; timeline in docs/formats.md, "Playthrough timeline"): new game, naming, the
// first episode with its save into slot 1, the studio scene, the lesson on the shoot and the studio shoot (ring,
// talks, level-ups, bomb, bird, break, bonus, result), the rank page and the system screens over it; the second
// episode (order sheet, tutorial book, dress-up planning of two takes, the two takes), the ending over its
// picture and the title again. Two runs on
// fresh folders play the same game: the same files and the same screens, each kept at one frame by the
// script's "screenshot" lines. One of the two is the run kept under the build folder (played_folder.h), which
// other whole-game tests start from. A third run on the other one's folder (data/playthrough_after_ending.input)
// opens the client list and the endings gallery from the title, saves an outfit in the free dress-up, takes a
// picture in the free shooting mode, and loads slot 1, whose story goes on after the save point.
//
// With TAVIMORA_WRITE_SCREENS=1 in the environment the test also writes the screens as PNG files (half size)
// to docs/screens/, the README's pictures.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "../../tools/demo_media/demo_clients.h"
#include "game_process.h"
#include "played_folder.h"
#include "screenshot.h"

namespace {

namespace fs = std::filesystem;
using tavimora_e2e::Screenshot;

const fs::path kInput = tavimora_e2e::kInputData / "playthrough.input";
const fs::path kAfterEnding = tavimora_e2e::kInputData / "playthrough_after_ending.input";
// The last frame of the playthrough: the title again after the ending.
constexpr int kPlayFrames = 15170;
// The last frame of the third run: the studio scene of the loaded game.
constexpr int kAfterEndingFrames = 2060;
// Run 1's data folder (run 3 plays on it too), named in characters Shift-JIS has; run 2's is named in
// characters it lacks (played_folder.h). Every file lands in the folder as the system names it.
constexpr const char* kFirstData = "データ";

// Messages a playthrough may leave on stderr (a line holding one of these is expected): none; every take of
// the story has its camera motion sets, the summer shoot's opening flight included.
const std::vector<std::string> kExpectedErrors = {};
// Pictures the screens ask for that the demo media do not have: none, every picture the screens name is
// generated.
const std::vector<std::string> kMissingTextures = {};

// The screens the runs keep ("screenshot NAME.bmp" lines of their input scripts; "last" is the run's last
// frame), with chosen pixels, 0xRRGGBB. The demo pictures are generated; when they are restyled this table is
// the one place to update (the runs keep their frames in build/screenshots/playthrough-*.bmp). The README shows
// the screens marked `readme`.
struct ScreenCheck {
    const char* run;     // "play": runs 1 and 2; "after": run 3
    const char* screen;  // the screenshot's name
    bool readme;
    int x, y;
    std::uint32_t colour;
    const char* what;
};
const ScreenCheck kScreens[] = {
    {"play", "title", true, 430, 258, 0x435FA9, "the title's \"game\" button, below its label"},
    {"play", "title", true, 510, 230, 0x73737D, "\"free\", closed before the story is cleared: its padlock"},
    {"play", "title", true, 944, 538, 0xAC9971,
     "the sand at the lower right: the edition (体験版) is words beside the game's name, not a plate like a button"},
    {"play", "naming", true, 700, 300, 0xF1EBE0, "the naming panel, right of its typing hint"},
    {"play", "naming", true, 304, 300, 0x332F44, "the top of ロ, the first letter of the typing hint (ローマ字で入力…)"},
    {"play", "naming", true, 322, 257, 0x2E2A40, "the label 姓 before the family name's field"},
    {"play", "naming", true, 529, 256, 0x2E2A40, "the label 名 before the given name's field"},
    {"play", "naming", true, 700, 334, 0xFACD6A, "its confirmation button, hovered, beside its label 決定"},
    {"play", "story", true, 293, 424, 0xECEAEA, "the ruby over 写真 on page 105, on the text window's base"},
    {"play", "story", true, 380, 538, 0x5A79C1, "the text window's \"スキップ\" button, above its word"},
    {"play", "story", true, 360, 552, 0xFFFFFF, "the ス of スキップ, in the type of the two-line labels"},
    {"play", "story", true, 52, 540, 0xFFFFFF, "the ト of タイトル, the upper line of its タイトルに戻る button, in white"},
    {"play", "story", true, 300, 200, 0xE4D4C5, "the office's wall (media/cg/bg/bg_room.png) behind the page"},
    {"play", "choice", true, 100, 150, 0x7A91C8, "the three-way choice's top answer sliding in, over the office"},
    {"play", "waiticon", false, 702, 442, 0x405697, "the text-wait icon's arrow after page 112's line, fading in"},
    {"play", "saveprompt", false, 330, 285, 0xF3EEE4, "the save prompt's question, on paper"},
    {"play", "saveprompt", false, 410, 322, 0x4F6DB6, "its save button, labelled セーブする"},
    {"play", "save", true, 440, 308, 0xF9EACC, "the save screen's row under the pointer, lit through"},
    {"play", "save", true, 84, 210, 0xFEFEFF,
     "slot 03's row where the list's cursor stands (60 pixels below its first row): its picture is clear"},
    {"play", "save", true, 900, 80, 0xFBF8F1, "the opaque paper at the top right: no empty box shows through it"},
    {"play", "interaction", true, 110, 158, 0xE798A6, "the first talk command's speech bubble"},
    {"play", "lesson", false, 512, 110, 0x50C85A,
     "the lesson before the shoot: the closing green ring on its picture of the viewfinder"},
    {"play", "lesson", false, 284, 100, 0xF8CA65, "the picture's tag 縮む輪, left of its word"},
    {"play", "shoot", true, 87, 72, 0xFFE2C4, "her level-1 face in the round gauge at the top left"},
    {"play", "shoot", true, 600, 530, 0x31354F, "the HUD's dark bottom bar"},
    {"play", "shoot", true, 80, 392, 0x423E4F, "the 1 of 第1話 on the episode plate, in ink"},
    {"play", "ready", false, 420, 150, 0xEFEFF2,
     "the studio take's ready phase dissolving from its opening: the paper beside her head, not a close-up of her shirt"},
    {"play", "ready", false, 510, 140, 0xF0D3C0, "her face, the whole of her in the picture"},
    {"play", "result", true, 512, 288, 0xF1EAE0, "the result's table of the take"},
    {"play", "result", true, 750, 230, 0x3635A0, "her shirt beside the table: the camera ends the take on her"},
    {"play", "result", true, 296, 118, 0x718CC4,
     "the heading over the take columns, plain at its right end: it names what they hold, not three takes"},
    {"play", "menu", true, 260, 290, 0x4D6BB4, "the right-click menu's \"back to the title\" tile, beside its sign"},
    {"play", "menu", true, 100, 290, 0x43405A, "the menu's dark band across the screen"},
    {"play", "history", true, 200, 60, 0xF5E7E1, "the text history's page"},
    {"play", "history", true, 231, 79, 0xF4E6E0,
     "the page clear above the first row: no foot of the line before it, cut at the list's edge"},
    {"play", "history", true, 820, 108, 0x4360AA, "its scroll-up button, below its arrow"},
    {"play", "history", true, 842, 307, 0x4C6AB3, "its round close button whole, through the bite in the page's edge"},
    {"play", "position", true, 400, 150, 0xF9F6EE, "the position chart's disc, its upper left quarter"},
    {"play", "position", true, 366, 262, 0xE0E7F5, "the disc inside its left edge: メジャー stands upright beside it"},
    {"play", "position", true, 655, 262, 0xF9DFE1, "the disc inside its right edge: サブカル stands upright beside it"},
    {"play", "position", true, 790, 400, 0x52342C, "the heroine's long dark-brown hair in the picture of her position"},
    {"play", "position", true, 835, 395, 0x201832, "her eye in that picture"},
    {"play", "settings", true, 940, 212, 0x4460AA, "the settings' \"next\" button, below its arrow"},
    {"play", "settings", true, 20, 324, 0x9C1B2D, "the stage curtain behind the settings"},
    {"play", "settings", true, 600, 238, 0x534157,
     "the stage right of the page's name: the name stands centred under its card, not 55 pixels to the right"},
    {"play", "order", true, 800, 110, 0xFCD577, "the order sheet's episode tab (第2話 夏の広告)"},
    {"play", "order", true, 600, 250, 0xF8F4EB, "the order sheet's paper right of the request's first line"},
    {"play", "order", true, 300, 210, 0xE1637A, "the sheet's heading ご依頼書 on its red band"},
    {"play", "order", true, 100, 410, 0x8D8688,
     "the office's wall below the sheet, where the story's text window stood: the sheet lies on the scene alone"},
    {"play", "tutorial", true, 260, 250, 0xE7E0D9, "the tutorial book's page"},
    {"play", "tutorial", true, 408, 556, 0x56526B,
     "the tray the turning buttons lie in at the foot of page 1, on the paper, which runs on below the screen"},
    {"play", "tutorial", true, 397, 557, 0xD5CDC7,
     "the paper left of that tray, between it and the page marks (the page still fading in from the order sheet)"},
    {"play", "tutorial_turned", false, 114, 557, 0x6080C8,
     "page 4's own mark: three Returns on the \"next\" button turned three pages, one a press"},
    {"play", "tutorial_turned", false, 128, 557, 0xFCF9F2, "page 5's mark, empty"},
    {"play", "tutorial_turned", false, 850, 412, 0x5877C0, "\"next\" at (838, 405), up in the page from page 4"},
    {"play", "tutorial_turned", false, 736, 420, 0x5B566F, "the tray on the paper the buttons lie in"},
    {"play", "dressup", true, 110, 150, 0x5B7BC3, "take 1's location button in planning"},
    {"play", "dressup", true, 300, 540, 0x4F6DB6, "the start button"},
    {"play", "dressup", true, 100, 410, 0xAAA69E, "the office behind the panels, without the story's text window"},
    {"play", "dressup", true, 900, 392, 0xE5677D, "the beach client's own request card, headed in pink"},
    {"play", "duplicate", true, 453, 226, 0x2E2A40, "the common dialog's question (この衣装は他のテイクと重複しています…), in ink"},
    {"play", "duplicate", true, 392, 178, 0xFBF8F1, "its paper board, just round the question and the buttons"},
    {"play", "startconfirm", true, 300, 225, 0x2E2A40, "the start confirmation's question (この予定で撮影を始めますか？)"},
    {"play", "startconfirm", true, 455, 290, 0x4F6DB6, "its yes button, labelled はい"},
    {"play", "beach_result", false, 750, 230, 0x364BC7,
     "the beach take's result: her shirt beside the table, not the sea with a stray arm"},
    {"play", "beach_result", false, 300, 150, 0xF9F5EE, "its table"},
    {"play", "ending", true, 515, 425, 0xF0F1F3, "the ruby over 海辺 on page 301"},
    {"play", "ending", true, 512, 150, 0x9F7D89, "the ending's picture (media/cg/ev/ev_ending01.png): the evening sky"},
    {"play", "ending", true, 560, 300, 0x34243A, "the photographer's silhouette against the sea"},
    {"play", "ending_line", false, 130, 436, 0xEC5CA0, "her last line (page 302) in her pink: the top of its 「"},
    {"play", "ending_picture", false, 630, 290, 0x34243A, "the picture alone after the last page: her silhouette"},
    {"play", "ending_picture", false, 512, 480, 0xB4A37C, "the sand where the text window's base stood"},
    {"play", "ending_picture", false, 40, 552, 0xAA966F, "nor the text window's buttons"},
    {"play", "last", false, 512, 150, 0x9F7D89,
     "the title scene's evening sky (media/cg/bg/bg_title.png) behind the menu, no story picture"},
    {"play", "last", false, 40, 552, 0xAA966F, "no text-window button under the title menu: the scene's sand"},
    {"play", "last", false, 512, 480, 0xB4A37C, "nor the text window's base"},
    {"play", "last", false, 430, 258, 0x435FA9, "the title's \"game\" button, below its label"},
    {"play", "last", false, 590, 258, 0x435FA9, "the title's \"list\" button, open after the story, below its label"},
    {"after", "clientlist", true, 853, 80, 0xF6D2B4, "the face on the portrait of the first client served"},
    {"after", "clientlist", true, 500, 556, 0x4F6DB6, "the client list's close button"},
    {"after", "clientlist", true, 98, 71, 0xD6D4E6, "the empty cell of client 1, not served, in the list's grid"},
    {"after", "endinglist", true, 170, 130, 0xB48883, "the card of the ending seen: its evening sea"},
    {"after", "endinglist", true, 20, 300, 0x9C1B2D, "the gallery's stage curtain"},
    {"after", "endinglist", true, 978, 200, 0x35233D,
     "the board right of the second row's tenth place, hung before the right curtain"},
    {"after", "mycoordinate", true, 150, 124, 0xC49FA1,
     "slot 1 of the saved outfits, chosen to save into: its row under a see-through highlight"},
    {"after", "mycoordinate", true, 520, 484, 0x506EB7, "the saved outfits' save button"},
    {"after", "mycoordinate", true, 940, 470, 0xAFA99C,
     "the bottom band where a client's request card would lie: the free dress-up has no client"},
    {"after", "mycoordinate", true, 980, 300, 0x7B7F87,
     "the studio behind the panels, taken for the free dress-up: not the black of a run that told no story yet"},
    {"after", "mycoordinate_saved", false, 450, 156, 0xEAEAEF,
     "slot 1 saved, pointed at with no slot chosen: the tops row shows the T-shirt's name picture"},
    {"after", "mycoordinate_saved", false, 450, 133, 0xF0EEF4, "the outer-wear row: none (\"なし\") in that slot"},
    {"after", "freestart", false, 980, 300, 0x484855,
     "the studio behind the free shoot's start question, dimmed by the screen's veil: no other place swapped in"},
    {"after", "freeshoot", true, 60, 70, 0x5978C0, "the camera on the free shooting mode's badge"},
    {"after", "freeshoot", true, 800, 540, 0xC2CFDE, "its pose caption"},
    {"after", "freeshot", false, 495, 228, 0x7BA0CB,
     "a picture taken: its copy turning and shrinking away over the viewfinder, her shorts on their side over the wall"},
    {"after", "last", false, 512, 150, 0xC8CEDC,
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

// The picture as a PNG of half its size (each pixel the mean of four), for the README.
bool WriteHalfPng(const Screenshot& shot, const fs::path& path) {
    const int w = shot.width / 2, h = shot.height / 2;
    std::vector<std::uint8_t> rgb(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    int r, g, b;
                    shot.At(2 * x + dx, 2 * y + dy, r, g, b);
                    sum[0] += r, sum[1] += g, sum[2] += b;
                }
            }
            for (int c = 0; c < 3; ++c) rgb[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 + std::size_t(c)] = std::uint8_t((sum[c] + 2) / 4);
        }
    }
    return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

class PlaythroughRunTest : public tavimora_e2e::GameProcessTest {
protected:
    void SetUp() override {
        GameProcessTest::SetUp();
        UseGameMedia();
    }
    // A run keeps its screens in the folder named by its tag, the last frame as last.bmp.
    std::vector<std::string> Options(const std::string& tag, const fs::path& input, int frames) const {
        return OptionsIn(root_ / tag, input, frames);
    }
    static std::vector<std::string> OptionsIn(const fs::path& screens, const fs::path& input, int frames) {
        fs::create_directories(screens);
        return {"--headless", "--frames", std::to_string(frames), "--input", input.string(), "--screenshot",
                (screens / "last.bmp").string(), "--local-time", "20260401100000"};
    }
    fs::path ProductOf(const std::string& data) const { return ProductIn(root_ / data); }
    static fs::path ProductIn(const fs::path& data) { return data / "Quendrath" / "TAVIMORA" / "product"; }
    Screenshot Shot(const std::string& tag, const std::string& screen) const {
        Screenshot shot;
        const fs::path file = root_ / tag / (screen + ".bmp");
        EXPECT_TRUE(tavimora_e2e::ReadBmp(file, shot)) << file;
        std::error_code ec;
        const fs::path kept = fs::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots";
        fs::create_directories(kept, ec);
        fs::copy_file(file, kept / ("playthrough-" + tag + "-" + screen + ".bmp"), fs::copy_options::overwrite_existing,
                      ec);
        return shot;
    }
    // Exit 0, no engine object left, nothing unexpected on stderr.
    void ExpectCleanRun(const std::string& tag, int status) {
        EXPECT_EQ(status, 0) << tag << ": " << Err(tag);
        ExpectOnlyExpectedErrors(tag, Err(tag));
    }
    static void ExpectOnlyExpectedErrors(const std::string& tag, const std::string& err) {
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);) {
            auto reports = [&line](const std::string& name) {
                return line.rfind("tavimora: the picture " + name + " is missing (looked for ", 0) == 0;
            };
            const bool missing = std::any_of(kMissingTextures.begin(), kMissingTextures.end(), reports);
            const bool expected =
                missing || std::any_of(kExpectedErrors.begin(), kExpectedErrors.end(),
                                       [&](const std::string& e) { return line.find(e) != std::string::npos; });
            EXPECT_TRUE(expected) << tag << " wrote on stderr: " << line;
        }
    }
    // The chosen pixels of every screen of `run` in the screenshots of run `tag`; with TAVIMORA_WRITE_SCREENS
    // set, the README's screens go to docs/screens/ as well.
    void ExpectScreens(const std::string& run, const std::string& tag) {
        const char* write = std::getenv("TAVIMORA_WRITE_SCREENS");
        const fs::path readme = fs::path(TAVIMORA_SOURCE_DIR) / "docs" / "screens";
        std::string previous;
        Screenshot shot;
        for (const ScreenCheck& c : kScreens) {
            if (run != c.run) continue;
            if (c.screen != previous) {
                previous = c.screen;
                shot = Shot(tag, c.screen);
                if (shot.width != 1024 || shot.height != 576) {
                    ADD_FAILURE() << c.screen << ": no 1024 x 576 screenshot";
                    continue;
                }
                if (write && *write && c.readme) {
                    fs::create_directories(readme);
                    EXPECT_TRUE(WriteHalfPng(shot, readme / (std::string(c.screen) + ".png"))) << c.screen;
                }
            }
            if (shot.width != 1024) continue;
            EXPECT_EQ(shot.At(c.x, c.y), c.colour) << c.screen << " (" << c.x << ", " << c.y << "): " << c.what;
        }
    }
};

// Run 2 of the playthrough, kept: its data folder, its screens and what it printed (played_folder.h).
TEST_F(PlaythroughRunTest, ARunOnAFreshFolderEndsCleanAndIsKept) {
    ASSERT_TRUE(fs::exists(kInput)) << kInput;
    using tavimora_e2e::kPlayedRoot;
    fs::remove_all(kPlayedRoot);
    fs::create_directories(kPlayedRoot);
    const int status =
        Wait(Spawn(OptionsIn(tavimora_e2e::kPlayedScreens, kInput, kPlayFrames), "second",
                   tavimora_e2e::kPlayedData.string()));
    ExpectCleanRun("second", status);
    fs::copy_file(root_ / "second.out", tavimora_e2e::kPlayedOut);
    fs::copy_file(root_ / "second.err", tavimora_e2e::kPlayedErr);
    ASSERT_TRUE(fs::exists(ProductIn(tavimora_e2e::kPlayedData) / "0001" / "save.dat")) << "slot 1 saved";
    // The story's picture behind the system screens, in the same folder; no folder was made with a "?" for
    // the "é" beside it.
    EXPECT_TRUE(fs::is_regular_file(ProductIn(tavimora_e2e::kPlayedData) / "temp" / "back.bmp"));
    for (const fs::directory_entry& e : fs::directory_iterator(kPlayedRoot))
        EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos) << e.path();
    if (!HasFailure()) std::ofstream(tavimora_e2e::kPlayedDone) << status << "\n";
}

TEST_F(PlaythroughRunTest, TwoRunsPlayTheSameGameAndAThirdLoadsItsSave) {
    ASSERT_TRUE(fs::exists(kInput)) << kInput;
    // Run 2 is the kept one; run 1 on a fresh folder.
    ASSERT_TRUE(tavimora_e2e::PlayedFolderIsCurrent());
    ExpectCleanRun("first", Wait(Spawn(Options("first", kInput, kPlayFrames), "first", kFirstData)));
    ExpectOnlyExpectedErrors("second", ReadText(tavimora_e2e::kPlayedErr));

    // The story's prints: the title's choice, ep01's answers, the studio scene, the rank page reached.
    const std::string out = Out("first");
    for (const char* line : {"title: 2", "choice3 2", "studio: start", "talk 1", "touch 1", "clip: end",
                             "take 1: place 1, time 2", "take 2: place 1, time 2"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    EXPECT_EQ(ReadText(tavimora_e2e::kPlayedOut), out);

    // The files: the saved slot and its index entry, the two clients' best results, the poses the shoots
    // unlocked; both runs wrote the same bytes.
    const fs::path product = ProductOf(kFirstData);
    ASSERT_TRUE(fs::exists(product / "0001" / "save.dat"));
    EXPECT_TRUE(fs::is_regular_file(product / "temp" / "back.bmp")) << "the story's picture behind the system screens";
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
        EXPECT_EQ(ReadBytes(product / file), ReadBytes(ProductIn(tavimora_e2e::kPlayedData) / file)) << file << " differs between runs";

    // Every screen of run 1 at its chosen pixels, and run 2's screens the same pictures.
    ExpectScreens("play", "first");
    std::size_t screens = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(root_ / "first")) {
        ++screens;
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(ReadBytes(e.path()) == ReadBytes(tavimora_e2e::kPlayedScreens / name))
            << name << " differs between runs";
    }
    EXPECT_EQ(screens, std::size_t(27)) << "the screens of the playthrough and its last frame";

    // Run 3 on run 1's folder: from the title the client list and the endings gallery, the free dress-up
    // saving the outfit worn into slot 1, the free shooting mode taking one picture; then "game_latest" loads
    // slot 1 and the story goes on with the page after the save point (103); two clicks turn it and the
    // studio scene starts.
    ExpectCleanRun("after", Wait(Spawn(Options("after", kAfterEnding, kAfterEndingFrames), "after", kFirstData)));
    const std::string after = Out("after");
    EXPECT_NE(after.find("title: 3"), std::string::npos) << "the free dress-up from the title:\n" << after;
    EXPECT_EQ(after.find("title: 2"), std::string::npos) << "the menu went on to a new game:\n" << after;
    EXPECT_EQ(after.find("choice3"), std::string::npos) << "the story started again:\n" << after;
    EXPECT_NE(after.find("studio: start"), std::string::npos) << after;
    ExpectScreens("after", "after");

    // The outfit saved: one saved outfit, in slot 1, the heroine's T-shirt, hot pants and normal hair.
    const std::string outfits = ReadBytes(product / "mycoordinate.dat");
    ASSERT_GE(outfits.size(), 12u);
    EXPECT_EQ(Word(outfits, 0), 1u) << "one saved outfit";
    EXPECT_EQ(Word(outfits, 4), 1u) << "in slot 1";
    for (const char* part : {"coordinate/in_tshirt/in_tshirt.mdl", "coordinate/bo_pantshot/bo_pantshot.mdl",
                             "coordinate/hair_normal/hair_normal.mdl"})
        EXPECT_NE(outfits.find(part), std::string::npos) << part;
    // The picture: one 560 x 420 BMP named by the fixed local time and the clock (frame 1501 is 25 s in),
    // the viewfinder's area with the heroine in it.
    std::vector<fs::path> pictures;
    for (const fs::directory_entry& e : fs::directory_iterator(product / "image")) pictures.push_back(e.path());
    ASSERT_EQ(pictures.size(), 1u);
    const std::string name = pictures[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("20260401100\\d{3}_0\\.bmp"))) << name;
    EXPECT_EQ(fs::file_size(pictures[0]), 54u + 560u * 420u * 3u);
    Screenshot picture;
    ASSERT_TRUE(tavimora_e2e::ReadBmp(pictures[0], picture)) << name;
    EXPECT_EQ(picture.width, 560);
    EXPECT_EQ(picture.height, 420);
    int lit = 0;
    for (int y = 0; y < 420; y += 4)
        for (int x = 0; x < 560; x += 4) lit += picture.At(x, y) != 0;
    EXPECT_GT(lit, 1000) << "a blank picture";
}

// The request cards of the dress-up screen are drawn by the media generator from its own table of the demo's
// clients: each must tell the request the scenario registers for that client, beside the portrait it names.
TEST(DemoRequestCardsTest, TellTheRequestsTheScenarioRegisters) {
    const std::string script = ReadBytes(fs::path(TAVIMORA_SOURCE_DIR) / "demo/media/script/lib.nut");
    ASSERT_FALSE(script.empty());
    for (const DemoLook::DemoClient& c : DemoLook::kDemoClients) {
        char portrait[32];
        std::snprintf(portrait, sizeof portrait, "client/client%03u.png", unsigned(c.number));
        const std::string words = std::string("\"") + c.name + "\", \"" + c.title + "\", \"" + c.request + "\", \"" +
                                  portrait + "\"";
        EXPECT_NE(script.find(words), std::string::npos) << "the scenario registers no client with " << words;
    }
}

}  // namespace
