// Triangles drawn on the CPU straight into a surface canvas, giving bit for bit what SDL's software renderer
// gives for SDL_RenderGeometry of the same vertices with an alpha-blended ARGB8888 texture, or with none (the
// vertex colours filled by the renderer's draw blend mode): vertex positions truncated to whole pixels, texel
// coordinates truncated, the top-left rule on a half-pixel grid, texel and colour interpolated by integer
// barycentric weights, then modulation, premultiplication and blending with divisions by 255. Only the
// arithmetic is the renderer's; the loop is ours and, once warmed up, allocates nothing.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "graphics/render_context.h"

namespace Korvo::Engine {

// The texels of an ARGB8888 picture: rows of `width` words. `opaque` when the caller knows every texel's alpha
// is 255: under opaque vertices each write then covers what lies below, and no texel's alpha is looked at.
struct TriangleTexels {
    const std::uint32_t* data = nullptr;
    int width = 0, height = 0;
    bool opaque = false;
};

// Whether the CPU can draw this list of triangles (count a multiple of 3) with these texels exactly as the
// renderer would: no texture coordinate that is not a number; then either a texture coordinate outside
// [0, 1] (the renderer refuses such a list whole, and so it is drawn as nothing), or every position within
// +-4096 pixels, no triangle so large that the renderer's 32-bit texel arithmetic would overflow, and no two
// neighbouring triangles forming an axis-aligned rectangle (which the renderer draws as a copy instead). A list it
// does not take goes to the renderer once GuardGeometry (graphics/geometry_guard.h) has made it safe. A triangle
// whose corners all lie on the texture's far edge (TexelsOnFarEdge) is drawn on its last texels, as the renderer
// draws it once guarded: such a list stays on the CPU.
// `refused`, when given, tells whether the list is one the renderer refuses (drawn as nothing).
bool CanRasterOnCpu(const TriangleTexels& texels, const SDL_Vertex* vertices, int count, bool* refused = nullptr);

// Whether every triangle whose corners, truncated to whole pixels as the renderer places them, lie within the box
// [minX, maxX] x [minY, maxY] is small enough for the renderer's 32-bit texel arithmetic with these texels (the
// size check of CanRasterOnCpu).
bool FitsTexelArithmetic(const TriangleTexels& texels, int minX, int minY, int maxX, int maxY);

// Whether the CPU can fill this list of untextured triangles exactly as the renderer would with the draw blend
// mode `blend` (none, blend or add): every position within +-4096 pixels. Rectangle pairs are filled the
// renderer's way (see FillTriangles).
bool CanFillOnCpu(const SDL_Vertex* vertices, int count, SDL_BlendMode blend);

// Whether the renderer draws geometry plainly: no clip rectangle, scale 1, the viewport the whole canvas.
bool PlainGeometry(SDL_Renderer* renderer, int width, int height);

// Draws the triangles into the canvas (its viewport the whole canvas, no clip rectangle, scale 1).
void RasterTriangles(const RenderContext::Pixels& canvas, const TriangleTexels& texels, const SDL_Vertex* vertices,
                     int count);

// Fills untextured triangles with their interpolated vertex colours by the draw blend mode `blend`. Where a
// triangle and the one before it make an axis-aligned rectangle of one colour, the renderer fills that
// rectangle instead (blended, each field truncated), and blends every later triangle of the list: so does this.
void FillTriangles(const RenderContext::Pixels& canvas, const SDL_Vertex* vertices, int count, SDL_BlendMode blend);

// One list of triangles for DrawJobs: textured when `texels` has data, else filled by `blend`.
struct RasterJob {
    const SDL_Vertex* vertices = nullptr;
    int count = 0;
    TriangleTexels texels;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    // Set by a caller that found with CanRasterOnCpu that the renderer does not refuse this textured list:
    // its texture coordinates are not scanned again.
    bool accepted = false;
};

// Draws the lists in order, as RasterTriangles and FillTriangles would one after the other. A long one is
// split into horizontal bands of the canvas drawn at once by the engine's raster threads, each band walking
// every triangle in order: the same pixels as one thread gives. Lists all textured and mostly opaque (a
// model's) are drawn nearest first, each pixel worked out only for the first opaque write it meets, and the
// pixels whose first write is translucent again in order: the same pixels as the in-order drawing.
void DrawJobs(const RenderContext::Pixels& canvas, const RasterJob* jobs, int count);
// The number of threads DrawJobs draws a long list with: KORVO_RASTER_THREADS when it is set (1: all on the
// calling thread), else the last SetRasterBands, else the processor's, at most 4.
int RasterBands();
// Sets the number of raster threads unless KORVO_RASTER_THREADS does. The core asks for one in a headless run,
// where nobody waits on a frame and the CPU time of the whole run is what counts.
void SetRasterBands(int threads);

}  // namespace Korvo::Engine
