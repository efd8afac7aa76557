// The system and play state inside a running application: start-up reads the files and pre-fills the
// launcher, shutdown writes them, slots are saved and loaded through the restart of the task set, and
// the rules that reach other objects through the application.
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "app/app_state.h"
#include "app/font.h"
#include "app/game_state.h"
#include "app/launcher.h"
#include "app/record_io.h"
#include "app/system_files_format.h"
#include "app_fixture.h"
#include "heroine/costume_database.h"
#include "screens/system/system_tasks.h"
#include "script/squirrel.h"
#include "script/task_adv.h"

namespace Tavimora::Testing {
namespace {

// Does not start the application in SetUp: each test calls Start itself, so that it can first put
// files into the product folder for start-up to read.
class StateApp : public AppFixture {
protected:
    // Writes a record file straight into the product folder, past the application's own saving.
    // The folder is made first because before the first start it need not exist.
    void Put(const std::string& name, const RecordBytes& bytes) {
        std::filesystem::create_directories(home_.ProductFolder());
        std::FILE* f = std::fopen((home_.ProductFolder() / name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Replaces the whole fault list and keeps the other engine options, so an empty list switches
    // the faults off again.
    void InjectFaults(std::vector<std::string> faults) {
        Korvo::EngineOptions options = Korvo::GetEngineOptions();
        options.faults = std::move(faults);
        Korvo::SetEngineOptions(options);
    }
    // Frames until the pending slot load has faded out and asked for the restart.
    void FadeOutForTheLoad() {
        // The limit of 100 frames makes a load that never asks for its restart fail the test
        // instead of hanging it.
        for (int i = 0; i < 100 && !app_->GetAppState()->IsRestartRequested(); ++i) Frames(1);
        ASSERT_EQ(app_->GetAppState()->IsRestartRequested(), 1);
    }
    CAppState* State() { return app_->GetAppState(); }
    CAppGameState* Game() { return app_->GetGameState(); }
};

TEST_F(StateApp, StartUpReadsTheStoredSettingsAndThePreviousGraphics) {
    ConfigDatRecord config;
    config.screenWidth = 1280;
    config.screenHeight = 720;
    config.firstName = "花子";
    config.playTime = 60000;
    Put("config.dat", WriteConfigDat(config));
    const GraphicsDatRecord graphics{30, 8, 0, 1, 1024, 1, 0, 1, 0};
    Put("graphics.dat", WriteGraphicsDat(graphics));
    ASSERT_EQ(Start(), 0);
    const LauncherSettings& launcher = GetLauncherSettings();
    EXPECT_EQ(launcher.configurationExists, 1);
    EXPECT_EQ(launcher.keepPrevious, 1);
    // Entry 4 of the launcher's size list is the one marked for the stored 1280 by 720.
    EXPECT_EQ(launcher.sizes[4], 1);
    EXPECT_EQ(State()->GetScreenSize(), (Korvo::Point2D<int>(1280, 720)));
    EXPECT_EQ(State()->GetFirstName(), "花子");
    EXPECT_EQ(State()->GetGraphics(), graphics);
    // At least, not equal: the running application adds its own time to the stored 60000.
    EXPECT_GE(State()->GetPlayTime(), 60000);
    // The name's glyphs are there to draw it.
    for (int code : State()->GetNameGlyphCodes()) EXPECT_EQ(app_->GetFont()->HasGlyph("black28", code), 1) << code;
}

TEST_F(StateApp, AFirstStartKeepsTheDefaultsAndShutdownWritesTheFiles) {
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(GetLauncherSettings().configurationExists, 0);
    EXPECT_EQ(State()->GetGraphics(), GraphicsDatRecord{});
    State()->SetLastName("山田");
    Frames(30);
    Stop();
    for (const char* name : {"config.dat", "graphics.dat", "read.dat", "mycoordinate.dat", "location.dat",
                             "ending.dat", "client.dat", "motion.dat", "saveindex.dat"}) {
        EXPECT_TRUE(std::filesystem::exists(home_.ProductFolder() / name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(home_.ProductFolder() / "costume.dat"))
        << "the scripts never read the costume state in this run";
    // A separate state without an application knows only what it reads from the disk, so a value
    // that merely stayed in memory cannot pass the checks.
    CAppState back(nullptr);
    ASSERT_EQ(back.Load(), 0);
    EXPECT_EQ(back.GetLastName(), "山田");
    // 30 frames of 16 ms are 480 ms, which must have reached the file at shutdown.
    EXPECT_GE(back.GetPlayTime(), 30 * 16);
}

TEST_F(StateApp, ASlotSaveWritesTheSlotTheIndexAndTheCostumes) {
    ASSERT_EQ(Start(), 0);
    // The costume file is written only once the costume state has been read. Without this call the
    // save would leave no costume.dat, as in the first-start test.
    app_->GetCoordinateParameter()->Load();
    Game()->SetEpisodeName("ep02.png");
    Frames(3);
    ASSERT_EQ(app_->SaveToSlot(3), 0);
    EXPECT_TRUE(std::filesystem::exists(home_.ProductFolder() / "0003" / "save.dat"));
    EXPECT_TRUE(std::filesystem::exists(home_.ProductFolder() / "costume.dat"));
    SaveIndex index;
    app_->GetSaveIndex(index);
    // The count is checked before index[3] is used, because operator[] on a map would itself
    // insert an empty entry.
    ASSERT_EQ(index.count(3), 1u);
    EXPECT_EQ(index[3].slot, 3);
    EXPECT_EQ(index[3].episodePicture, "ep02.png");
    EXPECT_GE(index[3].year, 2000);
    CAppState stored(nullptr);
    ASSERT_EQ(stored.ReadSaveIndexFile(), 0);
    EXPECT_EQ(stored.GetLastSaveSlot(), 3);
    EXPECT_EQ(stored.GetSaveCount(), 1);
}

TEST_F(StateApp, AFailedSlotSaveIsReportedAndKeepsTheOldEntry) {
    ASSERT_EQ(Start(), 0);
    Game()->SetEpisodeName("first.png");
    ASSERT_EQ(app_->SaveToSlot(1), 0);
    Game()->SetEpisodeName("second.png");
    // The failing write is that of the temporary file, before any rename could put it in the place
    // of save.dat. The index must therefore go on listing "first.png" for the slot.
    InjectFaults({"CFileWrite:save.dat.tmp"});
    EXPECT_LT(app_->SaveToSlot(1), 0);
    InjectFaults({});
    SaveIndex index;
    app_->GetSaveIndex(index);
    EXPECT_EQ(index[1].episodePicture, "first.png");
    Game()->SetEpisodeName("third.png");
    State()->SetBgmVolume(40);  // a file only fails where it is written: one whose bytes changed
    InjectFaults({"CFileWrite:config.dat.tmp"});
    EXPECT_LT(app_->SaveToSlot(2), 0) << "a system file that cannot be written fails the save too";
    InjectFaults({});
}

// The sync hook is a plain function, so its count and its answer live in globals, which the test
// sets before it uses them.
int g_folderSyncs = 0;
bool g_folderSyncFails = false;
int CountingSync(const char*) {
    ++g_folderSyncs;
    return g_folderSyncFails ? -1 : 0;
}

TEST_F(StateApp, ASlotSaveSyncsItsTwoFoldersOnceAndFailsWhenOneCannotBe) {
    ASSERT_EQ(Start(), 0);
    app_->GetCoordinateParameter()->Load();
    SetRecordFolderSync(&CountingSync);
    g_folderSyncs = 0;
    g_folderSyncFails = false;
    EXPECT_EQ(app_->SaveToSlot(1), 0);
    // With the costumes loaded, several system files are written in this save. The count stays at
    // 2 because the system folder is synced once for all of them, not once per file.
    EXPECT_EQ(g_folderSyncs, 2) << "the slot's folder and the system folder";
    g_folderSyncFails = true;
    // Changes what the save index holds, because a system file whose bytes are the same is not
    // written again.
    Game()->SetEpisodeName("later.png");
    EXPECT_LT(app_->SaveToSlot(1), 0) << "a save whose folder is not synced is not shown as saved";
    g_folderSyncFails = false;
    SetRecordFolderSync(nullptr);
}

// A save killed just before one of its renames: that file and every later one keep their old contents.
const char* g_killedBefore = nullptr;
bool g_killed = false;
int KilledRename(const char* from, const char* to) {
    // Once a rename matches, g_killed stays set and every later one fails too, as a dead process
    // would make none of them. With "saveindex.dat.tmp", for example, the rename of save.dat still
    // succeeds and the one of the index is the first to fail.
    g_killed = g_killed || std::string(from).ends_with(g_killedBefore);
    if (!g_killed) return std::rename(from, to);
    errno = EIO;
    return -1;
}

// Wherever a slot save is killed, the next start finds the newest whole save ("load latest" loads it): a slot
// the disk holds newer than the save index wins over the index's entry.
TEST_F(StateApp, ASaveKilledAtAnyRenameLeavesTheNewestWholeSaveFound) {
    // Killed at the slot's own file, the second save does not exist, so slot 1 stays the latest
    // and slot 2 is not listed. Killed at the index, the slot file is already in place and newer
    // than the index, so the next start takes it up. That holds for a new slot 2 as well as for
    // slot 1, whose old entry still said "first.png".
    const struct {
        int slot;                  // the second save's
        const char* killedBefore;  // the rename it never made
        int latest;                // the last saved slot the next start finds
        const char* picture;       // the second save's slot as the index lists it (null: not listed)
    } cases[] = {
        {2, "0002/save.dat.tmp", 1, nullptr},
        {2, "saveindex.dat.tmp", 2, "second.png"},
        {1, "saveindex.dat.tmp", 1, "second.png"},
        {2, "costume.dat.tmp", 2, "second.png"},
    };
    namespace fs = std::filesystem;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + c.killedBefore);
        ASSERT_EQ(Start(), 0);
        app_->GetCoordinateParameter()->Load();
        Game()->SetEpisodeName("first.png");
        ASSERT_EQ(app_->SaveToSlot(1), 0);
        // The first save was made some time before the second.
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(home_.ProductFolder()))
            if (e.is_regular_file()) fs::last_write_time(e.path(), e.last_write_time() - std::chrono::seconds(10));
        // Files written from here on carry times about ten seconds later than those of the first
        // save, so there is no doubt which save is newer.
        Game()->SetEpisodeName("second.png");
        g_killedBefore = c.killedBefore;
        g_killed = false;
        SetRecordFileRename(&KilledRename);
        testing::internal::CaptureStderr();
        app_->SaveToSlot(c.slot);
        // The real rename must be back before the next round, whose first save has to succeed.
        SetRecordFileRename(nullptr);

        // Plays the next start while the application still runs. Reading after Stop would prove
        // nothing, because shutdown writes the system files again and would cover up what the
        // killed save left behind.
        CAppState next(nullptr);
        next.Load();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(next.GetLastSaveSlot(), c.latest);
        SaveIndex index;
        next.CopySaveIndex(index);
        // When the second save went to slot 1 itself, "first.png" is rightly gone and the picture
        // check below covers the slot.
        if (c.slot != 1) {
            EXPECT_EQ(index[1].episodePicture, "first.png");
        }
        if (c.picture) {
            EXPECT_EQ(index[c.slot].episodePicture, c.picture);
            EXPECT_EQ(index[c.slot].slot, c.slot);
            // An entry that was rebuilt from the slot file must carry a real date too, not a zero
            // year.
            EXPECT_GE(index[c.slot].year, 2000);
        } else {
            EXPECT_EQ(index.count(c.slot), 0u);
        }
        Stop();
        // Removed only after Stop, which writes files into this folder. The next round must begin
        // with no saves at all.
        fs::remove_all(home_.ProductFolder());
    }
}

TEST_F(StateApp, ASlotLoadFadesRestartsAndResumes) {
    ASSERT_EQ(Start(), 0);
    Game()->AddBacklogText(0, "保存した文", "v1");
    // Only the name is registered here. The value 9 is set afterwards, so it has to be picked up
    // when the slot is saved.
    Game()->AddScriptIntegerValue("day");
    app_->GetSquirrel()->SetIntegerValue("day", 9);
    Game()->SetParameter_Active(12);
    app_->SetCurrentScriptName("ep04");
    ASSERT_EQ(app_->SaveToSlot(5), 0);
    Game()->BeginGame();
    // Makes the memory differ from the slot, so that the 12 seen after the restart can only come
    // from the file.
    Game()->SetParameter_Active(1);

    ASSERT_EQ(app_->LoadFromSlot(5), 0);
    EXPECT_EQ(app_->IsSlotLoadPending(), 1);
    EXPECT_EQ(Game()->GetParameter_Active(), 1) << "nothing is read before the restart";
    FadeOutForTheLoad();
    // The slot is read here, not in LoadFromSlot, which only leaves a pending request. Parameters,
    // backlog and the script to resume are back as soon as Reset returns.
    ASSERT_EQ(app_->Reset(), 0);
    EXPECT_EQ(app_->IsSlotLoadPending(), 0);
    EXPECT_EQ(State()->IsContinueGame(), 1);
    EXPECT_EQ(Game()->GetParameter_Active(), 12);
    ASSERT_EQ(Game()->GetBacklog().size(), 1u);
    EXPECT_EQ(Game()->GetResumeScript(), "ep04");

    // Zeroed after the restart, so the 9 read below must be put back by the steps that follow, in
    // which ADV is pushed and ContinueGame resumes the story.
    app_->GetSquirrel()->SetIntegerValue("day", 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    Game()->ContinueGame();
    int day = 0;
    app_->GetSquirrel()->GetIntegerValue("day", day);
    EXPECT_EQ(day, 9);
    EXPECT_EQ(State()->IsContinueGame(), 0);
    auto* adv = dynamic_cast<CTaskAdv*>(app_->FindTask("ADV"));
    ASSERT_NE(adv, nullptr);
    EXPECT_EQ(adv->GetNextScript(), "ep04");
}

TEST_F(StateApp, ADamagedSlotIsNotResumed) {
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(app_->SaveToSlot(2), 0);
    const std::filesystem::path save = home_.ProductFolder() / "0002" / "save.dat";
    // Cuts the last three bytes off, so that the record ends too early.
    std::filesystem::resize_file(save, std::filesystem::file_size(save) - 3);
    // Set after the save, so the file does not hold it: a load that took even part of the file
    // could replace the 42.
    Game()->SetParameter_Mainstream(42);
    testing::internal::CaptureStderr();
    app_->LoadFromSlot(2);
    // The damaged slot still fades out and asks for the restart, because its contents are not
    // looked at until Reset.
    FadeOutForTheLoad();
    app_->Reset();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("save.dat"), std::string::npos) << err;
    EXPECT_EQ(State()->IsContinueGame(), 0);
    EXPECT_EQ(Game()->GetParameter_Mainstream(), 42) << "nothing of the damaged file was taken";
    // The damaged file is put aside under another name, not deleted.
    EXPECT_TRUE(std::filesystem::exists(home_.ProductFolder() / "0002" / "save.dat.bad"));
}

TEST_F(StateApp, SkipAndAutoModeHoldOnlyInTheAdventure) {
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    // Skipping is refused only when the text on screen is unread and the setting does not allow
    // skipping unread text. So {0, 1} gives 0, while {0, 0} and {1, 1} give 1.
    const struct {
        int skipUnread, unreadShown, expected;
    } cases[] = {{0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const auto& c : cases) {
        CConfigData table;
        State()->ExportConfigTo(table);
        // This cell holds whether unread text may be skipped. The table is exported first so that
        // the other settings come back unchanged from the import.
        table.SetValue(1, 0, 0, c.skipUnread);
        State()->ImportConfigFrom(table);
        // Turns off what the round before left on, so each row tests a fresh request.
        State()->SetSkipMode(0);
        State()->SetUnreadTextShown(c.unreadShown);
        State()->SetSkipMode(1);
        EXPECT_EQ(State()->IsSkipMode(), c.expected);
    }
    State()->SetAutoMode(1);
    EXPECT_EQ(State()->IsAutoMode(), 1);
    State()->SetSkipLock(1);
    // The last row left skip mode on, so the 0 comes from the lock alone.
    EXPECT_EQ(State()->IsSkipMode(), 0);
    app_->PushTask("MENU");
    // The lock is lifted first, so that only the task on top can be the reason why auto mode is
    // refused.
    State()->SetSkipLock(0);
    State()->SetAutoMode(1);
    EXPECT_EQ(State()->IsAutoMode(), 0) << "not while another task is on top";
}

TEST_F(StateApp, ThePositionChartFollowsTheHeroinesParameters) {
    ASSERT_EQ(Start(), 0);
    const Korvo::Vector2D origin(100, 50);
    // With all parameters at 0 the point lies 167 right of and below the origin: 100 + 167 = 267
    // and 50 + 167 = 217. A parameter of 1000 moves it by 151, Subculture to the right (267 + 151
    // = 418) and Active up (217 - 151 = 66). 5000 gives the same 418, so the point stops at that
    // edge.
    const struct {
        int m, s, a, p, gainS;
        float x, y;
    } cases[] = {
        {0, 0, 0, 0, 0, 267, 217},
        {0, 1000, 0, 0, 0, 418, 217},
        {0, 0, 1000, 0, 0, 267, 66},
        {0, 500, 0, 0, 500, 418, 217},
        {0, 5000, 0, 0, 0, 418, 217},
    };
    for (const auto& c : cases) {
        Game()->SetParameter_Mainstream(c.m);
        Game()->SetParameter_Subculture(c.s);
        Game()->SetParameter_Active(c.a);
        Game()->SetParameter_Passive(c.p);
        // The take's gain counts on top of the stored parameter: 500 + 500 lands where 1000 does.
        // It is set in every round, so no gain is carried into the next row.
        Game()->SetTakeParameter(2, 0, c.gainS, 0, 0, 0, 0, 0, 0, 0);
        const Korvo::Vector2D point = State()->CalcPositionPoint(origin);
        EXPECT_NEAR(point.x, c.x, 1e-3);
        EXPECT_NEAR(point.y, c.y, 1e-3);
    }
}

TEST_F(StateApp, OutfitsAskTheCostumeDatabase) {
    ASSERT_EQ(Start(), 0);
    CAppCoordianteParameter* db = app_->GetCoordinateParameter();
    // Registered from the outside in: the costume, then a design under it, then that design
    // enabled. The three calls must give the same first two names to meet the same entry.
    db->AddCostumeParameter("41スキン", "0020_こんがり小麦色", "skin_tan");
    db->AddCostumeParameterDesign("41スキン", "0020_こんがり小麦色", "skin_tan_a");
    db->EnableDesign("41スキン", "0020_こんがり小麦色", "skin_tan_a");
    ASSERT_EQ(State()->SaveMyCoordinate(1, {}, "media/skin_hiyake_00_b"), 1);
    std::string model, texture;
    EXPECT_EQ(State()->GetMyCoordinatePart(1, 2, model, texture), 0);
    // The outfit was saved with no worn parts, so this part comes from the skin. The registered
    // costume name serves as both folder and file name of the model, and the texture is the string
    // given to SaveMyCoordinate.
    EXPECT_EQ(model, "media/3d/st/lumira/coordinate/skin_tan/skin_tan.mdl");
    EXPECT_EQ(texture, "media/skin_hiyake_00_b");

    // An extra costume that allows none of the clothing kinds cannot be kept as an outfit.
    db->SetCoordinateRule("ex_dress", "31ヘア", 1);
    // The rule is kept under "ex_dress" while the worn part is called "ex_dress.mdl", so the two
    // must meet without the extension.
    const std::map<int, PartRecord> worn{{9, {1, "ex_dress.mdl", "media/3d/ex/ex_dress/ex_dress.mdl", ""}}};
    EXPECT_EQ(State()->SaveMyCoordinate(1, worn, "other"), 0);
    EXPECT_EQ(State()->GetMyCoordinatePart(1, 2, model, texture), 0);
    EXPECT_EQ(texture, "media/skin_hiyake_00_b") << "the slot keeps its outfit";
    // One allowed clothing kind is enough: the very same outfit is now accepted, where hair alone
    // was not.
    db->SetCoordinateRule("ex_dress", "12トップス", 1);
    EXPECT_EQ(State()->SaveMyCoordinate(1, worn, "other"), 1);
}

TEST_F(StateApp, TheSettingsScreensPresetButtonsGiveTheStartUpPresets) {
    ASSERT_EQ(Start(), 0);
    auto* config = dynamic_cast<CTaskConfig*>(app_->FindTask("CONFIG"));
    ASSERT_NE(config, nullptr);
    // Whole records are compared, so a field that a preset fails to set and that keeps a different
    // value from the round before fails its row.
    const struct {
        int kind;
        GraphicsDatRecord graphics;
    } cases[] = {
        {3, {60, 2, 0, 0, 256, 0, 0, 0, 1}},
        {4, {60, 2, 1, 2, 512, 1, 0, 4, 1}},
        {5, {60, 4, 1, 2, 2048, 1, 1, 2, 1}},
        {6, {60, 8, 1, 1, 2048, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // The order matters: the current settings are exported, the preset changes that copy, and
        // only the import brings the result into the graphics that GetGraphics returns.
        State()->ExportConfig();
        State()->SetConfigGraphicsPreset(c.kind);
        State()->ImportConfig();
        EXPECT_EQ(State()->GetGraphics(), c.graphics) << c.kind;
    }
}

}  // namespace
}  // namespace Tavimora::Testing
