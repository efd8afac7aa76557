// A headless application with a screen's control tree: a resource whose pictures come from one generated
// sheet (cut by atlas rows), a 1024 x 576 root panel, and a step that runs one engine frame and then the
// screen's input routine and update, as a task's Update does.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_fixture.h"
#include "ui/ui_control.h"
#include "ui/ui_parent.h"
#include "ui/ui_resource.h"

namespace Tavimora::Testing {

// Pieces of the generated sheet: every piece is opaque except "alpha80", whose left half has alpha 80 and
// right half 81.
inline const AtlasRow kSheetRows[] = {
    {"bt_off", 100, 40, 0, 0, "ui_sheet.tga"},     {"bt_on", 100, 40, 0, 40, "ui_sheet.tga"},
    {"bt_over", 100, 40, 0, 80, "ui_sheet.tga"},   {"bt_no", 100, 40, 0, 120, "ui_sheet.tga"},
    {"thumb_off", 20, 20, 100, 0, "ui_sheet.tga"}, {"thumb_on", 20, 20, 100, 20, "ui_sheet.tga"},
    {"thumb_over", 20, 20, 100, 40, "ui_sheet.tga"}, {"up_off", 20, 20, 120, 0, "ui_sheet.tga"},
    {"up_on", 20, 20, 120, 20, "ui_sheet.tga"},    {"up_over", 20, 20, 120, 40, "ui_sheet.tga"},
    {"down_off", 20, 20, 140, 0, "ui_sheet.tga"},  {"down_on", 20, 20, 140, 20, "ui_sheet.tga"},
    {"down_over", 20, 20, 140, 40, "ui_sheet.tga"}, {"track", 20, 200, 160, 0, "ui_sheet.tga"},
    {"alpha80", 4, 1, 200, 0, "ui_sheet.tga"},     {"panel", 200, 100, 0, 160, "ui_sheet.tga"},
};

// Writes an uncompressed 32-bit top-down TGA of the sheet.
inline void WriteSheet(const std::string& path) {
    constexpr int kW = 256, kH = 256;
    std::vector<std::uint8_t> bytes(18 + kW * kH * 4, 0);
    bytes[2] = 2;
    bytes[12] = kW & 0xFF;
    bytes[13] = kW >> 8;
    bytes[14] = kH & 0xFF;
    bytes[15] = kH >> 8;
    bytes[16] = 32;
    bytes[17] = 0x28;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &bytes[18 + (y * kW + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 128;
            p[3] = 255;
            if (y == 0 && x >= 200 && x < 204) p[3] = x < 202 ? 80 : 81;
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Records the events a control reports, and answers with a chosen result.
struct Recorder {
    std::vector<std::pair<CUiControl*, int>> events;
    int answer = 1;
    int answerFor = 0;  // the code answered with `answer`; 0: every code
    int On(CUiControl* sender, int code) {
        events.emplace_back(sender, code);
        return answerFor == 0 || answerFor == code ? answer : 1;
    }
    std::vector<int> Codes(CUiControl* sender = nullptr) const {
        std::vector<int> codes;
        for (const auto& [s, c] : events) {
            if (!sender || s == sender) codes.push_back(c);
        }
        return codes;
    }
    int Count(int code) const {
        int n = 0;
        for (const auto& e : events) n += e.second == code ? 1 : 0;
        return n;
    }
};

// The pointer, the buttons and the keys as the engine sees them.
constexpr int kInputMask = UI_EVENT_PRESS | UI_EVENT_RELEASE | UI_EVENT_ENTER | UI_EVENT_LEAVE | UI_EVENT_DRAG |
                           UI_EVENT_CLICK | UI_EVENT_DOUBLE_CLICK | UI_EVENT_WHEEL_UP | UI_EVENT_WHEEL_DOWN |
                           UI_EVENT_KEY_UP | UI_EVENT_KEY_DOWN | UI_EVENT_KEY_HOLD;

class UiFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
        Frames(2);
        GetUiInput() = UiInput{};
        sheetFolder_ = home_.Data().string() + "/";
        WriteSheet(sheetFolder_ + "ui_sheet.tga");
        resource_ = new CUiResource();
        resource_->app = app_;
        resource_->task = app_->GetTopTask();
        resource_->SetFolder(0, sheetFolder_);
        resource_->RegisterAtlas(kSheetRows, static_cast<int>(std::size(kSheetRows)));
        root_ = new CUiParent(nullptr, "", 0, 0);
        root_->SetResource(resource_);
        root_->SetSize(1024, 576);
    }

    void TearDown() override {
        if (root_) root_->Release();
        root_ = nullptr;
        if (resource_) {
            resource_->ReleaseTextures();
            resource_->ReleaseSounds();
            delete resource_;
        }
        resource_ = nullptr;
        AppFixture::TearDown();
    }

    // One frame of a screen: the engine's pass (which applies the injected input), then the toolkit.
    void Step() {
        ASSERT_EQ(Frame(), 1);
        UiRootInput(root_);
        root_->Update();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    void Move(int x, int y) { Injector()->MoveMouse(x, y); }
    void Button(bool down) { Injector()->SetMouseButton(0, down); }
    void Key(int key, bool down) { Injector()->SetKey(key, down); }
    // Where the engine's mouse is now (the focus moves it).
    Point2D<int> Pointer() {
        Korvo::IMouse* mouse = app_->GetMouse(1);
        return {mouse->GetX(), mouse->GetY()};
    }

    std::string sheetFolder_;
    CUiResource* resource_ = nullptr;
    CUiParent* root_ = nullptr;
};

}  // namespace Tavimora::Testing
