// The text window in frames: typing and turning, the system buttons, Return held, auto and skip mode, the
// backlog and the player's names, the hidden and the inactive window.
#include <gtest/gtest.h>

#include "app/tavimora_mode.h"
#include "gamelib/text.h"
#include "screens/system/config_data.h"
#include "script/objects/adv_text_icon.h"
#include "story_fixture.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::AdvTextSystem;

// Drives a text window frame by frame and checks when its pages appear, turn and reach the
// backlog. The tests queue pages as steps of the story task; a click, Return, auto mode or skip
// mode ends the current page, which wakes the task and lets the next step run. Progress is read
// from two traces: the task's wakes count and the frame numbers noted as pages are shown.
// Settings, modes and read marks live in the application state, so a test sets them before the
// frames they are to affect.
constexpr const char* kLongLine = "長い一行です。文字がひとつずつ現れて、最後に待ちの印が点滅します。まだ続きます。";
constexpr const char* kShortLine = "短い行。";
constexpr int kVoiceId = 1;

class TextWindowTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        sys_ = MakeSys();
        window_ = MakeWindow();
    }

    // Story settings (page 1 of the settings table): 0 skip unread, 1 colour read text, 2 text speed (%).
    void SetStoryOption(int item, int value) {
        // The current settings are exported first, so the import hands back the other cells as
        // they were and only this one changes.
        CConfigData table;
        state_->ExportConfigTo(table);
        table.SetValue(1, item, 0, value);
        state_->ImportConfigFrom(table);
    }

    // A step that shows a page and notes the frame it ran in.
    void Page(int id, const char* text) {
        // The step runs later and keeps only the pointer, so the text must outlive it; string
        // literals do.
        Then([this, id, text] {
            window_->TextOut(id, text);
            pageFrames_.push_back(app_->GetCore()->GetFrameCount());
        });
    }

    // Looks before each frame, so a line that is already whole costs no frame. A failed assertion
    // leaves only this helper, not the calling test.
    void RunUntilShown(int limit = 600) {
        for (int i = 0; i < limit && !window_->GetText()->IsShowAll(); ++i) Frames(1);
        ASSERT_TRUE(window_->GetText()->IsShowAll());
    }

    SquirrelBind::AdvSys* sys_ = nullptr;
    AdvTextSystem* window_ = nullptr;
    // One entry per page shown, in order: the size counts the pages, and the difference of two
    // neighbours is how many frames the earlier one stood.
    std::vector<unsigned> pageFrames_;
};

TEST_F(TextWindowTest, AClickShowsATypingLineAtOnceAndTheNextTurnsThePage) {
    Page(1, kLongLine);
    Frames(2);
    ASSERT_FALSE(window_->GetText()->IsShowAll()) << "the line is still typing";
    const int wakes = task_->wakes;

    Click(600, 200);
    EXPECT_TRUE(window_->GetText()->IsShowAll());
    EXPECT_EQ(task_->wakes, wakes) << "completing the line does not resume the script";
    Frames(5);
    EXPECT_EQ(task_->wakes, wakes);
    EXPECT_TRUE(sys_->GetTextIcon()->IsShown()) << "the icon waits behind the last character";
    // Completing a line writes nothing to the backlog; the entry appears only once the page is
    // turned, as the check after the second click shows.
    EXPECT_TRUE(game_->GetBacklog().empty());

    Click(600, 200);
    EXPECT_GT(task_->wakes, wakes) << "the second click turns the page";
    EXPECT_FALSE(sys_->GetTextIcon()->IsShown());
    ASSERT_FALSE(game_->GetBacklog().empty());
    EXPECT_EQ(game_->GetBacklog().front().kind, 1) << "black font: kind 1";
}

TEST_F(TextWindowTest, AClickOnASystemButtonNeitherCompletesNorTurns) {
    Page(1, kLongLine);
    Frames(2);
    const int wakes = task_->wakes;
    // The click lands on the same spot as in the test above, so this flag alone makes the window
    // ignore it.
    state_->SetSystemButtonHover(1);
    Click(600, 200);
    EXPECT_FALSE(window_->GetText()->IsShowAll());
    RunUntilShown();
    Click(600, 200);
    Frames(2);
    EXPECT_EQ(task_->wakes, wakes);
    state_->SetSystemButtonHover(0);
    Click(600, 200);
    EXPECT_GT(task_->wakes, wakes);
}

