// A graphics device with a stepped clock over a scratch copy of the generated demo models (media/3d), a
// camera, and helpers that draw one frame and read it back.
#pragma once

#include <filesystem>
#include <vector>

#include "graphics_fixture.h"
#include "heroine/demo/demo_units.h"
#include "korvo/korvo.h"

namespace model_test {

inline const char* kBase = "media/3d/st/lumira/lumira_base.mdl";
inline const char* kHair = "media/3d/st/lumira/coordinate/hair_front/hair_front.mdl";
inline const char* kShirt = "media/3d/st/lumira/coordinate/in_shirt/in_shirt.mdl";
inline const char* kSkirt = "media/3d/st/lumira/coordinate/bo_skirt/bo_skirt.mdl";
inline const char* kIdle = "media/3d/motion/idle.anm";
inline const char* kWave = "media/3d/motion/wave.anm";
inline const char* kNod = "media/3d/motion/nod.anm";

// The generated models are written in the demo heroine's model units, 9.5 to each centimetre they are described
// in (each decimetre of a collision box, each metre of a camera flight): placed by this matrix, then by `world`,
// they stand in the units they are described in (the heroine in centimetres, as the story's scenes place her).
inline Korvo::Matrix4x4 Described(const Korvo::Matrix4x4& world = Korvo::Matrix4x4()) {
    const float s = Tavimora::Demo::kStoryScale;
    return Korvo::Matrix4x4::Scaling(s, s, s) * world;
}

// The grey background DrawFrame() draws under the models, as the frame reads it back (ARGB).
constexpr std::uint32_t kBackground = 0xFF6E788Cu;

class ModelTest : public graphics_test::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (HasFatalFailure()) return;
        // A device of our own, whose clock the test steps.
        graphics_->Release();
        Korvo::Engine::GraphicsConfig config;
        config.renderer = renderer_;
        config.loader = loader_;
        config.clock = [this] { return now_; };
        graphics_ = Korvo::Engine::CreateGraphicsDevice(config);
        ASSERT_NE(graphics_, nullptr);
        std::filesystem::copy(std::filesystem::path(TAVIMORA_MEDIA_ROOT) / "media" / "3d", root_ / "media" / "3d",
                              std::filesystem::copy_options::recursive);
        ASSERT_GE(fileSystem_->AddArchive("media/3d.qar"), 0);
        scene_ = graphics_->GetScene();
        camera_ = scene_->CreateCamera();
    }

    void TearDown() override {
        for (Korvo::ISceneModel* instance : instances_) instance->Release();
        for (Korvo::IModel* model : models_) model->Release();
        if (camera_) camera_->Release();
        GraphicsTest::TearDown();
    }

    // A model and one scene instance of it, both released at tear-down.
    Korvo::ISceneModel* LoadInstance(const char* path) {
        Korvo::IModel* model = graphics_->LoadModel(path);
        EXPECT_NE(model, nullptr);
        if (!model) return nullptr;
        models_.push_back(model);
        Korvo::ISceneModel* instance = scene_->CreateSceneModel(model);
        EXPECT_NE(instance, nullptr);
        if (instance) instances_.push_back(instance);
        return instance;
    }

    // The camera at eye looking at target, the game's default projection (20 degrees, near 1, far 500) or
    // a wider one.
    void LookAt(const Korvo::Vector3D& eye, const Korvo::Vector3D& target, float fovDegrees = 20.0f) {
        camera_->SetProjection(fovDegrees * 0.017453292f, 1.0f, 2000.0f);
        camera_->SetLookAt(eye, target, {0.0f, 1.0f, 0.0f});
        camera_->Update();
    }

    // One frame with the scene models drawn over a grey background.
    void DrawFrame(std::initializer_list<Korvo::ISceneModel*> models) {
        graphics_->BeginFrame();
        Korvo::ITexture* background = SolidTexture(1024, 576, Tavimora::Color(110, 120, 140, 255));
        Korvo::ISprite* sprite = graphics_->CreateSprite(background, 0, 0, 0, 0, 0);
        sprite->Begin();
        sprite->SetPosition({0, 0}, Tavimora::Rect<float>(0, 0, 1024, 576), Tavimora::Color(255, 255, 255, 255));
        sprite->End();
        sprite->Draw();
        scene_->Begin();
        sprite->Render();
        for (Korvo::ISceneModel* model : models) model->Draw();
        scene_->Render();
        scene_->End();
        graphics_->EndFrame();
        sprite->Release();
        background->Release();
    }

    // Steps the clock and runs one animation frame of the instance.
    void Step(Korvo::ISceneModel* model, std::uint32_t ms, std::initializer_list<int> motions = {}) {
        now_ += ms;
        for (int motion : motions) model->UpdateMotion(motion);
        model->Animate(1);
    }

    std::uint32_t now_ = 1000;
    Korvo::IScene* scene_ = nullptr;
    Korvo::ICamera* camera_ = nullptr;
    std::vector<Korvo::IModel*> models_;
    std::vector<Korvo::ISceneModel*> instances_;
};

// The virtual-screen point of a world position through the scene's current camera.
inline Korvo::Point2D<float> ScreenOf(Korvo::ICamera* camera, const Korvo::Vector3D& p) {
    const Korvo::Vector3D ndc = p.TransformCoord(camera->GetView() * camera->GetProjection());
    return {(ndc.x * 0.5f + 0.5f) * 1024.0f, (0.5f - ndc.y * 0.5f) * 576.0f};
}

}  // namespace model_test
