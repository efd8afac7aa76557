// CModel motions on layers: queues with waits and "LOOP", layers beside the main one, speed, end detection,
// and the lip movement and UV scrolls of the frame step; all on the stepped application clock.
#include <vector>

#include "model_fixture.h"

namespace Tavimora::Testing {
namespace {

class ModelMotionTest : public ModelFixture {
protected:
    struct Start {
        int motion;
        unsigned at;  // ms after the first frame
    };
    // Frames for ms, noting every change of the main layer's motion.
    std::vector<Start> Record(unsigned ms) {
        std::vector<Start> starts;
        const unsigned begin = Now();
        int last = -2;
        while (Now() - begin < ms) {
            Tick();
            if (Current(CModel_kMain) != last) {
                last = Current(CModel_kMain);
                starts.push_back({last, Now() - begin});
            }
        }
        return starts;
    }
    static constexpr unsigned CModel_kMain = Gamelib::CModel::kMainLayer;
};

// Starts agree within two frames (an end is seen in the frame after the motion reached it).
void ExpectStarts(const std::vector<std::pair<const char*, unsigned>>& expected, const std::vector<int>& handles,
                  const std::vector<std::pair<int, unsigned>>& got) {
    ASSERT_GE(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(got[i].first, handles[i]) << "start " << i << " (" << expected[i].first << ")";
        EXPECT_NEAR(double(got[i].second), double(expected[i].second), 40.0) << "start " << i;
    }
}

TEST_F(ModelMotionTest, QueueFollowsEndsAndWaitsAndLoops) {
    ASSERT_EQ(model_->SetMotionLoop("idle", 0), 0);  // idle: 2 s without looping
    ASSERT_EQ(model_->SetMotion("wave"), 1);         // 1 s
    ASSERT_EQ(model_->AddMotion("nod", -1), 1);      // when wave ends; 0.5 s
    ASSERT_EQ(model_->AddMotion("idle", 200), 1);    // 200 ms after nod started
    ASSERT_EQ(model_->AddMotion("LOOP", 0), 1);
    std::vector<std::pair<int, unsigned>> got;
    for (const Start& s : Record(4000)) got.push_back({s.motion, s.at});
    const int wave = Handle("wave"), nod = Handle("nod"), idle = Handle("idle");
    // wave; nod at its end; idle 200 ms later; then the queue starts over at nod when idle ends.
    ExpectStarts({{"wave", 17}, {"nod", 1033}, {"idle", 1250}, {"nod", 3283}, {"idle", 3500}},
                 {wave, nod, idle, nod, idle}, got);
}

TEST_F(ModelMotionTest, EndDetectionOnEveryLayer) {
    ASSERT_EQ(model_->SetMotion("wave"), 1);
    Tick();
    EXPECT_EQ(model_->IsMotionEnd(99), 0);
    EXPECT_EQ(model_->IsMotionEnd(0), 0);
    EXPECT_EQ(model_->IsMotionEnd(5), 1);  // no such layer
    // A layer of its own reports its end too.
    ASSERT_EQ(model_->SetLayerMotion(3, "nod"), 1);
    Tick();
    EXPECT_EQ(model_->IsMotionEnd(3), 0);
    TickFor(600);
    EXPECT_EQ(model_->IsMotionEnd(3), 1);
    EXPECT_EQ(model_->IsMotionEnd(0), 0);  // wave still plays
    TickFor(500);
    EXPECT_EQ(model_->IsMotionEnd(99), 1);
    EXPECT_EQ(model_->IsMotionEnd(0), 1);
    EXPECT_EQ(model_->GetMotionFrame(99), 30);
    // Reading an absent layer creates nothing.
    EXPECT_EQ(model_->GetMotionFrame(7), 0);
    EXPECT_EQ(model_->FindLayer(7), nullptr);
}

TEST_F(ModelMotionTest, WaitingForTheEndWorksOnAQueueOnAnotherLayer) {
    // Layer 4 never started a motion when its entries are added: its start time is that of its creation.
    ASSERT_EQ(model_->AddLayerMotion(4, "nod", 100), 1);
    ASSERT_EQ(model_->AddLayerMotion(4, "wave", -1), 1);
    const int frames = TickFor(150);
    EXPECT_EQ(Current(4), Handle("nod")) << frames;
    TickFor(600);
    EXPECT_EQ(Current(4), Handle("wave"));
}

TEST_F(ModelMotionTest, UnknownNamesChangeNothing) {
    EXPECT_EQ(model_->SetLayerMotion(99, "no_such"), 0);
    EXPECT_EQ(model_->AddMotion("no_such", 0), 0);
    EXPECT_EQ(model_->FindLayer(99)->GetQueue().Size(), 0u);
    EXPECT_EQ(model_->SetMotionSpeed("no_such", 60), 0);
    EXPECT_EQ(model_->SetMotionLoop("no_such", 1), 0);
    // "LOOP" alone is queued as a marker and started as nothing.
    EXPECT_EQ(model_->AddMotion("LOOP", 0), 1);
    EXPECT_EQ(model_->FindLayer(99)->GetQueue().handles.front(), -1);
    TickFor(100);
    EXPECT_EQ(model_->IsMotionEnd(99), 0);  // -1 is no motion: nothing to report as ended
    // SetMotion of an unknown name leaves no layer at all.
    EXPECT_EQ(model_->SetMotion("no_such"), 0);
    EXPECT_EQ(model_->FindLayer(99), nullptr);
    EXPECT_EQ(model_->IsMotionEnd(0), 1);
}

TEST_F(ModelMotionTest, SpeedIsFramesPerSecond) {
    struct Case {
        unsigned speed;
        unsigned endsAfter;  // ms
    } cases[] = {{30, 1000}, {60, 500}, {15, 2000}};
    for (const Case& c : cases) {
        ASSERT_EQ(model_->SetMotionSpeed("wave", c.speed), 0);
        ASSERT_EQ(model_->SetMotion("wave"), 1);
        const unsigned start = Now();
        while (!model_->IsMotionEnd(99) && Now() - start < 5000) Tick();
        EXPECT_NEAR(double(Now() - start), double(c.endsAfter), 40.0) << c.speed;
    }
}

TEST_F(ModelMotionTest, GetMotionNameCutsFoldersAndExtension) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"media/3d/motion/wave.anm", "wave"}, {"wave", "wave"}, {"a/b.c.anm", "b.c"},
                 {"media\\3d\\wave.anm", "media\\3d\\wave"}};
    for (const Case& c : cases) {
        std::string out;
        model_->GetMotionName(c.path, out);
        EXPECT_EQ(out, c.name) << c.path;
    }
    std::string file;
    Gamelib::ExtractFileName("a\\b/c.d.e", file, 1);
    EXPECT_EQ(file, "c");
    Gamelib::ExtractFileName("a\\b/c.d.e", file, 0);
    EXPECT_EQ(file, "c.d.e");
}