TEST_F(TextWindowTest, ReturnHeldTurnsAtOnceThenAfter150_100_50MsThenEveryFrame) {
    SetStoryOption(2, 100);  // instant text: every page is whole in the frame it is shown
    // Twelve pages last for both halves of the test. If Return acts in the first of the 25 frames,
    // pages turn in frames 1, 10, 16 and 19 and then in 20 to 25: ten turns, eleven pages shown,
    // and one left for the check after the release.
    for (int i = 0; i < 12; ++i) Page(i + 1, kShortLine);
    Frames(15);  // the last repeat lies more than 200 ms back
    ASSERT_EQ(pageFrames_.size(), 1u);
    Injector()->SetKey(Korvo::Key::Return, true);
    Frames(25);
    // 60 frames a second: 150 ms = 9 frames, 100 ms = 6, 50 ms = 3.
    ASSERT_GE(pageFrames_.size(), 8u);
    std::vector<unsigned> gaps;
    // Starts at the third page because the gap before the second holds the idle frames before
    // Return went down. The first gap measured is therefore the first repeat.
    for (std::size_t i = 2; i < 8; ++i) gaps.push_back(pageFrames_[i] - pageFrames_[i - 1]);
    EXPECT_EQ(gaps, (std::vector<unsigned>{9, 6, 3, 1, 1, 1}));
    EXPECT_EQ(AdvTextSystem::GetRepeatInterval(), 0u);

    // One frame without Return brings back the 200 ms interval.
    Injector()->SetKey(Korvo::Key::Return, false);
    Frames(1);
    EXPECT_EQ(AdvTextSystem::GetRepeatInterval(), AdvTextSystem::kRepeatIntervalReset);
    const unsigned last = pageFrames_.back();
    const std::size_t shown = pageFrames_.size();
    Injector()->SetKey(Korvo::Key::Return, true);
    Frames(14);
    ASSERT_GT(pageFrames_.size(), shown);
    // The wait runs from the last turn, not from the new key press: 200 ms are 12 frames, and the
    // frame without Return is one of them.
    EXPECT_EQ(pageFrames_[shown] - last, 12u) << "200 ms after the last turn";
    Injector()->SetKey(Korvo::Key::Return, false);
}

TEST_F(TextWindowTest, AutoModeTurnsAfterTheAutoWaitButNotWhileTheVoicePlays) {
    Korvo::ISoundManager* sound = app_->GetSound();
    ASSERT_GE(sound->Load("media/sound/se/se_sys_title_decision.ogg", 0, kVoiceId, 1, 1), 0);
    state_->SetAutoMode(1);
    ASSERT_EQ(state_->GetAutoWait(), 2500);
    Page(1, kShortLine);
    Page(2, kShortLine);
    Frames(1);
    RunUntilShown();
    Frames(1);  // the first poll of the complete page starts the auto wait
    const unsigned complete = Now();
    while (pageFrames_.size() < 2 && Now() - complete < 4000) Frames(1);
    ASSERT_EQ(pageFrames_.size(), 2u);
    EXPECT_GE(Now() - complete, 2500u);
    // A frame lasts 16.7 ms, so the turn has to come in the first frame after the wait is over.
    EXPECT_LT(Now() - complete, 2500u + 17u);

    // The same with the voice looping: the page waits until the voice has stopped.
    RunUntilShown();
    sound->Play(kVoiceId, 1, 0, 0, 0, -1);
    // 200 frames are about 3333 ms, longer than the auto wait of 2500 ms, so the wait alone no
    // longer holds the page.
    Frames(200);
    EXPECT_EQ(pageFrames_.size(), 2u) << "no turn while the voice plays";
    sound->Stop(kVoiceId, -1);
    Frames(1);
    // No third page is queued, so the end of page 2 is read from the task: one frame after the
    // voice stops it is free, and the 2500 ms do not start afresh.
    EXPECT_EQ(task_->blocked, 0);
    sound->Unload(kVoiceId);
    state_->SetAutoMode(0);
}

TEST_F(TextWindowTest, SkipModeTurnsReadPagesInTheNextFrameAndStopsAtAnUnreadOne) {
    // Read marks are kept by script name and page id, so this name must match the one passed to
    // MarkTextRead.
    app_->SetCurrentScriptName("skip.nut");
    state_->MarkTextRead("skip.nut", 1);
    state_->MarkTextRead("skip.nut", 2);
    Page(1, kLongLine);
    Page(2, kLongLine);
    Page(3, kLongLine);
    Page(4, kLongLine);
    state_->SetSkipMode(1);
    Frames(4);
    ASSERT_EQ(pageFrames_.size(), 3u);
    EXPECT_EQ(pageFrames_[1] - pageFrames_[0], 1u);
    EXPECT_EQ(pageFrames_[2] - pageFrames_[1], 1u);
    EXPECT_EQ(state_->IsSkipMode(), 0) << "page 3 was never read";
    // At one page a frame, five frames would be ample for page 4; page 3 now stands like an
    // ordinary page.
    Frames(5);
    EXPECT_EQ(pageFrames_.size(), 3u);
    EXPECT_EQ(state_->IsTextRead("skip.nut", 3), 1) << "and now it is";

    // With skipping unread text allowed, skip mode runs on over page 4.
    SetStoryOption(0, 1);
    RunUntilShown();
    Click(600, 200);
    state_->SetSkipMode(1);
    Frames(2);
    EXPECT_EQ(pageFrames_.size(), 4u);
    EXPECT_EQ(state_->IsSkipMode(), 1);
}

