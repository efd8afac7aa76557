// Model resources: files and their objects, merging and removal, visibility, materials and textures, motion
// files, and the refusal of missing or damaged files.
#include <cstring>

#include "model_fixture.h"

namespace model_test {
namespace {

// Exercises a loaded model through its reference-counted interface: which objects, materials and
// motions it reports, and what it answers to bad names, handles and files. The fixture loads the
// base model before each test and releases it afterwards; the helpers turn the buffer-filling name
// calls into strings that can be compared. Tests then change that one model step by step, so most
// expectations depend on the calls above them. Success is 0 and refusal a negative number for the
// calls that change the model, while failed loads give null.
class ModelResourceTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failed base set-up has to
        // be noticed here before graphics_ is used.
        if (HasFatalFailure()) return;
        model_ = graphics_->LoadModel(kBase);
        ASSERT_NE(model_, nullptr);
    }
    void TearDown() override {
        // Tear-down also runs after a set-up that failed, when model_ may still be null.
        if (model_) model_->Release();
        ModelTest::TearDown();
    }
    std::string PartAt(int i) {
        char name[256];
        model_->GetPartNameAt(i, name, sizeof name);
        return name;
    }
    std::string FileOf(const char* object) {
        char name[256];
        model_->GetPartName(object, name, sizeof name);
        return name;
    }
    // A missing material gives "(none)", which keeps it apart from a material whose name is empty.
    std::string TextureOf(const char* file, const char* object, const char* material) {
        Korvo::IMaterial* m = model_->GetMaterial(file, object, material);
        if (!m) return "(none)";
        char name[256];
        m->GetName(name, sizeof name);
        return name;
    }
    void Merge(const char* path) {
        Korvo::IModel* other = graphics_->LoadModel(path);
        ASSERT_NE(other, nullptr) << path;
        EXPECT_EQ(model_->Attach(other), 0);
        // The loader's reference is given up right after attaching, so whatever the tests later
        // find of the merged file has to be kept alive by model_.
        other->Release();
    }

    Korvo::IModel* model_ = nullptr;
};

TEST_F(ModelResourceTest, BaseFileHoldsTheNamedObjectsAndMaterials) {
    ASSERT_EQ(model_->GetPartCount(), 4);
    EXPECT_EQ(PartAt(0), "body");
    EXPECT_EQ(PartAt(2), "head_mouth");
    EXPECT_EQ(PartAt(3), "head_eye");
    // With four objects the valid indices are 0 to 3; one past the end must give an empty name.
    EXPECT_EQ(PartAt(4), "");
    EXPECT_EQ(FileOf("head_eye"), "lumira_base.mdl");
    EXPECT_EQ(model_->GetMeshCount("lumira_base.mdl"), 4);
    EXPECT_EQ(model_->GetMaterialCount("lumira_base.mdl", "head"), 3);
    EXPECT_EQ(model_->GetMaterialCountOf("head"), 3);
    char name[64];
    const char* expected[] = {"head_normal", "line", "head_shadow_off"};
    for (int j = 0; j < 3; ++j) {
        model_->GetMaterialName("lumira_base.mdl", "head", j, name, sizeof name);
        EXPECT_STREQ(name, expected[j]);
    }
    EXPECT_EQ(TextureOf("lumira_base.mdl", "head", "head_normal"), "media/3d/st/lumira/head_normal.png");
    // The material is called "line" but its texture is brow.png, so the two names cannot be
    // derived from each other.
    EXPECT_EQ(TextureOf("lumira_base.mdl", "head", "line"), "media/3d/st/lumira/brow.png");
    EXPECT_EQ(TextureOf("lumira_base.mdl", "head", "no_such"), "(none)");
    EXPECT_EQ(model_->HasPhysics(), 1);  // her skeleton carries the spring chains
}

TEST_F(ModelResourceTest, MergedFilesJoinTheSkeletonAndCanBeRemovedOrReplaced) {
    Merge(kSkirt);
    Merge(kHair);
    // Four base objects plus one from each merged file make 6.
    EXPECT_EQ(model_->GetPartCount(), 6);
    EXPECT_EQ(FileOf("bo_skirt"), "bo_skirt.mdl");
    // Attaching a file that is already there replaces it.
    Merge(kSkirt);
    // Had the second skirt been added instead of replacing the first, this would be 7.
    EXPECT_EQ(model_->GetPartCount(), 6);
    // A null object name removes everything that came from the file, taking the count from 6 to 5;
    // a second removal finds nothing and is refused.
    EXPECT_EQ(model_->RemovePart("bo_skirt.mdl", nullptr), 0);
    EXPECT_EQ(model_->GetPartCount(), 5);
    EXPECT_EQ(model_->GetMeshCount("bo_skirt.mdl"), 0);
    EXPECT_LT(model_->RemovePart("bo_skirt.mdl", nullptr), 0);
    EXPECT_LT(model_->Attach(nullptr), 0);
    EXPECT_LT(model_->Attach(model_), 0);
}

