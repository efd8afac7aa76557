#include "model/model_queue.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <cmath>
#include <cstring>

#include "graphics/geometry_guard.h"
#include "graphics/texture.h"
#include "graphics/triangle_raster.h"
#include "model/scene_model.h"
#include "scene/scene_sprite.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Korvo::Engine {

namespace {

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

// A lit vertex's colour: each of `shade`'s red, green and blue times `light`, as Channel makes it, and `alpha`.
// (Worked out in the lanes of one register, each taking the same operations in the same order.)
struct Shade {
    float r, g, b;
    Uint8 alpha;
};
SDL_Color Lit(const Shade& shade, float light) {
#if defined(__SSE2__)
    __m128 lit = _mm_mul_ps(_mm_setr_ps(shade.r, shade.g, shade.b, 0.0f), _mm_set1_ps(light));
    lit = _mm_min_ps(_mm_max_ps(lit, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    __m128i channels = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(lit, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    channels = _mm_packs_epi32(channels, channels);
    // The fourth lane is 0: the packed word is red, green and blue in the colour's byte order, and alpha goes on
    // top (taken apart into bytes and put together again, the colour cost a dozen instructions a vertex).
    const std::uint32_t rgba = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(channels, channels))) |
                               std::uint32_t(shade.alpha) << 24;
    return std::bit_cast<SDL_Color>(rgba);
#else
    return {Channel(shade.r * light), Channel(shade.g * light), Channel(shade.b * light), shade.alpha};
#endif
}

SDL_Texture* Handle(ITexture* texture) {
    Texture* t = AsTexture(texture);
    return t ? t->Handle() : nullptr;
}

// A picture's texels for drawing on the CPU; none for a render target or a picture being edited.
TriangleTexels TexelsOf(Texture* texture) {
    if (texture == nullptr || texture->IsTarget() || texture->IsLocked() || texture->GetBits() == nullptr) return {};
    const Point2D<int> size = texture->GetSize();
    return {reinterpret_cast<const std::uint32_t*>(texture->GetBits()), size.x, size.y, texture->IsOpaque()};
}

}  // namespace

// How a vertex of the primitive being collected lies: its clip-space position, and either that it is behind
// the camera (kBehind) or its depth and the sides of the view it lies past.
struct VertexPlace {
    Clip clip;
    float depth;  // z / w
    std::uint8_t outside;
};
constexpr std::uint8_t kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8, kBehind = 16;

// The sides of the view a point on the canvas's plane (x, y from -1 to 1 across it) lies past.
std::uint8_t Outside(float x, float y) {
#if defined(__SSE2__)
    // x < -1 as -x > 1, and so on: the four tests at once, their results in the bits' order.
    const __m128 signed4 = _mm_setr_ps(-x, x, -y, y);
    return std::uint8_t(_mm_movemask_ps(_mm_cmpgt_ps(signed4, _mm_set1_ps(1.0f))));
#else
    return (x < -1.0f ? kLeft : 0) | (x > 1.0f ? kRight : 0) | (y < -1.0f ? kBelow : 0) | (y > 1.0f ? kAbove : 0);
#endif
}

// What a triangle is drawn with. Triangles of one texture and blend go to the renderer together whatever
// their style (`batch` is the same for them); an overlay's triangles take one colour for all their vertices.
struct Style {
    SDL_Texture* texture = nullptr;
    Texture* source = nullptr;  // the engine's texture behind `texture`, when the CPU may read it
    bool additive = false;
    bool recolour = false;
    SDL_Color colour{};
    std::uint32_t batch = 0;
    TriangleTexels texels{};  // `source`'s texels for drawing on the CPU, found once for all its lists
    // Every corner of its triangles within the limits, its coordinates within the picture, and no triangle too
    // large for the texel arithmetic: a list of its triangles passes CanRasterOnCpu unless two of them may make
    // a rectangle (found for the whole primitive as it is projected).
    bool listsPass = false;
};

// A triangle: its three vertices in the frame's vertex pool and its style. Its depth is kept apart, in the
// order the triangles were made, for the sort.
struct Face {
    std::uint32_t v[3];
    std::uint32_t style;
};

// What one Render works in, kept from frame to frame so that drawing allocates nothing once warmed up.
struct ModelQueue::Buffers {
    std::vector<SDL_Vertex> pool;      // every projected vertex of the frame
    std::vector<VertexPlace> places;   // the primitive being collected
    std::vector<Face> faces;
    std::vector<float> depths, lastDepths;
    std::vector<Style> styles;
    std::vector<std::pair<SDL_Texture*, bool>> batches;  // texture and blend of each batch number
    // Far to near: a key of the depth above the triangle's place in the order it was made. Kept from the last
    // frame: while every depth is as it was, so is the order.
    std::vector<std::uint64_t> order, scratch;
    bool orderValid = false;
    std::vector<SDL_Vertex> batch;
    std::vector<SDL_Vertex> cpuVertices;  // never shrinks, so the pending lists' pointers hold
    std::vector<RasterJob> pending;
    std::vector<size_t> pendingStart;  // where each pending list's vertices start

