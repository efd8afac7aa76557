// The title and naming screens in whole headless runs through the demo screen index: the menu appears with
// its buttons, and names typed through the built-in romaji composer end up in config.dat in Shift-JIS.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../tools/demo_media/demo_look.h"
#include "demo_index_run.h"

namespace {

namespace fs = std::filesystem;

class TitleRunTest : public tavimora_e2e::DemoIndexRunTest {
protected:
    tavimora_e2e::Screenshot RunTo(const std::string& tag, const std::string& script, int frames) {
        return DemoIndexRunTest::RunTo(tag, script, frames, "title-");
    }
    static std::string Line(int frame, const std::string& event) { return std::to_string(frame) + " " + event + "\n"; }
};

TEST_F(TitleRunTest, TheMenuAppearsWithTheNewGameItemsOnly) {
    const int row = tavimora_e2e::DemoIndexRowOf("TITLE");
    ASSERT_GE(row, 0);
    int f = 0;
    const std::string script = tavimora_e2e::OpenDemoRowScript(row, &f);
    const tavimora_e2e::Screenshot shot = RunTo("menu", script, f + 2 + 40);
    ASSERT_FALSE(shot.bgr.empty());
    // "game" (394, 193), 75 x 75, in its off colour; "free" (474, 193) shows the disabled picture, no button state
    // colour.
    const std::uint32_t off = DemoLook::FaceAt(DemoLook::kOff, 50, 75).Packed();
    EXPECT_EQ(shot.At(394 + 20, 193 + 50), off);
    EXPECT_NE(shot.At(474 + 20, 193 + 50), off);
}

TEST_F(TitleRunTest, NamesTypedInRomajiAreStoredInShiftJis) {
    const int row = tavimora_e2e::DemoIndexRowOf("NAMING");
    ASSERT_GE(row, 0);
    int f = 0;
    std::string script = tavimora_e2e::OpenDemoRowScript(row, &f);
    f += 2;  // the naming screen's first frame
    // The family name, committed with Return (the focus moves on); the given name likewise (the pointer goes
    // onto the confirmation button); Return held on the hovered button confirms (a button takes a key held for
    // two frames); the screen fades out in 300 ms.
    script += Line(f + 5, "text yamada") + Line(f + 8, "key down 28") + Line(f + 9, "key up 28");
    script += Line(f + 14, "text taro") + Line(f + 17, "key down 28") + Line(f + 18, "key up 28");
    script += Line(f + 26, "key down 28") + Line(f + 30, "key up 28");
    RunTo("naming", script, f + 80);

    std::ifstream in(Product() / "config.dat", std::ios::binary);
    ASSERT_TRUE(in) << "config.dat";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("\x82\xE2\x82\xDC\x82\xBE"), std::string::npos) << "やまだ";
    EXPECT_NE(bytes.find("\x82\xBD\x82\xEB"), std::string::npos) << "たろ";
}

}  // namespace
