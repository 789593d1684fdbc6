// The movie frame transfer into a graphic's 2D surface, for the draw roads' tables.
#pragma once

#include "media/display/core/draw_road_table.h"

// Copies the frame into the graphic's first piece: row by row when both sides share a layout
// (written in place by the view's source when the whole frame fits), through the pixel
// converter otherwise. 0, or -1 when the piece does not resolve or its surface
// cannot be locked ("ムービーグラフィック転送先サーフェスのロックに失敗しました").
int MovieFrameToSurface(const MovieFrameView& view, GraphicRecord* graphic);
