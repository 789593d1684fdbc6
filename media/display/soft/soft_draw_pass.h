// The software draw pass: the frame around a software kernel when the draw target or the
// source is a DirectDraw surface. It makes software images over the locked areas (or over
// copies of them in the work surfaces), converts to and from the kernels' standard layout on
// screens of another format, and writes the result back. It settles plain opaque image draws
// as one surface copy. The draw paths and the software front ends use it.
#pragma once

#include <cstdint>

#include "media/display/core/draw_road_table.h"
#include "media/render/soft_draw_inputs.h"

namespace platform::ddraw {
class Surface;
}

struct SoftDrawPass {
    const MEMIMG* sourceImage = nullptr;  // what the kernel reads; null without a source
    MEMIMG sourceView;                    // set up over locked or shared pixels, owns nothing
    int sourceLocked = 0;
    int sourceCopied = 0;                 // the source area went through work surface 2
    platform::ddraw::Surface* sourceSurface = nullptr;
    Rect sourceRect{0, 0, 0, 0};
    MEMIMG* targetImage = nullptr;        // what the kernel writes
    MEMIMG targetView;
    int targetLocked = 0;
    int workCopy = 0;                     // the target area is drawn in work surface 1
    int convert = 0;                      // the screen is neither 5:6:5 nor 8:8:8:8
    platform::ddraw::Surface* targetLockSurface = nullptr;
    Rect targetLockRect{0, 0, 0, 0};
    Rect clippedRect{0, 0, 0, 0};         // the destination in draw-target coordinates, clipped
    platform::ddraw::Surface* targetSurface = nullptr;
    Rect targetArea{0, 0, 0, 0};          // the clipped rectangle on the target surface
    int directCopy = 0;                   // settled as one surface-to-surface copy
};

SoftDrawPass& TheSoftDrawPass();

// Starts a pass. source: the piece the caller found, or null for draws without an image;
// allowDirectCopy 1 lets a plain opaque image draw become one surface copy; sourceRect: the
// source area in the piece's coordinates (null without a source); destRect: the destination in
// draw-target coordinates; colourOnly 1 for draws that write only their own colour; colourA
// and colourB (or null) are converted in place to the standard layout when the pass works on a
// converted copy. 0 when the caller goes on (the images are ready, the direct-copy flag is set,
// or there is nothing to do in software rendering); -1 when the clipped destination is empty or
// a lock failed, and the caller draws nothing.
int LockSoftDrawTargets(const PieceSource* source, int allowDirectCopy, const Rect* sourceRect, const Rect& destRect,
                        int colourOnly, std::uint32_t* colourA, std::uint32_t* colourB);
// Ends the pass: converts back, unlocks and copies the work area back. Always 0.
int UnlockSoftDrawTargets();
// The settled copy of a pass with the direct-copy flag: one BltFast, keyed when transparent.
int RunDirectCopy(int transparent);
// What a kernel run inside the pass reads of the draw state: the draw area narrowed to the
// pass's clipped rectangle, so that no kernel writes outside the memory the pass backs.
SoftDrawInputs PassDrawInputs(const DrawState& state);
// The kernels' inputs on the software road: the draw state as it stands.
SoftDrawInputs SoftDrawInputsFromState(const DrawState& state);

// Clips `rect` in place to `bound`: an inverted edge is first set to its opposite, then each
// edge is clamped into the bound. An empty result has left == right or top == bottom.
void ClipRectangleTo(Rect* rect, const Rect& bound);
inline bool IsEmptyRect(const Rect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// The current blend graphic's software image (the kernels' mask plane), null when none.
const MEMIMG* GetBlendGraphicMemImg();
