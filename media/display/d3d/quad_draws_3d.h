// The Direct3D draws of a texture graphic onto four free corners, with and without a blend
// graphic, and of a caller's list of textured triangles. Called through the Direct3D road by
// the graphics core's corner and deformed front ends.
#pragma once

#include "media/display/d3d/direct3d_state.h"

// The graphic's top-left, top-right, bottom-left and bottom-right go to (x1, y1) to (x4, y4).
// 0 (also while 3D drawing is suspended) or -1 (no Direct3D, an invalid piece).
int RenderGraphicQuadD3D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                         GraphicRecord* graphic, int transparent);
// The same with whole-pixel corners while a blend graphic is set; each piece is its own
// four-vertex strip.
int RenderGraphicQuadBlendD3D(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, GraphicRecord* graphic,
                              int transparent);
// One piece onto four corners already on the target: two batched triangles when the corners
// form a parallelogram, else an 8 x 8 grid. An invalid piece draws nothing.
void DrawQuadPiece3D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                     ObjectHandle piece);
// `triangleCount` triangles of `vertices` (target coordinates) as they are, textured with the
// graphic's first piece, or untextured without a graphic. 0, or -1 (no Direct3D, an invalid
// piece, no vertices).
int RenderGraphicDeformedD3D(const TexturedVertex* vertices, int triangleCount, GraphicRecord* graphic,
                             int transparent);