    std::uint32_t AddStyle(const Style& style) {
        Style& added = styles.emplace_back(style);
        added.texels = TexelsOf(style.source);
        const std::pair<SDL_Texture*, bool> key(style.texture, style.additive);
        const auto found = std::find(batches.begin(), batches.end(), key);
        added.batch = std::uint32_t(found - batches.begin());
        if (found == batches.end()) batches.push_back(key);
        return std::uint32_t(styles.size() - 1);
    }
    std::uint32_t AddVertices(size_t n) {
        const size_t first = pool.size();
        pool.resize(first + n);
        return std::uint32_t(first);
    }
    void AddFace(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t style, float depth) {
        faces.push_back({{a, b, c}, style});
        depths.push_back(depth);
    }
};

namespace {

std::uint32_t Index(std::uint64_t key) { return std::uint32_t(key); }

// Whether two of a triangle's corners share a column and two share a row (so that it may make an upright
// rectangle with another), the six comparisons taken in the lanes of two registers.
bool TwoOnAColumnAndTwoOnARow(const SDL_FPoint& p0, const SDL_FPoint& p1, const SDL_FPoint& p2) {
#if defined(__SSE2__)
    const auto load = [](const SDL_FPoint& p) {
        return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p)));
    };
    const __m128 a = load(p0), b = load(p1), c = load(p2);
    // (x0, y0, x0, y0) against (x1, y1, x2, y2), and (x1, y1, x1, y1) against (x2, y2, x2, y2): the even lanes
    // compare columns, the odd ones rows.
    const __m128 equal = _mm_or_ps(_mm_cmpeq_ps(_mm_movelh_ps(a, a), _mm_movelh_ps(b, c)),
                                   _mm_cmpeq_ps(_mm_movelh_ps(b, b), _mm_movelh_ps(c, c)));
    const int lanes = _mm_movemask_ps(equal);
    return (lanes & 0b0101) != 0 && (lanes & 0b1010) != 0;
#else
    return ((p0.x == p1.x) | (p0.x == p2.x) | (p1.x == p2.x)) && ((p0.y == p1.y) | (p0.y == p2.y) | (p1.y == p2.y));
#endif
}

// Orders the triangles far to near, equal depths (0 and -0 alike) in the order they were made: a stable radix
// sort of 32-bit keys that grow as the depth falls, over the places in the order made.
void SortFarToNear(const std::vector<float>& depths, std::vector<std::uint64_t>& order,
                   std::vector<std::uint64_t>& scratch) {
    const size_t n = depths.size();
    order.resize(n);
    scratch.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(depths[i] + 0.0f);
        // Ascending with the float, then turned round.
        const std::uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
        order[i] = (std::uint64_t(~ascending) << 32) | i;
    }
    // The four bytes' counts do not depend on the order the keys are in: all taken in one pass.
    std::array<std::array<std::uint32_t, 256>, 4> histograms{};
    for (const std::uint64_t key : order) {
        ++histograms[0][(key >> 32) & 0xFF];
        ++histograms[1][(key >> 40) & 0xFF];
        ++histograms[2][(key >> 48) & 0xFF];
        ++histograms[3][(key >> 56) & 0xFF];
    }
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<std::uint32_t, 256>& counts = histograms[size_t(shift - 32) / 8];
        if (counts[(order.empty() ? 0 : order[0] >> shift) & 0xFF] == n) continue;  // one bucket: nothing moves
        std::uint32_t sum = 0;
        for (std::uint32_t& count : counts) sum += std::exchange(count, sum);
        for (const std::uint64_t key : order) scratch[counts[(key >> shift) & 0xFF]++] = key;
        order.swap(scratch);
    }
}

// In front of the near plane (z >= 0 in clip space), and far enough from the eye to be divided by w.
bool InFront(const Clip& c) { return !(c.w < 1e-3f || c.z < 0.0f); }

// A corner of a triangle being clipped: clip-space position, colour and texture coordinates.
struct ClipCorner {
    Clip clip;
    float r, g, b, a, u, v;
};

