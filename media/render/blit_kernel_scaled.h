// The scaled blit kernel: draws a whole software image stretched or shrunk into a rectangle of
// another, nearest-neighbour, mirrored when the rectangle's corners come reversed. The
// software stretched-draw front end calls it.
#pragma once

#include <cstdint>

#include "media/image/memimg.h"
#include "media/render/soft_draw_inputs.h"

// Fills `destination` (left, top, right, bottom; right and bottom exclusive, the corners in
// either order: right < left mirrors left to right, bottom < top upside down) with `source`,
// clipped to the draw area, under the same draw inputs as BlitSoftImage. An unmirrored
// rectangle of the source's own size is handed to BlitSoftImage. Draws nothing for an empty
// rectangle or clip, images that BlitSoftImage refuses, a plane smaller than the source, and
// the blend choices ChooseBlit refuses.
void BlitSoftImageScaled(MEMIMG* target, const MEMIMG* source, const Rect* destination,
                         std::int32_t transparent, const MEMIMG* plane,
                         const SoftDrawInputs& inputs);
