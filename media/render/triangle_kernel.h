// The integer-vertex triangle kernel and the quad built on it: flat or textured (affine)
// triangles onto a software image under the draw state's blend, bright colour, transparency
// and mask plane. The graphics core's triangle, corner and turned rotated-blit draws call them.
#pragma once

#include <cstdint>

#include "media/image/memimg.h"
#include "media/render/soft_draw_inputs.h"
#include "media/render/triangle_walk.h"

// Draws the triangle of three vertices onto `target`: textured from `source`, or filled with
// `colour` (a pixel value of the target's layout) when source is null. transparent nonzero
// skips the source's transparent value (alpha 0 for a per-pixel alpha source, except in
// multiply). `maskPlane` is one byte per source pixel, read at the texel, or null. Rows and
// columns are clipped to the draw area inside the target. Draws nothing for a palette or alpha
// target, differing layouts, a layout other than 0 and 1, a mode above 4, modes 1 to 3 at
// parameter 0, a degenerate triangle or coordinates outside -8192..8191.
void RasterSoftTriangle(MEMIMG* target, const MEMIMG* source, const SoftTriVertex* vertices,
                        std::int32_t transparent, const MEMIMG* maskPlane, std::uint32_t colour,
                        const SoftDrawInputs& inputs);

// Draws the whole source onto four corners (top-left, top-right, bottom-left, bottom-right:
// x0, y0 ... x3, y3) as the triangles of corners 0, 1, 2 and 1, 2, 3. A quad that lies, with a
// margin of 2 to 4 pixels, wholly outside the draw area is not handed to the triangle kernel.
void RasterSoftQuad(MEMIMG* target, const MEMIMG* source, const std::int32_t* corners,
                    std::int32_t transparent, const MEMIMG* maskPlane, const SoftDrawInputs& inputs);
