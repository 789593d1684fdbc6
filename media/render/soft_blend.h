// The per-pixel blending of the plain and scaled blit kernels: how one source pixel (after
// palette, bright colour, per-pixel alpha and blend-graphic factor) becomes the new target
// pixel under each blend mode. Every choice is a template parameter, so each generated inner
// loop carries only the arithmetic of its own case. The truncations, shifts and packed-word
// carries below are part of the drawn picture, bit for bit, artefacts included.
#pragma once

#include <cstdint>

#include "media/render/blend_tables.h"

enum class BlitSource : int { kPalette = 0, kDirect = 1, kAlpha = 2 };

// How the pixels are visited: the plain kernel's general walk and its walk over the run-length
// plane of a whole image, and the scaled kernel's walk. Each has its own departures.
enum class BlitWalk : int { kGeneral = 0, kWholeImage = 1, kScaled = 2 };

// The special forms that only some parameter values take.
enum class BlitForm : int {
    kPlain = 0,
    kHalve = 1,           // alpha blend at parameter 128: floor average of the whole pixels
    kMix = 2,             // 16-bit alpha blend through the six-bit mix table
    kUnscaled = 3,        // add and subtract at full strength: the source word as it is
    kUnscaledBytes = 4,   // the same with per-byte saturation on all four bytes (MMX flag)
};

// One generated case. A structural type, so it can be a template parameter.
struct BlitConfig {
    int layout;          // 1: 32-bit, 0: 16-bit R5G6B5
    BlitSource source;
    int mode;            // 0 copy (also alpha at 255), 1 alpha, 2 add, 3 subtract, 4 multiply
    bool plane;          // a blend-graphic plane weights the pixels
    bool bright;         // a bright colour other than white
    bool transparent;    // the call's transparent flag
    BlitWalk walk;
    BlitForm form;
};

// Table rows and values read once per call.
struct BlendContext {
    const std::int32_t* brightRow[3];   // blue, green, red rows of ProductTable
    const std::int32_t* scaleRow;       // ProductTable[P]
    const std::int32_t* diffRow;        // WeightedDiffTable[P] from its centre
    const std::uint8_t* mixBlock;       // SixBitMixTable[P / 4]
    const std::uint8_t* factors;        // MaskFactorTable
    std::uint32_t param;                // P
    std::uint32_t bright;               // the bright colour, 0x00RRGGBB
};