// The planes a triangle reaching behind the camera is clipped by, as distances that are >= 0 inside: the near
// plane, and a band around the view two views wide and high, which keeps the corners made near the eye on a
// canvas-sized grid (a corner on the near plane may otherwise land thousands of pixels off the canvas).
constexpr float kGuard = 2.0f;
float Inside(const Clip& c, int plane) {
    switch (plane) {
        case 0: return c.z;
        case 1: return kGuard * c.w + c.x;
        case 2: return kGuard * c.w - c.x;
        case 3: return kGuard * c.w + c.y;
        default: return kGuard * c.w - c.y;
    }
}

// Adds a triangle and, over it at the same depth, its overlay layers (styles firstOverlay..endOverlay).
// (Inlined: it is called for every triangle of a model, and the call cost as much as the two appends.)
[[gnu::always_inline]] inline void AddFaceWithOverlays(ModelQueue::Buffers& buffers, std::uint32_t a, std::uint32_t b,
                                                       std::uint32_t c, std::uint32_t style,
                                                       std::uint32_t firstOverlay, std::uint32_t endOverlay,
                                                       float depth) {
    buffers.AddFace(a, b, c, style, depth);
    for (std::uint32_t overlay = firstOverlay; overlay < endOverlay; ++overlay) buffers.AddFace(a, b, c, overlay, depth);
}

// One step of cutting a convex polygon: the part of `in` (corners) where `inside` is >= 0 goes to `out`, each
// corner made on an edge by `at`(from, to, share along the edge). Returns the corners of `out`.
template <typename Corner, typename Inside, typename At>
int KeepInside(const Corner* in, int corners, Corner* out, const Inside& inside, const At& at) {
    int kept = 0;
    for (int k = 0; k < corners; ++k) {
        const Corner& from = in[k];
        const Corner& to = in[(k + 1) % corners];
        const float dFrom = inside(from), dTo = inside(to);
        if (dFrom >= 0.0f) out[kept++] = from;
        if ((dFrom >= 0.0f) != (dTo >= 0.0f)) out[kept++] = at(from, to, dFrom / (dFrom - dTo));
    }
    return kept;
}

// Adds a textured triangle whose picture repeats: a texture scrolled past the picture's edge (a colour UV
// animation) shows the picture again, as a graphics card's repeating sampler would. The renderers take no
// texture coordinate outside [0, 1] (SDL refuses the whole list), so the triangle is cut along the picture's
// edges, each piece taking the coordinates of its own copy of the picture; positions and colours are taken along
// its edges on the canvas, as the rasteriser interpolates them. All pieces keep the triangle's depth.
void AddRepeatedFace(const std::array<std::uint32_t, 3>& index, std::uint32_t style, std::uint32_t firstOverlay,
                     std::uint32_t endOverlay, float depth, ModelQueue::Buffers& buffers) {
    struct Corner {
        float x, y, r, g, b, a, u, v;
    };
    constexpr int kMost = 3 + 4;  // each of a cell's four edges adds at most one corner
    constexpr int kMostCells = 64;
    std::array<Corner, 3> triangle{};
    float lowU = 0.0f, highU = 0.0f, lowV = 0.0f, highV = 0.0f;
    for (size_t k = 0; k < 3; ++k) {
        const SDL_Vertex& v = buffers.pool[index[k]];
        triangle[k] = {v.position.x,     v.position.y,    float(v.color.r), float(v.color.g),
                       float(v.color.b), float(v.color.a), v.tex_coord.x,    v.tex_coord.y};
        lowU = k == 0 ? v.tex_coord.x : std::min(lowU, v.tex_coord.x);
        highU = k == 0 ? v.tex_coord.x : std::max(highU, v.tex_coord.x);
        lowV = k == 0 ? v.tex_coord.y : std::min(lowV, v.tex_coord.y);
        highV = k == 0 ? v.tex_coord.y : std::max(highV, v.tex_coord.y);
    }
    // Coordinates that are not numbers, or so far apart that the triangle would cover hundreds of copies of its
    // picture, are left out rather than cut.
    if (!std::isfinite(lowU) || !std::isfinite(highU) || !std::isfinite(lowV) || !std::isfinite(highV)) return;
    const float firstU = std::floor(lowU), firstV = std::floor(lowV);
    const float spanU = std::max(1.0f, std::ceil(highU) - firstU), spanV = std::max(1.0f, std::ceil(highV) - firstV);
    if (spanU * spanV > float(kMostCells)) return;
    const int cellsU = int(spanU), cellsV = int(spanV);
    for (int i = 0; i < cellsU; ++i) {
        for (int j = 0; j < cellsV; ++j) {
            const float cellU = firstU + float(i), cellV = firstV + float(j);
            std::array<Corner, kMost> polygon{}, next{};
            std::copy(triangle.begin(), triangle.end(), polygon.begin());
            int corners = 3;
            // The cell's four edges: u >= cellU, u <= cellU + 1, v >= cellV, v <= cellV + 1.
            for (int edge = 0; edge < 4 && corners >= 3; ++edge) {
                const auto inside = [&](const Corner& c) {
                    switch (edge) {
                        case 0: return c.u - cellU;
                        case 1: return cellU + 1.0f - c.u;
                        case 2: return c.v - cellV;
                        default: return cellV + 1.0f - c.v;
                    }
                };
                corners = KeepInside(polygon.data(), corners, next.data(), inside,
                                     [](const Corner& from, const Corner& to, float t) {
                                         const auto at = [t](float p, float q) { return p + (q - p) * t; };
                                         return Corner{at(from.x, to.x), at(from.y, to.y), at(from.r, to.r),
                                                       at(from.g, to.g), at(from.b, to.b), at(from.a, to.a),
                                                       at(from.u, to.u), at(from.v, to.v)};
                                     });
                polygon.swap(next);
            }
            if (corners < 3) continue;
            const std::uint32_t first = buffers.AddVertices(size_t(corners));
            for (int k = 0; k < corners; ++k) {
                const Corner& c = polygon[size_t(k)];
                SDL_Vertex& v = buffers.pool[first + std::uint32_t(k)];
                v.position = {c.x, c.y};
                v.color = {Uint8(c.r + 0.5f), Uint8(c.g + 0.5f), Uint8(c.b + 0.5f), Uint8(c.a + 0.5f)};
                v.tex_coord = {std::clamp(c.u - cellU, 0.0f, 1.0f), std::clamp(c.v - cellV, 0.0f, 1.0f)};
            }
            for (int k = 1; k + 1 < corners; ++k)
                AddFaceWithOverlays(buffers, first, first + std::uint32_t(k), first + std::uint32_t(k) + 1, style,
                                    firstOverlay, endOverlay, depth);
        }
    }
}

