// A slow, plain per-pixel model of the plain and scaled blit kernels, written straight from
// the blending formulas, and helpers that make random software images for comparing the two.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "media/image/memimg.h"
#include "media/render/blend_tables.h"
#include "media/render/soft_draw_inputs.h"

namespace blit_reference {

enum class Walk { kGeneral, kWholeImage, kScaled };

// What one drawn pixel depends on besides the two pixel values.
struct Case {
    int layout = 1;
    bool palette = false;
    bool alpha = false;
    int mode = 0;           // after the parameter rules: alpha at 255 is copy
    std::int64_t p = 255;
    bool plane = false;
    bool bright = false;
    std::uint32_t brightColour = 0xFFFFFF;
    bool transparent = false;
    bool packedBytes = false;
    Walk walk = Walk::kGeneral;
};

inline int Shift(int layout, int c) { return layout == 1 ? 8 * c : (c == 0 ? 0 : c == 1 ? 5 : 11); }
inline int Bits(int layout, int c) { return layout == 1 ? 8 : (c == 1 ? 6 : 5); }
inline std::int64_t Field(std::uint32_t v, int layout, int c)
{
    return (v >> Shift(layout, c)) & ((1u << Bits(layout, c)) - 1);
}
inline std::int64_t Scale(std::int64_t k, std::int64_t j) { return j * k / 255; }
inline std::int64_t BrightByte(std::uint32_t colour, int c) { return (colour >> (8 * c)) & 0xFF; }

// Three channels back into a pixel; a 32-bit pixel takes its fourth byte from `fourth`.
inline std::uint32_t Join(const std::int64_t ch[3], int layout, std::uint32_t fourth)
{
    std::uint32_t v = layout == 1 ? (fourth & 0xFF000000u) : 0;
    for (int c = 0; c < 3; ++c) v |= static_cast<std::uint32_t>(ch[c]) << Shift(layout, c);
    return v;
}

inline std::uint32_t SaturateBytes(std::uint32_t d, std::uint32_t s, bool add)
{
    std::uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        std::int64_t a = (d >> (8 * i)) & 0xFF, b = (s >> (8 * i)) & 0xFF;
        std::int64_t r = add ? a + b : a - b;
        r = r < 0 ? 0 : r > 255 ? 255 : r;
        out |= static_cast<std::uint32_t>(r) << (8 * i);
    }
    return out;
}

// True when the case draws at full strength through the packed forms without scaling.
inline bool Unscaled(const Case& k)
{
    return k.walk == Walk::kGeneral && (k.mode == 2 || k.mode == 3) && k.p == 255 && !k.plane &&
           !k.bright && !k.alpha;
}

