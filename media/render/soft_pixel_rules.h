// The pixel rules shared by the flat-colour and image kernels other than the plain and scaled
// blits (filled rectangles, lines, rotated blits, triangles, circles): refusals, transparency,
// bright colour, weights and the arithmetic of the five blend modes on one target pixel.
// Kernels resolve the per-draw choices once and call these forms from their generated loops.
#pragma once

#include <cstdint>

#include "media/render/blend_tables.h"
#include "media/render/soft_blend.h"

// The weights of one pixel besides the blend parameter: the mask-plane weight and the
// per-pixel alpha weight, each 0..255, as a product and a count.
struct SoftPixelWeights {
    std::uint32_t product = 1;
    int count = 0;
    void Add(std::uint32_t weight)
    {
        product *= weight;
        ++count;
    }
};

// True when a kernel must not draw at all: a palette or alpha target, a layout other than 0 and
// 1, a mode above 4, or alpha, add and subtract at parameter 0.
inline bool SoftRuleRefuses(std::int32_t layout, std::int32_t paletteFlag, std::int32_t alphaFlag,
                            std::int32_t mode, std::int32_t param)
{
    if (paletteFlag != 0 || alphaFlag != 0 || (layout != 0 && layout != 1)) return true;
    if (static_cast<std::uint32_t>(mode) > 4) return true;
    return param == 0 && mode >= 1 && mode <= 3;
}

// The mode a draw runs: alpha at full strength is copy.
inline std::int32_t SoftRuleMode(std::int32_t mode, std::int32_t param)
{
    return mode == 1 && param == 255 ? 0 : mode;
}

// Whether an image pixel is skipped under the transparent flag. A per-pixel alpha source skips
// alpha 0, except in multiply, which draws it with weight 0 and so turns the target black.
inline bool SoftRuleSkips(bool transparentFlag, bool alphaSource, std::int32_t mode,
                          std::uint32_t raw, std::uint32_t key, std::uint32_t alpha)
{
    if (!transparentFlag) return false;
    if (alphaSource) return alpha == 0 && mode != 4;
    return raw == key;
}

// The alpha weight of a per-pixel alpha source: with the transparent flag set, alpha 255
// draws as if the source had no alpha.
inline void AddSoftAlphaWeight(SoftPixelWeights* weights, bool transparentFlag, std::uint32_t alpha)
{
    if (!(transparentFlag && alpha == 255)) weights->Add(alpha);
}

// A flat colour through the bright colour (0x00RRGGBB), once per draw: each channel
// floor(c * b / 256), so a bright byte of 255 still lowers a non-zero channel by one step.
template <int L>
inline std::uint32_t BrightFlatColour(std::uint32_t colour, std::uint32_t bright)
{
    std::uint32_t ch[3];
    for (int c = 0; c < 3; ++c)
        ch[c] = soft_blend::Channel<L>(colour, c) * ((bright >> (8 * c)) & 0xFF) / 256;
    return soft_blend::Pack<L>(ch, colour);
}

// An image pixel through the bright colour: each channel ProductTable[b][s].
template <int L>
inline std::uint32_t BrightImagePixel(std::uint32_t pixel, std::uint32_t bright)
{
    std::uint32_t ch[3];
    for (int c = 0; c < 3; ++c)
        ch[c] = static_cast<std::uint32_t>(
            ProductTable[(bright >> (8 * c)) & 0xFF][soft_blend::Channel<L>(pixel, c)]);
    return soft_blend::Pack<L>(ch, pixel);
}

// The new target pixel for source value s over target d. mode is the run mode (SoftRuleMode),
// p the parameter (1..255 for modes 1 to 3). wholeValue: a copy without weights writes all of
// s (a flat colour, or an image pixel without bright) rather than its three colour bytes.
template <int L>
inline std::uint32_t ApplySoftRule(std::int32_t mode, std::uint32_t p, std::uint32_t d,
                                   std::uint32_t s, const SoftPixelWeights& weights,
                                   bool wholeValue)
{
    using soft_blend::Channel;
    std::uint32_t out[3];
    if (mode == 0 || mode == 1) {
        const int k = weights.count + (mode == 1 ? 1 : 0);
        if (k == 0) {
            if (wholeValue) return L == 1 ? s : s & 0xFFFF;
            for (int c = 0; c < 3; ++c) out[c] = Channel<L>(s, c);
            return soft_blend::Pack<L>(out, d);
        }
        const std::int64_t w = std::int64_t{weights.product} * (mode == 1 ? p : 1);
        for (int c = 0; c < 3; ++c) {
            const std::int64_t sc = Channel<L>(s, c), dc = Channel<L>(d, c);
            if (mode == 1 && weights.count == 0)
                out[c] = static_cast<std::uint32_t>(
                    L == 1 ? dc + (((sc - dc) * p) >> 8)
                           : dc + WeightedDiffCentre(static_cast<int>(p))[sc - dc]);
            else
                out[c] = static_cast<std::uint32_t>(dc + (((sc - dc) * w) >> (8 * k)));
        }
        return soft_blend::Pack<L>(out, d);
    }
    if (mode == 2 || mode == 3) {
        for (int c = 0; c < 3; ++c) {
            const std::uint64_t sc = Channel<L>(s, c);
            out[c] = weights.count == 0
                         ? static_cast<std::uint32_t>(ProductTable[p][sc])
                         : static_cast<std::uint32_t>((sc * p * weights.product) >>
                                                      (8 * (weights.count + 1)));
        }
        const std::uint32_t t = soft_blend::Pack<L>(out, 0);
        return mode == 2 ? soft_blend::PackedAdd<L, false>(d, t)
                         : soft_blend::PackedSubtract<L, false>(d, t);
    }
    for (int c = 0; c < 3; ++c) {
        const std::uint64_t product = std::uint64_t{Channel<L>(s, c)} * Channel<L>(d, c) *
                                      weights.product;
        out[c] = static_cast<std::uint32_t>(product >> (soft_blend::kBits<L>[c] + 8 * weights.count));
    }
    return soft_blend::Pack<L>(out, d);
}
