// The set of a shoot: stage and background models, the heroine and the target box, the heroine's motion
// lists, and the music and sound effects.
#include <cstdio>

#include "app/app.h"
#include "app/app_state.h"
#include "app/game_state.h"
#include "fps/task_fps.h"
#include "gamelib/model.h"
#include "gamelib/sound.h"
#include "heroine/app_model.h"

namespace Tavimora {

namespace {

// LoadSounds passes file and voices to CreateSound and stores the result in seTable_ under name,
// the key that FindSE looks up later.
struct SeRow {
    const char* name;
    const char* file;
    int voices;
};

// Names must stay as spelled here, odd spellings included, because FindSE compares them exactly
// and PlaySE is silent on a miss. They must also be unique, since a second row of the same name
// would overwrite the first pointer in seTable_ without releasing it. One row that cannot be
// loaded makes LoadSounds fail as a whole.
const SeRow kSeTable[] = {
    {"tension_up", "media/sound/se/se_sys_melody_get_love.ogg", 1},
    {"tension_down", "media/sound/se/se_sys_melody_lost_love.ogg", 1},
    {"zoom", "media/sound/se/se_camera_zoom01b.ogg", 2},
    {"ringcomand_appear", "media/sound/se/se_camera_zoom02a.ogg", 3},
    {"target_lock", "media/sound/se/se_camera_pint.ogg", 10},
    {"good_shot", "media/sound/se/se_sys_target_hit.ogg", 5},
    {"bad_shot", "media/sound/se/se_sys_target_miss.ogg", 5},
    {"shot_subtarget", "media/sound/se/se_sys_target_sub.ogg", 5},
    {"combo10", "media/sound/se/se_sys_combo01.ogg", 1},
    {"combo100_10", "media/sound/se/se_sys_combo02.ogg", 1},
    {"timecount", "media/sound/se/se_sys_timecount.ogg", 5},
    {"fps_end", "media/sound/se/se_sys_number_count02c.ogg", 1},
    {"novital", "media/sound/se/se_sys_melody_dead.ogg", 1},
    {"judgetext", "media/sound/se/se_sys_result_expression.ogg", 5},
    {"resultscore", "media/sound/se/se_sys_number_count01b.ogg", 10},
    {"good_result", "media/sound/se/se_sys_melody_result.ogg", 1},
    {"command_select", "media/sound/se/se_sys_selectr_move.ogg", 5},
    {"command_decice", "media/sound/se/se_sys_select_decision.ogg", 1},
    {"popupwindow_open", "media/sound/se/se_sys_window_open02.ogg", 1},
    {"popupwindow_close", "media/sound/se/se_sys_window_close02.ogg", 1},
    {"cancel", "media/sound/se/se_sys_title_cancel.ogg", 1},
    {"select", "media/sound/se/se_sys_title_move.ogg", 5},
    {"decide", "media/sound/se/se_sys_title_decision.ogg", 1},
    {"bonus_in", "media/sound/se/se_sys_bonus_in.ogg", 1},
    {"get_item", "media/sound/se/se_sys_target_sub_get02.ogg", 5},
};

// Indexed by the app state's shutter number less one, so 1 plays the first entry and 6 the last.
// Reordering changes what a chosen number plays, and a new entry also needs the upper bound in
// LoadSounds raised.
const char* const kShutters[] = {
    "media/sound/se/se_camera_shutter01c.ogg", "media/sound/se/se_camera_shutter01a.ogg",
    "media/sound/se/se_camera_shutter01b.ogg", "media/sound/se/se_camera_shutter01d.ogg",
    "media/sound/se/se_camera_shutter01e.ogg", "media/you/camera/camera.wav",
};

}  // namespace

// --- stage set-up ----------------------------------------------------------------------------------

void CTaskFPS::AddCommonBGModel(const std::string& file) { commonFiles_.push_back(file); }

// The model argument has to be the same string that AddCommonBGModel received, since
// FindCommonModel matches on it. emplace does not overwrite, so a second call for the same model
// leaves the earlier record as it was.
void CTaskFPS::AddCommonBGMotion(const std::string& model, const std::string& file, const std::string& motion) {
    MotionRecord record;
    record.file = file;
    record.motionName = motion;
    commonMotions_.emplace(model, record);
}

void CTaskFPS::AddExclusiveBGModel(int level, int pose, const std::string& file) {
    // A level or pose outside the table is ignored without a message. A file listed twice for a
    // cell is loaded once, because LoadStageModels skips names the cell already holds.
    if (ValidCell(level, pose)) Cell(level, pose).bgFiles.push_back(file);
}

void CTaskFPS::AddExclusiveBGMotion(int level, int pose, const std::string& model, const std::string& file,
                                    const std::string& motion) {
    if (!ValidCell(level, pose)) return;
    MotionRecord record;
    record.file = file;
    record.motionName = motion;
    // Records of one model keep their order of arrival, which ApplyExclusiveBGMotions takes as the
    // playing order, so the motion meant to loop has to be added last.
    Cell(level, pose).bgMotions[model].push_back(record);
}

void CTaskFPS::AddBreakBGModel(const std::string& file) { breakFiles_.push_back(file); }

void CTaskFPS::AddBreakBGMotion(const std::string& model, const std::string& file, const std::string& motion) {
    MotionRecord record;
    record.file = file;
    record.motionName = motion;
    // LoadMotions passes over these records when the model is not among the loaded break models.
    breakMotions_[model].push_back(record);
}

// Replaces the default scale given to LoadBackground. It is read while a model is being loaded, so
// it has to be set before LoadStageModels, and a second value for the same model does not replace
// the first.
void CTaskFPS::SetBGModelScale(const std::string& model, float scale) { bgScales_.emplace(model, scale); }

void CTaskFPS::AddColorUVAnimation(const std::string& model, const std::string& mesh, const std::string& texture,
                                   float u, float v) {
    // Held here until LoadBackground has the model, when ApplyScrolls hands it over. A model that
    // is already loaded is not touched.
    colourScrolls_.emplace(model, ScrollEntry{mesh, texture, u, v});
}

void CTaskFPS::AddBumpUVAnimation(const std::string& model, const std::string& mesh, const std::string& texture,
                                  float u, float v) {
    // Kept apart from the colour entries, so one model can have a scroll of both kinds.
    bumpScrolls_.emplace(model, ScrollEntry{mesh, texture, u, v});
}

// Empties the lists of names but not the loaded models, which stay until LoadStageModels or
// ReleaseStage releases them. The break set, the camera sets and the collision file names are left
// as they are.
void CTaskFPS::ClearBG() {
    commonFiles_.clear();
    commonMotions_.clear();
    for (auto& row : situations_)
        for (Situation& cell : row) {
            cell.bgFiles.clear();
            cell.bgMotions.clear();
        }
}

// The pointer is borrowed from commonModels_ and must not be released by the caller. Null means
// that no common model was loaded under this file.
CFpsModel* CTaskFPS::FindCommonModel(const std::string& file) const {
    const auto it = commonModels_.find(file);
    return it == commonModels_.end() ? nullptr : it->second;
}

void CTaskFPS::ApplyScrolls(const std::string& file, CFpsModel* model) {
    // The scrolls are set on the inner model, which has to exist first, so LoadBackground calls
    // this after a successful load.
    if (!model->GetModel()) return;
    if (const auto it = colourScrolls_.find(file); it != colourScrolls_.end())
        model->GetModel()->AnimColorUV(it->second.mesh, it->second.texture, {it->second.u, it->second.v});
    if (const auto it = bumpScrolls_.find(file); it != bumpScrolls_.end())
        model->GetModel()->AnimBumpUV(it->second.mesh, it->second.texture, {it->second.u, it->second.v});
}

// Returns an object even when the load fails, and the caller owns it. Callers put it in their map
// first and then test its scene model, so a failed one is still released together with the others.
CFpsModel* CTaskFPS::LoadBackground(const std::string& file, float defaultScale) {
    auto* model = new CFpsModel(GetApp());
    if (model->Load(file, 0) < 0) {
        std::fprintf(stderr, "FPS: the stage model \"%s\" cannot be loaded\n", Os::ConsoleText(file).c_str());
        return model;
    }
    const auto scale = bgScales_.find(file);
    // A scale set for this file wins over the default, also where the default is the small one
    // used for some break models.
    const float s = scale != bgScales_.end() ? scale->second : defaultScale;
    model->Scale(s, s, s, 0, 0, 0);
    ApplyScrolls(file, model);
    return model;
}

// Drops the set-up lists along with the models, so a following stage has to be described again
// before LoadStageModels can load it. Cell heroine motions are not cleared here; ClearMotion does
// that.
void CTaskFPS::ReleaseStage() {
    for (auto& [file, model] : commonModels_) model->Release();
    commonModels_.clear();
    SafeRelease(commonCollision_);
    for (auto& row : situations_)
        for (Situation& cell : row) {
            for (auto& [file, model] : cell.bgModels) model->Release();
            cell.bgModels.clear();
            SafeRelease(cell.collision);
            cell.collisionFile.clear();
            cell.bgFiles.clear();
            cell.bgMotions.clear();
        }
    commonFiles_.clear();
    commonMotions_.clear();
    for (auto& [file, model] : breakModels_) model->Release();
    breakModels_.clear();
    breakFiles_.clear();
    breakMotions_.clear();
    commonCollisionFile_.clear();
    // Files, models and motions of a camera set are emptied together, since StartCameraSet pairs
    // the first model with the first motion.
    for (CameraMotionSet& set : cameraSets_) {
        for (CFpsModel* model : set.models) model->Release();
        set.models.clear();
        set.files.clear();
        set.motions.clear();
        set.index = 0;
    }
    SafeRelease(targetBox_);
    SafeRelease(heroine_);
}

// Can be called again for the same lists, because old models are released before new ones take
// their place. It stops at the first failure with -1 and leaves what it has loaded in the members,
// where ReleaseStage or another call releases it. It has to succeed before LoadMotions, which
// loads into these models.
int CTaskFPS::LoadStageModels() {
    CApp* app = GetApp();
    for (auto& [file, model] : commonModels_) model->Release();
    commonModels_.clear();
    for (const std::string& file : commonFiles_) {
        // Loading a repeated name again would overwrite the pointer in the map and lose the first
        // object.
        if (commonModels_.count(file)) continue;
        CFpsModel* model = LoadBackground(file, 0.1f);
        // Stored before the test below, so that a model which failed is still released with the
        // map.
        commonModels_[file] = model;
        if (!model->GetModel() || !model->GetSceneModel()) return -1;
    }
    // An empty file name counts as success and loads nothing, so a stage or a cell may go without
    // a collision model.
    auto loadCollision = [&](const std::string& file, CFpsModel*& slot) {
        SafeRelease(slot);
        if (file.empty()) return 0;
        slot = new CFpsModel(app);
        if (slot->Load(file, 0) < 0) {
            std::fprintf(stderr, "FPS: the collision model \"%s\" cannot be loaded\n", Os::ConsoleText(file).c_str());
            return -1;
        }
        slot->Scale(0.1f, 0.1f, 0.1f, 0, 0, 0);
        // The collision models are moved by UpdateStageModels but do not appear in
        // RenderStageModels.
        if (Korvo::ISceneModel* scene = slot->GetSceneModel()) scene->SetModelFlags(0, 0);
        return 0;
    };
    if (loadCollision(commonCollisionFile_, commonCollision_) < 0) return -1;
    // The old cell models are released in this first pass, together with the new collision models,
    // so the next pass starts from empty maps.
    for (auto& row : situations_)
        for (Situation& cell : row) {
            for (auto& [file, model] : cell.bgModels) model->Release();
            cell.bgModels.clear();
            if (loadCollision(cell.collisionFile, cell.collision) < 0) return -1;
        }
    for (auto& row : situations_)
        for (Situation& cell : row)
            for (const std::string& file : cell.bgFiles) {
                // The check covers this cell alone. A file listed in two cells is loaded once for
                // each of them, as each cell owns its models.
                if (cell.bgModels.count(file)) continue;
                CFpsModel* model = LoadBackground(file, 0.1f);
                cell.bgModels[file] = model;
                if (!model->GetSceneModel()) return -1;
            }
    for (auto& [file, model] : breakModels_) model->Release();
    breakModels_.clear();
    for (const std::string& file : breakFiles_) {
        if (breakModels_.count(file)) continue;
        // A file with "drink" anywhere in its name defaults to a tenth of the usual scale: a
        // height of 200 units ends up as 2 instead of 20. A scale from SetBGModelScale replaces
        // either default.
        CFpsModel* model = LoadBackground(file, file.find("drink") != std::string::npos ? 0.01f : 0.1f);
        breakModels_[file] = model;
        if (!model->GetSceneModel()) return -1;
    }
    SafeRelease(heroine_);
    heroine_ = new CFpsModel(app);
    // The inner model is tested as well as the result, because the next step uses it without a
    // check.
    if (heroine_->Load("st/lumira/lumira_base.mdl", 1) < 0 || !heroine_->GetModel()) {
        std::fprintf(stderr, "FPS: the heroine cannot be loaded\n");
        return -1;
    }
    heroine_->GetModel()->SwitchMotion(1);
    heroine_->Scale(0.01f, 0.01f, 0.01f, 0, 0, 0);
    if (!specialMode_ && app && app->GetModel()) app->GetModel()->ChangeToTakeCoordinate(unsigned(takeNum_));
    // Hides the guitar from the start; ApplyHeroineMotion shows it again for level 4 and hides it
    // for the other levels.
    if (Korvo::ISceneModel* scene = heroine_->GetSceneModel()) scene->SetPartVisibleByFile(kGuitar, nullptr, 0);
    SafeRelease(targetBox_);
    targetBox_ = new CFpsModel(app);
    if (targetBox_->Load("fps/target_box.mdl", 0) < 0) {
        std::fprintf(stderr, "FPS: the target box cannot be loaded\n");
        return -1;
    }
    targetBox_->Scale(0.01f, 0.01f, 0.01f, 0, 0, 0);
    // Models are pushed in the order of set.files, so both lists share an index. The object goes
    // into the list before it is loaded, which keeps it releasable if the load fails.
    for (CameraMotionSet& set : cameraSets_) {
        set.index = 0;
        for (CFpsModel* model : set.models) model->Release();
        set.models.clear();
        for (const std::string& file : set.files) {
            auto* model = new CFpsModel(app);
            set.models.push_back(model);
            if (model->Load(file, 0) < 0) {
                std::fprintf(stderr, "FPS: the camera model \"%s\" cannot be loaded\n", Os::ConsoleText(file).c_str());
                return -1;
            }
        }
    }
    return 0;
}

// Plays motions by name, so LoadMotions must have loaded their files first. An entry whose model
// is not loaded is skipped, and the others start as loops.
void CTaskFPS::ApplyCommonBGMotions() {
    for (auto& [file, record] : commonMotions_)
        if (CFpsModel* model = FindCommonModel(file)) {
            model->SetMotion(record.motionName, 1);
            model->SwitchMotion();
        }
}

// Works on the cell given by level_ and pose_, not on arguments, so a caller has to set both
// before.
void CTaskFPS::ApplyExclusiveBGMotions() {
    Situation& cell = Cell(level_, pose_);
    for (auto& [file, records] : cell.bgMotions) {
        const auto it = cell.bgModels.find(file);
        if (it == cell.bgModels.end()) continue;
        for (size_t i = 0; i < records.size(); ++i) {
            // Just the last record loops. Three records get the flags 0, 0, 1 and run through the
            // first two once before repeating the third; a single record is both first and last
            // and loops at once.
            const int loop = i + 1 == records.size() ? 1 : 0;
            if (i == 0) {
                it->second->SetMotion(records[i].motionName, loop);
            } else {
                // Later records are appended behind the first, as SetMotion would replace the list
                // instead of extending it.
                it->second->AddMotion(records[i].motionName, loop, -1);
            }
            it->second->SwitchMotion();
        }
    }
}

void CTaskFPS::UpdateStageModels() {
    // In the break PlaceBreakSet takes over, and the common models are not updated from here.
    if (state_ == kStateBreak) {
        PlaceBreakSet();
    } else {
        for (auto& [file, model] : commonModels_) model->UpdateTransform();
    }
    const bool live = state_ == kStatePlay || state_ == kStateCommand || state_ == kStateCommandChange;
    const bool opening = state_ == kStateOpening || state_ == kStateReady;
    // This choice of cell has to match the one in RenderStageModels; otherwise models would be
    // drawn without having been updated.
    if (live || state_ == kStateBonusIn || level_ == 4) {
        for (auto& [file, model] : Cell(level_, pose_).bgModels) model->UpdateTransform();
    } else if (opening) {
        // The opening and ready phases show the cell for level 1, pose 1, the same one EnterReady
        // resets the camera to.
        for (auto& [file, model] : Cell(1, 1).bgModels) model->UpdateTransform();
    }
    if (heroine_ && heroine_->GetModel()) {
        // The rate falls as the zoom rises: 1.0 at zoom rate 0, 0.6 at 0.5 and 0.2 at 1.
        heroine_->GetModel()->SetFocusEyeRate(1.0f - 0.8f * GetZoomRate());
        heroine_->UpdateTransform();
    }
    // The target box and the collision models move just in these two states, which leaves out
    // kStateCommandChange although the background is live there too.
    if (state_ == kStatePlay || state_ == kStateCommand) {
        if (targetBox_) targetBox_->UpdateTransform();
        UpdateEyeFocus(1, 0);
        if (commonCollision_) commonCollision_->UpdateTransform();
        if (CFpsModel* c = Cell(level_, pose_).collision) c->UpdateTransform();
    }
    CheckBonusEnd();
    // The light follows the heroine.
    if (Korvo::ISceneModel* scene = heroine_ ? heroine_->GetSceneModel() : nullptr)
        if (Korvo::ISceneNode* spine = scene->FindNode("Bip01Spine"))
            if (CAppGameState* game = GetApp() ? GetApp()->GetGameState() : nullptr)
                game->SetLightTarget(spine->GetMatrix().GetPosition());
}

// The heroine is drawn in whatever state the take is in. The chain below then picks one background
// set, with level 4 tested before the break, so at level 4 the break models are not drawn.
void CTaskFPS::RenderStageModels() {
    if (heroine_) heroine_->Render();
    const bool live = state_ == kStatePlay || state_ == kStateCommand || state_ == kStateCommandChange;
    if (live || state_ == kStateBonusIn || level_ == 4) {
        for (auto& [file, model] : Cell(level_, pose_).bgModels) model->Render();
    } else if (state_ == kStateOpening || state_ == kStateReady) {
        for (auto& [file, model] : Cell(1, 1).bgModels) model->Render();
    } else if (state_ == kStateBreak) {
        for (auto& [file, model] : breakModels_) model->Render();
    }
    // Level 4 shows its own cell without the common stage.
    if (level_ != 4)
        for (auto& [file, model] : commonModels_) model->Render();
}

// --- heroine motion lists ----------------------------------------------------------------------------

void CTaskFPS::AddMotion(int level, int pose, const std::string& key, const std::string& heroineFile,
                         const std::string& boxFile, int loop) {
    if (!ValidCell(level, pose)) return;
    HeroineMotionTable& table = Cell(level, pose).motions;
    // The order in which keys first appear is kept beside the lists because free mode selects a
    // key by position. The test has to come before lists[key], which creates the entry.
    if (!table.lists.count(key)) table.keyOrder.push_back(key);
    MotionRecord record;
    record.file = heroineFile;
    record.secondFile = boxFile;
    // Here the value is the loop flag, and ApplyHeroineMotion applies it to the heroine's and the
    // box's motion alike.
    record.value = loop;
    table.lists[key].push_back(record);
}

void CTaskFPS::ClearMotion(int level, int pose) {
    if (!ValidCell(level, pose)) return;
    // Replacing the whole table drops the key order and the lists together; a key left in the
    // order without a list would make the lookup in ApplyHeroineMotion throw.
    Cell(level, pose).motions = HeroineMotionTable();
}

// The key is also the voice file that EnterReady plays with the list. The value is not a loop flag
// here: EnterReady passes it as the last argument of AddMotion for the second and later records.
void CTaskFPS::AddReadyMotion(const std::string& key, const std::string& file, int value) {
    MotionRecord record;
    record.file = file;
    record.value = value;
    readyMotions_[key].push_back(record);
}

// Appended after whichever ready list is drawn. The motion name comes from the caller, so
// LoadMotions loads the file without reading a name back from it.
void CTaskFPS::SetReadySecondMotion(const std::string& file, const std::string& motion) {
    secondReady_.file = file;
    secondReady_.motionName = motion;
}

namespace {

// Shared by the level-up, finish, game-over and rank lists; value2 stays 0 except for the rank
// motions.
void Append(std::vector<MotionRecord>& list, const std::string& file, int value, int value2 = 0) {
    MotionRecord record;
    record.file = file;
    record.value = value;
    record.value2 = value2;
    list.push_back(record);
}

}  // namespace

void CTaskFPS::AddLevelUpMotion(const std::string& file, int value) { Append(levelUpMotions_, file, value); }
void CTaskFPS::AddFinishedMotion(const std::string& file, int value) { Append(finishedMotions_, file, value); }
void CTaskFPS::AddGameOverMotion(const std::string& file, int value) { Append(gameOverMotions_, file, value); }
void CTaskFPS::AddResultRankMotion(const std::string& rank, const std::string& file, int value, int value2) {
    Append(rankMotions_[rank], file, value, value2);
}

// Loads the files of the lists into the heroine, the target box and the stage models, and fills in
// the names by which motions are played later. LoadStageModels has to come first. The first
// failure of a required motion ends it with -1.
int CTaskFPS::LoadMotions() {
    pose_ = 1;
    motionType_ = 0;
    // Loads one file and writes the motion's name into the reference passed as name, which is a
    // field of the record itself. SetMotion and AddMotion depend on that field, so a record that
    // skipped this step would have no name to play.
    auto load = [&](CFpsModel* model, MotionRecord& record, const std::string& file, std::string& name) {
        if (!model || model->LoadMotion(file) < 0) {
            std::fprintf(stderr, "FPS: the motion \"%s\" cannot be loaded\n", Os::ConsoleText(file).c_str());
            return false;
        }
        // LoadMotion takes the path as listed, while GetMotionName wants it with the media/3d/
        // prefix. EraseMotions uses the same prefixed form.
        model->GetModel()->GetMotionName("media/3d/" + file, name);
        (void)record;
        return true;
    };
    for (int level = 1; level <= kLevels; ++level)
        for (int pose = 1; pose <= kPoses; ++pose) {
            Situation& cell = Cell(level, pose);
            for (const std::string& key : cell.motions.keyOrder)
                for (MotionRecord& record : cell.motions.lists[key]) {
                    // The first file name that matches settles the type, starting at level 1, pose
                    // 1 and following the key order. If the first match is a name ending in b.anm
                    // the type is 2, and later files no longer change it.
                    if (motionType_ == 0) {
                        if (record.file.find("a.anm") != std::string::npos) motionType_ = 1;
                        else if (record.file.find("b.anm") != std::string::npos) motionType_ = 2;
                        else if (record.file.find("c.anm") != std::string::npos) motionType_ = 3;
                    }
                    if (!load(heroine_, record, record.file, record.motionName)) return -1;
                    // A box motion is optional, but one that is named must load.
                    if (!record.secondFile.empty() &&
                        !load(targetBox_, record, record.secondFile, record.secondMotionName))
                        return -1;
                }
            for (auto& [file, records] : cell.bgMotions) {
                const auto it = cell.bgModels.find(file);
                for (MotionRecord& record : records)
                    if (it == cell.bgModels.end() || it->second->LoadMotion(record.file) < 0) {
                        std::fprintf(stderr, "FPS: the stage motion \"%s\" cannot be loaded\n",
                                     Os::ConsoleText(record.file).c_str());
                        return -1;
                    }
            }
        }
    // No file name carried one of the three endings, so the first type applies.
    if (motionType_ == 0) motionType_ = 1;
    // Common and break motions are optional in effect: a missing model is passed over and the
    // result of the load does not end the take.
    for (auto& [file, record] : commonMotions_)
        if (CFpsModel* model = FindCommonModel(file)) model->LoadMotion(record.file);
    for (auto& [file, records] : breakMotions_)
        if (const auto it = breakModels_.find(file); it != breakModels_.end())
            for (MotionRecord& record : records) it->second->LoadMotion(record.file);
    for (auto& [key, list] : readyMotions_)
        for (MotionRecord& record : list)
            if (!load(heroine_, record, record.file, record.motionName)) return -1;
    if (!secondReady_.file.empty() && heroine_->LoadMotion(secondReady_.file) < 0) {
        std::fprintf(stderr, "FPS: the motion \"%s\" cannot be loaded\n", Os::ConsoleText(secondReady_.file).c_str());
        return -1;
    }
    for (std::vector<MotionRecord>* list : {&levelUpMotions_, &gameOverMotions_, &finishedMotions_})
        for (MotionRecord& record : *list)
            if (!load(heroine_, record, record.file, record.motionName)) return -1;
    for (auto& [rank, list] : rankMotions_)
        for (MotionRecord& record : list)
            if (!load(heroine_, record, record.file, record.motionName)) return -1;
    return 0;
}

// Starts the motions of a cell on the heroine and the box together. Invalid cells are ignored; a
// valid one is reported to UnlockPose even if it has no motion to play.
void CTaskFPS::ApplyHeroineMotion(int level, int pose, int motionType, int fromStart) {
    if (!ValidCell(level, pose)) return;
    CApp* app = GetApp();
    if (app && app->GetAppState()) app->GetAppState()->UnlockPose(takeNum_, level, pose);
    const HeroineMotionTable& table = Cell(level, pose).motions;
    // With fromStart 0 the first record is left out: a list of three then starts at the second and
    // queues the third. StartPlay asks for this, while resuming play or changing pose by command
    // starts from the first record.
    const size_t first = fromStart ? 0 : 1;
    // The free mode picks the motion entry by the variant: 2 and 3 the second and third, others the first.
    size_t key = freeMode_ && (motionType == 2 || motionType == 3) ? size_t(motionType - 1) : 0;
    // Falls back to the first key when the table is shorter than the variant asks for, as with
    // type 3 in a table of two keys.
    if (key >= table.keyOrder.size()) key = 0;
    // The empty test must come first, since keyOrder[key] has no element then. A list of one
    // record with fromStart 0 also ends here, because nothing is left after the skipped one.
    if (table.keyOrder.empty() || table.lists.at(table.keyOrder[key]).size() <= first) {
        std::fprintf(stderr, "FPS: no motion for level %d, pose %d; the heroine keeps her pose\n", level, pose);
    } else if (heroine_ && targetBox_) {
        const std::vector<MotionRecord>& list = table.lists.at(table.keyOrder[key]);
        heroine_->SetMotion(list[first].motionName, list[first].value);
        // The box gets the heroine's loop flag and the same number of entries, which keeps both
        // lists in step.
        targetBox_->SetMotion(list[first].secondMotionName, list[first].value);
        for (size_t i = first + 1; i < list.size(); ++i) {
            heroine_->AddMotion(list[i].motionName, list[i].value, -1);
            targetBox_->AddMotion(list[i].secondMotionName, list[i].value, -1);
        }
        // StartPlay comes through here while the state is still kStateReady, so the switch is left
        // out for the first motion of play.
        if (state_ != kStateReady) {
            heroine_->SwitchMotion();
            targetBox_->SwitchMotion();
        }
    }
    // Outside free mode, type 0 (the break's end, the bonus) keeps the type her motions were loaded with, which
    // the voice players match against.
    if (motionType != 0 || freeMode_) motionType_ = motionType;
    StartGroupProgression();
    // Uses level_ and pose_ rather than the arguments, so the background matches just when the
    // caller has set them to the same cell.
    ApplyExclusiveBGMotions();
    if (Korvo::ISceneModel* scene = heroine_ ? heroine_->GetSceneModel() : nullptr)
        scene->SetPartVisibleByFile(kGuitar, nullptr, level == 4 ? 1 : 0);
    // Set for pose 3 of levels 1 and 2; level 3 with pose 3 gives 0.
    noGaze_ = (level == 1 || level == 2) && pose == 3 ? 1 : 0;
}

// level_ must already hold the new level. The group and finish time are reset before
// ApplyHeroineMotion, because that call starts the group progression. Passing motionType_ back in
// leaves the type unchanged.
void CTaskFPS::ChangePose(int pose, int fromStart) {
    pose_ = pose;
    currentGroup_ = -1;
    finishTime_ = Now();
    ApplyHeroineMotion(level_, pose, motionType_, fromStart);
}

// Needs the heroine still loaded, so it belongs before ReleaseStage; without her model it returns
// and leaves the lists as they are. It removes the motions from her model, not from the target box
// or the stage.
void CTaskFPS::EraseMotions() {
    if (!heroine_ || !heroine_->GetModel()) return;
    Gamelib::CModel* model = heroine_->GetModel();
    auto erase = [&](const std::vector<MotionRecord>& list) {
        for (const MotionRecord& record : list) model->EraseMotion("media/3d/" + record.file);
    };
    // The cell records stay after their motions are erased; ClearAllMotionLists empties them
    // separately.
    for (auto& row : situations_)
        for (Situation& cell : row)
            for (auto& [key, list] : cell.motions.lists) erase(list);
    for (auto& [key, list] : readyMotions_) erase(list);
    readyMotions_.clear();
    if (!secondReady_.file.empty()) model->EraseMotion("media/3d/" + secondReady_.file);
    erase(levelUpMotions_);
    levelUpMotions_.clear();
    erase(gameOverMotions_);
    gameOverMotions_.clear();
    erase(finishedMotions_);
    finishedMotions_.clear();
    for (auto& [rank, list] : rankMotions_) erase(list);
    // Empties the lists but keeps the rank keys, so a later lookup of a known rank finds an empty
    // list.
    for (auto& [rank, list] : rankMotions_) list.clear();
    erase(break_.motions);
}

void CTaskFPS::ClearAllMotionLists() {
    for (int level = 1; level <= kLevels; ++level)
        for (int pose = 1; pose <= kPoses; ++pose) ClearMotion(level, pose);
}

// --- sound -----------------------------------------------------------------------------------------

void CTaskFPS::SetSoundBGM(const std::string& file, int loopStart, int loopEnd) {
    // Just notes the settings. LoadSounds opens the file, and the loop points are used when
    // StartMusic runs.
    bgmFile_ = file;
    loopStart_ = loopStart;
    loopEnd_ = loopEnd;
}

void CTaskFPS::AddSoundSE(const std::string& file, int loop, int random) {
    // Has to happen before LoadSounds, which creates the sound for this entry and may keep a
    // pointer to the entry in randomList_.
    scriptedSE_.push_back({file, loop, random, nullptr});
}

Gamelib::CSound* CTaskFPS::FindSE(const std::string& name) const {
    const auto it = seTable_.find(name);
    return it == seTable_.end() ? nullptr : it->second;
}

// An unknown name is ignored without a message, so a misspelt one is noticed by its silence alone.
void CTaskFPS::PlaySE(const std::string& name, int loop) {
    Gamelib::CSound* sound = FindSE(name);
    if (!sound) return;
    if (loop) {
        sound->LoopPlay(-1, 0, 0);
    } else {
        sound->Play();
    }
}

void CTaskFPS::PlayVoice(int kind, int tension) {
    if (voices_) voices_->PlayVoice(kind, tension);
}

// Builds the music, the talk sound, the effects and the scripted sounds, releasing earlier ones
// first so that it can run again. Everything it reads, from the music file to the scripted
// entries, must be set before the call.
int CTaskFPS::LoadSounds() {
    CApp* app = GetApp();
    if (!app) return -1;
    SafeRelease(music_);
    music_ = new Gamelib::CSound(app, "music", 0);
    // Without a music file the object still exists, just with no stream loaded.
    if (!bgmFile_.empty() && music_->LoadStream(0, 1.0f, bgmFile_) < 0) {
        std::fprintf(stderr, "FPS: the music \"%s\" cannot be loaded\n", Os::ConsoleText(bgmFile_).c_str());
        return -1;
    }
    music_->SetType(0);
    // The talk sound takes one id of its own for the take, which every talk reuses (id 0 carries the music).
    SafeRelease(talkSound_);
    talkSoundId_ = app->AllocSoundId();
    talkSound_ = new Gamelib::CSound(app, "talk", talkSoundId_);
    talkSound_->SetType(1);
    for (auto& [name, sound] : seTable_) SafeRelease(sound);
    seTable_.clear();
    for (const SeRow& row : kSeTable) seTable_[row.name] = CreateSound(app->AllocSoundId(), row.file, row.voices);
    // Without an app state the first shutter is used.
    const int shutter = app->GetAppState() ? app->GetAppState()->GetShutterSoundNum() : 1;
    if (shutter >= 1 && shutter <= 6) seTable_["shutter"] = CreateSound(app->AllocSoundId(), kShutters[shutter - 1], 10);
    // operator[] adds an empty entry if the number was outside 1 to 6, and the first shutter then
    // fills it. With number 7, for example, the line above does nothing and this one loads entry
    // 0. If that fails too, the empty entry stays and the loop below reports it.
    if (!seTable_["shutter"]) seTable_["shutter"] = CreateSound(app->AllocSoundId(), kShutters[0], 10);
    for (auto& [name, sound] : seTable_) {
        if (!sound) {
            std::fprintf(stderr, "FPS: the sound effect \"%s\" cannot be loaded\n", Os::ConsoleText(name).c_str());
            return -1;
        }
        sound->SetType(2);
        sound->Update();
    }
    // The list holds pointers to entries of scriptedSE_, so it is rebuilt whenever they are loaded
    // again.
    randomList_.clear();
    for (SoundEffectEntry& entry : scriptedSE_) {
        SafeRelease(entry.sound);
        entry.sound = CreateStreamSound(app->AllocSoundId(), entry.file);
        if (!entry.sound) {
            std::fprintf(stderr, "FPS: the sound \"%s\" cannot be loaded\n", Os::ConsoleText(entry.file).c_str());
            return -1;
        }
        entry.sound->SetType(2);
        if (entry.random) randomList_.push_back(&entry);
    }
    Korvo::CRandom random(Now());
    randomInterval_ = unsigned(random.GetInt(5000, 15000));
    // Counting from now means that the first random sound also waits out a full interval.
    randomLast_ = Now();
    // A negative index means that no random sound has been played yet; UpdateSounds tests for it
    // before using it as an index.
    randomIndex_ = -1;
    return 0;
}

void CTaskFPS::StartMusic() {
    if (!music_) return;
    // Setting silence with no duration first gives the 5000-long rise to full volume a fixed
    // starting point.
    music_->SetVolume(0, 0.0f);
    music_->SetVolume(5000, 1.0f);
    music_->LoopPlay(-1, loopStart_, loopEnd_);
}

void CTaskFPS::StartLoopSounds() {
    // Entries without the loop flag are left alone; those marked random are started by
    // UpdateSounds.
    for (SoundEffectEntry& entry : scriptedSE_)
        if (entry.loop && entry.sound) {
            entry.sound->SetVolume(1000, 1.0f);
            entry.sound->LoopPlay(-1, 0, 0);
        }
}

void CTaskFPS::UpdateSounds() {
    if (music_) music_->Update();
    UpdateVoices();
    // One reading serves the whole update, and the unsigned difference below stays correct when
    // the counter wraps.
    const unsigned now = Now();
    if (!randomList_.empty() &&
        (randomIndex_ < 0 || !randomList_[size_t(randomIndex_)]->sound->IsPlaying()) &&
        now - randomLast_ > randomInterval_) {
        Korvo::CRandom random;
        // A single entry needs its own branch, because the loop below looks for a different index
        // and would not end.
        if (randomList_.size() == 1) {
            randomIndex_ = 0;
            random.Seed(now);
        } else {
            int index = randomIndex_;
            // Draws until the index differs from the last one, so no sound follows itself. The
            // seed moves with k, since the same seed would give the same index again. With -1 as
            // the last index, the first draw is accepted.
            for (unsigned k = 0; index == randomIndex_; ++k) {
                random.Seed(now + k);
                index = random.GetInt(0, int(randomList_.size()) - 1);
            }
            randomIndex_ = index;
        }
        randomList_[size_t(randomIndex_)]->sound->Play();
        // A new interval is drawn for each sound, and it counts from the start of this one, not
        // from its end.
        randomInterval_ = unsigned(random.GetInt(5000, 15000));
        randomLast_ = now;
    }
    for (SoundEffectEntry& entry : scriptedSE_)
        if (entry.sound) entry.sound->Update();
    if (level_ == 4) UpdateBonusFaces();
}

// Clears the scripted entries and the music name as well, so they have to be set again before
// another LoadSounds.
void CTaskFPS::ReleaseSounds() {
    SafeRelease(music_);
    for (auto& [name, sound] : seTable_) SafeRelease(sound);
    seTable_.clear();
    SafeRelease(talkSound_);
    ClearTalk();
    ClearDefaultFace();
    ClearVoice();
    for (SoundEffectEntry& entry : scriptedSE_) SafeRelease(entry.sound);
    scriptedSE_.clear();
    // Its pointers lead into scriptedSE_, which was just emptied.
    randomList_.clear();
    bgmFile_.clear();
    if (voices_) voices_->ReleaseVoice();
}

}  // namespace Tavimora
