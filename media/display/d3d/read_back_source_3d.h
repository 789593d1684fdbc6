// What the five screen read-back strategies share: where the source is read (the draw target's
// surface, or the desktop), the checks of the rectangle, and the walk over the graphic's pieces
// with each one's part of the source. Used by screen_read_back_3d and read_back_gdi_3d only.
#pragma once

#include <functional>

#include "media/display/d3d/direct3d_state.h"
#include "media/image/image_api.h"
#include "platform/ddraw/ddraw_surface.h"

// The source of a read-back: its surface, its extent (sw, sh) and the origin (ox, oy) added to
// every source position.
struct ReadBackSource {
    platform::ddraw::Surface* surface = nullptr;
    int width = 0, height = 0;
    int originX = 0, originY = 0;
    bool desktop = false;
};

// The source for this call. `primaryOnly`: the desktop is read only while draws go straight
// onto the primary surface of a window.
ReadBackSource ReadBackSourceFor(int clientFlag, bool primaryOnly);

// The checks every strategy makes before it reads: false for an empty or negative rectangle,
// a start past the source, or a graphic smaller than the rectangle.
bool ReadBackRectangleFits(const ReadBackSource& source, int x1, int y1, int x2, int y2, const GraphicRecord& graphic);

// One piece's share of the read-back: its texture, where it sits in the graphic and in the
// texture, how much of it the source reaches, and where that part starts on the source.
struct ReadBackPiece {
    const Surface3DData* piece;
    ObjectHandle surfaceData;
    SurfaceData* data;
    platform::ddraw::Surface* texture;
    int x, y;                // in the graphic
    int textureX, textureY;  // in the texture
    int width, height;       // limited to the source
    int sourceX, sourceY;    // on the source surface
};

// Walks the graphic's pieces in list order, skipping those the source does not reach, and
// calls `each` for the others; an invalid piece calls `invalid` (false ends the walk with -1).
// Stops with the first result of `each` that is not 0.
int ForEachReadBackPiece(const GraphicRecord& graphic, int x1, int y1, const ReadBackSource& source,
                         const std::function<int(const ReadBackPiece&)>& each, bool stopAtInvalid);

// The piece's surface data gets its colour key again after its texture was written.
void ReapplyReadBackColourKey(ObjectHandle surfaceData);
// The pixel format of a surface's memory (its masks), for the converter.
PixelFormat SurfacePixelFormat(const platform::ddraw::Surface& surface);
