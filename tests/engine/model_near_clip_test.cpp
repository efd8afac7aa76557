// Large set pieces that pass the camera: a textured floor reaching behind the eye is drawn up to the bottom
// of the picture, cut along the near plane with its texture and colours carried to the cut.
#include <cstring>
#include <string>

#include "glb_file.h"
#include "model_fixture.h"
#include "stb_write.h"

namespace model_test {
namespace {

using Korvo::Vector3D;
using Tavimora::Testing::QuadFile;

// A square floor of one quad at height 0, x in [-200, 200] and z in [-200, 400]: u runs along x and v along z,
// its picture `texture`, its material colour `colour` (r, g, b, a).
std::string FloorFile(const std::string& texture, const float colour[4]) {
    const float positions[12] = {-200, 0, -200, 200, 0, -200, -200, 0, 400, 200, 0, 400};
    const float normals[12] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    const std::string factor = std::to_string(colour[0]) + "," + std::to_string(colour[1]) + "," +
                               std::to_string(colour[2]) + "," + std::to_string(colour[3]);
    return QuadFile("floor", positions, normals, texture, "", factor);
}

class NearClipTest : public ModelTest {
protected:
    // A picture of two texels: left red, right blue.
    void SetUp() override {
        ModelTest::SetUp();
        if (HasFatalFailure()) return;
        const std::uint8_t halves[8] = {255, 60, 60, 255, 60, 60, 255, 255};
        std::string png;
        ASSERT_NE(stbi_write_png_to_func(graphics_test::Append, &png, 2, 1, 4, halves, 8), 0);
        texture_ = WriteMedia("clip_floor.png", png);
    }

    Korvo::ISceneModel* Floor(const float colour[4]) {
        const std::string path = WriteMedia("clip_floor.mdl", FloorFile(texture_, colour));
        model_ = graphics_->LoadModel(path.c_str());
        EXPECT_NE(model_, nullptr);
        if (!model_) return nullptr;
        Korvo::ISceneModel* floor = scene_->CreateSceneModel(model_);
        EXPECT_NE(floor, nullptr);
        if (floor) floor->Animate(1);
        return floor;
    }

    void TearDown() override {
        if (model_) model_->Release();
        ModelTest::TearDown();
    }

    std::string texture_;
    Korvo::IModel* model_ = nullptr;
};

bool Reddish(std::uint32_t argb) { return ((argb >> 16) & 0xFF) > (argb & 0xFF) + 40; }
bool Bluish(std::uint32_t argb) { return (argb & 0xFF) > ((argb >> 16) & 0xFF) + 40; }

TEST_F(NearClipTest, AFloorReachingBehindTheEyeIsDrawnToTheBottomOfThePicture) {
    const float white[4] = {1, 1, 1, 1};
    Korvo::ISceneModel* floor = Floor(white);
    ASSERT_NE(floor, nullptr);
    // The eye stands over the floor, 1 m high, looking down the floor: its nearest third lies behind the eye.
    LookAt({0, 100, 0}, {0, 0, 300}, 60.0f);
    DrawFrame({floor});
    const Picture shot = Screenshot();
    // Every pixel of the bottom rows is floor, red from the left edge and blue to the right one (the texture's
    // u carried to the cut); the sky above the floor's far edge stays background.
    for (int y : {575, 540, 450}) {
        int firstBlue = -1, lastRed = -1;
        for (int x = 0; x < 1024; ++x) {
            const std::uint32_t pixel = shot.At(x, y);
            ASSERT_TRUE(Reddish(pixel) || Bluish(pixel)) << std::hex << pixel << std::dec << " at " << x << "," << y;
            if (Reddish(pixel)) lastRed = x;
            if (Bluish(pixel) && firstBlue < 0) firstBlue = x;
        }
        EXPECT_TRUE(Reddish(shot.At(0, y)) && Bluish(shot.At(1023, y))) << y;
        EXPECT_LT(lastRed, firstBlue) << y;
    }
    EXPECT_EQ(shot.At(512, 10), kBackground);
    floor->Release();
}

TEST_F(NearClipTest, TheCutKeepsTheMaterialsColourAndLosesWhatIsBehindTheEye) {
    // Half transparent green material: blended over the background at the bottom too, and nothing of the
    // floor drawn when the eye looks away from all of it.
    const float green[4] = {0, 1, 0, 0.5f};
    Korvo::ISceneModel* floor = Floor(green);
    ASSERT_NE(floor, nullptr);
    LookAt({0, 100, 0}, {0, 0, 300}, 60.0f);
    DrawFrame({floor});
    const std::uint32_t bottom = Screenshot().At(512, 570);
    EXPECT_NE(bottom, kBackground);
    // Red and blue are both muted by the green material; half of the background's green shows through.
    EXPECT_LT((bottom >> 16) & 0xFF, 0x6Eu);
    EXPECT_LT(bottom & 0xFF, 0x8Cu);

    LookAt({0, 100, -250}, {0, 100, -600}, 60.0f);
    DrawFrame({floor});
    const Picture away = Screenshot();
    for (int y : {300, 450, 575})
        for (int x : {0, 512, 1023}) EXPECT_EQ(away.At(x, y), kBackground) << x << "," << y;
    floor->Release();
}

TEST_F(NearClipTest, AScrolledPictureRepeatsPastItsEdge) {
    // The floor seen from above, its picture scrolled. The renderers take no texture coordinate past the
    // picture's edge (SDL refuses the whole list), so the floor used to go missing as soon as it scrolled; now
    // the picture repeats: a scroll by its whole width gives the same frame, and any other scroll covers the
    // same pixels (the cuts along the picture's edges may move a pixel or two) with the pattern moved.
    const float white[4] = {1, 1, 1, 1};
    Korvo::ISceneModel* floor = Floor(white);
    ASSERT_NE(floor, nullptr);
    LookAt({0, 600, -50}, {0, 0, 100}, 60.0f);
    const auto frame = [&](float u, float v = 0.0f) {
        const Korvo::Point2D<float> offset{u, v};
        floor->SetColorUvOffset("floor", "clip_floor.png", &offset);
        DrawFrame({floor});
        return Screenshot();
    };
    const Picture still = frame(0.0f);
    int covered = 0;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 1024; ++x) covered += still.At(x, y) != kBackground;
    EXPECT_GT(covered, 50000) << "the floor is drawn";
    for (float u : {1.0f, 0.5f, -0.25f, 2.75f}) {
        const Picture moved = frame(u);
        int coverageChanged = 0, patternChanged = 0;
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 1024; ++x) {
                const std::uint32_t was = still.At(x, y), now = moved.At(x, y);
                coverageChanged += (was == kBackground) != (now == kBackground);
                patternChanged += was != kBackground && now != kBackground && was != now;
            }
        if (u == 1.0f) {
            EXPECT_EQ(coverageChanged + patternChanged, 0) << "a whole picture's scroll changes nothing";
            continue;
        }
        EXPECT_LT(coverageChanged, covered / 200) << u;
        EXPECT_GT(patternChanged, covered / 10) << u;
    }
    // Scrolled along v past the picture's bottom or top edge, the floor covers the same pixels too (the picture
    // is one texel high: its pattern stays).
    for (float v : {0.5f, -0.25f}) {
        const Picture moved = frame(0.0f, v);
        int coverageChanged = 0;
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 1024; ++x)
                coverageChanged += (still.At(x, y) == kBackground) != (moved.At(x, y) == kBackground);
        EXPECT_LT(coverageChanged, covered / 200) << v;
    }
    floor->Release();
}

}  // namespace
}  // namespace model_test
