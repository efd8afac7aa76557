// The in-game system screens over the story: a headless application with "ADV" at the bottom, screens pushed
// by name, and input injected frame by frame on the stepped clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/app_state.h"
#include "app/task.h"
#include "gamelib/sound.h"
#include "korvo/core.h"

namespace Tavimora::Testing {

constexpr int kKeyRight = Korvo::Key::Right, kKeyLeft = Korvo::Key::Left, kKeyUp = Korvo::Key::Up;
constexpr int kKeyDown = Korvo::Key::Down, kKeyTab = Korvo::Key::Tab;
constexpr int kKeyPageUp = Korvo::Key::PageUp, kKeyPageDown = Korvo::Key::PageDown, kKeyHome = Korvo::Key::Home;
constexpr int kKeyEnd = Korvo::Key::End, kKeyReturn = Korvo::Key::Return;

class SystemScreenTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        // The story stays below without ever being the top task in a frame, so its script never runs and
        // cannot open screens of its own in the middle of a test.
        ASSERT_EQ(app_->PushTask("ADV"), 0);
    }

    // Pushes the screen as the application's transition does (its Init runs at once).
    int Open(const std::string& name) { return app_->PushTask(name); }

    std::string Top() const { return app_->GetTopTask() ? app_->GetTopTask()->GetName() : std::string(); }
    CAppState* State() const { return app_->GetAppState(); }

    // A key pushed in one frame and let go in the next.
    void Tap(int key) {
        Injector()->SetKey(key, true);
        Frames(1);
        Injector()->SetKey(key, false);
        Frames(1);
    }
    // The pointer onto the spot for two frames.
    void Point(int x, int y) {
        Injector()->MoveMouse(x, y);
        Frames(2);
    }
    // Pointer onto the spot, button down in the next frame, up in the one after.
    void Click(int x, int y, int button = 0) {
        Point(x, y);
        Injector()->SetMouseButton(button, true);
        Frames(1);
        Injector()->SetMouseButton(button, false);
        Frames(1);
    }
    // The right button pushed in this frame (and let go in the next).
    void RightClick() {
        Injector()->SetMouseButton(1, true);
        Frames(1);
        Injector()->SetMouseButton(1, false);
    }
    // Opens the screen `count` times and leaves it again: the first three openings run a frame and leave by a
    // right click, the others end at once through Term and the end of the task. The engine's live-object count
    // must be where it was.
    void ExpectOpeningsLeaveNoEngineObjects(const std::string& name, int count) {
        const int live = Korvo::GetLiveObjectCount();
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(Open(name), 0);
            if (i < 3) {
                Frames(1);
                RightClick();
            } else {
                app_->GetTopTask()->Term();
                app_->OnTaskEnd(app_->GetTopTask());
            }
            ASSERT_EQ(Top(), "ADV");
        }
        EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
    }
    void Wheel(int state) {
        Injector()->TurnWheel(state);
        Frames(1);
    }
    bool SystemSePlaying(const std::string& name) {
        Gamelib::CSound* sound = app_->FindSystemSe(name);
        return sound && sound->IsPlaying();
    }
    // The last finished frame, kept as build/screenshots/<name>.bmp of the source tree, as ARGB words.
    std::vector<std::uint32_t> Keep(const std::string& name) {
        return Shot((std::filesystem::path(TAVIMORA_SOURCE_DIR) / "build/screenshots" / (name + ".bmp")).string());
    }
    // Whether pixel (x, y) of such a frame is 0xRRGGBB, give or take 2 in each channel.
    static bool Near(const std::vector<std::uint32_t>& shot, int x, int y, std::uint32_t rgb) {
        const std::uint32_t p = shot.at(std::size_t(y) * 1024 + std::size_t(x));
        for (int shift : {0, 8, 16})
            if (std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 2) return false;
        return true;
    }
    static std::uint32_t Rgb(const std::vector<std::uint32_t>& shot, int x, int y) {
        return shot.at(std::size_t(y) * 1024 + std::size_t(x)) & 0xFFFFFF;
    }
    unsigned Now() const { return app_->GetTime(); }
    // Frames until at least ms of the clock have passed.
    void Wait(unsigned ms) {
        const unsigned until = Now() + ms;
        while (Now() < until) Frames(1);
    }
};

}  // namespace Tavimora::Testing
