// The software road's triangle, corner, circle and vertex-array draws: they find the images of
// the graphic and of the draw target and hand them to the triangle, circle and vertex-array
// kernels. The back-end table's corner, circle and deformed-draw entries point here; the draw
// pass of a display that is not rendered in software is not built yet, so that road answers -1.
#pragma once

#include <cstdint>

#include "media/display/display_driver.h"
#include "media/render/triangle_walk.h"

// The rectangles a draw pass locks for one triangle: the box of its x and y on the target and
// the box of its u and v on the source, right and bottom one past the largest coordinate (the
// kernel draws the pixels at the largest x and y).
struct TrianglePassRects {
    Rect destination;
    Rect source;
};
TrianglePassRects TrianglePassRectangles(const SoftTriVertex* vertices);
// The rectangle a draw pass locks for a circle: one pixel beyond the radius on every side,
// right and bottom exclusive, held inside the 32-bit range whatever the radius.
Rect CirclePassRectangle(std::int32_t x, std::int32_t y, std::int32_t radius);

// One triangle of three vertices: textured from the graphic's first piece, or filled with
// `colour` when graphic is null. 0 after drawing (also when the kernel refused the triangle);
// -1 when the display is not up, drawing is suppressed, the graphic's piece does not resolve
// or the draw needs the draw pass.
int RenderTriangleSoft(const SoftTriVertex* vertices, GraphicRecord* graphic, int transparent, std::uint32_t colour);
// The whole graphic onto four corners (top-left, top-right, bottom-left, bottom-right) as the
// triangles of corners 0, 1, 2 and 1, 2, 3. Always 0.
int RenderCornersSoft(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                      std::int32_t y3, std::int32_t x4, std::int32_t y4, GraphicRecord* graphic, int transparent);
// The same with float corners, each truncated toward zero.
int RenderCornersSoftF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                       GraphicRecord* graphic, int transparent);
// The back-end table's form: corners as x, y pairs in the order above.
int RenderCornersSoftArray(const float corners[8], GraphicRecord* graphic, int transparent);
// A circle outline (fill 0) or disc in `colour`, a pixel value of the target's layout. 0 after
// drawing or drawing nothing; -1 when the display is not up, drawing is suppressed or the draw
// needs the draw pass.
int RenderCircleSoft(int x, int y, int radius, std::uint32_t colour, int fill);
// The deformed draw: `count` triangles, three vertices each, with the graphic's texture (a white
// one when graphic is null). mode 1 draws with the draw state's blend and bright colour, any
// other mode by the vertex colours; depthFlag 1 tests against the draw target's depth image.
// 0 after drawing; -1 as for a triangle.
int RenderGraphicDeformedSoft(const TexturedVertex* triangles, int count, GraphicRecord* graphic, int transparent,
                              int mode, int depthFlag);
