// The plain blit kernel: draws a whole software image onto another at its own size, under the
// blend mode, parameter, bright colour, transparent colour and blend-graphic plane. The
// display back ends' integer-position draw and the scaled kernel's 1:1 case call it.
#pragma once

#include <cstdint>

#include "media/image/memimg.h"
#include "media/render/soft_draw_inputs.h"

// Draws `source` with its top-left pixel at (x, y) of `target`, clipped to the draw area (and
// to the target). transparent nonzero skips the source's transparent colour (per-pixel alpha
// sources: skips alpha 0 and takes alpha 255 as opaque); exactly 1 also lets an unclipped
// source with a valid run-length plane be drawn run by run. `plane` is the blend graphic's
// image read as one byte per source pixel, or null. Draws nothing for images of different
// layouts or a layout other than 0 and 1, a palette or alpha target, an empty clip, a plane
// smaller than the source, and the blend choices ChooseBlit refuses. Keeps no state.
void BlitSoftImage(MEMIMG* target, const MEMIMG* source, std::int32_t x, std::int32_t y,
                   std::int32_t transparent, const MEMIMG* plane, const SoftDrawInputs& inputs);
