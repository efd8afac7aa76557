// CModel resources: loading (as the heroine too), the scene instance and its set-up, merged meshes,
// visibility, textures with their colour variants, and the material parameters.
#include "heroine/parameter_tables.h"
#include "model_fixture.h"

namespace Tavimora::Testing {
namespace {

using Gamelib::CModel;
using Korvo::Engine::Material;
using Korvo::Engine::Object;

class ModelResourceTest : public ModelFixture {
protected:
    // The engine's material, to see what the game gave it.
    const Material* MaterialOf(const char* file, const char* object, const char* material) {
        for (const auto& f : Resource()->Files()) {
            if (f.name != file) continue;
            for (const auto& o : f.objects) {
                if (o->name != object) continue;
                const int i = o->FindMaterial(material);
                if (i >= 0) return o->materials[size_t(i)].get();
            }
        }
        return nullptr;
    }
};

TEST_F(ModelResourceTest, LoadingResults) {
    auto* other = new CModel(app_);
    EXPECT_EQ(other->LoadModel("media/3d/st/lumira/none.mdl", 0), -1);
    EXPECT_EQ(other->GetModelData(), nullptr);
    EXPECT_EQ(other->GetSceneModel(), nullptr);
    // The heroine: registered with the application's heroine model, primary, once only.
    EXPECT_EQ(other->LoadModel(kBaseModel, 1), 0);
    EXPECT_EQ(other->IsHeroine(), 1);
    EXPECT_EQ(app_->GetModel()->GetModel(), other);
    EXPECT_TRUE(Korvo::Engine::AsSceneModel(other->GetSceneModel())->IsPrimary());
    // The engine's detail level is 6: the five bones of the highest level, in order.
    ASSERT_EQ(app_->GetCore()->GetDetailLevel(), 6u);
    const std::vector<std::string> bones = {"Bip01LThigh", "Bip01RThigh", "skirt_null", "Bip01Neck1", "Bip01LClavicle"};
    EXPECT_EQ(Korvo::Engine::AsModelResource(other->GetModelData())->RegisteredBones(), bones);
    auto* second = new CModel(app_, "second");
    EXPECT_EQ(second->LoadModel(kBaseModel, 1), 1);
    EXPECT_EQ(second->GetModelData(), nullptr);
    second->Release();
    // Loading again replaces what the first load made, face set included.
    Gamelib::CModelFace* face = other->GetFace();
    EXPECT_NE(face, nullptr);
    EXPECT_EQ(other->LoadModel(kBaseModel, 0), 0);
    EXPECT_NE(other->GetFace(), nullptr);
    // The demo heroine carries spring chains: a physics object is attached to her instance.
    EXPECT_NE(other->GetPhysics(), nullptr);
    EXPECT_TRUE(Korvo::Engine::AsSceneModel(other->GetSceneModel())->HasPhysics());
    app_->GetModel()->SetModel(nullptr);
    other->Release();
}

TEST_F(ModelResourceTest, SetupKeepsTheNewInstanceEnabledPrimaryAndItsMotions) {
    auto* heroine = new CModel(app_);
    ASSERT_EQ(heroine->LoadModel(kBaseModel, 1), 0);
    ASSERT_EQ(heroine->LoadMotion("media/3d/motion/idle.anm"), 0);
    Korvo::ISceneModel* before = heroine->GetSceneModel();
    before->AddRef();
    heroine->SetDiffuse(0.5f, 0.25f, 1.0f);
    ASSERT_EQ(heroine->SetMotion("idle"), 1);
    EXPECT_EQ(heroine->Setup(), 0);
    EXPECT_EQ(heroine->IsMotionEnd(99), 0);  // the idle motion goes on in the new instance
    Korvo::Engine::SceneModel* after = Korvo::Engine::AsSceneModel(heroine->GetSceneModel());
    EXPECT_NE(static_cast<Korvo::ISceneModel*>(after), before);
    EXPECT_TRUE(after->IsEnabled());
    EXPECT_TRUE(after->IsPrimary());
    EXPECT_FLOAT_EQ(after->Colour().g, 0.25f);
    EXPECT_EQ(after->GetMotionCount(), 1);
    before->Release();
    app_->GetModel()->SetModel(nullptr);
    heroine->Release();
}

TEST_F(ModelResourceTest, AttachModelDataSharesTheResourceAndRefusesNull) {
    auto* copy = new CModel(app_);
    EXPECT_EQ(copy->AttachModelData(nullptr), -1);
    EXPECT_EQ(copy->GetSceneModel(), nullptr);
    EXPECT_EQ(copy->AttachModelData(model_->GetModelData()), 0);
    EXPECT_EQ(copy->GetModelData(), model_->GetModelData());
    EXPECT_NE(copy->GetSceneModel(), model_->GetSceneModel());
    EXPECT_EQ(copy->GetMotionNames(), model_->GetMotionNames());
    EXPECT_EQ(copy->SetSceneModel(nullptr), -1);
    EXPECT_NE(copy->GetSceneModel(), nullptr);
    copy->Release();
}

TEST_F(ModelResourceTest, MeshesAreMergedShownAndErasedByPartFile) {
    Korvo::IModel* data = model_->GetModelData();
    EXPECT_EQ(model_->LoadMesh("media/3d/none.mdl"), -1);
    ASSERT_EQ(model_->LoadMesh(kSkirtModel), 0);
    EXPECT_EQ(data->GetMeshCount("bo_skirt.mdl"), 1);
    EXPECT_EQ(data->IsPartVisible("bo_skirt.mdl", "bo_skirt"), 0);  // merged hidden
    model_->SetMeshVisible("media\\3d\\st\\lumira\\coordinate\\bo_skirt\\bo_skirt.mdl", 1);
    EXPECT_EQ(data->IsPartVisible("bo_skirt.mdl", "bo_skirt"), 1);
    model_->EraseMesh(kSkirtModel);
    EXPECT_EQ(data->GetMeshCount("bo_skirt.mdl"), 0);
    EXPECT_EQ(data->GetPartCount(), 4);
}

TEST_F(ModelResourceTest, ColourVariantsReplaceTheTexturesNamedWith00a) {
    ASSERT_EQ(model_->LoadMesh(kSkirtModel), 0);
    const Material* skirt = MaterialOf("bo_skirt.mdl", "bo_skirt", "bo_skirt");
    const Material* belt = MaterialOf("bo_skirt.mdl", "bo_skirt", "bo_skirt_belt");
    ASSERT_TRUE(skirt && belt);
    Korvo::ITexture* originalSkirt = skirt->colour.texture;
    // "00a" is the model's own variant: nothing changes.
    model_->SetMeshTexture(kSkirtModel, nullptr, "coordinate/bo_skirt/bo_skirt_00a", 0, 0, 0);
    EXPECT_EQ(skirt->colour.texture, originalSkirt);
    // "00c": both materials get their own "00c" pictures; the names they answer stay those of the file.
    model_->SetMeshTexture(kSkirtModel, nullptr, "coordinate/bo_skirt/bo_skirt_00c", 0, 0, 0);
    EXPECT_NE(skirt->colour.texture, originalSkirt);
    EXPECT_NE(belt->colour.texture, skirt->colour.texture);
    Korvo::ITexture* c = skirt->colour.texture;
    // And "00b" after "00c" works as well, because the look-up name is still "00a".
    model_->SetMeshTexture(kSkirtModel, nullptr, "bo_skirt_00b.png", 0, 0, 0);
    EXPECT_NE(skirt->colour.texture, c);
    EXPECT_EQ(skirt->colour.name, "media/3d/st/lumira/coordinate/bo_skirt/bo_skirt_00a.png");
}

TEST_F(ModelResourceTest, OneTexturePartsGetTheBodyAndHipPicturesByMaterialName) {
    ASSERT_EQ(model_->LoadMesh(kShirtModel), 0);
    Korvo::ITexture* given = app_->GetGraphics()->LoadTexture("media/3d/st/lumira/head_hiyake.png", 1, 0);
    ASSERT_NE(given, nullptr);
    model_->SetMeshTexture(kShirtModel, given, "in_shirt_00b", 0, 0, 0);
    EXPECT_EQ(MaterialOf("in_shirt.mdl", "in_shirt", "in_shirt")->colour.texture, given);
    const Material* body = MaterialOf("in_shirt.mdl", "in_shirt", "in_shirt_body");
    const Material* hip = MaterialOf("in_shirt.mdl", "in_shirt", "in_shirt_hip");
    EXPECT_NE(body->colour.texture, given);
    EXPECT_NE(hip->colour.texture, given);
    EXPECT_NE(body->colour.texture, hip->colour.texture);
    given->Release();
}

TEST_F(ModelResourceTest, MaterialParametersComeFromTheTextureTable) {
    CAppTextureParameter* table = app_->GetTextureParameter();
    ASSERT_NE(table, nullptr);
    table->SetTextureParameterToon("body_base.png", 0.9f, 0.8f, 0.7f, 0.6f, "3d/st/lumira/mouth_00.png");
    table->SetTextureParameterShadow("body_base.png", 0.1f, 0.1f, 0.2f, 0.4f);
    table->SetTextureParameterToon("head_normal.png", 1.0f, 1.0f, 1.0f, 0.6f, "3d/st/lumira/mouth_00.png");
    model_->ApplyMaterials();
    const Material* body = MaterialOf("lumira_base.mdl", "body", "body_skin");
    EXPECT_FLOAT_EQ(body->toonValue, 0.6f);
    EXPECT_FLOAT_EQ(body->toonColour.b, 0.7f);
    EXPECT_EQ(body->shadow, 1);
    EXPECT_FLOAT_EQ(body->shadowValue, 0.4f);
    EXPECT_NE(body->toon.texture, nullptr);
    // The base body's face keeps a flat toon.
    EXPECT_FLOAT_EQ(MaterialOf("lumira_base.mdl", "head", "head_normal")->toonValue, 0.0f);
    EXPECT_FLOAT_EQ(MaterialOf("lumira_base.mdl", "head", "head_shadow_off")->toonValue, 0.0f);
    // A toon picture that cannot be loaded stops the set-up at that material.
    table->SetTextureParameterToon("body_base.png", 1.0f, 1.0f, 1.0f, 0.2f, "3d/none.png");
    model_->ApplyMaterials();
    EXPECT_FLOAT_EQ(body->toonValue, 0.6f);
}

TEST_F(ModelResourceTest, RepeatedPartChangesLeaveNoEngineObjectsBehind) {
    auto cycle = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(model_->LoadMesh(kSkirtModel), 0);
            ASSERT_EQ(model_->LoadMesh(kHairModel), 0);
            model_->SetMeshVisible(kSkirtModel, 1);
            model_->SetMeshTexture(kSkirtModel, nullptr, i % 2 ? "bo_skirt_00b" : "bo_skirt_00c", 0, 0, 0);
            model_->ApplyMaterials();
            ASSERT_EQ(model_->Setup(), 0);
            model_->Update(Korvo::Matrix4x4());
            model_->RenderPass(0);
            model_->EraseMesh(kSkirtModel);
            model_->EraseMesh(kHairModel);
        }
    };
    cycle(2);
    const int live = Korvo::GetLiveObjectCount();
    cycle(20);
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
}

}  // namespace
}  // namespace Tavimora::Testing
