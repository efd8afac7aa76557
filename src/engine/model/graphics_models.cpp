// The graphics device's model operations: model files are read through the device's loader, and their
// textures made in its renderer.
#include "graphics/graphics_device.h"
#include "model/model_resource.h"
#include "model/scene_model.h"

namespace Korvo::Engine {

IModel* GraphicsDevice::LoadModel(const char* path) {
    if (!models_) {
        models_ = std::make_shared<ModelContext>();
        models_->render = context_;
        models_->loader = config_.loader;
        models_->clock = config_.clock;
    }
    return LoadModelFile(models_, path);
}

IScenePhysics* GraphicsDevice::CreatePhysics(int /*capacity*/) { return CreateScenePhysics(); }

}  // namespace Korvo::Engine
