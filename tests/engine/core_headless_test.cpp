// The headless core: exact clock, frame limit, quit, window messages, device getters and their faults,
// the fixable local time, and balanced releases.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/faults.h"
#include "core/core.h"
#include "korvo/core.h"
#include "korvo/graphics.h"

namespace {

// The LPARAM of a message is dropped, so tests can check only the kind of a message and its
// WPARAM.
struct Delivered {
    unsigned message;
    Korvo::WPARAM wparam;
};
// Global because the window procedure is a plain function with no pointer to the fixture. SetUp
// empties it, so indexes in a test count from that test's first message.
std::vector<Delivered> g_delivered;
// SetUp does not reset this one: it means something only after a message has arrived in the
// current test.
Korvo::IWindow* g_lastWindow = nullptr;

// Records every message and answers WM_SETCURSOR as the game does.
Korvo::LRESULT RecordingProc(Korvo::IWindow* window, unsigned message, Korvo::WPARAM wparam, Korvo::LPARAM) {
    g_delivered.push_back({message, wparam});
    g_lastWindow = window;
    if (message == Korvo::WM_SETCURSOR) window->SetCursor(static_cast<int>(wparam));
    return 0;
}

// Tests fill options_ first and then call Start, or create the core by hand when they need it
// uninitialized or without a window procedure. The fixture owns core_ and releases it in TearDown,
// so a test that releases it early must also set it to null.
class HeadlessCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Engine options are global to the process. They are put back in TearDown so that one
        // test's faults, frame limit or fixed time do not reach the next.
        saved_ = Korvo::GetEngineOptions();
        // A baseline, not an assumed zero: TearDown compares against it, so a test fails only for
        // objects it left behind itself.
        liveAtStart_ = Korvo::GetLiveObjectCount();
        g_delivered.clear();
        options_.headless = true;
    }
    void TearDown() override {
        // The release comes before the count, since the core and the devices it holds would
        // otherwise be counted as left alive.
        if (core_) core_->Release();
        EXPECT_EQ(Korvo::GetLiveObjectCount(), liveAtStart_) << "engine objects left alive";
        Korvo::SetEngineOptions(saved_);
        Korvo::Engine::ResetFaultCounters();
    }
    // Creates and initializes a core with options_.
    Korvo::ICore* Start(int frameRate = 60) {
        // Installed before the core is created, because creation itself already obeys them: the
        // "CreateKorvo" fault makes it return null.
        Korvo::SetEngineOptions(options_);
        core_ = Korvo::CreateKorvo();
        EXPECT_NE(core_, nullptr);
        core_->SetFrameRate(frameRate);
        EXPECT_EQ(core_->Initialize(), 0);
        core_->SetWindowProc(RecordingProc);
        return core_;
    }
    // The ASSERT leaves only this helper when a pass ends the run early; the calling test carries
    // on with its own checks.
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(core_->ProcessMessages(), 1) << "frame " << i + 1;
    }

    Korvo::EngineOptions options_;
    Korvo::ICore* core_ = nullptr;

private:
    Korvo::EngineOptions saved_;
    int liveAtStart_ = 0;
};

TEST_F(HeadlessCoreTest, ClockStepsExactlyOneFrameIntervalPerPass) {
    struct Case {
        int fps;
        int frames;
        std::uint32_t elapsedMs;
    };
    // Elapsed time is the exact total with the fraction dropped: 1 frame at 60 fps is 16.67 ms and
    // reads 16, 3 frames read 50. The 600 frame case catches rounding in each step, which would
    // give 600 * 16 = 9600 instead of 10000.
    const Case cases[] = {{60, 60, 1000}, {60, 1, 16}, {60, 3, 50}, {60, 600, 10000}, {30, 30, 1000}, {30, 1, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.frames << " frames");
        Korvo::ICore* core = Start(c.fps);
        EXPECT_FLOAT_EQ(core->GetFrameInterval(), 1000.0f / float(c.fps));
        // The clock does not start at 0, so the test measures a difference.
        const std::uint32_t start = core->GetTime();
        RunFrames(c.frames);
        EXPECT_EQ(core->GetTime() - start, c.elapsedMs);
        EXPECT_EQ(core->GetRealTime(), core->GetTime());
        EXPECT_EQ(core->GetFrameCount(), static_cast<std::uint32_t>(c.frames));
        // Released inside the loop so that the next Start does not overwrite a live core, and set
        // to null so that TearDown does not release it a second time.
        core_->Release();
        core_ = nullptr;
    }
}

