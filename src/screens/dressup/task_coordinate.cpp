/*
 * Runs the dress-up screen from building to storing. Init registers two picture and sound
 * resources, loads the first take on the heroine's model and builds the controls below root_.
 * Update feeds input to them and keeps the previewed outfit on the model, Render draws, and Term
 * applies and stores the outfits of the takes before ReleaseScreen drops the controls. Takes count
 * from 0 in this class and from 1 in the model. Opened from the settings, the screen has one take
 * and shows only the dress-up panel, over the tasks below.
 */
#include "screens/dressup/task_coordinate.h"

#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "gamelib/notice.h"
#include "heroine/app_model.h"
#include "korvo/korvo.h"
#include "screens/dressup/dressup_atlas.h"
#include "screens/dressup/genre_costume_info.h"
#include "ui/sprite_ex.h"
#include "ui/ui_button.h"
#include "ui/ui_control.h"
#include "ui/ui_parent.h"

namespace Tavimora {

namespace {

constexpr const char* kCosFolder = "media/cg/sys/cos/";
constexpr const char* kPosiFolder = "media/cg/sys/posi/";
constexpr int kPositionSoundBase = 1000;

// The help pictures below "answer/", by help index.
const char* const kHelpKeys[CTaskCoordinate::kHelpKeyCount] = {
    "",
    "schedule_coordinate", "schedule_preview", "schedule_base", "schedule_location", "schedule_start",
    "dress_icon_outer", "dress_icon_tops", "dress_icon_bottoms", "dress_icon_leg", "dress_icon_shoes",
    "dress_icon_head", "dress_icon_face", "dress_icon_neck", "dress_icon_wrist", "dress_icon_other",
    "dress_ok", "dress_coordinate_look", "dress_icon_set", "dress_preview", "dress_base",
    "dress_mark_lumira", "dress_mark_heart", "dress_mark_dress", "dress_purge", "dress_coordinate_ok",
    "dress_select_color", "dress_select_drsign", "common_request", "check_back", "check_preview",
    "check_base", "schedule_title", "location_base", "location_decide",
};

}  // namespace

CTaskCoordinate::CTaskCoordinate(CApp* app) : CTask(app) { SetName(kName); }

CTaskCoordinate::~CTaskCoordinate() { ReleaseScreen(); }

// Index 0 and any index outside the table give an empty key, which ShowHelp shows as no picture.
const char* CTaskCoordinate::GetHelpKey(int index) {
    return index >= 0 && index < kHelpKeyCount ? kHelpKeys[index] : "";
}

std::string CTaskCoordinate::SePath(const char* name) { return std::string("media/sound/se/se_sys_cos_") + name + ".ogg"; }

void CTaskCoordinate::PlaySe(const char* name) { screenResource_.PlaySound(SePath(name)); }

int CTaskCoordinate::IsFromConfig() const {
    CApp* app = GetApp();
    return app && app->GetAppState() ? app->GetAppState()->IsCoordinateFromConfig() : 0;
}

int CTaskCoordinate::IsFreePlay() const {
    CApp* app = GetApp();
    return app && app->GetAppState() ? app->GetAppState()->IsFreeFpsMode() : 0;
}

int CTaskCoordinate::Init() {
    CApp* app = GetApp();
    // A second Init on the same task would otherwise overwrite root_ and lose the tree it holds.
    ReleaseScreen();
    const int fromConfig = IsFromConfig();
    SetUpdateAll(fromConfig);
    pendingDialog_ = 0;
    end_ = 0;
    lastHelp_ = 0;
    takePanel_ = locationPanel_ = dressPanel_ = positionPanel_ = wornList_ = nullptr;
    bottomLeftButton_ = nullptr;
    startDialog_ = nullptr;
    savedSelection_ = nullptr;
    savedDialog_ = nullptr;
    savedDecide_ = nullptr;
    dirty_ = 0;
    currentTake_ = 0;

    screenResource_.app = app;
    screenResource_.task = this;
    screenResource_.soundIdBase = 0;
    screenResource_.SetFolder(0, kCosFolder);
    screenResource_.RegisterAtlas(kDressupAtlas, kDressupAtlasCount);
    positionResource_.app = app;
    positionResource_.task = this;
    positionResource_.SetFolder(0, kPosiFolder);
    positionResource_.RegisterAtlas(kPositionAtlas, kPositionAtlasCount);
    positionResource_.PreloadTexture(kPositionSheet);
    positionResource_.soundIdBase = kPositionSoundBase;

    CAppState* state = app ? app->GetAppState() : nullptr;
    CAppModel* model = app ? app->GetModel() : nullptr;
    if (state) state->UpdateNewMarks();
    if (model) {
        model->BeginCoordinate();
        // The model counts takes from 1, so take 0 here loads its take 1. modelTake_ then records
        // whose outfit the model holds.
        model->LoadTakeCoordinate(static_cast<unsigned>(currentTake_ + 1));
    }
    modelTake_ = currentTake_;
    // A take count outside 1..3 from the script is held to that range.
    takeCount_ = fromConfig || !state ? 1 : std::clamp(state->GetTermTakeNum(), 1, kTakeCount);

    BuildOutfitModel();
    InitTakeLocations();

    root_ = new CUiParent(nullptr, "", 0, 0);
    root_->SetResource(&screenResource_);
    if (!fromConfig && app && app->GetBackgroundTexture()) root_->GetBaseSprite()->SetWholeTexture(app->GetBackgroundTexture());
    root_->SetSize(1024, 576);

    backgroundBase_ = new CUiControl(root_, "back/back_base.png", 0, 0);
    backgroundBase_->FadeTo(0, 0, 0);

    if (!fromConfig) {
        auto* masks = new CUiControl(root_, "上マスク", 0, 0);
        masks->AddImage("下マスク", 0, 429);
        masks->AddImage("ドロップシャドウ", 0, 96);
    }

    CreatePreviewPanel();

    if (!fromConfig && state) {
        // An empty picture name in the client's record falls back to a stock picture: texts[5] for
        // the request, texts[3] for the client.
        const ClientRecord& client = state->GetCurrentClient();
        new CUiControl(root_, client.texts[5].empty() ? "client/request001.png" : client.texts[5], 800, 382);
        new CUiControl(root_, client.texts[3].empty() ? "client/client001.png" : client.texts[3], 890, 302);
    }

    new CUiControl(root_, "解説ウィンドウ", 20, 20);
    helpControl_ = new CUiControl(root_, "解説_スケジュール_ベース", 24, 24);
    helpControl_->SetFadeTime(100);

    if (fromConfig) {
        auto* once = new CUiButton(root_, "bt_一時変更off", 38, 524);
        // The ids are the answer itself: OnConfigButton stores 0 for this button and 1 for the
        // other as the keep flag.
        once->SetId(0);
        auto* keep = new CUiButton(root_, "bt_衣装維持off", 270, 524);
        keep->SetId(1);
        for (CUiButton* b : {once, keep}) {
            b->SetEvent(this, &CTaskCoordinate::OnConfigButton, UI_EVENT_CLICK);
            b->SetSound(SePath("over2"), SePath("click2"));
        }
    } else {
        // Free play and planning share one button and one handler; the help index picks
        // schedule_title (32) in free play and common_request (28) otherwise. From the settings
        // the button is not made and the pointer stays null.
        bottomLeftButton_ = new CUiButton(root_, IsFreePlay() ? "free/bt_タイトルへ戻る_off" : "btオーダー確認_off", 38, 524);
        bottomLeftButton_->SetHelpIndex(IsFreePlay() ? 32 : 28);
        bottomLeftButton_->SetSound(SePath("over2"), SePath("enter"));
        bottomLeftButton_->SetEvent(this, &CTaskCoordinate::OnOrderButton, UI_EVENT_CLICK);
    }

    outfitMark_ = new CUiControl(root_, "ico10", 480, 160);
    outfitMark_->SetVisible(0);
    outfitMark_->SetOrder(100);
    root_->SortChildren();

    CreateTakePanel();
    SetPreview(1);

    if (fromConfig) {
        // Only the dress-up panel: the take panel is hidden and, so that no switch of the preview builds the
        // planning worn list over the panel, disabled too.
        takePanel_->SetVisible(0);
        takePanel_->SetEnable(0);
        BuildDressPanel();
    }
    return 0;
}

// The result is a panel code: 0 none, 1 location, 2 dress-up, 3 start dialog. When several
// pointers are set, the dress-up panel wins, then the location panel. The position panel is not
// reported, so callers test positionPanel_ first.
int CTaskCoordinate::GetOpenPanel() const {
    if (dressPanel_) return 2;
    if (locationPanel_) return 1;
    if (startDialog_) return 3;
    return 0;
}

// Index 0 means the hovered control has no help of its own, and the help of the open panel is
// taken instead: with the location panel open, 0 becomes 33 and shows answer/location_base.
void CTaskCoordinate::ShowHelp(int helpIndex) {
    int index = helpIndex;
    if (index == 0) {
        if (positionPanel_) {
            index = 31;
        } else {
            switch (GetOpenPanel()) {
                case 0: index = 3; break;
                case 1: index = 33; break;
                case 2: index = 20; break;
                default: index = 0; break;
            }
        }
    }
    // Update calls this each frame while a control is hovered, so an unchanged index must not set
    // the picture again.
    if (index == lastHelp_ || !helpControl_) return;
    // Index 0 (the start dialog is open) has no key: the help shows nothing, and there is no file to ask for.
    const std::string key = GetHelpKey(index);
    helpControl_->SetImage(key.empty() ? std::string() : "answer/" + key, -1);
    lastHelp_ = index;
}

int CTaskCoordinate::OnConfigButton(CUiControl* sender, int) {
    if (CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr)
        game->SetKeepConfigCoordiante(sender && sender->GetId() != 0 ? 1 : 0);
    // Update stops reading input once this is set, though the controls go on updating.
    end_ = 1;
    return 1;
}

int CTaskCoordinate::Update() {
    if (!root_) return 0;
    if (outfitNotice_) outfitNotice_->Update();
    UpdateStartWarning();
    // The lock is held to the end of the method, as in Render, so the control tree and the model
    // are not drawn while input is changing them.
    Korvo::CAutoLock lock(GetTaskLock());
    screenResource_.UpdateSounds();
    positionResource_.UpdateSounds();
    // With the preview off nothing is applied here, so the model may lag behind an edited outfit
    // until the preview is on again or Term applies it.
    if (IsPreviewOn()) ApplyOutfitToModel(0);
    if (!end_) {
        UiRootInput(root_);
        if (CUiControl* hovered = GetHoveredControl()) ShowHelp(hovered->GetHelpIndex());
        const UiInput& in = GetUiInput();
        if (in.rightButton == 2) {
            // The right button acts on the open panel. The position panel is tested first because
            // GetOpenPanel does not report it. The event handlers called here get a null sender,
            // so they must accept one.
            if (positionPanel_) {
                OnPositionBack(nullptr, UI_EVENT_CLICK);
            } else {
                switch (GetOpenPanel()) {
                    case 1: OnLocationConfirm(nullptr, UI_EVENT_CLICK); break;
                    case 2: OnRightClick(); break;
                    case 3: OnStartDialog(nullptr, UI_EVENT_CLICK); break;
                    default: break;
                }
            }
        }
        // Keys and the wheel turn, zoom and pan the heroine while no control holds the pointer.
        if (!CUiControl::GetCaptured() && IsPreviewOn()) {
            if (in.keyHeld) OnPreviewControl(root_, UI_EVENT_KEY_HOLD);
            if (in.keyReleased) OnPreviewControl(root_, UI_EVENT_KEY_UP);
            if (in.wheel == 6) OnPreviewControl(root_, UI_EVENT_WHEEL_UP);
            if (in.wheel == 5) OnPreviewControl(root_, UI_EVENT_WHEEL_DOWN);
        }
    }
    root_->Update();
    UpdatePreview();
    return 0;
}

int CTaskCoordinate::Render() {
    Korvo::CAutoLock lock(GetTaskLock());
    CApp* app = GetApp();
    const int fromConfig = IsFromConfig();
    if (!fromConfig && IsPreviewOn() && applied_) {
        if (CAppModel* model = app ? app->GetModel() : nullptr) model->Render();
    }
    // From the settings the tasks below are drawn where the scene would begin, so the controls
    // land on top of them.
    if (fromConfig) {
        if (app) app->RenderTasksBelow(this);
    } else {
        BeginScene();
    }
    if (root_) root_->Render();
    if (outfitNotice_) outfitNotice_->Render();
    DrawFps();
    return 0;
}

void CTaskCoordinate::Term() {
    CApp* app = GetApp();
    CAppModel* model = app ? app->GetModel() : nullptr;
    FindDuplicates();
    // Every take below the count goes on the model once more, so that an outfit edited while the preview was
    // off is the one stored for the shoot.
    if (root_) {
        // ApplyOutfitToModel works on currentTake_, so the loop borrows it and puts it back
        // afterwards. With two takes it runs for 0 and 1.
        const int current = currentTake_;
        for (int t = 0; t < takeCount_; ++t) {
            currentTake_ = t;
            ApplyOutfitToModel(1);
        }
        currentTake_ = current;
    }
    // modelTake_, not the restored currentTake_, names the take whose outfit the model holds; a
    // value of 1 is stored as take 2.
    if (model) model->StoreTakeCoordinate(static_cast<unsigned>(modelTake_ + 1));
    for (int t = 0; t < takeCount_; ++t) ComputeTakeParameter(t);
    StoreRepeatCounts();
    StoreTakeLocations();
    ReleaseScreen();
    if (app && app->GetAppState()) app->GetAppState()->MarkCostumesSeen();
    if (model) model->ResetTakeCoordinates();
}

// Can be called with nothing built and more than once. The controls go with root_, so the members
// that point into its tree are only cleared, not released; a new control pointer has to be added
// here or it dangles after the release.
void CTaskCoordinate::ReleaseScreen() {
    if (root_) root_->Release();
    root_ = nullptr;
    // The notice is not part of the root's tree, as Update and Render handle it separately, so it
    // is released on its own.
    SafeRelease(outfitNotice_);
    preview_ = nullptr;
    previewPanel_ = nullptr;
    // The preview state outlives the screen, so its pointers into the tree have to be cleared
    // here.
    GetPreviewState().layer = nullptr;
    GetPreviewState().zoomBar = nullptr;
    takePanel_ = locationPanel_ = dressPanel_ = positionPanel_ = wornList_ = nullptr;
    std::fill(std::begin(takeRows_), std::end(takeRows_), nullptr);
    locationBase_ = nullptr;
    std::fill(std::begin(timeButtons_), std::end(timeButtons_), nullptr);
    savedSelection_ = savedDecide_ = nullptr;
    savedDialog_ = nullptr;
    std::fill(std::begin(savedNameRows_), std::end(savedNameRows_), nullptr);
    bottomLeftButton_ = nullptr;
    startDialog_ = outfitMark_ = backgroundBase_ = helpControl_ = nullptr;
    board_ = smallPanel_ = savedOutfitPanel_ = nullptr;
    categoryIcon_ = previewLamp_ = nullptr;
    std::fill(std::begin(buttons_), std::end(buttons_), nullptr);
    itemList_ = nullptr;
    itemBar_ = nullptr;
    designRoller_ = colorRoller_ = nullptr;
    designList_ = colorList_ = nullptr;
    designBar_ = colorBar_ = nullptr;
    smallTitle_ = thumbnail_ = ratingMark_ = textPicture_ = nullptr;
    std::fill(std::begin(stars_), std::end(stars_), nullptr);
    currentInfo_ = nullptr;
    ReleaseCategoryInfos();
    screenResource_.ReleaseTextures();
    screenResource_.ReleaseSounds();
    positionResource_.ReleaseTextures();
    positionResource_.ReleaseSounds();
}

}  // namespace Tavimora
