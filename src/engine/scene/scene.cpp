#include "scene/scene.h"

#include "common/faults.h"
#include "scene/camera.h"

namespace Korvo::Engine {

ICamera* Scene::CreateCamera() { return new Camera(this); }

void Scene::Begin() { inPass_ = true; }

int Scene::Render() {
    // Nothing can be queued yet (models come later), so the pass keeps exactly what 2-D drew into it.
    return 0;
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
