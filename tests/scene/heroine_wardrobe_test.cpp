// The heroine drawn in the costumes of the demo wardrobe: what the pictures of her show where garment pieces
// meet, where her limbs pass into a garment and where a costume replaces a piece of her.
//
// With TAVIMORA_WARDROBE_PICTURES set to a folder, HeroineWardrobePictures.EveryCostume draws her in each
// costume of the demo database in turn (her defaults with that one costume put on) and writes one PNG per
// outfit there (and a few outfits whose garments cover one another, and her skins): front, three-quarter,
// front with the right arm raised, and the trunk close up. Without it the test is skipped before the
// application starts:
//
//   TAVIMORA_WARDROBE_PICTURES=/tmp/wardrobe build/debug/test_scene --gtest_filter=HeroineWardrobePictures.*
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "heroine/app_model_fixture.h"
#include "scene_fixture.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::Model;

// RemoveCoordinate's kind for every part.
constexpr int kEveryKind = 15;

// One worn part: the costume key and its colour texture name.
struct WornCostume {
    std::string key, texture;
};
// The costume in its first colour.
WornCostume Worn(const std::string& key) { return {key, key + "_00a"}; }

// The heroine as the story's scenes show her (the base body, the pieces garments hide, her defaults), drawn
// by the stand-in story task, and the views the pictures are taken from.
class WardrobeLookFixture : public SceneFixture {
protected:
    enum class View { kFront, kThreeQuarter, kClose };

    void SetUp() override {
        SceneFixture::SetUp();
        if (HasFatalFailure()) return;
        RunDemoCostumeScript(app_, 1);
        if (HasFatalFailure()) return;
        heroine_ = Make<Model>("LUMIRA");
        ASSERT_EQ(heroine_->LoadModel((kLumiraFolder + "lumira_base.mdl").c_str()), 0);
        heroine_->LoadMesh((kLumiraFolder + "lumira_limbs.mdl").c_str(), 1);
        heroine_->LoadMotion("media/3d/motion/idle.anm");
        heroine_->LoadMotion("media/3d/motion/wave.anm");
        app_->GetModel()->ClearImpressAction();
    }

    // Her defaults (the story's T-shirt, hot pants and hair) with `changes` over them, in her natural skin or
    // the skin design given.
    void Dress(const std::map<int, WornCostume>& changes, const std::string& skin = "skin_normal_00") {
        std::map<int, WornCostume> outfit = {{kPartHair, {"hair_normal", "hair_normal_00a"}},
                                             {kPartTops, {"in_tshirt", "in_tshirt_00a"}},
                                             {kPartBottoms, {"bo_pantshot", "bo_pantshot_00a"}}};
        for (const auto& [kind, worn] : changes) outfit[kind] = worn;
        heroine_->RemoveCoordinate(kEveryKind);
        for (const auto& [kind, worn] : outfit) {
            if (worn.key.empty()) continue;
            const std::string folder = kLumiraFolder + "coordinate/" + worn.key + "/";
            heroine_->AttachCoordinate((folder + worn.key + ".mdl").c_str(), (folder + worn.texture).c_str(), 0);
        }
        app_->GetModel()->AttachSkinColor(skin);
        heroine_->Remake();
    }

    // Draws her idling (the right arm raised to the wave's end when `waving`) from the view and keeps the
    // frame.
    void Draw(View view, bool waving = false) {
        heroine_->Rotate(0, 0.0f, view == View::kThreeQuarter ? 0.785398f : 0.0f, 0.0f, 0, 0);
        heroine_->SetMotion(waving ? "wave" : "idle");
        if (view == View::kClose) {
            task_->SetCameraPosition({0.0f, 125.0f, -200.0f});
        } else {
            task_->SetCameraPosition({0.0f, 90.0f, -560.0f});
        }
        Frames(waving ? 32 : 3);
        Grab();
    }

