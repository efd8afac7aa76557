// Where the virtual screen sits in the window: scaled uniformly to fit, centred, with bars on the sides
// that do not fit (the same rule the graphics device presents by).
#pragma once

#include <algorithm>

namespace Korvo::Engine {

// The window's client area: its top-left corner on the desktop and its size, in window pixels.
struct Viewport {
    int x = 0, y = 0;
    int width = 1024, height = 576;
};

class ScreenMapping {
public:
    ScreenMapping() = default;
    ScreenMapping(int virtualWidth, int virtualHeight, const Viewport& viewport)
        : virtualWidth_(virtualWidth), virtualHeight_(virtualHeight), viewport_(viewport) {}

    const Viewport& GetViewport() const { return viewport_; }
    float Scale() const {
        if (virtualWidth_ <= 0 || virtualHeight_ <= 0 || viewport_.width <= 0 || viewport_.height <= 0) return 1.0f;
        return std::min(float(viewport_.width) / float(virtualWidth_), float(viewport_.height) / float(virtualHeight_));
    }
    float OffsetX() const { return (float(viewport_.width) - float(virtualWidth_) * Scale()) / 2.0f; }
    float OffsetY() const { return (float(viewport_.height) - float(virtualHeight_) * Scale()) / 2.0f; }

    float ToVirtualX(float windowX) const { return (windowX - OffsetX()) / Scale(); }
    float ToVirtualY(float windowY) const { return (windowY - OffsetY()) / Scale(); }
    float ToWindowX(float virtualX) const { return virtualX * Scale() + OffsetX(); }
    float ToWindowY(float virtualY) const { return virtualY * Scale() + OffsetY(); }

private:
    int virtualWidth_ = 1024, virtualHeight_ = 576;
    Viewport viewport_;
};

}  // namespace Korvo::Engine
