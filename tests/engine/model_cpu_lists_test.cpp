// On a surface canvas a model's triangles are drawn on the CPU list by list, a list taken there only when the CPU
// draws it as the renderer would. The frame must be the one SDL's software renderer draws on its own into a canvas
// texture, for the lists it draws its own way (two triangles making an upright rectangle on the canvas, a corner
// far past the canvas, triangles too large for its texel arithmetic) as for those drawn on the CPU.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "glb_file.h"
#include "model_fixture.h"
#include "software_canvas.h"
#include "stb_write.h"

namespace model_test {
namespace {

using Korvo::Matrix4x4;
using Tavimora::Testing::QuadFile;

// An upright square of one quad, x and y in [-50, 50] at z = 0, double-sided, its picture `texture`.
std::string SquareFile(const std::string& texture) {
    const float positions[12] = {-50, -50, 0, 50, -50, 0, -50, 50, 0, 50, 50, 0};
    const float normals[12] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    return QuadFile("square", positions, normals, texture, R"(,"doubleSided":true)");
}

class ModelCpuListsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(canvas_.Make(1024, 576)) << SDL_GetError();
        Korvo::Engine::GraphicsConfig config;
        config.renderer = canvas_.renderer;
        config.surface = canvas_.surface;
        config.loader = loader_;
        config.clock = [this] { return now_; };
        cpu_ = Korvo::Engine::CreateGraphicsDevice(config);
        ASSERT_NE(cpu_, nullptr);
        cpuScene_ = cpu_->GetScene();
        cpuCamera_ = cpuScene_->CreateCamera();
    }

    void TearDown() override {
        // The fixture's own lists release what each device loaded; the CPU device's are swapped in to be drawn.
        for (Korvo::ISceneModel* instance : cpuInstances_) instance->Release();
        for (Korvo::IModel* model : cpuModels_) model->Release();
        if (cpuCamera_) cpuCamera_->Release();
        if (cpu_) cpu_->Release();
        ModelTest::TearDown();
    }

    // A picture of random texels, partly translucent, written as media.
    std::string RandomPicture(const std::string& name, int w, int h) {
        std::mt19937 rng(7);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            for (int c = 0; c < 3; ++c) rgba[i + c] = std::uint8_t(rng());
            rgba[i + 3] = rng() % 3 == 0 ? std::uint8_t(rng()) : 255;
        }
        std::string png;
        EXPECT_NE(stbi_write_png_to_func(graphics_test::Append, &png, w, h, 4, rgba.data(), w * 4), 0);
        return WriteMedia(name, png);
    }

    // The CPU device in the fixture's place (its device, scene, camera and model lists), and back.
    void SwapDevices() {
        std::swap(graphics_, cpu_);
        std::swap(scene_, cpuScene_);
        std::swap(camera_, cpuCamera_);
        std::swap(models_, cpuModels_);
        std::swap(instances_, cpuInstances_);
    }

    graphics_test::SoftwareCanvas canvas_;
    Korvo::IGraphics* cpu_ = nullptr;
    Korvo::IScene* cpuScene_ = nullptr;
    Korvo::ICamera* cpuCamera_ = nullptr;
    std::vector<Korvo::IModel*> cpuModels_;
    std::vector<Korvo::ISceneModel*> cpuInstances_;
};

TEST_F(ModelCpuListsTest, TheFrameIsTheSoftwareRenderersOwnForEveryKindOfList) {
    const struct {
        const char* what;
        int pictureWidth, pictureHeight;
        float turn;  // degrees about the line of sight
        float eyeZ;
    } cases[] = {
        {"an upright rectangle on the canvas", 64, 48, 0.0f, -300.0f},
        {"turned a little", 64, 48, 10.0f, -300.0f},
        {"a corner far past the canvas", 64, 48, 10.0f, -15.0f},
        {"too large for the texel arithmetic", 8192, 4, 10.0f, -200.0f},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "square" + std::to_string(made++);
        const std::string picture = RandomPicture(name + ".png", c.pictureWidth, c.pictureHeight);
        const std::string path = WriteMedia(name + ".mdl", SquareFile(picture));
        const auto draw = [&] {
            Korvo::ISceneModel* square = LoadInstance(path.c_str());
            ASSERT_NE(square, nullptr);
            square->SetWorldMatrix(Matrix4x4::RotationZ(c.turn));
            square->Animate(1);
            LookAt({0, 0, c.eyeZ}, {0, 0, 0});
            DrawFrame({square});
        };
        draw();
        const Picture bySdl = Screenshot();
        SwapDevices();
        draw();
        const Picture onCpu = Screenshot();
        SwapDevices();
        ASSERT_EQ(onCpu.argb.size(), bySdl.argb.size());
        int differ = 0, drawn = 0;
        for (int y = 0; y < bySdl.height; ++y) {
            for (int x = 0; x < bySdl.width; ++x) {
                drawn += bySdl.At(x, y) != kBackground;
                if (onCpu.At(x, y) == bySdl.At(x, y)) continue;
                if (++differ <= 3) {
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << onCpu.At(x, y) << " on the CPU, "
                                  << bySdl.At(x, y) << " by SDL";
                }
            }
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 10000) << "the square is drawn";
    }
}

}  // namespace
}  // namespace model_test
