// The software front ends of the stretched and rotated image draws, the box outline, the
// filled box and the line: each finds its images, then calls its kernel straight on the target
// image in software rendering, or inside the software draw pass over the rectangle the draw
// can touch. The software and DirectDraw roads' tables point at them.
#pragma once

#include <cstdint>

#include "media/display/core/draw_road_table.h"

// The source (the piece given, else the graphic's first piece) stretched into the corners
// (x1, y1), (x2, y2), right and bottom exclusive; swapped corners mirror. integer 1 takes the
// corners as they are, else they are truncated toward zero. 0 (also when nothing was visible),
// or -1 when drawing is refused, there is no display, the source does not resolve, or on the
// pass road an empty destination or a failed lock.
int RenderStretchedSoft(double x1, double y1, double x2, double y2, GraphicRecord* graphic, int transparent,
                        int integer, const PieceSource* piece);
// The graphic's first piece scaled and turned by `angle` radians about its centre, which lands
// on (x, y) truncated; turn mirrors it left to right. 0, or -1 as above.
int RenderRotatedSoft(float x, float y, double scale, double angle, GraphicRecord* graphic, int transparent, int turn);
// The outline of the box (x1, y1)-(x2, y2), each pixel once. 0, or -1 as above.
int RenderFrameSoft(int x1, int y1, int x2, int y2, std::uint32_t colour);
// The box filled. In software rendering swapped corners fill the ordered box; on the pass road
// they give an empty rectangle and -1. 0, or -1 as above.
int RenderFilledBoxSoft(int x1, int y1, int x2, int y2, std::uint32_t colour);
// From (x1, y1), drawn, toward (x2, y2), not drawn. 0, or -1 as above.
int RenderLineSoft(int x1, int y1, int x2, int y2, std::uint32_t colour);

// The rectangle the rotated blit can write for these arguments (its own corners with its
// margins of 2 and 4 pixels), before clipping; empty for a scale that draws nothing.
Rect RotatedDrawRectangle(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, float angle,
                          float scale);
