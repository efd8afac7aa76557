/*
 * Passes a triangle list through in its own order, changing only the triangles that the renderer
 * cannot take. GuardGeometry scans for the first such triangle and copies nothing if there is
 * none; otherwise it copies the good ones and sends the others through Guard. There Add clips a
 * triangle to the square of allowed positions, Split halves it until its texel arithmetic fits,
 * and Emit adjusts texture coordinates and appends the three vertices to the caller's vector.
 */
#include "graphics/geometry_guard.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Korvo::Engine {

namespace {

// A triangle is split in two at most this many times over (each split halves its area; a triangle within the
// limit needs some ten halvings at most even with the largest textures).
constexpr int kMostSplits = 20;

bool Finite(const SDL_Vertex& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
           std::isfinite(v.tex_coord.y);
}

bool Placed(const SDL_Vertex& v) {
    return std::fabs(v.position.x) <= kGeometryLimit && std::fabs(v.position.y) <= kGeometryLimit;
}

// Twice the triangle's area in the renderer's doubled whole-pixel coordinates (its texel arithmetic multiplies
// texel coordinates by it); for positions within the limit.
std::int64_t RendererArea(const SDL_Vertex* t) {
    // 64 bits are needed because the caller multiplies the result by a texture side. The
    // conversion to int is defined only for finite positions in range, so Finite and Placed must
    // have passed first.
    std::int64_t d[3][2];
    for (int k = 0; k < 3; ++k) {
        d[k][0] = std::int64_t(static_cast<int>(t[k].position.x)) * 2;
        d[k][1] = std::int64_t(static_cast<int>(t[k].position.y)) * 2;
    }
    return std::llabs((d[1][0] - d[0][0]) * (d[2][1] - d[0][1]) - (d[1][1] - d[0][1]) * (d[2][0] - d[0][0]));
}

bool TexelsFit(const SDL_Vertex* t, int texWidth, int texHeight) {
    // For example, legs of 1000 by 1000 pixels give 2000 * 2000 = 4,000,000. Times 512 texels that
    // is 2,048,000,000 and fits; times 1024 it does not, but each half after one split gives
    // 2,000,000 * 1024, which fits again.
    return RendererArea(t) * std::max(texWidth, texHeight) <= INT_MAX;
}

// A vertex with its colour in floats, so that a corner cut several times is not rounded to 8 bits
// at each cut.
struct Corner {
    float x, y, r, g, b, a, u, v;
};

Corner CornerOf(const SDL_Vertex& v) {
    return {v.position.x, v.position.y, float(v.color.r), float(v.color.g), float(v.color.b), float(v.color.a),
            v.tex_coord.x, v.tex_coord.y};
}

// Clamping comes before the rounding half is added: 255 becomes 255.5 and truncates to 255 instead
// of wrapping to 0.
Uint8 Channel(float c) { return Uint8(std::clamp(c, 0.0f, 255.0f) + 0.5f); }

SDL_Vertex VertexOf(const Corner& c) {
    return {{c.x, c.y}, {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}, {c.u, c.v}};
}

// Position, colour and texture coordinate all move by the same t, so the picture stays in place on
// the part that is left.
Corner Between(const Corner& p, const Corner& q, float t) {
    const auto at = [t](float a, float b) { return a + (b - a) * t; };
    return {at(p.x, q.x), at(p.y, q.y), at(p.r, q.r), at(p.g, q.g),
            at(p.b, q.b), at(p.a, q.a), at(p.u, q.u), at(p.v, q.v)};
}

class Guard {
public:
    Guard(int texWidth, int texHeight, std::vector<SDL_Vertex>& out)
        : texWidth_(texWidth), texHeight_(texHeight), out_(out) {}

