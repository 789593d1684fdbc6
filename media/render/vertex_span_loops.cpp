// The span loops of the vertex-array triangle rasteriser: one generated loop per family
// (bright colour and parameter, or vertex colours and vertex alpha), layout, texture kind,
// blend mode and the conditions fixed for a triangle (blend image, bright colour, texel alpha,
// key), picked once per triangle from one table. Per pixel only the depth test, the texel
// range and the key or alpha tests branch.
#include <array>
#include <cstring>
#include <utility>

#include "media/render/soft_blend.h"
#include "media/render/soft_pixel_rules.h"
#include "media/render/vertex_triangle.h"

namespace {

// Used as a template argument: every combination builds its own SpanLoop, so the tests on these
// fields fold away at compile time.
struct SpanConfig {
    int layout;      // 1: 32-bit, 0: R5G6B5
    bool palette;    // one index byte per texel
    bool second;     // vertex colours and vertex alpha in place of bright colour and parameter
    int mode;        // run mode 0..4 (first family: alpha at 255 is copy)
    bool m;          // blend image
    bool br;         // bright colour not white (first family)
    bool a;          // texel alpha (direct textures)
    bool key;        // transparent flag
};

// Per-pixel inputs besides the target pixel.
struct Texel {
    std::uint32_t colour;   // texel or palette entry (R5G6B5 in the low 16 bits in layout 0)
    std::uint32_t alpha;
    bool useAlpha;          // the alpha factor applies (not dropped at 255)
    std::uint32_t m;
    std::uint32_t c[4];     // vertex colour values, 0..255
};

// Per-call lookups shared by every pixel: the product-table rows for the three bright bytes, the
// row for the parameter, and the difference table centred on the parameter.
struct LoopTables {
    const std::int32_t* brightRow[3];
    const std::int32_t* scaleRow;
    const std::int32_t* diffRow;
    std::uint32_t param;
};

inline std::uint32_t Byte(std::uint32_t v, int k)
{
    return (v >> (8 * k)) & 0xFF;
}

// The three R5G6B5 fields: channel 0 in the low five bits, 1 in the middle six, 2 in the top five;
// PackFields puts them back in the same places.
inline std::uint32_t Field(std::uint32_t v, int k)
{
    return k == 0 ? v & 31 : (k == 1 ? (v >> 5) & 63 : (v >> 11) & 31);
}

inline std::uint32_t PackFields(const std::uint32_t f[3])
{
    return (f[2] << 11) | (f[1] << 5) | f[0];
}

// Shifts that bring a product of two fields back to the field's range: 31 * 31 >> 5 is 30.
constexpr int kFieldBits[3] = {5, 6, 5};

// d + floor((s - d) * F / 2^shift): the blend of a weighted copy or alpha.
inline std::uint32_t Blend(std::int64_t d, std::int64_t s, std::uint64_t f, int shift)
{
    return static_cast<std::uint32_t>(d + (((s - d) * static_cast<std::int64_t>(f)) >> shift));
}

template <SpanConfig C>
inline std::uint32_t FirstFamily32(std::uint32_t d, const Texel& t, const LoopTables& x)
{
    // f is the product of the n weights, each 0..255, and every blend shifts by 8 per weight, so
    // each weight acts as a fraction of 256.
    std::uint64_t f = 1;
    int n = 0;
    if (C.m) f *= t.m, ++n;
    if (C.a && t.useAlpha) f *= t.alpha, ++n;
    std::uint32_t s[3];
    for (int k = 0; k < 3; ++k)
        s[k] = C.br ? static_cast<std::uint32_t>(x.brightRow[k][Byte(t.colour, k)]) : Byte(t.colour, k);
    std::uint32_t out[3];
    if constexpr (C.mode == 0 || C.mode == 1) {
        if (C.mode == 1) f *= x.param, ++n;
        if (n == 0) {
            // n is 0 only for a copy without mask or applied alpha; without bright the texel word
            // is written whole, with bright the target's top byte is kept.
            if (!C.br) return t.colour;
            return (d & 0xFF000000u) | (s[2] << 16) | (s[1] << 8) | s[0];
        }
        // Mode 1 at parameter 128 with no other weight: n is 1, so a target byte 0 and source 255
        // give (255 * 128) >> 8 = 127.
        for (int k = 0; k < 3; ++k) out[k] = Blend(Byte(d, k), s[k], f, 8 * n) & 0xFF;
        return (d & 0xFF000000u) | (out[2] << 16) | (out[1] << 8) | out[0];
    } else if constexpr (C.mode == 2 || C.mode == 3) {
        // Without weights the parameter scales through its table row; with weights the source, the
        // weights and the parameter are multiplied and shifted by 8 per factor.
        for (int k = 0; k < 3; ++k)
            out[k] = n == 0 ? static_cast<std::uint32_t>(x.scaleRow[s[k]])
                            : static_cast<std::uint32_t>((s[k] * f * x.param) >> (8 * (n + 1))) & 0xFF;
        const std::uint32_t c = (out[2] << 16) | (out[1] << 8) | out[0];
        return C.mode == 2 ? soft_blend::PackedAdd<1, false>(d, c) : soft_blend::PackedSubtract<1, false>(d, c);
    } else {
        // Multiply keeps the target's top byte; 255 * 255 >> 8 gives 254, so even white darkens by
        // one step.
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<std::uint32_t>((Byte(d, k) * std::uint64_t{s[k]} * f) >> (8 * (n + 1))) & 0xFF;
        return (d & 0xFF000000u) | (out[2] << 16) | (out[1] << 8) | out[0];
    }
}

template <SpanConfig C>
inline std::uint32_t FirstFamily16(std::uint32_t d, const Texel& t, const LoopTables& x)
{
    std::uint64_t f = 1;
    int n = 0;
    if (C.m) f *= t.m, ++n;
    const bool alpha = C.a && t.useAlpha;
    if (alpha) f *= t.alpha, ++n;
    std::uint32_t s[3], out[3];
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t field = Field(t.colour, k);
        s[k] = C.br ? static_cast<std::uint32_t>(x.brightRow[k][field]) : field;
    }
    if constexpr (C.mode == 0) {
        if (n == 0) return C.br ? PackFields(s) : t.colour & 0xFFFF;
        for (int k = 0; k < 3; ++k) out[k] = Blend(Field(d, k), s[k], f, 8 * n) & 0xFF;
        return PackFields(out) & 0xFFFF;
    } else if constexpr (C.mode == 1) {
        for (int k = 0; k < 3; ++k) {
            const std::int32_t dk = static_cast<std::int32_t>(Field(d, k));
            // Without weights, layout 0 alpha reads the difference table at s - d, a signed index
            // from -63 to 63; with weights the parameter joins the product and the shift grows by
            // 8.
            out[k] = n == 0 ? static_cast<std::uint32_t>(dk + x.diffRow[static_cast<std::int32_t>(s[k]) - dk])
                            : Blend(dk, s[k], f * x.param, 8 * n + 8);
            out[k] &= 0xFF;
        }
        return PackFields(out) & 0xFFFF;
    } else if constexpr (C.mode == 2 || C.mode == 3) {
        for (int k = 0; k < 3; ++k) {
            std::uint32_t weighted;
            // With bright and alpha but no mask, alpha scales the raw field before the bright
            // table, not the brightened value as in the other cases.
            if (C.br && alpha && !C.m)
                weighted = static_cast<std::uint32_t>(x.brightRow[k][(Field(t.colour, k) * t.alpha) >> 8]);
            else
                weighted = static_cast<std::uint32_t>((s[k] * f) >> (8 * n));
            // Every add or subtract term in layout 0 passes through the parameter's table row,
            // with or without weights.
            out[k] = static_cast<std::uint32_t>(x.scaleRow[weighted & 0xFF]);
        }
        const std::uint32_t u = PackFields(out);
        return C.mode == 2 ? soft_blend::PackedAdd<0, false>(d, u) : soft_blend::PackedSubtract<0, false>(d, u);
    } else {
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<std::uint32_t>((s[k] * std::uint64_t{Field(d, k)} * f) >> (kFieldBits[k] + 8 * n)) &
                     0xFF;
        return PackFields(out) & 0xFFFF;
    }
}