// Adds the part of a triangle in front of the near plane, one or two vertices of which lie behind it: the
// polygon left by each plane in turn (positions, colours and texture coordinates taken along its edges in
// clip space), laid down as a fan of triangles drawn and sorted like any other.
void ClipNear(const std::array<std::uint32_t, 3>& index, const std::array<const VertexPlace*, 3>& place,
              std::uint32_t style, std::uint32_t firstOverlay, std::uint32_t endOverlay, bool repeat, float width,
              float height, ModelQueue::Buffers& buffers) {
    constexpr int kPlanes = 5, kMost = 3 + kPlanes;
    std::array<ClipCorner, kMost> polygon, next;
    for (int k = 0; k < 3; ++k) {
        const SDL_Vertex& v = buffers.pool[index[size_t(k)]];
        polygon[size_t(k)] = {place[size_t(k)]->clip, float(v.color.r), float(v.color.g), float(v.color.b),
                              float(v.color.a), v.tex_coord.x, v.tex_coord.y};
    }
    int corners = 3;
    for (int plane = 0; plane < kPlanes && corners >= 3; ++plane) {
        corners = KeepInside(
            polygon.data(), corners, next.data(), [plane](const ClipCorner& c) { return Inside(c.clip, plane); },
            [plane](const ClipCorner& from, const ClipCorner& to, float s) {
                const auto at = [s](float p, float q) { return p + (q - p) * s; };
                return ClipCorner{{at(from.clip.x, to.clip.x), at(from.clip.y, to.clip.y),
                                   plane == 0 ? 0.0f : at(from.clip.z, to.clip.z), at(from.clip.w, to.clip.w)},
                                  at(from.r, to.r), at(from.g, to.g), at(from.b, to.b), at(from.a, to.a),
                                  at(from.u, to.u), at(from.v, to.v)};
            });
        polygon.swap(next);
    }
    if (corners < 3) return;
    std::uint8_t outside = 0xFF;
    for (int k = 0; k < corners; ++k) {
        const Clip& c = polygon[size_t(k)].clip;
        // A near plane closer to the eye than a vertex may lie: nothing there can be drawn.
        if (!InFront(c)) return;
        outside &= (c.x < -c.w ? kLeft : 0) | (c.x > c.w ? kRight : 0) | (c.y < -c.w ? kBelow : 0) |
                   (c.y > c.w ? kAbove : 0);
    }
    // Off the canvas when every corner lies past the same side of it.
    if (outside != 0) return;
    const std::uint32_t first = buffers.AddVertices(size_t(corners));
    std::array<float, kMost> depth{};
    for (int k = 0; k < corners; ++k) {
        const ClipCorner& c = polygon[size_t(k)];
        const float x = c.clip.x / c.clip.w, y = c.clip.y / c.clip.w;
        depth[size_t(k)] = c.clip.z / c.clip.w;
        SDL_Vertex& v = buffers.pool[first + std::uint32_t(k)];
        v.position = {(x * 0.5f + 0.5f) * width, (0.5f - y * 0.5f) * height};
        v.color = {Uint8(c.r + 0.5f), Uint8(c.g + 0.5f), Uint8(c.b + 0.5f), Uint8(c.a + 0.5f)};
        v.tex_coord = {c.u, c.v};
    }
    for (int k = 1; k + 1 < corners; ++k) {
        const std::uint32_t a = first, b = first + std::uint32_t(k), c = b + 1;
        float d = 0.0f;
        d += depth[0];
        d += depth[size_t(k)];
        d += depth[size_t(k) + 1];
        d = d / 3.0f;
        if (repeat)
            AddRepeatedFace({a, b, c}, style, firstOverlay, endOverlay, d, buffers);
        else
            AddFaceWithOverlays(buffers, a, b, c, style, firstOverlay, endOverlay, d);
    }
}

