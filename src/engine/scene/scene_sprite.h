// Scene sprites: pictures placed in the 3-D scene (GraphicsDevice::CreateSceneSprite is made here too). A SceneSprite is the picture (texture, source, tint, its
// own matrix and size); the scene's SceneSpriteEntry places it in the world, and when queued by Draw it is
// projected at Render as a camera-facing quad whose two triangles are sorted with the models' (see
// docs/formats.md, "Scene sprites").
#pragma once

#include <SDL.h>

#include <memory>

#include "common/ref_counted.h"
#include "korvo/graphics.h"

namespace Korvo::Engine {

class ModelQueue;
class RenderContext;
class Texture;

class SceneSprite final : public RefCounted<ISceneSprite> {
public:
    // `texture` is not null; the sprite holds a reference on it.
    explicit SceneSprite(Texture* texture);

    void SetSource(const Rect<int>& source, const Color& colour) override;
    void SetWorldMatrix(const Matrix4x4& world, const Point2D<float>& size) override;
    void Draw() override {}
    ITexture* GetTexture() override;

    Texture* OwnTexture() const { return texture_; }
    const Rect<int>& Source() const { return source_; }
    const Color& Colour() const { return colour_; }
    const Matrix4x4& World() const { return world_; }
    const Point2D<float>& Size() const { return size_; }

private:
    ~SceneSprite() override;

    Texture* texture_;
    Rect<int> source_;
    Color colour_{255, 255, 255, 255};
    Matrix4x4 world_;
    Point2D<float> size_;
};

// A camera-facing quad ready for the renderer: corners top-left, top-right, bottom-right, bottom-left.
struct SceneQuad {
    SDL_Vertex v[4];
    float depth = 0.0f;  // clip z / w of its centre, the models' sort key
    SDL_Texture* texture = nullptr;
    bool additive = false;
};

class SceneSpriteEntry final : public RefCounted<ISceneEntry> {
public:
    SceneSpriteEntry(SceneSprite* sprite, std::weak_ptr<ModelQueue> queue);

    void SetWorldMatrix(const Matrix4x4& world) override { world_ = world; }
    void SetBlendMode(int mode) override { blendMode_ = mode; }
    void SetOption(int option) override { option_ = option; }
    void Update() override {}
    void Draw() override;

    int BlendMode() const { return blendMode_; }
    int Option() const { return option_; }
    RenderContext* Context() const;
    // The quad as seen through view and projection on a target of width x height pixels; false when it is
    // not to be drawn (behind the camera, nothing to see, its texture gone).
    bool Project(const Matrix4x4& view, const Matrix4x4& projection, float width, float height, SceneQuad& out) const;

private:
    ~SceneSpriteEntry() override;

    SceneSprite* sprite_;
    std::weak_ptr<ModelQueue> queue_;
    Matrix4x4 world_;
    int blendMode_ = 1;
    int option_ = 0;
};

// The engine's own scene sprite behind an interface pointer; null for null or a foreign object.
SceneSprite* AsSceneSprite(ISceneSprite* sprite);

}  // namespace Korvo::Engine
