// Small helpers of the blit kernel tests: copying a target, comparing two targets, and
// building draw inputs.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "media/image/memimg.h"
#include "media/render/soft_draw_inputs.h"

namespace blit_test {

// A second image with the same size, layout and pixels.
inline void CloneTarget(const MEMIMG& from, MEMIMG* to)
{
    SetupMemImg(to, from.width, from.height, from.pitch, from.transparentColour, from.layout,
                from.paletteFlag, from.alphaFlag, 0);
    std::memcpy(to->pixels, from.pixels, static_cast<std::size_t>(from.pitch) * from.height);
}

// Empty when every byte of the two images is equal, else where they first differ.
inline std::string FirstDifference(const MEMIMG& a, const MEMIMG& b)
{
    const int bytes = a.layout == 1 ? 4 : 2;
    for (std::int64_t y = 0; y < a.height; ++y) {
        for (std::int64_t x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.pixels + y * a.pitch + x * bytes;
            const std::uint8_t* q = b.pixels + y * b.pitch + x * bytes;
            if (std::memcmp(p, q, bytes) != 0) {
                std::uint32_t u = 0, v = 0;
                std::memcpy(&u, p, bytes);
                std::memcpy(&v, q, bytes);
                char text[96];
                std::snprintf(text, sizeof(text), "pixel (%lld, %lld): 0x%08X vs 0x%08X",
                              static_cast<long long>(x), static_cast<long long>(y), u, v);
                return text;
            }
        }
    }
    return {};
}

inline SoftDrawInputs Inputs(int mode, int param, std::uint32_t bright, Rect area,
                             int packedBytes = 1)
{
    SoftDrawInputs in;
    in.blendMode = mode;
    in.blendParam = param;
    in.brightColour = bright;
    in.drawArea = area;
    in.packedByteLoops = packedBytes;
    return in;
}

} // namespace blit_test
