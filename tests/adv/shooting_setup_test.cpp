// The shoot's set-up methods of TavimoraSys, called from scripts against the registered task "FPS": what each
// row checks, what it hands over, and a shoot built by a script and played by CallTask("FPS").
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "fps/demo/fps_demo.h"
#include "fps_parameter_block.h"
#include "screens/system/config_data.h"
#include "script/api/setup_rows.h"
#include "script_fixture.h"

namespace Tavimora::Testing {
namespace {

using ScriptApi::Check;
using ScriptApi::Passes;

// Works on the check functions alone, with no task or script engine running. The table holds
// values at or next to the ends of a range, such as 1 and 4 passing for a level while 0 and 5
// fail, so a limit moved by one turns a case red.
TEST(SetupChecksTest, RangesAndTheVoiceInterval) {
    struct Case {
        Check check;
        // The second number matters to the interval check, which compares the two: 2000 with 3000
        // passes, 5000 with 3000 does not. The other checks look at one argument, so their cases
        // leave it at 0.
        int value, next;
        bool passes;
    } cases[] = {
        {Check::Level, 0, 0, false},     {Check::Level, 1, 0, true},       {Check::Level, 4, 0, true},
        {Check::Level, 5, 0, false},     {Check::Level, -1, 0, false},     {Check::Pose, 0, 0, false},
        {Check::Pose, 3, 0, true},       {Check::Pose, 4, 0, false},       {Check::Grade, -1, 0, false},
        {Check::Grade, 0, 0, true},      {Check::Grade, 4, 0, true},       {Check::Grade, 5, 0, false},
        {Check::Take, 0, 0, false},      {Check::Take, 1, 0, true},        {Check::Take, 3, 0, true},
        {Check::Take, 4, 0, false},      {Check::VoiceKind, 0, 0, false},  {Check::VoiceKind, 1, 0, true},
        {Check::VoiceKind, 47, 0, true}, {Check::VoiceKind, 48, 0, false}, {Check::VoiceKind, -1, 0, false},
        {Check::TalkKey, 0, 0, false},   {Check::TalkKey, 4, 0, true},     {Check::TalkKey, 5, 0, false},
        {Check::Tension, 1, 0, true},    {Check::Tension, 5, 0, false},    {Check::Tension, -1, 0, false},
        {Check::Group, 0, 0, true},      {Check::Group, 499, 0, true},     {Check::Group, 500, 0, false},
        {Check::Group, -1, 0, false},
        // The normal voice interval: refused when both are 0 or the first is not below the second.
        {Check::IntervalStart, 0, 0, false}, {Check::IntervalStart, 3000, 3000, false},
        {Check::IntervalStart, 5000, 3000, false}, {Check::IntervalStart, 0, 3000, true},
        {Check::IntervalStart, 2000, 3000, true},
    };
    for (const Case& c : cases) {
        // The cases share one EXPECT line, so a failure would not tell which of them broke. The
        // trace adds the check's number in the enum and the value that was tried.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.check)) + " " + std::to_string(c.value));
        EXPECT_EQ(Passes(c.check, c.value, c.next), c.passes);
    }
    // A row's checks stand by argument position; an unchecked argument passes whatever it holds.
    EXPECT_TRUE(ScriptApi::VoiceKindTension::Pass(1, "name", 4));
    // The name between the kind and the tension has no check of its own. Kind 1 is in range here,
    // so the refusal can come from nothing but the tension 5, one above the last accepted 4.
    EXPECT_FALSE(ScriptApi::VoiceKindTension::Pass(1, "name", 5));
    // Level 1 and pose 1 are good, which leaves the group index 500 as the reason for the refusal.
    // One argument out of range is enough to refuse the whole row.
    EXPECT_FALSE(ScriptApi::LevelPoseGroup::Pass(1, 1, 500, "t"));
    EXPECT_TRUE(ScriptApi::VoiceInterval::Pass(2000, 3000));
    // Scripts give thresholds as whole per-mille numbers and the task keeps shares: 200 / 1000 is
    // 0.2, and 1000 becomes the full 1.0.
    EXPECT_FLOAT_EQ(ScriptApi::Share(200), 0.2f);
    EXPECT_FLOAT_EQ(ScriptApi::Share(1000), 1.0f);
}

// Starts the application with a script object named sys and keeps the shooting task at hand, so
// that a test can run a line of script and then read the result straight from the task's own data.
class ShootingSetupTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        StartWithSys();
        // The task can be looked up once the application is started, so this comes after the two
        // calls above. FindTask answers a base type, and the cast gives null if another class is
        // registered under the name. The assertion then fails SetUp, and gtest skips the test
        // body.
        fps_ = dynamic_cast<CTaskFPS*>(app_->FindTask("FPS"));
        ASSERT_NE(fps_, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(Frame(), 1);
    }
    // Hands out the task's own cell, not a copy, so what a test reads through it is what the
    // latest script left there.
    CTaskFPS::Situation& Cell(int level, int pose) { return fps_->Cell(level, pose); }
    CFpsTarget* Template(const std::string& name) { return fps_->GetTargetTemplate(name); }

