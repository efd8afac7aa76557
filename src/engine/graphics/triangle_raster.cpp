#include "graphics/triangle_raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/pixel_blend.h"

namespace Korvo::Engine {

namespace {

struct Fixed {
    int x, y;
};

// (b - a) x (c - a).
inline int Cross(const Fixed& a, const Fixed& b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

// Whether the edge a -> b is a top or left edge for the winding.
inline bool TopLeft(const Fixed& a, const Fixed& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

constexpr float kLimit = 4096.0f;

bool InRange(float v, float low, float high) { return v >= low && v <= high; }  // false for NaN

bool RectanglePair(const SDL_Vertex* t) {
    // Six vertices on only two distinct x and two distinct y: two triangles that may make a rectangle.
    float xs[2] = {t[0].position.x, t[0].position.x}, ys[2] = {t[0].position.y, t[0].position.y};
    int nx = 1, ny = 1;
    for (int i = 1; i < 6; ++i) {
        const float x = t[i].position.x, y = t[i].position.y;
        if (x != xs[0] && (nx == 1 || x != xs[1])) {
            if (nx == 2) return false;
            xs[nx++] = x;
        }
        if (y != ys[0] && (ny == 1 || y != ys[1])) {
            if (ny == 2) return false;
            ys[ny++] = y;
        }
    }
    return true;
}

}  // namespace

bool PlainGeometry(SDL_Renderer* renderer, int width, int height) {
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    return !SDL_RenderIsClipEnabled(renderer) && scaleX == 1.0f && scaleY == 1.0f && viewport.x == 0 &&
           viewport.y == 0 && viewport.w == width && viewport.h == height;
}

bool CanRasterOnCpu(const TriangleTexels& texels, const SDL_Vertex* vertices, int count) {
    if (count % 3 != 0 || texels.data == nullptr || texels.width <= 0 || texels.height <= 0) return false;
    for (int i = 0; i < count; ++i) {
        const SDL_Vertex& v = vertices[i];
        if (!InRange(v.position.x, -kLimit, kLimit) || !InRange(v.position.y, -kLimit, kLimit) ||
            !InRange(v.tex_coord.x, 0.0f, 1.0f) || !InRange(v.tex_coord.y, 0.0f, 1.0f))
            return false;
    }
    // The renderer keeps texel coordinate x twice the area in 32 bits.
    const std::int64_t texelLimit = std::max(texels.width, texels.height);
    for (int t = 0; t < count; t += 3) {
        Fixed d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = {static_cast<int>(vertices[t + k].position.x) * 2, static_cast<int>(vertices[t + k].position.y) * 2};
        if (std::int64_t(std::abs(Cross(d[0], d[1], d[2].x, d[2].y))) * texelLimit > 0x7FFFFFFF) return false;
    }
    for (int t = 0; t + 6 <= count; t += 3)
        if (RectanglePair(vertices + t)) return false;
    return true;
}

namespace {

// One walk for both kinds of triangle: textured ones blended as a texture (`kTextured`), plain ones filled
// with their interpolated colour by the renderer's draw blend mode (`blend`).
// Only the rows [rowBegin, rowEnd) of the canvas are drawn: a band drawn this way is exactly that band of the
// whole drawing, every row being worked out from the triangle alone.
template <bool kTextured>
void Draw(const RenderContext::Pixels& canvas, const TriangleTexels& texels, const SDL_Vertex* vertices, int count,
          SDL_BlendMode blend, int rowBegin, int rowEnd) {
    for (int t = 0; t + 3 <= count; t += 3) {
        const SDL_Vertex* v = vertices + t;
        Fixed d[3], s[3] = {};
        for (int k = 0; k < 3; ++k) {
            if constexpr (kTextured)
                s[k] = {static_cast<int>(v[k].tex_coord.x * float(texels.width)),
                        static_cast<int>(v[k].tex_coord.y * float(texels.height))};
            d[k] = {static_cast<int>(v[k].position.x) * 2, static_cast<int>(v[k].position.y) * 2};
        }
        int area = Cross(d[0], d[1], d[2].x, d[2].y);
        if (area == 0) continue;
        // The pixel box of the half-pixel points, clipped to the canvas.
        const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
        const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
        int boxX = minX >> 1, boxY = minY >> 1;
        const int boxW = (maxX - minX) >> 1, boxH = (maxY - minY) >> 1;
        if (boxW <= 0 || boxH <= 0) continue;
        const int x1 = std::min(boxX + boxW, canvas.width), y1 = std::min({boxY + boxH, canvas.height, rowEnd});
        boxX = std::max(boxX, 0);
        boxY = std::max({boxY, 0, rowBegin});
        const int width = x1 - boxX, height = y1 - boxY;
        if (width <= 0 || height <= 0) continue;
        // Texel coordinates reach the largest one only up to one less.
        if constexpr (kTextured) {
            const int sMaxX = std::max({s[0].x, s[1].x, s[2].x}), sMinX = std::min({s[0].x, s[1].x, s[2].x});
            const int sMaxY = std::max({s[0].y, s[1].y, s[2].y}), sMinY = std::min({s[0].y, s[1].y, s[2].y});
            for (Fixed& p : s) {
                if (sMaxX > sMinX && p.x == sMaxX) --p.x;
                if (sMaxY > sMinY && p.y == sMaxY) --p.y;
            }
        }
        const SDL_Color c0 = v[0].color, c1 = v[1].color, c2 = v[2].color;
        const auto same = [](const SDL_Color& a, const SDL_Color& b) {
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        };
        const bool uniform = same(c0, c1) && same(c1, c2);
        const bool modColour = c0.r != 255 || c1.r != 255 || c2.r != 255 || c0.g != 255 || c1.g != 255 ||
                               c2.g != 255 || c0.b != 255 || c1.b != 255 || c2.b != 255;
        const bool modAlpha = c0.a != 255 || c1.a != 255 || c2.a != 255;
        // Interpolated factors are needed only where they vary and modulate: a factor of 255 at every vertex
        // is 255 everywhere inside. A plain triangle takes every channel from its vertices.
        const bool trackColour = !uniform && (modColour || !kTextured);
        const bool trackAlpha = !uniform && (modAlpha || !kTextured);
        // Grey vertices (a lit white material) give one factor for all three colours.
        const bool grey = kTextured && c0.r == c0.g && c0.g == c0.b && c1.r == c1.g && c1.g == c1.b &&
                          c2.r == c2.g && c2.g == c2.b;

        const bool clockwise = area > 0;
        area = std::abs(area);
        const int sign = clockwise ? 1 : -1;
        const int stepX0 = sign * ((d[1].y - d[2].y) * 2), stepY0 = sign * ((d[2].x - d[1].x) * 2);
        const int stepX1 = sign * ((d[2].y - d[0].y) * 2), stepY1 = sign * ((d[0].x - d[2].x) * 2);
        const int stepX2 = sign * ((d[0].y - d[1].y) * 2), stepY2 = sign * ((d[1].x - d[0].x) * 2);
        const int px = boxX * 2 + 1, py = boxY * 2 + 1;
        int row0 = sign * Cross(d[1], d[2], px, py);
        int row1 = sign * Cross(d[2], d[0], px, py);
        int row2 = sign * Cross(d[0], d[1], px, py);
        const int bias0 = TopLeft(d[1], d[2], clockwise) ? 0 : -1;
        const int bias1 = TopLeft(d[2], d[0], clockwise) ? 0 : -1;
        const int bias2 = TopLeft(d[0], d[1], clockwise) ? 0 : -1;
        const std::int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x;
        const std::int64_t s20y = s[0].y - s[2].y, s21y = s[1].y - s[2].y;
        const std::int64_t s2AreaX = std::int64_t(s[2].x) * area, s2AreaY = std::int64_t(s[2].y) * area;

        // Along a row every interpolated quantity n(x) / area grows by a constant n step, so it is carried as a
        // quotient and a remainder from the first pixel inside (n >= 0 inside, where truncation is floor).
        // n / area and n % area for 0 <= n < 2^53, by a multiplication and a correction (the double product
        // is within one of the quotient).
        const std::int64_t area64 = area;
        const double inverse = 1.0 / double(area);
        const auto divide = [area64, inverse](std::int64_t n, std::int64_t& q, std::int64_t& r) {
            q = static_cast<std::int64_t>(static_cast<double>(n) * inverse);
            r = n - q * area64;
            if (r < 0) {
                --q;
                r += area64;
            } else if (r >= area64) {
                ++q;
                r -= area64;
            }
        };
        // A step of n as a whole part and a remainder in [0, area), for any sign.
        struct Step {
            std::int64_t dq = 0, dr = 0;
        };
        const auto step = [area64](std::int64_t n) {
            Step out{n / area64, n % area64};
            if (out.dr < 0) {
                out.dr += area64;
                --out.dq;
            }
            return out;
        };
        struct Track {
            std::int64_t q = 0, r = 0;
            void Next(const Step& s, std::int64_t area) {
                q += s.dq;
                r += s.dr;
                if (r >= area) {
                    r -= area;
                    ++q;
                }
            }
        };
        const std::int64_t stepSx = std::int64_t(stepX0) * s20x + std::int64_t(stepX1) * s21x;
        const std::int64_t stepSy = std::int64_t(stepX0) * s20y + std::int64_t(stepX1) * s21y;
        const auto stepColour = [&](int a, int b, int c) {
            return std::int64_t(stepX0) * a + std::int64_t(stepX1) * b + std::int64_t(stepX2) * c;
        };
        Step sx, sy;
        if constexpr (kTextured) {
            sx = step(stepSx);
            sy = step(stepSy);
        }
        Step sr, sg, sb, sa;
        if (!uniform) {
            sr = step(stepColour(c0.r, c1.r, c2.r));
            sg = step(stepColour(c0.g, c1.g, c2.g));
            sb = step(stepColour(c0.b, c1.b, c2.b));
            sa = step(stepColour(c0.a, c1.a, c2.a));
        }
        for (int y = 0; y < height; ++y, row0 += stepY0, row1 += stepY1, row2 += stepY2) {
            // The pixels of this row inside all three edges: w + bias >= 0 with w = row + x * step.
            int first = 0, end = width;
            // (Edge values and steps stay far inside 32 bits: coordinates are within +-8192 half-pixels.)
            const auto edge = [&](int row, int bias, int step) {
                const int a = row + bias;
                if (step > 0) {
                    if (a < 0) first = std::max(first, (-a + step - 1) / step);
                } else if (step < 0) {
                    end = a < 0 ? 0 : std::min(end, a / -step + 1);
                } else if (a < 0) {
                    end = 0;
                }
            };
            edge(row0, bias0, stepX0);
            edge(row1, bias1, stepX1);
            edge(row2, bias2, stepX2);
            if (first >= end) continue;
            std::uint32_t* out = canvas.Row(boxY + y) + boxX;
            const std::int64_t w0 = row0 + std::int64_t(first) * stepX0, w1 = row1 + std::int64_t(first) * stepX1;
            const std::int64_t w2 = row2 + std::int64_t(first) * stepX2;
            Track tx, ty, tr, tg, tb, ta;
            if constexpr (kTextured) {
                divide(w0 * s20x + w1 * s21x + s2AreaX, tx.q, tx.r);
                divide(w0 * s20y + w1 * s21y + s2AreaY, ty.q, ty.r);
            }
            if (trackColour) {
                divide(w0 * c0.r + w1 * c1.r + w2 * c2.r, tr.q, tr.r);
                if (!grey) {
                    divide(w0 * c0.g + w1 * c1.g + w2 * c2.g, tg.q, tg.r);
                    divide(w0 * c0.b + w1 * c1.b + w2 * c2.b, tb.q, tb.r);
                }
            }
            if (trackAlpha) divide(w0 * c0.a + w1 * c1.a + w2 * c2.a, ta.q, ta.r);
            if constexpr (!kTextured) {
                // The renderer fills the triangle into a scratch picture of the colour and, unless the blend
                // mode is none, blits it onto the target by that mode.
                const std::uint32_t flat = (std::uint32_t(c0.a) << 24) | (std::uint32_t(c0.r) << 16) |
                                           (std::uint32_t(c0.g) << 8) | c0.b;
                if (uniform && blend == SDL_BLENDMODE_NONE) {
                    std::fill(out + first, out + end, flat);
                    continue;
                }
                for (int x = first; x < end; ++x) {
                    std::uint32_t colour = flat;
                    if (!uniform) {
                        colour = (std::uint32_t(ta.q) << 24) | (std::uint32_t(tr.q) << 16) |
                                 (std::uint32_t(tg.q) << 8) | std::uint32_t(tb.q);
                        tr.Next(sr, area64);
                        tg.Next(sg, area64);
                        tb.Next(sb, area64);
                        ta.Next(sa, area64);
                    }
                    out[x] = blend == SDL_BLENDMODE_NONE ? colour
                                                         : BlendPixel(out[x], colour, blend == SDL_BLENDMODE_ADD, {});
                }
                continue;
            }
            for (int x = first; x < end; ++x) {
                const std::uint32_t sp = texels.data[static_cast<std::ptrdiff_t>(ty.q) * texels.width + tx.q];
                tx.Next(sx, area64);
                ty.Next(sy, area64);
                std::uint32_t alpha = sp >> 24, red = (sp >> 16) & 0xFF, green = (sp >> 8) & 0xFF, blue = sp & 0xFF;
                std::uint32_t mr = c0.r, mg = c0.g, mb = c0.b, ma = c0.a;
                if (trackColour && grey) {
                    mr = mg = mb = std::uint32_t(tr.q);
                    tr.Next(sr, area64);
                } else if (trackColour) {
                    mr = std::uint32_t(tr.q);
                    mg = std::uint32_t(tg.q);
                    mb = std::uint32_t(tb.q);
                    tr.Next(sr, area64);
                    tg.Next(sg, area64);
                    tb.Next(sb, area64);
                }
                if (trackAlpha) {
                    ma = std::uint32_t(ta.q);
                    ta.Next(sa, area64);
                }
                if (modColour) {
                    red = red * mr / 255;
                    green = green * mg / 255;
                    blue = blue * mb / 255;
                }
                if (modAlpha) alpha = alpha * ma / 255;
                if (alpha == 0) continue;  // leaves the target as it is
                if (alpha == 255) {       // covers it
                    out[x] = 0xFF000000u | (red << 16) | (green << 8) | blue;
                    continue;
                }
                red = red * alpha / 255;
                green = green * alpha / 255;
                blue = blue * alpha / 255;
                const std::uint32_t dp = out[x];
                const std::uint32_t rest = 255 - alpha;
                const std::uint32_t da = alpha + rest * (dp >> 24) / 255;
                const std::uint32_t dr = red + rest * ((dp >> 16) & 0xFF) / 255;
                const std::uint32_t dg = green + rest * ((dp >> 8) & 0xFF) / 255;
                const std::uint32_t db = blue + rest * (dp & 0xFF) / 255;
                out[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
            }
        }
    }
}

}  // namespace

void RasterTriangles(const RenderContext::Pixels& canvas, const TriangleTexels& texels, const SDL_Vertex* vertices,
                     int count) {
    Draw<true>(canvas, texels, vertices, count, SDL_BLENDMODE_BLEND, 0, canvas.height);
}

bool CanFillOnCpu(const SDL_Vertex* vertices, int count, SDL_BlendMode blend) {
    if (count % 3 != 0 ||
        (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD))
        return false;
    for (int i = 0; i < count; ++i)
        if (!InRange(vertices[i].position.x, -kLimit, kLimit) || !InRange(vertices[i].position.y, -kLimit, kLimit))
            return false;
    for (int t = 0; t + 6 <= count; t += 3)
        if (RectanglePair(vertices + t)) return false;
    return true;
}

void FillTriangles(const RenderContext::Pixels& canvas, const SDL_Vertex* vertices, int count, SDL_BlendMode blend) {
    Draw<false>(canvas, TriangleTexels{}, vertices, count, blend, 0, canvas.height);
}

namespace {

void DrawBand(const RenderContext::Pixels& canvas, const RasterJob* jobs, int count, int rowBegin, int rowEnd) {
    for (int j = 0; j < count; ++j) {
        const RasterJob& job = jobs[j];
        if (job.texels.data)
            Draw<true>(canvas, job.texels, job.vertices, job.count, SDL_BLENDMODE_BLEND, rowBegin, rowEnd);
        else
            Draw<false>(canvas, job.texels, job.vertices, job.count, job.blend, rowBegin, rowEnd);
    }
}

// Worker threads that each draw one horizontal band of the canvas while the calling thread draws the first.
class BandWorkers {
public:
    explicit BandWorkers(int threads) {
        for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { Work(i); });
    }
    ~BandWorkers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        start_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }
    int Bands() const { return int(workers_.size()) + 1; }

    void Run(const RenderContext::Pixels& canvas, const RasterJob* jobs, int count) {
        {
            std::lock_guard lock(mutex_);
            canvas_ = canvas;
            jobs_ = jobs;
            count_ = count;
            busy_ = int(workers_.size());
            ++generation_;
        }
        start_.notify_all();
        DrawBand(canvas, jobs, count, 0, BandEnd(0));
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    int BandEnd(int band) const { return int(std::int64_t(canvas_.height) * (band + 1) / Bands()); }

    void Work(int band) {
        unsigned seen = 0;
        for (;;) {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            lock.unlock();
            DrawBand(canvas_, jobs_, count_, BandEnd(band - 1), BandEnd(band));
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    unsigned generation_ = 0;
    int busy_ = 0;
    bool stop_ = false;
    RenderContext::Pixels canvas_;
    const RasterJob* jobs_ = nullptr;
    int count_ = 0;
};

int ForcedBandThreads() {
    if (const char* forced = std::getenv("KORVO_RASTER_THREADS"); forced && *forced)
        return std::clamp(std::atoi(forced), 1, 16);
    return 0;
}

int DefaultBandThreads() {
    if (const int forced = ForcedBandThreads()) return forced;
    return std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
}

std::atomic<int> g_bandThreads{0};

// Below this many triangles a list is drawn on the calling thread: waking the workers would cost more.
constexpr int kBandedTriangles = 512;

}  // namespace

int RasterBands() {
    int threads = g_bandThreads.load(std::memory_order_relaxed);
    if (threads == 0) {
        threads = DefaultBandThreads();
        g_bandThreads.store(threads, std::memory_order_relaxed);
    }
    return threads;
}

void SetRasterBands(int threads) {
    if (ForcedBandThreads() == 0) g_bandThreads.store(std::clamp(threads, 1, 16), std::memory_order_relaxed);
}

void DrawJobs(const RenderContext::Pixels& canvas, const RasterJob* jobs, int count) {
    int triangles = 0;
    for (int j = 0; j < count; ++j) triangles += jobs[j].count / 3;
    const int bands = RasterBands();
    if (bands <= 1 || triangles < kBandedTriangles || canvas.height < 2 * bands) {
        DrawBand(canvas, jobs, count, 0, canvas.height);
        return;
    }
    // Drawing happens on the render thread only; the pool follows a change of the thread count.
    static std::unique_ptr<BandWorkers> workers;
    if (!workers || workers->Bands() != bands) workers = std::make_unique<BandWorkers>(bands);
    workers->Run(canvas, jobs, count);
}

}  // namespace Korvo::Engine