TEST_F(ModelMotionTest, EraseMotionForgetsTheName) {
    EXPECT_TRUE(model_->HasMotionName("nod"));
    EXPECT_EQ(model_->EraseMotion("media/3d/motion/nod.anm"), 0);
    EXPECT_FALSE(model_->HasMotionName("nod"));
    EXPECT_EQ(model_->LoadMotion("media/3d/motion/none.anm"), -1);
    Gamelib::CModel empty(app_);
    EXPECT_EQ(empty.LoadMotion("media/3d/motion/nod.anm"), -1);
}

TEST_F(ModelMotionTest, LipSyncFollowsTheVoiceLevel) {
    Gamelib::CModelFace* face = model_->GetFace();
    model_->InitFace("eye", "mouth");
    const float step = app_->GetFrameSpeed() * 0.1f;
    // Quiet: the mouth stays closed.
    for (int i = 0; i < 5; ++i) face->LipSync(50.0f);
    EXPECT_FLOAT_EQ(face->GetLipWeight(), 0.0f);
    // Level 4000: up by half a step a frame to 0.5, then back down to 0.
    std::vector<float> weights;
    for (int i = 0; i < 25; ++i) {
        face->LipSync(4000.0f);
        weights.push_back(face->GetLipWeight());
    }
    EXPECT_NEAR(weights[0], step * 0.5f, 1e-5f);
    float top = 0.0f;
    for (float w : weights) top = std::max(top, w);
    EXPECT_FLOAT_EQ(top, 0.5f);
    EXPECT_NEAR(*std::min_element(weights.begin() + 10, weights.end()), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Instance()->ChannelWeight("mouth"), weights.back());
    // Loud voices open the mouth at most to 0.75.
    for (int i = 0; i < 40; ++i) face->LipSync(20000.0f);
    EXPECT_LE(face->GetLipWeight(), 0.75f);
}

TEST_F(ModelMotionTest, UvScrollsAddTheirSpeedEveryFrame) {
    model_->AnimColorUV("head_eye", "eye_00.png", {0.01f, 0.0f});
    model_->AnimBumpUV("head_eye", "eye_00.png", {0.0f, -0.02f});
    for (int i = 0; i < 100; ++i) Tick();
    const Korvo::Point2D<float> colour = Instance()->ColourUvOffset("head_eye", "media/3d/st/lumira/eye_00.png");
    EXPECT_NEAR(colour.x, 1.0f, 1e-3f);
    EXPECT_NEAR(Instance()->BumpUvOffset("head_eye", "eye_00.png").y, -2.0f, 1e-3f);
}

}  // namespace
}  // namespace Tavimora::Testing
