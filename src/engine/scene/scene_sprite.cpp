/*
 * Puts textured pictures into the 3-D scene and turns each into a screen quad for the renderer. A
 * SceneSprite holds the picture and its own matrix; a SceneSpriteEntry adds a world matrix and
 * blend mode. Draw only queues the entry, and the geometry waits for Project, which needs the
 * camera's matrices. An entry holds a reference on its sprite and a sprite on its texture, so each
 * outlives its user.
 */
#include "scene/scene_sprite.h"

#include <cmath>
#include <cstdio>

#include "graphics/graphics_device.h"
#include "graphics/texture.h"
#include "model/model_queue.h"

namespace Korvo::Engine {

SceneSprite* AsSceneSprite(ISceneSprite* sprite) { return dynamic_cast<SceneSprite*>(sprite); }

// Until the setters say otherwise, the sprite shows the whole texture at one unit per pixel: a 64
// x 32 texture gives a 64 x 32 quad before any matrix scales it.
SceneSprite::SceneSprite(Texture* texture) : texture_(texture) {
    texture_->AddRef();
    const Point2D<int> size = texture_->GetSize();
    source_ = Rect<int>(0, 0, size.x, size.y);
    size_ = Point2D<float>(float(size.x), float(size.y));
}

SceneSprite::~SceneSprite() { texture_->Release(); }

void SceneSprite::SetSource(const Rect<int>& source, const Color& colour) {
    source_ = source;
    colour_ = colour;
}

void SceneSprite::SetWorldMatrix(const Matrix4x4& world, const Point2D<float>& size) {
    world_ = world;
    size_ = size;
}

ITexture* SceneSprite::GetTexture() { return texture_; }

SceneSpriteEntry::SceneSpriteEntry(SceneSprite* sprite, std::weak_ptr<ModelQueue> queue)
    : sprite_(sprite), queue_(std::move(queue)) {
    sprite_->AddRef();
}

SceneSpriteEntry::~SceneSpriteEntry() {
    // The queue was given a bare pointer to this entry, so the entry leaves it before going away.
    if (auto queue = queue_.lock()) queue->Remove(this);
    sprite_->Release();
}

void SceneSpriteEntry::Draw() {
    if (auto queue = queue_.lock()) queue->Add(this);
}

RenderContext* SceneSpriteEntry::Context() const { return sprite_->OwnTexture()->Context(); }

namespace {

// The length of a basis row is the scale along that axis, whatever the rotation.
float AxisLength(const Matrix4x4& m, int row) {
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

}  // namespace

bool SceneSpriteEntry::Project(const Matrix4x4& view, const Matrix4x4& projection, float width, float height,
                               SceneQuad& out) const {
    SDL_Texture* handle = sprite_->OwnTexture()->Handle();
    const Color& colour = sprite_->Colour();
    if (handle == nullptr || colour.a == 0) return false;
    // The matrices place the centre and stretch the quad along their x and y axes; the quad itself stays
    // parallel to the screen and upright, so any turn in them is not seen.
    const Matrix4x4 world = sprite_->World() * world_;
    const float halfW = sprite_->Size().x * AxisLength(world, 0) * 0.5f;
    const float halfH = sprite_->Size().y * AxisLength(world, 1) * 0.5f;
    // Negated comparisons refuse a NaN size along with zero.
    if (!(halfW > 0.0f) || !(halfH > 0.0f)) return false;
    const Vector3D centre = Vector3D(world.m[3][0], world.m[3][1], world.m[3][2]).TransformCoord(view);
    // Near clipping by the whole quad, as the models clip by whole triangles.
    const Vector4D middle = Vector4D(centre.x, centre.y, centre.z, 1.0f).Transform(projection);
    // The corners share the centre's view depth, so under a perspective projection they share its
    // w, and this test also keeps the division by clip.w away from zero.
    if (middle.w < 1e-3f || middle.z < 0.0f) return false;

    const Point2D<int> size = sprite_->OwnTexture()->GetSize();
    const Rect<int>& source = sprite_->Source();
    // Source pixels become texture fractions: x 64 and width 128 in a 256-pixel texture give 0.25
    // to 0.75.
    const float u0 = float(source.x) / float(size.x), u1 = float(source.x + source.w) / float(size.x);
    const float v0 = float(source.y) / float(size.y), v1 = float(source.y + source.h) / float(size.y);
    const float corners[4][4] = {{-halfW, halfH, u0, v0}, {halfW, halfH, u1, v0}, {halfW, -halfH, u1, v1},
                                 {-halfW, -halfH, u0, v1}};
    // The quad is dropped only when all four corners lie beyond the same edge; one larger than the
    // screen has corners past different edges and is kept.
    bool allLeft = true, allRight = true, allAbove = true, allBelow = true;
    for (int k = 0; k < 4; ++k) {
        const Vector4D clip =
            Vector4D(centre.x + corners[k][0], centre.y + corners[k][1], centre.z, 1.0f).Transform(projection);
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        allLeft = allLeft && x < -1.0f;
        allRight = allRight && x > 1.0f;
        allBelow = allBelow && y < -1.0f;
        allAbove = allAbove && y > 1.0f;
        SDL_Vertex& v = out.v[k];
        // From -1..1 with y up to pixels with y down: 0.5, 0.5 on a 1024 x 576 target lands at
        // 768, 144.
        v.position = {(x * 0.5f + 0.5f) * width, (0.5f - y * 0.5f) * height};
        v.color = {colour.r, colour.g, colour.b, colour.a};
        v.tex_coord = {corners[k][2], corners[k][3]};
    }
    if (allLeft || allRight || allAbove || allBelow) return false;
    out.depth = middle.z / middle.w;
    out.texture = handle;
    out.additive = blendMode_ == 2;
    return true;
}

}  // namespace Korvo::Engine

namespace Korvo::Engine {

ISceneSprite* GraphicsDevice::CreateSceneSprite(int /*a*/, ITexture* texture) {
    Texture* own = AsTexture(texture);
    if (own == nullptr) {
        std::fprintf(stderr, "graphics: CreateSceneSprite needs a texture of this device\n");
        return nullptr;
    }
    return new SceneSprite(own);
}

}  // namespace Korvo::Engine
