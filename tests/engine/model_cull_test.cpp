// Single-sided materials are drawn from the front only: glTF's counter-clockwise faces, turned round by a
// mirroring world matrix, and for a triangle cut at the near plane the same as for the whole of it; the model
// generator's boxes are wound outward on all six sides.
#include <gtest/gtest.h>

#include <string>

#include "glb_file.h"
#include "heroine/demo/demo_units.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using Korvo::Vector3D;
using Tavimora::Testing::Glb;

// Two upright squares at z = 0 facing -z, 50 wide and high: left (x -60..-10) of a single-sided red material
// (no doubleSided field), right (x 10..60) of a blue double-sided one; and a floor at y = -50 facing up, from
// x -500 to 500 and z -1000 to 1000, green, double-sided when `floorBothSides`.
std::string SidesFile(bool floorBothSides) {
    const float positions[36] = {-60, -25, 0, -60, 25, 0, -10, -25, 0, -10, 25, 0,  //
                                 10, -25, 0, 10, 25, 0, 60, -25, 0, 60, 25, 0,  //
                                 -500, -50, -1000, 500, -50, -1000, -500, -50, 1000, 500, -50, 1000};
    float normals[36];
    for (int v = 0; v < 12; ++v) {
        normals[v * 3] = 0;
        normals[v * 3 + 1] = v < 8 ? 0.0f : 1.0f;
        normals[v * 3 + 2] = v < 8 ? -1.0f : 0.0f;
    }
    const std::uint16_t indices[18] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6, 8, 10, 9, 9, 10, 11};
    std::string bin;
    bin.append(reinterpret_cast<const char*>(positions), sizeof positions);
    bin.append(reinterpret_cast<const char*>(normals), sizeof normals);
    bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
    const std::string primitive = R"({"attributes":{"POSITION":0,"NORMAL":1},"indices":)";
    const std::string json =
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":324}],"bufferViews":[)"
        R"({"buffer":0,"byteOffset":0,"byteLength":144},{"buffer":0,"byteOffset":144,"byteLength":144},)"
        R"({"buffer":0,"byteOffset":288,"byteLength":36}],"accessors":[)"
        R"({"bufferView":0,"componentType":5126,"count":12,"type":"VEC3"},)"
        R"({"bufferView":1,"componentType":5126,"count":12,"type":"VEC3"},)"
        R"({"bufferView":2,"byteOffset":0,"componentType":5123,"count":6,"type":"SCALAR"},)"
        R"({"bufferView":2,"byteOffset":12,"componentType":5123,"count":6,"type":"SCALAR"},)"
        R"({"bufferView":2,"byteOffset":24,"componentType":5123,"count":6,"type":"SCALAR"}],"materials":[)"
        R"({"name":"one","pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}},)"
        R"({"name":"both","doubleSided":true,"pbrMetallicRoughness":{"baseColorFactor":[0,0,1,1]}},)"
        R"({"name":"floor","doubleSided":)" + std::string(floorBothSides ? "true" : "false") +
        R"(,"pbrMetallicRoughness":{"baseColorFactor":[0,1,0,1]}}],)"
        R"("meshes":[{"name":"sides","primitives":[)" + primitive + R"(2,"material":0},)" + primitive +
        R"(3,"material":1},)" + primitive + R"(4,"material":2}]}],"nodes":[{"name":"sides","mesh":0}]})";
    return Glb(json, bin);
}

class ModelCullTest : public ModelTest {
protected:
    Korvo::ISceneModel* Load(bool floorBothSides) {
        const std::string path = WriteMedia(floorBothSides ? "sides2.mdl" : "sides1.mdl", SidesFile(floorBothSides));
        return LoadInstance(path.c_str());
    }
};

bool Red(std::uint32_t argb) { return ((argb >> 16) & 0xFF) > 100 && (argb & 0xFFFF) == 0; }
bool Blue(std::uint32_t argb) { return (argb & 0xFF) > 100 && (argb & 0xFFFF00) == 0; }

