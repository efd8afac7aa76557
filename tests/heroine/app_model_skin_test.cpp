// The heroine's skin tan and its pass over her materials, the physics variants of her bottoms, her
// reactions to a change of costume, and the repeat penalty.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/app_state.h"
#include "app/game_state.h"
#include "app_model_fixture.h"
#include "gamelib/model_motion_manager.h"
#include "model/scene_model.h"

namespace Tavimora::Testing {
namespace {

using AppModelSkinTest = HeroineFixture;

const std::string kNaturalTexture = kLumiraFolder + "coordinate/skin_normal/skin_normal_00a";
const std::string kTanTexture = kLumiraFolder + "coordinate/skin_hiyake/skin_hiyake_00a";
const std::string kTanLinesTexture = kLumiraFolder + "coordinate/skin_hiyake02/skin_hiyake02_00a";

TEST_F(AppModelSkinTest, SkinColourIsChosenByName) {
    const struct {
        const char* name;
        std::string texture;
        std::string model;
    } cases[] = {
        {"skin_hiyake02_00", kTanLinesTexture, PartPath("skin_hiyake02")},  // also contains "skin_hiyake"
        {"skin_hiyake_00", kTanTexture, PartPath("skin_hiyake")},
        {"skin_normal_00", kNaturalTexture, PartPath("skin_normal")},
        {"anything", kNaturalTexture, PartPath("skin_normal")},
    };
    for (const auto& c : cases) {
        heroine_->AttachSkinColor(c.name);
        std::string model, texture;
        heroine_->GetWornPart(kPartSkin, model, texture);
        EXPECT_EQ(texture, c.texture) << c.name;
        EXPECT_EQ(model, c.model) << c.name;
    }
    // A skin the database does not know leaves no texture.
    app_->GetCoordinateParameter()->ClearCostumeParameter();
    heroine_->AttachSkinColor("skin_hiyake_00");
    EXPECT_EQ(heroine_->GetSkinTextureName(), "");
}

TEST_F(AppModelSkinTest, SkinPassPaintsBodyHeadAndBlush) {
    Put("bo_skirt");
    const struct {
        const char* skin;
        bool extraCostume;
        const char* body;
        const char* head;
        const char* tere;
    } cases[] = {
        {"skin_hiyake_00", false, "coordinate/skin_hiyake/skin_hiyake_00a.png", "head_hiyake.png", "head_hiyake_tere.png"},
        {"skin_hiyake02_00", false, "coordinate/skin_hiyake02/skin_hiyake02_00a.png", "head_hiyake.png", "head_hiyake_tere.png"},
        {"skin_normal_00", false, "body_base.png", "head_normal.png", "head_tere.png"},
        // An extra costume that limits the skin keeps her natural colour under it.
        {"skin_hiyake_00", true, "body_base.png", "head_normal.png", "head_tere.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        heroine_->AttachSkinColor(c.skin);
        if (c.extraCostume) Put("ex_velo");
        heroine_->Remake();
        EXPECT_TRUE(Looks("body", "body_skin", kLumiraFolder + c.body));
        EXPECT_TRUE(Looks("hand", "hand", kLumiraFolder + c.body));
        EXPECT_TRUE(Looks("head", "head_normal", kLumiraFolder + c.head));
        EXPECT_TRUE(Looks("head", "head_shadow_off", kLumiraFolder + c.head));
        EXPECT_TRUE(Looks("head_mouth", "head_mauth", kLumiraFolder + "mouth_00.png")) << "not a skin picture";
        // The blush layer goes on every material, costumes included.
        EXPECT_TRUE(Looks("head", "head_normal", kLumiraFolder + c.tere, "tere"));
        if (!c.extraCostume) {
            EXPECT_TRUE(Looks("bo_skirt", "bo_skirt", kLumiraFolder + c.tere, "tere"));
        }
    }
}

// How much of the blush layer covers an object: the alpha of the layer's picture at the corners and the
// centre of each of its triangles, the least and the most of them.
struct LayerCover {
    int least = 255, most = 0;
};
LayerCover BlushOver(const Korvo::Engine::Object& object) {
    LayerCover cover;
    for (const Korvo::Engine::Primitive& p : object.primitives) {
        const auto& layers = object.materials[std::size_t(p.material)]->layers;
        const auto tere = layers.find("tere");
        if (tere == layers.end() || !tere->second.texture) continue;
        Korvo::ITexture* picture = tere->second.texture;
        const auto size = picture->GetSize();
        const std::uint8_t* bits = picture->GetBits();
        const auto alpha = [&](float u, float v) {
            const int x = std::clamp(int(u * float(size.x)), 0, size.x - 1), y = std::clamp(int(v * float(size.y)), 0, size.y - 1);
            return int(bits[(std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4 + 3]);
        };
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            const auto& a = p.uvs[p.indices[t]];
            const auto& b = p.uvs[p.indices[t + 1]];
            const auto& c = p.uvs[p.indices[t + 2]];
            for (const int value : {alpha(a.x, a.y), alpha(b.x, b.y), alpha(c.x, c.y),
                                    alpha((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3)}) {
                cover.least = std::min(cover.least, value);
                cover.most = std::max(cover.most, value);
            }
        }
    }
    return cover;
}

TEST_F(AppModelSkinTest, TheBlushColoursTheCheeksAndLeavesTheEyesClear) {
    // A blush weighs the blush layer on the eyes and the mouth, and the skin pass gives every material the
    // same layer: it must lie on the cheeks alone, whatever the skin, or her eyes turn red when she blushes.
    for (const char* skin : {"skin_normal_00", "skin_hiyake_00"}) {
        SCOPED_TRACE(skin);
        heroine_->AttachSkinColor(skin);
        heroine_->Remake();
        const Korvo::Engine::Object* eyes = FindObject("head_eye");
        const Korvo::Engine::Object* mouth = FindObject("head_mouth");
        ASSERT_TRUE(eyes && mouth);
        EXPECT_EQ(BlushOver(*eyes).most, 0);
        EXPECT_GT(BlushOver(*mouth).most, 128) << "the cheeks";
        EXPECT_EQ(BlushOver(*mouth).least, 0) << "the lips";
    }
}

TEST_F(AppModelSkinTest, BottomsShowTheirStillVariantForPhysicsOffMotions) {
    // Only the physics variant hangs on the skirt's spring chains: with the still one shown, they keep the
    // animated pose.
    const auto skirtSwings = [&] {
        model_->Update(Korvo::Matrix4x4());
        const Korvo::Engine::SceneModel* instance = Korvo::Engine::AsSceneModel(model_->GetSceneModel());
        const int node = instance->Model().FindNode("skirt_0_1");
        for (const Korvo::Engine::SpringJoint& joint : instance->Springs())
            if (joint.node == node) return !joint.held;
        ADD_FAILURE() << "no skirt chain";
        return false;
    };
    Put("bo_flare");
    heroine_->Remake();
    EXPECT_TRUE(Shown("bo_flare_physx"));
    EXPECT_FALSE(Shown("bo_flare"));
    EXPECT_TRUE(skirtSwings());
    model_->NotifyAppModel(1);  // a motion without physics starts
    EXPECT_FALSE(Shown("bo_flare_physx"));
    EXPECT_TRUE(Shown("bo_flare"));
    EXPECT_FALSE(skirtSwings());
    heroine_->SetBottomsPhysics(0);
    EXPECT_TRUE(Shown("bo_flare_physx"));
    EXPECT_FALSE(Shown("bo_flare"));
    EXPECT_TRUE(skirtSwings());
    // Bottoms without a physics variant are left alone.
    Put("bo_skirt");
    heroine_->Remake();
    heroine_->SetBottomsPhysics(1);
    EXPECT_TRUE(Shown("bo_skirt"));
    heroine_->SetBottomsPhysics(0);
    EXPECT_TRUE(Shown("bo_skirt"));
}

TEST_F(AppModelSkinTest, LoadedMotionsAreKept) {
    EXPECT_EQ(model_->LoadMotion("media/3d/motion/wave.anm"), 0);
    EXPECT_EQ(heroine_->HasLoadedMotion("media/3d/motion/wave.anm"), 1);
    EXPECT_EQ(heroine_->RemoveLoadedMotion("media/3d/motion/nothing.anm"), -1);
    EXPECT_EQ(heroine_->RemoveLoadedMotion("media/3d/motion/wave.anm"), 0);
    EXPECT_EQ(heroine_->HasLoadedMotion("media/3d/motion/wave.anm"), 0);
}

TEST_F(AppModelSkinTest, CostumeChangePlaysTheReactionOfTheClientDistance) {
    ASSERT_EQ(model_->LoadMotion("media/3d/motion/wave.anm"), 0);
    ASSERT_EQ(model_->LoadMotion("media/3d/motion/nod.anm"), 0);
    heroine_->AddImpressMotion(0, "nod", 0, 0);
    heroine_->AddImpressMotion(100, "wave", 0, 0);
    const int main = int(Gamelib::CModel::kMainLayer);
    auto playing = [&] { return model_->FindLayer(main)->GetCurrentMotion(); };
    // The client distance is 0 here: the list of threshold 0 plays.
    Put("in_tank");
    heroine_->Remake();
    EXPECT_EQ(playing(), model_->GetSceneModel()->FindMotion("nod"));
    // No change, no reaction.
    model_->SetMotion("wave");
    heroine_->Remake();
    EXPECT_EQ(playing(), model_->GetSceneModel()->FindMotion("wave"));
    // Changes from the configuration screen play nothing.
    app_->GetAppState()->SetCoordinateFromConfig(1);
    TakeOff("in_tank");
    heroine_->Remake();
    EXPECT_EQ(playing(), model_->GetSceneModel()->FindMotion("wave"));
}

// Records what the reaction asks of the model.
class RecordingModel : public Gamelib::CModel {
public:
    using CModel::CModel;
    int SetMotion(const std::string& name) override { return Log("motion " + name); }
    int AddMotion(const std::string& name, int wait) override { return Log("+motion " + name + " " + std::to_string(wait)); }
    void SetFace(const std::string& face) override { Log("face " + face); }
    int AddFace(const std::string& face, int ms) override { return Log("+face " + face + " " + std::to_string(ms)); }
    void FaceEffect(const std::string& effect, unsigned, float, int, unsigned) override { Log("effect " + effect); }
    void AddFaceEffect(const std::string& effect, unsigned, float, int, int) override { Log("+effect " + effect); }
    int Log(const std::string& line) {
        calls.push_back(line);
        return 0;
    }
    std::vector<std::string> calls;
};

TEST_F(AppModelSkinTest, ReactionThresholds) {
    CAppModel* heroine = new CAppModel(app_, "LUMIRA");
    RecordingModel* model = new RecordingModel(app_, "recorder");
    heroine->SetModel(model);
    for (unsigned threshold : {0u, 30u, 60u}) {
        const std::string t = std::to_string(threshold);
        heroine->AddImpressMotion(threshold, "m" + t, 7, 0);
        heroine->AddImpressMotion(threshold, "m" + t + "b", 7, 500);
        heroine->AddImpressFace(threshold, "f" + t, 0);
        heroine->AddImpressFace(threshold, "f" + t + "b", 800);
        heroine->AddImpressEffect(threshold, "e" + t, 300, 1.0f, 0, 0);
    }
    const struct {
        unsigned value;
        std::vector<std::string> calls;
    } cases[] = {
        {45, {"motion m30", "+motion m30b 500", "face f30", "+face f30b 800", "effect e60"}},
        {100, {"motion m60", "+motion m60b 500", "face f60", "+face f60b 800"}},
        {0, {"motion m0", "+motion m0b 500", "face f0", "+face f0b 800", "effect e60"}},
        {60, {"motion m60", "+motion m60b 500", "face f60", "+face f60b 800", "effect e60"}},
    };
    for (const auto& c : cases) {
        model->calls.clear();
        heroine->ApplyImpressAction(c.value);
        EXPECT_EQ(model->calls, c.calls) << c.value;
    }
    heroine->ClearImpressAction();
    model->calls.clear();
    heroine->ApplyImpressAction(45);
    EXPECT_TRUE(model->calls.empty());
    // Above the smallest threshold only: a value below every threshold plays no motion or face.
    heroine->AddImpressMotion(30, "m30", 0, 0);
    heroine->ApplyImpressAction(10);
    EXPECT_TRUE(model->calls.empty());
    model->Release();
    heroine->Release();
}

TEST_F(AppModelSkinTest, RepeatPenalty) {
    const struct {
        std::vector<std::pair<int, int>> takes;  // kind, takes worn
        int penalty;
    } cases[] = {
        {{}, 0},
        {{{kPartOuter, 2}, {kPartExtra, 3}}, 75},
        {{{kPartTops, 3}, {kPartBottoms, 2}, {kPartHair, 1}}, 15},
        {{{kPartExtra, 1}}, 0},
        {{{kPartOuter, 0}, {kPartExtra, 0}}, 0},  // fewer than two takes never pays back
    };
    for (const auto& c : cases) {
        heroine_->BeginCoordinate();
        for (const auto& [kind, takes] : c.takes) heroine_->SetPartRepeatCount(kind, takes);
        EXPECT_EQ(heroine_->GetPartRepeatPenalty(), c.penalty);
    }
    heroine_->BeginCoordinate();
    EXPECT_EQ(heroine_->GetPartRepeatPenalty(), 0);
}

}  // namespace
}  // namespace Tavimora::Testing
