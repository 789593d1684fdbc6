// The DirectDraw and software draw paths of the graphics core's image, vertex-array and
// line-list draws. In software rendering each calls its kernel straight on the target image;
// otherwise it wraps the kernel in the software draw pass. The software and DirectDraw roads'
// tables point at them.
#pragma once

#include "media/display/core/draw_road_table.h"
#include "media/image/memimg.h"
#include "media/render/shape_kernels.h"

// The guard of every software draw: drawing refused or suppressed, or no display.
bool SoftDrawRefused();
// The piece a 2D-surface handle names, looked up in the graphics core's tables: data null
// when the handle does not resolve. What a front end hands to the draws below.
PieceSource FindPieceSource(ObjectHandle surface2D);
// The image a piece shows on the software road: its surface data's image, or a view of the
// piece's area of it set up in `view`. Null when the body is not a software image.
const MEMIMG* PieceSoftImage(const PieceSource& source, MEMIMG* view);

// The graphic's first piece at (x, y): integer 1 takes x and y as they are, else they are
// truncated toward zero. 0, or -1 as RenderGraphicAtIntDD.
int RenderGraphicDD(double x, double y, GraphicRecord* graphic, int transparent, int integer);
// A 2D-surface piece the caller found, at (x, y). 0 (also when nothing was visible), or -1
// when drawing is refused, there is no display, the source has no surface data or the pass
// fails.
int RenderGraphicAtIntDD(int x, int y, const PieceSource& source, int transparent);
// `count` triangles of three 28-byte vertices, textured by the graphic's first piece (white
// when graphic is null). variant 1: the draw state's blend only; zFlag 1 tests the target's
// depth image. 0, or -1 as above (a count below 1 on the pass road: -1).
int RenderGraphicDeformedDD(const TexturedVertex* triangles, int count, GraphicRecord* graphic, int transparent,
                            int variant, int zFlag);
// `count` lines in their own colours. 0, or -1 as above.
int RenderLinesDD(const SoftLineRecord* records, int count);
