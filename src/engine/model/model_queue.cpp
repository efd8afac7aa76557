#include "model/model_queue.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "graphics/texture.h"
#include "graphics/triangle_raster.h"
#include "model/scene_model.h"
#include "scene/scene_sprite.h"

namespace Korvo::Engine {

namespace {

struct Triangle {
    SDL_Vertex v[3];
    float depth;
    SDL_Texture* texture;
    bool additive = false;
    Texture* source = nullptr;  // the engine's texture behind `texture`, when the CPU may read it
};

// Clip-space position of a world point (row vectors).
struct Clip {
    float x, y, z, w;
};

Clip Project(const Vector3D& p, const Matrix4x4& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
            p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Texture* Handle(ITexture* texture) {
    Texture* t = AsTexture(texture);
    return t ? t->Handle() : nullptr;
}

// A picture's texels for drawing on the CPU; none for a render target or a picture being edited.
TriangleTexels TexelsOf(Texture* texture) {
    if (texture == nullptr || texture->IsTarget() || texture->IsLocked() || texture->GetBits() == nullptr) return {};
    const Point2D<int> size = texture->GetSize();
    return {reinterpret_cast<const std::uint32_t*>(texture->GetBits()), size.x, size.y};
}

}  // namespace

// What one Render works in, kept from frame to frame so that drawing allocates nothing once warmed up.
struct ModelQueue::Buffers {
    std::vector<Triangle> triangles;
    std::vector<Clip> clip;
    std::vector<float> light;
    std::vector<std::pair<Texture*, float>> overlays;
    // Far to near: depth and the triangle's place in the order it was made (ties keep that order).
    std::vector<std::pair<float, std::uint32_t>> order;
    std::vector<SDL_Vertex> batch;
};

namespace {

// Adds the triangles of one posed primitive: simply lit from the camera, both faces alike.
void Collect(const SceneModel& model, const PosedPrimitive& posed, const Matrix4x4& viewProjection,
             const Vector3D& cameraFront, float width, float height, ModelQueue::Buffers& buffers) {
    std::vector<Triangle>& out = buffers.triangles;
    const Primitive& primitive = *posed.primitive;
    const Material* material = posed.material;
    const ColorF tint = model.Colour();
    const ColorF diffuse = material ? material->diffuse : ColorF(1.0f, 1.0f, 1.0f, 1.0f);
    Texture* source = material ? AsTexture(material->colour.texture) : nullptr;
    SDL_Texture* texture = source ? source->Handle() : nullptr;
    const Point2D<float> uvOffset =
        material ? model.ColourUvOffset(posed.object->name, material->colour.name) : Point2D<float>();
    // Overlay layers weighted on this object, drawn over each triangle.
    std::vector<std::pair<Texture*, float>>& overlays = buffers.overlays;
    overlays.clear();
    if (material)
        for (const auto& [name, layer] : material->layers) {
            const float weight = model.LayerWeight(posed.object->name, name);
            if (weight > 0.0f && Handle(layer.texture)) overlays.emplace_back(AsTexture(layer.texture), weight);
        }

    const size_t n = posed.positions.size();
    std::vector<Clip>& clip = buffers.clip;
    std::vector<float>& light = buffers.light;
    clip.resize(n);
    light.resize(n);
    for (size_t i = 0; i < n; ++i) {
        clip[i] = Project(posed.positions[i], viewProjection);
        const float length = posed.normals[i].Length();
        const float facing = length > 0.0f ? std::fabs(posed.normals[i].Dot(cameraFront)) / length : 1.0f;
        light[i] = 0.45f + 0.55f * facing;
    }
    const float alpha = std::clamp(diffuse.a * tint.a, 0.0f, 1.0f);
    for (size_t t = 0; t + 2 < primitive.indices.size(); t += 3) {
        Triangle tri;
        bool visible = true;
        float depth = 0.0f;
        bool allLeft = true, allRight = true, allAbove = true, allBelow = true;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = primitive.indices[t + size_t(k)];
            const Clip& c = clip[i];
            // Near clipping by whole triangles: the camera never sits inside a model in this game.
            if (c.w < 1e-3f || c.z < 0.0f) {
                visible = false;
                break;
            }
            const float x = c.x / c.w, y = c.y / c.w;
            allLeft = allLeft && x < -1.0f;
            allRight = allRight && x > 1.0f;
            allBelow = allBelow && y < -1.0f;
            allAbove = allAbove && y > 1.0f;
            depth += c.z / c.w;
            SDL_Vertex& v = tri.v[k];
            v.position = {(x * 0.5f + 0.5f) * width, (0.5f - y * 0.5f) * height};
            v.color = {Channel(diffuse.r * tint.r * light[i]), Channel(diffuse.g * tint.g * light[i]),
                       Channel(diffuse.b * tint.b * light[i]), Channel(alpha)};
            v.tex_coord = {primitive.uvs[i].x + uvOffset.x, primitive.uvs[i].y + uvOffset.y};
        }
        if (!visible || allLeft || allRight || allAbove || allBelow) continue;
        tri.depth = depth / 3.0f;
        tri.texture = texture;
        tri.source = source;
        out.push_back(tri);
        for (const auto& [overlay, weight] : overlays) {
            Triangle over = tri;
            over.texture = overlay->Handle();
            over.source = overlay;
            for (SDL_Vertex& v : over.v) v.color = {255, 255, 255, Channel(weight * alpha)};
            out.push_back(over);
        }
    }
}

}  // namespace

void ModelQueue::Add(SceneModel* model) {
    if (std::find(queued_.begin(), queued_.end(), model) == queued_.end()) queued_.push_back(model);
}

void ModelQueue::Remove(SceneModel* model) { std::erase(queued_, model); }

void ModelQueue::Add(SceneSpriteEntry* sprite) {
    if (std::find(sprites_.begin(), sprites_.end(), sprite) == sprites_.end()) sprites_.push_back(sprite);
}

void ModelQueue::Remove(SceneSpriteEntry* sprite) { std::erase(sprites_, sprite); }

int ModelQueue::Render(const Matrix4x4& view, const Matrix4x4& projection) {
    if (Empty()) return 0;
    RenderContext* render =
        !queued_.empty() ? queued_.front()->Model().Context().render.get() : sprites_.front()->Context();
    if (render == nullptr || !render->IsOpen()) {
        Clear();
        return 0;
    }
    const Matrix4x4 viewProjection = view * projection;
    // The camera's viewing direction in world space is the third column of the view matrix.
    const Vector3D front(view.m[0][2], view.m[1][2], view.m[2][2]);
    if (!buffers_) buffers_ = std::make_unique<Buffers>();
    Buffers& b = *buffers_;
    b.triangles.clear();
    for (SceneModel* model : queued_) {
        if (!model->IsEnabled()) continue;
        for (const PosedPrimitive& posed : model->PoseForDrawing())
            Collect(*model, posed, viewProjection, front, float(render->Width()), float(render->Height()), b);
    }
    for (const SceneSpriteEntry* sprite : sprites_) {
        SceneQuad quad;
        if (!sprite->Project(view, projection, float(render->Width()), float(render->Height()), quad)) continue;
        b.triangles.push_back({{quad.v[0], quad.v[1], quad.v[2]}, quad.depth, quad.texture, quad.additive});
        b.triangles.push_back({{quad.v[0], quad.v[2], quad.v[3]}, quad.depth, quad.texture, quad.additive});
    }
    Clear();
    // Far to near; equal depths keep the order they were made in, so a triangle's overlays keep their place
    // right after it. Sorting the small keys rather than the triangles; the order of the last frame is the
    // starting point, which for a model that moved a little is nearly sorted already.
    const std::vector<Triangle>& triangles = b.triangles;
    const auto farther = [](const std::pair<float, std::uint32_t>& x, const std::pair<float, std::uint32_t>& y) {
        return x.first > y.first || (x.first == y.first && x.second < y.second);
    };
    if (b.order.size() != triangles.size()) {
        b.order.resize(triangles.size());
        for (std::uint32_t i = 0; i < b.order.size(); ++i) b.order[i].second = i;
    }
    for (auto& key : b.order) key.first = triangles[key.second].depth;
    if (!std::is_sorted(b.order.begin(), b.order.end(), farther)) std::sort(b.order.begin(), b.order.end(), farther);
    SDL_Renderer* renderer = render->Renderer();
    const bool cpu = PlainGeometry(renderer, render->Width(), render->Height());
    size_t i = 0;
    while (i < b.order.size()) {
        SDL_Texture* texture = triangles[b.order[i].second].texture;
        const bool additive = triangles[b.order[i].second].additive;
        Texture* source = triangles[b.order[i].second].source;
        b.batch.clear();
        for (; i < b.order.size() && triangles[b.order[i].second].texture == texture &&
               triangles[b.order[i].second].additive == additive;
             ++i) {
            const Triangle& t = triangles[b.order[i].second];
            b.batch.insert(b.batch.end(), t.v, t.v + 3);
        }
        // Alpha-blended pictures on a surface canvas are drawn here, exactly as the renderer would draw them;
        // additive ones (scene sprites) go to the renderer.
        const TriangleTexels texels = additive ? TriangleTexels{} : TexelsOf(source);
        RenderContext::Pixels canvas;
        if (texture && !additive && cpu && CanRasterOnCpu(texels, b.batch.data(), int(b.batch.size())) &&
            render->CanvasPixels(canvas)) {
            RasterTriangles(canvas, texels, b.batch.data(), int(b.batch.size()));
            continue;
        }
        if (texture) SDL_SetTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer, texture, b.batch.data(), int(b.batch.size()), nullptr, 0);
    }
    return int(triangles.size());
}

ModelQueue::ModelQueue() = default;
ModelQueue::~ModelQueue() = default;

}  // namespace Korvo::Engine
