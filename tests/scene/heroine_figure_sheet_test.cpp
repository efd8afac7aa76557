// Sheets of pictures of her figure, drawn as the story's scenes draw her, one sheet an outfit: each pose she
// takes (standing, the shooting mode's three sitting and three lying poses) from the front, the side, three-quarter
// and above, then her right arm raised at the end of the result screen's wave from the front, the side and
// three-quarter, and the dress-up's closest view of her shoulders.
//
// Each picture is checked to show her whole, on the empty scene around her. With TAVIMORA_FIGURE_SHEETS set to a
// folder the sheets are written there as PNG files (docs/screens/figure/ keeps a set):
//
//   TAVIMORA_FIGURE_SHEETS=/tmp/figure build/debug/test_scene --gtest_filter=HeroineFigureSheets.*
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "heroine_look_fixture.h"
#include "model/scene_model.h"

namespace Tavimora::Testing {
namespace {

using Korvo::Vector3D;

// A picture is the middle square of the frame, kept at half size on the sheet.
constexpr int kSquare = 576, kLeft = (1024 - kSquare) / 2, kCell = kSquare / 2;
constexpr int kColumns = 4;

// The poses of a sheet's rows: her story idle, then the shooting mode's free poses (media/3d/fps/motion).
struct SheetPose {
    const char* motion;
    bool seated;
};
constexpr SheetPose kPoses[] = {{"idle", false},         {"studio_sit", true},       {"studio_sit_back", true},
                                {"studio_sit_chin", true}, {"studio_lie", false},      {"studio_lie_side", false},
                                {"studio_lie_back", false}};

// The views of a row: the camera's pitch and yaw (degrees) around her.
struct SheetView {
    const char* name;
    float pitch, yaw;
};
constexpr SheetView kViews[] = {{"front", 0, 0}, {"side", 0, -90}, {"three-quarter", 0, -45}, {"above", 50, 0}};

// The dress-up's close eye for the neck (its camera table's closest, at the height of her shoulders) where it
// draws her at 0.01 of her model's size, here where the story draws her in centimetres.
const Vector3D kDressUpCloseEye =
    Vector3D(-1.2f, 12.6f, -13.4f) * (1.0f / (0.01f * Demo::kModelUnitsPerCentimetre));

struct SheetOutfit {
    const char* file;  // the sheet's name
    std::map<int, WornCostume> changes;
};

class HeroineFigureSheets : public WardrobeLookFixture {
protected:
    void SetUp() override {
        WardrobeLookFixture::SetUp();
        if (HasFatalFailure()) return;
        if (const char* folder = std::getenv("TAVIMORA_FIGURE_SHEETS"); folder && *folder) folder_ = folder;
        for (const SheetPose& pose : kPoses)
            if (std::string(pose.motion) != "idle")
                heroine_->LoadMotion(("media/3d/fps/motion/" + std::string(pose.motion) + ".anm").c_str());
        // The studio's seat under her when she sits, where the shooting mode puts it.
        seat_ = Make<Model>("SEAT");
        ASSERT_EQ(seat_->LoadModel("media/3d/fps/stage/studio_seat.mdl"), 0);
        StoryScale(seat_);
    }

    // Her geometry (and the seat's when it is shown) as last drawn: the bounds in the scene.
    void Bounds(bool seated, Vector3D& lo, Vector3D& hi) const {
        lo = {1e9f, 1e9f, 1e9f};
        hi = {-1e9f, -1e9f, -1e9f};
        std::vector<Korvo::ISceneModel*> shown = {app_->GetModel()->GetModel()->GetSceneModel()};
        if (seated) shown.push_back(seat_->GetModel()->GetSceneModel());
        for (Korvo::ISceneModel* scene : shown)
            for (const Korvo::Engine::PosedPrimitive& p : Korvo::Engine::AsSceneModel(scene)->Pose(false))
                for (const Vector3D& v : p.positions) {
                    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
                }
    }

    // Draws her from the view with all of her (and the seat) in the picture's square: the camera looks at the
    // middle of her bounds from as far as the default lens needs to hold a ball around them.
    void DrawFramed(const SheetView& view, bool seated) {
        Vector3D lo, hi;
        Bounds(seated, lo, hi);
        const Vector3D centre = (lo + hi) * 0.5f;
        const float radius = (hi - lo).Length() * 0.5f;
        const Korvo::Matrix4x4 turn = Korvo::Matrix4x4::RotationX(view.pitch) * Korvo::Matrix4x4::RotationY(view.yaw);
        const Vector3D forward = Vector3D(0, 0, 1).TransformCoord(turn);
        constexpr float kHalfLens = 10.0f * 3.14159265f / 180.0f;
        task_->SetCameraAngles(view.pitch, view.yaw, 0.0f);
        task_->SetCameraPosition(centre - forward * (radius * 1.05f / std::sin(kHalfLens)));
        Frames(1);
        Grab();
    }

    // The picture in the middle square of the last frame: her pixels are all inside it, away from its edges, and
    // she covers a fair share of it (`whole`: all of her is meant to be in it).
    void Check(const std::string& what, bool whole) {
        int shown = 0, atEdge = 0;
        for (int y = 0; y < kSquare; ++y)
            for (int x = 0; x < kSquare; ++x) {
                if (Background(At(kLeft + x, y))) continue;
                ++shown;
                atEdge += x == 0 || y == 0 || x == kSquare - 1 || y == kSquare - 1 ? 1 : 0;
            }
        EXPECT_GT(shown, kSquare * kSquare / 50) << what << ": she is hardly in the picture";
        if (whole) {
            EXPECT_EQ(atEdge, 0) << what << ": she runs out of the picture";
        }
    }

