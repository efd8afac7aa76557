// The scene models queued by ISceneModel::Draw for the next IScene::Render, and their drawing: posed
// triangles of every queued model projected with the current camera, sorted far to near and drawn with
// SDL_RenderGeometry into the renderer's current target.
#pragma once

#include <vector>

#include "korvo/math.h"

namespace Korvo::Engine {

class SceneModel;

class ModelQueue {
public:
    ModelQueue() = default;
    ~ModelQueue() { Clear(); }
    ModelQueue(const ModelQueue&) = delete;
    ModelQueue& operator=(const ModelQueue&) = delete;

    // Holds a reference until the queue is drawn or cleared; a model queued twice is drawn once.
    void Add(SceneModel* model);
    // Draws and empties the queue; returns the number of triangles drawn.
    int Render(const Matrix4x4& view, const Matrix4x4& projection);
    void Clear();
    bool Empty() const { return queued_.empty(); }

private:
    std::vector<SceneModel*> queued_;
};

}  // namespace Korvo::Engine