namespace soft_blend {

// Channel c (0 blue, 1 green, 2 red) of a pixel value: its place and its largest value.
template <int L>
constexpr int kShift[3] = {0, L == 1 ? 8 : 5, L == 1 ? 16 : 11};
template <int L>
constexpr std::uint32_t kMax[3] = {L == 1 ? 255u : 31u, L == 1 ? 255u : 63u, L == 1 ? 255u : 31u};
// Bits of a channel (5, 6, 5 in the 16-bit layout), used by multiply.
template <int L>
constexpr int kBits[3] = {L == 1 ? 8 : 5, L == 1 ? 8 : 6, L == 1 ? 8 : 5};

template <int L>
inline std::uint32_t Channel(std::uint32_t v, int c)
{
    return (v >> kShift<L>[c]) & kMax<L>[c];
}

// Packs three channels; a 32-bit target keeps its fourth byte.
template <int L>
inline std::uint32_t Pack(const std::uint32_t r[3], std::uint32_t d)
{
    if constexpr (L == 1)
        return (d & 0xFF000000u) | r[2] << 16 | r[1] << 8 | r[0];
    else
        return r[2] << 11 | r[1] << 5 | r[0];
}

inline std::uint32_t AddBytesSaturated(std::uint32_t d, std::uint32_t s)
{
    std::uint32_t out = 0;
    for (int i = 0; i < 32; i += 8) {
        const std::uint32_t sum = ((d >> i) & 0xFF) + ((s >> i) & 0xFF);
        out |= (sum > 255 ? 255 : sum) << i;
    }
    return out;
}

inline std::uint32_t SubtractBytesSaturated(std::uint32_t d, std::uint32_t s)
{
    std::uint32_t out = 0;
    for (int i = 0; i < 32; i += 8) {
        const std::uint32_t a = (d >> i) & 0xFF, b = (s >> i) & 0xFF;
        out |= (a > b ? a - b : 0) << i;
    }
    return out;
}

// The packed saturating add and subtract. The masks drop the lowest bit of green and red so
// that each channel's carry lands there; the scaled form ors both inputs' lowest bits back in.
template <int L, bool Unscaled>
inline std::uint32_t PackedAdd(std::uint32_t d, std::uint32_t s)
{
    if constexpr (L == 1) {
        const std::uint32_t t1 = (d & 0xFEFEFF) + (s & 0xFEFEFF);
        const std::uint32_t c = t1 & 0x1010100;
        const std::uint32_t m = c - (c >> 8);
        return Unscaled ? (t1 | m) : (t1 | m | ((d | s) & 0x10100));
    } else {
        const std::uint32_t t1 = (d & 0xF7DF) + (s & 0xF7DF);
        const std::uint32_t c = t1 & 0x10820;
        const std::uint32_t m = c - (c >> 5);
        return (Unscaled ? (t1 | m) : (t1 | m | ((d | s) & 0x820))) & 0xFFFF;
    }
}

template <int L, bool Unscaled>
inline std::uint32_t PackedSubtract(std::uint32_t d, std::uint32_t s)
{
    if constexpr (L == 1) {
        const std::uint32_t r = (d | 0x1010100) - (s & (Unscaled ? 0xFEFEFFu : 0xFEFEFEFFu));
        const std::uint32_t c = r & 0x1010100;
        return r & (c - (c >> 8));
    } else {
        const std::uint32_t r = (d | 0x8210820) - (s & 0xF7DF);
        const std::uint32_t c = r & 0x8210820;
        return r & (c - (c >> 5)) & 0xFFFF;
    }
}

// Two 16-bit pixels as one word, lower pixel in the low half. The second pixel's blue loses
// its lowest bit to the first pixel's red carry (add) or guard (subtract).
inline std::uint32_t PairAdd565(std::uint32_t d, std::uint32_t s)
{
    const std::uint64_t wide = std::uint64_t{d & 0xF7DEF7DFu} + (s & 0xF7DEF7DFu);
    const auto t1 = static_cast<std::uint32_t>(wide);
    const auto k = static_cast<std::uint32_t>(wide >> 32);
    const std::uint32_t c = t1 & 0x8210820;
    return (c - ((c >> 5) | (k << 27))) | t1;
}

inline std::uint32_t PairSubtract565(std::uint32_t d, std::uint32_t s)
{
    const std::uint32_t minuend = d | 0x8210820, subtrahend = s & 0xF7DEF7DFu;
    const std::uint32_t r = minuend - subtrahend;
    const std::uint32_t n = minuend >= subtrahend ? 1 : 0;
    const std::uint32_t c = r & 0x8210820;
    return r & ((c - (c >> 5)) | (n * 0xF8000000u));
}

} // namespace soft_blend