// Start is not used here, because the clock has to be read between creation and Initialize.
TEST_F(HeadlessCoreTest, ClockRunsBeforeInitializeAndFpsIsTheRate) {
    Korvo::SetEngineOptions(options_);
    core_ = Korvo::CreateKorvo();
    ASSERT_NE(core_, nullptr);
    EXPECT_GT(core_->GetTime(), 1000u) << "gates that compare with a last time of 0 must be open at once";
    core_->SetFrameRate(0);  // refused: the interval never becomes 0
    EXPECT_FLOAT_EQ(core_->GetFrameInterval(), 1000.0f / 60.0f);
    ASSERT_EQ(core_->Initialize(), 0);
    // 150 frames are 2.5 seconds on the stepped clock. The rate reported is still the 60 left in
    // force after the refused 0.
    RunFrames(150);
    EXPECT_FLOAT_EQ(core_->GetFps(), 60.0f);
}

TEST_F(HeadlessCoreTest, FrameLimitEndsTheRun) {
    options_.frames = 5;
    Korvo::ICore* core = Start();
    RunFrames(5);
    // The limit counts completed passes: five return 1, the sixth returns 0 and is not counted as
    // a frame, so the count below stays at 5.
    EXPECT_EQ(core->ProcessMessages(), 0);
    EXPECT_EQ(core->ProcessMessages(), 0) << "the end is final";
    EXPECT_EQ(core->GetFrameCount(), 5u);
}

TEST_F(HeadlessCoreTest, PostedQuitEndsTheRunAfterTheMessagesOfThatPass) {
    Korvo::ICore* core = Start();
    RunFrames(2);
    // Posted ahead of the quit in the same pass. The pass returns 0, yet the message must still
    // have reached the window procedure.
    core->GetWindowHandle()->PostMessage(Korvo::WM_SETCURSOR, 2, 0);
    core->GetWindowHandle()->PostQuitMessage(0);
    EXPECT_EQ(core->ProcessMessages(), 0);
    ASSERT_EQ(g_delivered.size(), 1u);
    EXPECT_EQ(g_delivered[0].message, Korvo::WM_SETCURSOR);
}