    // Points at the task that the application found; the fixture does not own it and must not
    // delete it.
    CTaskFPS* fps_ = nullptr;
};

// One step of the table test: the text that names it in a failure, the script to run, and the
// function that then inspects the task through the parameter block.
struct RowCase {
    const char* what;
    const char* script;
    std::function<void(FpsParameterBlock&)> check;
};

// Each case calls one row, refused forms after an accepted one, and reads what the task then holds.
TEST_F(ShootingSetupTest, RowsHandTheirValuesToTheTask) {
    // The cases run from top to bottom against one task, and nothing is reset between them. Later
    // ones build on earlier ones: the last case clears the template "t" and group 499, which were
    // filled much further up. Moving or removing a case can therefore break another.
    const RowCase cases[] = {
        {"take 1..3 passed, 0 and 4 refused",
         "sys.SetFpsParameterTakeNum(2); sys.SetFpsParameterTakeNum(0); sys.SetFpsParameterTakeNum(4);",
         [](FpsParameterBlock& b) { EXPECT_EQ(b.t.GetTakeNum(), 2); }},
        {"play time, clamped at 0 by the task", "sys.SetFpsParameterPlayTime(-5);",
         [](FpsParameterBlock& b) { EXPECT_EQ(b.t.GetPlayTime(), 0); }},
        {"ready time, both names", "sys.SetFpsParameterReadyTime(700); sys.SetFpsReadyTime(900);",
         [](FpsParameterBlock& b) { EXPECT_EQ(b.t.GetReadyTime(), 900); }},
        {"episode and place texts", "sys.SetFpsParameterEpisode(\"ep\"); sys.SetFpsParameterPlaceTime(\"park day\");",
         [](FpsParameterBlock& b) {
             EXPECT_EQ(b.Episode(), "ep");
             EXPECT_EQ(b.PlaceTime(), "park day");
         }},
        {"camera lens and pitch limits in the order given",
         "sys.SetFpsCameraFov(30.0); sys.SetFpsCameraClip(0.5, 80.0); sys.SetFpsParameterCameraPitchMinMax(20.0, -10.0);",
         [](FpsParameterBlock& b) {
             EXPECT_FLOAT_EQ(b.Fov(), 30.0f);
             EXPECT_FLOAT_EQ(b.Near(), 0.5f);
             EXPECT_FLOAT_EQ(b.Far(), 80.0f);
             // The two limits are neither sorted nor swapped: the first argument, 20.0, lands in
             // the minimum and the second, -10.0, in the maximum, although the first is the
             // larger.
             EXPECT_FLOAT_EQ(b.PitchMin(), 20.0f);
             EXPECT_FLOAT_EQ(b.PitchMax(), -10.0f);
         }},
        {"meter tuning",
         "sys.SetParameter_Vital_SubOfFrame(0.25); sys.SetParameter_Vital_AddOfBreak(3.0);"
         "sys.SetParameter_Tension_AddOfTalk(4.0); sys.SetParameter_Tension_SubOfBreak(5.0);"
         "sys.SetParameter_Tension_Bias(1.5); sys.SetParameter_Communication_AddOfFrame(0.1);"
         "sys.SetParameter_Communication_SubOfTalk(6.0); sys.SetParameter_Communication_SubOfPoseChange(7.0);"
         "sys.SetParameter_Communication_SubOfBreak(8.0); sys.SetParameter_ComboBias(4);"
         "sys.SetParameter_ComboScale(0.75); sys.SetParameter_BombNum(3);",
         [](FpsParameterBlock& b) {
             // The ten float values of this script all differ, so a row that wrote into a
             // neighbour's float field would fail here instead of passing by chance.
             EXPECT_FLOAT_EQ(b.VitalDrain(), 0.25f);
             EXPECT_FLOAT_EQ(b.VitalBreak(), 3.0f);
             EXPECT_FLOAT_EQ(b.TensionTalk(), 4.0f);
             EXPECT_FLOAT_EQ(b.TensionBreak(), 5.0f);
             EXPECT_FLOAT_EQ(b.t.GetTensionBias(), 1.5f);
             EXPECT_FLOAT_EQ(b.CommFrame(), 0.1f);
             EXPECT_FLOAT_EQ(b.CommTalk(), 6.0f);
             EXPECT_FLOAT_EQ(b.CommPose(), 7.0f);
             EXPECT_FLOAT_EQ(b.CommBreak(), 8.0f);
             EXPECT_EQ(b.t.GetComboBias(), 4);
             EXPECT_FLOAT_EQ(b.t.GetComboScale(), 0.75f);
             EXPECT_EQ(b.t.GetBombNum(), 3);
         }},
        {"per-grade tables take grades 0..4 only",
         "foreach (g in [-1, 0, 4, 5]) { sys.SetParameter_Vital_SubOfShot(g, 10.0 + g);"
         " sys.SetParameter_Tension_AddOfShot(g, 20.0 + g); sys.SetFpsShotTimingOdds(g, 30.0 + g); }",
         [](FpsParameterBlock& b) {
             // The script writes a base plus the grade, with the bases 10, 20 and 30 for the three
             // tables. Grade 0 thus gives 10 and grade 4 gives 14 in the first, and a mix-up of
             // tables shows as a wrong tens digit.
             EXPECT_FLOAT_EQ(b.t.GetParameter_Vital_SubOfShot(0), 10.0f);
             EXPECT_FLOAT_EQ(b.t.GetParameter_Vital_SubOfShot(4), 14.0f);
             EXPECT_FLOAT_EQ(b.TensionShot(0), 20.0f);
             EXPECT_FLOAT_EQ(b.TensionShot(4), 24.0f);
             EXPECT_FLOAT_EQ(b.Odds(0), 30.0f);
             EXPECT_FLOAT_EQ(b.Odds(4), 34.0f);
             // Grades 1 to 3 were not set by the script, so they must still read 0. A refused
             // grade that was clamped or wrapped into the table would leave 29 or 35 somewhere in
             // the odds.
             for (int g = 1; g <= 3; ++g) EXPECT_FLOAT_EQ(b.Odds(g), 0.0f) << g;  // -1 and 5 went nowhere
         }},
        {"a template and its values; thresholds in per-mille",
         "sys.AddTarget(\"t\"); sys.SetTargetNullName(\"t\", \"target_null_02\");"
         "sys.SetTargetOffsetPosition(\"t\", 0.5, 1.0, 1.5); sys.SetTargetRotate(\"t\", 10.0, 20.0, 30.0);"
         "sys.SetTargetPoint(\"t\", 150); sys.SetTargetColor(\"t\", 0.25, 0.5, 0.75);"
         "sys.SetTargetAliveTime(\"t\", 2500); sys.SetTargetAppearDelayTime(\"t\", 400);"
         "sys.SetTargetShootTiming(\"t\", 200, 400, 600, 800, 1000);"
         "sys.SetTargetKeyFrame_DelayTime(\"t\", 30); sys.SetTargetKeyFrame_PositionRate(\"t\", 0.5);"
         "sys.SetTargetPoint(\"nobody\", 999);",
         [](FpsParameterBlock& b) {
             // The pointer is used without a check from here on, so it is asserted first. An
             // ASSERT inside a lambda leaves the lambda and not the test, so the loop below still
             // goes on to the next case.
             CFpsTarget* t = b.t.GetTargetTemplate("t");
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->GetNullName(), "target_null_02");
             EXPECT_EQ(t->GetPoint(), 150u);
             EXPECT_EQ(t->GetAliveTime(), 2500u);
             EXPECT_EQ(t->GetAppearDelay(), 400u);
             EXPECT_FLOAT_EQ(t->GetColour().r, 0.25f);
             EXPECT_FLOAT_EQ(t->GetColour().b, 0.75f);
             // The script's colour call has three numbers, red, green and blue. The alpha is not
             // among them and has to read as fully opaque.
             EXPECT_FLOAT_EQ(t->GetColour().a, 1.0f);
             // The script's 200, 400, 600, 800 and 1000 divided by 1000, in the same order, so the
             // first argument is threshold 0.
             const float shares[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
             for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(t->GetThreshold(i), shares[i]) << i;
             // The lookup of a name without a template answers the null target, which keeps nothing.
             EXPECT_NE(b.t.GetTargetTemplate("nobody")->GetPoint(), 999u);
         }},
        {"groups: an index must be below 500",
         "sys.AddTargetGroup(1, 1, 499, \"t\"); sys.AddTargetGroup(1, 1, 500, \"t\"); sys.AddTargetGroup(1, 1, -1, \"t\");"
         "sys.SetRandomAppearGroup(1, 1, 499, 1, 2); sys.SetRandomAppearGroup(1, 1, 500, 1, 2);"
         "sys.SetRandomAppearGroup(1, 1, -1, 1, 2); sys.SetTargetGroupDelayTime(1, 1, 499, 0, 700);"
         "sys.SetTargetGroupDelayTime(1, 1, 500, 0, 700); sys.SetTargetGroupDelayTime(1, 1, -1, 0, 700);",
         [](FpsParameterBlock& b) {
             const CTaskFPS::TargetGroup& g = b.t.Cell(1, 1).groups[499];
             // Index 499 is the last one accepted. The calls with 500 and -1 name the same cell
             // and template, so a clamped index would show up here as a second target.
             EXPECT_EQ(g.targets.size(), 1u);
             EXPECT_EQ(g.pick, 1);
             EXPECT_EQ(g.pickCount, 2u);
             // The fourth argument of the delay row picks which delay is set and the fifth is its
             // time: 0 and 700 make Delay(0) read 700.
             EXPECT_EQ(g.Delay(0), 700u);
             // The count of groups stays at 500, which shows that the refused index 500 did not
             // make the list grow.
             EXPECT_EQ(b.t.Cell(1, 1).groups.size(), 500u);
         }},
        {"stage collision and the move limit",
         "sys.SetFpsStageCommonCollision(\"fps/stage/c.mdl\"); sys.SetFpsPlayerMoveLimit(4.5);",
         [](FpsParameterBlock& b) {
             EXPECT_EQ(b.CommonCollision(), "fps/stage/c.mdl");
             EXPECT_FLOAT_EQ(b.MoveLimit(), 4.5f);
         }},
        {"camera flights by kind; the result pair keeps nothing",
         "sys.ClearFpsCameraOpeningMotion(); sys.ClearFpsCameraBreakMotion(); sys.ClearFpsCameraLevelUpMotion();"
         "sys.ClearFpsCameraFinishedMotion(); sys.ClearFpsCameraGameOverMotion(); sys.ClearFpsCameraResultMotion();"
         "sys.AddFpsCameraOpeningMotion(\"o.mdl\", \"o\", 0); sys.AddFpsCameraBreakMotion(\"b.mdl\", \"b\", 1);"
         "sys.AddFpsCameraLevelUpMotion(\"l.mdl\", \"l\", 0); sys.AddFpsCameraFinishedtMotion(\"f.mdl\", \"f\", 1);"
         "sys.AddFpsCameraGameOverMotion(\"g.mdl\", \"g\", 1); sys.AddFpsCameraResultMotion(\"r.mdl\", \"r\", 1);",
         [](FpsParameterBlock& b) {
             // The position in this array is the kind: 0 opening, 1 break, 2 level up, 3 finished,
             // 4 game over. The file "r.mdl" of the result row has no place here, and the size of
             // 1 checked for each kind shows that it did not slip into another.
             const char* files[] = {"o.mdl", "b.mdl", "l.mdl", "f.mdl", "g.mdl"};
             for (int kind = 0; kind < 5; ++kind) {
                 const CTaskFPS::CameraMotionSet& set = b.t.GetCameraMotionSet(kind);
                 ASSERT_EQ(set.files.size(), 1u) << kind;
                 EXPECT_EQ(set.files[0], files[kind]);
             }
             EXPECT_EQ(b.t.GetCameraMotionSet(3).loop, 1);
         }},
        {"music and sound effects", "sys.SetFpsSoundBGM(\"bgm.ogg\", 100, 900); sys.AddFpsSoundSE(\"se_a\", 1, 0);",
         [](FpsParameterBlock& b) {
             EXPECT_EQ(b.Music(), "bgm.ogg");
             EXPECT_EQ(b.LoopStart(), 100);
             EXPECT_EQ(b.LoopEnd(), 900);
             // The size is asserted before the element is read. The next case expects the count to
             // be still 1 after the old voice calls, so another effect added here would have to be
             // counted there too.
             ASSERT_EQ(b.SoundEffects().size(), 1u);
             EXPECT_EQ(b.SoundEffects()[0].file, "se_a");
             EXPECT_EQ(b.SoundEffects()[0].loop, 1);
         }},
        {"the old voice call and the voice sets change nothing",
         "sys.AddFpsVoice(1, \"x\"); sys.AddFpsVoice(0, \"x\"); sys.AddFpsVoice(48, \"x\"); sys.ClearFpsPlayVoice();",
         [](FpsParameterBlock& b) { EXPECT_EQ(b.SoundEffects().size(), 1u); }},
        {"voice sets by kind 1..47; the tension 1..4; unknown players change nothing",
         "sys.ClearFpsPlayVoice(); sys.AddFpsAutoPlayVoice(3, \"auto\", 0.5, 4000);"
         "sys.AddFpsAutoPlayVoice(0, \"auto\", 1.0, 0); sys.AddFpsAutoPlayVoice(48, \"auto\", 1.0, 0);"
         "sys.AddFpsAutoPlayVoice(3, \"auto\", 1.0, 0);"
         "sys.AddFpsFixedPlayVoice(3, \"fixed\", 1.0, 10, 20, 30, 40); sys.AddFpsFixedPlayVoice(-1, \"f\", 1.0, 0, 0, 0, 0);"
         "sys.AddFpsPlayVoiceDetails(3, \"auto\", \"voice/a\", 1, 7); sys.AddFpsPlayVoiceDetails(3, \"none\", \"voice/b\", 0, 1);"
         "sys.AddFpsPlayVoiceDetails(48, \"auto\", \"voice/c\", 0, 1);"
         "sys.SetFpsPlayVoiceTension(3, \"fixed\", 4); sys.SetFpsPlayVoiceTension(3, \"fixed\", 5);"
         "sys.SetFpsPlayVoiceTension(3, \"auto\", 0); sys.SetFpsPlayVoiceMotionType(3, \"fixed\", 2);"
         "sys.SetFpsPlayVoiceMotionType(0, \"fixed\", 3);",
         [](FpsParameterBlock& b) {
             CFpsVoice* set = b.t.GetVoiceManager()->GetSet(3);
             // Four calls tried to add an automatic player, and one stands in this set: kinds 0
             // and 48 are refused, and the second call with the name "auto" for kind 3 does not
             // make a second player.
             EXPECT_EQ(set->GetAutoCount(), 1u);
             EXPECT_EQ(set->GetFixedCount(), 1u);
             const CFpsVoicePlayBase* automatic = set->Find("auto");
             ASSERT_NE(automatic, nullptr);
             // Three calls gave voice details. The one for the unknown name "none" and the one for
             // kind 48 are dropped, which leaves the single entry with "voice/a", interrupt 1 and
             // weight 7.
             ASSERT_EQ(automatic->GetEntries().size(), 1u);
             EXPECT_EQ(automatic->GetEntries()[0].file, "voice/a");
             EXPECT_EQ(automatic->GetEntries()[0].interrupt, 1);
             EXPECT_EQ(automatic->GetEntries()[0].weight, 7u);
             EXPECT_EQ(automatic->GetTension(), 0);
             // The script sets 4 and then tries 5. The refused call leaves the earlier value in
             // place; it neither clamps nor clears it.
             EXPECT_EQ(set->Find("fixed")->GetTension(), 4);
             EXPECT_EQ(set->Find("fixed")->GetMotionType(), 2);
             // Giving details for a name that has no player must not create one, so the lookup
             // still answers null.
             EXPECT_EQ(set->Find("none"), nullptr);
         }},
        {"the normal voice interval refuses (0, 0) and a first not below the second",
         "sys.SetFpsNormalVoiceInterval(2000, 6000); sys.SetFpsNormalVoiceInterval(0, 0);"
         "sys.SetFpsNormalVoiceInterval(6000, 6000); sys.SetFpsNormalVoiceInterval(7000, 1000);",
         [](FpsParameterBlock& b) {
             EXPECT_EQ(b.t.GetNormalVoiceInterval(0), 2000);
             EXPECT_EQ(b.t.GetNormalVoiceInterval(1), 6000);
         }},
        {"face sets: the first definition of a name stays; effects from scripts have no easing",
         "sys.ClearFpsVoice(); sys.BeginFpsFaceSetting(); sys.AddFpsFace(\"default\", 0); sys.AddFpsFace(\"wink\", 300);"
         "sys.AddFpsFaceEffect(\"blush\", 500, 0.75, 120); sys.EndFpsFaceSetting(\"voice/a\");"
         "sys.BeginFpsFaceSetting(); sys.AddFpsFace(\"cry\", 0); sys.EndFpsFaceSetting(\"voice/a\");"
         "sys.BeginFpsFaceSetting(); sys.AddFpsFace(\"lost\", 0); sys.BeginFpsFaceSetting(); sys.EndFpsFaceSetting(\"empty\");"
         "sys.ClearFpsDefaultFace(); sys.AddFpsDefaultFace(2, \"smile\"); sys.AddFpsDefaultFace(2, \"calm\");",
         [](FpsParameterBlock& b) {
             const CTaskFPS::FaceSet& set = b.t.GetFaceSets().at("voice/a");
             // "voice/a" is closed twice in the script. The first time it holds "default" and
             // "wink"; the second time it would hold "cry", which is dropped because the name is
             // already taken. Two faces are left.
             ASSERT_EQ(set.faces.size(), 2u);
             EXPECT_EQ(set.faces[1].face, "wink");
             EXPECT_EQ(set.faces[1].weight, 300);
             ASSERT_EQ(set.effects.size(), 1u);
             const CTaskFPS::FaceEffectEntry& e = set.effects[0];
             // The script's three numbers 500, 0.75 and 120 go to a, b and d. The field c is the
             // easing, which the script call cannot give, so it must be 0.
             EXPECT_EQ(std::tie(e.effect, e.a, e.c, e.d), std::make_tuple(std::string("blush"), 500, 0, 120));
             EXPECT_FLOAT_EQ(e.b, 0.75f);
             // Beginning a new set throws away what was collected since the last one, so "lost" is
             // gone. Ending a set with no faces still stores it under its name, and at() would
             // throw if it did not.
             EXPECT_TRUE(b.t.GetFaceSets().at("empty").faces.empty());
             EXPECT_EQ(b.t.GetDefaultFaces().at(2), (std::vector<std::string>{"smile", "calm"}));
         }},
        {"ClearFpsVoice empties the face sets, ClearFpsDefaultFace the default lists",
         "sys.ClearFpsVoice(); sys.ClearFpsDefaultFace();",
         [](FpsParameterBlock& b) {
             EXPECT_TRUE(b.t.GetFaceSets().empty());
             // Clearing empties the list but keeps its key: at(2) throws for a missing key, so
             // this line also fails if the entry itself is removed.
             EXPECT_TRUE(b.t.GetDefaultFaces().at(2).empty());
         }},
        {"talk lines by key 1..4 with the player's voice file of their highest number",
         "sys.ClearFpsTalk(); sys.AddFpsTalk(1, \"talk05_12.png\", \"voice/r1\"); sys.AddFpsTalk(4, \"talk31.png\", \"voice/r4\");"
         "sys.AddFpsTalk(0, \"t.png\", \"voice/x\"); sys.AddFpsTalk(5, \"t.png\", \"voice/x\");",
         [](FpsParameterBlock& b) {
             const auto& talks = b.t.GetTalkLines();
             ASSERT_EQ(talks.size(), 2u);
             // "talk05_12.png" holds the numbers 05 and 12. The higher one, 12, picks the player's
             // file, whatever its place in the name.
             EXPECT_EQ(talks.at(1)[0].playerVoice, "media/you/voice/12.wav");
             EXPECT_EQ(talks.at(1)[0].voice, "voice/r1");
             // The number 31 gives no player's voice file here. The talk line is still kept, with
             // an empty name in that field.
             EXPECT_EQ(talks.at(4)[0].playerVoice, "");
         }},
        {"ClearFpsTalk empties every list", "sys.ClearFpsTalk();",
         [](FpsParameterBlock& b) { EXPECT_TRUE(b.t.GetTalkLines().empty()); }},
        {"phase motions",
         "sys.ClearFpsReadyMotion(); sys.AddFpsReadyMotion(\"k\", \"ready.anm\", 2);"
         "sys.SetFpsReadySecondMotion(\"second.anm\", \"second\"); sys.ClearFpsLevelUpMotion();"
         "sys.AddFpsLevelUpMotion(\"up.anm\", 1); sys.ClearFpsFinishedMotion(); sys.AddFpsFinishedMotion(\"fin.anm\", 0);"
         "sys.ClearFpsGameOverMotion(); sys.AddFpsGameOverMotion(\"down.anm\", 1);"
         "sys.AddFpsResultRankMotion(\"A\", \"rank_a.anm\", 3, 4);",
         [](FpsParameterBlock& b) {
             ASSERT_EQ(b.ReadyMotions().at("k").size(), 1u);
             EXPECT_EQ(b.ReadyMotions().at("k")[0].file, "ready.anm");
             // The second ready motion is a single record that is set, unlike the lists around it
             // that are cleared and added to. The ready motions are also grouped by a key, here
             // "k".
             EXPECT_EQ(b.SecondReady().file, "second.anm");
             EXPECT_EQ(b.LevelUpMotions().at(0).file, "up.anm");
             EXPECT_EQ(b.FinishedMotions().at(0).file, "fin.anm");
             EXPECT_EQ(b.GameOverMotions().at(0).value, 1);
             EXPECT_EQ(b.RankMotions().at("A").at(0).value2, 4);
         }},
        {"mouse speeds: the player's rotation setting counts once",
         "sys.SetFpsMouseMoveSpeed(0.1, 0.2, 0.3); sys.ClearFpsMouseRotateSpeed(); sys.SetFpsMouseRotateSpeed(3, 1.5);",
         [](FpsParameterBlock& b) {
             EXPECT_FLOAT_EQ(b.MoveSpeed(2), 0.3f);
             ASSERT_EQ(b.RotateSpeeds().size(), 1u);
             EXPECT_EQ(b.RotateSpeeds()[0].threshold, 3);
             // The script's 1.5 times the player's 2.0 gives 3.0. Were the setting applied a
             // second time on the way, the result would be 6.0.
             EXPECT_FLOAT_EQ(b.RotateSpeeds()[0].speed, 3.0f);  // setting 2.0, see below
         }},
        {"background models; ClearFpsBG keeps the break phase's",
         "sys.AddFpsBreakBGModel(\"break.mdl\"); sys.AddFpsBreakBGMotion(\"break.mdl\", \"m.anm\", \"m\");"
         "sys.AddFpsCommonBGModel(\"old.mdl\"); sys.ClearFpsBG(); sys.AddFpsCommonBGModel(\"floor.mdl\");"
         "sys.AddFpsCommonBGMotion(\"floor.mdl\", \"f.anm\", \"f\"); sys.SetFpsBGModelScale(\"floor.mdl\", 0.5);"
         "sys.AddFpsColorUVAnimation(\"floor.mdl\", \"mesh\", \"tex.png\", 0.1, 0.2);"
         "sys.AddFpsBumpUVAnimation(\"floor.mdl\", \"mesh\", \"bump.png\", 0.3, 0.4);",
         [](FpsParameterBlock& b) {
             EXPECT_EQ(b.CommonModels(), std::vector<std::string>{"floor.mdl"});
             EXPECT_EQ(b.CommonMotions().at("floor.mdl").file, "f.anm");
             // The break model was added before the script called ClearFpsBG and is still there,
             // while "old.mdl", added to the common models before the same call, is gone.
             EXPECT_EQ(b.BreakModels(), std::vector<std::string>{"break.mdl"});
             // The break phase keeps a list of motions for a model, hence the size, while the
             // common models above keep one motion each.
             EXPECT_EQ(b.BreakMotions().at("break.mdl").size(), 1u);
             EXPECT_FLOAT_EQ(b.Scales().at("floor.mdl"), 0.5f);
             EXPECT_FLOAT_EQ(b.ColourScrolls().at("floor.mdl").v, 0.2f);
             EXPECT_EQ(b.BumpScrolls().at("floor.mdl").texture, "bump.png");
         }},
        {"the special event",
         "sys.SetFpsSpecialMode(1); sys.SetFpsSpecialTriggerTime(5000); sys.SetFpsSpecialVoice(\"voice/sp\");",
         [](FpsParameterBlock& b) {
             EXPECT_EQ(b.t.GetSpecialMode(), 1);
             EXPECT_EQ(b.t.GetSpecialTriggerTime(), 5000);
             EXPECT_EQ(b.t.GetSpecialVoice(), "voice/sp");
         }},
        {"the free shooting mode on", "sys.SetFpsFreeMode(1);",
         [](FpsParameterBlock& b) { EXPECT_EQ(b.t.IsFreeMode(), 1); }},
        {"the free shooting mode off", "sys.SetFpsFreeMode(0);",
         [](FpsParameterBlock& b) { EXPECT_EQ(b.t.IsFreeMode(), 0); }},
        {"ClearTarget empties the groups and the templates", "sys.ClearTarget();",
         [](FpsParameterBlock& b) {
             EXPECT_TRUE(b.t.Cell(1, 1).groups[499].targets.empty());
             // The template "t" no longer exists, so the lookup falls back to the null target,
             // whose node name is empty. Before the clearing it was "target_null_02".
             EXPECT_EQ(b.t.GetTargetTemplate("t")->GetNullName(), "");
         }},
    };
    // The player's mouse rotation setting: 2.0.
    CConfigData config;
    config.SetValue(5, 0, 0, 100);
    app_->GetAppState()->ImportConfigFrom(config);
    // The mouse speed case counts on this 2.0, so the setting must be in the application's state
    // before the loop starts. The assertion stops the test here if the import gives another
    // number.
    ASSERT_FLOAT_EQ(app_->GetAppState()->GetMouseRotateSpeed(), 2.0f);

    // One block serves the whole loop. It reads the task at the moment of the call, so it need not
    // be built again after a script has changed something.
    FpsParameterBlock block(*fps_);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused value is not a script error: the run still answers 0 and the row simply does
        // nothing. A wrong argument type is different and answers -2, as a test further down
        // shows.
        ASSERT_EQ(RunScript(c.script), 0);
        c.check(block);
    }
}