// Which way round a triangle's front faces turn on the canvas. A front face (a, b, c) is glTF's counter-clockwise
// one: (b - a) x (c - a) points out of the surface. Seen through the left-handed camera on a canvas whose y runs
// down, its corners' cross product on the canvas is positive. A mirrored posing turns it round.
struct Facing {
    bool cull = false;    // single-sided: back faces are left out
    float front = 1.0f;   // the sign of a front face's cross product on the canvas

    bool BackOnCanvas(const SDL_FPoint& a, const SDL_FPoint& b, const SDL_FPoint& c) const {
        return cull && ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * front < 0.0f;
    }
    // The same for a triangle reaching behind the camera, from its clip-space corners: the determinant of their
    // (x, y, w) has the sign of the winding of every piece of it in front of the near plane (the pieces are
    // weighted sums of the corners, taken round in the same order), opposite to the canvas's, whose y runs down.
    bool BackInClipSpace(const Clip& a, const Clip& b, const Clip& c) const {
        if (!cull) return false;
        const float det = a.x * (b.y * c.w - b.w * c.y) - a.y * (b.x * c.w - b.w * c.x) + a.w * (b.x * c.y - b.y * c.x);
        return det * front > 0.0f;
    }
};

// Adds the triangles of one posed primitive, simply lit from the camera, both faces alike; the back faces of a
// single-sided material are left out.
void Collect(const SceneModel& model, const PosedPrimitive& posed, const Matrix4x4& viewProjection,
             const Vector3D& cameraFront, float width, float height, ModelQueue::Buffers& buffers) {
    const Primitive& primitive = *posed.primitive;
    const Material* material = posed.material;
    const ColorF tint = model.Colour();
    const ColorF diffuse = material ? material->diffuse : ColorF(1.0f, 1.0f, 1.0f, 1.0f);
    Texture* source = material ? AsTexture(material->colour.texture) : nullptr;
    SDL_Texture* texture = source ? source->Handle() : nullptr;
    const Point2D<float> uvOffset =
        material ? model.ColourUvOffset(posed.object->name, material->colour.name) : Point2D<float>();
    const float alpha = std::clamp(diffuse.a * tint.a, 0.0f, 1.0f);
    const std::uint32_t style = buffers.AddStyle({texture, source, false, false, {}, 0});
    // Overlay layers weighted on this object, drawn over each triangle: the same vertices in one colour.
    const std::uint32_t firstOverlay = std::uint32_t(buffers.styles.size());
    if (material)
        for (const auto& [name, layer] : material->layers) {
            const float weight = model.LayerWeight(posed.object->name, name);
            if (weight > 0.0f && Handle(layer.texture)) {
                Texture* overlay = AsTexture(layer.texture);
                buffers.AddStyle({overlay->Handle(), overlay, false, true, {255, 255, 255, Channel(weight * alpha)}, 0});
            }
        }
    const std::uint32_t endOverlay = std::uint32_t(buffers.styles.size());
    // A primitive without a material is single-sided, as glTF's default material is.
    const Facing sides{material == nullptr || !material->doubleSided, posed.mirrored ? -1.0f : 1.0f};

    // Each vertex projected, lit and placed on the canvas once, however many triangles share it.
    const size_t n = posed.positions.size();
    const std::uint32_t first = buffers.AddVertices(n);
    SDL_Vertex* vertices = buffers.pool.data() + first;
    std::vector<VertexPlace>& places = buffers.places;
    places.resize(n);
    const Shade shade{diffuse.r * tint.r, diffuse.g * tint.g, diffuse.b * tint.b, Channel(alpha)};
    // Whether a texture coordinate leaves the picture, so that the picture repeats (textured triangles only).
    bool repeat = false;
#if defined(__SSE2__)
    // (u, v, -u, -v) >= (0, 0, -1, -1) for a coordinate within the picture; a lane that is not a number fails.
    const __m128 uvLow = _mm_setr_ps(0.0f, 0.0f, -1.0f, -1.0f), negateHigh = _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f);
    __m128 uvOutside = _mm_setzero_ps();
    // The box of the places on the canvas, and whether one lies beyond the limits or is not a number.
    const __m128 absolute = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), limit = _mm_set1_ps(kGeometryLimit);
    __m128 lowest = _mm_set1_ps(kGeometryLimit), highest = _mm_set1_ps(-kGeometryLimit), beyond = _mm_setzero_ps();
