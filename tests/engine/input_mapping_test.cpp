// The window-to-virtual-screen mapping: uniform scale, centred, bars where the aspect differs.
#include <gtest/gtest.h>

#include "input/screen_mapping.h"

namespace {

using Korvo::Engine::ScreenMapping;
using Korvo::Engine::Viewport;

TEST(ScreenMappingTest, WindowPixelsToVirtualScreen) {
    struct Case {
        int width, height;
        float windowX, windowY;
        float virtualX, virtualY;
    };
    const Case cases[] = {
        {1024, 576, 100, 50, 100, 50},     // same size
        {1280, 720, 640, 360, 512, 288},   // 16:9, scaled up: the centre stays the centre
        {640, 360, 320, 0, 512, 0},        // scaled down
        {1920, 1080, 1919, 1079, 1023.4667f, 575.4667f},
        {1024, 676, 0, 50, 0, 0},          // taller: 50-px bars above and below
        {1124, 576, 50, 0, 0, 0},          // wider: 50-px bars left and right
        {2048, 1352, 1024, 676, 512, 288}, // taller and scaled: the centre still maps to the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const ScreenMapping mapping(1024, 576, Viewport{0, 0, c.width, c.height});
        EXPECT_NEAR(mapping.ToVirtualX(c.windowX), c.virtualX, 0.001f);
        EXPECT_NEAR(mapping.ToVirtualY(c.windowY), c.virtualY, 0.001f);
        EXPECT_NEAR(mapping.ToWindowX(c.virtualX), c.windowX, 0.01f);
        EXPECT_NEAR(mapping.ToWindowY(c.virtualY), c.windowY, 0.01f);
    }
}

}  // namespace