// The product term of the second family: factors multiplied and shifted by 8 for each but one;
// with five factors the first two are shifted by 8 first.
inline std::uint32_t ProductTerm(const std::uint64_t* x, int n)
{
    // Five factors arise when a mask and applied alpha both join the three base terms; the shifts
    // still total 32. Three factors of 255 give 255^3 >> 16 = 253.
    if (n == 5) return static_cast<std::uint32_t>((((x[0] * x[1]) >> 8) * x[2] * x[3] * x[4]) >> 24);
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= x[i];
    return static_cast<std::uint32_t>(p >> (8 * (n - 1)));
}

template <SpanConfig C>
inline std::uint32_t SecondFamily32(std::uint32_t d, const Texel& t)
{
    const bool alpha = C.a && t.useAlpha;
    std::uint32_t out[3];
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t tk = Byte(t.colour, k), ck = t.c[k], dk = Byte(d, k);
        // The texel byte scaled by the vertex colour; a vertex colour of 255 turns 255 into 254.
        const std::uint32_t sk = (tk * ck) >> 8;
        if constexpr (C.mode == 0 || C.mode == 1) {
            std::uint64_t f = 1;
            int n = 0;
            if (C.m) f *= t.m, ++n;
            if (alpha) f *= t.alpha, ++n;
            if (C.mode == 1) f *= t.c[3], ++n;
            out[k] = (n == 0 ? sk : Blend(dk, sk, f, 8 * n)) & 0xFF;
        } else {
            // Add, subtract and multiply form one product of the texel, the vertex colour and
            // either the vertex alpha or, for multiply, the target byte, plus any mask and alpha
            // weights; texel and colour are not multiplied beforehand here.
            std::uint64_t terms[5] = {tk, ck, C.mode == 4 ? dk : t.c[3], 0, 0};
            int n = 3;
            if (C.m) terms[n++] = t.m;
            if (alpha) terms[n++] = t.alpha;
            out[k] = ProductTerm(terms, n) & 0xFF;
        }
    }
    const std::uint32_t word = (out[2] << 16) | (out[1] << 8) | out[0];
    if constexpr (C.mode == 2) return soft_blend::PackedAdd<1, false>(d, word);
    if constexpr (C.mode == 3) return soft_blend::PackedSubtract<1, false>(d, word);
    // Copy, alpha and multiply keep the target's top byte.
    return (d & 0xFF000000u) | word;
}

