// Image transfers into the 2D-surface pieces of graphics that are not Direct3D textures: a
// rectangle of a decoded image into one piece, into every piece it overlaps, or a whole image
// into all pieces; and the deletion of a graphic's pieces. Software-image pieces are converted
// into; surface pieces are locked and converted into in the screen's format.
#pragma once

#include "media/display/core/draw_road_table.h"

// Converts `source` of the image (and of its alpha image) into the piece at (x, y) of its
// surface data. A palette software image then takes as transparent index the first palette
// entry equal to the draw state's transparent colour (0 when none is). 0; while drawing is
// suppressed 0 without transfer; -1 without display, for a piece that does not resolve or a
// surface that cannot be locked (logged).
int BltImageToSurface2D(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                        ObjectHandle surface2D);
// The image's rectangle at (x, y), as large as the piece, into the piece's place in its surface
// data. -1 for a handle that names no piece (nothing is touched), else BltImageToSurface2D's.
int BltImageToSurface2DHandle(const GraphImage* image, const GraphImage* alpha, int x, int y, ObjectHandle surface2D);
// The source rectangle to (x, y) of the graphic, cut to each piece. 0, or -1 without display,
// for a piece that does not resolve or a failed transfer.
int BltImageToGraphicSurfaces(const GraphImage* image, const GraphImage* alpha, const Rect& source, int x, int y,
                              GraphicRecord* graphic);
// Into every piece the part of the image it covers, the image's (x, y) at the graphic's (0, 0).
int LoadImageToGraphicSurfaces(const GraphImage* image, const GraphImage* alpha, int x, int y, GraphicRecord* graphic);
// Deletes every piece of the graphic. 0, or -1 without display.
int DeleteGraphicSurfaces(GraphicRecord* graphic);