TEST_F(ModelCullTest, ASingleSidedSquareShowsOnlyItsFrontEvenMirrored) {
    Korvo::ISceneModel* sides = Load(false);
    ASSERT_NE(sides, nullptr);
    const struct {
        float eyeZ;
        bool mirrored;
        bool redShows;
    } cases[] = {{-300, false, true}, {300, false, false}, {-300, true, true}, {300, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "eye z " << c.eyeZ << (c.mirrored ? ", mirrored" : ""));
        sides->SetWorldMatrix(c.mirrored ? Korvo::Matrix4x4::Scaling(-1, 1, 1) : Korvo::Matrix4x4());
        sides->Animate(1);
        LookAt({0, 0, c.eyeZ}, {0, 0, 0});
        DrawFrame({sides});
        const Picture shot = Screenshot();
        // Mirrored, the red square stands at x 10..60.
        const float side = c.mirrored ? 1.0f : -1.0f;
        const Korvo::Point2D<float> red = ScreenOf(camera_, {35 * side, 0, 0});
        const Korvo::Point2D<float> blue = ScreenOf(camera_, {-35 * side, 0, 0});
        const std::uint32_t atRed = shot.At(int(red.x), int(red.y)), atBlue = shot.At(int(blue.x), int(blue.y));
        if (c.redShows)
            EXPECT_TRUE(Red(atRed)) << std::hex << atRed;
        else
            EXPECT_EQ(atRed, kBackground) << std::hex << atRed;
        EXPECT_TRUE(Blue(atBlue)) << std::hex << atBlue;
    }
}

TEST_F(ModelCullTest, AFloorCutAtTheNearPlaneIsCulledWhole) {
    // The eye over the floor and under it, the floor reaching behind the eye either way: from under it, a
    // single-sided floor leaves no piece behind, a double-sided one is drawn.
    for (const bool bothSides : {false, true}) {
        Korvo::ISceneModel* sides = Load(bothSides);
        ASSERT_NE(sides, nullptr);
        sides->Animate(1);
        for (const float eyeY : {-20.0f, -80.0f}) {
            SCOPED_TRACE(testing::Message() << "eye y " << eyeY << (bothSides ? ", both sides" : ""));
            LookAt({0, eyeY, -300}, {0, -50, 0}, 60.0f);
            DrawFrame({sides});
            const Picture shot = Screenshot();
            int green = 0;
            for (int y = 0; y < 576; y += 4)
                for (int x = 0; x < 1024; x += 4) {
                    const std::uint32_t pixel = shot.At(x, y);
                    green += (pixel & 0xFF00FF) == 0 && ((pixel >> 8) & 0xFF) > 40;
                }
            if (eyeY > -50.0f || bothSides)
                EXPECT_GT(green, 2000) << "the floor is drawn";
            else
                EXPECT_EQ(green, 0) << "nothing of the floor is drawn";
        }
    }
}

TEST_F(ModelCullTest, TheStudiosAppleBoxShowsTheSideTowardTheEyeFromOutsideAndNothingFromInside) {
    // The generated box (single-sided, every face wound outward): looked at along each axis from outside, the face
    // toward the eye is drawn; from its middle no face is, since every face turns its back to an eye inside.
    Korvo::ISceneModel* box = LoadInstance("media/3d/fps/stage/studio_stool.mdl");
    ASSERT_NE(box, nullptr);
    box->Animate(1);
    // The generator's centimetres, written at the demo's model units to the centimetre.
    constexpr float cm = Tavimora::Demo::kModelUnitsPerCentimetre;
    const Vector3D centre = Vector3D{-70, 20, 80} * cm;
    const struct {
        const char* side;
        Vector3D axis;
    } sides[] = {{"+x", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+y", {0, 1, 0}},
                 {"-y", {0, -1, 0}}, {"+z", {0, 0, 1}}, {"-z", {0, 0, -1}}};
    for (const auto& [side, axis] : sides) {
        for (const float distance : {400.0f * cm, 0.0f}) {
            SCOPED_TRACE(testing::Message() << "the " << side << " face, " << (distance > 0 ? "from outside" : "from inside"));
            const Vector3D eye = centre + axis * distance, target = distance > 0 ? centre : centre + axis;
            camera_->SetProjection(40.0f * 0.017453292f, 1.0f, 2000.0f * cm);
            camera_->SetLookAt(eye, target, axis.y != 0.0f ? Vector3D{0, 0, 1} : Vector3D{0, 1, 0});
            camera_->Update();
            DrawFrame({box});
            const std::uint32_t middle = Screenshot().At(512, 288);
            if (distance > 0)
                EXPECT_NE(middle, kBackground) << "the face toward the eye is drawn";
            else
                EXPECT_EQ(middle, kBackground) << std::hex << middle;
        }
    }
}

}  // namespace
}  // namespace model_test
