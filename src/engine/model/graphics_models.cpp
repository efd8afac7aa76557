// The graphics device's model operations: model files are read through the device's loader, and their
// textures made in its renderer.
#include "graphics/graphics_device.h"
#include "graphics/texture.h"
#include "model/model_resource.h"
#include "model/scene_model.h"
#include "model/spring_chains.h"

namespace Korvo::Engine {

IModel* GraphicsDevice::LoadModel(const char* path) {
    if (!models_) {
        models_ = std::make_shared<ModelContext>();
        models_->render = context_;
        models_->loader = config_.loader;
        models_->clock = config_.clock;
        models_->loadPicture = [this](const std::string& path) -> ITexture* { return Load(path); };
    }
    return LoadModelFile(models_, path);
}

// The capacity (the game passes 1000) is not needed: the chains come from the model files.
IScenePhysics* GraphicsDevice::CreatePhysics(int /*capacity*/) {
    if (!physics_) physics_ = std::make_shared<PhysicsWorld>();
    return new ScenePhysics(physics_);
}

void GraphicsDevice::StepPhysics(float step) {
    if (physics_) physics_->Step(step);
}

}  // namespace Korvo::Engine
