// Planning the shoot on the dress-up screen: the take rows with their place, time and preview lamp, the
// location panel's place grid and times of day, the position chart with the client's request, and the start
// with its duplicate warning and the client's questions, whose answers the scenario reads afterwards.
#include <algorithm>
#include <iterator>
#include <string>

#include "app/app.h"
#include "app/app_state.h"
#include "app/dialog.h"
#include "app/game_state.h"
#include "screens/dressup/task_coordinate.h"
#include "ui/ui_button.h"
#include "ui/ui_control.h"
#include "ui/ui_dialog.h"
#include "ui/ui_parent.h"

namespace Tavimora {

namespace {

// Place index k is shared by the three tables below, placeIndex, pendingPlace_ and the place
// buttons, so an entry has to be added or moved in all of them together.
constexpr int kPlaceCount = 9;
// Place names in pictures, in the place table, and their name pictures; "livestage" is "stage" in pictures.
const char* const kPlaceImageKeys[kPlaceCount] = {"studio", "beach", "school", "cafe", "park",
                                                  "event",  "room",  "stage",  "town"};
const char* const kPlaceStateKeys[kPlaceCount] = {"studio", "beach", "school", "cafe", "park",
                                                  "event",  "room",  "livestage", "town"};
const char* const kPlaceNameImages[kPlaceCount] = {"backname/studio", "backname/beach", "backname/school",
                                                   "backname/cafe",   "backname/park",  "backname/event",
                                                   "backname/room",   "backname/stage", "backname/town"};

// Single bits, so that a place's timeBits can be tested with &. ANY is a bit of its own, not the
// union of the others: a place whose bits are exactly 1 offers no choice of time.
enum TimeCode { TIME_CODE_ANY = 1, TIME_CODE_DAY = 2, TIME_CODE_EVENING = 4, TIME_CODE_NIGHT = 8 };
// Same order as the pictures in CreateLocationPanel and as timeButtons_. It is also the order of
// preference when UpdateTimeButtons has to pick a time itself.
constexpr int kTimeCodes[3] = {TIME_CODE_DAY, TIME_CODE_EVENING, TIME_CODE_NIGHT};

constexpr int kRowY[CTaskCoordinate::kTakeCount] = {98, 239, 380};
constexpr int kRowX = 40;
// The current take stands 20 further left than the others; hovering gives a row the same place.
constexpr int kRowXCurrent = 20;
// Lies outside the row indices 0 to 2, so UpdatePreviewLamps switches the lamps off and lights
// none.
constexpr int kNoLamp = 4;
// Both the number handed to CAppDialog and the value of pendingDialog_ while that warning waits
// for its answer.
constexpr int kWarningDuplicates = 11;
constexpr int kClientWithHelp = 1;
// The kind doubles as index into the pictures of OpenStartDialog and as the id by which
// OnStartDialog tells the questions apart.
constexpr int kStartDialogConfirm = 0, kStartDialogSkip = 1, kStartDialogHelp = 2;

// Null, as for TIME_CODE_ANY, tells UpdateTakeRows to leave the mark's picture as it is.
const char* TimeMark(int code) {
    switch (code) {
        case TIME_CODE_DAY: return "時間帯マーク_昼";
        case TIME_CODE_EVENING: return "時間帯マーク _夜";
        case TIME_CODE_NIGHT: return "時間帯マーク _夕";
        default: return nullptr;
    }
}

}  // namespace

// --- takes ---------------------------------------------------------------------------------------------------

void CTaskCoordinate::CreateTakePanel() {
    // Row, lamp and row buttons carry the take index as their id, because the handlers know their
    // take only through GetId. The names given to the child controls are the keys for FindChild in
    // UpdateTakeRows and UpdatePreviewLamps, so they must match there.
    takePanel_ = new CUiParent(root_, "", 0, 0);
    takePanel_->SetName("TakeBase");
    takePanel_->SetSize(1024, 576);
    if (!IsFromConfig()) {
        auto* start = new CUiButton(takePanel_, "bt撮影開始_off", 270, 524);
        start->SetEvent(this, &CTaskCoordinate::OnStartButton, UI_EVENT_CLICK);
        start->SetHelpIndex(5);
        start->SetSound(SePath("over2"), SePath("click2"));
    }
    // Rows are built for all kTakeCount takes and those from takeCount_ on are merely hidden,
    // which lets ShowTakePanel move every row without asking how many are in use.
    for (int i = 0; i < kTakeCount; ++i) {
        static const char* const kRowPictures[] = {"ベース_take1", "ベース_take2", "ベース_take3"};
        auto* row = new CUiParent(takePanel_, i == 0 && IsFreePlay() ? "free/ベース_free" : kRowPictures[i], kRowX,
                                  kRowY[i]);
        takeRows_[i] = row;
        row->SetVisible(i < takeCount_ ? 1 : 0);
        row->UsePixelHitTest();
        row->SetId(i);
        row->SetEvent(this, &CTaskCoordinate::OnTakeHover, UI_EVENT_ENTER | UI_EVENT_LEAVE);
        (new CUiControl(row, "背景名_イベント会場", 200, 10))->SetName("背景名");
        auto* lamp = new CUiControl(row, "プレビューランプ_off", 434, 9);
        lamp->SetId(i);
        lamp->SetName("プレビューランプ");
        (new CUiControl(row, "時間帯マーク_昼", 10, 46))->SetName("時間帯マーク");
        struct RowButton {
            const char* picture;
            int x;
            int (CTaskCoordinate::*handler)(CUiControl*, int);
            int help;
            const char* over;
            const char* click;
        };
        static const RowButton kButtons[] = {
            {"btロケーション_off", 60, &CTaskCoordinate::OnTakeLocationButton, 4, "over2", "enter"},
            {"btコーディネート_off", 210, &CTaskCoordinate::OnTakeCoordinateButton, 1, "take_over", "enter"},
            {"btプレビュー_off", 359, &CTaskCoordinate::OnTakePreviewButton, 2, "take_over", "view_click"},
        };
        for (const RowButton& b : kButtons) {
            auto* button = new CUiButton(row, b.picture, b.x, 46);
            button->SetId(i);
            button->SetEvent(this, b.handler, UI_EVENT_CLICK);
            button->SetHelpIndex(b.help);
            button->SetSound(SePath(b.over), SePath(b.click));
            if (b.handler == &CTaskCoordinate::OnTakePreviewButton) button->UsePixelHitTest();
        }
    }
    UpdateTakeRows();
}

void CTaskCoordinate::UpdateTakeRows() {
    for (int t = 0; t < takeCount_; ++t) {
        CUiParent* row = takeRows_[t];
        if (!row) continue;
        if (const char* mark = TimeMark(static_cast<int>(takes_[t].timeCode))) {
            if (CUiControl* control = row->FindChild("時間帯マーク")) control->SetImage(mark);
        }
        // Clamped so that a placeIndex outside the table still yields a picture: -1 becomes 0, 9
        // becomes 8.
        const int place = std::clamp(takes_[t].placeIndex, 0, kPlaceCount - 1);
        if (CUiControl* name = row->FindChild("背景名")) name->SetImage(kPlaceNameImages[place]);
    }
}

// Switches all lamps off first and then lights at most one, so callers need not know which was lit
// before. An index out of range, kNoLamp included, leaves them dark.
void CTaskCoordinate::UpdatePreviewLamps(int take) {
    if (!takePanel_) return;
    for (int t = 0; t < takeCount_; ++t)
        if (CUiControl* lamp = takeRows_[t] ? takeRows_[t]->FindChild("プレビューランプ") : nullptr)
            lamp->SetImage("プレビューランプ_off", 100);
    if (take == kNoLamp || take < 0 || take >= takeCount_ || !takeRows_[take]) return;
    if (CUiControl* lamp = takeRows_[take]->FindChild("プレビューランプ")) lamp->SetImage("プレビューランプ_on", 200);
}

int CTaskCoordinate::OnTakeHover(CUiControl* sender, int code) {
    if (!sender) return 1;
    // The row's own y is reused, so hovering shifts it only sideways.
    const int y = static_cast<int>(sender->GetPosition().y);
    if (code == UI_EVENT_ENTER) sender->MoveTo(kRowXCurrent, y, 100, 7);
    // The current take ignores the leave event and stays pulled out. SelectTake pushes it back
    // once another take replaces it.
    if (code == UI_EVENT_LEAVE && sender->GetId() != currentTake_) sender->MoveTo(kRowX, y, 100, 7);
    return 1;
}

// Makes a take current for the whole screen; the three row buttons call it before anything that
// works on currentTake_. An index out of range changes nothing.
void CTaskCoordinate::SelectTake(int take) {
    if (take < 0 || take >= takeCount_) return;
    // Has to run before currentTake_ changes, since it sends the previous row back. The new row
    // needs no move here because hovering has already pulled it out.
    if (takePanel_ && takePanel_->IsEnabled() && take != currentTake_ && takeRows_[currentTake_])
        takeRows_[currentTake_]->MoveTo(kRowX, kRowY[currentTake_], 300, 2);
    currentTake_ = take;
    ComputeTakeParameter(currentTake_);
    // With the preview on and the model still belonging to another take, the outfit is marked for
    // renewal; with the preview off this is skipped.
    if (currentTake_ != modelTake_ && IsPreviewOn()) MarkOutfitDirty();
    UpdatePreviewLamps(currentTake_);
}

// Slides the rows in or out without destroying them, unlike the location and position panels,
// which are closed and built anew. The worn list follows: closed on hiding, built on showing only
// while the preview is off.
void CTaskCoordinate::ShowTakePanel(int show) {
    if (!takePanel_) return;
    if (show) {
        takePanel_->SetEnable(1);
        for (int t = 0; t < kTakeCount; ++t) {
            if (!takeRows_[t]) continue;
            // The starting points are staggered at -120, -80 and -40, and the third and fourth
            // MoveTo values grow with t, so the rows do not arrive as one block.
            takeRows_[t]->SetPosition(-120 + 40 * t, kRowY[t]);
            takeRows_[t]->MoveTo(t == currentTake_ ? kRowXCurrent : kRowX, kRowY[t], 300 + 100 * t, 2 + 2 * t);
        }
        takePanel_->FadeTo(1000, 500, 0);
        if (!IsPreviewOn()) {
            BuildWornList(root_);
            UpdatePreviewLamps(kNoLamp);
        }
    } else {
        takePanel_->SetEnable(0);
        for (int t = 0; t < kTakeCount; ++t)
            if (takeRows_[t]) takeRows_[t]->MoveTo(-520, kRowY[t], 300 + 100 * t, 5);
        CloseWornList(1);
        takePanel_->FadeTo(0, 500, 0);
    }
}

// SelectTake comes first because the dress panel is built for currentTake_.
int CTaskCoordinate::OnTakeCoordinateButton(CUiControl* sender, int) {
    if (!sender) return 1;
    SelectTake(sender->GetId());
    ShowTakePanel(0);
    BuildDressPanel();
    return 1;
}

// SelectTake comes first because CreateLocationPanel copies its starting place and time from the
// current take.
int CTaskCoordinate::OnTakeLocationButton(CUiControl* sender, int) {
    if (!sender) return 1;
    SelectTake(sender->GetId());
    ShowTakePanel(0);
    CreateLocationPanel();
    ShowLocationPanel(1);
    return 1;
}

int CTaskCoordinate::OnTakePreviewButton(CUiControl* sender, int) {
    if (!sender) return 1;
    // Both values are taken before SelectTake, which overwrites currentTake_. Afterwards, before
    // == currentTake_ means the click hit the take that was already current. Example: preview on
    // with take 1, a click on take 2 keeps it on, a second click on take 2 turns it off.
    const int before = currentTake_;
    const int wasOn = IsPreviewOn();
    SelectTake(sender->GetId());
    // A second click on the take already shown switches the preview off.
    SetPreview(wasOn && before == currentTake_ ? 0 : 1);
    return 1;
}

// --- places and times ----------------------------------------------------------------------------------------

int CTaskCoordinate::FindPlaceIndex(const std::string& key) const {
    for (int k = 0; k < kPlaceCount; ++k)
        if (key == kPlaceStateKeys[k]) return k;
    // An unknown key falls back to the first place, "studio".
    return 0;
}

void CTaskCoordinate::InitTakeLocations() {
    places_.clear();
    // These values stand when there is no app state; otherwise GetDefaultLocation is given both to
    // fill.
    std::string place = "studio";
    int code = TIME_CODE_ANY;
    if (CAppState* state = GetApp() ? GetApp()->GetAppState() : nullptr) {
        state->GetLocationList(places_);
        state->GetDefaultLocation(place, code);
    }
    const int index = FindPlaceIndex(place);
    // Sets all kTakeCount takes, not just the takeCount_ in use, so none is left with an unset
    // place.
    for (int t = 0; t < kTakeCount; ++t) {
        takes_[t].placeIndex = index;
        takes_[t].timeCode = static_cast<std::uint32_t>(code);
    }
}

// Counterpart of InitTakeLocations: it writes each used take back to the app state, with the place
// as a key from kPlaceStateKeys, since picture keys differ for "livestage".
void CTaskCoordinate::StoreTakeLocations() {
    CAppState* state = GetApp() ? GetApp()->GetAppState() : nullptr;
    if (!state) return;
    for (int t = 0; t < takeCount_; ++t) {
        const int index = std::clamp(takes_[t].placeIndex, 0, kPlaceCount - 1);
        // The app state is given take numbers from 1, while takes_ counts from 0.
        state->SetTakeLocation(t + 1, kPlaceStateKeys[index], static_cast<int>(takes_[t].timeCode));
    }
}

void CTaskCoordinate::CreateLocationPanel() {
    // The panel edits only these two copies. Until OnLocationConfirm writes them back, the take
    // keeps its old place and time, whatever is clicked.
    pendingPlace_ = takes_[currentTake_].placeIndex;
    pendingTime_ = static_cast<int>(takes_[currentTake_].timeCode);
    locationPanel_ = new CUiParent(root_, "", 0, 0);
    locationPanel_->SetSize(1024, 576);
    locationBase_ = new CUiParent(locationPanel_, IsFreePlay() ? "ベース_LOCATION02" : "ベース_LOCATION", 40, 69);

    static const char* const kTimePictures[3] = {"bt_昼間off", "bt_夕方off", "bt_夜off"};
    // The time buttons must exist before the place loop below, because that loop calls
    // UpdateTimeButtons, which skips null buttons and would leave them unadjusted.
    for (int i = 0; i < 3; ++i) {
        auto* button = new CUiButton(locationBase_, kTimePictures[i], 9 + 107 * i, 386);
        // The radio value is the time code, not the index, because OnTimeButton takes GetId
        // directly as the new pendingTime_.
        button->SetRadio(2, kTimeCodes[i]);
        button->SetEvent(this, &CTaskCoordinate::OnTimeButton, UI_EVENT_CLICK);
        button->SetSound(SePath("over"), SePath("click"));
        timeButtons_[i] = button;
    }
    for (int k = 0; k < kPlaceCount; ++k) {
        // Fills a 3 by 3 grid row by row: k = 5 gives r = 1, c = 2, thus x = 218 and y = 111.
        const int r = k / 3, c = k % 3;
        LocationRecord& record = places_[kPlaceStateKeys[k]];
        // A closed place is the disabled state of its button, which shows the "_no" picture.
        auto* button = new CUiButton(locationBase_, std::string("backico/bt_") + kPlaceImageKeys[k] + "_off",
                                     104 * c + 10, 65 * r + 46);
        if (record.timesThisTurn != 0) {
            button->SetEvent(this, &CTaskCoordinate::OnPlaceButton, UI_EVENT_ENTER | UI_EVENT_LEAVE | UI_EVENT_CLICK);
            button->SetRadio(1, k);
            button->SetSound(SePath("over"), SePath("click"));
            // Marks the take's present place and fits the time buttons to it, as a click on the
            // place would.
            if (k == pendingPlace_) {
                button->SelectRadio();
                UpdateTimeButtons(k);
            }
        } else {
            button->SetId(k);
            button->SetDisable(1);
        }
        // Separate from the closed state above: a place with openCount 0 is not shown at all,
        // whereas one with only timesThisTurn 0 stays visible but disabled.
        if (record.openCount == 0) button->SetVisible(0);
        if (!IsFreePlay() && record.newFlag) button->AddImage("ico_NEW", -22, -6);
    }
    auto* text = new CUiControl(locationBase_, "txt_event", 10, 250);
    // OnPlaceButton finds the description by this name.
    text->SetName("txt_event");
    text->SetVisible(1);

    auto* confirm = new CUiButton(locationPanel_, "bt_撮影場所確定off", 270, 524);
    confirm->SetEvent(this, &CTaskCoordinate::OnLocationConfirm, UI_EVENT_CLICK);
    confirm->SetSound(SePath("over2"), SePath("click2"));
    confirm->SetHelpIndex(34);
}

// Showing works on the panel CreateLocationPanel has just built. Hiding lets it fade out and close
// itself, so every pointer into it is dropped at once; the pending place and time are members and
// survive for OnLocationConfirm.
void CTaskCoordinate::ShowLocationPanel(int show) {
    if (!locationPanel_) return;
    if (show) {
        locationPanel_->SetEnable(1);
        locationPanel_->FadeTo(0, 0, 0);
        locationPanel_->FadeTo(1000, 500, 0);
        locationPanel_->SetPosition(500, 0);
        locationPanel_->MoveTo(0, 0, 500, 2);
    } else {
        locationPanel_->SetEnable(0);
        locationPanel_->MoveTo(500, 0, 500, 1);
        locationPanel_->FadeOutAndClose(500, 0);
        locationPanel_ = nullptr;
        locationBase_ = nullptr;
        std::fill(std::begin(timeButtons_), std::end(timeButtons_), nullptr);
    }
}

// Fits the time buttons to a place and repairs pendingTime_ if the place does not offer it.
// Example: bits 12 (evening and night) with day pending: day is disabled, pendingTime_ drops to
// ANY, and the first match in kTimeCodes makes it evening, whose button is then selected.
void CTaskCoordinate::UpdateTimeButtons(int place) {
    if (place < 0 || place >= kPlaceCount) return;
    const int bits = places_[kPlaceStateKeys[place]].timeBits;
    // No choice of time here: the buttons vanish and day is taken, which gives the background
    // preview a definite picture.
    if (bits == TIME_CODE_ANY) {
        pendingTime_ = TIME_CODE_DAY;
        for (CUiButton* button : timeButtons_)
            if (button) button->SetVisible(0);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        CUiButton* button = timeButtons_[i];
        if (button) button->SetVisible(1);
        const int allowed = (bits & kTimeCodes[i]) != 0;
        if (button) button->SetDisable(allowed ? 0 : 1);
        // ANY serves as "nothing chosen yet" and triggers the search below. A time that is still
        // allowed is kept when the place changes.
        if (!allowed && pendingTime_ == kTimeCodes[i]) pendingTime_ = TIME_CODE_ANY;
    }
    if (pendingTime_ == TIME_CODE_ANY) {
        for (int code : kTimeCodes) {
            if (bits & code) {
                pendingTime_ = code;
                break;
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        if (timeButtons_[i] && pendingTime_ == kTimeCodes[i]) timeButtons_[i]->SelectRadio();
}

int CTaskCoordinate::OnPlaceButton(CUiControl* sender, int code) {
    if (!sender || !locationBase_) return 1;
    const int k = sender->GetId();
    if (k < 0 || k >= kPlaceCount) return 1;
    CUiControl* text = locationBase_->FindChild("txt_event");
    const std::string picture = std::string("backtext/txt_") + kPlaceImageKeys[k];
    if (code == UI_EVENT_ENTER && text) {
        text->SetImage(picture);
        text->FadeTo(1000, 100, 0);
        // Remembers whose text is showing, for the leave case below.
        text->SetId(k);
        text->SetVisible(1);
    } else if (code == UI_EVENT_LEAVE && text) {
        // When the pointer moves to a neighbour and its enter event arrives first, the id already
        // belongs to the neighbour; this late leave then must not fade out the new text.
        if (text->GetId() == k) {
            text->SetImage(picture);
            text->FadeTo(0, 100, 0);
        }
    } else if (code == UI_EVENT_CLICK) {
        pendingPlace_ = k;
        // Before the background is drawn, since this may change pendingTime_, on which the picture
        // depends.
        UpdateTimeButtons(k);
        UpdateBackgroundPreview();
    }
    return 1;
}

int CTaskCoordinate::OnTimeButton(CUiControl* sender, int) {
    if (!sender) return 1;
    pendingTime_ = sender->GetId();
    UpdateBackgroundPreview();
    return 1;
}

// Shows the pending, not yet confirmed, choice on the root control. The time picks the suffix:
// place 7 at night gives "back/back_stage_c", by day "back/back_stage". With ANY the background
// stays as it was.
void CTaskCoordinate::UpdateBackgroundPreview() {
    if (!root_ || pendingPlace_ < 0 || pendingPlace_ >= kPlaceCount) return;
    const std::string key = kPlaceImageKeys[pendingPlace_];
    root_->SetFadeTime(200);
    switch (pendingTime_) {
        case TIME_CODE_DAY: root_->SetImage("back/back_" + key); break;
        case TIME_CODE_EVENING: root_->SetImage("back/back_" + key + "_b"); break;
        case TIME_CODE_NIGHT: root_->SetImage("back/back_" + key + "_c"); break;
        default: break;
    }
}

int CTaskCoordinate::OnLocationConfirm(CUiControl*, int) {
    ShowLocationPanel(0);
    ShowTakePanel(1);
    // currentTake_ has not changed since the panel was opened for it, so the choice lands in the
    // right take. UpdateTakeRows must follow the two assignments, or the row would show the old
    // place.
    takes_[currentTake_].placeIndex = pendingPlace_;
    takes_[currentTake_].timeCode = static_cast<std::uint32_t>(pendingTime_);
    UpdateTakeRows();
    return 1;
}

// --- the bottom-left button and the position chart ---------------------------------------------------------------

void CTaskCoordinate::ShowBottomButton(int show) {
    if (!bottomLeftButton_) return;
    bottomLeftButton_->SetEnable(show ? 1 : 0);
    bottomLeftButton_->FadeTo(show ? 1000 : 0, 200, 0);
}

int CTaskCoordinate::OnOrderButton(CUiControl*, int) {
    // In free play this button leaves the screen, with the begin flag set to 0, instead of opening
    // the chart.
    if (IsFreePlay()) {
        if (CAppState* state = GetApp() ? GetApp()->GetAppState() : nullptr) state->SetBeginFPS(0);
        end_ = 1;
        return 1;
    }
    ShowBottomButton(0);
    // Covers whichever panel is open. Location and dress panels are only faded and disabled, not
    // closed, so their pending choices are intact when OnPositionBack brings them back.
    if (locationPanel_) {
        locationPanel_->FadeTo(0, 200, 0);
        locationPanel_->SetEnable(0);
    } else if (dressPanel_) {
        dressPanel_->FadeTo(0, 200, 0);
        dressPanel_->SetEnable(0);
    } else {
        ShowTakePanel(0);
    }
    CreatePositionPanel();
    return 1;
}

void CTaskCoordinate::CreatePositionPanel() {
    // One chart at a time; ShowPositionPanel(0) clears the pointer, so the next call builds a
    // fresh one.
    if (positionPanel_) return;
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    CAppGameState* game = app ? app->GetGameState() : nullptr;
    positionPanel_ = new CUiParent(root_, "", 0, 0);
    positionPanel_->SetSize(1024, 576);
    positionPanel_->SetResource(&positionResource_);

    auto* request = new CUiButton(positionPanel_, "bt_リクエストoff", 383, 388);
    request->UsePixelHitTest();
    request->SetEvent(this, &CTaskCoordinate::OnRequestButton, UI_EVENT_CLICK);
    request->SetSound(SePath("req_over"), SePath("req_click"));
    request->SetHelpIndex(30);
    auto* preview = new CUiButton(positionPanel_, "bt_プレビューoff", 383, 388);
    preview->UsePixelHitTest();
    preview->SetEvent(this, &CTaskCoordinate::OnPositionPreviewButton, UI_EVENT_CLICK);
    preview->SetSound(SePath("req_over"), SePath("req_click"));
    preview->SetHelpIndex(30);

    auto* chart = new CUiControl(positionPanel_, "ポジションベース", 49, 80);
    chart->SetEnable(0);
    new CUiControl(positionPanel_, "position/" + (game ? game->GetLumiraPositionName() : std::string()), 469, 323);

    auto* requestBase = new CUiControl(positionPanel_, "リクエストベース", 459, 81);
    if (state) requestBase->AddText("system28", state->GetCurrentClient().texts[2], 23, 23, 446, 130, -6, 4, 0.9f);
    // Request and preview buttons share the same spot; hiding this one leaves the preview button
    // to take the clicks.
    request->SetVisible(0);

    // Every take's parameters are computed before the app state is asked for the chart point.
    for (int t = 0; t < takeCount_; ++t) ComputeTakeParameter(t);

    // Without an app state the marker stays at (89, 120), which puts the light at (72, 103) and
    // the icon at (70, 76).
    const Korvo::Vector2D p = state ? state->CalcPositionPoint(Korvo::Vector2D(89, 120)) : Korvo::Vector2D(89, 120);
    new CUiControl(positionPanel_, "light", static_cast<int>(p.x - 17), static_cast<int>(p.y - 17));
    new CUiControl(positionPanel_, "ico_ポジション", static_cast<int>(p.x - 19), static_cast<int>(p.y - 44));

    auto* back = new CUiButton(positionPanel_, "bt_もどるoff", 38, 524);
    back->SetEvent(this, &CTaskCoordinate::OnPositionBack, UI_EVENT_CLICK);
    back->SetSound(SePath("over2"), SePath("exit"));
    back->SetHelpIndex(29);
    ShowPositionPanel(1);
}

void CTaskCoordinate::ShowPositionPanel(int show) {
    if (!positionPanel_) return;
    if (show) {
        positionPanel_->FadeTo(0, 0, 0);
        positionPanel_->FadeTo(1000, 200, 0);
    } else {
        positionPanel_->SetEnable(0);
        positionPanel_->FadeOutAndClose(200, 0);
        positionPanel_ = nullptr;
    }
}

int CTaskCoordinate::OnPositionPreviewButton(CUiControl*, int) {
    SetPreview(IsPreviewOn() ? 0 : 1);
    return 1;
}

int CTaskCoordinate::OnRequestButton(CUiControl*, int) { return 1; }

int CTaskCoordinate::OnPositionBack(CUiControl*, int) {
    ShowPositionPanel(0);
    ShowBottomButton(1);
    // Same order of precedence as in OnOrderButton, so the panel that was covered is the one
    // restored; with neither open, the take rows return.
    if (CUiParent* below = locationPanel_ ? locationPanel_ : dressPanel_) {
        below->FadeTo(1000, 200, 0);
        below->SetEnable(1);
    } else {
        ShowTakePanel(1);
    }
    return 1;
}

// --- the start -----------------------------------------------------------------------------------------------------

int CTaskCoordinate::OnStartButton(CUiControl*, int) {
    // Duplicates put the warning before the confirmation. The answer is not awaited here:
    // pendingDialog_ stays set and UpdateStartWarning picks it up. Without a dialog object the
    // warning is skipped and the confirmation opens directly.
    if (FindDuplicates()) pendingDialog_ = kWarningDuplicates;
    CAppDialog* dialog = GetApp() ? GetApp()->GetDialog() : nullptr;
    if (pendingDialog_ != 0 && dialog) {
        dialog->Open(pendingDialog_);
    } else {
        pendingDialog_ = 0;
        OpenStartDialog(kStartDialogConfirm);
    }
    return 1;
}

// Meant to be called repeatedly while the warning is open: it does nothing until an answer is
// there. Yes goes on to the confirmation, no just drops the warning and leaves the take rows in
// place.
void CTaskCoordinate::UpdateStartWarning() {
    if (pendingDialog_ == 0) return;
    CAppDialog* dialog = GetApp() ? GetApp()->GetDialog() : nullptr;
    if (!dialog) return;
    if (pendingDialog_ == kWarningDuplicates) {
        if (dialog->IsAnswerYes()) {
            pendingDialog_ = 0;
            OpenStartDialog(kStartDialogConfirm);
        } else if (dialog->IsAnswerNo()) {
            pendingDialog_ = 0;
        }
    }
    if (pendingDialog_ == 0) dialog->Open(0);
}

void CTaskCoordinate::OpenStartDialog(int kind) {
    // Refuses a second question while one is open, so OnStartDialog has to clear startDialog_
    // before it asks the next.
    if (!root_ || startDialog_) return;
    // Only the first question clears the screen; the skip and help questions follow it with the
    // panels already hidden.
    if (kind == kStartDialogConfirm) {
        ShowTakePanel(0);
        ShowBottomButton(0);
        if (backgroundBase_) backgroundBase_->FadeTo(1000, 200, 0);
    }
    static const char* const kPictures[] = {"確認テキスト", "media/cg/sys/cos/enter/txt_enter02.png",
                                            "media/cg/sys/cos/enter/txt_enter01.png"};
    auto* dialog = new CUiDialog(root_, kPictures[std::clamp(kind, 0, 2)], 36, 214);
    dialog->SetSize(1000, 200);
    dialog->SetEvent(this, &CTaskCoordinate::OnStartDialog, UI_EVENT_CLICK);
    dialog->FadeTo(0, 0, 0);
    dialog->FadeTo(1000, 200, 0);
    dialog->SetId(kind);
    for (CUiButton* button : {dialog->GetYesButton(), dialog->GetNoButton()})
        if (button) button->SetSound(SePath("over2"), "");
    startDialog_ = dialog;
}

// Walks through the questions: confirm, then skip if the client is already achieved, then help for
// client 1. Each answer either opens the next question or sets end_; only a no to the confirmation
// returns to the take rows.
int CTaskCoordinate::OnStartDialog(CUiControl*, int) {
    auto* dialog = dynamic_cast<CUiDialog*>(startDialog_);
    if (!dialog) return 1;
    // Result and kind are read before Close, after which the dialog is no longer touched.
    const int yes = dialog->GetResult() == 1;
    const int kind = dialog->GetId();
    CApp* app = GetApp();
    CAppState* state = app ? app->GetAppState() : nullptr;
    CAppGameState* game = app ? app->GetGameState() : nullptr;
    const ClientRecord client = state ? state->GetCurrentClient() : ClientRecord();
    dialog->Close();
    // Must come before the switch, as OpenStartDialog returns at once while this pointer is set.
    startDialog_ = nullptr;

    // Client 1 is asked whether she needs help; everyone else starts.
    auto askHelpOrStart = [&] {
        if (client.id == kClientWithHelp) {
            OpenStartDialog(kStartDialogHelp);
            screenResource_.PlaySound("media/sound/se/se_sys_cos_finish.ogg");
        } else {
            end_ = 1;
        }
    };
    switch (kind) {
        case kStartDialogConfirm:
            // Undoes what OpenStartDialog did for the confirmation: rows and bottom button return
            // and the background base fades out again.
            if (!yes) {
                screenResource_.PlaySound("media/sound/se/se_sys_cos_return.ogg");
                ShowTakePanel(1);
                ShowBottomButton(1);
                // Free play asks nothing further, whatever the client.
                if (backgroundBase_) backgroundBase_->FadeTo(0, 200, 0);
            } else if (IsFreePlay()) {
                if (state) state->SetBeginFPS(1);
                end_ = 1;
            } else if (state && state->IsCurrentClientAchieved()) {
                OpenStartDialog(kStartDialogSkip);
                screenResource_.PlaySound("media/sound/se/se_sys_cos_finish.ogg");
            } else {
                askHelpOrStart();
            }
            break;
        case kStartDialogSkip:
            // Stored for no as well as yes, so an earlier answer does not linger. Yes ends the
            // screen without the help question.
            if (game) game->SetSkipFPS(yes);
            if (yes) {
                end_ = 1;
            } else {
                askHelpOrStart();
            }
            break;
        case kStartDialogHelp:
            // Either answer starts the shoot; it only decides the flag left in the game state.
            if (game) game->SetNeedHelp(yes);
            end_ = 1;
            break;
        default: break;
    }
    return 1;
}

}  // namespace Tavimora