    // The pixels of the last frame in the box [x0, x1) x [y0, y1) that `is` picks.
    template <typename Pick>
    int Count(int x0, int y0, int x1, int y1, Pick is) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += is(At(x, y)) ? 1 : 0;
        return n;
    }

    Model* heroine_ = nullptr;
};

// --- the developer's pictures -------------------------------------------------------------------------------

class HeroineWardrobePictures : public WardrobeLookFixture {
protected:
    void SetUp() override {
        const char* folder = std::getenv("TAVIMORA_WARDROBE_PICTURES");
        if (!folder || !*folder) GTEST_SKIP() << "TAVIMORA_WARDROBE_PICTURES names no folder";
        folder_ = folder;
        WardrobeLookFixture::SetUp();
    }

    // The columns [512 - kHalf, 512 + kHalf) of the last frame into the picture at column `at`.
    static constexpr int kHalf = 150;
    void Keep(std::vector<std::uint8_t>& rgb, int width, int at) const {
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 2 * kHalf; ++x) {
                const Rgb c = At(512 - kHalf + x, y);
                std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(at + x)) * 3];
                p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b);
            }
    }

    std::filesystem::path folder_;
};

TEST_F(HeroineWardrobePictures, EveryCostume) {
    std::filesystem::create_directories(folder_);
    struct Outfit {
        std::string name;
        std::map<int, WornCostume> changes;
        std::string skin = "skin_normal_00";
    };
    std::vector<Outfit> outfits = {{"defaults", {}}};
    for (const Demo::DemoCostume& costume : Demo::DemoCostumes()) {
        const Demo::DemoDesign& design = costume.designs.front();
        const std::string texture = design.colours.front().texture;
        const std::string number = (outfits.size() < 10 ? "0" : "") + std::to_string(outfits.size());
        Outfit outfit{number + "_" + costume.key + "_" + design.name, {}};
        const std::string path = kLumiraFolder + "coordinate/" + costume.key + "/" + costume.key + ".mdl";
        const int kind = CAppModel::GetPartKind(path);
        outfit.changes[kind] = {costume.key, texture};
        // The set costume is worn without a top or bottoms, as the dress-up screens put it on.
        if (kind == kPartExtra) outfit.changes[kPartTops] = outfit.changes[kPartBottoms] = {};
        outfits.push_back(std::move(outfit));
    }
    for (const SkinRow& skin : kSkins) outfits.push_back({std::string("skin_") + skin.design, {}, skin.design});
    // Garments that cover one another by the dressing rules: boots over the pant legs, high-heel tights.
    outfits.push_back(
        {"combo_pantslong_longboots", {{kPartBottoms, Worn("bo_pantslong")}, {kPartShoes, Worn("foot_longboots")}}});
    outfits.push_back({"combo_tights_pumps", {{kPartLeggings, Worn("leg_tights")}, {kPartShoes, Worn("foot_pumps")}}});
    outfits.push_back({"combo_skirt_tights_boots",
                       {{kPartBottoms, Worn("bo_skirt")}, {kPartLeggings, Worn("leg_tights")},
                        {kPartShoes, Worn("foot_longboots")}}});
    constexpr int kPanels = 4, kWidth = kPanels * 2 * kHalf;
    for (const Outfit& outfit : outfits) {
        SCOPED_TRACE(outfit.name);
        Dress(outfit.changes, outfit.skin);
        std::vector<std::uint8_t> rgb(std::size_t(kWidth) * 576 * 3);
        Draw(View::kFront);
        Keep(rgb, kWidth, 0);
        Draw(View::kThreeQuarter);
        Keep(rgb, kWidth, 2 * kHalf);
        Draw(View::kFront, true);
        Keep(rgb, kWidth, 4 * kHalf);
        Draw(View::kClose);
        Keep(rgb, kWidth, 6 * kHalf);
        const std::filesystem::path file = folder_ / (outfit.name + ".png");
        EXPECT_NE(stbi_write_png(file.c_str(), kWidth, 576, 3, rgb.data(), kWidth * 3), 0) << file;
    }
}

}  // namespace
}  // namespace Tavimora::Testing