// The new target value of one drawn pixel. s is the colour (palette entry or the pixel; the
// 16-bit colour of a 16-bit alpha pixel), a its alpha, g the plane byte; weighted is false for
// sources without alpha and for pixels drawn as opaque.
inline std::uint32_t DrawPixel(const Case& k, std::uint32_t d, std::uint32_t s, std::int64_t a,
                               std::uint8_t g, bool weighted)
{
    const int L = k.layout;
    const bool W = weighted;
    const std::int64_t f = k.plane ? MaskFactorTable[g] : 0;
    const std::int64_t P = k.p;
    std::int64_t sc[3], sp[3], dc[3], out[3];
    for (int c = 0; c < 3; ++c) {
        sc[c] = Field(s, L, c);
        sp[c] = k.bright ? Scale(BrightByte(k.brightColour, c), sc[c]) : sc[c];
        dc[c] = Field(d, L, c);
    }
    if (k.mode == 0) {
        const bool copyWhole = !W || (k.walk != Walk::kScaled && !k.transparent);
        if (!k.plane && !k.bright && copyWhole) return L == 1 ? s : s & 0xFFFF;
        for (int c = 0; c < 3; ++c) {
            const std::int64_t x = sp[c] - dc[c];
            if (!k.plane && !W) out[c] = sp[c];
            else if (!k.plane) out[c] = (x * a + dc[c] * 256) >> 8;
            else if (!W) out[c] = (x * f + dc[c] * 256) >> 8;
            else out[c] = (x * f * a + dc[c] * 65536) >> 16;
        }
        return Join(out, L, d);
    }
    if (k.mode == 1) {
        const bool plainSource = !k.plane && !k.bright && !k.alpha;
        if (k.walk == Walk::kGeneral && plainSource && P == 128) {
            return L == 1 ? ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F)
                          : ((s >> 1) & 0x7BEF) + ((d >> 1) & 0x7BEF);
        }
        for (int c = 0; c < 3; ++c) {
            const std::int64_t x = sp[c] - dc[c];
            if (k.walk == Walk::kGeneral && plainSource && L == 0) {
                const std::int64_t b = P / 4;
                out[c] = (b * sp[c] + (63 - b) * dc[c]) / 63;
            } else if (k.walk == Walk::kScaled && L == 0 && k.alpha && !k.plane) {
                out[c] = (x * a * P + dc[c] * 65536) >> 16;
            } else if (!k.plane && !W) {
                out[c] = L == 1 ? (x * P + dc[c] * 256) >> 8 : dc[c] + P * x / 255;
            } else if (!k.plane) {
                out[c] = (x * a * P + dc[c] * 65536) >> 16;
            } else if (!W) {
                out[c] = (x * f * P + dc[c] * 65536) >> 16;
            } else {
                out[c] = (x * f * a * P + dc[c] * 16777216) >> 24;
            }
        }
        return Join(out, L, d);
    }
    if (k.mode == 2 || k.mode == 3) {
        const bool unscaled = Unscaled(k);
        const bool scaledFullSubtract = k.walk == Walk::kScaled && k.mode == 3 && P == 255 &&
                                        !k.plane && !k.bright && !k.alpha;
        if (L == 1 && k.packedBytes && (unscaled || scaledFullSubtract))
            return SaturateBytes(d, s, k.mode == 2);
        std::uint32_t t;
        if (unscaled) {
            t = s;
        } else {
            std::int64_t tc[3];
            for (int c = 0; c < 3; ++c) {
                if (!k.plane && !W) {
                    tc[c] = Scale(P, sp[c]);
                } else if (!k.plane && L == 1) {
                    tc[c] = (sp[c] * a * P) >> 16;
                } else if (!k.plane) {
                    const std::int64_t v = (sc[c] * a) >> 8;
                    tc[c] = Scale(P, k.bright ? Scale(BrightByte(k.brightColour, c), v) : v);
                } else if (L == 1 || k.walk == Walk::kScaled) {
                    tc[c] = W ? (sp[c] * f * a * P) >> 24 : (sp[c] * f * P) >> 16;
                } else {
                    tc[c] = Scale(P, W ? (sp[c] * f * a) >> 16 : (sp[c] * f) >> 8);
                }
            }
            t = Join(tc, L, 0);
        }
        if (L == 1 && k.mode == 2) {
            const std::uint32_t t1 = (d & 0xFEFEFF) + (t & 0xFEFEFF);
            const std::uint32_t cy = t1 & 0x1010100, m = cy - (cy >> 8);
            return unscaled ? (t1 | m) : (t1 | m | ((d | t) & 0x10100));
        }
        if (L == 1) {
            const std::uint32_t r = (d | 0x1010100) - (t & (unscaled ? 0xFEFEFFu : 0xFEFEFEFFu));
            const std::uint32_t cy = r & 0x1010100;
            return r & (cy - (cy >> 8));
        }
        if (k.mode == 2) {
            const std::uint32_t t1 = (d & 0xF7DF) + (t & 0xF7DF);
            const std::uint32_t cy = t1 & 0x10820, m = cy - (cy >> 5);
            return (unscaled ? (t1 | m) : (t1 | m | ((d | t) & 0x820))) & 0xFFFF;
        }
        const std::uint32_t r = (d | 0x8210820) - (t & 0xF7DF);
        const std::uint32_t cy = r & 0x8210820;
        return (r & (cy - (cy >> 5))) & 0xFFFF;
    }
    for (int c = 0; c < 3; ++c) {
        const int w = Bits(L, c);
        if (!k.plane && !W) out[c] = (sp[c] * dc[c]) >> w;
        else if (!k.plane) out[c] = (sp[c] * dc[c] * a) >> (w + 8);
        else if (!W) out[c] = (sp[c] * dc[c] * f) >> (w + 8);
        else out[c] = (sp[c] * dc[c] * f * a) >> (w + 16);
    }
    return Join(out, L, d);
}

// Two 16-bit pixels as one word at full strength (lower pixel in the low half).
inline std::uint32_t PairWord(bool add, std::uint32_t d, std::uint32_t s)
{
    if (add) {
        const std::uint64_t sum = std::uint64_t{d & 0xF7DEF7DFu} + (s & 0xF7DEF7DFu);
        const auto t1 = static_cast<std::uint32_t>(sum);
        const std::uint32_t k = sum >> 32 ? 1 : 0;
        const std::uint32_t c = t1 & 0x8210820;
        return (c - ((c >> 5) | (k << 27))) | t1;
    }
    const std::uint64_t a = d | 0x8210820u, b = s & 0xF7DEF7DFu;
    const auto r = static_cast<std::uint32_t>(a - b);
    const std::uint32_t n = a >= b ? 1 : 0;
    const std::uint32_t c = r & 0x8210820;
    return r & ((c - (c >> 5)) | (n * 0xF8000000u));
}

// Reading and writing the images by coordinates.
std::uint32_t SourceRaw(const MEMIMG& image, std::int64_t x, std::int64_t y);
std::uint32_t SourceColour(const MEMIMG& image, std::uint32_t raw);
std::int64_t SourceAlpha(const MEMIMG& image, std::uint32_t raw);
std::uint32_t TargetPixel(const MEMIMG& image, std::int64_t x, std::int64_t y);
void SetTargetPixel(MEMIMG& image, std::int64_t x, std::int64_t y, std::uint32_t value);

// The whole plain and scaled draws, modelled pixel by pixel.
void Blit(MEMIMG& target, const MEMIMG& source, std::int32_t x, std::int32_t y,
          std::int32_t transparent, const MEMIMG* plane, const SoftDrawInputs& inputs);
void BlitScaled(MEMIMG& target, const MEMIMG& source, const Rect& destination,
                std::int32_t transparent, const MEMIMG* plane, const SoftDrawInputs& inputs);

// Random images: a source of the given kind whose pixels often hit the key (or alpha 0 and
// 255), with a run-length plane when asked; a target; a plane of bytes.
void MakeSource(MEMIMG* image, std::mt19937& rng, int layout, bool palette, bool alpha,
                std::int32_t width, std::int32_t height, bool runLengthPlane);
void MakeTarget(MEMIMG* image, std::mt19937& rng, int layout, std::int32_t width,
                std::int32_t height);
void MakePlane(MEMIMG* image, std::mt19937& rng, std::int32_t width, std::int32_t height);
// Encodes the run-length plane of a source from its pixels and sets its whole-image flag.
void EncodeRuns(MEMIMG* image);

} // namespace blit_reference
