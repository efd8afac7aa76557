// The scene models queued by ISceneModel::Draw for the next IScene::Render, and their drawing: posed
// triangles of every queued model projected with the current camera, sorted far to near and drawn with
// SDL_RenderGeometry into the renderer's current target.
#pragma once

#include <memory>
#include <vector>

#include "korvo/math.h"

namespace Korvo::Engine {

class SceneModel;
class SceneSpriteEntry;

class ModelQueue {
public:
    ModelQueue();
    ~ModelQueue();
    ModelQueue(const ModelQueue&) = delete;
    ModelQueue& operator=(const ModelQueue&) = delete;

    // A model queued twice is drawn once. No reference is held: a model leaves the queue when it dies, so a
    // Draw that no Render follows keeps nothing alive.
    void Add(SceneModel* model);
    void Remove(SceneModel* model);
    // Scene sprites queue the same way; their quads are sorted in with the models' triangles.
    void Add(SceneSpriteEntry* sprite);
    void Remove(SceneSpriteEntry* sprite);
    // The instance last marked primary (the heroine), whose figure hit volumes stand for; null when it died.
    void SetPrimary(SceneModel* model) { primary_ = model; }
    SceneModel* Primary() const { return primary_; }
    // Draws and empties the queue; returns the number of triangles drawn.
    int Render(const Matrix4x4& view, const Matrix4x4& projection);
    void Clear() {
        queued_.clear();
        sprites_.clear();
    }
    bool Empty() const { return queued_.empty() && sprites_.empty(); }

    struct Buffers;

private:
    std::vector<SceneModel*> queued_;
    std::vector<SceneSpriteEntry*> sprites_;
    SceneModel* primary_ = nullptr;
    std::unique_ptr<Buffers> buffers_;
};

}  // namespace Korvo::Engine
