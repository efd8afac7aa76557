// The TavimoraSys rows of the shoot's parameter block, in the order of the class's method table: each checks
// its level, pose, group, grade, take or voice kind, converts colours, positions and timing thresholds, and
// hands the values to the shooting task "FPS" (or its voice manager), which keeps them until they are set
// again or cleared and plays them when a script calls CallTask("FPS").
#include "script/api/setup_rows.h"

namespace Tavimora::ScriptApi {

namespace {

using Str = const char*;

}  // namespace

// Binds the script calls that fill in a shoot: every row pairs a captureless lambda with a script
// name and, where needed, a list of argument checks. At run time a call goes through
// TavimoraSys::SetUp, which checks the arguments, finds the "FPS" task or its voice manager, and
// runs the lambda on it. If that lookup gives null, the values are dropped, so the task must exist
// before a script sets it up. The lambda's parameters after the table are the script signature,
// and checks are matched to them by position. Rows chain because each call returns the same
// SetupRows.
void BindShootingRows(SetupRows& rows) {
    // Target templates, then the costume rows' place in the table, then the shoot values.
    rows.Fps<[](CTaskFPS& fps) { fps.ClearTarget(); }>("ClearTarget")
        .Fps<[](CTaskFPS& fps, int take) { fps.SetTakeNum(take); }, Take>("SetFpsParameterTakeNum")
        .Fps<[](CTaskFPS& fps, int ms) { fps.SetPlayTime(ms); }>("SetFpsParameterPlayTime")
        .Fps<[](CTaskFPS& fps, int ms) { fps.SetReadyTime(ms); }>("SetFpsParameterReadyTime")
        .Fps<[](CTaskFPS& fps, Str text) { fps.SetEpisode(text); }>("SetFpsParameterEpisode")
        .Fps<[](CTaskFPS& fps, Str text) { fps.SetPlaceTime(text); }>("SetFpsParameterPlaceTime")
        .Fps<[](CTaskFPS& fps, float degrees) { fps.SetCameraFov(degrees); }>("SetFpsCameraFov")
        .Fps<[](CTaskFPS& fps, float nearZ, float farZ) { fps.SetCameraClip(nearZ, farZ); }>("SetFpsCameraClip")
        .Fps<[](CTaskFPS& fps, float a, float b) { fps.SetCameraPitchMinMax(a, b); }>("SetFpsParameterCameraPitchMinMax");

    // Meter and score tuning.
    rows.Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_Vital_SubOfFrame(v); }>("SetParameter_Vital_SubOfFrame")
        .Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_Vital_AddOfBreak(v); }>("SetParameter_Vital_AddOfBreak")
        .Fps<[](CTaskFPS& fps, int grade, float v) { fps.SetParameter_Vital_SubOfShot(grade, v); }, Grade>(
            "SetParameter_Vital_SubOfShot")
        .Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_Tension_AddOfTalk(v); }>("SetParameter_Tension_AddOfTalk")
        .Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_Tension_SubOfBreak(v); }>("SetParameter_Tension_SubOfBreak")
        .Fps<[](CTaskFPS& fps, int grade, float v) { fps.SetParameter_Tension_AddOfShot(grade, v); }, Grade>(
            "SetParameter_Tension_AddOfShot")
        .Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_Communication_AddOfFrame(v); }>(
            "SetParameter_Communication_AddOfFrame")
        .Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_Communication_SubOfTalk(v); }>(
            "SetParameter_Communication_SubOfTalk")
        .Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_Communication_SubOfPoseChange(v); }>(
            "SetParameter_Communication_SubOfPoseChange")
        .Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_Communication_SubOfBreak(v); }>(
            "SetParameter_Communication_SubOfBreak")
        .Fps<[](CTaskFPS& fps, int v) { fps.SetParameter_ComboBias(v); }>("SetParameter_ComboBias")
        .Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_ComboScale(v); }>("SetParameter_ComboScale")
        .Fps<[](CTaskFPS& fps, float v) { fps.SetParameter_Tension_Bias(v); }>("SetParameter_Tension_Bias")
        .Fps<[](CTaskFPS& fps, int n) { fps.SetBombNum(n); }>("SetParameter_BombNum");

    // Target templates; a name without a template changes none.
    rows.Fps<[](CTaskFPS& fps, Str name) { fps.AddTarget(name); }>("AddTarget")
        .Fps<[](CTaskFPS& fps, Str name, float x, float y, float z) {
            // The three script floats are packed into one Korvo::Vector3D because this setter
            // takes a vector, whereas the rotation setter in the next row takes its three numbers
            // separately. The components keep their order and are not scaled. The row has no check
            // list, so the name goes to the task exactly as the script gave it.
            fps.SetTargetOffsetPosition(name, Position(x, y, z));
        }>("SetTargetOffsetPosition")
        .Fps<[](CTaskFPS& fps, Str name, float x, float y, float z) { fps.SetTargetRotate(name, x, y, z); }>(
            "SetTargetRotate")
        .Fps<[](CTaskFPS& fps, Str name, Str node) { fps.SetTargetNullName(name, node); }>("SetTargetNullName")
        .Fps<[](CTaskFPS& fps, Str name, int points) { fps.SetTargetPoint(name, static_cast<unsigned>(points)); }>(
            "SetTargetPoint")
        .Fps<[](CTaskFPS& fps, Str name, float r, float g, float b) { fps.SetTargetColor(name, Colour(r, g, b)); }>(
            "SetTargetColor")
        .Fps<[](CTaskFPS& fps, Str name, int ms) { fps.SetTargetAliveTime(name, static_cast<unsigned>(ms)); }>(
            "SetTargetAliveTime")
        .Fps<[](CTaskFPS& fps, Str name, int ms) { fps.SetTargetAppearDelayTime(name, static_cast<unsigned>(ms)); }>(
            "SetTargetAppearDelayTime")
        .Fps<[](CTaskFPS& fps, Str name, int t0, int t1, int t2, int t3, int t4) {
            // Each threshold is divided by 1000, so script values 250, 500 and 1000 arrive as
            // 0.25, 0.5 and 1.0. Nothing is clamped: 1500 becomes 1.5. Share reads its argument as
            // unsigned, so -1 turns into roughly 4294967 rather than a small negative share. The
            // five values keep their order and are not compared with one another here, so the
            // script has to supply them in the order the task expects.
            fps.SetTargetShootTiming(name, Share(t0), Share(t1), Share(t2), Share(t3), Share(t4));
        }>("SetTargetShootTiming")
        .Fps<[](CTaskFPS& fps, Str name, int delay) {
            // The delay is passed as a whole number, without the division by 1000 that the shoot
            // timing row applies. The cast to unsigned means a script should give zero or more: -1
            // would reach the task as 4294967295.
            fps.SetTargetKeyFrame_DelayTime(name, static_cast<unsigned>(delay));
        }>("SetTargetKeyFrame_DelayTime")
        .Fps<[](CTaskFPS& fps, Str name, float rate) { fps.SetTargetKeyFrame_PositionRate(name, rate); }>(
            "SetTargetKeyFrame_PositionRate")
        .Fps<[](CTaskFPS& fps, int grade, float odds) { fps.SetShotTimingOdds(grade, odds); }, Grade>(
            "SetFpsShotTimingOdds");

    // Target groups of a level and pose; a group index must name one of the 500 groups.
    rows.Fps<[](CTaskFPS& fps, int level, int pose) { fps.ClearTargetGroup(level, pose); }, LevelPose>(
            "ClearTargetGroup")
        .Fps<[](CTaskFPS& fps, int level, int pose, int group, Str name) {
            // LevelPoseGroup tests level, pose and group in that order and stops at the first
            // failure. Group 499 passes and 500 is refused. A group of -1 is refused too, because
            // it is compared as 4294967295. By the time the lambda runs, the group lies in 0 to
            // 499, so the cast cannot change its value. The target name is not checked by the row.
            fps.AddTargetGroup(level, pose, static_cast<unsigned>(group), name);
        }, LevelPoseGroup>("AddTargetGroup")
        .Fps<[](CTaskFPS& fps, int level, int pose, int flag) { fps.SetRandomAppear(level, pose, flag); }, LevelPose>(
            "SetRandomAppear")
        .Fps<[](CTaskFPS& fps, int level, int pose, int group, int flag, int count) {
            // Only the first three arguments are covered by the check list; flag and count go
            // through with whatever value the script gave. The flag stays a signed int, while
            // count is cast, so a count of -1 would arrive as 4294967295. SetRandomAppear, one row
            // up, takes no group and so uses the shorter LevelPose list.
            fps.SetRandomAppearGroup(level, pose, static_cast<unsigned>(group), flag, static_cast<unsigned>(count));
        }, LevelPoseGroup>("SetRandomAppearGroup")
        .Fps<[](CTaskFPS& fps, int level, int pose, int group, int slot, int delay) {
            // The slot is a second index after the group, and the two are easy to confuse because
            // both are plain integers. The group is limited to 0 to 499 by the row, but slot and
            // delay are only cast to unsigned. A call with slot -1 passes the checks and hands the
            // task 4294967295.
            fps.SetTargetGroupDelayTime(level, pose, static_cast<unsigned>(group), static_cast<unsigned>(slot),
                                        static_cast<unsigned>(delay));
        }, LevelPoseGroup>("SetTargetGroupDelayTime");

    // The heroine's hit parts and the stage collision.
    rows.Fps<[](CTaskFPS& fps, int level, int pose) { fps.ClearFpsCollision(level, pose); }, LevelPose>(
            "ClearFpsCollision")
        .Fps<[](CTaskFPS& fps, int level, int pose, Str part, int points) {
            // LevelPose covers the first two arguments, and the part name and points follow
            // unchecked. Checks go by position, not by parameter name, so placing a new parameter
            // ahead of level would make the level check test that one instead. The points are cast
            // to unsigned, as in SetTargetPoint, so negative points would turn into a very large
            // number.
            fps.AddFpsCollision(level, pose, part, static_cast<unsigned>(points));
        }, LevelPose>("AddFpsCollision")
        .Fps<[](CTaskFPS& fps) { fps.ClearStageCollision(); }>("ClearFpsStageCollision")
        .Fps<[](CTaskFPS& fps, Str file) { fps.SetStageCommonCollision(file); }>("SetFpsStageCommonCollision")
        .Fps<[](CTaskFPS& fps, int level, int pose, Str file) { fps.SetStageExclusiveCollision(level, pose, file); },
             LevelPose>("SetFpsStageExclusiveCollision")
        .Fps<[](CTaskFPS& fps, float radius) { fps.SetPlayerMoveLimit(radius); }>("SetFpsPlayerMoveLimit")
        .Fps<[](CTaskFPS& fps, float radius) { fps.SetPlayerMoveLimitBonus(radius); }>("SetFpsPlayerMoveLimitBonus");

    // The heroine's motions of each level and pose.
    rows.Fps<[](CTaskFPS& fps, int level, int pose) { fps.ClearMotion(level, pose); }, LevelPose>("ClearFpsMotion")
        .Fps<[](CTaskFPS& fps, int level, int pose, Str key, Str motion, Str second, int value) {
            // Key, motion and second are three neighbouring strings of the same type, so swapping
            // two of them still compiles and only shows up at run time. Their order here is also
            // the order scripts must use. The integer at the end is passed on unchanged.
            fps.AddMotion(level, pose, key, motion, second, value);
        }, LevelPose>("AddFpsMotion");

    // Camera flights: kinds 0 opening, 1 break, 2 level up, 3 finished, 4 game over. The result screen's
    // pair is kept by no table.
    rows.Fps<[](CTaskFPS& fps) { fps.ClearCameraMotion(0); }>("ClearFpsCameraOpeningMotion")
        .Fps<[](CTaskFPS& fps) { fps.ClearCameraMotion(1); }>("ClearFpsCameraBreakMotion")
        .Fps<[](CTaskFPS& fps) { fps.ClearCameraMotion(2); }>("ClearFpsCameraLevelUpMotion")
        .Fps<[](CTaskFPS& fps) { fps.ClearCameraMotion(3); }>("ClearFpsCameraFinishedMotion")
        .Fps<[](CTaskFPS&) {}>("ClearFpsCameraResultMotion")
        .Fps<[](CTaskFPS& fps) { fps.ClearCameraMotion(4); }>("ClearFpsCameraGameOverMotion")
        .Fps<[](CTaskFPS& fps, Str file, Str motion, int loop) { fps.AddCameraMotion(0, file, motion, loop); }>(
            "AddFpsCameraOpeningMotion")
        .Fps<[](CTaskFPS& fps, Str file, Str motion, int loop) { fps.AddCameraMotion(1, file, motion, loop); }>(
            "AddFpsCameraBreakMotion")
        .Fps<[](CTaskFPS& fps, Str file, Str motion, int loop) { fps.AddCameraMotion(2, file, motion, loop); }>(
            "AddFpsCameraLevelUpMotion")
        .Fps<[](CTaskFPS& fps, Str file, Str motion, int loop) { fps.AddCameraMotion(3, file, motion, loop); }>(
            "AddFpsCameraFinishedtMotion")
        .Fps<[](CTaskFPS&, Str, Str, int) {}>("AddFpsCameraResultMotion")
        .Fps<[](CTaskFPS& fps, Str file, Str motion, int loop) { fps.AddCameraMotion(4, file, motion, loop); }>(
            "AddFpsCameraGameOverMotion")
        .Fps<[](CTaskFPS& fps, int level, int pose, float x, float y, float z) {
            // Level and pose are counted from 1, and the check subtracts 1 before its unsigned
            // comparison. Level 4 gives 3, which is below 4 and passes; level 5 gives 4 and is
            // refused; level 0 wraps to 4294967295 and is refused as well. The coordinates go on
            // as three floats, without a vector.
            fps.SetCameraInitialPosition(level, pose, x, y, z);
        }, LevelPose>("SetFpsCameraInitialPosition")
        .Fps<[](CTaskFPS& fps, int level, int pose, float yaw, float pitch) {
            // Uses the same level and pose numbering as the position row before it, so a script
            // describing one starting view repeats the same pair in both calls. Yaw comes before
            // pitch, and neither angle is converted or limited here.
            fps.SetCameraInitialPose(level, pose, yaw, pitch);
        }, LevelPose>("SetFpsCameraInitialPose");
    // The break: her motions, where the camera and the background stand, how long it lasts at least.
    rows.Fps<[](CTaskFPS& fps) { fps.ClearBreakMotion(); }>("ClearFpsBreakMotion")
        .Fps<[](CTaskFPS& fps, Str motion, int loop) { fps.AddBreakMotion(motion, loop); }>("AddFpsBreakMotion")
        .Fps<[](CTaskFPS& fps, float x, float y, float z) { fps.SetBreakCameraPosition(x, y, z); }>(
            "SetFpsBreakCameraPosition")
        .Fps<[](CTaskFPS& fps, float x, float y, float z) { fps.SetBreakBGPosition(x, y, z); }>("SetFpsBreakBGPosition")
        .Fps<[](CTaskFPS& fps, float x, float y, float z) { fps.SetBreakBGRotate(x, y, z); }>("SetFpsBreakBGRotate")
        .Fps<[](CTaskFPS& fps, int ms) { fps.SetBreakMinimumTime(ms); }>("SetFpsBreakMinimumTime");

    // Music, sound effects and voices.
    rows.Fps<[](CTaskFPS& fps, Str file, int loopStart, int loopEnd) { fps.SetSoundBGM(file, loopStart, loopEnd); }>(
            "SetFpsSoundBGM")
        // The voices of a shoot come from the voice manager's sets; this older call only checks its kind.
        .Fps<[](CTaskFPS&, int, Str) {}, VoiceKind>("AddFpsVoice")
        .Fps<[](CTaskFPS& fps, Str name, int loop, int random) { fps.AddSoundSE(name, loop, random); }>("AddFpsSoundSE")
        .Fps<[](CTaskFPS& fps, int first, int second) { fps.SetNormalVoiceInterval(first, second); }, VoiceInterval>(
            "SetFpsNormalVoiceInterval");

    // Face sets, named like the voices that put them on, and the default faces of each level. A script's face
    // effect has no easing.
    rows.Fps<[](CTaskFPS& fps) { fps.ClearVoice(); }>("ClearFpsVoice")
        .Fps<[](CTaskFPS& fps) { fps.BeginFaceSetting(); }>("BeginFpsFaceSetting")
        .Fps<[](CTaskFPS& fps, Str name) { fps.EndFaceSetting(name); }>("EndFpsFaceSetting")
        .Fps<[](CTaskFPS& fps, Str face, int weight) { fps.AddFace(face, weight); }>("AddFpsFace")
        .Fps<[](CTaskFPS& fps, Str effect, int duration, float weight, int delay) {
            // The literal 0 fills the easing place that the task's method has between weight and
            // delay. A script call with duration 300, weight 0.5 and delay 100 becomes 300, 0.5,
            // 0, 100. Without that 0 the delay would sit in the easing position. The row takes no
            // set name; in this group it is EndFpsFaceSetting that receives one.
            fps.AddFaceEffect(effect, duration, weight, 0, delay);
        }>("AddFpsFaceEffect")
        .Fps<[](CTaskFPS& fps) { fps.ClearDefaultFace(); }>("ClearFpsDefaultFace")
        .Fps<[](CTaskFPS& fps, int level, Str face) { fps.AddDefaultFace(level, face); }>("AddFpsDefaultFace");

    // The heroine's motions of the phases.
    rows.Fps<[](CTaskFPS& fps, int ms) { fps.SetReadyTime(ms); }>("SetFpsReadyTime")
        .Fps<[](CTaskFPS& fps) { fps.ClearLevelUpMotion(); }>("ClearFpsLevelUpMotion")
        .Fps<[](CTaskFPS& fps, Str motion, int value) { fps.AddLevelUpMotion(motion, value); }>("AddFpsLevelUpMotion")
        .Fps<[](CTaskFPS& fps) { fps.ClearReadyMotion(); }>("ClearFpsReadyMotion")
        .Fps<[](CTaskFPS& fps, Str key, Str motion, int value) { fps.AddReadyMotion(key, motion, value); }>(
            "AddFpsReadyMotion")
        .Fps<[](CTaskFPS& fps, Str motion, Str name) { fps.SetReadySecondMotion(motion, name); }>(
            "SetFpsReadySecondMotion")
        .Fps<[](CTaskFPS& fps) { fps.ClearFinishedMotion(); }>("ClearFpsFinishedMotion")
        .Fps<[](CTaskFPS& fps, Str motion, int value) { fps.AddFinishedMotion(motion, value); }>("AddFpsFinishedMotion")
        .Fps<[](CTaskFPS& fps) { fps.ClearGameOverMotion(); }>("ClearFpsGameOverMotion")
        .Fps<[](CTaskFPS& fps, Str motion, int value) { fps.AddGameOverMotion(motion, value); }>("AddFpsGameOverMotion");

    // Mouse speeds. The rotation speed is scaled by the player's setting in the task, once.
    rows.Fps<[](CTaskFPS& fps, float start, float step, float maximum) { fps.SetMouseMoveSpeed(start, step, maximum); }>(
            "SetFpsMouseMoveSpeed")
        .Fps<[](CTaskFPS& fps) { fps.ClearMouseRotateSpeed(); }>("ClearFpsMouseRotateSpeed")
        .Fps<[](CTaskFPS& fps, int key, float speed) { fps.SetMouseRotateSpeed(key, speed); }>("SetFpsMouseRotateSpeed");

    // Sub-targets and the items they hand out; the task refuses (with a message) names it does not have.
    rows.Fps<[](CTaskFPS& fps) { fps.ClearSubTarget(); }>("ClearFpsSubTarget")
        .Fps<[](CTaskFPS& fps, Str name) { fps.AddSubTarget(name); }>("AddFpsSubTarget")
        .Fps<[](CTaskFPS& fps, Str name, Str model, Str ringNode) { fps.SetSubTargetModel(name, model, ringNode); }>(
            "SetFpsSubTargetModel")
        .Fps<[](CTaskFPS& fps, Str name, Str motion, int value) { fps.AddSubTargetMotion(name, motion, value); }>(
            "AddFpsSubTargetMotion")
        .Fps<[](CTaskFPS& fps, Str name, float x, float y, float z) { fps.SetSubTargetStartPosition(name, x, y, z); }>(
            "SetFpsSubTargetStartPosition")
        .Fps<[](CTaskFPS& fps, Str name, int ms, float x, float y, float z, int easing) {
            // Here easing is a script argument, unlike in the face effect row, and it comes last,
            // after the coordinates. The time stands before the coordinates and stays a signed
            // int, with no cast to unsigned as in the target template times. The row applies no
            // checks of its own.
            fps.SetSubTargetMove(name, ms, x, y, z, easing);
        }>("SetFpsSubTargetMove")
        .Fps<[](CTaskFPS& fps, Str name, int score) { fps.SetSubTargetScore(name, score); }>("SetFpsSubTargetScore")
        .Fps<[](CTaskFPS& fps, Str name, Str item) { fps.SetSubTargetItem(name, item); }>("SetFpsSubTargetItem")
        .Fps<[](CTaskFPS& fps, Str name, int start, int end, float odds) {
            // Start and end are passed in the order given and are not compared here. The
            // VoiceInterval check, which demands that the first value be below the second, belongs
            // to SetFpsNormalVoiceInterval alone, so a pair such as 500 and 200 still reaches the
            // task through this row.
            fps.SetSubTargetTiming(name, start, end, odds);
        }>("SetFpsSubTargetTiming")
        .Fps<[](CTaskFPS& fps, Str name, float scale) { fps.SetSubTargetRingScale(name, scale); }>(
            "SetFpsSubTargetRingScale")
        .Fps<[](CTaskFPS& fps, Str item, int limit) { fps.AddSubTargetItem(item, limit); }>("AddFpsSubTargetItem")
        .Fps<[](CTaskFPS& fps, Str item, Str design, float odds) { fps.AddSubTargetItemCostume(item, design, odds); }>(
            "AddFpsSubTargetItemCostume")
        .Fps<[](CTaskFPS& fps) { fps.ClearSubTargetGroup(); }>("ClearFpsSubTargetGroup")
        .Fps<[](CTaskFPS& fps, int level, int pose, Str name) { fps.AddSubTargetGroup(level, pose, name); }, LevelPose>(
            "AddFpsSubTargetGroup");

    // The voice manager's sets.
    rows.Voices<[](CFpsVoiceManager& voices) { voices.ClearPlayVoice(); }>("ClearFpsPlayVoice")
        .Voices<[](CFpsVoiceManager& voices, int kind, Str name, float probability, int interval) {
            // The voice manager is reached through the "FPS" task, so this call has no effect when
            // either of them is missing. The kind is tested before that lookup: 1 to 47 pass,
            // while 48 is refused and 0 wraps around to a huge number and is refused too.
            // Probability and interval are not checked by the row.
            voices.AddAutoPlayVoice(kind, name, probability, interval);
        }, VoiceKind>("AddFpsAutoPlayVoice")
        .Voices<[](CFpsVoiceManager& voices, int kind, Str name, float probability, int playFirst, int playLast,
                   int excludeFirst, int excludeLast) {
            // The four integers after the probability form two pairs, the play range and then the
            // exclude range. All four have the same type, so exchanging the pairs would compile
            // without complaint. The row checks only the kind and does not compare first with last
            // in either pair.
            voices.AddFixedPlayVoice(kind, name, probability, playFirst, playLast, excludeFirst, excludeLast);
        }, VoiceKind>("AddFpsFixedPlayVoice")
        .Voices<[](CFpsVoiceManager& voices, int kind, Str name, Str file, int interrupt, int weight) {
            // Kind and name lead the argument list in every row that adds or changes a voice,
            // which keeps the kind in the first position that VoiceKind tests. Interrupt is an int
            // and not a bool because rows take only int, float and const char* from scripts. The
            // weight is passed on as given.
            voices.AddPlayVoiceDetails(kind, name, file, interrupt, weight);
        }, VoiceKind>("AddFpsPlayVoiceDetails")
        .Voices<[](CFpsVoiceManager& voices, int kind, Str name, int type) {
            // The type is not limited by the row, since VoiceKind tests only the first argument.
            // The binding layer takes the script signature from this lambda, here int, text, int,
            // so changing a parameter type changes what scripts must pass.
            voices.SetPlayVoiceMotionType(kind, name, type);
        }, VoiceKind>("SetFpsPlayVoiceMotionType")
        .Voices<[](CFpsVoiceManager& voices, int kind, Str name, int tension) {
            // VoiceKindTension lists three checks, with None holding the place of the name so that
            // the last one falls on the tension. None also keeps the text from being handed to
            // Passes, which accepts only integers. Kind 47 with tension 4 goes through, while
            // tension 0 or 5 is refused and the voice keeps the setting it had.
            voices.SetPlayVoiceTension(kind, name, tension);
        }, VoiceKindTension>("SetFpsPlayVoiceTension");

    // The player's talk lines and her replies.
    rows.Fps<[](CTaskFPS& fps) { fps.ClearTalk(); }>("ClearFpsTalk")
        .Fps<[](CTaskFPS& fps, int key, Str line, Str reply) { fps.AddTalk(key, line, reply); }, TalkKey>("AddFpsTalk");

    // Background models.
    rows.Fps<[](CTaskFPS& fps) { fps.ClearBG(); }>("ClearFpsBG")
        .Fps<[](CTaskFPS& fps, Str file) { fps.AddCommonBGModel(file); }>("AddFpsCommonBGModel")
        .Fps<[](CTaskFPS& fps, int level, int pose, Str file) { fps.AddExclusiveBGModel(level, pose, file); }, LevelPose>(
            "AddFpsExclusiveBGModel")
        .Fps<[](CTaskFPS& fps, Str file) { fps.AddBreakBGModel(file); }>("AddFpsBreakBGModel")
        .Fps<[](CTaskFPS& fps, Str model, Str motion, Str second) { fps.AddCommonBGMotion(model, motion, second); }>(
            "AddFpsCommonBGMotion")
        .Fps<[](CTaskFPS& fps, int level, int pose, Str model, Str motion, Str second) {
            // Level and pose must stay in front of the three strings, because LevelPose tests the
            // first two positions. The common and break versions of this call take only the three
            // strings and therefore need no check list.
            fps.AddExclusiveBGMotion(level, pose, model, motion, second);
        }, LevelPose>("AddFpsExclusiveBGMotion")
        .Fps<[](CTaskFPS& fps, Str model, Str motion, Str second) { fps.AddBreakBGMotion(model, motion, second); }>(
            "AddFpsBreakBGMotion")
        .Fps<[](CTaskFPS& fps, Str model, float scale) { fps.SetBGModelScale(model, scale); }>("SetFpsBGModelScale")
        .Fps<[](CTaskFPS& fps, Str model, Str mesh, Str texture, float u, float v) {
            // Model, mesh and texture are all strings, so their order is the only thing that tells
            // them apart. The two floats are passed on unscaled, and negative values are let
            // through by the row.
            fps.AddColorUVAnimation(model, mesh, texture, u, v);
        }>("AddFpsColorUVAnimation")
        .Fps<[](CTaskFPS& fps, Str model, Str mesh, Str texture, float u, float v) {
            // Takes the same argument types as the colour row above, yet the two never share a
            // binding. Each lambda has its own type and is part of the Row given to SetUp, so each
            // row gets a separate instantiation even when the script signatures are identical.
            fps.AddBumpUVAnimation(model, mesh, texture, u, v);
        }>("AddFpsBumpUVAnimation")
        .Fps<[](CTaskFPS& fps, int flag) { fps.SetFreeMode(flag); }>("SetFpsFreeMode");
    // The bonus: on or off, her faces along the bonus music, her colour.
    rows.Fps<[](CTaskFPS& fps, int flag) { fps.SetBonusEnabled(flag); }>("SetFpsBonusEnabled")
        .Fps<[](CTaskFPS& fps, int position, Str face, int weight, int speed) {
            // Position, weight and speed stay signed and unchecked, so negative values reach the
            // task as they are. Position comes first here, unlike in AddFpsFace, which takes only
            // a face and a weight.
            fps.AddBonusFace(position, face, weight, speed);
        }>("AddFpsBonusFace")
        .Fps<[](CTaskFPS& fps, int position, Str effect, int a, float b, int c, int d) {
            // All six arguments are passed one to one; no constant is inserted, unlike in
            // AddFpsFaceEffect. The one float sits between integers, and since C++ converts
            // silently between the two, a swapped pair could lose its fraction without a compile
            // error.
            fps.AddBonusFaceEffect(position, effect, a, b, c, d);
        }>("AddFpsBonusFaceEffect")
        .Fps<[](CTaskFPS& fps, float r, float g, float b) { fps.SetBonusLumiraDiffuse(r, g, b); }>(
            "SetFpsBonusLumiraDiffuse");

    // Result motions and the special event.
    rows.Fps<[](CTaskFPS& fps, Str rank, Str motion, int value, int value2) {
            // The rank is text and goes to the task unchecked, so an unknown rank is not stopped
            // at this point. Two integers follow the motion, where the level-up, ready, finished
            // and game-over rows pass just one. Both are forwarded unchanged and in order.
            fps.AddResultRankMotion(rank, motion, value, value2);
        }>("AddFpsResultRankMotion")
        .Fps<[](CTaskFPS& fps, int mode) { fps.SetSpecialMode(mode); }>("SetFpsSpecialMode")
        .Fps<[](CTaskFPS& fps, int ms) { fps.SetSpecialTriggerTime(ms); }>("SetFpsSpecialTriggerTime")
        .Fps<[](CTaskFPS& fps, Str file) { fps.SetSpecialVoice(file); }>("SetFpsSpecialVoice");
}

}  // namespace Tavimora::ScriptApi
