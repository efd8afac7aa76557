// Read-back of the shooting task's parameter block, for the tests of the scripts that fill it.
#pragma once

#include <string>
#include <vector>

#include "fps/task_fps.h"

namespace Tavimora::Testing {

// Reads the task's members directly instead of through getters, so a member renamed in CTaskFPS
// has to be renamed here too. The methods are const and hand out values or const references, so a
// test can look at the block but not change it through them.
struct FpsParameterBlock {
    explicit FpsParameterBlock(CTaskFPS& fps) : t(fps) {}
    // A reference, not a copy: the task must outlive this object, and each call shows the task's
    // present state. A test that compares before and after a script has to copy the earlier value
    // itself.
    CTaskFPS& t;

    const std::string& Episode() const { return t.episode_; }
    const std::string& PlaceTime() const { return t.placeTime_; }
    float Fov() const { return t.fov_; }
    float Near() const { return t.near_; }
    float Far() const { return t.far_; }
    float PitchMin() const { return t.pitchMin_; }
    float PitchMax() const { return t.pitchMax_; }
    float VitalDrain() const { return t.vitalDrain_; }
    float VitalBreak() const { return t.vitalBreak_; }
    float TensionTalk() const { return t.tensionTalk_; }
    float TensionBreak() const { return t.tensionBreak_; }
    // The grade is used as an index without a range check, here and in Odds, so the caller must
    // stay within the arrays.
    float TensionShot(int grade) const { return t.tensionShot_[grade]; }
    float Odds(int grade) const { return t.scoreOdds_[grade]; }
    float CommFrame() const { return t.commFrame_; }
    float CommTalk() const { return t.commTalk_; }
    float CommPose() const { return t.commPose_; }
    float CommBreak() const { return t.commBreak_; }
    float MoveLimit() const { return t.moveLimit_; }
    // Indexes the speed array directly, again with no check on i.
    float MoveSpeed(int i) const { return t.moveSpeed_[i]; }
    const std::vector<CTaskFPS::RotateSpeedStep>& RotateSpeeds() const { return t.rotateSpeeds_; }
    const std::string& Music() const { return t.bgmFile_; }
    int LoopStart() const { return t.loopStart_; }
    int LoopEnd() const { return t.loopEnd_; }
    const std::vector<CTaskFPS::SoundEffectEntry>& SoundEffects() const { return t.scriptedSE_; }
    const std::vector<std::string>& CommonModels() const { return t.commonFiles_; }
    // One motion for each name, whereas BreakMotions, ReadyMotions and RankMotions hold a list
    // under each name.
    const std::map<std::string, MotionRecord>& CommonMotions() const { return t.commonMotions_; }
    const std::vector<std::string>& BreakModels() const { return t.breakFiles_; }
    const std::map<std::string, std::vector<MotionRecord>>& BreakMotions() const { return t.breakMotions_; }
    const std::map<std::string, float>& Scales() const { return t.bgScales_; }
    // Colour and bump scrolls use the same entry type but separate maps, so an entry in one says
    // nothing about the other.
    const std::map<std::string, CTaskFPS::ScrollEntry>& ColourScrolls() const { return t.colourScrolls_; }
    const std::map<std::string, CTaskFPS::ScrollEntry>& BumpScrolls() const { return t.bumpScrolls_; }
    const std::string& CommonCollision() const { return t.commonCollisionFile_; }
    const std::map<std::string, std::vector<MotionRecord>>& ReadyMotions() const { return t.readyMotions_; }
    // A single record and not a list, unlike the other ready motions.
    const MotionRecord& SecondReady() const { return t.secondReady_; }
    const std::vector<MotionRecord>& LevelUpMotions() const { return t.levelUpMotions_; }
    const std::vector<MotionRecord>& FinishedMotions() const { return t.finishedMotions_; }
    const std::vector<MotionRecord>& GameOverMotions() const { return t.gameOverMotions_; }
    const std::map<std::string, std::vector<MotionRecord>>& RankMotions() const { return t.rankMotions_; }
};

}  // namespace Tavimora::Testing