template <SpanConfig C>
inline std::uint32_t SecondFamily16(std::uint32_t d, const Texel& t)
{
    const bool alpha = C.a && t.useAlpha;
    std::uint32_t out[3];
    for (int k = 0; k < 3; ++k) {
        const std::uint64_t tk = Field(t.colour, k), ck = t.c[k], dk = Field(d, k);
        const std::uint64_t sk = (tk * ck) >> 8;
        std::uint64_t f = 1;
        int n = 0;
        if (C.m) f *= t.m, ++n;
        if (alpha) f *= t.alpha, ++n;
        if constexpr (C.mode == 0 || C.mode == 1) {
            if (C.mode == 1) f *= t.c[3], ++n;
            out[k] = (n == 0 ? static_cast<std::uint32_t>(sk) : Blend(static_cast<std::int64_t>(dk),
                                                                       static_cast<std::int64_t>(sk), f, 8 * n)) &
                     0xFF;
        } else if constexpr (C.mode == 4) {
            // With exactly two weights, mask and alpha, texel and vertex colour are multiplied and
            // shifted first; otherwise all factors are multiplied before one shift.
            if (n == 2)
                out[k] = static_cast<std::uint32_t>((sk * dk * f) >> (16 + kFieldBits[k]));
            else
                out[k] = static_cast<std::uint32_t>((tk * dk * ck * f) >> (8 + 8 * n + kFieldBits[k]));
        } else {
            // Add and subtract use the same split, with the vertex alpha in place of the target
            // field.
            if (n == 2)
                out[k] = static_cast<std::uint32_t>((sk * t.c[3] * f) >> 24);
            else
                out[k] = static_cast<std::uint32_t>((tk * ck * t.c[3] * f) >> (16 + 8 * n));
        }
        out[k] &= 0xFF;
    }
    const std::uint32_t u = PackFields(out) & 0xFFFF;
    if constexpr (C.mode == 2) return soft_blend::PackedAdd<0, false>(d, u);
    if constexpr (C.mode == 3) return soft_blend::PackedSubtract<0, false>(d, u);
    return u;
}

inline std::uint32_t Load(const std::uint8_t* p, int bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, p, static_cast<std::size_t>(bytes));
    return value;
}

