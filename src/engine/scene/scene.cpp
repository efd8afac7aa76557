#include "scene/scene.h"

#include <cstdio>

#include "common/faults.h"
#include "model/scene_model.h"
#include "scene/camera.h"
#include "scene/scene_sprite.h"

namespace Korvo::Engine {

ICamera* Scene::CreateCamera() { return new Camera(this); }

void Scene::Begin() { inPass_ = true; }

int Scene::Render() {
    // Models are drawn over what the pass already holds; without a camera there is no view to draw them in.
    if (!hasCamera_) {
        models_->Clear();
        return 0;
    }
    models_->Render(view_, projection_);
    return 0;
}

ISceneModel* Scene::CreateSceneModel(IModel* model) { return Engine::CreateSceneModel(model, models_); }

IInterface* Scene::AddPhysics(IScenePhysics* physics) { return CreatePhysicsEntry(physics); }

ISceneEntry* Scene::AddSceneSprite(ISceneSprite* sprite) {
    SceneSprite* own = AsSceneSprite(sprite);
    if (own == nullptr) {
        std::fprintf(stderr, "scene: AddSceneSprite needs a scene sprite of this device\n");
        return nullptr;
    }
    return new SceneSpriteEntry(own, models_);
}

Vector3D Scene::Unproject(float x, float y, float z) {
    // Virtual-screen pixels to normalised device coordinates, then back through view and projection.
    const float ndcX = x / float(kScreenWidth) * 2.0f - 1.0f;
    const float ndcY = 1.0f - y / float(kScreenHeight) * 2.0f;
    return Vector3D(ndcX, ndcY, z).TransformCoord((view_ * projection_).Inverse());
}

void Scene::End() { inPass_ = false; }

int Scene::ApplySceneState() {
    if (ShouldFail("ApplySceneState")) return -1;
    applied_ = state_;
    return 0;
}

void Scene::SetCurrentCamera(const Matrix4x4& view, const Matrix4x4& projection) {
    view_ = view;
    projection_ = projection;
    hasCamera_ = true;
}

}  // namespace Korvo::Engine