    // Keeps the middle square of the last frame at half size in the sheet's cell.
    void Keep(std::vector<std::uint8_t>& sheet, int row, int column) const {
        const int width = kColumns * kCell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                int sum[3] = {0, 0, 0};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const Rgb c = At(kLeft + 2 * x + dx, 2 * y + dy);
                        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                    }
                std::uint8_t* p = &sheet[(std::size_t(row * kCell + y) * width + std::size_t(column * kCell + x)) * 3];
                for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(sum[k] / 4);
            }
    }

    void Pose(const char* motion, bool seated, int frames) {
        seat_->SetPositionXYZ(0.0f, seated ? 0.0f : -100000.0f, 0.0f);
        heroine_->Rotate(0, 0.0f, 0.0f, 0.0f, 0, 0);
        heroine_->SetMotion(motion);
        Frames(frames);
    }

    std::string folder_;
    Model* seat_ = nullptr;
};

TEST_F(HeroineFigureSheets, EachOutfitInEveryPoseAndView) {
    const std::vector<SheetOutfit> outfits = {
        {"tank_top", {{kPartTops, Worn("in_tank")}}},
        {"camisole", {{kPartTops, Worn("in_tops07")}}},
        {"tube_top", {{kPartTops, Worn("in_tops13")}}},
        {"striped_top", {{kPartTops, Worn("in_tops04")}}},
        {"t_shirt_hot_pants", {}},
        {"t_shirt_skirt", {{kPartBottoms, Worn("bo_skirt")}}},
        {"tank_top_flared_skirt", {{kPartTops, Worn("in_tank")}, {kPartBottoms, Worn("bo_flare")}}},
        {"velour_dress", {{kPartExtra, Worn("ex_velo")}, {kPartTops, {}}, {kPartBottoms, {}}}},
        {"t_shirt_long_pants_boots", {{kPartBottoms, Worn("bo_pantslong")}, {kPartShoes, Worn("foot_longboots")}}},
        {"t_shirt_skirt_tights_pumps",
         {{kPartBottoms, Worn("bo_skirt")}, {kPartLeggings, Worn("leg_tights")}, {kPartShoes, Worn("foot_pumps")}}},
        {"blouse", {{kPartTops, Worn("in_tops05")}}},
        {"knit", {{kPartTops, Worn("in_tops06")}}},
        {"hoodie", {{kPartTops, Worn("in_tops08")}}},
        {"polo_shirt", {{kPartTops, Worn("in_tops09")}}},
        {"tunic", {{kPartTops, Worn("in_tops10")}}},
        {"sweat", {{kPartTops, Worn("in_tops14")}}},
        {"jersey", {{kPartTops, Worn("in_tops15")}}},
        {"long_tank", {{kPartTops, Worn("in_tops16")}}},
        {"jacket", {{kPartOuter, Worn("out_jacket")}}},
        {"cat_hoodie", {{kPartOuter, Worn("out_neko")}}},
        {"sailor_top", {{kPartTops, Worn("in_tops12")}}},
        {"arm_gloves", {{kPartArm, Worn("acs_arm_glove")}}},
        {"curled_hair", {{kPartHair, Worn("hair_curl")}}},
    };
    const int rows = int(std::size(kPoses)) + 1;
    for (const SheetOutfit& outfit : outfits) {
        SCOPED_TRACE(outfit.file);
        Dress(outfit.changes);
        std::vector<std::uint8_t> sheet(std::size_t(kColumns * kCell) * std::size_t(rows * kCell) * 3, 0);
        for (int row = 0; row < int(std::size(kPoses)); ++row) {
            const SheetPose& pose = kPoses[row];
            Pose(pose.motion, pose.seated, 15);
            for (int column = 0; column < kColumns; ++column) {
                DrawFramed(kViews[column], pose.seated);
                Check(std::string(pose.motion) + " " + kViews[column].name, true);
                Keep(sheet, row, column);
            }
        }
        // Her right arm raised at the end of the wave, then the dress-up's close view.
        Pose("wave", false, 32);
        for (int column = 0; column < 3; ++column) {
            DrawFramed(kViews[column], false);
            Check(std::string("wave ") + kViews[column].name, true);
            Keep(sheet, rows - 1, column);
        }
        Pose("idle", false, 15);
        task_->SetCameraAngles(0.0f, 0.0f, 0.0f);
        task_->SetCameraPosition(kDressUpCloseEye);
        Frames(1);
        Grab();
        Check("dress-up close", false);
        Keep(sheet, rows - 1, 3);
        if (folder_.empty()) continue;
        std::filesystem::create_directories(folder_);
        const std::filesystem::path file = std::filesystem::path(folder_) / (std::string(outfit.file) + ".png");
        EXPECT_NE(stbi_write_png(file.c_str(), kColumns * kCell, rows * kCell, 3, sheet.data(), kColumns * kCell * 3), 0)
            << file;
    }
}

}  // namespace
}  // namespace Tavimora::Testing