// Every row of a level and pose: levels 0 and 5, poses 0 and 4 and negative ones reach no cell; (4, 3) does.
TEST_F(ShootingSetupTest, LevelAndPoseRowsReachOnlyTheirCell) {
    // The call is a printf format, so one text serves for good and bad cells alike. The predicate
    // looks for the trace of that call in a cell and has to be false in a cell the call has not
    // reached.
    struct LevelPoseRow {
        const char* call;  // %d %d: level, pose
        std::function<bool(CTaskFPS::Situation&)> holds;
    } rows[] = {
        {"sys.AddTargetGroup(%d, %d, 7, \"t\");", [](auto& s) { return !s.groups[7].targets.empty(); }},
        {"sys.SetRandomAppear(%d, %d, 1);", [](auto& s) { return s.randomOrder == 1; }},
        {"sys.SetRandomAppearGroup(%d, %d, 7, 1, 3);", [](auto& s) { return s.groups[7].pickCount == 3u; }},
        {"sys.SetTargetGroupDelayTime(%d, %d, 7, 0, 800);", [](auto& s) { return s.groups[7].Delay(0) == 800u; }},
        {"sys.AddFpsCollision(%d, %d, \"in_shirt\", 50);", [](auto& s) { return s.hitParts.count("in_shirt") == 1; }},
        {"sys.SetFpsStageExclusiveCollision(%d, %d, \"c.mdl\");", [](auto& s) { return s.collisionFile == "c.mdl"; }},
        {"sys.AddFpsMotion(%d, %d, \"stand\", \"a.anm\", \"b.anm\", 1);",
         [](auto& s) { return s.motions.lists.count("stand") == 1; }},
        {"sys.SetFpsCameraInitialPosition(%d, %d, 1.0, 2.0, 3.0);", [](auto& s) { return s.camera.position.z == 3.0f; }},
        {"sys.SetFpsCameraInitialPose(%d, %d, 15.0, 25.0);", [](auto& s) { return s.camera.pitch == 25.0f; }},
        {"sys.AddFpsExclusiveBGModel(%d, %d, \"stool.mdl\");", [](auto& s) { return !s.bgFiles.empty(); }},
        {"sys.AddFpsExclusiveBGMotion(%d, %d, \"stool.mdl\", \"s.anm\", \"s\");",
         [](auto& s) { return s.bgMotions.count("stool.mdl") == 1; }},
    };
    // The first row adds the template "t" to a group by name, so the template has to exist before
    // the loop.
    ASSERT_EQ(RunScript("sys.AddTarget(\"t\");"), 0);
    // Looks through the 4 x 3 = 12 valid cells, so a bad level or pose that was clamped to a valid
    // one is found wherever it landed.
    auto anyCell = [&](const LevelPoseRow& row) {
        for (int level = 1; level <= 4; ++level)
            for (int pose = 1; pose <= 3; ++pose)
                if (row.holds(Cell(level, pose))) return true;
        return false;
    };
    auto call = [](const LevelPoseRow& row, int level, int pose) {
        char text[256];
        std::snprintf(text, sizeof text, row.call, level, pose);
        return std::string(text);
    };
    for (const LevelPoseRow& row : rows) {
        SCOPED_TRACE(row.call);
        // Each pair has one bad number next to a valid 1, so a check missing for just the level or
        // just the pose is noticed.
        for (auto [level, pose] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 4}, {-1, 1}, {1, -1}})
            ASSERT_EQ(RunScript(call(row, level, pose)), 0);
        // This has to come before the good call, which leaves its trace for the rest of the test.
        // Cell (4, 3) is the last valid corner, so a limit set one too low would refuse it.
        EXPECT_FALSE(anyCell(row));
        ASSERT_EQ(RunScript(call(row, 4, 3)), 0);
        EXPECT_TRUE(row.holds(Cell(4, 3)));
    }
    // The clearing rows of a cell.
    ASSERT_EQ(RunScript("sys.ClearTargetGroup(0, 3); sys.ClearFpsCollision(4, 4); sys.ClearFpsMotion(5, 3);"), 0);
    // Each of the three clearing calls named a cell outside the range, and what the loop put into
    // (4, 3) must have survived them. Without this, the empty lists checked below could be the
    // work of a refused call.
    EXPECT_FALSE(Cell(4, 3).groups[7].targets.empty());
    EXPECT_EQ(Cell(4, 3).hitParts.size(), 1u);
    ASSERT_EQ(RunScript("sys.ClearTargetGroup(4, 3); sys.ClearFpsCollision(4, 3); sys.ClearFpsMotion(4, 3);"), 0);
    EXPECT_TRUE(Cell(4, 3).groups[7].targets.empty());
    EXPECT_TRUE(Cell(4, 3).hitParts.empty());
    EXPECT_TRUE(Cell(4, 3).motions.lists.empty());
}