TEST_F(HeadlessCoreTest, WindowMessagesReachTheWindowProcedure) {
    Korvo::ICore* core = Start();
    Korvo::IInput* input = core->GetInput();
    ASSERT_NE(input, nullptr);
    Korvo::IInputInjector* inject = input->GetInjector();
    Korvo::IWindow* window = core->GetWindowHandle();

    // RecordingProc answers WM_CLOSE with 0 and does nothing more, so the run goes on. Without a
    // procedure the same request ends it, as WithoutAWindowProcedureClosingEndsTheRun shows.
    inject->RequestClose();
    ASSERT_EQ(core->ProcessMessages(), 1) << "the close request must not end the run by itself";
    inject->SetKey(Korvo::Key::Escape, true);
    inject->SetKey(Korvo::Key::T, true);
    RunFrames(1);
    // The key goes up before the cursor message is posted, but the expected list has them the
    // other way round: in one pass, posted messages are delivered ahead of those made from input.
    inject->SetKey(Korvo::Key::Escape, false);
    window->PostMessage(Korvo::WM_SETCURSOR, Korvo::kCursorHand, 0);
    RunFrames(1);

    // Three passes in a row: the close, then both keys going down in the order they were set, then
    // the cursor message and the key going up. 0x54 is the virtual key code of the letter T.
    const std::vector<std::pair<unsigned, Korvo::WPARAM>> expected = {
        {Korvo::WM_CLOSE, 0},     {Korvo::WM_KEYDOWN, Korvo::VK_ESCAPE},     {Korvo::WM_KEYDOWN, 0x54},
        {Korvo::WM_SETCURSOR, 2}, {Korvo::WM_KEYUP, Korvo::VK_ESCAPE}};
    // An ASSERT, since the loop below indexes g_delivered by the expected size.
    ASSERT_EQ(g_delivered.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g_delivered[i].message, expected[i].first) << i;
        EXPECT_EQ(g_delivered[i].wparam, expected[i].second) << i;
    }
    EXPECT_EQ(g_lastWindow, window);
    // Called directly after the recorded messages have been compared, so it cannot disturb them.
    EXPECT_EQ(window->DefWindowProc(Korvo::WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(window->IsActive(), 1);
    const Tavimora::Rect<int> rect = window->GetWindowRect();
    EXPECT_EQ(rect.w, 1024);
    EXPECT_EQ(rect.h, 576);
    // GetInput handed out a reference, and keeping it would make the live object check in TearDown
    // fail. The injector and the window are used without a release of their own.
    input->Release();
}

TEST_F(HeadlessCoreTest, ShowCursorKeepsTheWindowsDisplayCount) {
    Korvo::IWindow* window = Start()->GetWindowHandle();
    // The call returns the new count, as in Windows: hiding takes one off and showing adds one.
    // Two hides from 0 give -2, so two shows are needed to get back to 0.
    EXPECT_EQ(window->ShowCursor(0), -1);
    EXPECT_EQ(window->ShowCursor(0), -2);
    EXPECT_EQ(window->ShowCursor(1), -1);
    EXPECT_EQ(window->ShowCursor(1), 0);
}

TEST_F(HeadlessCoreTest, WithoutAWindowProcedureClosingEndsTheRun) {
    // Created by hand because Start would install RecordingProc, which swallows the close request.
    Korvo::SetEngineOptions(options_);
    core_ = Korvo::CreateKorvo();
    ASSERT_EQ(core_->Initialize(), 0);
    Korvo::IInput* input = core_->GetInput();
    input->GetInjector()->RequestClose();
    EXPECT_EQ(core_->ProcessMessages(), 0);
    input->Release();
}

TEST_F(HeadlessCoreTest, DeviceGettersHandOutReferencesTheCallerReleases) {
    Korvo::ICore* core = Start();
    Korvo::IGraphics* graphics = core->GetGraphics();
    Korvo::ISoundManager* sound = core->GetSoundManager();
    Korvo::IInput* input = core->GetInput();
    Korvo::IFileSystem* files = core->GetFileSystem();
    // The file loader is only checked for presence and is not released, unlike the four devices
    // before it.
    ASSERT_TRUE(graphics && sound && input && files && core->GetFileLoader());
    Korvo::IMouse* mouse = input->GetMouse();
    Korvo::IKeyboard* keyboard = input->GetKeyboard();
    ASSERT_TRUE(mouse && keyboard);
    // In the game's shutdown order; the core's own references keep every device alive until its release.
    EXPECT_GT(keyboard->Release(), 0);
    EXPECT_GT(mouse->Release(), 0);
    // Release returns the references that remain, so a result above 0 shows that the core still
    // holds the device. The element type is spelled out because the four pointers have different
    // types and share only this base.
    for (Korvo::IInterface* device : std::vector<Korvo::IInterface*>{input, sound, graphics, files})
        EXPECT_GT(device->Release(), 0);
}

TEST_F(HeadlessCoreTest, FaultsMakeTheirOperationFail) {
    struct Case {
        const char* fault;
        bool initializeFails;
    };
    const Case cases[] = {{"Initialize", true}, {"GetGraphics", false}, {"GetSoundManager", false},
                          {"GetInput", false},  {"GetMouse", false},    {"GetKeyboard", false},
                          {"GetFileSystem", false}};
    // A local core is used instead of core_, as each round creates and releases its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        options_.faults = {c.fault};
        Korvo::SetEngineOptions(options_);
        Korvo::ICore* core = Korvo::CreateKorvo();
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(core->Initialize() < 0, c.initializeFails);
        const std::string fault = c.fault;
        // The getters are called even after a failed Initialize. What they return is then not
        // checked, but whatever they hand out is still released below.
        Korvo::IGraphics* graphics = core->GetGraphics();
        Korvo::ISoundManager* sound = core->GetSoundManager();
        Korvo::IFileSystem* files = core->GetFileSystem();
        Korvo::IInput* input = core->GetInput();
        // With the "GetInput" fault there is no input device to ask, so mouse and keyboard stay
        // null and their checks are skipped.
        Korvo::IMouse* mouse = input ? input->GetMouse() : nullptr;
        Korvo::IKeyboard* keyboard = input ? input->GetKeyboard() : nullptr;
        if (!c.initializeFails) {
            // Each comparison works both ways: the getter named by the fault must return null, and
            // the others must still succeed under that fault.
            EXPECT_EQ(graphics == nullptr, fault == "GetGraphics");
            EXPECT_EQ(sound == nullptr, fault == "GetSoundManager");
            EXPECT_EQ(files == nullptr, fault == "GetFileSystem");
            EXPECT_EQ(input == nullptr, fault == "GetInput");
            if (input) {
                EXPECT_EQ(mouse == nullptr, fault == "GetMouse");
                EXPECT_EQ(keyboard == nullptr, fault == "GetKeyboard");
            }
        }
        if (keyboard) keyboard->Release();
        if (mouse) mouse->Release();
        for (Korvo::IInterface* device : std::vector<Korvo::IInterface*>{input, sound, graphics, files})
            if (device) device->Release();
        core->Release();
    }
    // Tested apart from the loop, which needs a core to work on. core_ is still null here, so
    // TearDown has nothing to release.
    options_.faults = {"CreateKorvo"};
    Korvo::SetEngineOptions(options_);
    EXPECT_EQ(Korvo::CreateKorvo(), nullptr);
}

