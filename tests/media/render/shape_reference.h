// A plain model of the pixel rules for the flat-colour, rotated and triangle kernels' tests,
// written from the blending formulas with every choice a runtime switch: one target pixel from a
// source value, the weights present and the blend mode.
#pragma once

#include <cstdint>

#include "media/render/blend_tables.h"
#include "tests/media/render/blit_reference.h"

namespace shape_reference {

using i64 = std::int64_t;
using blit_reference::Field;
using blit_reference::Join;

inline std::uint32_t Saturating(int layout, bool add, std::uint32_t d, std::uint32_t t)
{
    if (layout == 1) {
        if (add) {
            const std::uint32_t u = (d & 0x00FEFEFF) + (t & 0x00FEFEFF), c = u & 0x01010100;
            return u | (c - (c >> 8)) | ((d | t) & 0x00010100);
        }
        const std::uint32_t u = (d | 0x01010100) - (t & 0xFEFEFEFF), c = u & 0x01010100;
        return u & (c - (c >> 8));
    }
    if (add) {
        const std::uint32_t u = (d & 0xF7DEF7DF) + (t & 0xF7DEF7DF), c = u & 0x08210820;
        return (u | (c - (c >> 5)) | ((d | t) & 0x0820)) & 0xFFFF;
    }
    const std::uint32_t u = (d | 0x08210820) - (t & 0xF7DEF7DF), c = u & 0x08210820;
    return (u & (c - (c >> 5))) & 0xFFFF;
}

// One pixel: mode already 0 for alpha at 255; W the product of the k mask and alpha weights;
// whole: a copy without weights writes the whole source value.
inline std::uint32_t RulePixel(int layout, int mode, i64 P, std::uint32_t d, std::uint32_t s, i64 W, int k,
                               bool whole)
{
    i64 out[3];
    if (mode == 0 && k == 0 && whole) return layout == 1 ? s : s & 0xFFFF;
    for (int c = 0; c < 3; ++c) {
        const i64 sc = Field(s, layout, c), dc = Field(d, layout, c);
        if (mode == 0) {
            out[c] = k == 0 ? sc : dc + ((sc - dc) * W >> (8 * k));
        } else if (mode == 1) {
            if (k == 0) out[c] = layout == 1 ? dc + ((sc - dc) * P >> 8) : dc + (sc - dc) * P / 255;
            else out[c] = dc + ((sc - dc) * W * P >> (8 * (k + 1)));
        } else if (mode == 2 || mode == 3) {
            out[c] = k == 0 ? sc * P / 255 : sc * P * W >> (8 * (k + 1));
        } else {
            out[c] = sc * dc * W >> (blit_reference::Bits(layout, c) + 8 * k);
        }
    }
    if (mode == 2 || mode == 3) return Saturating(layout, mode == 2, d, Join(out, layout, 0));
    return Join(out, layout, d);
}

// A flat colour through a bright colour that is not white: floor(c * b / 256) per channel.
inline std::uint32_t BrightFlat(int layout, std::uint32_t colour, std::uint32_t bright)
{
    i64 ch[3];
    for (int c = 0; c < 3; ++c) ch[c] = Field(colour, layout, c) * ((bright >> (8 * c)) & 0xFF) / 256;
    return Join(ch, layout, colour);
}

// An image pixel through a bright colour: floor(s * b / 255) per channel.
inline std::uint32_t BrightImage(int layout, std::uint32_t s, std::uint32_t bright)
{
    i64 ch[3];
    for (int c = 0; c < 3; ++c) ch[c] = Field(s, layout, c) * ((bright >> (8 * c)) & 0xFF) / 255;
    return Join(ch, layout, s);
}

inline bool IsWhite(std::uint32_t bright)
{
    return (bright & 0xFFFFFF) == 0xFFFFFF;
}

// The mode a draw runs, or -1 when it draws nothing.
inline int RunMode(int mode, i64 P)
{
    if (mode < 0 || mode > 4 || (P == 0 && mode >= 1 && mode <= 3)) return -1;
    return mode == 1 && P == 255 ? 0 : mode;
}

} // namespace shape_reference