// The parameter block as text: every value the studio shoot sets.
std::string Describe(CTaskFPS& fps) {
    // Turns the task's state into one string, so two ways of building a shoot can be compared at
    // once and a failure prints both. Floats go through the stream's default format of six
    // significant digits, so smaller differences do not show.
    FpsParameterBlock b(fps);
    std::ostringstream s;
    // The lambda ends the line itself. Text written after a call therefore starts on a new line,
    // and callers add no line break of their own.
    auto motions = [&s](const std::vector<MotionRecord>& list) {
        for (const MotionRecord& m : list) s << " [" << m.file << "|" << m.motionName << "|" << m.value << "]";
        s << "\n";
    };
    s << b.t.GetTakeNum() << " " << b.t.GetPlayTime() << " " << b.t.GetReadyTime() << " " << b.Episode() << " "
      << b.PlaceTime() << " " << b.PitchMin() << " " << b.PitchMax() << " " << b.VitalDrain() << " " << b.CommFrame()
      << " " << b.t.GetTensionBias() << " " << b.t.GetComboBias() << " " << b.t.GetComboScale() << " "
      << b.t.GetBombNum() << "\n";
    for (int g = 0; g < 5; ++g)
        s << b.t.GetParameter_Vital_SubOfShot(g) << " " << b.TensionShot(g) << " " << b.Odds(g) << "\n";
    s << b.Fov() << " " << b.Near() << " " << b.Far() << " " << b.MoveLimit();
    for (int i = 0; i < 3; ++i) s << " " << b.MoveSpeed(i);
    for (const auto& step : b.RotateSpeeds()) s << " {" << step.threshold << " " << step.speed << "}";
    s << "\n";
    for (int kind = 0; kind < 5; ++kind) {
        const CTaskFPS::CameraMotionSet& set = b.t.GetCameraMotionSet(kind);
        s << "camera " << kind << " " << set.loop;
        // The files and the motions of a set run in parallel: entry i of one belongs to entry i of
        // the other, so both must have the same length.
        for (size_t i = 0; i < set.files.size(); ++i) s << " " << set.files[i] << ":" << set.motions[i];
        s << "\n";
    }
    // The beach test takes the "common" and "scale" lines apart again by their first word and the
    // spaces. A change of this format has to be made there as well, and in the strings that the
    // studio test searches for.
    for (const std::string& f : b.CommonModels()) s << "common " << f << "\n";
    for (const auto& [f, scale] : b.Scales()) s << "scale " << f << " " << scale << "\n";
    for (const auto& [f, e] : b.ColourScrolls()) s << "scroll " << f << " " << e.mesh << " " << e.texture << " " << e.u << "\n";
    s << "collision " << b.CommonCollision() << "\nmusic " << b.Music() << "\nready";
    for (const auto& [key, list] : b.ReadyMotions()) {
        s << " " << key;
        motions(list);
    }
    s << "second " << b.SecondReady().file << " " << b.SecondReady().motionName << "\nlevel up";
    motions(b.LevelUpMotions());
    s << "finished";
    motions(b.FinishedMotions());
    s << "game over";
    motions(b.GameOverMotions());
    for (int level = 1; level <= 4; ++level) {
        for (int pose = 1; pose <= 3; ++pose) {
            CTaskFPS::Situation& c = b.t.Cell(level, pose);
            s << "cell " << level << pose << " " << c.randomOrder << " " << c.camera.position.x << ","
              << c.camera.position.y << "," << c.camera.position.z << " " << c.camera.yaw << " " << c.camera.pitch;
            for (const std::string& f : c.bgFiles) s << " bg " << f;
            if (!c.collisionFile.empty()) s << " collision " << c.collisionFile;
            for (const auto& [name, part] : c.hitParts) s << " hit " << name << " " << part->GetPoint();
            // Walks the separate list of keys instead of the map, so the order of the keys is part
            // of the comparison: the same motions under keys in another order give a different
            // text.
            for (const std::string& key : c.motions.keyOrder) {
                s << " " << key;
                motions(c.motions.lists.at(key));
            }
            s << "\n";
            // The text covers groups 0 to 3 of a cell, and a group without targets is left out
            // together with its pick and delays. A shoot that uses higher groups needs a higher
            // limit here before the comparison can tell them apart.
            for (unsigned g = 0; g < 4; ++g) {
                const CTaskFPS::TargetGroup& group = c.groups[g];
                if (group.targets.empty()) continue;
                s << " group " << g << " " << group.pick << " " << group.pickCount << " " << group.Delay(0) << " "
                  << group.Delay(1);
                for (CFpsTarget* t : group.targets) {
                    s << " (" << t->GetNullName() << " " << t->GetPoint() << " " << t->GetAliveTime();
                    for (int i = 0; i < 5; ++i) s << " " << t->GetThreshold(i);
                    s << ")";
                }
                s << "\n";
            }
        }
    }
    for (const auto& [level, lines] : b.t.GetTalkLines())
        for (const CTaskFPS::TalkLine& line : lines)
            s << "talk " << level << " " << line.text << " " << line.voice << " " << line.playerVoice << "\n";
    // Voice kinds count from 1, as in the script rows, so the loop starts at 1 and includes the
    // last kind.
    for (int kind = 1; kind <= CFpsVoiceManager::kKinds; ++kind)
        for (const auto& [name, player] : b.t.GetVoiceManager()->GetSet(kind)->GetPlayers()) {
            s << "voice " << kind << " " << name << " " << player->IsFixed() << " " << player->GetProbability() << " "
              << player->GetTension() << " " << player->GetMotionType();
            for (const VoiceEntry& e : player->GetEntries()) s << " (" << e.file << " " << e.interrupt << " " << e.weight << ")";
            s << "\n";
        }
    for (const auto& [name, set] : b.t.GetFaceSets()) {
        s << "face set " << name;
        for (const CTaskFPS::FaceEntry& f : set.faces) s << " " << f.face << ":" << f.weight;
        for (const CTaskFPS::FaceEffectEntry& e : set.effects) s << " " << e.effect << ":" << e.a << "," << e.b << "," << e.c << "," << e.d;
        s << "\n";
    }
    for (const auto& [level, faces] : b.t.GetDefaultFaces())
        for (const std::string& face : faces) s << "default face " << level << " " << face << "\n";
    return s.str();
}

