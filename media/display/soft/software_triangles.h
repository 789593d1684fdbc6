// The software front ends of the triangle, corner and circle draws: they find the images of the
// graphic and of the draw target and hand them to the triangle and circle kernels, straight in
// software rendering, inside the software draw pass otherwise. The draw roads' corner and
// circle entries point here.
#pragma once

#include <cstdint>

#include "media/display/core/draw_road_table.h"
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
// -1 when the display is not up, drawing is refused or suppressed, the graphic's piece does not
// resolve, or the draw pass refuses (nothing of it inside the draw area, a failed lock).
int RenderTriangleSoft(const SoftTriVertex* vertices, GraphicRecord* graphic, int transparent, std::uint32_t colour);
// The whole graphic onto four corners (top-left, top-right, bottom-left, bottom-right) as the
// triangles of corners 0, 1, 2 and 1, 2, 3. Always 0.
int RenderCornersSoft(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                      std::int32_t y3, std::int32_t x4, std::int32_t y4, GraphicRecord* graphic, int transparent);
// The same with float corners, each truncated toward zero.
int RenderCornersSoftF(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                       GraphicRecord* graphic, int transparent);
// The draw road's form: corners as x, y pairs in the order above.
int RenderCornersSoftArray(const float corners[8], GraphicRecord* graphic, int transparent);
// A circle outline (fill 0) or disc in `colour`, a pixel value of the target's layout. 0 after
// drawing or drawing nothing (in the draw pass a radius of 0 draws nothing; in software rendering
// it draws the centre); -1 when the display is not up, drawing is refused or suppressed, or the
// draw pass refuses.
int RenderCircleSoft(int x, int y, int radius, std::uint32_t colour, int fill);
