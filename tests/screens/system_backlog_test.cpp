// The text history: limits, slider, Home and End, the inertia of a wheel notch, overscroll and bounce, closing
// by scrolling past the newest line, replaying voices, and glyphs only for the rows in view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/game_state.h"
#include "gamelib/sound.h"
#include "gamelib/sprite.h"
#include "gamelib/sprite_button.h"
#include "gamelib/text.h"
#include "screens/system/system_tasks.h"
#include "screens/system_fixture.h"

namespace Tavimora::Testing {
namespace {

// Drives the history screen through injected input, frame by frame, and checks where its list
// comes to rest. Seed fills the backlog in the game state, OpenWith pushes the screen over the
// story, and the tests read the list back through History(), which is valid only while that screen
// is open. The scroll position is the y of the first row's top, and rows follow 40 px apart, so a
// row's place is always derived from it.
class BacklogTest : public SystemScreenTest {
protected:
    // n lines of both kinds; every third is a character's line with a voice (only those keep one).
    void Seed(int n) {
        // Cleared first because some tests seed again for each case, and the size check below
        // expects exactly n lines.
        app_->GetGameState()->ClearBacklog();
        for (int i = 0; i < n; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%d 行目の台詞です。", i + 1);
            // Rows 0, 3 and 6 get files 1, 2 and 3, then row 9 starts again at 1, so neighbouring
            // voiced rows never share a file. The voice icon test relies on that.
            const std::string voice = i % 3 == 0 ? "media/voice/demo/backlog_0" + std::to_string(i % 9 / 3 + 1) + ".ogg"
                                                 : std::string();
            app_->GetGameState()->AddBacklogText(i % 3 == 0 ? 0 : 1, line, voice);
        }
        ASSERT_EQ(app_->GetGameState()->GetBacklog().size(), static_cast<std::size_t>(n));
    }
    void OpenWith(int n) {
        Seed(n);
        ASSERT_EQ(Open("BACKLOG"), 0);
        Frames(1);
    }
    CTaskBacklog* History() const { return static_cast<CTaskBacklog*>(app_->FindTask("BACKLOG")); }
    // Frames until the list rests (no velocity, no bounce).
    void Settle() {
        // The cap of 600 frames keeps a list that never rests from hanging the run; Settle itself
        // reports nothing then, and the caller's position check has to catch it.
        for (int i = 0; i < 600 && (History()->GetVelocity() != 0 || History()->IsBouncing()); ++i) Frames(1);
    }
};

TEST_F(BacklogTest, LimitsAndSliderByTheNumberOfLines) {
    struct Case {
        int lines;
        int bottom;
    };
    // Eleven rows fit, and each further one lowers the limit by 40: 30 lines give 96 - 40 x 19 =
    // -664.
    const Case cases[] = {{0, 96}, {11, 96}, {12, 56}, {30, -664}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        OpenWith(c.lines);
        EXPECT_EQ(History()->GetBottomLimit(), c.bottom);
        EXPECT_FLOAT_EQ(History()->GetScrollPosition(), float(c.bottom));
        EXPECT_EQ(History()->GetSliderY(), CTaskBacklog::kSliderBottom);
        EXPECT_EQ(State()->IsMessageWindowHidden(), 1);
        if (c.lines > 0) {
            // The newest line's top sits at 96 + 40 x 10 = 496 when the list scrolls.
            const float newest = History()->GetScrollPosition() + 40.0f * float(c.lines - 1);
            EXPECT_FLOAT_EQ(newest, c.lines > 11 ? 496.0f : 96.0f + 40.0f * float(c.lines - 1));
        }
        RightClick();
        ASSERT_EQ(Top(), "ADV");
        EXPECT_EQ(State()->IsMessageWindowHidden(), 0);
    }
}

TEST_F(BacklogTest, HomeAndEndJumpToTheEndsAndTheSliderFollows) {
    OpenWith(30);
    Tap(kKeyHome);
    EXPECT_FLOAT_EQ(History()->GetScrollPosition(), 96.0f);
    EXPECT_EQ(History()->GetSliderY(), CTaskBacklog::kSliderTop);
    Tap(kKeyEnd);
    EXPECT_FLOAT_EQ(History()->GetScrollPosition(), -664.0f);
    EXPECT_EQ(History()->GetSliderY(), CTaskBacklog::kSliderBottom);
    // Resting on the newest line is not scrolling past it, so End must leave the screen open.
    EXPECT_EQ(History()->IsEnd(), 0);
}

TEST_F(BacklogTest, OneNotchTravels40PxAndRestsOnAMultipleOf8) {
    OpenWith(30);
    Wheel(6);
    Settle();
    const int rest = static_cast<int>(History()->GetScrollPosition());
    // One row up from the opening position: -664 + 40 = -624.
    EXPECT_EQ(rest, -624);
    EXPECT_EQ(rest % 8, 0);
    // The "up" button nudges one more line.
    Click(805 + 15, 84 + 14);
    Frames(1);
    Settle();
    EXPECT_EQ(static_cast<int>(History()->GetScrollPosition()), -584);
}

TEST_F(BacklogTest, PageUpAtTheTopOverscrollsAndBouncesBackIn300Ms) {
    OpenWith(30);
    Tap(kKeyHome);
    // Not Tap, whose second frame would pass before the loop below starts watching for the bounce.
    Injector()->SetKey(kKeyPageUp, true);
    Frames(1);
    Injector()->SetKey(kKeyPageUp, false);
    float highest = 0;
    unsigned bounceStart = 0;
    // Zero stands for "no bounce seen yet", and the cap ends the wait if none comes.
    for (int i = 0; i < 120 && !bounceStart; ++i) {
        Frames(1);
        highest = std::max(highest, History()->GetScrollPosition());
        if (History()->IsBouncing()) bounceStart = Now();
    }
    ASSERT_NE(bounceStart, 0u);
    EXPECT_GT(highest, 96.0f);
    EXPECT_LE(highest, 176.0f);
    while (History()->IsBouncing()) Frames(1);
    EXPECT_FLOAT_EQ(History()->GetScrollPosition(), 96.0f);
    // The bounce's start and end are seen only at frame ends, so the 300 ms may be off by one
    // frame, rounded up to whole milliseconds.
    const unsigned frame = static_cast<unsigned>(app_->GetCore()->GetFrameInterval() + 0.999f);
    EXPECT_LE(Now() - bounceStart, 300u + frame);
    EXPECT_GE(Now() - bounceStart, 300u - frame);
}

TEST_F(BacklogTest, ScrollingDownAtTheNewestLineCloses) {
    struct Case {
        const char* what;
        int lines;
        int key;  // 0: a wheel notch down
    };
    const Case cases[] = {{"Down held with 30 lines", 30, kKeyDown}, {"wheel down with 11 lines", 11, 0},
                          {"Page Down with 11 lines", 11, kKeyPageDown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWith(c.lines);
        if (c.key) {
            Injector()->SetKey(c.key, true);
            Frames(1);
            // No frame runs after the release, so the checks below see the result of a single
            // frame with the key down.
            Injector()->SetKey(c.key, false);
        } else {
            Injector()->TurnWheel(5);
            Frames(1);
        }
        EXPECT_TRUE(SystemSePlaying("se_sys_order_click"));
        EXPECT_EQ(Top(), "ADV");
    }
}

TEST_F(BacklogTest, WithFewLinesUpAndTheWheelUpDoNothing) {
    // With eleven lines the top and bottom limits are both 96, which leaves no range to scroll.
    OpenWith(11);
    Wheel(6);
    Tap(kKeyUp);
    Frames(5);
    EXPECT_FLOAT_EQ(History()->GetScrollPosition(), 96.0f);
    EXPECT_EQ(History()->GetSliderY(), CTaskBacklog::kSliderBottom);
    EXPECT_EQ(Top(), "BACKLOG");
}

TEST_F(BacklogTest, OnlyRowsInViewHoldGlyphsAndIcons) {
    OpenWith(30);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "at the newest" : "after Home");
        const float scroll = History()->GetScrollPosition();
        const auto& rows = History()->GetRows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const float top = scroll + 40.0f * float(i);
            // Both ends count as in view. At the newest line (-664) that gives rows 17 to 29;
            // after Home (96) rows 0 to 12, the last with its top at exactly 576.
            const bool inView = top >= 0 && top <= 576;
            EXPECT_EQ(rows[i].text->GetGlyphCount() > 0, inView) << "row " << i << " at " << top;
            EXPECT_EQ(rows[i].icon != nullptr, inView && !rows[i].voice.empty()) << "row " << i;
        }
        Tap(kKeyHome);
    }
}

