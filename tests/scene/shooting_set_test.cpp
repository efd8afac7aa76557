// The shooting mode's sets drawn as the scene draws them (each in centimetres at the story's scale, seen through
// the story task's camera): where the studio's side wall meets the paper's cove, the ceiling's panel lamps, the beach's sea
// from the shore to the horizon, the evening sun, and the beach parasol's outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene_fixture.h"

namespace Tavimora::Testing {
namespace {

using SquirrelBind::Model;

class ShootingSet : public SceneFixture {
protected:
    void Load(std::initializer_list<const char*> files) {
        for (const char* file : files) {
            Model* model = Make<Model>(file);
            ASSERT_EQ(model->LoadModel((std::string("media/3d/fps/stage/") + file).c_str()), 0) << file;
            StoryScale(model);
        }
    }
    // Looks from `eye` with the camera turned by `yaw` (about the vertical) and `pitch` degrees, and keeps the frame.
    void Look(const Korvo::Vector3D& eye, float yaw, float pitch) {
        task_->SetCameraPosition(eye);
        task_->SetCameraAngles(pitch, yaw, 0.0f);
        Frames(2);
        Grab();
    }
    // The pixel of a scene point through the task's camera, or false when it lies off the picture.
    bool Place(const Korvo::Vector3D& p, int& x, int& y) {
        Korvo::ICamera* camera = task_->GetCamera();
        const Korvo::Vector3D ndc = p.TransformCoord(camera->GetView() * camera->GetProjection());
        x = int((ndc.x * 0.5f + 0.5f) * 1024.0f);
        y = int((0.5f - ndc.y * 0.5f) * 576.0f);
        const bool ahead = p.TransformCoord(camera->GetView()).z > 1.0f;
        return ahead && x >= 0 && x < 1024 && y >= 0 && y < 576;
    }
};

// The studio's paper, a pale blue-grey, and its walls' warm grey.
bool Paper(Rgb c) { return c.b > c.r; }
bool Wall(Rgb c) { return c.r > c.b; }

TEST_F(ShootingSet, TheSideWallMeetsThePaperAlongItsEdge) {
    // The side walls once ended straight where the paper's top meets them, their cells reaching behind the cove:
    // drawn by their middles' depth, such cells were drawn over the cove in a sawtooth. Just inside the paper's
    // edge, up the wall and round the cove, the paper shows; just off it, the wall.
    Load({"studio_floor.mdl", "studio_backdrop.mdl"});
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "left" : "right");
        Look({side * 500.0f, 140.0f, -300.0f}, side * 40.0f, 0.0f);
        int checked = 0;
        // The paper's edge: up the wall at z 250 from 120, then round the cove of 120 down to z 130 on the floor.
        for (int k = 0; k <= 20; ++k) {
            const float t = float(k) / 20.0f;
            Korvo::Vector3D edge, inward;
            if (t < 0.5f) {
                edge = {side * 800.0f, 200.0f - t * 160.0f, 250.0f};
                inward = {0, 0, -1};
            } else {
                const float a = (t - 0.5f) * 2.0f * 1.5707963f;
                edge = {side * 800.0f, 120.0f - 120.0f * std::sin(a), 130.0f + 120.0f * std::cos(a)};
                inward = {0, std::sin(a), -std::cos(a)};
            }
            int px = 0, py = 0, wx = 0, wy = 0;
            // 6 cm in from the wall on the paper, and 6 cm along the wall toward the camera.
            if (!Place(edge + Korvo::Vector3D(-side * 6.0f, 0, 0), px, py) || !Place(edge + inward * 6.0f, wx, wy))
                continue;
            ++checked;
            EXPECT_TRUE(Paper(At(px, py))) << "paper at " << edge.y << ", " << edge.z << ": " << At(px, py);
            EXPECT_TRUE(Wall(At(wx, wy))) << "wall at " << edge.y << ", " << edge.z << ": " << At(wx, wy);
        }
        EXPECT_GE(checked, 12);
    }
}

