// The heroine as the story's scenes show her, dressed in outfits of the demo wardrobe and drawn by the stand-in
// story task from a few views, with the helpers that find her parts in the pictures.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "heroine/app_model_fixture.h"
#include "scene_fixture.h"

namespace Tavimora::Testing {

using SquirrelBind::Model;

// RemoveCoordinate's kind for every part.
constexpr int kEveryKind = 15;

// One worn part: the costume key and its colour texture name.
struct WornCostume {
    std::string key, texture;
};
// The costume in its first colour.
inline WornCostume Worn(const std::string& key) { return {key, key + "_00a"}; }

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
        StoryScale(heroine_);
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

    // Draws her turned by `turn` radians about the vertical in the shooting mode's motion `motion` (a file of
    // media/3d/fps/motion/, loaded on first use), seen from `eye` looking along +z, once the motion has run
    // `frames` frames, and keeps the frame.
    void DrawPose(const std::string& motion, float turn, const Korvo::Vector3D& eye, int frames = 40) {
        heroine_->LoadMotion(("media/3d/fps/motion/" + motion + ".anm").c_str());
        heroine_->Rotate(0, 0.0f, turn, 0.0f, 0, 0);
        heroine_->SetMotion(motion.c_str());
        task_->SetCameraPosition(eye);
        Frames(frames);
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

// From the front at 560 units, 2.92 pixels a unit, her height y on row 288 - (y - 90) * 2.92 and her x on
// column 512 + x * 2.92; from 200 units at the height of the chest, 8.17 pixels a unit around row 288 for 125.
inline int Row(float y) { return int(288.0f - (y - 90.0f) * 2.917f); }
inline int Column(float x) { return int(512.0f + x * 2.917f); }
inline int CloseRow(float y) { return int(288.0f - (y - 125.0f) * 8.17f); }

// Her skin, lit or in shade: warm, red above blue by more than the cloth of her garments shows.
inline bool Skin(Rgb c) { return c.r > 120 && c.r - c.b > 20 && c.g > c.b; }
// The empty scene behind her.
inline bool Background(Rgb c) { return c == Rgb{0, 0, 0}; }

}  // namespace Tavimora::Testing
