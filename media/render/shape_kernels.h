// The flat-colour kernels: filled rectangles, lines and line lists in one colour, drawn under
// the draw state's blend mode, parameter and bright colour and clipped to its draw area. Used
// by the software front ends, the draw target's clear and the line-set draws.
#pragma once

#include <cstdint>

#include "media/image/memimg.h"
#include "media/render/soft_draw_inputs.h"

// One line of a line list: x1, y1, x2, y2, colour and the blend parameter of the list's
// builder (not read by the kernels).
struct SoftLineRecord {
    std::int32_t x1, y1, x2, y2;
    std::int32_t colour;
    std::int32_t blendParam;
};

// Fills `rect` (null: the whole image) with `colour` in the target's pixel format.
void FillSoftRect(MEMIMG* target, const Rect* rect, std::uint32_t colour, const SoftDrawInputs& inputs);
void FillSoftRectCoords(MEMIMG* target, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        std::uint32_t colour, const SoftDrawInputs& inputs);
// From (x1, y1), drawn, toward (x2, y2), not drawn.
void RasterSoftLine(MEMIMG* target, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint32_t colour, const SoftDrawInputs& inputs);
void RasterSoftLineList(MEMIMG* target, const SoftLineRecord* records, std::int32_t count,
                        const SoftDrawInputs& inputs);