// A colour plane's value: truncated toward zero, held to 0..255 so that a pixel centre just
// outside the triangle cannot carry a byte out of range.
inline std::uint32_t ColourValue(std::int32_t accumulator)
{
    // Colour planes carry 14 fractional bits: 255 * 16384 gives 255, and -20000 truncates to -1
    // and is held at 0.
    const std::int32_t value = accumulator / 16384;
    return static_cast<std::uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// A depth value in 16 bits, saturated: depth 1.0 and beyond stays the farthest.
inline std::uint32_t DepthValue(std::int32_t z)
{
    // z of 2^24 or more gives 65535.
    const std::int32_t value = z >> 8;
    return static_cast<std::uint32_t>(value < 0 ? 0 : (value > 65535 ? 65535 : value));
}

// Unsigned addition wraps modulo 2^32 where a signed sum would overflow; accumulators are cast
// back to int32 wherever their sign matters.
inline std::uint32_t Add(std::uint32_t a, std::int32_t b)
{
    return a + static_cast<std::uint32_t>(b);
}

template <SpanConfig C>
void SpanLoop(const SoftTriangleSetup& s)
{
    constexpr int kTargetBytes = C.layout == 1 ? 4 : 2;
    // Palette texels are 1 byte; direct texels are 4 bytes in layout 1, and in layout 0 4 bytes
    // with alpha in bits 16 to 23, or 2 bytes without.
    constexpr int kTexelBytes = C.palette ? 1 : (C.layout == 1 || C.a ? 4 : 2);
    constexpr bool kColours = C.second;
    // The vertex alpha plane is read only for alpha, add and subtract; copy and multiply in the
    // second family never use c[3].
    constexpr bool kAlphaPlane = C.second && C.mode >= 1 && C.mode <= 3;
    const MEMIMG& tex = *s.texture;
    const std::uint32_t width = static_cast<std::uint32_t>(tex.width);
    const std::uint32_t height = static_cast<std::uint32_t>(tex.height);
    const std::uint32_t key = tex.transparentColour;
    const std::uint32_t blendWidth = C.m ? static_cast<std::uint32_t>(s.blend->width) : 0;
    const std::uint32_t blendHeight = C.m ? static_cast<std::uint32_t>(s.blend->height) : 0;
    // Built for the second family too, whose pixel functions do not read them.
    const LoopTables tables{{ProductTable[s.bright & 0xFF], ProductTable[(s.bright >> 8) & 0xFF],
                             ProductTable[(s.bright >> 16) & 0xFF]},
                            ProductTable[s.param],
                            WeightedDiffCentre(static_cast<int>(s.param)),
                            s.param};
    // Row values hold each plane at column 0 of the current row and advance by dy for every span
    // row, empty or not.
    std::uint32_t rowQ = static_cast<std::uint32_t>(s.rhw.row), rowU = static_cast<std::uint32_t>(s.u.row);
    std::uint32_t rowV = static_cast<std::uint32_t>(s.v.row), rowZ = static_cast<std::uint32_t>(s.z.row);
    std::uint32_t rowC[4];
    for (int k = 0; k < 4; ++k) rowC[k] = static_cast<std::uint32_t>(s.colour[k].row);
    for (std::size_t i = 0; i < s.spans.size(); ++i) {
        const SoftSpanRow span = s.spans[i];
        const std::int64_t row = std::int64_t{s.firstRow} + static_cast<std::int64_t>(i);
        if (span.count > 0) {
            // Samples the plane at the centre of the span's first pixel: column first plus half a
            // step.
            auto start = [&](std::uint32_t rowValue, std::int32_t step) {
                return Add(rowValue + static_cast<std::uint32_t>(span.first) * static_cast<std::uint32_t>(step),
                           step / 2);
            };
            std::uint32_t q = start(rowQ, s.rhw.dx), u = start(rowU, s.u.dx), v = start(rowV, s.v.dx);
            std::uint32_t z = start(rowZ, s.z.dx);
            std::uint32_t c[4] = {};
            if constexpr (kColours)
                for (int k = 0; k < 4; ++k) c[k] = start(rowC[k], s.colour[k].dx);
            // A zero rhw at the span's start skips the whole span, since w comes from dividing by
            // it.
            if (q != 0) {
                // With rhw constant along the row (the game's z 0, rhw 1 road) one division serves
                // the whole row.
                const bool sameQ = s.rhw.dx == 0;
                // 2^29 / q, so that (u >> 10) * w8 is u / q scaled by 2^19: with q 2^20, u 2^19
                // and width 256, w8 is 512 and tx is (512 * 512 * 256) >> 19 = 128.
                const std::int32_t rowW8 = 536870912 / static_cast<std::int32_t>(q);
                std::uint8_t* out = s.target->pixels + row * s.target->pitch + std::int64_t{span.first} * kTargetBytes;
                std::uint16_t* depth =
                    s.depth != nullptr
                        ? reinterpret_cast<std::uint16_t*>(s.depth->pixels + row * s.depth->pitch) + span.first
                        : nullptr;
                for (std::int32_t p = 0; p < span.count; ++p) {
                    // Each pixel's body is a lambda so that an early return still reaches the
                    // interpolant steps after it.
                    [&] {
                        if (depth != nullptr) {
                            const std::uint32_t zz = DepthValue(static_cast<std::int32_t>(z));
                            std::uint16_t entry;
                            std::memcpy(&entry, depth + p, 2);
                            // The pixel is drawn only when its depth is not greater than the
                            // stored one.
                            if (entry < zz) return;
                            // Depth is written as soon as the test passes, before the texel range,
                            // mask and key tests, so pixels those tests skip still update the
                            // depth plane.
                            if (s.depthWrite != 0) {
                                const auto stored = static_cast<std::uint16_t>(zz);
                                std::memcpy(depth + p, &stored, 2);
                            }
                        }
                        // q changes along the row when rhw.dx is not zero and can reach zero
                        // between pixels.
                        if (q == 0) return;   // rhw crossed zero inside the row
                        const std::int32_t w8 = sameQ ? rowW8 : 536870912 / static_cast<std::int32_t>(q);
                        const std::uint32_t tx =
                            (static_cast<std::uint32_t>(static_cast<std::int32_t>(u) >> 10) *
                             static_cast<std::uint32_t>(w8) * width) >> 19;
                        const std::uint32_t ty =
                            (static_cast<std::uint32_t>(static_cast<std::int32_t>(v) >> 10) *
                             static_cast<std::uint32_t>(w8) * height) >> 19;
                        if (tx >= width || ty >= height) return;
                        Texel t{};
                        if constexpr (C.m) {
                            // The blend image is read at the texture's texel position, so where it
                            // is smaller than the texture the rest is not drawn.
                            if (tx >= blendWidth || ty >= blendHeight) return;
                            t.m = MaskFactorTable[s.blend->pixels[std::int64_t{ty} * s.blend->pitch + tx]];
                        }
                        const std::uint32_t raw =
                            Load(tex.pixels + std::int64_t{ty} * tex.pitch + std::int64_t{tx} * kTexelBytes,
                                 kTexelBytes);
                        t.colour = raw;
                        t.useAlpha = C.a;
                        if constexpr (C.palette) {
                            if (C.key && raw == key) return;
                            t.colour = Load(tex.palette + raw * kTargetBytes, kTargetBytes);
                        } else if constexpr (C.a) {
                            t.alpha = C.layout == 1 ? raw >> 24 : (raw >> 16) & 0xFF;
                            if (C.layout == 0) t.colour = raw & 0xFFFF;
                            if (C.key) {
                                // Under the key, alpha 0 is skipped except in multiply, and alpha
                                // 255 drops the alpha weight so the texel draws like an opaque
                                // one.
                                if (t.alpha == 0 && C.mode != 4) return;
                                if (t.alpha == 255) t.useAlpha = false;
                            }
                        } else {
                            if (C.key && raw == key) return;
                        }
                        if constexpr (kColours) {
                            // Vertex colours are converted only for texels that pass every test,
                            // while the accumulators step for every pixel.
                            for (int k = 0; k < 3; ++k) t.c[k] = ColourValue(static_cast<std::int32_t>(c[k]));
                            if (kAlphaPlane) t.c[3] = ColourValue(static_cast<std::int32_t>(c[3]));
                        }
                        const std::uint32_t d = Load(out + std::int64_t{p} * kTargetBytes, kTargetBytes);
                        std::uint32_t result;
                        if constexpr (C.second)
                            result = C.layout == 1 ? SecondFamily32<C>(d, t) : SecondFamily16<C>(d, t);
                        else
                            result = C.layout == 1 ? FirstFamily32<C>(d, t, tables) : FirstFamily16<C>(d, t, tables);
                        std::memcpy(out + std::int64_t{p} * kTargetBytes, &result, kTargetBytes);
                    }();
                    q = Add(q, s.rhw.dx);
                    u = Add(u, s.u.dx);
                    v = Add(v, s.v.dx);
                    z = Add(z, s.z.dx);
                    if constexpr (kColours) {
                        for (int k = 0; k < 3; ++k) c[k] = Add(c[k], s.colour[k].dx);
                        if (kAlphaPlane) c[3] = Add(c[3], s.colour[3].dx);
                    }
                }
            }
        }
        rowQ = Add(rowQ, s.rhw.dy);
        rowU = Add(rowU, s.u.dy);
        rowV = Add(rowV, s.v.dy);
        rowZ = Add(rowZ, s.z.dy);
        for (int k = 0; k < 4; ++k) rowC[k] = Add(rowC[k], s.colour[k].dy);
    }
}

using SpanLoopFn = void (*)(const SoftTriangleSetup&);

// Index: layout, palette, family, mode, m, br, a, key.
constexpr int SpanIndex(int layout, bool palette, bool second, int mode, bool m, bool br, bool a, bool key)
{
    // Mixed radix with key fastest: layout 1, no palette, first family, mode 2, blend image, no
    // bright, alpha, key gives 320 + 32 + 8 + 2 + 1 = 363.
    return ((((((layout * 2 + palette) * 2 + second) * 5 + mode) * 2 + m) * 2 + br) * 2 + a) * 2 + key;
}

// 640 entries; SpanConfigOf inverts SpanIndex digit by digit.
constexpr int kSpanEntries = 2 * 2 * 2 * 5 * 16;

constexpr SpanConfig SpanConfigOf(int i)
{
    return {i / 320, (i / 160 % 2) != 0, (i / 80 % 2) != 0, i / 16 % 5, (i / 8 % 2) != 0,
            (i / 4 % 2) != 0, (i / 2 % 2) != 0, (i % 2) != 0};
}

// A palette texture has no alpha; the second family has no bright split.
constexpr bool SpanExists(const SpanConfig& c)
{
    return !(c.palette && c.a) && !(c.second && c.br);
}

template <int I>
constexpr SpanLoopFn SpanEntry()
{
    // Excluded combinations hold null, so no loop is built for them.
    if constexpr (SpanExists(SpanConfigOf(I)))
        return &SpanLoop<SpanConfigOf(I)>;
    else
        return nullptr;
}

template <int... I>
constexpr std::array<SpanLoopFn, sizeof...(I)> MakeSpanTable(std::integer_sequence<int, I...>)
{
    return {SpanEntry<I>()...};
}

constexpr std::array<SpanLoopFn, kSpanEntries> kSpanTable =
    MakeSpanTable(std::make_integer_sequence<int, kSpanEntries>{});

} // namespace