#else
    float lowX = kGeometryLimit, lowY = kGeometryLimit, highX = -kGeometryLimit, highY = -kGeometryLimit;
    bool beyond = false;
#endif
    bool placedAny = false;
    // (Read through pointers of their own: a colour's bytes written might change the vectors' own for all the
    // compiler knows, which would be fetched again for every vertex.)
    const Vector3D* positions = posed.positions.data();
    const Vector3D* normals = posed.normals.data();
    const Point2D<float>* uvs = primitive.uvs.data();
    VertexPlace* placed = places.data();
    for (size_t i = 0; i < n; ++i) {
        const Clip c = Project(positions[i], viewProjection);
        const float length = normals[i].Length();
        const float facing = length > 0.0f ? std::fabs(normals[i].Dot(cameraFront)) / length : 1.0f;
        const float light = 0.45f + 0.55f * facing;
        VertexPlace& place = placed[i];
        place.clip = c;
        place.outside = kBehind;
        // A vertex behind the camera keeps its colour and texture coordinates for the triangles clipped there.
        SDL_Vertex& v = vertices[i];
        v.color = Lit(shade, light);
        v.tex_coord = {uvs[i].x + uvOffset.x, uvs[i].y + uvOffset.y};
#if defined(__SSE2__)
        const __m128 uv = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.tex_coord)));
        uvOutside = _mm_or_ps(uvOutside, _mm_cmpnge_ps(_mm_xor_ps(_mm_movelh_ps(uv, uv), negateHigh), uvLow));
#else
        repeat |= !(v.tex_coord.x >= 0.0f && v.tex_coord.x <= 1.0f && v.tex_coord.y >= 0.0f && v.tex_coord.y <= 1.0f);
#endif
        if (!InFront(c)) continue;
#if defined(__SSE2__)
        // x, y and z divided by w at once: each lane's quotient is the one a scalar division gives.
        alignas(16) float divided[4];
        _mm_store_ps(divided, _mm_div_ps(_mm_setr_ps(c.x, c.y, c.z, c.w), _mm_set1_ps(c.w)));
        const float x = divided[0], y = divided[1];
        place.depth = divided[2];
#else
        const float x = c.x / c.w, y = c.y / c.w;
        place.depth = c.z / c.w;
#endif
        place.outside = Outside(x, y);
        v.position = {(x * 0.5f + 0.5f) * width, (0.5f - y * 0.5f) * height};
        placedAny = true;
#if defined(__SSE2__)
        const __m128 at = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.position)));
        beyond = _mm_or_ps(beyond, _mm_cmpnle_ps(_mm_and_ps(at, absolute), limit));
        lowest = _mm_min_ps(lowest, at);
        highest = _mm_max_ps(highest, at);
#else
        beyond |= !(std::fabs(v.position.x) <= kGeometryLimit && std::fabs(v.position.y) <= kGeometryLimit);
        lowX = std::min(lowX, v.position.x), lowY = std::min(lowY, v.position.y);
        highX = std::max(highX, v.position.x), highY = std::max(highY, v.position.y);
#endif
    }
#if defined(__SSE2__)
    repeat = _mm_movemask_ps(uvOutside) != 0;
    alignas(16) float low4[4], high4[4];
    _mm_store_ps(low4, lowest);
    _mm_store_ps(high4, highest);
    const bool placedWithin = placedAny && (_mm_movemask_ps(beyond) & 3) == 0;
    const float lowX = low4[0], lowY = low4[1], highX = high4[0], highY = high4[1];
#else
    const bool placedWithin = placedAny && !beyond;
