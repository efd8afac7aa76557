// Triangle lists made safe to hand to SDL_RenderGeometry. SDL's software renderer turns every position and
// texture coordinate into an integer and works out texels in 32 bits, without bounds: a position or coordinate
// that is not a finite number (a degenerate projection's), a position thousands of pixels off the canvas, a
// textured triangle so large that its texel arithmetic overflows, or one whose corners all sit on the texture's
// right or bottom edge makes it read outside the texture. The engine's own rasteriser draws as SDL does and
// takes the same lists.
#pragma once

#include <SDL.h>

#include <vector>

namespace Korvo::Engine {

// Positions within this many pixels of the canvas's origin, either way, keep the renderer's integer
// arithmetic from overflowing (doubled coordinates, their cross products in 32 bits).
constexpr float kGeometryLimit = 4096.0f;

// Whether a texture coordinate lies on the far edge of a texture `size` texels across: within [0, 1] and one
// past the last texel once in texels.
inline bool AtFarEdge(float coordinate, int size) {
    return coordinate >= 0.0f && coordinate <= 1.0f && static_cast<int>(coordinate * float(size)) >= size;
}

// Whether every corner of the triangle lies one past the texture's last texel on one axis (texture coordinate 1
// there, for all three), where the renderer reads texels beyond the texture. Most triangles are told apart by
// their first corner.
inline bool TexelsOnFarEdge(const SDL_Vertex* t, int texWidth, int texHeight) {
    return (AtFarEdge(t[0].tex_coord.x, texWidth) && AtFarEdge(t[1].tex_coord.x, texWidth) &&
            AtFarEdge(t[2].tex_coord.x, texWidth)) ||
           (AtFarEdge(t[0].tex_coord.y, texHeight) && AtFarEdge(t[1].tex_coord.y, texHeight) &&
            AtFarEdge(t[2].tex_coord.y, texHeight));
}

// Whether SDL's software renderer draws the triangle safely with a texture of texWidth x texHeight texels (0 x 0:
// untextured): finite numbers, positions within kGeometryLimit, and for a texture a texel arithmetic that fits in
// 32 bits and texel corners not all on its far edge. Texture coordinates outside [0, 1] are the renderer's to
// refuse (it draws none of such a list).
bool SafeTriangle(const SDL_Vertex* triangle, int texWidth, int texHeight);

// Makes a list of triangles (count vertices, three to a triangle) safe to draw: triangles with a number that is
// not finite are left out, those reaching beyond kGeometryLimit are cut back to it, textured ones too large for
// the renderer's arithmetic are split, and texel corners all on the texture's far edge are moved onto its last
// texels (where a sampler that clamps reads). Answers false, leaving `out` alone, when the list is safe as it
// stands (the usual case: one pass over it); else true with the safe list in `out`. What the renderer drew right
// before stays as it was, but for a pixel along an edge that was cut or split.
bool GuardGeometry(const SDL_Vertex* vertices, int count, int texWidth, int texHeight, std::vector<SDL_Vertex>& out);

}  // namespace Korvo::Engine
