// Many rebuilds in a row leave no engine object behind, and pictures of the heroine in two outfits are kept
// in build/screenshots/ for people to look at.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_model_fixture.h"
#include "heroine/demo/demo_units.h"

namespace Tavimora::Testing {
namespace {

using AppModelRemakeTest = HeroineFixture;

// Each change takes the worn part of the kind off and puts the next one on, as the dress-up screens do: four
// rounds of the wardrobe, its colours alternating from round to round, every seventh change only taking the
// part off, and the skin colour changed every 25 changes.
TEST_F(AppModelRemakeTest, OutfitChangesLeaveTheLiveObjectCountWhereItWas) {
    const int before = Korvo::GetLiveObjectCount();
    const std::size_t rows = kWardrobe.size();
    for (std::size_t i = 0; i < 4 * rows; ++i) {
        const WardrobeRow& row = kWardrobe[i % rows];
        heroine_->RemoveCoordinate(row.kind);
        if (i % 7 != 3) Put(row.key, (i / rows) % 2 ? 'b' : 'a');
        if (i % 25 == 0) heroine_->AttachSkinColor(i % 50 ? "skin_hiyake_00" : "skin_normal_00");
        heroine_->Remake();
        model_->NotifyAppModel(i % 2);
    }
    heroine_->RemoveCoordinate(15);
    heroine_->AttachSkinColor("skin_normal_00");
    heroine_->Remake();
    for (const auto& [kind, record] : heroine_->GetWornParts()) EXPECT_EQ(record.flag, 0) << kind;
    EXPECT_EQ(Korvo::GetLiveObjectCount(), before);
}

// Rebuilds of one outfit, skin changes, physics variants and reactions hold nothing of their own.
TEST_F(AppModelRemakeTest, RebuildsOfTheSameOutfitLeaveTheLiveObjectCountWhereItWas) {
    for (const char* key : {"hair_curl", "in_tank", "out_jacket", "bo_flare", "leg_tights", "foot_pumps", "acs_arm_glove"}) Put(key);
    heroine_->Remake();
    ASSERT_EQ(model_->LoadMotion("media/3d/motion/nod.anm"), 0);
    heroine_->AddImpressMotion(0, "nod", 0, 0);
    heroine_->AddImpressEffect(0, "tere", 300, 1.0f, 0, 0);
    const int before = Korvo::GetLiveObjectCount();
    const char* skins[] = {"skin_normal_00", "skin_hiyake_00", "skin_hiyake02_00"};
    for (int i = 0; i < 30; ++i) {
        heroine_->AttachSkinColor(skins[i % 3]);
        heroine_->Remake();
        model_->NotifyAppModel(i % 2);
        heroine_->ApplyImpressAction(unsigned(i));
    }
    heroine_->AttachSkinColor("skin_normal_00");
    heroine_->Remake();
    EXPECT_EQ(Korvo::GetLiveObjectCount(), before);
}

class AppModelPictureTest : public HeroineFixture {
protected:
    // Draws her from the front and keeps the frame as build/screenshots/<name>.
    std::string Keep(const std::string& name) {
        Korvo::IScene* scene = app_->GetScene();
        Korvo::ICamera* camera = scene->CreateCamera();
        camera->SetProjection(20.0f * 0.017453292f, 1.0f, 2000.0f);
        camera->SetLookAt({0, 86, -560}, {0, 84, 0}, {0.0f, 1.0f, 0.0f});
        camera->Update();
        // In centimetres, as the story's scenes draw her.
        const float s = Demo::kStoryScale;
        model_->Update(Korvo::Matrix4x4::Scaling(s, s, s));
        Korvo::IGraphics* graphics = app_->GetGraphics();
        graphics->BeginFrame();
        scene->Begin();
        heroine_->Render();
        scene->Render();
        scene->End();
        graphics->EndFrame();
        camera->Release();
        const std::filesystem::path folder = std::filesystem::path(TAVIMORA_SOURCE_DIR) / "build" / "screenshots";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / name).string();
        EXPECT_GE(graphics->SaveScreenshot(path.c_str(), {1024, 576}, 0, nullptr), 0);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(AppModelPictureTest, TwoOutfits) {
    const std::string bare = Keep("heroine-undressed.bmp");
    heroine_->AttachSkinColor("skin_normal_00");
    for (const char* key : {"hair_front", "in_tank", "bo_flare", "leg_tights", "foot_pumps", "acs_head_ribbon"}) Put(key);
    heroine_->Remake();
    const std::string first = Keep("heroine-outfit-1.bmp");
    heroine_->RemoveCoordinate(15);
    heroine_->AttachSkinColor("skin_hiyake_00");
    for (const char* key : {"hair_curl", "out_jacket", "in_shirt", "bo_pantslong", "foot_longboots", "acs_face_glasses"})
        Put(key, 'b');
    heroine_->Remake();
    const std::string second = Keep("heroine-outfit-2.bmp");
    ASSERT_GT(first.size(), 1024u * 576u);
    EXPECT_NE(first, bare);
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace Tavimora::Testing
