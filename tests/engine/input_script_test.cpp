// Input scripts: the line format, bad lines reported and skipped, and a scripted headless run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/input_script.h"
#include "korvo/core.h"

namespace {

using Korvo::Engine::InputScript;

// Writes down what the script feeds it.
class RecordingInjector : public Korvo::IInputInjector {
public:
    // Each call becomes one line of text, such as "move 512 288", so everything a frame feeds can
    // be compared as a list of strings, order included.
    void MoveMouse(int x, int y) override { Note("move " + std::to_string(x) + " " + std::to_string(y)); }
    void SetMouseButton(int b, bool down) override {
        Note(std::string(down ? "down " : "up ") + std::to_string(b));
    }
    void TurnWheel(int state) override { Note("wheel " + std::to_string(state)); }
    void SetKey(int key, bool down) override { Note(std::string(down ? "key down " : "key up ") + std::to_string(key)); }
    void RequestClose() override { Note("close"); }
    void TypeText(const char* utf8) override { Note(std::string("text ") + utf8); }
    std::vector<std::string> calls;

private:
    void Note(const std::string& s) { calls.push_back(s); }
};

// A new injector for each call means the list holds this frame's calls only, whatever frames were
// replayed before.
std::vector<std::string> Replay(const InputScript& script, unsigned frame) {
    RecordingInjector injector;
    script.Apply(frame, injector);
    return injector.calls;
}

// The text mixes what the parser has to cope with: comment and blank lines, a trailing comment, a
// Windows line end on frame 122, and a line for frame 100 after those for frame 160.
TEST(InputScriptTest, EventsAreFedOnTheirFrameInFileOrder) {
    std::istringstream text(
        "# a comment line\n"
        "\n"
        "120 move 512 288   # trailing comment\n"
        "121 down left\n"
        "121 up left\n"
        "122 down right\r\n"
        "125 key down 28\n"
        "126 key up 28\n"
        "140 wheel up\n"
        "141 wheel down\n"
        "150 text konnichiha world\n"
        "160 close\n"
        "160 screenshot title-01_a.bmp\n"
        "100 move 1 2\n");
    InputScript script;
    script.Parse(text, "test.txt");
    // The twelve include the screenshot, which is stored as an event although Apply does not feed
    // it to the injector.
    EXPECT_EQ(script.Events().size(), 12u);
    struct Case {
        unsigned frame;
        std::vector<std::string> calls;
    };
    // The words of the script turn into codes here: left is button 0 and right is 1, wheel up is
    // state 6 and down is 5. Frame 123 has no line and must feed nothing, and frame 160 gives only
    // its close.
    const Case cases[] = {
        {100, {"move 1 2"}},
        {120, {"move 512 288"}},
        {121, {"down 0", "up 0"}},
        {122, {"down 1"}},
        {123, {}},
        {125, {"key down 28"}},
        {126, {"key up 28"}},
        {140, {"wheel 6"}},
        {141, {"wheel 5"}},
        {150, {"text konnichiha world"}},
        {160, {"close"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Replay(script, c.frame), c.calls) << "frame " << c.frame;
    // A screenshot is no input: the core asks for the frame's file names.
    EXPECT_EQ(script.Screenshots(160), std::vector<std::string>{"title-01_a.bmp"});
    EXPECT_TRUE(script.Screenshots(150).empty());
}

TEST(InputScriptTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
    // Each bad line is paired with a piece of the message it must cause. 4294967296 is one more
    // than a 32-bit unsigned frame number can hold; the longer number and the ones written as
    // hexadecimal or with letters attached must be refused rather than cut short or wrapped.
    const std::pair<const char*, const char*> badLines[] = {
        {"move 1 2", "frame number"},
        {"-5 close", "0 or more"},
        {"10", "expected an event"},
        {"10 jump", "unknown event \"jump\""},
        {"10 move 5", "move needs x and y"},
        {"10 down middle", "left or right"},
        {"10 wheel sideways", "up or down"},
        {"10 key press 28", "down or up"},
        {"10 key down", "DirectInput code"},
        {"10 key down 256", "outside 1..255"},
        {"10 close now", "unexpected words"},
        {"10 text", "text needs"},
        {"10 screenshot", "screenshot needs a file name"},
        {"10 screenshot ../up.bmp", "ending in .bmp"},
        {"10 screenshot /tmp/x.bmp", "ending in .bmp"},
        {"10 screenshot .bmp", "ending in .bmp"},
        {"10 screenshot shot.png", "ending in .bmp"},
        {"10 screenshot a.bmp b.bmp", "unexpected words"},
        {"4294967296 close", "at most 4294967295"},
        {"99999999999999999999999 close", "at most 4294967295"},
        {"0x10 close", "frame number"},
        {"12abc close", "frame number"},
    };
    // A good line stands on each side of the bad ones, to show that a bad line costs only itself.
    std::string text = "5 close\n";
    for (const auto& [line, reason] : badLines) text += std::string(line) + "\n";
    text += "20 move 3 4\n";
    std::istringstream in(text);
    InputScript script;
    testing::internal::CaptureStderr();
    script.Parse(in, "bad.txt");
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(script.Events().size(), 2u) << "the good lines around the bad ones stay";
    int number = 2;
    for (const auto& [line, reason] : badLines) {
        const std::string where = "bad.txt:" + std::to_string(number++) + ": ";
        const std::size_t at = messages.find(where);
        ASSERT_NE(at, std::string::npos) << where << "\n" << messages;
        // The message is cut at its line end, so the reason and the quoted line must both stand in
        // this line's own report, not in a later one.
        const std::string message = messages.substr(at, messages.find('\n', at) - at);
        EXPECT_NE(message.find(reason), std::string::npos) << message;
        EXPECT_NE(message.find(line), std::string::npos) << message;
    }
}

TEST(InputScriptTest, LinesNumberedZeroComeFirstInFileOrder) {
    // They are the start-up settings window's; the game's frames count from 1.
    std::istringstream text("3 close\n0 key down 15\n0 key down 28\n");
    InputScript script;
    script.Parse(text, "start.txt");
    // Events are ordered by frame while lines of the same frame keep their file order: 3, 0, 0 in
    // the text becomes 0, 0, 3, with key 15 still before key 28.
    ASSERT_EQ(script.Events().size(), 3u);
    EXPECT_EQ(script.Events()[0].frame, 0u);
    EXPECT_EQ(script.Events()[0].a, 15);
    EXPECT_EQ(script.Events()[1].a, 28);
    EXPECT_EQ(script.Events()[2].frame, 3u);
}

TEST(InputScriptTest, AByteOrderMarkIsNoPartOfTheFirstLine) {
    // The literal is split after the mark because a hexadecimal escape takes in every hexadecimal
    // digit that follows, so the 7 would otherwise become part of it.
    std::istringstream text("\xEF\xBB\xBF" "7 close\n8 move 1 2\n");
    InputScript script;
    testing::internal::CaptureStderr();
    script.Parse(text, "bom.txt");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(script.Events().size(), 2u);
    EXPECT_EQ(script.Events()[0].frame, 7u);
}

// Three kinds of oversized input each meet their own bound: bytes read, lines read, and bad lines
// reported. Each must end with a message naming the bound or the total, and keep just the events
// from the part that was read.
TEST(InputScriptTest, AnEndlessScriptIsReadUpToItsBound) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
        std::size_t events;
    };
    std::string manyLines;
    // Five lines more than the bound of 1000000, so exactly that many events are expected.
    for (int i = 0; i < 1000005; ++i) manyLines += "5 close\n";
    std::string badLines;
    // No frame number opens these lines, so all 500 are bad, and each is over 1000 characters
    // long. Quoted whole, even 100 of them would pass 100000 characters, well over the limit
    // checked below.
    for (int i = 0; i < 500; ++i) badLines += "jump " + std::string(1000, 'x') + "\n";
    const Case cases[] = {
        {"17 MB without a line end", std::string(17 * 1024 * 1024, '\0'), "only the first 16 MB are read", 0},
        {"more than a million lines", manyLines, "only the first 1000000 lines are read", 1000000},
        {"500 long bad lines", badLines, "500 bad lines in all", 0},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        InputScript script;
        testing::internal::CaptureStderr();
        script.Parse(in, "endless");
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what;
        EXPECT_EQ(script.Events().size(), c.events) << c.what;
        // Messages stay bounded too: at most 100 bad lines, each quoted in part.
        EXPECT_LT(messages.size(), 40000u) << c.what;
    }
}

// On Linux a folder can be opened for reading like a file and fails only when read, so without its
// own check it could pass for an empty script.
TEST(InputScriptTest, AFolderIsNoScript) {
    InputScript script;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(script.Load(testing::TempDir()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is a folder"), std::string::npos);
}

// Load must return false and name the path it could not open.
TEST(InputScriptTest, MissingFileIsReported) {
    InputScript script;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(script.Load("/nonexistent/input.txt"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/input.txt"), std::string::npos);
}

// Turns the close message into a quit request, which is what makes ProcessMessages return 0 and
// ends the loop of the scripted run.
Korvo::LRESULT CountCloses(Korvo::IWindow* window, unsigned message, Korvo::WPARAM, Korvo::LPARAM) {
    if (message == Korvo::WM_CLOSE) window->PostQuitMessage(0);
    return 0;
}

// Takes a script the whole way: from a file named in the engine options, through the core's
// message pump, to the states the mouse and keyboard objects report.
TEST(InputScriptTest, ScriptedHeadlessRun) {
    // The process number in the name keeps test processes running at the same time from sharing a
    // script.
    const std::string path = testing::TempDir() + "input_script_" + std::to_string(getpid()) + ".txt";
    // The temporary stream is destroyed at the end of this statement, so the file is written out
    // and closed before the core reads it.
    std::ofstream(path) << "2 move 300 400\n3 down left\n3 up left\n4 key down 57\n6 close\n";
    // The options belong to the process, not to one core, so they are kept here and put back at
    // the end for the tests that follow.
    const Korvo::EngineOptions saved = Korvo::GetEngineOptions();
    const int liveAtStart = Korvo::GetLiveObjectCount();
    Korvo::EngineOptions options;
    options.headless = true;
    options.inputScript = path;
    Korvo::SetEngineOptions(options);
    Korvo::ICore* core = Korvo::CreateKorvo();
    ASSERT_EQ(core->Initialize(), 0);
    core->SetWindowProc(CountCloses);
    Korvo::IInput* input = core->GetInput();
    Korvo::IMouse* mouse = input->GetMouse();
    Korvo::IKeyboard* keyboard = input->GetKeyboard();

    std::vector<std::string> seen;
    while (core->ProcessMessages()) {
        // One line for each pass that goes on: frame number, pointer, left button state, and
        // whether Space is held.
        seen.push_back(std::to_string(core->GetFrameCount()) + ": " + std::to_string(mouse->GetX()) + "," +
                       std::to_string(mouse->GetY()) + " b" + std::to_string(mouse->GetLeftButton()) + " k" +
                       std::to_string(keyboard->GetKeyState(Korvo::Key::Space, Korvo::kKeyHeld)));
    }
    // Before any move the pointer reads -1,-1. The press and release of frame 3 are spread over
    // two frames, pushed (2) and then released (1) in frame 4. Key 57 is Space; it has no "key up"
    // line, so it is still held in frame 5.
    const std::vector<std::string> expected = {"1: -1,-1 b0 k0", "2: 300,400 b0 k0", "3: 300,400 b2 k0",
                                               "4: 300,400 b1 k1", "5: 300,400 b0 k1"};
    EXPECT_EQ(seen, expected);
    // Frame 6 is counted but has no line above, because the pass that handles the close returns 0.
    EXPECT_EQ(core->GetFrameCount(), 6u) << "the close of frame 6 ended the run";
    // Each object taken from the core is released as well as the core itself, so the live count
    // must come back to where it started.
    keyboard->Release();
    mouse->Release();
    input->Release();
    core->Release();
    EXPECT_EQ(Korvo::GetLiveObjectCount(), liveAtStart);
    Korvo::SetEngineOptions(saved);
    std::remove(path.c_str());
}

}  // namespace