TEST_F(ShootingSet, TheCeilingLampsArePanelsWithStraightEdges) {
    // The lamps were once drawn into the ceiling's picture, which the scene lays on large faces as it lays it on
    // the screen, point by point: their outlines came out torn and notched and their glow in bands. Now each lamp
    // is a panel of its own: its warm white diffuser all over just inside its outline, the ceiling's plain paint
    // (grey, no glow) just outside it.
    Load({"studio_floor.mdl"});
    Look({-200.0f, 380.0f, -420.0f}, 0.0f, -40.0f);
    const struct {
        float x0, x1, z0, z1;
    } lamp = {-300, -100, -240, -130};
    int inside = 0, outside = 0;
    for (int k = 0; k < 40; ++k) {
        const float t = 0.1f + 0.8f * (float(k) + 0.5f) / 40.0f;  // clear of the corners
        const float x = lamp.x0 + (lamp.x1 - lamp.x0) * t, z = lamp.z0 + (lamp.z1 - lamp.z0) * t;
        const Korvo::Vector3D in[] = {{x, 600, lamp.z0 + 14}, {x, 600, lamp.z1 - 14}, {lamp.x0 + 14, 600, z}, {lamp.x1 - 14, 600, z}};
        const Korvo::Vector3D out[] = {{x, 600, lamp.z0 - 8}, {x, 600, lamp.z1 + 8}, {lamp.x0 - 8, 600, z}, {lamp.x1 + 8, 600, z}};
        for (int side = 0; side < 4; ++side) {
            int px = 0, py = 0;
            if (Place(in[side], px, py)) {
                ++inside;
                const Rgb c = At(px, py);
                EXPECT_GT(c.r, c.b + 2) << "inside at " << px << ", " << py << ": " << c;
            }
            if (Place(out[side], px, py)) {
                ++outside;
                const Rgb c = At(px, py);
                EXPECT_TRUE(c.r == c.g && c.g == c.b) << "outside at " << px << ", " << py << ": " << c;
            }
        }
    }
    EXPECT_GT(inside, 120);
    EXPECT_GT(outside, 40);
}

TEST_F(ShootingSet, TheSeaRunsFromTheShoreToALevelHorizon) {
    // The sea was once four sheets round the sand whose edges met with their vertices apart: along those seams
    // and along the shore lines of pixels stayed empty (dots of the sky above the shoreline), and it ended at the
    // square's sides, so the horizon stepped where two of them met. Without the sky, from the middle of the set at
    // her eyes' height in every direction: no pixel below the horizon is empty, and the horizon is one row.
    Load({"beach_sand.mdl", "beach_sea_day.mdl"});
    for (const float yaw : {0.0f, 45.0f, 90.0f, 150.0f, 225.0f, 300.0f}) {
        SCOPED_TRACE(yaw);
        Look({0.0f, 150.0f, 0.0f}, yaw, 0.0f);
        std::vector<int> horizon(1024);
        int holes = 0;
        for (int x = 0; x < 1024; ++x) {
            int y = 0;
            while (y < 576 && At(x, y) == Rgb{0, 0, 0}) ++y;
            horizon[size_t(x)] = y;
            for (; y < 576; ++y) holes += At(x, y) == Rgb{0, 0, 0} ? 1 : 0;
        }
        EXPECT_EQ(holes, 0);
        // The horizon where a circle round the middle 40 m off, at the sea's height, lies in the picture.
        int checked = 0;
        for (float a = yaw - 20.0f; a <= yaw + 20.0f; a += 1.0f) {
            const float r = a * 3.14159265f / 180.0f;
            int x = 0, y = 0;
            if (!Place({3990.0f * std::sin(r), -1.0f, 3990.0f * std::cos(r)}, x, y)) continue;
            ++checked;
            EXPECT_NEAR(horizon[size_t(x)], y, 2) << "at " << a << " degrees";
        }
        EXPECT_GT(checked, 25);
    }
}

