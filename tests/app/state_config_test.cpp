// The settings screen's value table and its exchange with the system state's settings.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app_fixture.h"
#include "screens/system/config_data.h"

namespace Tavimora::Testing {
namespace {

// GoogleTest builds this fixture anew for each test, so changes made to the state or the table in
// one test do not reach the next.
class StateConfig : public ::testing::Test {
protected:
    // Declared first, so it is set up before state_ is constructed and torn down after state_ is
    // gone.
    TempHome home_;
    CAppState state_{nullptr};
    CConfigData table_;
};

// Sub-item numbers from 201 upwards name the same cells as indexes from 0, so 201 is cell 0 and
// 203 is cell 2. The expected values are the screen's codes, not the settings themselves: a
// 1024x576 screen, for instance, appears as 18 in cell 3.0.
TEST_F(StateConfig, DefaultSettingsExportAsTheScreenShowsThem) {
    state_.ExportConfigTo(table_);
    const struct {
        int page, item, sub, value;
    } cells[] = {
        {1, 0, 201, 0},  {1, 1, 201, 1},  {1, 2, 201, 50}, {1, 3, 201, 50}, {2, 0, 201, 1},  {2, 1, 201, 60},
        {2, 3, 201, 50}, {2, 5, 201, 70}, {3, 0, 201, 18}, {3, 1, 201, 0},  {3, 2, 201, 24}, {3, 3, 201, 0},
        {4, 1, 201, 8},  {4, 2, 201, 11}, {4, 3, 201, 1},  {4, 4, 201, 4},  {4, 4, 202, 6},  {4, 4, 203, 1},
        {4, 5, 201, 4},  {4, 6, 201, 1},  {4, 6, 202, 1},  {5, 0, 201, 50}, {5, 1, 201, 13}, {5, 1, 202, 13},
        {5, 2, 201, 26}, {5, 3, 201, 1},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(table_.GetValue(c.page, c.item, c.sub), c.value) << c.page << "." << c.item << "." << c.sub;
    }
}

// Repeating the round trip lets a small rounding loss add up until it shows. The wait of 2500 is
// held as 50 in cell 1.3, a step of 50 per unit, so a conversion that truncated would move it a
// little on each pass.
TEST_F(StateConfig, PassingThroughTheScreenChangesNothing) {
    for (int pass = 0; pass < 20; ++pass) {
        state_.ExportConfigTo(table_);
        state_.ImportConfigFrom(table_);
    }
    EXPECT_EQ(state_.GetAutoWait(), 2500) << "the auto wait does not drift";
    EXPECT_FLOAT_EQ(state_.GetVolume(1), 0.7f);
    EXPECT_FLOAT_EQ(state_.GetMouseRotateSpeed(), 1.0f);
    EXPECT_EQ(state_.GetGraphics(), GraphicsDatRecord{});
}

// Covers both directions: a setting without a code must not overwrite its cell on export, and a
// cell with an unlisted code must not overwrite its setting on import.
TEST_F(StateConfig, ValuesOutsideTheListsLeaveTheTableAndTheSetting) {
    // 1024 is a listed width, but it is listed with height 576, so the size has to match as a
    // pair.
    state_.SetScreenSize(1024, 600);
    GraphicsDatRecord g;
    g.multiSample = 16;
    g.sceneLevel = 3;
    state_.SetGraphics(g);
    // Marker values, different from what a default export writes (18 and 11), so that an untouched
    // cell can be told from a written one.
    table_.SetValue(3, 0, 0, 20);
    table_.SetValue(4, 2, 0, 99);
    state_.ExportConfigTo(table_);
    EXPECT_EQ(table_.GetValue(3, 0, 0), 20) << "a size not in the list writes nothing";
    EXPECT_EQ(table_.GetValue(4, 2, 0), 99);
    // Both codes are off their lists. Cell 4.2 still holds 99 from above, which is why the sample
    // count has to stay at 16 as well.
    table_.SetValue(3, 0, 0, 40);
    table_.SetValue(5, 2, 0, 50);
    state_.ImportConfigFrom(table_);
    EXPECT_EQ(state_.GetScreenSize(), (Korvo::Point2D<int>(1024, 600)));
    EXPECT_EQ(state_.GetGraphics().multiSample, 16);
    EXPECT_EQ(state_.GetShutterSoundNum(), 1);
}

// The export comes first because the import reads the whole table: cells not set below then carry
// the current settings back instead of a blank table's values.
TEST_F(StateConfig, ImportedCodes) {
    state_.ExportConfigTo(table_);
    table_.SetValue(1, 3, 0, 10);
    table_.SetValue(3, 0, 0, 22);
    table_.SetValue(3, 2, 0, 25);
    table_.SetValue(4, 1, 0, 7);
    table_.SetValue(4, 2, 0, 9);
    table_.SetValue(4, 4, 2, 2);
    table_.SetValue(4, 5, 0, 3);
    // Only one cell of the pair is changed and both start at 13, so the two invert flags have to
    // come out different.
    table_.SetValue(5, 1, 1, 14);
    // Shutter codes lie 25 above the sound number: 26 is sound 1, and 31 gives the 6 expected
    // below.
    table_.SetValue(5, 2, 0, 31);
    state_.ImportConfigFrom(table_);
    EXPECT_EQ(state_.GetAutoWait(), 500);
    EXPECT_EQ(state_.GetScreenSize(), (Korvo::Point2D<int>(1680, 945)));
    EXPECT_EQ(state_.GetDisplayOption(), 0);
    EXPECT_EQ(state_.GetGraphics().frameRate, 30);
    EXPECT_EQ(state_.GetGraphics().multiSample, -1);
    EXPECT_EQ(state_.GetGraphics().sceneOptionA, 1);
    EXPECT_EQ(state_.GetGraphics().sceneOptionB, 0);
    EXPECT_EQ(state_.GetGraphics().sceneLevel, 4);
    EXPECT_EQ(state_.IsMouseXInverted(), 1);
    EXPECT_EQ(state_.IsMouseYInverted(), 0);
    EXPECT_EQ(state_.GetShutterSoundNum(), 6);
}

// A preset replaces the graphics record while other stored settings, here the first name, still
// come through from the written configuration. Preset 4 is the exception that takes the graphics
// values from the stored graphics file.
TEST_F(StateConfig, PresetsOverrideOnlyTheGraphicsValues) {
    state_.SetFirstName("花子");
    ASSERT_EQ(state_.WriteConfigFile(), 0);
    CAppState fresh(nullptr);
    EXPECT_EQ(fresh.ApplyGraphicsPreset(2), 0);
    EXPECT_EQ(fresh.GetFirstName(), "花子");
    EXPECT_EQ(fresh.GetGraphics(), (GraphicsDatRecord{60, 2, 1, 2, 512, 0, 0, 4, 1}));
    // Differs from preset 2 in eight of its nine fields, so values left over from that preset
    // could not pass for the stored ones.
    GraphicsDatRecord stored{30, 8, 0, 1, 1024, 1, 0, 1, 0};
    fresh.SetGraphics(stored);
    ASSERT_EQ(fresh.WriteGraphicsFile(), 0);
    CAppState previous(nullptr);
    previous.ApplyGraphicsPreset(4);
    EXPECT_EQ(previous.GetGraphics(), stored) << "the previous settings are the stored ones";
}

// Shows that both ways of numbering sub-items reach the same cell, that a page outside the table
// reads as 0, and that a reset leaves page 4 alone while the other cells checked go back to their
// defaults.
TEST_F(StateConfig, TableIndexesAndIcons) {
    table_.SetValue(2, 4, 202, 7);
    EXPECT_EQ(table_.GetValue(2, 4, 1), 7);
    EXPECT_EQ(table_.GetValue(9, 0, 0), 0);
    table_.SetValue(4, 0, 0, 4);
    table_.SetValue(4, 1, 0, 8);
    table_.ResetToDefaults();
    EXPECT_EQ(table_.GetValue(4, 1, 0), 8) << "the graphics page keeps its cells";
    EXPECT_EQ(table_.GetValue(2, 4, 1), 0);
    EXPECT_EQ(table_.GetValue(5, 2, 0), 26);
    const struct {
        int page, item, value;
        const char* icon;
    } icons[] = {
        {1, 2, 0, "ico_count01"}, {1, 2, 10, "ico_count01"}, {1, 2, 99, "ico_count10"}, {3, 0, 18, "ico_1024"},
        {3, 2, 24, "ico_display02"}, {4, 2, 9, "ico_1.5"}, {5, 1, 13, ""}, {5, 2, 31, "ico_count06"},
        {4, 0, 4, ""}, {3, 1, 0, "ico_off"}, {3, 1, 2, "ico_on"}, {3, 1, 77, ""},
    };
    // The value is written before the lookup because GetIconName takes only page and item and
    // reads the current cell. A value without a picture gives an empty name, even a valid one such
    // as 13 in cell 5.1.
    for (const auto& i : icons) {
        table_.SetValue(i.page, i.item, 0, i.value);
        EXPECT_EQ(table_.GetIconName(i.page, i.item), i.icon) << i.page << "." << i.item << " = " << i.value;
    }
    // 109 is the last value that still gets a name; from 110 the result is empty.
    EXPECT_EQ(CConfigData::GetCountIconName(109), "ico_count10");
    EXPECT_EQ(CConfigData::GetCountIconName(110), "");
}

}  // namespace
}  // namespace Tavimora::Testing