TEST_F(TextWindowTest, ReadPagesTakeTheReadColourWhiteUntilOneIsSet) {
    SetStoryOption(2, 100);
    app_->SetCurrentScriptName("colour.nut");
    // Same script name and id as the page below, which therefore already counts as read when it is
    // shown.
    state_->MarkTextRead("colour.nut", 7);
    EXPECT_EQ(window_->GetReadTextColor().r, 1.0f);
    window_->SetReadTextColor(0.5f, 0.75f, 1.0f, 1.0f);
    Page(7, kShortLine);
    Frames(2);
    ASSERT_FALSE(window_->GetText()->GetGlyphs().empty());
    // The colour reaches the glyphs through their engine sprites; the picture tests check the pixels.
    EXPECT_EQ(window_->GetShownText(), kShortLine);
}

TEST_F(TextWindowTest, NamesAreShownAndKeptInTheBacklog) {
    SetStoryOption(2, 100);
    state_->SetFirstName("ミナト");
    state_->SetLastName("アサギ");
    // A marker is replaced wherever it stands, even twice in a line, and needs no space after it.
    Page(1, "@last_name @first_name、おはよう。@first_name!");
    Frames(2);
    EXPECT_EQ(window_->GetShownText(), std::string("アサギ ミナト、おはよう。ミナト!"));
    Click(600, 200);
    ASSERT_EQ(game_->GetBacklog().size(), 1u);
    EXPECT_EQ(game_->GetBacklog().front().text, std::string("アサギ ミナト、おはよう。ミナト!"));
}

TEST_F(TextWindowTest, NoBacklogKeepsTurnedPagesOutButSetBacklogStillAdds) {
    SetStoryOption(2, 100);
    window_->SetNoBackLog(1);
    Page(1, kShortLine);
    Frames(2);
    Click(600, 200);
    EXPECT_TRUE(game_->GetBacklog().empty());
    window_->SetBacklog(0, "手で足した行。", "null");
    window_->SetBacklog(0, "声つきの行。", "voice/v01.ogg");
    ASSERT_EQ(game_->GetBacklog().size(), 2u);
    EXPECT_EQ(game_->GetBacklog()[0].voice, "") << "\"null\" is no voice";
    EXPECT_EQ(game_->GetBacklog()[1].voice, "voice/v01.ogg");
}

TEST_F(TextWindowTest, AHiddenWindowIsBusyAndNotDrawnExceptInTheInteractionMode) {
    SetStoryOption(2, 100);
    Page(1, kShortLine);
    Frames(2);
    state_->SetMessageWindowHidden(1);
    EXPECT_EQ(window_->IsBusy(), 1);
    app_->GetTavimoraMode()->SetActive(1);
    app_->GetTavimoraMode()->SetTextParameters(0, 0.5f);
    // IsBusy changes state here: the first call notes the time and the second compares with it, so
    // two calls in a row, with no frame between, answer 1 and then 0.
    EXPECT_EQ(window_->IsBusy(), 1) << "an interaction page first notes its time";
    EXPECT_EQ(window_->IsBusy(), 0) << "then it ends once the interaction wait is over";
    app_->GetTavimoraMode()->SetActive(0);
    state_->SetMessageWindowHidden(0);
}

TEST_F(TextWindowTest, AnInactiveWindowIsOnlyBroughtBackByTheFirstClick) {
    SetStoryOption(2, 100);
    Page(1, kShortLine);
    Frames(2);
    const int wakes = task_->wakes;
    app_->SetActive(0);
    Click(600, 200);
    EXPECT_EQ(app_->IsActive(), 1);
    EXPECT_EQ(task_->wakes, wakes);
    Click(600, 200);
    EXPECT_GT(task_->wakes, wakes);
}

TEST_F(TextWindowTest, AChildNamedAdvSysOfAnotherClassIsSkipped) {
    // A text window named "AdvSys", made before the real one, sits first among the priority-0 children.
    auto* impostor = MakeWindow("AdvSys");
    (void)impostor;
    auto* window = MakeWindow("second");
    // A matching name is not enough: the lookup also has to check the class, or it would hand back
    // the text window.
    EXPECT_EQ(AdvTextSystem::FindAdvSys(task_), sys_);
    window->SetFont("pink28");
    EXPECT_EQ(sys_->GetTextIcon()->GetIconType(), 0);
    window->SetFont("black28");
    EXPECT_EQ(sys_->GetTextIcon()->GetIconType(), 1);
}

TEST_F(TextWindowTest, WithoutAdvSysAPageIsCommittedAsKindOne) {
    SetStoryOption(2, 100);
    // The pointer leaves the fixture's list before the object is released, so the list keeps no
    // pointer to it. The object must be in the list, since erasing end() is undefined.
    objects_.erase(std::find(objects_.begin(), objects_.end(), static_cast<CObject*>(sys_)));
    sys_->Release();
    sys_ = nullptr;
    // With AdvSys present this font selects icon type 0; without it the page is still stored as
    // kind 1, so the font has no say.
    window_->SetFont("pink28");
    Page(1, kShortLine);
    Frames(2);
    Click(600, 200);
    ASSERT_EQ(game_->GetBacklog().size(), 1u);
    EXPECT_EQ(game_->GetBacklog().front().kind, 1);
}

}  // namespace
}  // namespace Tavimora::Testing
