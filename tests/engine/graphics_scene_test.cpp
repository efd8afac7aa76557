// The scene and its cameras, the scene-state record, and the device operations that faults can fail.
#include <functional>

#include "graphics_fixture.h"
#include "scene/scene.h"

namespace graphics_test {
namespace {

using Korvo::ICamera;
using Korvo::IScene;
using Korvo::Matrix4x4;
using Korvo::Vector3D;

using SceneTest = GraphicsTest;

TEST_F(SceneTest, OneSceneOwnedByTheDevice) {
    IScene* scene = graphics_->GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(graphics_->GetScene(), scene);
    scene->Begin();
    EXPECT_EQ(scene->Render(), 0);
    scene->End();
    scene->SetMarkWindow(1);
    // MarkWindow is read through the engine's concrete class, so the cast relies on the device's
    // scene really being an Engine::Scene.
    EXPECT_EQ(static_cast<Korvo::Engine::Scene*>(scene)->MarkWindow(), 1);
}

TEST_F(SceneTest, CameraAppliesAtUpdateAndTheLastUpdatedIsCurrent) {
    auto* scene = static_cast<Korvo::Engine::Scene*>(graphics_->GetScene());
    ICamera* first = scene->CreateCamera();
    ICamera* second = scene->CreateCamera();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    const Vector3D eye(0, 10, -50), target(0, 10, 0), up(0, 1, 0);
    // The arguments are the field of view in radians (about 20 degrees) and the near and far
    // planes. The aspect ratio is not passed: the expected matrix below takes 16/9.
    first->SetProjection(0.34906587f, 1.0f, 500.0f);
    first->SetLookAt(eye, target, up);
    EXPECT_TRUE(first->GetView().IsIdentity()) << "nothing applies before Update";
    // Creating cameras does not make one current; the scene has none until some camera's Update.
    EXPECT_FALSE(scene->HasCamera());
    first->Update();
    const Matrix4x4 view = Matrix4x4::LookAtLH(eye, target, up);
    const Matrix4x4 projection = Matrix4x4::PerspectiveFovLH(0.34906587f, 16.0f / 9.0f, 1.0f, 500.0f);
    EXPECT_EQ(first->GetView(), view);
    EXPECT_EQ(first->GetProjection(), projection);
    EXPECT_EQ(scene->View(), view);

    second->SetLookAt(Vector3D(5, 0, 0), Vector3D(5, 0, 1), up);
    second->Update();
    EXPECT_EQ(scene->View(), second->GetView());
    // Nothing was set on the first camera since its last Update, yet updating it again makes it
    // current: the order of Update calls decides, not which camera changed.
    first->Update();
    EXPECT_EQ(scene->View(), view);

    // A degenerate look-at keeps the last good view.
    first->SetLookAt(eye, eye, up);
    // With the eye on the target the viewing direction has zero length, so no axes can be derived
    // from it. Update must then leave the previous matrix in place.
    first->Update();
    EXPECT_EQ(first->GetView(), view);

    first->Release();
    second->Release();
}

TEST_F(SceneTest, SceneStateRecord) {
    IScene* scene = graphics_->GetScene();
    Korvo::CSceneStateDesc desc;
    scene->GetSceneState(desc);
    EXPECT_EQ(desc.bufferSize, 1024);
    desc.mode = 3;
    desc.levelFactor = 0.75f;
    desc.depthOfField[1] = 2.5f;
    scene->SetSceneState(desc);
    // A fresh record, so the values checked below can only have come from the scene.
    Korvo::CSceneStateDesc back;
    scene->GetSceneState(back);
    EXPECT_EQ(back.mode, 3);
    EXPECT_EQ(back.levelFactor, 0.75f);
    EXPECT_EQ(back.depthOfField[1], 2.5f);
    EXPECT_EQ(scene->ApplySceneState(), 0);
    // The applied state is separate from the one that SetSceneState stores; ApplySceneState
    // carries mode 3 over to it.
    EXPECT_EQ(static_cast<Korvo::Engine::Scene*>(scene)->AppliedState().mode, 3);
}

// True when the call failed.
using Call = std::function<bool(Korvo::IGraphics*)>;

bool RenderTargetFails(Korvo::IGraphics* g) {
    Korvo::ITexture* t = g->CreateRenderTarget(-1, -1);
    // A target made without a fault is released here, so the calls that are meant to succeed leave
    // no object behind.
    if (t) t->Release();
    return t == nullptr;
}

TEST_F(SceneTest, InjectedFaults) {
    const struct {
        const char* fault;
        Call call;
        bool failsAgain;  // the second call fails as well
    } cases[] = {
        {"GetScene", [](Korvo::IGraphics* g) { return g->GetScene() == nullptr; }, true},
        {"ApplySceneState", [](Korvo::IGraphics* g) { return g->GetScene()->ApplySceneState() < 0; }, true},
        {"CreateRenderTarget", RenderTargetFails, true},
        {"CreateRenderTarget#1", RenderTargetFails, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // The scope lives for one iteration, so a case's fault is gone before the next case
        // starts. A bare operation name fails both calls, while "#1" fails the first and lets the
        // second through.
        FaultScope faults({c.fault});
        EXPECT_TRUE(c.call(graphics_));
        EXPECT_EQ(c.call(graphics_), c.failsAgain);
    }
    EXPECT_FALSE(RenderTargetFails(graphics_)) << "no fault once the scope ends";
}

TEST_F(SceneTest, PathFaultFailsThatPathOnly) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_BGR24);
    // Both files hold the same readable picture, so a failed load of one and not the other can
    // only come from the path named in the fault.
    ASSERT_EQ(SDL_SaveBMP(picture, (root_ / "media" / "test" / "chosen.bmp").c_str()), 0);
    ASSERT_EQ(SDL_SaveBMP(picture, (root_ / "media" / "test" / "other.bmp").c_str()), 0);
    SDL_FreeSurface(picture);

    FaultScope faults({"LoadTexture:media/test/chosen.bmp"});
    EXPECT_EQ(graphics_->LoadTexture("media/test/chosen.bmp", 0, 1), nullptr);
    // The fault is named after LoadTexture but also stops the preload of that path into the cache.
    EXPECT_LT(graphics_->AddTextureCache("media/test/chosen.bmp", 0, 0), 0);
    Korvo::ITexture* other = graphics_->LoadTexture("media/test/other.bmp", 0, 1);
    EXPECT_NE(other, nullptr);
    if (other) other->Release();
}

}  // namespace
}  // namespace graphics_test
