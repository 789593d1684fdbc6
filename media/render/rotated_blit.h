// The rotated and scaled blit: a whole source image turned by an angle and scaled about its
// centre, which lands on (x, y) of the target; nearest pixel, the blits' pixel rules.
#pragma once

#include <cstdint>

#include "media/image/memimg.h"
#include "media/render/soft_draw_inputs.h"

// angle in radians, clockwise on the target; turn nonzero mirrors left to right; maskPlane is
// the blend graphic's image read as one byte per source pixel, or null.
void BlitSoftImageRotated(MEMIMG* target, const MEMIMG* source, std::int32_t x, std::int32_t y, float angle,
                          float scale, std::int32_t transparent, std::int32_t turn, const MEMIMG* maskPlane,
                          const SoftDrawInputs& inputs);