// The story's shoot (shoot_studio.nut, which ep01.nut opens) is the shooting demo's, value for value.
TEST_F(ShootingSetupTest, TheStoryShootIsTheDemoShoot) {
    std::ifstream in(std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media" / "script" / "shoot_studio.nut",
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // A missing file does not throw here, it just gives an empty text. Stopping at once points to
    // the file instead of to a script that lacks its function.
    ASSERT_FALSE(text.empty());
    // The file defines the functions and the added line calls one. The line break in front keeps
    // the call apart from the file's last line, even if that line ends in a comment.
    ASSERT_EQ(RunScript(text + "\nStudioShoot(1, 20000);"), 0);
    for (const char* rank : {"SS", "S", "A", "B", "C"}) EXPECT_GT(app_->GetGameState()->GetRankParameter(rank), 0) << rank;
    // The text must be taken before the fill, because both ways of building the shoot write into
    // the same task. Anything the fill added on top of the script's lists would show as a
    // difference.
    const std::string scripted = Describe(*fps_);
    FillStudioShoot(app_, fps_);
    const std::string filled = Describe(*fps_);
    EXPECT_EQ(scripted, filled);
    // In the order Describe writes: node name, 150 points, 2500 ms alive, then the five
    // thresholds. The last threshold is 1.0 and prints as a plain 1.
    EXPECT_NE(scripted.find("(target_null_02 150 2500 0.25 0.5 0.53 0.8 1)"), std::string::npos) << scripted;
    // Kind 1, the player's name, then fixed, probability, tension and motion type, all 1. The
    // brackets hold the voice file, interrupt 0 and weight 10.
    EXPECT_NE(scripted.find("voice 1 stand_sway 1 1 1 1 (voice/fps/studio_sway 0 10)"), std::string::npos) << scripted;
    // The picture's name ends in c12, so the player's own line is file 12, worked out from the
    // name when the line was added.
    EXPECT_NE(scripted.find("talk 2 media/cg/sys/fps/talk/talk_c12.png voice/fps/talk_reply_a media/you/voice/12.wav"),
              std::string::npos);
    // The camera of a take (the demo index's row and the story's takes) is the same in both.
    ASSERT_EQ(RunScript(text + "\nStudioShoot(1, 20000);\nTakeCamera();"), 0);
    const std::string scriptedTake = Describe(*fps_);
    FillStudioShoot(app_, fps_);
    FillTakeCamera(fps_);
    EXPECT_EQ(scriptedTake, Describe(*fps_));
    // Guards against an empty comparison: if TakeCamera and its C++ counterpart both did nothing,
    // the two texts would still agree. They must also differ from the plain shoot.
    EXPECT_NE(scriptedTake, scripted);
    // And the free shooting mode's camera.
    ASSERT_EQ(RunScript(text + "\nStudioShoot(1, 20000);\nFreeCamera();"), 0);
    const std::string scriptedFree = Describe(*fps_);
    FillStudioShoot(app_, fps_);
    FillFreeCamera(fps_);
    EXPECT_EQ(scriptedFree, Describe(*fps_));
    EXPECT_NE(scriptedFree, scripted);
    // And its poses: three motions of their own for each kind at level 1, the panel's 01 to 03.
    ASSERT_EQ(RunScript(text + "\nStudioShoot(1, 20000);\nFreeCamera();\nFreePoses();"), 0);
    const std::string scriptedPoses = Describe(*fps_);
    FillStudioShoot(app_, fps_);
    FillFreeCamera(fps_);
    // The fills follow the order of the script, shoot, then camera, then poses, since each one
    // changes what the one before it set up.
    FillFreePoses(fps_);
    EXPECT_EQ(scriptedPoses, Describe(*fps_));
    for (int pose = 1; pose <= 3; ++pose) {
        const auto& motions = fps_->Cell(1, pose).motions;
        ASSERT_EQ(motions.keyOrder.size(), 3u) << pose;
        // A set drops repeated names, so a size of 3 means that the three keys start with three
        // different files.
        std::set<std::string> files;
        for (const std::string& key : motions.keyOrder) files.insert(motions.lists.at(key).at(0).file);
        EXPECT_EQ(files.size(), 3u) << pose;
    }
    // Wherever she sits, the seat she sits on stands on the set.
    for (int level = 1; level <= 3; ++level)
        EXPECT_EQ(fps_->Cell(level, 2).bgFiles, std::vector<std::string>{"fps/stage/studio_seat.mdl"}) << level;
}

// The story's takes as a first-time player meets them: the studio take lasts a minute and each beach take 40 s;
// in that time the vital meter does not run out by itself (only shots too early or too late, unmended by a break,
// empty it), the command meter fills for many talks, and the studio's bird always turns up about halfway through
// (once the player has found the targets, well before time-up). The beach takes have no bird.
TEST_F(ShootingSetupTest, TheStorysTakesAreLongEnoughToLearn) {
    std::ifstream in(std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media" / "script" / "shoot_studio.nut",
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty());
    const struct {
        const char* call;
        int playMs;
        bool bird;
    } kTakes[] = {{"StoryStudioTake(1);", 60000, true}, {"SummerShoot(1);", 40000, false}};
    for (const auto& take : kTakes) {
        SCOPED_TRACE(take.call);
        ASSERT_EQ(RunScript(text + "\n" + take.call), 0);
        FpsParameterBlock b(*fps_);
        EXPECT_EQ(b.t.GetPlayTime(), take.playMs);
        // 60000 ms make 3600 frames and 40000 ms make 2400.
        const float playFrames = float(take.playMs) * 60.0f / 1000.0f;  // 60 frames a second
        // The drain is taken off each frame, so over 3600 frames it must stay below about 0.28 to
        // keep the total under 1000, and over 2400 frames below about 0.42.
        EXPECT_LT(b.VitalDrain() * playFrames, 1000.0f) << "the vital runs out before time-up with no shot at all";
        ASSERT_GT(b.CommFrame(), 0.0f);
        // Ten fillings of 1000 over the take: the gain per frame must be at least about 2.8 in the
        // studio's 3600 frames and about 4.2 in the beach's 2400.
        EXPECT_GE(playFrames * b.CommFrame() / 1000.0f, 10.0f) << "the command meter fills too seldom for the ring";
        const SubTarget* bird = fps_->FindSubTarget("studio_bird");
        ASSERT_NE(bird, nullptr);
        // The bird is defined in both takes, as the assertion above demands. What tells them apart
        // is whether the group of level 1, pose 1 holds any sub-target.
        EXPECT_EQ(fps_->GetSubTargetGroup(1, 1).empty(), !take.bird);
        if (!take.bird) continue;
        // Half of the studio take is 30000 ms, so the bird's window has to open between 20000 and
        // 40000 ms.
        EXPECT_GE(bird->windowStart, take.playMs / 2 - 10000) << "the bird comes late in the take";
        EXPECT_LE(bird->windowStart, take.playMs / 2 + 10000) << "the bird comes before the player found the targets";
        EXPECT_FLOAT_EQ(bird->odds, 1.0f) << "the bird of the first shoot always comes";
    }
}

// The beach set of the summer shoot, by day and in the evening: every model it names is one the demo media
// have, each drawn at the studio's scale, the parasol at level 1 standing, and the studio's own set is gone.
TEST_F(ShootingSetupTest, TheBeachSetNamesModelsTheMediaHave) {
    const std::filesystem::path media = std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media";
    std::ifstream in(media / "script" / "shoot_beach.nut", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty());
    // The words are pasted into the script as its argument, false for the day and true for the
    // evening. Both rounds use the same task, so the second also shows that one set replaces the
    // other: leftovers would push the count of common models above 3.
    for (const char* time : {"false", "true"}) {
        ASSERT_EQ(RunScript(text + "\nBeachStage(" + time + ");"), 0) << time;
        const std::string set = Describe(*fps_);
        EXPECT_EQ(set.find("studio_"), std::string::npos) << set;
        std::istringstream lines(set);
        int common = 0;
        for (std::string line; std::getline(lines, line);) {
            // A search backwards from position 0 can match only at the start, so this keeps the
            // lines that begin with one of the two words and skips the rest.
            if (line.rfind("common ", 0) != 0 && line.rfind("scale ", 0) != 0) continue;
            std::istringstream words(line);
            std::string kind, file;
            // A "common" line has no number, so it keeps this default and passes the scale check
            // below. On a "scale" line the value read replaces it.
            float scale = 0.01f;
            words >> kind >> file;
            if (kind == "scale") words >> scale;
            EXPECT_TRUE(std::filesystem::exists(media / "3d" / file)) << file;
            EXPECT_FLOAT_EQ(scale, 0.01f) << file;
            common += kind == "common";
        }
        EXPECT_EQ(common, 3) << set;  // sand, sea and sky
        // Matches the way Describe lists a cell's own models. Those are not on the "common" lines,
        // so the loop above does not count them.
        EXPECT_NE(set.find(" bg fps/stage/beach_parasol.mdl"), std::string::npos) << set;
        for (int level = 1; level <= 3; ++level)
            EXPECT_EQ(fps_->Cell(level, 2).bgFiles, std::vector<std::string>{"fps/stage/beach_log.mdl"}) << level;
        EXPECT_TRUE(std::filesystem::exists(media / "3d" / "fps" / "stage" / "beach_log.mdl"));
        EXPECT_NE(set.find(std::string("beach_sky_") + (time[0] == 't' ? "evening" : "day")), std::string::npos) << set;
    }
}

// A wrong type stops the script with an error, unlike a value out of range, which is passed over
// in silence. Numbers are not converted either way: thresholds want whole numbers, and a camera
// angle has to be written 30.0, not 30.
TEST_F(ShootingSetupTest, WrongArgumentTypesAreReportedAndChangeNothing) {
    for (const char* bad : {"sys.SetTargetShootTiming(\"t\", 0.2, 0.4, 0.6, 0.8, 1.0);", "sys.SetFpsCameraFov(30);",
                            "sys.AddTargetGroup(\"1\", 1, 0, \"t\");"}) {
        SCOPED_TRACE(bad);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(RunScript(bad), -2);
        // Fetching the text also ends the capture. That has to happen in each round, because gtest
        // allows one capture of stdout at a time.
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("Incorrect function argument"), std::string::npos);
    }
    // The lens still has the 45.0 it held before, so the refused 30 was not taken over in part.
    EXPECT_FLOAT_EQ(FpsParameterBlock(*fps_).Fov(), 45.0f);
}

