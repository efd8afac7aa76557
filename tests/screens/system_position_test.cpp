// The position chart: where the pin and the marker stand, the close button clear of them, the pulse and its
// ripple, closing and the picture.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_state.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "picture_cover.h"
#include "screens/system/system_tasks.h"
#include "screens/system_fixture.h"

namespace Tavimora::Testing {
namespace {

class PositionTest : public SystemScreenTest {
protected:
    void SetUp() override {
        SystemScreenTest::SetUp();
        CAppGameState* game = app_->GetGameState();
        game->SetParameter_Mainstream(10);
        game->SetParameter_Subculture(40);
        game->SetParameter_Active(35);
        game->SetParameter_Passive(5);
    }
    CTaskPosition* Chart() const { return static_cast<CTaskPosition*>(app_->FindTask("POSITION")); }
};

TEST_F(PositionTest, PinTipAndMarkerCentreStandAtTheComputedPointAndStayThere) {
    const Korvo::Vector2D p = State()->CalcPositionPoint(Korvo::Vector2D(343, 120));
    ASSERT_FALSE(std::fabs(p.x - (343 + 167)) < 1 && std::fabs(p.y - (120 + 167)) < 1) << "the point is off centre";
    ASSERT_EQ(Open("POSITION"), 0);
    EXPECT_EQ(State()->IsMessageWindowHidden(), 1);
    // A change of the parameters while the chart is open moves nothing.
    app_->GetGameState()->SetParameter_Passive(90);
    Frames(3);
    const Point2D<float> pin = *Chart()->GetPin()->GetPosition();
    const Point2D<float> marker = *Chart()->GetMarker()->GetPosition();
    EXPECT_EQ(int(pin.x) + 19, int(p.x));
    EXPECT_EQ(int(pin.y) + 44, int(p.y));
    EXPECT_EQ(int(marker.x) + 18, int(p.x));
    EXPECT_EQ(int(marker.y) + 18, int(p.y));
    const Point2D<float> ripple = *Chart()->GetRipple()->GetPosition();
    EXPECT_EQ(ripple.x, marker.x);
    EXPECT_EQ(ripple.y, marker.y);
    // The default picture of her position, whole, beside the chart.
    Korvo::ITexture* picture = Chart()->GetPicture()->GetTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSize().x, 200);
}

// The marker stands anywhere up to 151 pixels from the chart's centre and its ripple grows to 2.5 times its 35
// pixels round it: the close button, drawn under the chart, keeps clear of all of that in every state, and the
// chart leaves it uncovered.
TEST_F(PositionTest, TheCloseButtonStandsClearOfTheMarkersReachAndShowsThroughTheChart) {
    ASSERT_EQ(Open("POSITION"), 0);
    Frames(1);
    const double reach = 151.0 + 2.5 * 35.0 / 2.0;
    const tavimora_test::Cover chart(Chart()->GetPin()->GetTexture(), 0, 0, 685, 414, 303, 80);
    for (const int state : {Gamelib::kButtonOff, Gamelib::kButtonOver, Gamelib::kButtonOn}) {
        const tavimora_test::Cover button = tavimora_test::CoverOf(Chart()->GetCloseButton()->GetStateSprite(state));
        ASSERT_FALSE(button.Empty()) << "state " << state;
        EXPECT_GT(button.NearestTo(343 + 167, 120 + 167), reach) << "state " << state;
        EXPECT_EQ(button.Shared(chart), 0) << "state " << state << ": the chart hides part of the button";
    }
}

TEST_F(PositionTest, TheMarkerPulsesTo075AndBackIn1750MsWithARippleAtEachPulse) {
    ASSERT_EQ(Open("POSITION"), 0);
    const unsigned start = Now();
    Frames(1);
    EXPECT_TRUE(Chart()->GetMarker()->IsFading());
    EXPECT_TRUE(Chart()->GetRipple()->IsFading());
    float markerPeak = 0, ripplePeak = 0;
    unsigned markerPeakAt = 0, ripplePeakAt = 0, secondPulseAt = 0;
    float lastScale = 0;
    while (Now() - start < 1900) {
        Frames(1);
        const unsigned t = Now() - start;
        const float a = Chart()->GetMarker()->GetAlpha();
        const float r = Chart()->GetRipple()->GetAlpha();
        const float scale = Chart()->GetRipple()->GetScale()->x;
        if (a > markerPeak) markerPeak = a, markerPeakAt = t;
        if (r > ripplePeak) ripplePeak = r, ripplePeakAt = t;
        if (t > 1000 && t < 1700) {
            EXPECT_NEAR(scale, 2.5f, 0.01f) << t;
        }
        if (!secondPulseAt && t > 1000 && scale < lastScale) secondPulseAt = t;
        lastScale = scale;
    }
    const unsigned frame = static_cast<unsigned>(app_->GetCore()->GetFrameInterval() + 0.999f);
    EXPECT_NEAR(markerPeak, 0.75f, 0.01f);
    EXPECT_NEAR(double(markerPeakAt), 750.0, 2.0 * frame);
    EXPECT_NEAR(ripplePeak, 0.8f, 0.01f);
    EXPECT_NEAR(double(ripplePeakAt), 500.0, 2.0 * frame);
    EXPECT_NEAR(double(secondPulseAt), 1750.0, 3.0 * frame);
}

TEST_F(PositionTest, ARightClickClosesAndKeysOnlyMoveThePointerToTheCloseButton) {
    ASSERT_EQ(Open("POSITION"), 0);
    Point(10, 10);
    Tap(kKeyLeft);
    EXPECT_EQ(app_->GetMouse(1)->GetX(), 618 + 52);
    EXPECT_EQ(app_->GetMouse(1)->GetY(), 379 + 52);
    EXPECT_EQ(Chart()->IsEnd(), 0);
    RightClick();
    EXPECT_EQ(Chart()->IsEnd(), 1);
    EXPECT_TRUE(SystemSePlaying("se_sys_order_click"));
    EXPECT_EQ(Top(), "ADV");
    EXPECT_EQ(State()->IsMessageWindowHidden(), 0);
    // Its destructor's Term does not clear the flag again.
    State()->SetMessageWindowHidden(1);
    Chart()->Term();
    EXPECT_EQ(State()->IsMessageWindowHidden(), 1);
}

TEST_F(PositionTest, AMissingPictureEndsItsOpeningWithAMessage) {
    app_->GetGameState()->SetLumiraPositionName("nothing.png");
    testing::internal::CaptureStderr();
    EXPECT_LT(Open("POSITION"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("media/cg/sys/posi/position/nothing.png"), std::string::npos) << err;
    EXPECT_EQ(Top(), "ADV");
    EXPECT_EQ(State()->IsMessageWindowHidden(), 0);
}

TEST_F(PositionTest, RepeatedOpeningsLeaveNoEngineObjects) {
    ExpectOpeningsLeaveNoEngineObjects("POSITION", 5);
}

}  // namespace
}  // namespace Tavimora::Testing
