// The demo story in whole headless runs (timeline in docs/formats.md, "Demo story timeline"): click through
// the pages and pick answer 2 of the three-way choice by mouse; the same by Return, Down and Return; then,
// on the first run's data folder, a Ctrl tap skips the read pages up to the choice, answer 1 is picked and
// the run stops on its page, the first one never read. Each answer's label stands on its plate with rows to
// spare, lit or not. And a script error in the middle of the first episode: the story goes on with the second.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"
#include "screenshot.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEndFrame = 640;

// Clicks (or Return taps) every 40 frames from frame 60 to 420 go through pages 101, 102 and 105, the camera
// move and the timed wait, and page 106; the choice opens at about frame 421 and takes input after its
// 800 ms entry (about frame 469).
std::string PageTaps(bool mouse) {
    std::ostringstream s;
    for (int f = 60; f <= 420; f += 40) {
        if (mouse) {
            s << f << " down left\n" << f + 1 << " up left\n";
        } else {
            s << f << " key down 28\n" << f + 2 << " key up 28\n";
        }
    }
    return s.str();
}

// The pointer rests on the bar of answer 2 alone (400, 180); the click at 500 picks it.
std::string MouseRun() { return "1 move 400 180\n" + PageTaps(true) + "500 down left\n501 up left\n"; }

// Down moves the pointer to answer 1, 3, then 2 (one press per 200 ms); Return held two frames picks it.
std::string KeyRun() {
    return "1 move 1000 300\n" + PageTaps(false) +
           "480 key down 208\n481 key up 208\n500 key down 208\n501 key up 208\n520 key down 208\n521 key up 208\n"
           "540 key down 28\n543 key up 28\n";
}

// A short Ctrl tap (skip mode on) at 30; the pointer rests on answer 1 alone (430, 213); the click at 120
// picks it; a second Ctrl tap at 180 is refused on the unread page.
constexpr const char* kSkipRun =
    "1 move 430 213\n30 key down 29\n32 key up 29\n120 down left\n121 up left\n180 key down 29\n182 key up 29\n";

