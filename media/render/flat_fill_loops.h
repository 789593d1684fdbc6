// The generated row loops of the flat-colour kernels: one loop per layout and blend mode that
// writes a run of pixels in one colour. The rectangle fill runs them over its rows; the line
// kernel uses the single-pixel form. Included by shape_kernels.cpp only.
#pragma once

#include <cstdint>
#include <cstring>

#include "media/render/soft_pixel_rules.h"

// One colour as a loop sees it: the colour after the bright step, P and, for the 16-bit alpha
// and multiply loops, the new value of every possible field value (blue, green, red) already
// shifted into place, since the source is the same for every pixel.
struct FlatColour {
    std::uint32_t colour = 0;
    std::uint32_t param = 255;
    std::uint16_t blue[32] = {}, green[64] = {}, red[32] = {};
};

namespace flat_loops {

template <int L>
inline std::uint32_t Load(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, L == 1 ? 4 : 2);
    return v;
}

template <int L>
inline void Store(std::uint8_t* p, std::uint32_t v)
{
    std::memcpy(p, &v, L == 1 ? 4 : 2);
}

// The 16-bit field tables of modes 1 and 4 for one colour.
template <int Mode>
inline void PrepareFieldTables(FlatColour* c)
{
    if constexpr (Mode == 1 || Mode == 4) {
        for (std::uint32_t d = 0; d < 64; ++d) {
            for (int ch = 0; ch < 3; ++ch) {
                const std::uint32_t max = ch == 1 ? 63 : 31;
                if (d > max) continue;
                const std::uint32_t in = d << soft_blend::kShift<0>[ch];
                const std::uint32_t out = ApplySoftRule<0>(Mode, c->param, in,
                                                           c->colour & (max << soft_blend::kShift<0>[ch]),
                                                           SoftPixelWeights{}, true);
                // Each field of the rule depends on the same field of the target alone.
                const auto field = static_cast<std::uint16_t>(out & (max << soft_blend::kShift<0>[ch]));
                std::uint16_t* table = ch == 0 ? c->blue : ch == 1 ? c->green : c->red;
                table[d] = field;
            }
        }
    }
}

// One pixel under the loop's mode: the flat-colour rule of the blending rules.
template <int L, int Mode>
inline std::uint32_t FlatPixel(std::uint32_t d, const FlatColour& c)
{
    if constexpr (Mode == 0) {
        return L == 1 ? c.colour : c.colour & 0xFFFF;
    } else if constexpr (L == 0 && (Mode == 1 || Mode == 4)) {
        return static_cast<std::uint32_t>(c.blue[d & 31] | c.green[(d >> 5) & 63] | c.red[d >> 11]);
    } else if constexpr (L == 1 && Mode == 1) {
        // d + floor((s - d) * P / 256) is (d * (256 - P) + s * P) >> 8, never negative, so blue
        // and red can share one word and green another.
        const std::uint32_t p = c.param, q = 256 - p;
        const std::uint32_t rb = (((d & 0xFF00FF) * q + (c.colour & 0xFF00FF) * p) >> 8) & 0xFF00FF;
        const std::uint32_t g = (((d & 0xFF00) * q + (c.colour & 0xFF00) * p) >> 8) & 0xFF00;
        return (d & 0xFF000000u) | rb | g;
    } else if constexpr (Mode == 2) {
        return soft_blend::PackedAdd<L, false>(d, c.colour);
    } else if constexpr (Mode == 3) {
        return soft_blend::PackedSubtract<L, false>(d, c.colour);
    } else {
        static_assert(L == 1 && Mode == 4);
        const std::uint32_t b = ((d & 0xFF) * (c.colour & 0xFF)) >> 8;
        const std::uint32_t g = (((d >> 8) & 0xFF) * ((c.colour >> 8) & 0xFF)) >> 8;
        const std::uint32_t r = (((d >> 16) & 0xFF) * ((c.colour >> 16) & 0xFF)) >> 8;
        return (d & 0xFF000000u) | r << 16 | g << 8 | b;
    }
}

// Writes count pixels from p on.
template <int L, int Mode>
inline void FillRun(std::uint8_t* p, std::int64_t count, const FlatColour& c)
{
    constexpr int kBytes = L == 1 ? 4 : 2;
    if constexpr (Mode == 0 && L == 0) {
        // Two pixels per 32-bit store, one 16-bit store for an odd count.
        const std::uint32_t pair = (c.colour & 0xFFFF) * 0x10001u;
        std::int64_t i = 0;
        for (; i + 1 < count; i += 2) std::memcpy(p + i * 2, &pair, 4);
        if (i < count) Store<0>(p + i * 2, c.colour);
    } else if constexpr (Mode == 0) {
        for (std::int64_t i = 0; i < count; ++i) std::memcpy(p + i * 4, &c.colour, 4);
    } else {
        for (std::int64_t i = 0; i < count; ++i)
            Store<L>(p + i * kBytes, FlatPixel<L, Mode>(Load<L>(p + i * kBytes), c));
    }
}

// A rectangle: rows of width pixels, pitch bytes apart.
struct FillJob {
    std::uint8_t* first;
    std::int64_t pitch;
    std::int64_t width, height;
};

template <int L, int Mode>
void FillRows(const FillJob& job, FlatColour& c)
{
    PrepareFieldTables<Mode>(&c);
    for (std::int64_t y = 0; y < job.height; ++y) FillRun<L, Mode>(job.first + y * job.pitch, job.width, c);
}

// A line: count pixels from first, each step moving along the major axis and, when the error
// term carries over, along the minor one.
struct LineJob {
    std::uint8_t* first;
    std::int64_t majorStep, minorStep;   // bytes
    std::int64_t majorLength, minorLength;
    std::int64_t count;
};

template <int L, int Mode>
void DrawLine(const LineJob& job, FlatColour& c)
{
    PrepareFieldTables<Mode>(&c);
    std::uint8_t* p = job.first;
    std::int64_t e = 0;
    for (std::int64_t i = 0; i < job.count; ++i) {
        Store<L>(p, FlatPixel<L, Mode>(Load<L>(p), c));
        p += job.majorStep;
        e += job.minorLength;
        if (e >= job.majorLength) {
            p += job.minorStep;
            e -= job.majorLength;
        }
    }
}

using FillLoop = void (*)(const FillJob&, FlatColour&);
using LineLoop = void (*)(const LineJob&, FlatColour&);

// [layout][run mode]
inline constexpr FillLoop kFillLoops[2][5] = {
    {&FillRows<0, 0>, &FillRows<0, 1>, &FillRows<0, 2>, &FillRows<0, 3>, &FillRows<0, 4>},
    {&FillRows<1, 0>, &FillRows<1, 1>, &FillRows<1, 2>, &FillRows<1, 3>, &FillRows<1, 4>},
};
inline constexpr LineLoop kLineLoops[2][5] = {
    {&DrawLine<0, 0>, &DrawLine<0, 1>, &DrawLine<0, 2>, &DrawLine<0, 3>, &DrawLine<0, 4>},
    {&DrawLine<1, 0>, &DrawLine<1, 1>, &DrawLine<1, 2>, &DrawLine<1, 3>, &DrawLine<1, 4>},
};

} // namespace flat_loops
