/*
 * Keeps a sprite's placement, source rectangle, tint and filter, and draws it into the frame by
 * the cheapest path that gives the renderer's result. Setters may be bracketed by Begin and End or
 * Draw; the bracket edits a pending copy, and drawing reads the committed state. Render sends
 * masked sprites one way, upright quads with whole-texel sources to a rectangle copy, and the rest
 * to triangles. The copy and triangle paths try the CPU first when the canvas is a surface, and
 * fall back to SDL when a helper declines. Stretched pixels and visible runs are cached per sprite
 * and tied to the texture's texel version.
 */
#include "graphics/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/pixel_blend.h"
#include "graphics/geometry_guard.h"
#include "graphics/triangle_raster.h"

namespace Korvo::Engine {

// The sprite holds its own reference on the texture until the destructor gives it back. A null
// texture is allowed and makes a plain coloured quad. The shared context stays alive as long as
// the sprite does, though it may already be closed by then.
Sprite::Sprite(const std::shared_ptr<RenderContext>& context, Texture* texture)
    : context_(context), texture_(texture) {
    if (texture_ != nullptr) texture_->AddRef();
}

Sprite::~Sprite() {
    if (mask_ != nullptr) mask_->Release();
    if (texture_ != nullptr) texture_->Release();
}

// Editing starts from the committed state, so a bracket that sets one field keeps the others. A
// second Begin before the commit throws away the edits made so far.
void Sprite::Begin() {
    pending_ = state_;
    open_ = true;
}

// End and Draw both land here, and the first one closes the bracket. The other then finds nothing
// open and leaves the state alone, rather than copying an old pending state over it.
void Sprite::Commit() {
    if (!open_) return;
    state_ = pending_;
    open_ = false;
}

void Sprite::End() { Commit(); }
void Sprite::Draw() { Commit(); }

void Sprite::SetPosition(const Point2D<int>& p, const Rect<float>& src, const Color& colour) {
    State& s = Editing();
    s.placement = Placement::kPosition;
    s.position = p;
    s.src = src;
    s.colour = colour;
}

void Sprite::SetTransform(const Matrix4x4& world, const Rect<float>& src, const Color& colour) {
    State& s = Editing();
    s.placement = Placement::kTransform;
    // Only the 2D part is kept, from a matrix that multiplies row vectors: x' = x * m00 + y * m10
    // + m30 and y' = x * m01 + y * m11 + m31. Depth and perspective terms are dropped.
    s.world = Affine{world.m[0][0], world.m[0][1], world.m[1][0], world.m[1][1], world.m[3][0], world.m[3][1]};
    s.src = src;
    s.colour = colour;
}

void Sprite::SetTransformColor(const Matrix4x4& world, const Color& colour) {
    // An untextured sprite's "whole texture" is one unit square.
    const Point2D<int> size = texture_ != nullptr ? texture_->GetSize() : Point2D<int>(1, 1);
    SetTransform(world, Rect<float>(0.0f, 0.0f, float(size.x), float(size.y)), colour);
}

void Sprite::SetFilter(int filter) { Editing().filter = filter; }

// Blend mode, origin and mask are set outside the Begin/End bracket as well, right before Render.
void Sprite::SetBlendMode(int mode) { blendMode_ = mode; }
// The origin is a fraction of the source size, not pixels: (0.5, 0.5) pivots about the centre. It
// matters only for a transform; a sprite placed by SetPosition ignores it.
void Sprite::SetOrigin(const Point2D<float>& origin) { origin_ = origin; }
void Sprite::SetMask(IMaskSprite* mask) { ReplaceMask(mask_, mask); }

// Corners run from the top left through top right and bottom right to bottom left. DrawCopy relies
// on 0 and 2 being opposite corners, and DrawGeometry pairs the same order with its texture
// coordinates.
Sprite::Quad Sprite::Corners() const {
    const State& s = state_;
    const float w = s.src.w, h = s.src.h;
    const SDL_FPoint local[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Quad out{};
    if (s.placement == Placement::kPosition) {
        for (int i = 0; i < 4; ++i) out[i] = {local[i].x + float(s.position.x), local[i].y + float(s.position.y)};
        return out;
    }
    // The origin is the pivot: vertex = (v - O) x world + O, so identity scaling and rotation place the quad
    // exactly where SetPosition would.
    const float ox = origin_.x * w, oy = origin_.y * h;
    // For a 100 x 40 source with origin (0.5, 0.5) and scale 2, O is (50, 20). Corner 0 becomes
    // (-50, -20) * 2 + (50, 20) = (-50, -20) and corner 2 becomes (150, 60), so the quad grows
    // about its centre.
    const Affine& m = s.world;
    for (int i = 0; i < 4; ++i) {
        const float x = local[i].x - ox, y = local[i].y - oy;
        out[i] = {x * m.a + y * m.c + m.tx + ox, x * m.b + y * m.d + m.ty + oy};
    }
    return out;
}

// Takes the extremes of all four corners, because a rotated or mirrored quad can have any corner
// outermost. The result is given as left, top, right and bottom edges.
Rect<float> Sprite::GetBounds() {
    if (state_.placement == Placement::kNone) return {};
    const Quad q = Corners();
    float left = q[0].x, top = q[0].y, right = q[0].x, bottom = q[0].y;
    for (const SDL_FPoint& p : q) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right, bottom};
}

bool Sprite::IsAxisAligned() const {
    if (state_.placement == Placement::kPosition) return true;
    const Affine& m = state_.world;
    // The scales must be strictly positive: a mirrored or collapsed quad would give DrawCopy a
    // rectangle of negative or zero size. Quarter turns also fail here, since b and c are then not
    // zero, and are drawn as triangles.
    return m.b == 0.0f && m.c == 0.0f && m.a > 0.0f && m.d > 0.0f;
}

void Sprite::Render() {
    if (!context_->IsOpen() || state_.placement == Placement::kNone) return;
    if (state_.colour.a == 0 || state_.src.w <= 0.0f || state_.src.h <= 0.0f) return;
    // A texture object can outlive its SDL texture, which is freed when the context closes, so the
    // handle is checked at each draw.
    if (texture_ != nullptr && texture_->Handle() == nullptr) return;
    if (mask_ != nullptr) {
        DrawWithMask();
        return;
    }
    const Quad corners = Corners();
    const Rect<float>& src = state_.src;
    // DrawCopy hands over the source as integers, which would cut off a fractional offset or size.
    // Such sources go through DrawGeometry, whose texture coordinates are floats.
    const bool wholeTexels = src.x == std::floor(src.x) && src.y == std::floor(src.y) &&
                             src.w == std::floor(src.w) && src.h == std::floor(src.h);
    if (IsAxisAligned() && wholeTexels) {
        DrawCopy(corners);
    } else {
        DrawGeometry(corners);
    }
}

void Sprite::DrawWithMask() {
    const State& s = state_;
    // Both placements are reduced to one description for the masked drawing. The pivot is passed
    // in pixels, the same origin times source size that Corners uses.
    const QuadPlacement quad =
        s.placement == Placement::kPosition
            ? QuadPlacement::At(s.position, s.src.w, s.src.h)
            : QuadPlacement{s.world.a, s.world.b, s.world.c,      s.world.d, s.world.tx, s.world.ty,
                            origin_.x * s.src.w, origin_.y * s.src.h, s.src.w, s.src.h};
    const TexelLock texels(texture_, s.src);
    if (!texels.Ok()) return;
    DrawMasked(*context_, quad, texels.Source(), s.colour, blendMode_, *mask_);
}

namespace {
// Only mode 2 adds; every other value is ordinary alpha blending.
SDL_BlendMode BlendFor(int mode) { return mode == 2 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }
}  // namespace

void Sprite::DrawCopy(const Quad& corners) {
    const SDL_FRect dst{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    const Color& c = state_.colour;
    if (texture_ == nullptr) {
        // The CPU is tried before Renderer() is called, because that call carries out a pending
        // clear.
        if (context_->FillOnCpu(dst, c.r, c.g, c.b, c.a, blendMode_ == 2)) return;
        SDL_Renderer* renderer = context_->Renderer();
        SDL_SetRenderDrawBlendMode(renderer, BlendFor(blendMode_));
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer, &dst);
        return;
    }
    SDL_Texture* handle = texture_->Handle();
    const SDL_Rect src{int(state_.src.x), int(state_.src.y), int(state_.src.w), int(state_.src.h)};
    if (CopyOnCpu(src, dst)) return;
    // Asked for only after CopyOnCpu has declined: fetching it earlier would carry out a pending
    // clear that an opaque full-canvas copy makes needless.
    SDL_Renderer* renderer = context_->Renderer();
    // Blend, scale and colour settings stay on the SDL texture, which other sprites may share, so
    // all of them are set before each copy.
    SDL_SetTextureBlendMode(handle, BlendFor(blendMode_));
    SDL_SetTextureScaleMode(handle, state_.filter != 0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(handle, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(handle, c.a);
    SDL_RenderCopyF(renderer, handle, &src, &dst);
}

// True means the copy is finished, even if nothing was visible; false means the caller must draw
// it through the renderer. Each false return comes before any canvas pixel has been blended.
bool Sprite::CopyOnCpu(const SDL_Rect& src, const SDL_FRect& dst) {
    // A copy of a picture whose source texels are all inside the texture, onto a surface canvas, placed the
    // way the renderer places it: the float rectangle's fields truncated, nothing when it misses the screen.
    const Point2D<int> size = texture_->GetSize();
    const std::uint8_t* bits = texture_->GetBits();
    if (bits == nullptr || texture_->IsTarget() || texture_->IsLocked()) return false;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > size.x || src.y + src.h > size.y)
        return false;
    // Sizes are compared after truncation, so a 100-texel source on a target 100.9 wide counts as
    // unscaled.
    const bool scaled = int(dst.w) != src.w || int(dst.h) != src.h;
    if (scaled && (int(dst.w) <= 0 || int(dst.h) <= 0)) return false;
    const Color& c = state_.colour;
    const Modulation mod{c.r, c.g, c.b, c.a};
    const bool additive = blendMode_ == 2;
    const auto* texels = reinterpret_cast<const std::uint32_t*>(bits);
    RenderContext::Pixels canvas;
    if (scaled) {
        if (!context_->CanvasPixels(canvas)) return false;
        // Only when the whole quad is on the screen (the renderer's clipping of a scaled copy is its own).
        const int x = int(dst.x), y = int(dst.y), w = int(dst.w), h = int(dst.h);
        if (x < 0 || y < 0 || x + w > canvas.width || y + h > canvas.height) return false;
        if (state_.filter != 0) {
            // Linear filtering: the renderer stretches the picture into one of the target's size, then blends
            // that like an unscaled copy.
            const std::uint64_t version = texture_->TexelsVersion();
            // The tint, fade and blend mode are not part of the key: they are applied when the
            // kept pixels are blended, so a fading picture is stretched once.
            const auto matches = [&](const Stretched& kept) {
                return !kept.pixels.empty() && kept.version == version && SDL_RectEquals(&kept.src, &src) &&
                       kept.w == w && kept.h == h;
            };
            // Two stretched pictures are kept. If the last one used does not match, the other is
            // tried, and if that fails too it is the one overwritten. A sprite alternating between
            // two sources or sizes therefore finds both ready.
            if (!matches(stretched_[std::size_t(lastStretched_)])) lastStretched_ = 1 - lastStretched_;
            Stretched& kept = stretched_[std::size_t(lastStretched_)];
            if (!matches(kept)) {
                static thread_local LinearStretch stretch;
                // A refusal leaves the kept entry untouched, as its pixels and key are changed
                // only after this.
                if (!stretch.Prepare(src.w, src.h, w, h)) return false;
                kept.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
                const std::uint32_t* from = texels + static_cast<std::ptrdiff_t>(src.y) * size.x + src.x;
                for (int line = 0; line < h; ++line)
                    stretch.Row(from, size.x, line, kept.pixels.data() + static_cast<std::ptrdiff_t>(line) * w);
                kept.version = version, kept.src = src, kept.w = w, kept.h = h;
            }
            for (int line = 0; line < h; ++line)
                BlendRow(canvas.Row(y + line) + x, kept.pixels.data() + static_cast<std::ptrdiff_t>(line) * w, w,
                         additive, mod);
            return true;
        }
        static thread_local std::vector<std::uint32_t> row;
        row.resize(static_cast<std::size_t>(w));
        // Point sampling as the renderer steps it: 16.16 fixed point from the middle of the first step.
        const int stepX = (src.w << 16) / w, stepY = (src.h << 16) / h;
        std::uint32_t posY = std::uint32_t(stepY / 2);
        for (int line = 0; line < h; ++line, posY += std::uint32_t(stepY)) {
            const std::uint32_t* from = texels + static_cast<std::ptrdiff_t>(src.y + int(posY >> 16)) * size.x + src.x;
            std::uint32_t posX = std::uint32_t(stepX / 2);
            for (int i = 0; i < w; ++i, posX += std::uint32_t(stepX)) row[size_t(i)] = from[posX >> 16];
            BlendRowGeneric(canvas.Row(y + line) + x, row.data(), w, additive, mod);
        }
        return true;
    }
    const int width = context_->Width(), height = context_->Height();
    const SDL_FRect screen{0.0f, 0.0f, float(width), float(height)};
    // Nothing to draw, but the answer still depends on the canvas: where its pixels are not
    // available, the renderer gets the call.
    if (!SDL_HasIntersectionF(&dst, &screen)) return context_->CanvasPixels(canvas);
    int x = int(dst.x), y = int(dst.y), sx = src.x, sy = src.y, w = src.w, h = src.h;
    // Clipping moves the source along with the target: a 100-wide copy at x = -10 starts 10 texels
    // in and is 90 wide at x = 0. `src` itself is left whole, because RunsFor is keyed by it.
    if (x < 0) {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        h += y;
        y = 0;
    }
    w = std::min(w, width - x);
    h = std::min(h, height - y);
    // An opaque picture, not faded and not added, over the whole canvas does not depend on what was there.
    const bool overwriteAll =
        x == 0 && y == 0 && w == width && h == height && !additive && mod.a == 255 && texture_->IsOpaque();
    if (!context_->CanvasPixels(canvas, overwriteAll)) return false;
    // Truncation can leave nothing although the float rectangles met: a target at -100.5 that is
    // 100.9 wide reaches 0.4 into the screen, yet x = -100 and w = 100 clip to zero.
    if (w <= 0 || h <= 0) return true;
    const VisibleRuns* runs = RunsFor(src);
    if (runs == nullptr) {
        for (int row = 0; row < h; ++row)
            BlendRow(canvas.Row(y + row) + x, texels + static_cast<std::ptrdiff_t>(sy + row) * size.x + sx, w, additive,
                     mod);
        return true;
    }
    // A fully transparent texel leaves the canvas as it is whatever the blend: only the visible runs are blended.
    // An opaque run blended plainly, neither tinted nor faded nor added, is its texels: it is copied.
    const bool plain = !additive && mod.None();
    // Runs are counted from src.x, so the clipped part is expressed the same way, as [left,
    // right).
    const int left = sx - src.x, right = left + w;
    for (int row = 0; row < h; ++row) {
        const std::size_t line = std::size_t(sy - src.y + row);
        // Shifted back by `left` so that one run offset indexes both rows. With 10 texels clipped
        // away and x = 0, offset 10 lands on the first canvas pixel.
        std::uint32_t* to = canvas.Row(y + row) + x - left;
        const std::uint32_t* from = texels + static_cast<std::ptrdiff_t>(sy + row) * size.x + src.x;
        for (std::uint32_t r = runs->rowStart[line]; r < runs->rowStart[line + 1]; ++r) {
            const VisibleRuns::Run& run = runs->runs[r];
            const int begin = std::max(run.begin, left), end = std::min(run.end, right);
            if (begin >= end) continue;
            if (plain && run.opaque) {
                std::memcpy(to + begin, from + begin, std::size_t(end - begin) * sizeof(std::uint32_t));
            } else {
                BlendRow(to + begin, from + begin, end - begin, additive, mod);
            }
        }
    }
    return true;
}

// Finds the stretches of each source row that are not fully transparent, counted from src.x. The
// first request for a picture returns null and the caller blends whole rows; the second scans, and
// later ones reuse the result. A new source rectangle or texel version restarts the count, so a
// sprite that changes its source at every draw is never scanned.
const Sprite::VisibleRuns* Sprite::RunsFor(const SDL_Rect& src) {
    VisibleRuns& v = visible_;
    const std::uint64_t version = texture_->TexelsVersion();
    if (v.version != version || !SDL_RectEquals(&v.src, &src)) {
        v.made = false;
        v.copies = 0;
        v.version = version;
        v.src = src;
    }
    if (v.made) return &v;
    // A picture copied once (a passing caption) is not worth the scan.
    if (++v.copies < 2) return nullptr;
    // Runs closer than this are blended as one: a short gap costs less to blend than a run to start.
    constexpr int kJoin = 32;
    const auto* texels = reinterpret_cast<const std::uint32_t*>(texture_->GetBits());
    const int pitch = texture_->GetSize().x;
    v.rowStart.clear();
    v.runs.clear();
    for (int row = 0; row < src.h; ++row) {
        v.rowStart.push_back(std::uint32_t(v.runs.size()));
        const std::uint32_t* line = texels + static_cast<std::ptrdiff_t>(src.y + row) * pitch + src.x;
        for (int i = 0; i < src.w;) {
            if ((line[i] >> 24) == 0) {
                ++i;
                continue;
            }
            int end = i + 1;
            // ANDing the alphas gives 255 only if every texel in the run has 255; a single 254
            // clears a bit and the run must be blended.
            std::uint32_t alphas = line[i] >> 24;
            while (end < src.w && (line[end] >> 24) != 0) alphas &= line[end++] >> 24;
            const bool opaque = alphas == 255;
            // The rowStart test makes sure the last run belongs to this row; without it, a run
            // could be joined to one from the row above. Within a row, a run ending at 40 and one
            // starting at 60 are 20 apart and become one.
            if (!v.runs.empty() && v.rowStart.back() < v.runs.size() && i - v.runs.back().end < kJoin) {
                // Joined across a gap of transparent texels: no longer a run to copy.
                v.runs.back().end = end;
                // Copying a joined run would write the gap's transparent texels over the canvas.
                v.runs.back().opaque = false;
            } else {
                v.runs.push_back({i, end, opaque});
            }
            i = end;
        }
    }
    // One entry past the last row, so that rowStart[line + 1] ends the runs of every row, the last
    // included.
    v.rowStart.push_back(std::uint32_t(v.runs.size()));
    v.made = true;
    return &v;
}

void Sprite::DrawGeometry(const Quad& corners) {
    SDL_Renderer* renderer = context_->Renderer();
    const Color& c = state_.colour;
    const SDL_Color colour{c.r, c.g, c.b, c.a};
    SDL_Texture* handle = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture_ != nullptr) {
        handle = texture_->Handle();
        const Point2D<int> size = texture_->GetSize();
        const Rect<float>& s = state_.src;
        u0 = s.x / float(size.x);
        v0 = s.y / float(size.y);
        u1 = (s.x + s.w) / float(size.x);
        v1 = (s.y + s.h) / float(size.y);
        SDL_SetTextureBlendMode(handle, BlendFor(blendMode_));
        SDL_SetTextureScaleMode(handle, state_.filter != 0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        // The sprite's colour travels in the vertices here, so the modulation an earlier DrawCopy
        // may have left on the texture is set back to neutral.
        SDL_SetTextureColorMod(handle, 255, 255, 255);
        SDL_SetTextureAlphaMod(handle, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, BlendFor(blendMode_));
    }
    const SDL_Vertex vertices[4] = {{corners[0], colour, {u0, v0}},
                                    {corners[1], colour, {u1, v0}},
                                    {corners[2], colour, {u1, v1}},
                                    {corners[3], colour, {u0, v1}}};
    // Two triangles sharing the diagonal from corner 0 to corner 2. They are also written out as
    // six plain vertices, the form the CPU rasterizer and the guard take.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_Vertex listed[6];
    for (int i = 0; i < 6; ++i) listed[i] = vertices[kIndices[i]];
    const Point2D<int> size = texture_ != nullptr ? texture_->GetSize() : Point2D<int>();
    // A blended picture on a surface canvas is drawn here, exactly as the renderer would draw it.
    if (handle != nullptr && blendMode_ != 2 && !texture_->IsTarget() && !texture_->IsLocked() &&
        texture_->GetBits() != nullptr && PlainGeometry(renderer, context_->Width(), context_->Height())) {
        const TriangleTexels texels{reinterpret_cast<const std::uint32_t*>(texture_->GetBits()), size.x, size.y};
        RenderContext::Pixels canvas;
        // The texels and triangles are checked before the canvas is asked for; if either step
        // declines, the quad continues to the renderer below.
        if (CanRasterOnCpu(texels, listed, 6) && context_->CanvasPixels(canvas)) {
            RasterTriangles(canvas, texels, listed, 6);
            return;
        }
    }
    // A quad the renderer cannot draw safely as it stands (a transform that is not a number, corners far off the
    // canvas) goes to it made safe.
    std::vector<SDL_Vertex> guarded;
    // True means the guarded list replaces the quad, and an empty list means there is nothing to
    // draw. Otherwise the original four vertices go out with their indices.
    if (GuardGeometry(listed, 6, size.x, size.y, guarded)) {
        if (!guarded.empty()) SDL_RenderGeometry(renderer, handle, guarded.data(), int(guarded.size()), nullptr, 0);
        return;
    }
    SDL_RenderGeometry(renderer, handle, vertices, 4, kIndices, 6);
}

}  // namespace Korvo::Engine
