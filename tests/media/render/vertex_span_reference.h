// A plain per-pixel model of the vertex-array triangle's span loops, written straight from the
// pixel formulas with runtime switches, run over a set-up made by the rasteriser.
#pragma once

#include "media/render/vertex_triangle.h"

namespace vertex_reference {

// Draws the set-up triangle's spans as the span loops should.
void DrawSpans(const SoftTriangleSetup& setup);

} // namespace vertex_reference