TEST_F(HeadlessCoreTest, ReleaseReportsEngineObjectsStillAlive) {
    Korvo::ICore* core = Start();
    Korvo::IGraphics* graphics = core->GetGraphics();
    // Kept past the core's release on purpose, to be the object that the report must mention.
    Korvo::ITexture* forgotten = graphics->CreateTexture(4, 4);
    ASSERT_NE(forgotten, nullptr);
    graphics->Release();
    testing::internal::CaptureStderr();
    core->Release();
    core_ = nullptr;
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("still alive"), std::string::npos) << report;
    // The texture can still be released after the core is gone. This brings the live count back to
    // its starting value, which TearDown checks.
    forgotten->Release();
}

TEST_F(HeadlessCoreTest, ScreenshotOfTheLastFrameWhenTheRunEnds) {
    // The process id keeps test processes that run at the same time from sharing a file.
    const std::string path = testing::TempDir() + "core_last_frame_" + std::to_string(getpid()) + ".bmp";
    // A file left by an earlier run would let the load below succeed without a new screenshot.
    std::filesystem::remove(path);
    options_.frames = 2;
    options_.screenshot = path;
    Korvo::ICore* core = Start();
    Korvo::IGraphics* graphics = core->GetGraphics();
    // The picture is loaded while the core is still alive, so it must be written when
    // ProcessMessages returns 0 and not as late as the core's release.
    while (core->ProcessMessages()) {
        graphics->BeginFrame();
        graphics->EndFrame();
    }
    graphics->Release();
    SDL_Surface* shot = SDL_LoadBMP(path.c_str());
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    EXPECT_EQ(shot->w, 1024);
    EXPECT_EQ(shot->h, 576);
    SDL_FreeSurface(shot);
    std::filesystem::remove(path);
}

