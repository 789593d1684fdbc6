// The circle kernel: a one-pixel outline or a filled disc of one colour onto a software image,
// by midpoint stepping over an eighth of the circle, under the draw state's blend and bright
// colour. The graphics core's and the 3D path's circle draws call it in software.
#pragma once

#include <cstdint>

#include "media/image/memimg.h"
#include "media/render/soft_draw_inputs.h"

// Draws the circle of radius r around pixel (x, y): the outline when fill is 0, else the disc,
// whose rows are each written once. colour is a pixel value of the target's layout. Every
// pixel is clipped to the draw area inside the target. Draws nothing for a layout other than 0
// and 1, a mode above 4, modes 1 to 3 at parameter 0, or a negative radius.
void RasterSoftCircle(MEMIMG* target, std::int32_t x, std::int32_t y, std::int32_t r,
                      std::uint32_t colour, std::int32_t fill, const SoftDrawInputs& inputs);