TEST_F(BacklogTest, AVoiceIconStopsThePlayingVoiceAndPlaysItsOwn) {
    OpenWith(30);
    const auto& rows = History()->GetRows();
    std::vector<std::size_t> voiced;
    const int scroll = static_cast<int>(History()->GetScrollPosition());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Icons answer only inside the list's clip rectangle (y 76 to 528).
        const int top = scroll + 40 * static_cast<int>(i);
        // Narrower than the clip, so that the whole click spot lies inside it. From -664, rows 21,
        // 24 and 27 qualify, with tops at 176, 296 and 416.
        if (rows[i].icon && top >= 80 && top <= 500) voiced.push_back(i);
    }
    ASSERT_GE(voiced.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const BacklogRow& row = rows[voiced[k]];
        const int y = static_cast<int>(History()->GetScrollPosition()) + 40 * static_cast<int>(voiced[k]);
        // For row 21 the click lands at (213, 189).
        Click(195 + 18, y - 4 + 17);
        EXPECT_EQ(History()->GetPlayedVoice(), row.voice);
        EXPECT_TRUE(History()->GetVoiceChannel()->IsPlaying());
    }
    EXPECT_NE(History()->GetPlayedVoice(), rows[voiced[0]].voice);
}

TEST_F(BacklogTest, RepeatedOpeningsLeaveNoEngineObjects) {
    Seed(30);
    // A first opening loads the fonts' glyph pages, which the fonts keep.
    ASSERT_EQ(Open("BACKLOG"), 0);
    Frames(1);
    // Closed before the helper takes its starting count, or this opening's own objects would be
    // part of it.
    RightClick();
    ExpectOpeningsLeaveNoEngineObjects("BACKLOG", 5);
}

}  // namespace
}  // namespace Tavimora::Testing
