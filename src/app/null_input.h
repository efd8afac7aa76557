// Input devices that report no input; they stand in for the real ones while the common dialog is open
// and for tasks that are not on top.
#pragma once

#include "korvo/input.h"

namespace Tavimora {

class INullMouse : public Korvo::IMouse {
public:
    int Release() override {
        delete this;
        return 0;
    }
    void SetPosition(const Korvo::Point2D<int>&) override {}
    int GetX() override { return -1; }
    int GetY() override { return -1; }
    int GetScreenX() override { return -1; }
    int GetScreenY() override { return -1; }
    int GetMoveX() override { return 0; }
    int GetMoveY() override { return 0; }
    int GetLeftButton() override { return 0; }
    int GetRightButton() override { return 0; }
    int GetWheel() override { return Korvo::kWheelNone; }
    int IsClicked() override { return 0; }
    ~INullMouse() override = default;
};

class INullKeyboard : public Korvo::IKeyboard {
public:
    int Release() override {
        delete this;
        return 0;
    }
    int GetKeyState(int, int) override { return 0; }
    int IsKeyDown(int) override { return 0; }
    int IsKeyReleased(int) override { return 0; }
    int GetPressedKey() override { return 0; }
    ~INullKeyboard() override = default;
};

}  // namespace Tavimora