TEST_F(HeadlessCoreTest, ScriptScreenshotsSaveTheFrameTheyName) {
    // Frame N draws a white square at (10 N, 0); the script names frames 1 and 3, and frame 4, the last one:
    // they are saved beside the last frame's screenshot.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("core_script_shots_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string script = (folder / "shots.input").string();
    // The lines are out of frame order on purpose. The temporary stream closes at the end of the
    // statement, so the script is complete on disk before Start.
    std::ofstream(script) << "3 screenshot three.bmp\n1 screenshot one.bmp\n4 screenshot four.bmp\n";
    options_.frames = 4;
    options_.inputScript = script;
    options_.screenshot = (folder / "last.bmp").string();
    Korvo::ICore* core = Start();
    Korvo::IGraphics* graphics = core->GetGraphics();
    Korvo::ITexture* white = graphics->CreateTexture(4, 4);
    ASSERT_EQ(graphics->FillTexture(white, Tavimora::Color(255, 255, 255, 255)), 0);
    while (core->ProcessMessages()) {
        graphics->BeginFrame();
        Korvo::ISprite* sprite = graphics->CreateSprite(white, 6, 1, 1, 0, 0);
        sprite->Begin();
        // The pass has already counted its frame when the drawing happens, so the first square is
        // at x = 10, not 0.
        sprite->SetPosition(Korvo::Point2D<int>(int(core->GetFrameCount()) * 10, 0), Tavimora::Rect<float>(0, 0, 4, 4),
                            Tavimora::Color(255, 255, 255, 255));
        sprite->End();
        sprite->Render();
        sprite->Release();
        graphics->EndFrame();
    }
    white->Release();
    graphics->Release();
    for (const auto& [name, frame] : {std::pair{"one.bmp", 1}, {"three.bmp", 3}, {"four.bmp", 4}}) {
        SDL_Surface* shot = SDL_LoadBMP((folder / name).c_str());
        ASSERT_NE(shot, nullptr) << name << ": " << SDL_GetError();
        // Converted to 32 bits per pixel, so that the row can be read as whole integers whatever
        // depth the BMP was loaded with.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB888, 0);
        const auto* pixels = static_cast<const std::uint32_t*>(rgb->pixels);
        // Samples the second pixel of each possible square in the top row. In three.bmp x = 31 is
        // white while 11, 21 and 41 are black, which also shows that squares of earlier frames do
        // not linger. The mask drops the unused top byte.
        for (int f = 1; f <= 4; ++f)
            EXPECT_EQ(pixels[f * 10 + 1] & 0xFFFFFF, f == frame ? 0xFFFFFFu : 0u) << name << ": square of frame " << f;
        SDL_FreeSurface(rgb);
        SDL_FreeSurface(shot);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(HeadlessCoreTest, DisplayQueriesAnswerFromTheOptions) {
    options_.displayWidth = 1280;
    options_.displayHeight = 720;
    Korvo::SetEngineOptions(options_);
    // The core is never initialized in this test, so the answers must come without a running
    // display.
    core_ = Korvo::CreateKorvo();
    // Both are asked before Initialize by the launcher.
    const std::pair<int, bool> widths[] = {{640, true}, {1024, true}, {1280, true}, {1360, false}, {1920, false}};
    // A width fits up to and including the display's own: 1280 is accepted and 1360 refused.
    for (const auto& [width, fits] : widths) EXPECT_EQ(core_->IsWidthSupported(width) != 0, fits) << width;
    char line[256];
    // Indexes 0 to 7 each give one non-empty line without a line break; 8 is past the end and
    // gives a negative result.
    for (int i = 0; i < 8; ++i) {
        EXPECT_GT(core_->GetDeviceInfo(i, line, sizeof line), 0) << i;
        EXPECT_EQ(std::string(line).find('\n'), std::string::npos);
    }
    ASSERT_GT(core_->GetDeviceInfo(3, line, sizeof line), 0);
    EXPECT_NE(std::string(line).find("headless"), std::string::npos) << line;
    EXPECT_LT(core_->GetDeviceInfo(8, line, sizeof line), 0);
    char tiny[5];
    // A short buffer cuts the text instead of failing: 5 bytes hold 4 characters and the
    // terminator, and the result counts the characters alone.
    EXPECT_EQ(core_->GetDeviceInfo(0, tiny, sizeof tiny), 4);
    EXPECT_EQ(tiny[4], '\0');
}

TEST_F(HeadlessCoreTest, SettingsChangesAreIdempotent) {
    Korvo::ICore* core = Start();
    // The second round repeats settings already in force, which must succeed just like the first.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(core->ChangeDisplayMode(1280, 720, 0, 1), 0);
        EXPECT_NE(core->ChangeMultiSample(4), 0);
        EXPECT_GE(core->ResetDevice(), 0);
    }
    EXPECT_EQ(core->ChangeDisplayMode(0, 0, 0, 0), 0);
    // The starting values are outside the accepted ranges, so a field that GetLocalTime leaves
    // unwritten fails the checks. Day of week, hour, minute and second start at -1 because 0 is
    // valid for them.
    int year = 0, month = 0, dayOfWeek = -1, day = 0, hour = -1, minute = -1, second = -1;
    core->GetLocalTime(&year, &month, &dayOfWeek, &day, &hour, &minute, &second);
    EXPECT_GE(year, 2024);
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && dayOfWeek >= 0 && dayOfWeek <= 6);
    EXPECT_TRUE(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second <= 60);
}