    void Add(const SDL_Vertex* t) {
        if (!Finite(t[0]) || !Finite(t[1]) || !Finite(t[2])) return;
        if (Placed(t[0]) && Placed(t[1]) && Placed(t[2])) {
            Split(t[0], t[1], t[2], 0);
            return;
        }
        // Cut back to the square within the limit; the part left is a convex polygon, laid down as a fan.
        std::array<Corner, 3 + 4> polygon{}, next{};
        for (int k = 0; k < 3; ++k) polygon[std::size_t(k)] = CornerOf(t[k]);
        // Cutting a convex polygon along one line adds at most one corner, so three corners and
        // four cuts never need more than the seven places.
        int corners = 3;
        // The edges are taken in the order low x, high x, low y, high y. Fewer than three corners
        // left means that the triangle lies outside, and nothing is laid down.
        for (int edge = 0; edge < 4 && corners >= 3; ++edge) {
            const bool alongX = edge < 2;
            const float bound = edge % 2 == 0 ? -kGeometryLimit : kGeometryLimit;
            // >= 0 inside the edge.
            const auto inside = [&](const Corner& c) {
                const float p = alongX ? c.x : c.y;
                return edge % 2 == 0 ? p - bound : bound - p;
            };
            int kept = 0;
            for (int k = 0; k < corners; ++k) {
                const Corner& from = polygon[std::size_t(k)];
                const Corner& to = polygon[std::size_t((k + 1) % corners)];
                const float dFrom = inside(from), dTo = inside(to);
                if (dFrom >= 0.0f) next[std::size_t(kept++)] = from;
                if ((dFrom >= 0.0f) != (dTo >= 0.0f)) {
                    // The two distances lie on different sides of zero, so the divisor is not
                    // zero. From x = 4000 to x = 5000 against 4096 they are 96 and -904, which
                    // gives t = 0.096.
                    Corner cut = Between(from, to, dFrom / (dFrom - dTo));
                    (alongX ? cut.x : cut.y) = bound;  // exactly on the edge, whatever the rounding
                    next[std::size_t(kept++)] = cut;
                }
            }
            corners = kept;
            polygon.swap(next);
        }
        for (int k = 1; k + 1 < corners; ++k) {
            const SDL_Vertex a = VertexOf(polygon[0]), b = VertexOf(polygon[std::size_t(k)]),
                             c = VertexOf(polygon[std::size_t(k) + 1]);
            // Corners made from numbers too large to take apart are left out with their triangle.
            if (!Finite(a) || !Finite(b) || !Finite(c) || !Placed(a) || !Placed(b) || !Placed(c)) continue;
            // A clipped piece can still span the whole square, so it goes through the same size
            // test as a triangle that needed no clipping.
            Split(a, b, c, 0);
        }
    }

private:
    void Split(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth) {
        const SDL_Vertex t[3] = {a, b, c};
        const bool textured = texWidth_ > 0 && texHeight_ > 0;
        if (!textured || TexelsFit(t, texWidth_, texHeight_)) {
            Emit(t);
            return;
        }
        // A triangle still too large at this depth is left out, which also bounds the recursion.
        if (depth >= kMostSplits) return;
        // In two at the middle of the longest edge.
        int longest = 0;
        float most = -1.0f;
        for (int k = 0; k < 3; ++k) {
            const SDL_Vertex& p = t[k];
            const SDL_Vertex& q = t[(k + 1) % 3];
            const float length = std::hypot(q.position.x - p.position.x, q.position.y - p.position.y);
            // Cutting the longest edge keeps the halves from turning into ever thinner slivers.
            if (length > most) most = length, longest = k;
        }
        const SDL_Vertex& p = t[longest];
        const SDL_Vertex& q = t[(longest + 1) % 3];
        const SDL_Vertex& r = t[(longest + 2) % 3];
        const SDL_Vertex middle = VertexOf(Between(CornerOf(p), CornerOf(q), 0.5f));
        // Both halves share the very same middle vertex and keep the winding of the whole.
        Split(p, middle, r, depth + 1);
        Split(middle, q, r, depth + 1);
    }

    void Emit(const SDL_Vertex* t) {
        SDL_Vertex v[3] = {t[0], t[1], t[2]};
        if (texWidth_ > 0 && texHeight_ > 0) {
            // Corners all one past the last texel on an axis: on the last texel instead.
            bool x = true, y = true;
            for (const SDL_Vertex& corner : v) {
                x = x && AtFarEdge(corner.tex_coord.x, texWidth_);
                y = y && AtFarEdge(corner.tex_coord.y, texHeight_);
            }
            for (SDL_Vertex& corner : v) {
                // With 256 texels this gives 255.5 / 256, which truncates to texel 255. An axis is
                // changed only when all three corners lie on its far edge.
                if (x) corner.tex_coord.x = (float(texWidth_) - 0.5f) / float(texWidth_);
                if (y) corner.tex_coord.y = (float(texHeight_) - 0.5f) / float(texHeight_);
            }
        }
        out_.insert(out_.end(), v, v + 3);
    }

    int texWidth_, texHeight_;
    std::vector<SDL_Vertex>& out_;
};

}  // namespace

bool SafeTriangle(const SDL_Vertex* t, int texWidth, int texHeight) {
    for (int k = 0; k < 3; ++k)
        if (!Finite(t[k]) || !Placed(t[k])) return false;
    if (texWidth <= 0 || texHeight <= 0) return true;
    // The loop above has already rejected positions that RendererArea could not convert to int.
    return TexelsFit(t, texWidth, texHeight) && !TexelsOnFarEdge(t, texWidth, texHeight);
}

bool GuardGeometry(const SDL_Vertex* vertices, int count, int texWidth, int texHeight, std::vector<SDL_Vertex>& out) {
    // Rounded down to whole triangles: 8 vertices give 6, and a negative count gives 0.
    const int whole = std::max(count, 0) / 3 * 3;
    int first = 0;
    while (first < whole && SafeTriangle(vertices + first, texWidth, texHeight)) first += 3;
    // A count that is not a multiple of three answers true even if every triangle is good, so that
    // the caller draws the shortened list.
    if (first == whole && whole == count) return false;
    // This replaces whatever out held, so vertices must not point into out itself.
    out.assign(vertices, vertices + first);
    Guard guard(texWidth, texHeight, out);
    for (int t = first; t < whole; t += 3) {
        if (SafeTriangle(vertices + t, texWidth, texHeight))
            out.insert(out.end(), vertices + t, vertices + t + 3);
        else
            guard.Add(vertices + t);
    }
    return true;
}

}  // namespace Korvo::Engine
