#include "graphics/mask_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "graphics/pixel_blend.h"

namespace Korvo::Engine {

QuadPlacement QuadPlacement::FromMatrix(const Matrix4x4& world, float w, float h, const Point2D<float>& origin) {
    QuadPlacement q;
    q.a = world.m[0][0];
    q.b = world.m[0][1];
    q.c = world.m[1][0];
    q.d = world.m[1][1];
    q.tx = world.m[3][0];
    q.ty = world.m[3][1];
    q.ox = origin.x * w;
    q.oy = origin.y * h;
    q.w = w;
    q.h = h;
    return q;
}

QuadPlacement QuadPlacement::At(const Point2D<int>& p, float w, float h) {
    QuadPlacement q;
    q.tx = float(p.x);
    q.ty = float(p.y);
    q.w = w;
    q.h = h;
    return q;
}

bool QuadPlacement::ToLocal(float x, float y, float& u, float& v) const {
    if (a == 1.0f && b == 0.0f && c == 0.0f && d == 1.0f) {
        // The general formula below with A = I, without its multiplications and divisions by 1 and 0: the
        // same float result (the sign of a zero aside, which nothing after this can tell).
        u = (x - tx - ox) + ox;
        v = (y - ty - oy) + oy;
        return true;
    }
    const float det = a * d - b * c;
    if (det == 0.0f) return false;
    // Screen = (L - O) A + T + O, so L = (screen - T - O) A^-1 + O.
    const float px = x - tx - ox, py = y - ty - oy;
    u = (px * d - py * c) / det + ox;
    v = (-px * b + py * a) / det + oy;
    return true;
}

void QuadPlacement::Bounds(float& left, float& top, float& right, float& bottom) const {
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
        const float lx = corners[i][0] - ox, ly = corners[i][1] - oy;
        const float x = lx * a + ly * c + tx + ox, y = lx * b + ly * d + ty + oy;
        if (i == 0) {
            left = right = x;
            top = bottom = y;
        } else {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
}

namespace {
// clamp(floor(f), 0, last) without a call to floorf.
inline int FloorClamp(float f, int last) {
    if (!(f >= 0.0f)) return 0;  // negative or NaN
    if (f >= float(last)) return last;
    return static_cast<int>(f);  // truncation is floor for f >= 0
}
}  // namespace

void TexelSource::Sample(float u, float v, std::uint8_t out[4]) const {
    if (bits == nullptr || width <= 0 || height <= 0) {
        out[0] = out[1] = out[2] = out[3] = 255;
        return;
    }
    const int tx = FloorClamp(srcX + u, width - 1);
    const int ty = FloorClamp(srcY + v, height - 1);
    const std::uint8_t* texel = bits + static_cast<std::size_t>(ty) * pitch + static_cast<std::size_t>(tx) * 4;
    std::copy(texel, texel + 4, out);
}

TexelLock::TexelLock(Texture* texture, const Rect<float>& src) : texture_(texture) {
    source_.srcX = src.x;
    source_.srcY = src.y;
    if (texture_ == nullptr) {
        ok_ = true;  // untextured: opaque white
        return;
    }
    if (texture_->Handle() == nullptr) return;
    // Pictures keep their CPU copy; a render target is read back when it changed since the last read.
    const Point2D<int> size = texture_->GetSize();
    source_.bits = texture_->Texels();
    source_.pitch = texture_->GetPitch();
    source_.width = size.x;
    source_.height = size.y;
    ok_ = source_.bits != nullptr;
}

TexelLock::~TexelLock() = default;

MaskSprite::MaskSprite(const std::shared_ptr<RenderContext>& context, Texture* texture)
    : context_(context), texture_(texture) {
    if (texture_ != nullptr) texture_->AddRef();
}

MaskSprite::~MaskSprite() {
    lock_.reset();
    if (mask_ != nullptr) mask_->Release();
    if (texture_ != nullptr) texture_->Release();
}

MaskSprite* AsMaskSprite(IMaskSprite* mask) { return dynamic_cast<MaskSprite*>(mask); }

void ReplaceMask(MaskSprite*& held, IMaskSprite* next) {
    MaskSprite* own = AsMaskSprite(next);
    if (next != nullptr && own == nullptr) {
        std::fprintf(stderr, "graphics: SetMask: the mask does not come from this device; no mask\n");
    }
    if (own != nullptr) own->AddRef();
    if (held != nullptr) held->Release();
    held = own;
}

void MaskSprite::Begin() {
    pending_ = state_;
    open_ = true;
}

void MaskSprite::End() {
    if (!open_) return;
    state_ = pending_;
    open_ = false;
}

void MaskSprite::Draw() { End(); }

void MaskSprite::SetTransform(const Matrix4x4& world, const Rect<float>& src, const Color& colour) {
    State& s = Editing();
    s.placed = true;
    s.world = world;
    s.src = src;
    s.colour = colour;
}

void MaskSprite::SetTransformColor(const Matrix4x4& world, const Color& colour) {
    const Point2D<int> size = texture_ != nullptr ? texture_->GetSize() : Point2D<int>(1, 1);
    SetTransform(world, Rect<float>(0.0f, 0.0f, float(size.x), float(size.y)), colour);
}

void MaskSprite::SetOrigin(const Point2D<float>& origin) { origin_ = origin; }

void MaskSprite::SetMask(IMaskSprite* mask) {
    MaskSprite* own = AsMaskSprite(mask);
    for (MaskSprite* m = own; m != nullptr; m = m->mask_) {
        if (m == this) {
            std::fprintf(stderr, "graphics: SetMask: a mask cannot clip itself; no mask\n");
            ReplaceMask(mask_, nullptr);
            return;
        }
    }
    ReplaceMask(mask_, mask);
}

bool MaskSprite::Bounds(float& left, float& top, float& right, float& bottom) const {
    if (!state_.placed) return false;
    QuadPlacement::FromMatrix(state_.world, state_.src.w, state_.src.h, origin_).Bounds(left, top, right, bottom);
    return true;
}

bool MaskSprite::BeginSampling() {
    if (!state_.placed || state_.colour.a == 0 || state_.src.w <= 0.0f || state_.src.h <= 0.0f) return false;
    placement_ = QuadPlacement::FromMatrix(state_.world, state_.src.w, state_.src.h, origin_);
    lock_ = std::make_unique<TexelLock>(texture_, state_.src);
    if (!lock_->Ok()) {
        lock_.reset();
        return false;
    }
    if (mask_ != nullptr && !mask_->BeginSampling()) {
        lock_.reset();
        return false;
    }
    for (int alpha = 0; alpha < 256; ++alpha)
        coverage_[alpha] = float(alpha) / 255.0f * float(state_.colour.a) / 255.0f;
    columnsCount_ = -1;
    return true;
}

void MaskSprite::EndSampling() {
    if (mask_ != nullptr) mask_->EndSampling();
    lock_.reset();
}

float MaskSprite::Coverage(float x, float y) const {
    if (!lock_) return 0.0f;
    float u = 0, v = 0;
    if (!placement_.ToLocal(x, y, u, v)) return 0.0f;
    if (u < 0.0f || v < 0.0f || u >= placement_.w || v >= placement_.h) return 0.0f;
    std::uint8_t texel[4];
    lock_->Source().Sample(u, v, texel);
    float coverage = coverage_[texel[3]];
    if (mask_ != nullptr && coverage > 0.0f) coverage *= mask_->Coverage(x, y);
    return coverage;
}

void MaskSprite::AlphaRow(int x0, float y, int count, std::uint8_t* out) {
    if (!lock_ || count <= 0) {
        std::fill(out, out + std::max(count, 0), std::uint8_t{0});
        return;
    }
    const QuadPlacement& q = placement_;
    const TexelSource& source = lock_->Source();
    const bool sampled = source.bits != nullptr && source.width > 0 && source.height > 0;
    if (q.a != 1.0f || q.b != 0.0f || q.c != 0.0f || q.d != 1.0f) {
        for (int i = 0; i < count; ++i) {
            float u = 0, v = 0;
            if (!q.ToLocal(float(x0 + i) + 0.5f, y, u, v) || u < 0.0f || v < 0.0f || u >= q.w || v >= q.h) {
                out[i] = 0;
                continue;
            }
            std::uint8_t texel[4];
            source.Sample(u, v, texel);
            out[i] = texel[3];
        }
        return;
    }
    // Without a turn v is the row's and u the column's (QuadPlacement::ToLocal's arithmetic, hoisted): the
    // columns are worked out once for all the rows of a drawing.
    const float v = (y - q.ty - q.oy) + q.oy;
    if (v < 0.0f || v >= q.h) {
        std::fill(out, out + count, std::uint8_t{0});
        return;
    }
    if (columnsCount_ != count || columnsX0_ != x0) {
        columns_.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const float u = ((float(x0 + i) + 0.5f) - q.tx - q.ox) + q.ox;
            columns_[static_cast<std::size_t>(i)] =
                u < 0.0f || u >= q.w ? -1 : sampled ? FloorClamp(source.srcX + u, source.width - 1) * 4 + 3 : 0;
        }
        columnsX0_ = x0;
        columnsCount_ = count;
    }
    const std::int32_t* columns = columns_.data();
    if (!sampled) {
        for (int i = 0; i < count; ++i) out[i] = columns[i] < 0 ? 0 : 255;
        return;
    }
    const std::uint8_t* row =
        source.bits + static_cast<std::size_t>(FloorClamp(source.srcY + v, source.height - 1)) * source.pitch;
    for (int i = 0; i < count; ++i) out[i] = columns[i] < 0 ? 0 : row[columns[i]];
}

void MaskSprite::CoverageRow(int x0, float y, int count, float* out) {
    alphas_.resize(static_cast<std::size_t>(std::max(count, 0)));
    AlphaRow(x0, y, count, alphas_.data());
    for (int i = 0; i < count; ++i) out[i] = coverage_[alphas_[static_cast<std::size_t>(i)]];
    if (mask_ == nullptr) return;
    // Coverage(x, y) multiplies by the next mask's only where it has some; 0 times a coverage is 0 anyway.
    next_.resize(static_cast<std::size_t>(std::max(count, 0)));
    mask_->CoverageRow(x0, y, count, next_.data());
    for (int i = 0; i < count; ++i)
        if (out[i] > 0.0f) out[i] *= next_[static_cast<std::size_t>(i)];
}

namespace {

SDL_BlendMode BlendFor(int mode) { return mode == 2 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// The pixel masked drawing makes of a texel: its colour times the tint's, its alpha
// (texel alpha x tint alpha / 255) x the mask's coverage, rounded. Under a mask without a mask of its own the
// coverage is one of 256 (by the mask texel's alpha): the alphas for each are a table, made the first time a
// drawing meets that mask alpha, so that a pixel costs no float arithmetic.
class MaskedShade {
public:
    void Prepare(const Color& tint, const float* coverageOf) {
        tinted_ = (tint.r & tint.g & tint.b) != 255;
        for (int t = 0; t < 256; ++t) {
            r_[t] = static_cast<std::uint8_t>(t * tint.r / 255);
            g_[t] = static_cast<std::uint8_t>(t * tint.g / 255);
            b_[t] = static_cast<std::uint8_t>(t * tint.b / 255);
            alpha_[t] = float(t * tint.a) / 255.0f;
        }
        coverageOf_ = coverageOf;
        std::fill(std::begin(made_), std::end(made_), false);
    }
    // The pixel's alpha for a texel alpha under a coverage.
    std::uint8_t Alpha(std::uint8_t texelAlpha, float covered) const {
        return static_cast<std::uint8_t>(alpha_[texelAlpha] * covered + 0.5f);
    }
    // The pixel's alpha by texel alpha under a mask texel of alpha `maskAlpha` (a mask without a mask).
    const std::uint8_t* AlphasUnder(std::uint8_t maskAlpha) {
        std::uint8_t* alphas = alphasUnder_[maskAlpha];
        if (!made_[maskAlpha]) {
            const float covered = coverageOf_[maskAlpha];
            for (int t = 0; t < 256; ++t) alphas[t] = Alpha(static_cast<std::uint8_t>(t), covered);
            made_[maskAlpha] = true;
        }
        return alphas;
    }
    // Makes the tables for every mask alpha of a row.
    void MakeTables(const std::uint8_t* maskAlphas, int count) {
        for (int i = 0; i < count; ++i)
            if (!made_[maskAlphas[i]]) AlphasUnder(maskAlphas[i]);
    }
    bool Tinted() const { return tinted_; }
    // The alphas under a mask alpha whose table is made.
    const std::uint8_t* MadeAlphasUnder(std::uint8_t maskAlpha) const { return alphasUnder_[maskAlpha]; }
    // The pixel's colour (B, G, R of the texel), without its alpha.
    std::uint32_t Colour(const std::uint8_t* texel) const { return tinted_ ? TintedColour(texel) : PlainColour(texel); }
    static std::uint32_t PlainColour(const std::uint8_t* texel) {
        return std::uint32_t(texel[2]) << 16 | std::uint32_t(texel[1]) << 8 | texel[0];
    }
    std::uint32_t TintedColour(const std::uint8_t* texel) const {
        return std::uint32_t(r_[texel[2]]) << 16 | std::uint32_t(g_[texel[1]]) << 8 | b_[texel[0]];
    }

private:
    bool tinted_ = false;
    std::uint8_t r_[256] = {}, g_[256] = {}, b_[256] = {};
    float alpha_[256] = {};
    const float* coverageOf_ = nullptr;
    bool made_[256] = {};
    std::uint8_t alphasUnder_[256][256] = {};
};

constexpr std::uint8_t kWhiteTexel[4] = {255, 255, 255, 255};

}  // namespace

void DrawMasked(RenderContext& context, const QuadPlacement& quad, const TexelSource& texels, const Color& tint,
                int blendMode, MaskSprite& mask) {
    if (!context.IsOpen() || tint.a == 0) return;
    float left = 0, top = 0, right = 0, bottom = 0;
    quad.Bounds(left, top, right, bottom);
    float mleft = 0, mtop = 0, mright = 0, mbottom = 0;
    if (!mask.Bounds(mleft, mtop, mright, mbottom)) return;
    // A placement that is not a number (of the picture or of its mask) draws nothing.
    for (const float bound : {left, top, right, bottom, mleft, mtop, mright, mbottom})
        if (!std::isfinite(bound)) return;
    // Whole pixels whose centres can lie inside both the quad and the mask, on the screen (bounds far off it
    // are brought to its edges before they are counted in pixels).
    const float width = float(context.Width()), height = float(context.Height());
    const int x0 = static_cast<int>(std::floor(std::clamp(std::max(left, mleft), 0.0f, width)));
    const int y0 = static_cast<int>(std::floor(std::clamp(std::max(top, mtop), 0.0f, height)));
    const int x1 = static_cast<int>(std::ceil(std::clamp(std::min(right, mright), 0.0f, width)));
    const int y1 = static_cast<int>(std::ceil(std::clamp(std::min(bottom, mbottom), 0.0f, height)));
    if (x1 <= x0 || y1 <= y0) return;
    if (!mask.BeginSampling()) return;
    const int w = x1 - x0, h = y1 - y0;
    // On a surface canvas each row is blended straight into the frame; otherwise the rows make a picture
    // that the renderer draws. Either way the blend is the renderer's own (see pixel_blend.h).
    RenderContext::Pixels canvas;
    const bool direct = context.CanvasPixels(canvas);
    static thread_local std::vector<std::uint32_t> buffer;
    buffer.assign(direct ? static_cast<std::size_t>(w) : static_cast<std::size_t>(w) * h, 0u);
    const bool additive = blendMode == 2;
    // A mask with a mask of its own gives its coverage as floats, any other the alphas of its texels.
    const bool chained = mask.HasOwnMask();
    static thread_local MaskedShade shade;
    shade.Prepare(tint, mask.CoverageOf());
    static thread_local std::vector<float> coverage;
    static thread_local std::vector<std::uint8_t> maskAlphas;
    if (chained) {
        coverage.resize(static_cast<std::size_t>(w));
    } else {
        maskAlphas.resize(static_cast<std::size_t>(w));
    }
    const bool sampled = texels.bits != nullptr && texels.width > 0 && texels.height > 0;
    // For a quad without a turn, v and the texel row are the row's, u and the texel column the column's (the
    // float arithmetic of QuadPlacement::ToLocal, hoisted): the columns inside the quad are [first, end) of
    // the box, each with its texel's offset in a texel row.
    const bool plain = quad.a == 1.0f && quad.b == 0.0f && quad.c == 0.0f && quad.d == 1.0f;
    static thread_local std::vector<std::int32_t> columns;
    int firstColumn = 0, endColumn = w;
    if (plain) {
        columns.resize(static_cast<std::size_t>(w));
        firstColumn = w, endColumn = 0;
        for (int x = 0; x < w; ++x) {
            const float u = ((float(x0 + x) + 0.5f) - quad.tx - quad.ox) + quad.ox;
            if (u < 0.0f || u >= quad.w) continue;
            firstColumn = std::min(firstColumn, x);
            endColumn = x + 1;
            columns[static_cast<std::size_t>(x)] = sampled ? FloorClamp(texels.srcX + u, texels.width - 1) * 4 : 0;
        }
    }
    // For a turned quad, the inverse of its placement (none: nothing is drawn), and the local point under each
    // pixel of a row (QuadPlacement::ToLocal's arithmetic, in a loop the compiler can run in vectors).
    const float det = quad.a * quad.d - quad.b * quad.c;
    if (!plain && det == 0.0f) firstColumn = endColumn = 0;
    static thread_local std::vector<float> us, vs;
    if (!plain) {
        us.resize(static_cast<std::size_t>(w));
        vs.resize(static_cast<std::size_t>(w));
    }
    bool any = false;
    for (int y = 0; y < h && firstColumn < endColumn; ++y) {
        std::uint32_t* row = direct ? buffer.data() : buffer.data() + static_cast<std::size_t>(y) * w;
        const float sy = float(y0 + y) + 0.5f;
        const std::uint8_t* texelRow = kWhiteTexel;
        if (plain) {
            const float v = (sy - quad.ty - quad.oy) + quad.oy;
            if (v < 0.0f || v >= quad.h) continue;
            if (sampled)
                texelRow = texels.bits +
                           static_cast<std::size_t>(FloorClamp(texels.srcY + v, texels.height - 1)) * texels.pitch;
        }
        if (chained) {
            mask.CoverageRow(x0, sy, w, coverage.data());
        } else {
            mask.AlphaRow(x0, sy, w, maskAlphas.data());
        }
        int first = w, last = -1;
        if (plain && !chained) {
            // Every pixel of the quad's columns, without a branch: where the mask or the texel is transparent
            // the alpha is 0, which draws nothing.
            const std::uint8_t* alphaOf = maskAlphas.data();
            const std::int32_t* columnOf = columns.data();
            shade.MakeTables(alphaOf + firstColumn, endColumn - firstColumn);
            std::uint32_t drawn = 0;
            const auto fill = [&](auto tinted) {
                for (int x = firstColumn; x < endColumn; ++x) {
                    const std::uint8_t* texel = texelRow + columnOf[x];
                    const std::uint32_t alpha = shade.MadeAlphasUnder(alphaOf[x])[texel[3]];
                    const std::uint32_t colour = tinted ? shade.TintedColour(texel) : MaskedShade::PlainColour(texel);
                    row[x] = alpha << 24 | colour;
                    drawn |= alpha;
                }
            };
            if (shade.Tinted()) {
                fill(std::true_type{});
            } else {
                fill(std::false_type{});
            }
            if (drawn != 0) first = firstColumn, last = endColumn - 1;
        } else {
            if (!plain) {
                const float py = sy - quad.ty - quad.oy;
                float* u = us.data();
                float* v = vs.data();
                for (int x = 0; x < w; ++x) {
                    const float px = (float(x0 + x) + 0.5f) - quad.tx - quad.ox;
                    u[x] = (px * quad.d - py * quad.c) / det + quad.ox;
                    v[x] = (-px * quad.b + py * quad.a) / det + quad.oy;
                }
            }
            int lastMaskAlpha = -1;
            const std::uint8_t* alphas = nullptr;
            for (int x = firstColumn; x < endColumn; ++x) {
                std::uint8_t maskAlpha = 0;
                float covered = 0.0f;
                if (chained) {
                    covered = coverage[static_cast<std::size_t>(x)];
                    if (covered <= 0.0f) continue;
                } else {
                    maskAlpha = maskAlphas[static_cast<std::size_t>(x)];
                    if (maskAlpha == 0) continue;  // a coverage of 0
                }
                const std::uint8_t* texel = texelRow;
                if (plain) {
                    texel += columns[static_cast<std::size_t>(x)];
                } else {
                    const float u = us[static_cast<std::size_t>(x)], v = vs[static_cast<std::size_t>(x)];
                    if (u < 0.0f || v < 0.0f || u >= quad.w || v >= quad.h) continue;
                    if (sampled) {
                        texel = texels.bits +
                                static_cast<std::size_t>(FloorClamp(texels.srcY + v, texels.height - 1)) *
                                    texels.pitch +
                                static_cast<std::size_t>(FloorClamp(texels.srcX + u, texels.width - 1)) * 4;
                    }
                }
                if (texel[3] == 0) continue;  // transparent whatever the mask says
                std::uint8_t a = 0;
                if (chained) {
                    a = shade.Alpha(texel[3], covered);
                } else {
                    if (maskAlpha != lastMaskAlpha) {
                        alphas = shade.AlphasUnder(maskAlpha);
                        lastMaskAlpha = maskAlpha;
                    }
                    a = alphas[texel[3]];
                }
                if (a == 0) continue;  // draws nothing in either blend
                row[x] = std::uint32_t(a) << 24 | shade.Colour(texel);
                first = std::min(first, x);
                last = x;
            }
        }
        if (last < first) continue;
        any = true;
        if (direct) {
            BlendRow(canvas.Row(y0 + y) + x0 + first, row + first, last - first + 1, additive, Modulation{});
            std::fill(row + first, row + last + 1, 0u);
        }
    }
    mask.EndSampling();
    if (direct || !any) return;
    SDL_Renderer* renderer = context.Renderer();
    SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (picture == nullptr) {
        std::fprintf(stderr, "graphics: cannot draw a masked picture: %s\n", SDL_GetError());
        return;
    }
    SDL_UpdateTexture(picture, nullptr, buffer.data(), w * 4);
    SDL_SetTextureBlendMode(picture, BlendFor(blendMode));
    const SDL_Rect dst{x0, y0, w, h};
    SDL_RenderCopy(renderer, picture, nullptr, &dst);
    SDL_DestroyTexture(picture);
}

}  // namespace Korvo::Engine