// A script builds a short shoot and opens it; the task plays the script's targets, then the script goes on.
class ShootPlayTest : public ScriptFixture {
protected:
    // An ASSERT in a helper leaves the helper and not the calling test. A failed frame is
    // reported, but the caller carries on with its next line.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(Frame(), 1);
    }
};

TEST_F(ShootPlayTest, CallTaskPlaysTheShootTheScriptBuilt) {
    // The script must be written before Start. Its take is short, 1500 ms with no ready time, and
    // the vital does not drain, so it ends by time. The target would live 5000 ms, longer than the
    // take. The suspend after CallTask hands over to the shoot, and shootEnded exists only once
    // the script is resumed. The endless loop then keeps the script alive so the variable can be
    // read.
    WriteScript("main.nut",
                "sys <- TavimoraSys(\"sys\");"
                "sys.SetFpsParameterTakeNum(1); sys.SetFpsParameterPlayTime(1500); sys.SetFpsParameterReadyTime(0);"
                "sys.SetParameter_Vital_SubOfFrame(0.0);"
                "sys.ClearFpsCameraOpeningMotion(); sys.ClearFpsCameraFinishedMotion();"
                "sys.SetFpsCameraInitialPosition(1, 1, 0.0, 1.0, -2.5); sys.SetFpsCameraInitialPose(1, 1, 0.0, 0.0);"
                "sys.ClearFpsBG(); sys.AddFpsCommonBGModel(\"fps/stage/studio_floor.mdl\");"
                "sys.SetFpsBGModelScale(\"fps/stage/studio_floor.mdl\", 0.01);"
                "sys.ClearFpsMotion(1, 1);"
                "sys.AddFpsMotion(1, 1, \"stand\", \"fps/motion/studio_stand_a.anm\", \"fps/motion/studio_box_a.anm\", 1);"
                "sys.AddFpsMotion(1, 1, \"stand\", \"fps/motion/studio_stand_b.anm\", \"fps/motion/studio_box_a.anm\", 1);"
                "sys.ClearTarget(); sys.AddTarget(\"script_target\");"
                "sys.SetTargetNullName(\"script_target\", \"target_null_03\");"
                "sys.SetTargetPoint(\"script_target\", 321); sys.SetTargetAliveTime(\"script_target\", 5000);"
                "sys.SetTargetShootTiming(\"script_target\", 200, 400, 600, 800, 1000);"
                "sys.ClearTargetGroup(1, 1); sys.AddTargetGroup(1, 1, 0, \"script_target\");"
                "sys.ClearFpsCollision(1, 1); sys.AddFpsCollision(1, 1, \"in_shirt\", 40);"
                "sys.SetFpsSoundBGM(\"media/sound/bgm/bgm_fps_studio.ogg\", 0, 0);"
                "sys.CallTask(\"FPS\"); suspend(); shootEnded <- 1; while (true) suspend();");
    ASSERT_GE(Start(), 0);
    ASSERT_EQ(LoadDemoHeroine(app_), 0);
    auto* fps = dynamic_cast<CTaskFPS*>(app_->FindTask("FPS"));
    ASSERT_NE(fps, nullptr);
    ASSERT_EQ(app_->PushTask("ADV"), 0);
    // Gives the script a few frames to run up to CallTask and the shooting task to get on top. The
    // assertions that follow need both.
    Frames(3);
    ASSERT_EQ(app_->GetTopTask(), fps);
    ASSERT_TRUE(fps->IsTakeOpen());
    EXPECT_EQ(fps->GetPlayTime(), 1500);
    // The script's template, copied into group 0, shows up on its node with the script's values.
    bool shown = false;
    // Checks before each frame whether a live target has the script's values, and gives up after
    // 400 frames. The live list holds what is in play, which is why it is searched instead of the
    // group's targets.
    for (int i = 0; i < 400 && !shown; ++i) {
        for (CFpsTarget* target : fps->Cell(1, 1).groups[0].live)
            shown = shown || (target->IsAlive() && target->GetNullName() == "target_null_03" &&
                              target->GetPoint() == 321u && target->GetAliveTime() == 5000u);
        Frames(1);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(fps->Cell(1, 1).hitParts.count("in_shirt"), 1u);
    // Time up, the result, Return, and the script goes on.
    for (int i = 0; i < 900 && fps->GetState() != CTaskFPS::kStateResult; ++i) Frames(1);
    ASSERT_EQ(fps->GetState(), CTaskFPS::kStateResult);
    // The result panel takes Return once its rows have counted up.
    for (int i = 0; i < 900 && fps->GetResultStep() != 99; ++i) Frames(1);
    ASSERT_EQ(fps->GetResultStep(), 99);
    // The key stays down until the shoot leaves the top of the stack, for at most 120 frames, and
    // is let go afterwards so that it does not reach the script as a held key.
    Injector()->SetKey(Korvo::Key::Return, true);
    for (int i = 0; i < 120 && app_->GetTopTask() == fps; ++i) Frames(1);
    Injector()->SetKey(Korvo::Key::Return, false);
    ASSERT_EQ(app_->GetTopTask(), Adv());
    // Being on top again is not enough: the script needs a frame to come back from its suspend and
    // set the variable.
    Frames(2);
    EXPECT_EQ(Int("shootEnded"), 1);
}

}  // namespace
}  // namespace Tavimora::Testing
