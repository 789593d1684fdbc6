// What a software kernel reads of the draw state for one call: blend mode and parameter,
// bright colour, draw area and whether the packed-byte loops may run. The blit kernels and
// the later shape kernels take it from the draw state's owner once per call.
#pragma once

#include <algorithm>
#include <cstdint>

#include "media/image/image_api.h"

struct SoftDrawInputs {
    std::int32_t blendMode = 0;               // SoftBlendMode 0..4; any other value draws nothing
    std::int32_t blendParam = 255;            // 0..255
    std::uint32_t brightColour = 0xFFFFFF;    // 0x00RRGGBB
    Rect drawArea{0, 0, 0, 0};                // right and bottom exclusive
    std::int32_t packedByteLoops = 1;         // the processor's packed-byte (MMX) flag
};

// A bright colour counts as white, and no bright step runs, exactly when its low 24 bits are set.
inline bool IsWhiteBright(std::uint32_t bright)
{
    return (bright & 0xFFFFFF) == 0xFFFFFF;
}

// A rectangle in 64-bit coordinates, so that a position near the 32-bit limit plus a size
// cannot wrap.
struct WideRect {
    std::int64_t left, top, right, bottom;
};

// Clamps each edge of the rectangle into the area; a rectangle that misses the area comes back
// with zero width or height, never inverted when it was ordered.
inline WideRect ClampRectToArea(const WideRect& r, const WideRect& area)
{
    return {std::clamp(r.left, area.left, std::max(area.left, area.right)),
            std::clamp(r.top, area.top, std::max(area.top, area.bottom)),
            std::clamp(r.right, area.left, std::max(area.left, area.right)),
            std::clamp(r.bottom, area.top, std::max(area.top, area.bottom))};
}

// The draw area cut to the target's own pixels: a draw area reaching past the image must not
// make a kernel write outside it.
inline WideRect DrawAreaInside(const Rect& area, std::int32_t width, std::int32_t height)
{
    const WideRect image{0, 0, width, height};
    return ClampRectToArea({area.left, area.top, area.right, area.bottom}, image);
}