class StoryRunTest : public tavimora_e2e::GameProcessTest {
protected:
    // The 24-bit screenshot's pixels of the page's first text row (x 112..599, y 425..449), as RGB words.
    std::vector<std::uint32_t> TextRow(const std::string& tag) const {
        std::ifstream in(root_ / (tag + ".bmp"), std::ios::binary);
        std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::uint32_t> row;
        if (b.size() < 54) return row;
        const std::uint32_t offset = b[10] | (b[11] << 8) | (b[12] << 16) | (std::uint32_t(b[13]) << 24);
        const std::size_t pitch = (1024 * 3 + 3) & ~std::size_t(3);
        for (int y = 425; y < 450; ++y) {
            for (int x = 112; x < 600; ++x) {
                const std::size_t at = offset + pitch * std::size_t(575 - y) + std::size_t(x) * 3;
                if (at + 2 >= b.size()) return {};
                row.push_back((std::uint32_t(b[at + 2]) << 16) | (b[at + 1] << 8) | b[at]);
            }
        }
        return row;
    }
    // Whether the row shows a line: the text is white over the window's dark base.
    static bool ShowsText(const std::vector<std::uint32_t>& pixels) {
        for (std::uint32_t p : pixels) {
            if ((p >> 16) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0) return true;
        }
        return false;
    }
    // Replaces a script of the run's media (linked to the build's) with its own copy holding `text`.
    void WriteScript(const std::string& name, const std::string& text) const {
        const fs::path file = media_ / "media" / "script" / name;
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string Script(const std::string& name) const {
        std::ifstream in(media_ / "media" / "script" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(StoryRunTest, MouseAndKeysPickTheSameAnswerAndSkipStopsAtTheFirstUnreadPage) {
    ASSERT_EQ(Play("mouse", MouseRun(), kEndFrame), 0) << Err("mouse");
    EXPECT_NE(Out("mouse").find("choice3 2\n"), std::string::npos) << Out("mouse");
    const std::vector<std::uint32_t> mouse = TextRow("mouse");
    ASSERT_FALSE(mouse.empty());
    EXPECT_TRUE(ShowsText(mouse)) << "page 112 is on screen";
    ASSERT_TRUE(fs::exists(Product() / "read.dat"));

    // Same page by the keys, on a data folder of its own.
    const fs::path firstData = root_ / "data";
    fs::rename(firstData, root_ / "mouse-data");
    fs::create_directories(firstData);
    ASSERT_EQ(Play("keys", KeyRun(), kEndFrame), 0) << Err("keys");
    EXPECT_NE(Out("keys").find("choice3 2\n"), std::string::npos) << Out("keys");
    EXPECT_EQ(TextRow("keys"), mouse) << "the same page, in the same colour";

    // Back on the first run's data: the read pages go by in skip mode, so the choice is up long before a
    // player could click through them; answer 1 leads to page 111, never read, where the run stays.
    fs::remove_all(firstData);
    fs::rename(root_ / "mouse-data", firstData);
    ASSERT_EQ(Play("skip", kSkipRun, 300), 0) << Err("skip");
    EXPECT_NE(Out("skip").find("choice3 1\n"), std::string::npos) << Out("skip");
    const std::vector<std::uint32_t> skip = TextRow("skip");
    EXPECT_TRUE(ShowsText(skip));
    EXPECT_NE(skip, mouse);
}

// ep01 fails at run time after page 102: Squirrel ends the whole script there, and the story goes on with
// ep02, which ep01 names at its top; ep02 counts its parts from 10 whatever ep01 had reached.
// The three answers once they have grown and their labels faded in (frame 490), answer 2 lit under the pointer:
// each plate (the demo sheet's bar, rows 56 to 85 and columns 12 to 312 of its 325 x 155 cell) holds its label
// with a row to spare: its outline row and the row inside it show no label pixel (the label's white edge or
// its ink) anywhere along the plate, the rounded ends apart.
TEST_F(StoryRunTest, EachAnswerLabelStandsOnItsPlateWithRoomToSpare) {
    ASSERT_EQ(Play("plates", "1 move 400 180\n" + PageTaps(true) + "490 screenshot plates_lit.bmp\n", 492), 0)
        << Err("plates");
    tavimora_e2e::Screenshot shot;
    ASSERT_TRUE(tavimora_e2e::ReadBmp(root_ / "plates_lit.bmp", shot));
    ASSERT_EQ(shot.width, 1024);
    const auto labelPixel = [](std::uint32_t p) {
        const int r = int(p >> 16), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        return (r >= 0xE0 && g >= 0xE0 && b >= 0xE0) || (r <= 0x30 && g <= 0x30 && b <= 0x30);
    };
    constexpr int kCorners[3][2] = {{155, 142}, {127, 109}, {70, 79}};  // buttons 1 to 3
    EXPECT_NE(shot.At(127 + 30, 109 + 70), shot.At(155 + 30, 142 + 70)) << "answer 2 lit, answer 1 not";
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE("answer " + std::to_string(b + 1));
        const int left = kCorners[b][0], top = kCorners[b][1];
        int inside = 0;
        for (int y = top + 58; y <= top + 83; ++y)
            for (int x = left + 24; x <= left + 300; ++x) inside += labelPixel(shot.At(x, y));
        EXPECT_GT(inside, 200) << "the label is on its plate";
        for (int y : {top + 56, top + 57, top + 84, top + 85}) {
            int label = 0;
            for (int x = left + 24; x <= left + 300; ++x) label += labelPixel(shot.At(x, y));
            EXPECT_EQ(label, 0) << "label pixels on row " << y << " at the plate's edge";
        }
    }
}

TEST_F(StoryRunTest, AScriptErrorMidEpisodeGoesOnWithTheNextEpisode) {
    std::string episode = Script("ep01.nut");
    const std::size_t error = episode.find("    Page(105,");
    ASSERT_NE(error, std::string::npos);
    WriteScript("ep01.nut", episode.insert(error, "    NoSuchHelper();\n"));
    std::string next = Script("ep02.nut");
    const std::size_t marker = next.find("if (scene < 11)");
    ASSERT_NE(marker, std::string::npos);
    WriteScript("ep02.nut", next.insert(marker, "print(\"ep02: scene \" + scene);\n"));

    std::ostringstream clicks;
    for (int f = 60; f <= 220; f += 40) clicks << f << " down left\n" << f + 1 << " up left\n";
    ASSERT_EQ(Play("error", "1 move 400 180\n" + clicks.str(), 300), 0) << Err("error");
    EXPECT_NE(Err("error").find("script error in ep01.nut"), std::string::npos) << Err("error");
    EXPECT_NE(Out("error").find("ep02: scene 10\n"), std::string::npos) << Out("error");
    EXPECT_EQ(Err("error").find("names no next script"), std::string::npos) << Err("error");
}

}  // namespace