TEST_F(ShootingSet, TheEveningSunIsRound) {
    // The evening sun was once part of the sky's picture stretched over a wall 80 m wide: a blocky oval, a dozen
    // pixels a texel. Now it has cells and a picture of its own: across the disc every row's bright run is as wide
    // as a round disc's, within a few pixels, and its edge runs smooth.
    Load({"beach_sky_evening.mdl"});
    const float bearing = 15.0f * 3.14159265f / 180.0f;
    Look({0.0f, 170.0f, 0.0f}, 15.0f, 0.0f);
    int cx = 0, cy = 0, ex = 0, ey = 0;
    ASSERT_TRUE(Place({4000.0f * std::sin(bearing), 170.0f, 4000.0f * std::cos(bearing)}, cx, cy));
    ASSERT_TRUE(Place({4000.0f * std::sin(bearing), 370.0f, 4000.0f * std::cos(bearing)}, ex, ey));
    const float radius = float(cy - ey);
    ASSERT_GT(radius, 60.0f);
    const auto bright = [](Rgb c) { return c.r > 245 && c.g > 225 && c.b > 160; };
    for (int dy = -int(radius * 0.75f); dy <= int(radius * 0.75f); dy += 4) {
        int width = 0;
        for (int x = cx - int(radius * 1.5f); x < cx + int(radius * 1.5f); ++x) width += bright(At(x, cy + dy)) ? 1 : 0;
        const float expected = 2.0f * std::sqrt(radius * radius - float(dy * dy));
        EXPECT_NEAR(float(width), expected, 4.5f) << "row " << dy << " from the middle";
    }
}

// The beach parasol from each of four sides, level with its middle: once a red and white ellipsoid on a pole, an
// airship from the side (as wide as 40 % of its widest a few rows below its top). Its outline is a parasol's: a
// wide low roof that rises to a narrow peak, over a slim pole that reaches down into the sand.
TEST_F(ShootingSet, TheParasolReadsAsAnOpenParasolFromEverySide) {
    Load({"beach_parasol.mdl"});
    const Korvo::Vector3D middle{-130.0f, 110.0f, 150.0f};
    for (const float side : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(testing::Message() << "seen from " << side << " degrees");
        const float a = side * 3.14159265f / 180.0f;
        Look(middle - Korvo::Vector3D(std::sin(a), 0.0f, std::cos(a)) * 1100.0f, side, 0.0f);
        // Each row's extent: its leftmost and rightmost drawn pixels.
        std::vector<int> width(576, 0);
        int top = -1, bottom = -1;
        for (int y = 0; y < 576; ++y) {
            int left = -1, right = -1;
            for (int x = 0; x < 1024; ++x)
                if (!(At(x, y) == Rgb{0, 0, 0})) {
                    if (left < 0) left = x;
                    right = x;
                }
            if (left < 0) continue;
            width[size_t(y)] = right - left + 1;
            if (top < 0) top = y;
            bottom = y;
        }
        ASSERT_GE(top, 0) << "nothing drawn";
        const int w = *std::max_element(width.begin(), width.end());
        int canopyBottom = top;  // the roof's last row at least 60 % as wide as its widest
        for (int y = top; y <= bottom; ++y)
            if (width[size_t(y)] * 10 >= w * 6) canopyBottom = y;
        const int canopy = canopyBottom - top;
        int sandX = 0, sandY = 0;
        ASSERT_TRUE(Place({-147.0f, 0.0f, 150.0f}, sandX, sandY));
        const int nearPeak = width[size_t(top + std::max(1, canopy / 20))];
        const int pole = width[size_t((canopyBottom + sandY) / 2)];
        EXPECT_LT(nearPeak * 3, w) << "narrow at the peak: " << nearPeak << " of " << w << " pixels";
        EXPECT_LT(canopy * 2, w) << "a low roof: " << canopy << " rows high, " << w << " wide";
        EXPECT_LT(pole * 10, w) << "a slim pole under it: " << pole << " pixels";
        EXPECT_GE(bottom, sandY) << "the pole reaches the sand";
    }
}

}  // namespace
}  // namespace Tavimora::Testing
