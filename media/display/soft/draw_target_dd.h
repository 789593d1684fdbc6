// The DirectDraw and software side of the draw target: the surface, offset and software images
// a draw target value stands for, and the clear, capture and mask steps on them. The graphics
// core reaches these through the draw road's table; the draw pass reads the selection.
#pragma once

#include "media/display/core/draw_road_table.h"
#include "media/image/memimg.h"

namespace platform::ddraw {
class Surface;
}

struct DrawTargetSelection {
    platform::ddraw::Surface* surface = nullptr;  // null when the target is only a software image
    int offsetX = 0;                              // the target's position within that surface
    int offsetY = 0;
    MEMIMG* targetImage = nullptr;                // the target's software image, or null
    MEMIMG* secondImage = nullptr;                // its depth image (back screen) or second image
};

DrawTargetSelection& TheDrawTargetSelection();
// Forgets the selection (tests, display end).
void ResetDrawTargetSelection();

// Points the selection at -4 (front screen), -2 (back screen) or a graphic. 0, or -1 when a
// graphic target or its first piece does not resolve (the target image is then null).
int SetDrawTargetDD(DrawTargetValue newTarget, DrawTargetValue previousTarget);
// What a software draw writes: the mask screen's image while the mask applies, else the draw
// target's software image; null when there is none.
MEMIMG* SoftDrawTargetImage();
// The selection's depth image for a draw that tests or writes depth, null when there is none.
// A clear of the back screen leaves its depth fill pending; the fill happens here, so a draw
// sees exactly the depths it would have seen had the clear filled them at once.
MEMIMG* DepthImageForDraw();
// The clipped draw target to the window's background colour. 0, or -1 while drawing is
// refused, without display, or for a graphic target that does not resolve.
int ClearDrawTargetDD();
// Copies (x1, y1)-(x2, y2) of the draw target into the graphic, which must be of that size.
// 0, or -1 for a bad rectangle, an unresolvable piece or a failed lock.
int CaptureDrawTargetDD(int x1, int y1, int x2, int y2, GraphicRecord* graphic, int flag);
// The mask steps around a draw while the mask applies; both always 0.
int BeginMaskedDrawForTarget(Rect area);
int EndMaskedDrawForTarget(Rect area);
// The front screen's rectangle on the primary surface: the screen size, moved to the window's
// client position unless the temporary primary is used. Always 0.
int GetFrontScreenRect(Rect* out);