// The new target value for one drawn pixel. s is the source colour after the palette (the
// whole 32-bit pixel, or the 16-bit colour), a its alpha, f the plane factor. Weighted tells
// whether the pixel's own alpha weighs it (per-pixel alpha sources, except a pixel that the
// transparent flag makes opaque).
template <BlitConfig C, bool Weighted>
inline std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t a, std::uint32_t f,
                                const BlendContext& x)
{
    using namespace soft_blend;
    constexpr int L = C.layout;
    constexpr bool W = Weighted;
    std::uint32_t sc[3], sb[3], dc[3], r[3];
    for (int c = 0; c < 3; ++c) {
        sc[c] = Channel<L>(s, c);
        sb[c] = C.bright ? static_cast<std::uint32_t>(x.brightRow[c][sc[c]]) : sc[c];
        dc[c] = Channel<L>(d, c);
    }

    if constexpr (C.mode == 0) {
        // A per-pixel alpha source with the transparent flag clear is copied whole by the plain
        // kernel, alpha ignored; the scaled kernel blends it by its alpha.
        if constexpr (!C.plane && !C.bright && (!W || (C.walk != BlitWalk::kScaled && !C.transparent))) {
            return L == 1 ? s : (s & 0xFFFF);
        } else {
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t diff = sb[c] - dc[c];  // wraps; the sums below stay in range
                if constexpr (!C.plane && !W)
                    r[c] = sb[c];
                else if constexpr (!C.plane)
                    r[c] = (diff * a + (dc[c] << 8)) >> 8;
                else if constexpr (!W)
                    r[c] = (diff * f + (dc[c] << 8)) >> 8;
                else
                    r[c] = (diff * f * a + (dc[c] << 16)) >> 16;
            }
            return Pack<L>(r, d);
        }
    } else if constexpr (C.mode == 1) {
        const std::uint32_t p = x.param;
        if constexpr (C.form == BlitForm::kHalve) {
            if constexpr (L == 1)
                return ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F);
            else
                return ((s >> 1) & 0x7BEF) + ((d >> 1) & 0x7BEF);
        } else {
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t diff = sb[c] - dc[c];
                if constexpr (C.form == BlitForm::kMix) {
                    r[c] = x.mixBlock[sb[c] * 64 + dc[c]];
                } else if constexpr (!C.plane && C.walk == BlitWalk::kScaled && L == 0 &&
                                     C.source == BlitSource::kAlpha) {
                    // The scaled kernel weighs a 16-bit alpha source by its alpha also where
                    // the transparent flag makes it opaque (alpha 255 then).
                    r[c] = (diff * a * p + (dc[c] << 16)) >> 16;
                } else if constexpr (!C.plane && !W) {
                    if constexpr (L == 1)
                        r[c] = (diff * p + (dc[c] << 8)) >> 8;
                    else
                        r[c] = dc[c] + static_cast<std::uint32_t>(
                                           x.diffRow[static_cast<std::int32_t>(diff)]);
                } else if constexpr (!C.plane) {
                    r[c] = (diff * a * p + (dc[c] << 16)) >> 16;
                } else if constexpr (!W) {
                    r[c] = (diff * f * p + (dc[c] << 16)) >> 16;
                } else {
                    r[c] = (diff * f * a * p + (dc[c] << 24)) >> 24;
                }
            }
            return Pack<L>(r, d);
        }
    } else if constexpr (C.mode == 2 || C.mode == 3) {
        constexpr bool kUnscaled =
            C.form == BlitForm::kUnscaled || C.form == BlitForm::kUnscaledBytes;
        std::uint32_t t;
        if constexpr (kUnscaled) {
            t = s;
        } else {
            const std::uint32_t p = x.param;
            for (int c = 0; c < 3; ++c) {
                if constexpr (!C.plane && !W) {
                    r[c] = static_cast<std::uint32_t>(x.scaleRow[sb[c]]);
                } else if constexpr (!C.plane && L == 1) {
                    r[c] = (sb[c] * a * p) >> 16;
                } else if constexpr (!C.plane) {
                    // The 16-bit form weighs by alpha before the bright step.
                    const std::uint32_t v = (sc[c] * a) >> 8;
                    r[c] = static_cast<std::uint32_t>(
                        x.scaleRow[C.bright ? static_cast<std::uint32_t>(x.brightRow[c][v]) : v]);
                } else if constexpr (L == 1 || C.walk == BlitWalk::kScaled) {
                    r[c] = W ? (sb[c] * f * a * p) >> 24 : (sb[c] * f * p) >> 16;
                } else {
                    r[c] = static_cast<std::uint32_t>(
                        x.scaleRow[W ? (sb[c] * f * a) >> 16 : (sb[c] * f) >> 8]);
                }
            }
            t = Pack<L>(r, 0);
        }
        if constexpr (C.form == BlitForm::kUnscaledBytes)
            return C.mode == 2 ? AddBytesSaturated(d, t) : SubtractBytesSaturated(d, t);
        else if constexpr (C.mode == 2)
            return PackedAdd<L, kUnscaled>(d, t);
        else
            return PackedSubtract<L, kUnscaled>(d, t);
    } else {
        static_assert(C.mode == 4);
        for (int c = 0; c < 3; ++c) {
            const int bits = kBits<L>[c];
            if constexpr (!C.plane && !W)
                r[c] = (sb[c] * dc[c]) >> bits;
            else if constexpr (!C.plane)
                r[c] = (sb[c] * dc[c] * a) >> (bits + 8);
            else if constexpr (!W)
                r[c] = (sb[c] * dc[c] * f) >> (bits + 8);
            else
                r[c] = (sb[c] * dc[c] * f * a) >> (bits + 16);
        }
        return Pack<L>(r, d);
    }
}
