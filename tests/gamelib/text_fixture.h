// A headless application on the baked demo fonts and texts made on it, released before the application
// shuts down.
#pragma once

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "gamelib/text.h"
#include "gamelib/text_sprite.h"

namespace Tavimora::Testing {

// The row interval of the texts the fixture makes.
constexpr int kTextRowInterval = 4;

class TextFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), 0);
    }
    void TearDown() override {
        for (Gamelib::CText* text : texts_) text->Release();
        texts_.clear();
        AppFixture::TearDown();
    }

    Gamelib::CText* MakeText(int boxWidth, int characterInterval = 0, int rowInterval = kTextRowInterval,
                             const std::string& font = "black28") {
        auto* text = new Gamelib::CText(app_, font, {boxWidth, 576}, characterInterval, rowInterval);
        texts_.push_back(text);
        return text;
    }

    static std::vector<Point2D<int>> Positions(const std::vector<Gamelib::CTextSprite*>& glyphs) {
        std::vector<Point2D<int>> out;
        for (const Gamelib::CTextSprite* g : glyphs) out.push_back(g->GetPosition());
        return out;
    }

    std::vector<Gamelib::CText*> texts_;
};

}  // namespace Tavimora::Testing

namespace Korvo {
// Lets gtest print and compare positions.
inline std::ostream& operator<<(std::ostream& os, const Point2D<int>& p) { return os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace Korvo
