// The dress-up screen in whole headless runs through the demo screen index: F10, Down to the row of planning
// with one take, Return; then take 1's coordinate button, the tops category, the tank top, its third colour
// and the decide button. The last frames are checked at chosen pixels: the category board, the worn mark of
// the item list, the colour roller, and the heroine's top before and after. Further runs check the take,
// location and position panels (the view of a place pointed at), the heroine turned by a drag on the control pad, the outfit mark over the
// preview and the duplicate bars of the worn list, and the order sheet.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/demo_media/demo_look.h"
#include "demo_index_run.h"
#include "graphics/image_decoder.h"

namespace {

namespace fs = std::filesystem;
using Frame = tavimora_e2e::Screenshot;

// The colour of a demo piece's face `y` rows down its `h` rows (the generator's look, by its name in UTF-8).
std::uint32_t FaceOf(const std::string& name, int y, int h) {
    return DemoLook::FaceAt(DemoLook::StyleOf(name), y, h).Packed();
}

// The outfit mark "ico10" at (480, 160), 139 x 139: an ink disc at alpha 200 inside a white one at 230, a hanger
// and a caption over its upper half. Read off a frame where it lies over black: (84, 81, 99) at three points of
// its inner disc, clear of the hanger and the caption; the two discs together cover at alpha 249, so whatever
// lies behind adds at most 6 to a channel.
bool ShowsOutfitMark(const tavimora_e2e::Screenshot& frame) {
    for (const auto& [x, y] : {std::pair{549, 280}, std::pair{500, 229}, std::pair{600, 229}}) {
        int r = 0, g = 0, b = 0;
        frame.At(x, y, r, g, b);
        if (r < 84 || r > 90 || g < 81 || g > 87 || b < 99 || b > 105) return false;
    }
    return true;
}

// The duplicate bar "重複バー" laid over a worn-list row (x, y), 264 x 24 at (2, 0) on it: the on style's outline
// two pixels wide round a pale face, and the tag "重複" (a plate 38 x 16 at (216, 4) of the tag style, white
// text in its middle). Its left outline 12 rows down and the tag's face 9 rows down its plate, left of the text.
bool ShowsDuplicateBar(const tavimora_e2e::Screenshot& frame, int x, int y) {
    return frame.At(x + 2, y + 12) == DemoLook::kOn.outline.Packed() &&
           frame.At(x + 221, y + 13) == DemoLook::FaceAt(DemoLook::kTag, 9, 16).Packed();
}

// The colour of a demo media picture's pixel, 0xRRGGBB (its alpha left out).
std::uint32_t Texel(const std::string& file, int x, int y) {
    const fs::path path = fs::path(TAVIMORA_MEDIA_ROOT) / file;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Korvo::Engine::DecodedImage image;
    std::string error;
    EXPECT_TRUE(Korvo::Engine::DecodeImage(bytes.data(), bytes.size(), image, error)) << path << ": " << error;
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFFu;
    const std::uint8_t* p = &image.bgra[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

class DressupRunTest : public tavimora_e2e::DemoIndexRunTest {
protected:
    static std::string ClickAt(int frame, int x, int y) {
        return std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
               std::to_string(frame + 1) + " down left\n" + std::to_string(frame + 2) + " up left\n";
    }
    Frame RunTo(const std::string& tag, const std::string& script, int frames) {
        return DemoIndexRunTest::RunTo(tag, script, frames, "dressup-");
    }
};

TEST_F(DressupRunTest, TheIndexOpensPlanningAndTheTankTopGoesOn) {
    // Planning with one take: the second dress-up row.
    const int row = tavimora_e2e::DemoIndexRowOf("COORDINATE") + 1;
    ASSERT_GT(row, 0);
    int f = 0;
    std::string script = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2;  // the screen's first frame
    // Take 1's coordinate button (250, 144), 140 x 40; the panel slides in within 500 ms; the tops button
    // (50, 161), the tank top's row (third, y 112 + 48), the third colour of the colour roller, and the small
    // panel's decide button.
    script += ClickAt(f + 30, 320, 164);
    f += 30;
    const int tops = f + 60, tank = f + 80, colour = f + 110, decide = f + 140;
    script += ClickAt(tops, 70, 180) + ClickAt(tank, 227, 172) + ClickAt(colour, 869, 323) + ClickAt(decide, 574, 440);

    // One run keeps the earlier frames by its script's screenshot lines.
    // The decide button's click lands on the frame of its release (decide + 2): the changed outfit waits for the
    // next frame's update to go on her, and the outfit mark shows over the preview for that one frame.
    script += std::to_string(tops) + " screenshot opened.bmp\n" + std::to_string(colour + 20) + " screenshot rollers.bmp\n" +
              std::to_string(decide + 2) + " screenshot changing.bmp\n" + std::to_string(decide + 3) + " screenshot changed.bmp\n";
    const Frame dressed = RunTo("dressed", script, decide + 40);
    const Frame opened = Kept("opened", "dressup-");
    const Frame rollers = Kept("rollers", "dressup-");
    const Frame changing = Kept("changing", "dressup-");
    const Frame changed = Kept("changed", "dressup-");
    ASSERT_FALSE(dressed.bgr.empty());
    ASSERT_FALSE(changing.bgr.empty());
    ASSERT_FALSE(changed.bgr.empty());

    // The category board at (40, 69), right of the item list and its bar.
    EXPECT_EQ(opened.At(385, 300), FaceOf("大ベース_FASHION", 300 - 69, 442));
    // The worn mark (at (5, 5) on its row): on the T-shirt's row first, on the tank top's row once decided.
    for (int dy : {2, 7, 11}) {
        EXPECT_EQ(dressed.At(104, 165 + dy), opened.At(104, 117 + dy)) << dy;
        EXPECT_NE(dressed.At(104, 117 + dy), opened.At(104, 117 + dy)) << dy;
    }
    // The colour roller's base beside its rows, 143 of its 260 rows down (its gradient steps every five rows).
    EXPECT_EQ(rollers.At(935, 250), FaceOf("差分カラーベース", 143, 260));
    // Her top changed colour.
    EXPECT_NE(opened.At(720, 300), dressed.At(720, 300));
    // The outfit mark over the closing small panel while the tank top waits, gone once she wears it.
    EXPECT_TRUE(ShowsOutfitMark(changing));
    EXPECT_FALSE(ShowsOutfitMark(changed));
    EXPECT_FALSE(ShowsOutfitMark(opened));
}


TEST_F(DressupRunTest, PlanningShowsTheTakesAndADragOnThePadTurnsHer) {
    const int row = tavimora_e2e::DemoIndexRowOf("COORDINATE") + 2;  // two takes
    int f = 0;
    const std::string open = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2;
    const int settled = f + 50;
    // Press on the control pad (854, 20), 154 x 74, and hold the pointer 70 px left of the press point for about
    // a second: she turns by up to 40 degrees each 500 ms, then coasts out.
    const std::string drag = open + std::to_string(settled) + " move 930 60\n" + std::to_string(settled + 1) +
                             " down left\n" + std::to_string(settled + 2) + " move 860 60\n" +
                             std::to_string(settled + 62) + " up left\n" + std::to_string(settled + 63) +
                             " move 700 560\n";

    const Frame front = RunTo("planning", open + std::to_string(settled) + " move 700 560\n", settled + 40);
    const Frame turned = RunTo("turned", drag, settled + 100);
    ASSERT_FALSE(front.bgr.empty());
    ASSERT_FALSE(turned.bgr.empty());
    // Both take rows on the take panel, right of their buttons; the start button.
    // Rows at y 98 and 239, 102 high; the start button at y 524, 32 high.
    EXPECT_EQ(front.At(540, 190), FaceOf("ベース_take1", 190 - 98, 102));
    EXPECT_EQ(front.At(540, 331), FaceOf("ベース_take2", 331 - 239, 102));
    EXPECT_EQ(front.At(490, 550), FaceOf("bt撮影開始_off", 550 - 524, 32)) << "bt撮影開始_off";
    // The heroine stands right of the rows; turned she shows another side.
    int differing = 0;
    for (int y = 150; y < 560; y += 20)
        for (int x = 580; x < 840; x += 20) differing += front.At(x, y) != turned.At(x, y);
    EXPECT_GT(differing, 20);
}

TEST_F(DressupRunTest, TwoTakesInTheSameClothesShowDuplicateBarsAndTheMarkWaitsForThePreview) {
    // Planning with two takes: both start in the outfit she wears, so every worn piece but hair and skin repeats.
    const int row = tavimora_e2e::DemoIndexRowOf("COORDINATE") + 2;
    int f = 0;
    std::string script = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2;
    // Take 1's preview button (399, 144), 140 x 40, on the take already shown: the preview goes off and the worn
    // list slides in at (600, 24) within 200 ms, its rows 50 px above their places in the dress-up panel.
    const int previewOff = f + 30, planning = previewOff + 20;
    script += ClickAt(previewOff, 455, 164);
    // Take 1's coordinate button; then, as in the first run, the tops, the tank top, its third colour and the
    // decide button: with the preview off the changed outfit waits, unseen.
    const int coordinate = previewOff + 25;
    const int decide = coordinate + 140;
    script += ClickAt(coordinate, 320, 164) + ClickAt(coordinate + 60, 70, 180) + ClickAt(coordinate + 80, 227, 172) +
              ClickAt(coordinate + 110, 869, 323) + ClickAt(decide, 574, 440);
    // The board's preview button (215, 470), 120 x 30: the preview comes on with the outfit still waiting, so the
    // mark shows on the frame of the release; the next frame's update puts the outfit on her and hides it.
    const int previewOn = decide + 30;
    script += ClickAt(previewOn, 275, 485);
    // The board's coordinate-look button (50, 470), 160 x 30: the worn list in the panel at (398, 74) within
    // 200 ms, each row at its own place.
    const int look = previewOn + 10;
    script += ClickAt(look, 130, 485);
    script += std::to_string(planning) + " screenshot repeats.bmp\n" + std::to_string(previewOn + 2) +
              " screenshot waiting.bmp\n" + std::to_string(previewOn + 3) + " screenshot worn.bmp\n";
    const Frame panel = RunTo("worn-list", script, look + 20);
    const Frame repeats = Kept("repeats", "dressup-");
    const Frame waiting = Kept("waiting", "dressup-");
    const Frame worn = Kept("worn", "dressup-");
    ASSERT_FALSE(panel.bgr.empty());
    ASSERT_FALSE(repeats.bgr.empty());
    ASSERT_FALSE(waiting.bgr.empty());
    ASSERT_FALSE(worn.bgr.empty());

    // The planning worn list's rows start at x 639 (the list's 600 and the rows' 39), 262 x 24.
    const struct {
        const char* piece;
        int y;
        bool repeated;
    } kPlanningRows[] = {{"tops", 95, true}, {"bottoms", 118, true}, {"hair", 363, false}, {"skin", 386, false}};
    for (const auto& r : kPlanningRows) EXPECT_EQ(ShowsDuplicateBar(repeats, 639, r.y), r.repeated) << r.piece;
    EXPECT_FALSE(ShowsOutfitMark(repeats));

    EXPECT_TRUE(ShowsOutfitMark(waiting));
    EXPECT_FALSE(ShowsOutfitMark(worn));

    // In the panel (rows from x 437): take 1's tank top no longer repeats take 2's T-shirt; the hot pants still do.
    EXPECT_FALSE(ShowsDuplicateBar(panel, 437, 145)) << "tops";
    EXPECT_TRUE(ShowsDuplicateBar(panel, 437, 168)) << "bottoms";
}

TEST_F(DressupRunTest, TheLocationAndPositionPanelsOpenFromTheTakePanel) {
    const int row = tavimora_e2e::DemoIndexRowOf("COORDINATE") + 1;
    int f = 0;
    const std::string open = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2;
    // Take 1's location button (100, 144), 140 x 40; the panel slides in from x 500 over 500 ms. Then the
    // pointer rests on the beach's button (154, 115), 94 x 58, which fades the view of the beach in over 100 ms.
    const Frame location =
        RunTo("location", open + ClickAt(f + 30, 170, 164) + std::to_string(f + 70) + " move 200 140\n", f + 100);
    // The bottom-left button (38, 524), 232 x 32, opens the position chart over the take panel.
    const Frame position = RunTo("position", open + ClickAt(f + 30, 150, 540), f + 80);
    ASSERT_FALSE(location.bgr.empty());
    ASSERT_FALSE(position.bgr.empty());
    // The base at (40, 69); the school (open) at (258, 115) and the park (closed) at (154, 180) on it, 94 x 58.
    EXPECT_EQ(location.At(380, 300), FaceOf("ベース_LOCATION", 300 - 69, 442));
    EXPECT_EQ(location.At(348, 169), FaceOf("bt_school_off", 169 - 115, 58)) << "the school";
    EXPECT_EQ(location.At(244, 234), FaceOf("bt_park_no", 234 - 180, 58)) << "the park, closed this turn";
    // The view of the place pointed at, at (50, 319): the picture of the beach at its own size, the place itself
    // in its frame and no plate with a word; in its first third, above the day's button, by day: its sky above
    // the sea, the sea, the sand below.
    const struct {
        const char* what;
        int x, y;  // in the picture
        bool (*is)(int r, int g, int b);
    } places[] = {
        {"sky", 60, 24, [](int r, int, int b) { return b > r + 40; }},
        {"sea", 60, 79, [](int r, int, int b) { return b > r + 40; }},
        {"sand", 90, 104, [](int r, int, int b) { return r > b + 40; }},
    };
    for (const auto& p : places) {
        int r = 0, g = 0, b = 0;
        location.At(50 + p.x, 319 + p.y, r, g, b);
        EXPECT_EQ(location.At(50 + p.x, 319 + p.y), Texel("media/cg/sys/cos/backtext/txt_beach.png", p.x, p.y)) << p.what;
        EXPECT_TRUE(p.is(r, g, b)) << p.what << ": " << r << ", " << g << ", " << b;
    }
    // The chart at (49, 80), 685 x 414: a paper plate.
    EXPECT_EQ(position.At(60, 470), DemoLook::FaceAt(DemoLook::kPaper, 470 - 80, 414).Packed());
}

// An evening take is previewed as evening: with the beach chosen and then the evening button (156, 455), 108 x
// 40, the screen behind the panel is the beach at evening; pointed at again, the beach's view shows the evening
// in its middle third, right above the lit evening button, as the day in the third above the day's button.
TEST_F(DressupRunTest, TheEveningChosenIsPreviewedAsEvening) {
    const int row = tavimora_e2e::DemoIndexRowOf("COORDINATE") + 1;
    int f = 0;
    std::string script = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2;
    script += ClickAt(f + 30, 170, 164) + ClickAt(f + 80, 200, 140) + ClickAt(f + 110, 210, 475) +
              std::to_string(f + 140) + " move 200 140\n";
    const Frame evening = RunTo("evening", script, f + 180);
    ASSERT_FALSE(evening.bgr.empty());
    // Behind the panel, left of her: the evening beach's background (media/cg/sys/cos/back/back_beach_b.png), its
    // warm sky under the screen's shading.
    {
        int r = 0, g = 0, b = 0;
        evening.At(470, 300, r, g, b);
        EXPECT_GT(r, b + 40) << "the sky behind the panel: " << r << ", " << g << ", " << b;
    }
    // The view at (50, 319): its sky in the middle third warm with the low sun, in the first third blue.
    const struct {
        const char* what;
        int x;  // in the picture, 24 rows down
        bool warm;
    } thirds[] = {{"the day's third", 60, false}, {"the evening's third", 160, true}};
    for (const auto& t : thirds) {
        int r = 0, g = 0, b = 0;
        evening.At(50 + t.x, 319 + 24, r, g, b);
        EXPECT_EQ(evening.At(50 + t.x, 343), Texel("media/cg/sys/cos/backtext/txt_beach.png", t.x, 24)) << t.what;
        EXPECT_EQ(r > b, t.warm) << t.what << ": " << r << ", " << g << ", " << b;
    }
}

TEST_F(DressupRunTest, TheOrderSheetPlaysInAndShowsItsTitle) {
    int f = 0;
    const std::string open = tavimora_e2e::OpenDemoRowScript(tavimora_e2e::DemoIndexRowOf("ORDER"), &f);
    // On top two frames after the Return; bands, episode and title are in after 300 + 200 + 150 + 300 ms.
    const Frame title = RunTo("order", open, f + 2 + 75);
    ASSERT_FALSE(title.bgr.empty());
    // The title picture at (118, 241), 640 x 80, a plate from (240, 240, 250) down to nine tenths of it; the upper
    // band (30, 30, 60) at (0, 0).
    const DemoLook::Rgb paper{240, 240, 250};
    EXPECT_EQ(title.At(700, 310), DemoLook::FaceAt({paper, DemoLook::Shade(paper, 90), paper, paper}, 310 - 241, 80).Packed());
    EXPECT_EQ(title.At(1000, 60), (30u << 16) | (30u << 8) | 60u);
}

}  // namespace