TEST(LocalTimeOption, OnlyARealDateAndTimeOfFourteenDigitsIsAccepted) {
    // Besides ranges, the cases cover the calendar (29 February exists in 2012 but not in 2013,
    // April has no 31st) and the form. "+2012030509040" has the right length, so a lenient number
    // parser would let it through.
    const std::pair<const char*, bool> cases[] = {
        {"20120305090407", true},   {"20120229235959", true},   {"19700101000000", true},
        {"20121231235959", true},   {"20121305090407", false},  {"20120005090407", false},
        {"20120300090407", false},  {"20120332090407", false},  {"20120230090407", false},
        {"20130229090407", false},  {"20120431090407", false},  {"20120305240407", false},
        {"20120305096007", false},  {"20120305090460", false},  {"2012030509040", false},
        {"201203050904070", false}, {"", false},                {"2012-03-05 0904", false},
        {"2012O305090407", false},  {" 20120305090407", false}, {"+2012030509040", false},
    };
    for (const auto& [text, good] : cases) {
        std::tm fields{};
        // The parser and the validity check must agree on each text, so that an option accepted by
        // one is not refused by the other.
        EXPECT_EQ(Korvo::Engine::ParseLocalTime(text, fields), good) << '"' << text << '"';
        EXPECT_EQ(Korvo::IsLocalTimeValid(text), good) << '"' << text << '"';
    }
}

TEST_F(HeadlessCoreTest, AFixedLocalTimeAdvancesWithTheSteppedClock) {
    struct Moment {
        // The order follows GetLocalTime's parameters, with the day of the week before the day:
        // {2012, 3, 1, 5, ...} is Monday 5 March, as Sunday is 0.
        int year, month, dayOfWeek, day, hour, minute, second;
        bool operator==(const Moment&) const = default;
    };
    const auto now = [&] {
        Moment m{};
        core_->GetLocalTime(&m.year, &m.month, &m.dayOfWeek, &m.day, &m.hour, &m.minute, &m.second);
        return m;
    };
    struct Case {
        const char* option;
        Moment start, afterOneSecond;
    };
    // The later cases carry into the minute, into a new year and into a leap day, and the day of
    // the week has to move along with the date.
    const Case cases[] = {
        {"20120305090407", {2012, 3, 1, 5, 9, 4, 7}, {2012, 3, 1, 5, 9, 4, 8}},
        {"20120305090459", {2012, 3, 1, 5, 9, 4, 59}, {2012, 3, 1, 5, 9, 5, 0}},
        {"20121231235959", {2012, 12, 1, 31, 23, 59, 59}, {2013, 1, 2, 1, 0, 0, 0}},
        {"20120228235959", {2012, 2, 2, 28, 23, 59, 59}, {2012, 2, 3, 29, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        options_.localTime = c.option;
        Start(60);
        // The clock itself already reads more than 1000 ms at this point, so the fixed time has to
        // advance by the time passed since the start and not by the raw clock value.
        EXPECT_EQ(now(), c.start);
        RunFrames(59);  // 983 ms: still the same second
        EXPECT_EQ(now(), c.start);
        RunFrames(1);
        EXPECT_EQ(now(), c.afterOneSecond);
        core_->Release();
        core_ = nullptr;
    }
    // A moment the option refuses leaves the system's clock in charge.
    options_.localTime = "20120230090407";
    Start(60);
    // Had 30 February been rolled over to 1 March, the year would be 2012 and this would fail.
    EXPECT_GE(now().year, 2024);
}

}  // namespace