TEST_F(ModelResourceTest, VisibilityByObjectFileAndMaterial) {
    Merge(kHair);
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* file;
        const char* object;
        int visible;
    } cases[] = {
        {"hide all", [&] { model_->SetPartVisible(nullptr, 0); }, "lumira_base.mdl", "body", 0},
        {"show hair file", [&] { model_->SetPartVisibleByFile("hair_front.mdl", nullptr, 1); }, "hair_front.mdl", "hair_front", 1},
        {"body stays hidden", [] {}, "lumira_base.mdl", "body", 0},
        {"unknown file is a no-op", [&] { model_->SetPartVisibleByFile("nothing.mdl", nullptr, 1); }, "lumira_base.mdl", "body", 0},
        {"one object", [&] { model_->SetPartVisible("body", 1); }, "lumira_base.mdl", "body", 1},
        {"file and materials", [&] { model_->SetFileMaterialVisible("lumira_base.mdl", nullptr, nullptr, 1); }, "lumira_base.mdl", "head_eye", 1},
    };
    // The order matters, as each case builds on the visibility left by the former ones: the first
    // hides all, so "body" stays 0 until the fifth case shows it, and head_eye until the last.
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(model_->IsPartVisible(c.file, c.object), c.visible) << c.what;
    }
}

TEST_F(ModelResourceTest, TexturesAreSwappedWhileTheMaterialKeepsItsFileName) {
    Korvo::ITexture* texture = graphics_->LoadTexture("media/3d/st/lumira/head_hiyake.png", 1, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(model_->SetTexture("lumira_base.mdl", "head", "head_normal", texture), 0);
    EXPECT_EQ(model_->SetPartTexture("body", nullptr, texture), 0);
    EXPECT_EQ(model_->SetLayerTexture("lumira_base.mdl", "head", nullptr, "tere", texture), 0);
    // The model holds its own references: one material, one of the body, the layer of three materials.
    EXPECT_EQ(texture->AddRef(), 7);
    texture->Release();
    texture->Release();
    // The name still comes from the file, although another texture has been set on this material.
    EXPECT_EQ(TextureOf("lumira_base.mdl", "head", "head_normal"), "media/3d/st/lumira/head_normal.png");
    EXPECT_LT(model_->SetTexture("lumira_base.mdl", "head", "no_such", nullptr), 0);
    const Tavimora::ColorF colour(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(model_->SetMaterialTexture("lumira_base.mdl", "head", "head_normal", 1, nullptr, 0.5f, &colour), 0);
    EXPECT_EQ(model_->SetMaterialParameter("lumira_base.mdl", "head", "head_normal", 1, 0.3f, &colour), 0);
}

TEST_F(ModelResourceTest, MotionsAreNamedAfterTheirFilesAndStaleHandlesAreHarmless) {
    ASSERT_EQ(model_->LoadAnimation(kIdle), 0);
    ASSERT_EQ(model_->LoadAnimation(kWave), 0);
    Korvo::ISceneModel* instance = scene_->CreateSceneModel(model_);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetMotionCount(), 2);
    char name[64];
    instance->GetMotionName(1, name, sizeof name);
    EXPECT_STREQ(name, "wave");
    // The handle is fetched before the unload so that it is stale in the loop below.
    const int wave = instance->FindMotion("wave");
    EXPECT_GE(wave, 0);
    EXPECT_EQ(instance->FindMotion("media/3d/motion/wave.anm"), -1);
    // Unloading on the model takes the motion away from an instance that already exists.
    EXPECT_EQ(model_->UnloadAnimation("wave"), 0);
    EXPECT_EQ(instance->GetMotionCount(), 1);
    // These are a handle whose motion is gone, the "not found" result and a number that was never
    // given out. Each counts as ended, so code waiting for the end of a motion does not wait
    // forever.
    for (int handle : {wave, -1, 99}) {
        EXPECT_LT(instance->PlayMotion(handle), 0);
        EXPECT_LT(instance->UpdateMotion(handle), 0);
        EXPECT_EQ(instance->IsMotionEnd(handle), 1);
        EXPECT_EQ(instance->GetMotionFrame(handle), 0);
    }
    instance->Release();
}

TEST_F(ModelResourceTest, MissingAndDamagedFilesAreRefused) {
    // Counted with model_ already loaded; the comparison near the end shows that neither the
    // refused loads nor the released one leave an object behind.
    const int live = Korvo::GetLiveObjectCount();
    const std::string bytes = [] {
        std::ifstream in(kBase, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_GT(bytes.size(), 1000u);
    std::string flipped = bytes;
    // Only one byte differs and the length stays the same, so the size cannot give this copy away.
    flipped[20] = '\x7f';  // inside the JSON chunk
    const std::string cut = WriteMedia("cut.mdl", bytes.substr(0, bytes.size() / 2));
    const std::string junk = WriteMedia("junk.mdl", "this is no model");
    const std::string broken = WriteMedia("flipped.mdl", flipped);
    for (const std::string& path : {std::string("media/3d/none.mdl"), cut, junk, broken, std::string()})
        EXPECT_EQ(graphics_->LoadModel(path.c_str()), nullptr) << path;
    // Null is tried apart from the loop because a std::string cannot be built from it.
    EXPECT_EQ(graphics_->LoadModel(nullptr), nullptr);
    // A model file is no motion, and a motion file has no objects.
    EXPECT_LT(model_->LoadAnimation(kBase), 0);
    EXPECT_LT(model_->LoadAnimation("media/3d/motion/none.anm"), 0);
    // Unlike the damaged files, a motion file does load as a model, just one with no objects, so
    // it must be released before the live count is compared.
    Korvo::IModel* motionAsModel = graphics_->LoadModel(kIdle);
    ASSERT_NE(motionAsModel, nullptr);
    EXPECT_EQ(motionAsModel->GetPartCount(), 0);
    motionAsModel->Release();
    EXPECT_EQ(Korvo::GetLiveObjectCount(), live);
    EXPECT_EQ(scene_->CreateSceneModel(nullptr), nullptr);
}

}  // namespace
}  // namespace model_test
