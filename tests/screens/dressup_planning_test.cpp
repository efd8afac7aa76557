// The planning screen of "COORDINATE" on the demo index's state (places of every kind, clients 1 and 2,
// saved outfits in slots 1 and 3): the 3-D preview's turn, zoom and pan, the take and location panels, the
// start with its warning and the client's questions, and the saved outfits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "../../tools/demo_media/demo_look.h"
#include "app/dialog.h"
#include "dressup_fixture.h"
#include "screens/dressup/demo/dressup_demo.h"
#include "ui/sprite_ex.h"
#include "ui/ui_dialog.h"
#include "ui/ui_list_item.h"
#include "ui/ui_resource.h"

namespace Tavimora::Testing {
namespace {

constexpr int kKeyUp = Korvo::Key::Up, kKeyDown = Korvo::Key::Down, kKeyEnd = Korvo::Key::End;
constexpr int kKeyPad8 = Korvo::Key::Numpad8, kKeyPad4 = Korvo::Key::Numpad4, kKeyEscape = Korvo::Key::Escape;

class DressupPlanningTest : public DressupFixture {
protected:
    // The demo row's state, then the screen; 0 or 1 for free play.
    CTaskCoordinate* OpenDemo(int takes, int freePlay = 0) {
        EXPECT_EQ(freePlay ? SetUpDressupDemoFreePlay(app_) : takes == 1   ? SetUpDressupDemoOneTake(app_)
                                                          : takes == 2 ? SetUpDressupDemoTwoTakes(app_)
                                                                       : SetUpDressupDemoThreeTakes(app_),
                  0);
        EXPECT_EQ(app_->PushTask("COORDINATE"), 0);
        CTaskCoordinate* task = Task();
        Settle();
        return task;
    }
    static std::string Picture(CUiControl* control) {
        return control ? control->GetBaseSprite()->GetStateName(SPRITE_STATE_OFF) : std::string("(none)");
    }
    static CUiButton* RowButton(CTaskCoordinate* task, int take, const char* name) {
        return dynamic_cast<CUiButton*>(task->GetTakeRow(take)->FindChild(name));
    }
    static CUiButton* PlaceButton(CTaskCoordinate* task, const std::string& key) {
        return dynamic_cast<CUiButton*>(task->GetLocationBase()->FindChild("backico/bt_" + key + "_off"));
    }
    // One call of the preview's key and wheel handler with this held key, as the task makes it.
    static void HoldKey(CTaskCoordinate* task, int key) {
        GetUiInput().keyHeld = key;
        task->OnPreviewControl(task->GetRoot(), UI_EVENT_KEY_HOLD);
        GetUiInput().keyHeld = 0;
    }
    void Tap(int key) {
        Injector()->SetKey(key, true);
        Frames(1);
        Injector()->SetKey(key, false);
        Frames(1);
    }
};

// --- the preview --------------------------------------------------------------------------------------------

// One opening for the preview's tables: zoom requests, turns, End's turn back and the keypad pan.
TEST_F(DressupPlanningTest, PreviewZoomTurnsAndPanFollowTheirTables) {
    CTaskCoordinate* task = OpenDemo(1);
    PreviewState& p = GetPreviewState();
    ASSERT_NE(p.zoomBar, nullptr);
    EXPECT_EQ(p.zoomBar->GetCount(), 101);
    EXPECT_EQ(p.zoomBar->GetValue(), 100);
    EXPECT_EQ(p.zoom, 100) << "value-changed of the bar does not pull the zoom back";

    const unsigned started = p.eye.GetStartTime();
    Frames(1);
    task->SetZoom(100);
    EXPECT_EQ(p.eye.GetStartTime(), started) << "the current zoom is no request";
    task->SetZoom(PreviewState::kForceZoom);
    EXPECT_NE(p.eye.GetStartTime(), started) << "-1000 applies the current zoom again";
    EXPECT_EQ(p.zoom, 100);

    const struct {
        int request, zoom;
    } kCases[] = {{150, 100}, {-20, 0}, {40, 40}, {0, 0}};
    for (const auto& c : kCases) {
        task->SetZoom(c.request);
        EXPECT_EQ(p.zoom, c.zoom) << c.request;
        EXPECT_EQ(p.zoomBar->GetValue(), c.zoom) << c.request;
    }
    // Zoom 0 heads for the far eye, farther from her than the close one.
    EXPECT_FLOAT_EQ(p.eye.GetTo()->z, p.farEye.z);
    EXPECT_LT(p.farEye.z, p.defaultEye.z);

    Gamelib::CAction<float>& yaw = p.yaw;
    const struct {
        float running;  // span of a turn still playing, 0: none
        float request;
        float step;
        unsigned ms;
    } kTurnCases[] = {
        {0, 90, 90, 1125},   // a long request keeps the pace of 40 degrees per 500 ms
        {0, 20, 20, 500},    {20, 0, 4, 500},     // coasting out: a fifth of the running span
        {20, 30, 23, 500},   {20, -30, -23, 500}, // same way and reversed
        {40, 30, 40, 500},   {-40, -30, -40, 500},  // clamped to 40
    };
    for (const auto& c : kTurnCases) {
        yaw.Reset();
        yaw.SetCurrent(10);
        if (c.running != 0) yaw.Start(10, 10 + c.running, 500, 0, 0);
        task->RotateModel(c.request);
        EXPECT_FLOAT_EQ(*yaw.GetTo() - *yaw.GetFrom(), c.step) << c.running << " " << c.request;
        EXPECT_EQ(yaw.GetDuration(), c.ms) << c.running << " " << c.request;
    }

    // End turns her back by the shorter way, to 345 degrees.
    const struct {
        float from;
        float by;  // 0: no turn
    } kEndCases[] = {{90, -105}, {300, 45}, {20, 0}, {-270, -105}};
    for (const auto& c : kEndCases) {
        yaw.Reset();
        yaw.SetCurrent(c.from);
        yaw.SetFrom(c.from);
        yaw.SetTo(c.from);
        HoldKey(task, kKeyEnd);
        EXPECT_EQ(yaw.IsPlaying(), c.by != 0) << c.from;
        if (c.by != 0) {
            EXPECT_FLOAT_EQ(*yaw.GetTo(), c.from + c.by) << c.from;
        }
    }
    EXPECT_EQ(p.zoom, 100);

    // The keypad pans 0.2 a held frame at the close view (2 cm of her at 1/100), twice as fast at the far one.
    for (const auto& [zoom, step] : {std::pair{0, 0.4f}, std::pair{100, 0.2f}}) {
        task->SetZoom(zoom);
        p.pan.Reset();
        p.pan.SetCurrent(Korvo::Vector3D(0, 0, 0));
        HoldKey(task, kKeyPad8);
        EXPECT_FLOAT_EQ(p.pan.GetTo()->y, -step) << zoom;
        p.pan.Finish();
        HoldKey(task, kKeyPad4);
        EXPECT_FLOAT_EQ(p.pan.GetTo()->x, step) << zoom;
        EXPECT_EQ(p.pan.GetDuration(), 200u);
    }
}

TEST_F(DressupPlanningTest, DraggingThePadTurnsHerAndWheelAndKeysZoom) {
    CTaskCoordinate* task = OpenDemo(1);
    PreviewState& p = GetPreviewState();
    const float before = *p.yaw.GetCurrent();
    // Press on the pad, then hold the pointer 80 px left of the press point.
    MoveTo(900, 60);
    Injector()->SetMouseButton(0, true);
    Frames(1);
    MoveTo(820, 60);
    Frames(10);
    EXPECT_GT(*p.yaw.GetTo(), before + 30) << "turning while the pointer is held away";
    Injector()->SetMouseButton(0, false);
    Frames(1);

    MoveTo(700, 500);  // over no control
    Tap(kKeyDown);
    EXPECT_EQ(p.zoom, 90);
    Injector()->TurnWheel(5);
    Frames(1);
    EXPECT_EQ(p.zoom, 75);
    Tap(kKeyUp);
    EXPECT_EQ(p.zoom, 85);
    (void)task;
}

// --- takes, places and times ---------------------------------------------------------------------------------------

TEST_F(DressupPlanningTest, OnlyTheTakesOfTheCountShowAndTheirLampsFollowThePreview) {
    CTaskCoordinate* task = OpenDemo(2);
    EXPECT_TRUE(task->GetTakeRow(0)->IsVisible());
    EXPECT_TRUE(task->GetTakeRow(1)->IsVisible());
    EXPECT_FALSE(task->GetTakeRow(2)->IsVisible());
    EXPECT_TRUE(task->IsPreviewOn()) << "planning opens on the take panel with the preview on";
    EXPECT_EQ(task->GetDressPanel(), nullptr);

    // The preview button of the shown take switches the preview off; of another take, switches takes.
    ClickControl(RowButton(task, 0, "btプレビュー_off"));
    Settle();
    EXPECT_FALSE(task->IsPreviewOn());
    EXPECT_NE(task->GetWornList(), nullptr) << "with the preview off the worn list shows beside the rows";
    ClickControl(RowButton(task, 1, "btプレビュー_off"));
    Settle();
    EXPECT_TRUE(task->IsPreviewOn());
    EXPECT_EQ(task->GetCurrentTake(), 1);
    EXPECT_EQ(Picture(task->GetTakeRow(1)->FindChild("プレビューランプ")), "プレビューランプ_on");
    EXPECT_EQ(Picture(task->GetTakeRow(0)->FindChild("プレビューランプ")), "プレビューランプ_off");
    ClickControl(RowButton(task, 1, "btプレビュー_off"));
    Settle();
    EXPECT_FALSE(task->IsPreviewOn());
}

// The control pad has no off/over/on set of pictures: under the pointer, pressed or not, it shows its
// explanation, and it asks for no picture the screen does not have.
TEST_F(DressupPlanningTest, TheControlPadExplainsItselfUnderThePointer) {
    CTaskCoordinate* task = OpenDemo(1);
    ASSERT_TRUE(task->IsPreviewOn());
    CUiControl* pad = task->GetPreviewPanel()->FindChild("コントロール_プレビュー");
    ASSERT_NE(pad, nullptr);
    testing::internal::CaptureStderr();
    const Korvo::Point2D<int> c = Centre(pad);
    MoveTo(c.x, c.y);
    Settle();
    CSpriteEx* picture = pad->GetBaseSprite();
    for (const int state : {SPRITE_STATE_OFF, SPRITE_STATE_OVER, SPRITE_STATE_ON})
        EXPECT_EQ(picture->GetStateName(state), "コントロール_説明") << state;
    Injector()->SetMouseButton(0, true);
    Frames(2);
    Injector()->SetMouseButton(0, false);
    MoveTo(100, 560);
    Settle();
    EXPECT_EQ(picture->GetStateName(SPRITE_STATE_OFF), "コントロール_プレビュー");
    EXPECT_TRUE(picture->HasImage());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DressupPlanningTest, TheLocationPanelShowsEachKindOfPlaceAndItsTimes) {
    CTaskCoordinate* task = OpenDemo(1);
    ClickControl(RowButton(task, 0, "btロケーション_off"));
    Settle();
    ASSERT_NE(task->GetLocationPanel(), nullptr);
    const struct {
        const char* key;
        bool visible, enabled, isNew;
    } kCases[] = {
        {"studio", true, true, false}, {"beach", true, true, false}, {"school", true, true, false},
        {"cafe", false, false, false},  // never opened
        {"park", true, false, false},   // closed this turn
        {"event", true, true, true},    {"room", true, false, false},
        {"stage", false, false, false},  // the live stage only opens in free play
        {"town", false, false, false},
    };
    for (const auto& c : kCases) {
        CUiButton* button = PlaceButton(task, c.key);
        ASSERT_NE(button, nullptr) << c.key;
        EXPECT_EQ(button->IsVisible() != 0, c.visible) << c.key;
        EXPECT_EQ(button->GetDisable() == 0, c.enabled) << c.key;
        if (c.visible) {
            EXPECT_EQ(button->GetSpriteCount() > 1, c.isNew) << c.key;
        }
        if (!c.enabled) {
            EXPECT_EQ(button->GetBaseSprite()->GetStateName(SPRITE_STATE_NO), std::string("backico/bt_") + c.key + "_no");
        }
    }

    // The time buttons follow the chosen place's times.
    const struct {
        int pending;  // 2, 4 or 8, chosen before
        const char* place;
        int time;
        bool shown;
    } kTimeCases[] = {
        {8, "beach", 8, true},   // all three allowed: kept
        {8, "school", 2, true},  // day only
        {4, "event", 2, true},   // day and night: the first allowed
        {8, "studio", 2, false}, // no time of day: planned for day, buttons hidden
    };
    for (const auto& c : kTimeCases) {
        task->UpdateTimeButtons(1);  // the beach shows all three buttons
        task->OnTimeButton(task->GetTimeButton(c.pending == 2 ? 0 : c.pending == 4 ? 1 : 2), UI_EVENT_CLICK);
        ASSERT_EQ(task->GetPendingTime(), c.pending);
        task->UpdateTimeButtons(task->FindPlaceIndex(c.place));
        EXPECT_EQ(task->GetPendingTime(), c.time) << c.place;
        EXPECT_EQ(task->GetTimeButton(0)->IsVisible() != 0, c.shown) << c.place;
        if (c.shown) {
            const int index = c.time == 2 ? 0 : c.time == 4 ? 1 : 2;
            EXPECT_TRUE(task->GetTimeButton(index)->GetCheck()) << c.place;
        }
    }
    EXPECT_EQ(task->FindPlaceIndex("livestage"), 7);
    EXPECT_EQ(task->FindPlaceIndex("nowhere"), 0);
}

// What the panels show a new player, on the demo pictures: the location panel's description before a place is
// pointed at shows no place (the event hall may be closed), the worn list names its parts and explains its
// duplicate tag, and the NEW tags sit on the category buttons' corners inside the board.
TEST_F(DressupPlanningTest, ThePanelsNameWhatTheyShowAndTheirTagsStayOnThem) {
    CTaskCoordinate* task = OpenDemo(2);
    const auto shot = [&](const char* name) {
        return Shot((std::filesystem::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots" / name).string());
    };
    const auto rgb = [](std::uint32_t argb) { return DemoLook::Rgb{std::uint8_t(argb >> 16), std::uint8_t(argb >> 8), std::uint8_t(argb)}; };
    // The pixels of a box darker than the face of its plate by more than a shade: the strokes of a label.
    const auto strokes = [&](const std::vector<std::uint32_t>& frame, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const DemoLook::Rgb c = rgb(frame[std::size_t(y) * 1024 + x]);
                n += c.r + c.g + c.b < 3 * 150;
            }
        return n;
    };

    // Take 2's location panel: the description (10, 250) on the base (40, 69), 330 x 120, a paper plate.
    ClickControl(RowButton(task, 1, "btロケーション_off"));
    Settle();
    const std::vector<std::uint32_t> location = shot("dressup_location_description.bmp");
    for (const auto& [x, y] : {std::pair{80, 340}, std::pair{340, 420}, std::pair{120, 405}})
        EXPECT_EQ(location[std::size_t(y) * 1024 + x] & 0xFFFFFF, DemoLook::FaceAt(DemoLook::kPaper, y - 319, 120).Packed())
            << x << ", " << y;
    ClickControl(task->GetLocationPanel()->FindChild("bt_撮影場所確定off"));
    Settle();

    // Take 2's preview button on the take shown: the preview goes off and the worn list stands at (600, 74).
    ClickControl(RowButton(task, 1, "btプレビュー_off"));
    Settle();
    ASSERT_NE(task->GetWornList(), nullptr);
    const std::vector<std::uint32_t> worn = shot("dressup_worn_list_labels.bmp");
    EXPECT_GT(strokes(worn, 610, 80, 909, 102), 40) << "the heading";
    EXPECT_GT(strokes(worn, 640, 101, 909, 119), 20) << "the line explaining the duplicate tag";
    for (const auto& row : kWornListRows)
        EXPECT_GT(strokes(worn, 601, row.y, 638, row.y + 24), 8) << "the name of row " << row.row;

    // The dress-up panel: the outer button (50, 120) carries its NEW tag on its corner; left of the board's
    // edge (x 40) the tag's piece is clear.
    ClickControl(RowButton(task, 1, "btコーディネート_off"));
    Settle();
    ASSERT_GT(task->GetCategoryButton(1)->GetSpriteCount(), 1);
    const std::vector<std::uint32_t> board = shot("dressup_new_tags.bmp");
    // The tag's row 4 of 20 (at y 110), above its word.
    const auto red = [](DemoLook::Rgb c) { return c.r > 180 && c.g < 140 && c.b < 140; };
    EXPECT_TRUE(red(rgb(board[std::size_t(114) * 1024 + 50]))) << "the tag on the button's corner";
    for (int x = 26; x < 40; ++x) EXPECT_FALSE(red(rgb(board[std::size_t(114) * 1024 + x]))) << "off the board at x " << x;
}

TEST_F(DressupPlanningTest, AConfirmedPlaceAndTimeShowOnTheTakeRow) {
    CTaskCoordinate* task = OpenDemo(1);
    ClickControl(RowButton(task, 0, "btロケーション_off"));
    Settle();
    ClickControl(PlaceButton(task, "event"));
    ClickControl(task->GetTimeButton(2));  // night
    EXPECT_EQ(Picture(task->GetRoot()), "back/back_event_c") << "the background previews the place";
    MoveTo(700, 500);
    EXPECT_EQ(Picture(task->GetLocationBase()->FindChild("txt_event")), "backtext/txt_event");
    ClickControl(task->GetLocationPanel()->FindChild("bt_撮影場所確定off"));
    Settle();
    EXPECT_EQ(task->GetLocationPanel(), nullptr);
    EXPECT_EQ(task->GetTake(0).placeIndex, 5);
    EXPECT_EQ(task->GetTake(0).timeCode, 8u);
    EXPECT_EQ(Picture(task->GetTakeRow(0)->FindChild("時間帯マーク")), "時間帯マーク _夕");
    EXPECT_EQ(Picture(task->GetTakeRow(0)->FindChild("背景名")), "backname/event");

    // A right click confirms too.
    ClickControl(RowButton(task, 0, "btロケーション_off"));
    Settle();
    ClickControl(PlaceButton(task, "beach"));
    ClickControl(task->GetTimeButton(1));  // evening
    Click(700, 500, 1);
    Settle();
    EXPECT_EQ(task->GetLocationPanel(), nullptr);
    EXPECT_EQ(Picture(task->GetTakeRow(0)->FindChild("時間帯マーク")), "時間帯マーク _夜");
    task->OnConfigButton(nullptr, 0);
    Frames(2);
    EXPECT_EQ(app_->GetAppState()->GetTakeLocation(1).place, "beach");
}

TEST_F(DressupPlanningTest, ThePositionPanelOpensOverTheTakesAndGoesBackOnARightClick) {
    CTaskCoordinate* task = OpenDemo(1);
    ClickControl(task->GetBottomLeftButton());
    Settle();
    ASSERT_NE(task->GetPositionPanel(), nullptr);
    EXPECT_FALSE(task->GetTakePanel()->IsEnabled());
    ASSERT_GT(task->GetPositionPanel()->GetChildCount(), 5);
    Click(700, 500, 1);
    Settle();
    EXPECT_EQ(task->GetPositionPanel(), nullptr);
    EXPECT_TRUE(task->GetTakePanel()->IsEnabled());
}

// --- the start --------------------------------------------------------------------------------------------------------

TEST_F(DressupPlanningTest, TheStartAsksTheClientsQuestions) {
    const int kYes = 1, kNo = 0;
    const struct {
        int client;
        bool achieved, freePlay;
        std::vector<int> answers;
        std::vector<int> kinds;  // the dialogs in the order they open
        int end, begin, skip, help;
    } kCases[] = {
        {3, false, false, {kYes}, {0}, 1, 0, 0, 0},
        {1, false, false, {kYes, kYes}, {0, 2}, 1, 0, 0, 1},
        {2, true, false, {kYes, kYes}, {0, 1}, 1, 0, 1, 0},
        {1, true, false, {kYes, kNo, kNo}, {0, 1, 2}, 1, 0, 0, 0},  // help asked after no to skipping
        {1, false, true, {kYes}, {0}, 1, 1, 0, 0},
        {1, false, false, {kNo}, {0}, 0, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.client);
        CTaskCoordinate* task = OpenDemo(1, c.freePlay);
        CAppState* state = app_->GetAppState();
        state->AddCliant(3, "依頼人3", "", "", "", "", "");
        if (c.achieved) state->AddAchievedCliant(c.client, 1, 1, 1, "B");
        state->SetClient(c.client);
        state->SetBeginFPS(0);
        app_->GetGameState()->SetSkipFPS(0);
        app_->GetGameState()->SetNeedHelp(0);
        task->OnStartButton(nullptr, UI_EVENT_CLICK);
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            auto* dialog = dynamic_cast<CUiDialog*>(task->GetStartDialog());
            ASSERT_NE(dialog, nullptr) << i;
            EXPECT_EQ(dialog->GetId(), c.kinds[i]);
            if (c.answers[i] == kYes) {
                dialog->OnYes(nullptr, UI_EVENT_CLICK);
            } else {
                dialog->OnNo(nullptr, UI_EVENT_CLICK);
            }
        }
        EXPECT_EQ(task->GetStartDialog(), nullptr);
        EXPECT_EQ(task->IsEnd(), c.end);
        EXPECT_EQ(state->IsBeginFPS(), c.begin);
        EXPECT_EQ(app_->GetGameState()->IsSkipFPS(), c.skip);
        EXPECT_EQ(app_->GetGameState()->IsNeedHelp(), c.help);
        if (!c.end) {
            EXPECT_TRUE(task->GetTakePanel()->IsEnabled());
            task->OnConfigButton(nullptr, 0);
        }
        Frames(2);
        ASSERT_FALSE(Open());
    }
}

TEST_F(DressupPlanningTest, DuplicatesWarnFirstAndARightClickAnswersTheStartDialogNo) {
    CTaskCoordinate* task = OpenDemo(2);  // both takes in the same clothes
    ClickControl(task->GetTakePanel()->FindChild("bt撮影開始_off"));
    EXPECT_EQ(task->GetPendingWarning(), 11);
    EXPECT_TRUE(app_->GetDialog()->IsOpen());
    Frames(30);
    Tap(kKeyEscape);
    Frames(30);  // the dialog answers once it has faded out
    EXPECT_EQ(task->GetPendingWarning(), 0);
    EXPECT_EQ(task->GetStartDialog(), nullptr) << "no keeps the take panel";
    EXPECT_TRUE(task->GetTakePanel()->IsEnabled());

    // One take: no warning, the start dialog at once; a right click is its no.
    task->OnConfigButton(nullptr, 0);
    Frames(2);
    task = OpenDemo(1);
    ClickControl(task->GetTakePanel()->FindChild("bt撮影開始_off"));
    ASSERT_NE(task->GetStartDialog(), nullptr);
    Settle();
    Click(700, 100, 1);
    Settle();
    EXPECT_EQ(task->GetStartDialog(), nullptr);
    EXPECT_EQ(task->IsEnd(), 0);
    EXPECT_TRUE(task->GetTakePanel()->IsEnabled());
}

// --- saved outfits ------------------------------------------------------------------------------------------------------

class SavedOutfitTest : public DressupPlanningTest {
protected:
    CTaskCoordinate* OpenSavedOutfits(int freePlay = 0) {
        CTaskCoordinate* task = OpenDemo(1, freePlay);
        ClickControl(RowButton(task, 0, "btコーディネート_off"));
        Settle();
        task->SelectBigCategory(task->GetHeader(3), UI_EVENT_CLICK);
        Settle();
        return task;
    }
    static CUiControl* Slot(CTaskCoordinate* task, int slot) { return task->GetItemList()->FindChildById(slot); }
    int Filled(int slot) {
        std::string model, texture;
        return app_->GetAppState()->GetMyCoordinatePart(slot, kPartOuter, model, texture) != -1;
    }
    void Choose(CTaskCoordinate* task, int mode, int slot) {
        task->OnSavedOutfitMode(task->GetCategoryButton(mode), UI_EVENT_CLICK);
        task->OnSavedOutfitEvent(Slot(task, slot), UI_EVENT_CLICK);
        task->OnSavedOutfitDecide(nullptr, UI_EVENT_CLICK);
    }
    void Answer(CTaskCoordinate* task, bool yes) {
        auto* dialog = dynamic_cast<CUiDialog*>(task->GetSavedOutfitDialog());
        ASSERT_NE(dialog, nullptr);
        if (yes) {
            dialog->OnYes(nullptr, UI_EVENT_CLICK);
        } else {
            dialog->OnNo(nullptr, UI_EVENT_CLICK);
        }
    }
};

TEST_F(SavedOutfitTest, TheListNumbersNinetyNineSlotsAndPreviewsAFilledOne) {
    CTaskCoordinate* task = OpenSavedOutfits();
    ASSERT_NE(task->GetSavedOutfitPanel(), nullptr);
    EXPECT_EQ(task->GetItemBar()->GetCount(), 2040);
    CUiControl* seven = Slot(task, 7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->GetSprite(1)->GetStateName(0), "code_0");
    EXPECT_EQ(seven->GetSprite(2)->GetStateName(0), "code_7");
    EXPECT_EQ(seven->GetSubAlpha(), 250);
    EXPECT_EQ(Slot(task, 1)->GetSubAlpha(), 1000);
    // Slot 3 holds the tank top: its name picture shows on the tops row; an empty slot shows nothing worn.
    task->ShowSavedOutfitNames(3);
    CUiControl* tops = task->GetSavedOutfitPanel()->FindChildById(2);
    EXPECT_EQ(Picture(tops), task->GetCategoryInfo(kPartTops)->FindCostume("0030_タンクトップ")->nameImage);
    task->ShowSavedOutfitNames(-1);
    EXPECT_EQ(Picture(tops), "アイテム_使用しない");
    // Hovering previews a slot only while none is chosen.
    task->OnSavedOutfitEvent(Slot(task, 3), UI_EVENT_ENTER);
    EXPECT_NE(Picture(tops), "アイテム_使用しない");
    task->OnSavedOutfitEvent(Slot(task, 1), UI_EVENT_CLICK);
    task->OnSavedOutfitEvent(Slot(task, 3), UI_EVENT_ENTER);
    EXPECT_EQ(Picture(tops), task->GetCategoryInfo(kPartTops)->FindCostume("0010_Tシャツ")->nameImage);
    task->SelectSavedOutfit(nullptr);
    // Outside the save mode an empty slot cannot be pressed.
    EXPECT_EQ(task->OnSavedOutfitEvent(seven, UI_EVENT_PRESS), 0);
    task->OnSavedOutfitMode(task->GetCategoryButton(16), UI_EVENT_CLICK);
    EXPECT_EQ(task->OnSavedOutfitEvent(seven, UI_EVENT_PRESS), 1);
}

// The slot numbers read on the list's grey: a filled slot's digits in dark ink, an empty slot's (drawn at a
// quarter of their alpha) still clearly darker than the ground beside them.
TEST_F(SavedOutfitTest, TheSlotNumbersReadOnTheListsGround) {
    CTaskCoordinate* task = OpenSavedOutfits();
    MoveTo(1000, 560);
    Settle();
    const std::vector<std::uint32_t> shot =
        Shot((std::filesystem::path(TAVIMORA_SOURCE_DIR) / "build/screenshots/saved-outfit-numbers.bmp").string());
    ASSERT_EQ(shot.size(), 1024u * 576u);
    auto grey = [&](int x, int y) {
        const std::uint32_t c = shot[std::size_t(y) * 1024 + std::size_t(x)];
        return int(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
    };
    // The darkest pixel of a slot's two digit cells (10 x 14 at 23 and 33 along its row, 5 down), and the
    // ground right of them.
    auto digits = [&](int slot) {
        const Korvo::Point2D<float> row = Slot(task, slot)->GetScreenPosition();
        int darkest = 255;
        for (int y = int(row.y) + 5; y < int(row.y) + 19; ++y)
            for (int x = int(row.x) + 23; x < int(row.x) + 43; ++x) darkest = std::min(darkest, grey(x, y));
        return std::pair<int, int>(darkest, grey(int(row.x) + 60, int(row.y) + 12));
    };
    const auto filled = digits(1), empty = digits(7);
    EXPECT_LT(filled.first, 80) << "slot 1 (filled), ground " << filled.second;
    EXPECT_GE(empty.second - empty.first, 40) << "slot 7 (empty): darkest " << empty.first << ", ground "
                                               << empty.second;
}

TEST_F(SavedOutfitTest, SavingIntoAnEmptySlotAsksNothingOverAFilledOneAsks) {
    CTaskCoordinate* task = OpenSavedOutfits();
    Choose(task, 16, 2);
    EXPECT_EQ(task->GetSavedOutfitDialog(), nullptr);
    EXPECT_TRUE(Filled(2));
    EXPECT_EQ(Slot(task, 2)->GetSubAlpha(), 1000);
    EXPECT_EQ(task->GetSavedOutfitSelection(), nullptr);

    Choose(task, 16, 3);
    ASSERT_NE(task->GetSavedOutfitDialog(), nullptr);
    EXPECT_EQ(task->GetSavedOutfitDialog()->GetId(), 16);
    EXPECT_FALSE(task->GetDressPanel()->IsEnabled());
    Answer(task, false);
    EXPECT_NE(task->GetSavedOutfitSelection(), nullptr) << "no keeps the selection";
    EXPECT_TRUE(task->GetDressPanel()->IsEnabled());
    task->OnSavedOutfitDecide(nullptr, UI_EVENT_CLICK);
    Answer(task, true);
    std::string model, texture;
    app_->GetAppState()->GetMyCoordinatePart(3, kPartTops, model, texture);
    EXPECT_EQ(model, CostumeModel("in_tshirt")) << "she wore the T-shirt";

    // Deleting empties the slot; switching from save to wear with an empty slot chosen clears the choice.
    Choose(task, 17, 3);
    Answer(task, true);
    EXPECT_FALSE(Filled(3));
    EXPECT_EQ(Slot(task, 3)->GetSubAlpha(), 250);
    task->OnSavedOutfitMode(task->GetCategoryButton(16), UI_EVENT_CLICK);
    task->OnSavedOutfitEvent(Slot(task, 9), UI_EVENT_CLICK);
    ASSERT_NE(task->GetSavedOutfitSelection(), nullptr);
    task->OnSavedOutfitMode(task->GetCategoryButton(15), UI_EVENT_CLICK);
    EXPECT_EQ(task->GetSavedOutfitSelection(), nullptr);
}

TEST_F(SavedOutfitTest, WearingASlotDressesTheCurrentTake) {
    app_->GetAppState()->SaveMyCoordinate(5, {{kPartTops, {1, "in_tank.mdl", CostumeModel("in_tank"),
                                                CostumeColour("in_tank", "in_tank_00b")}}},
                                          "skin_normal_00");
    CTaskCoordinate* task = OpenSavedOutfits();
    Choose(task, 15, 5);
    Answer(task, true);
    EXPECT_EQ(task->GetItem(kPartTops).costume, "0030_タンクトップ");
    EXPECT_EQ(task->GetItem(kPartTops).colorIndex, 1);
    EXPECT_EQ(heroine_->GetWornParts().at(kPartTops).modelFile, CostumeModel("in_tank"));
}

TEST_F(SavedOutfitTest, ASetCostumeThatAllowsNoClothesIsNotSaved) {
    CTaskCoordinate* task = OpenSavedOutfits(1);
    Choose(task, 16, 2);
    EXPECT_FALSE(Filled(2));
    EXPECT_EQ(Slot(task, 2)->GetSubAlpha(), 250);
}

}  // namespace
}  // namespace Tavimora::Testing