#endif
    // Every coordinate within the picture (none that is not a number) and every place within the limits: then
    // the box of the places, truncated to whole pixels as the renderer places them, holds every triangle drawn
    // from them, and tells for each picture whether they are all small enough.
    if (!repeat && placedWithin) {
        for (std::uint32_t s = style; s < endOverlay; ++s) {
            Style& drawn = buffers.styles[s];
            drawn.listsPass = drawn.texels.data != nullptr && drawn.texels.width > 0 && drawn.texels.height > 0 &&
                              FitsTexelArithmetic(drawn.texels, int(lowX), int(lowY), int(highX), int(highY));
        }
    }
    repeat = repeat && texture != nullptr;
    // The indices, the places and the projected vertices are read through pointers of their own: the faces
    // appended as the loop goes might otherwise change them for all the compiler knows, and each would be
    // fetched again from its vector for every triangle. Only a cut triangle grows the pool (its pieces'
    // corners), which may move the projected vertices.
    const std::uint32_t* indices = primitive.indices.data();
    const size_t indexCount = primitive.indices.size() / 3 * 3;
    const VertexPlace* place = places.data();
    const SDL_Vertex* projected = buffers.pool.data() + first;
    for (size_t t = 0; t < indexCount; t += 3) {
        const std::uint32_t ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
        const VertexPlace& a = place[ia];
        const VertexPlace& b = place[ib];
        const VertexPlace& c = place[ic];
        if ((a.outside | b.outside | c.outside) & kBehind) {
            if (!(a.outside & b.outside & c.outside & kBehind) && !sides.BackInClipSpace(a.clip, b.clip, c.clip)) {
                ClipNear({first + ia, first + ib, first + ic}, {&a, &b, &c}, style, firstOverlay, endOverlay, repeat,
                         width, height, buffers);
                projected = buffers.pool.data() + first;
                // Its pieces' corners lie outside the box of the places.
                for (std::uint32_t s = style; s < endOverlay; ++s) buffers.styles[s].listsPass = false;
            }
            continue;
        }
        // Off the canvas when all three lie past the same side of it.
        if ((a.outside & b.outside & c.outside) != 0) continue;
        if (sides.BackOnCanvas(projected[ia].position, projected[ib].position, projected[ic].position)) continue;
        float depth = 0.0f;
        depth += a.depth;
        depth += b.depth;
        depth += c.depth;
        depth = depth / 3.0f;
        if (repeat) {
            AddRepeatedFace({first + ia, first + ib, first + ic}, style, firstOverlay, endOverlay, depth, buffers);
            projected = buffers.pool.data() + first;
        } else {
            AddFaceWithOverlays(buffers, first + ia, first + ib, first + ic, style, firstOverlay, endOverlay, depth);
        }
    }
}

}  // namespace

void ModelQueue::Add(SceneModel* model) {
    if (std::find(queued_.begin(), queued_.end(), model) == queued_.end()) queued_.push_back(model);
}

