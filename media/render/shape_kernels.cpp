#include "media/render/shape_kernels.h"

#include <algorithm>
#include <cstdint>

#include "media/core/number_utils.h"
#include "media/render/flat_fill_loops.h"

namespace {

using i64 = std::int64_t;

bool HasPixels(const MEMIMG* image)
{
    return image != nullptr && image->magic == kMemImgMagic && image->pixels != nullptr;
}

// The colour a loop draws for one call, or false when the call draws nothing: a layout other
// than 0 and 1, a mode above 4, or alpha, add and subtract at parameter 0. The bright step runs
// once on the colour; add and subtract scale it by P here, once, rather than per pixel.
bool PrepareColour(std::int32_t layout, std::uint32_t colour, const SoftDrawInputs& inputs, int* runMode,
                   FlatColour* out)
{
    if (layout != 0 && layout != 1) return false;
    const std::int32_t mode = inputs.blendMode;
    const std::int32_t param = std::clamp(inputs.blendParam, 0, 255);
    if (SoftRuleRefuses(layout, 0, 0, mode, param)) return false;
    *runMode = SoftRuleMode(mode, param);
    if (!IsWhiteBright(inputs.brightColour))
        colour = layout == 1 ? BrightFlatColour<1>(colour, inputs.brightColour)
                             : BrightFlatColour<0>(colour, inputs.brightColour);
    if (*runMode == 2 || *runMode == 3) {
        std::uint32_t t[3];
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t channel = layout == 1 ? soft_blend::Channel<1>(colour, c)
                                                      : soft_blend::Channel<0>(colour, c);
            t[c] = static_cast<std::uint32_t>(ProductTable[param][channel]);
        }
        colour = layout == 1 ? soft_blend::Pack<1>(t, 0) : soft_blend::Pack<0>(t, 0);
    }
    out->colour = colour;
    out->param = static_cast<std::uint32_t>(param);
    return true;
}

// The draw area cut to the target, as 64-bit edges.
WideRect AreaOf(const MEMIMG& target, const SoftDrawInputs& inputs)
{
    return DrawAreaInside(inputs.drawArea, target.width, target.height);
}

// Truncation toward zero of a clipping intercept; values beyond the int range give INT_MIN and
// are then caught by the final clamps.
i64 Trunc(double value)
{
    return DoubleToIntTrunc(value);
}

} // namespace

void FillSoftRect(MEMIMG* target, const Rect* rect, std::uint32_t colour, const SoftDrawInputs& inputs)
{
    if (!HasPixels(target) || target->paletteFlag != 0 || target->alphaFlag != 0) return;
    const Rect whole{0, 0, target->width, target->height};
    const Rect r = rect != nullptr ? *rect : whole;
    const WideRect ordered{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                           std::max(r.top, r.bottom)};
    const WideRect area = AreaOf(*target, inputs);
    const WideRect clipped = ClampRectToArea(ordered, area);
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return;
    int runMode = 0;
    FlatColour flat;
    if (!PrepareColour(target->layout, colour, inputs, &runMode, &flat)) return;
    const int bytes = target->layout == 1 ? 4 : 2;
    const flat_loops::FillJob job{target->pixels + clipped.top * target->pitch + clipped.left * bytes,
                                  target->pitch, clipped.right - clipped.left, clipped.bottom - clipped.top};
    flat_loops::kFillLoops[target->layout][runMode](job, flat);
}

void FillSoftRectCoords(MEMIMG* target, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        std::uint32_t colour, const SoftDrawInputs& inputs)
{
    const Rect r{x1, y1, x2, y2};
    FillSoftRect(target, &r, colour, inputs);
}

void RasterSoftLine(MEMIMG* target, std::int32_t x1In, std::int32_t y1In, std::int32_t x2In, std::int32_t y2In,
                    std::uint32_t colour, const SoftDrawInputs& inputs)
{
    // The line draws on 32-bit targets with per-pixel alpha, but not on targets whose pixels are
    // not the size it writes: a palette image's single bytes (4-byte writes would run past its
    // rows) or a 16-bit image's 4-byte alpha pixels.
    if (!HasPixels(target)) return;
    if (MemImgBytesPerPixel(target->layout, target->paletteFlag, target->alphaFlag) != (target->layout == 1 ? 4 : 2))
        return;
    int runMode = 0;
    FlatColour flat;
    if (!PrepareColour(target->layout, colour, inputs, &runMode, &flat)) return;
    const WideRect area = AreaOf(*target, inputs);
    if (area.left >= area.right || area.top >= area.bottom) return;
    i64 x1 = x1In, y1 = y1In, x2 = x2In, y2 = y2In;
    if (std::min(y1, y2) >= area.bottom || std::min(x1, x2) >= area.right || std::max(y1, y2) < area.top ||
        std::max(x1, x2) < area.left)
        return;

    // The intersections with the area's edges come from the unclipped line, in doubles.
    const double kx = y1 == y2 ? 0.0 : static_cast<double>(x2 - x1) / static_cast<double>(y2 - y1);
    const double ky = x1 == x2 ? 0.0 : static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
    const double cx = static_cast<double>(x1) - kx * static_cast<double>(y1);
    const double cy = static_cast<double>(y1) - ky * static_cast<double>(x1);
    // The start stays inside the area; the end, never drawn, may sit one pixel outside it.
    if (x1 < area.left || x1 >= area.right) {
        x1 = x1 < area.left ? area.left : area.right - 1;
        y1 = Trunc(ky * static_cast<double>(x1) + cy);
    }
    if (x2 < area.left || x2 >= area.right) {
        x2 = x2 < area.left ? area.left - 1 : area.right;
        y2 = Trunc(ky * static_cast<double>(x2) + cy);
    }
    if (y1 < area.top || y1 >= area.bottom) {
        y1 = y1 < area.top ? area.top : area.bottom - 1;
        x1 = Trunc(kx * static_cast<double>(y1) + cx);
    }
    if (y2 < area.top || y2 >= area.bottom) {
        y2 = y2 < area.top ? area.top - 1 : area.bottom;
        x2 = Trunc(kx * static_cast<double>(y2) + cx);
    }
    x1 = std::clamp(x1, area.left, area.right - 1);
    x2 = std::clamp(x2, area.left - 1, area.right);
    y1 = std::clamp(y1, area.top, area.bottom - 1);
    y2 = std::clamp(y2, area.top - 1, area.bottom);

    const i64 run = x2 - x1, rise = y2 - y1;
    if (run == 0 && rise == 0) return;
    const int bytes = target->layout == 1 ? 4 : 2;
    const i64 stepX = run < 0 ? -bytes : bytes;
    const i64 stepY = rise < 0 ? -i64{target->pitch} : i64{target->pitch};
    const i64 absRun = run < 0 ? -run : run, absRise = rise < 0 ? -rise : rise;
    std::uint8_t* first = target->pixels + y1 * target->pitch + x1 * bytes;
    const flat_loops::LineJob job = absRun >= absRise
                                        ? flat_loops::LineJob{first, stepX, stepY, absRun, absRise, absRun}
                                        : flat_loops::LineJob{first, stepY, stepX, absRise, absRun, absRise};
    flat_loops::kLineLoops[target->layout][runMode](job, flat);
}

void RasterSoftLineList(MEMIMG* target, const SoftLineRecord* records, std::int32_t count,
                        const SoftDrawInputs& inputs)
{
    if (records == nullptr) return;
    for (std::int32_t i = 0; i < count; ++i)
        RasterSoftLine(target, records[i].x1, records[i].y1, records[i].x2, records[i].y2,
                       static_cast<std::uint32_t>(records[i].colour), inputs);
}