void RunSoftSpanLoop(const SoftTriangleSetup& s)
{
    // Only the texture's layout is checked; the target is written at the pixel width that layout
    // gives.
    if (s.texture == nullptr || s.target == nullptr) return;
    const int layout = s.texture->layout;
    if (layout != 0 && layout != 1) return;
    if (static_cast<std::uint32_t>(s.mode) > 4) return;
    const bool second = s.vertexColour != 0;
    const bool palette = s.texture->paletteFlag == 1;
    int mode = s.mode;
    if (!second) {
        // First family only: parameter 0 refuses alpha, add and subtract, except that a palette
        // texture still draws subtract. The second family takes its weights from the vertex alpha
        // and never reads the parameter.
        if (s.param == 0 && (mode == 1 || mode == 2 || (mode == 3 && !palette))) return;
        // Alpha at 255 runs as copy; in the second family mode 1 stays, as its weight comes from
        // the vertex alpha.
        if (mode == 1 && s.param == 255) mode = 0;
    }
    const bool m = s.blend != nullptr;
    // br is false in the second family and a is false for palettes, so the combinations SpanExists
    // leaves null are never indexed by these inputs.
    const bool br = !second && !IsWhiteBright(s.bright);
    const bool a = !palette && s.texture->alphaFlag == 1;
    const SpanLoopFn loop = kSpanTable[SpanIndex(layout, palette, second, mode, m, br, a, s.transparent != 0)];
    if (loop != nullptr) loop(s);
}