void ModelQueue::Remove(SceneModel* model) {
    std::erase(queued_, model);
    if (primary_ == model) primary_ = nullptr;
}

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
    b.pool.clear();
    b.faces.clear();
    b.depths.swap(b.lastDepths);
    b.depths.clear();
    b.styles.clear();
    b.batches.clear();
    for (SceneModel* model : queued_) {
        if (!model->IsEnabled()) continue;
        for (const PosedPrimitive& posed : model->PoseForDrawing())
            Collect(*model, posed, viewProjection, front, float(render->Width()), float(render->Height()), b);
    }
    for (const SceneSpriteEntry* sprite : sprites_) {
        SceneQuad quad;
        if (!sprite->Project(view, projection, float(render->Width()), float(render->Height()), quad)) continue;
        const std::uint32_t first = b.AddVertices(4);
        std::copy(quad.v, quad.v + 4, b.pool.begin() + first);
        const std::uint32_t style = b.AddStyle({quad.texture, nullptr, quad.additive, false, {}, 0});
        b.AddFace(first, first + 1, first + 2, style, quad.depth);
        b.AddFace(first, first + 2, first + 3, style, quad.depth);
    }
    Clear();
    // Far to near; equal depths keep the order they were made in, so a triangle's overlays keep their place
    // right after it. The order depends on the depths alone: when none moved, it stands.
    const size_t triangles = b.faces.size();
    if (!b.orderValid || b.depths.size() != b.lastDepths.size() ||
        (triangles != 0 && std::memcmp(b.depths.data(), b.lastDepths.data(), triangles * sizeof(float)) != 0)) {
        SortFarToNear(b.depths, b.order, b.scratch);
        b.orderValid = true;
    }
    SDL_Renderer* renderer = render->Renderer();
    const bool cpu = PlainGeometry(renderer, render->Width(), render->Height());
    // Untextured triangles blend their vertex colour (an opaque one covers), whatever draw blend mode the
    // renderer was last left in.
    constexpr SDL_BlendMode kFillBlend = SDL_BLENDMODE_BLEND;
    // The canvas's pixels, fetched again after the renderer drew.
    RenderContext::Pixels canvas;
    bool canvasReady = false;
    const auto cpuCanvas = [&] {
        if (!canvasReady) canvasReady = render->CanvasPixels(canvas);
        return canvasReady;
    };
    // Lists for the CPU wait in `pending` (their vertices in `cpuVertices`) until the renderer must draw or
    // the frame ends, and are then drawn together.
    b.pending.clear();
    b.pendingStart.clear();
    if (b.cpuVertices.size() < 3 * triangles) b.cpuVertices.resize(3 * triangles);
    size_t used = 0;
    const auto drawPending = [&] {
        if (b.pending.empty()) return;
        for (size_t j = 0; j < b.pending.size(); ++j) b.pending[j].vertices = b.cpuVertices.data() + b.pendingStart[j];
        DrawJobs(canvas, b.pending.data(), int(b.pending.size()));
        b.pending.clear();
        b.pendingStart.clear();
        used = 0;
    };
    const SDL_Vertex* pool = b.pool.data();
    const Face* faces = b.faces.data();
    const Style* styles = b.styles.data();
    const std::uint64_t* order = b.order.data();
    size_t i = 0;
    while (i < triangles) {
        const Style& lead = styles[faces[Index(order[i])].style];
        const std::uint32_t batchNumber = lead.batch;
        SDL_Texture* texture = lead.texture;
        const bool additive = lead.additive;
        const TriangleTexels& texels = lead.texels;
        // The batch is gathered where a list for the CPU waits, and moved out when the renderer draws it.
        const size_t start = used;
        SDL_Vertex* out = b.cpuVertices.data() + start;
        // Whether every triangle's primitive passes the checks for the CPU, and whether a triangle has two corners
        // on a column and two on a row (so that it may make a rectangle with the one before it).
        bool listsPass = true, square = false;
        for (; i < triangles; ++i) {
            // The faces are visited out of the order they lie in: the ones a little ahead are fetched early.
            if (i + 16 < triangles) __builtin_prefetch(&faces[Index(order[i + 16])]);
            const Face& face = faces[Index(order[i])];
            const Style& style = styles[face.style];
            if (style.batch != batchNumber) break;
            out[0] = pool[face.v[0]];
            out[1] = pool[face.v[1]];
            out[2] = pool[face.v[2]];
            if (style.recolour) out[0].color = out[1].color = out[2].color = style.colour;
            listsPass &= style.listsPass;
            square |= TwoOnAColumnAndTwoOnARow(out[0].position, out[1].position, out[2].position);
            out += 3;
        }
        const SDL_Vertex* batch = b.cpuVertices.data() + start;
        const int count = int(out - batch);
        used = start + size_t(count);
        // Alpha-blended pictures and plain colours on a surface canvas are drawn here, exactly as the renderer
        // would draw them; additive ones (scene sprites) go to the renderer.
        bool onCpu = false, accepted = false;
        if (cpu && texture && !additive) {
            bool refused = false;
            if (listsPass && !square) {
                // What CanRasterOnCpu would find, known without looking at the corners again.
                onCpu = accepted = true;
            } else if (CanRasterOnCpu(texels, batch, count, &refused)) {
                // A list the renderer refuses is drawn by it as nothing.
                if (refused) {
                    used = start;
                    continue;
                }
                onCpu = accepted = true;
            }
        } else {
            onCpu = cpu && !texture && CanFillOnCpu(batch, count, kFillBlend);
        }
        if (onCpu && cpuCanvas()) {
            // (Filled in where it waits: put together on the stack field by field, the job was then copied in
            // whole words that waited on those narrower stores.)
            RasterJob& job = b.pending.emplace_back();
            job.count = count;
            if (texture) job.texels = texels;
            job.blend = kFillBlend;
            job.accepted = accepted;
            b.pendingStart.push_back(start);
            continue;
        }
        // The renderer gets the list once it is safe to draw (a degenerate projection, a triangle reaching far
        // off the canvas or a huge one would make its software rasteriser read outside the texture).
        int texWidth = 0, texHeight = 0;
        if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &texWidth, &texHeight);
        if (!GuardGeometry(batch, count, texWidth, texHeight, b.batch)) b.batch.assign(batch, batch + count);
        used = start;
        drawPending();
        SDL_BlendMode drawBlend = kFillBlend;
        if (texture) {
            SDL_SetTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        } else {
            SDL_GetRenderDrawBlendMode(renderer, &drawBlend);
            SDL_SetRenderDrawBlendMode(renderer, kFillBlend);
        }
        if (!b.batch.empty()) SDL_RenderGeometry(renderer, texture, b.batch.data(), int(b.batch.size()), nullptr, 0);
        if (!texture) SDL_SetRenderDrawBlendMode(renderer, drawBlend);
        canvasReady = false;
    }
    drawPending();
    return int(triangles);
}

ModelQueue::ModelQueue() = default;
ModelQueue::~ModelQueue() = default;

}  // namespace Korvo::Engine
