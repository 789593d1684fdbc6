/*
 * Draws flat and textured triangles onto a software image through loops generated per
 * configuration and chosen from tables. RasterSoftTriangle checks the images and the blend state,
 * sets up the edge walk with the draw area clipped to the target, and then indexes either the flat
 * table by layout and run mode or the textured table by layout, texel fetch, run mode, mask,
 * bright and key. Each loop takes the walk's clipped spans and applies the shared pixel rules to
 * every pixel. RasterSoftQuad splits a quad into two such triangles after a coarse draw-area test.
 */
#include "media/render/triangle_kernel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "media/render/soft_pixel_rules.h"

namespace {

// How a texel is read: a one-byte palette index, a pixel of the target's own width, or a four-byte
// word with an alpha byte; the values match the fetch index built in RasterSoftTriangle.
enum class TexelFetch : int { kPalette = 0, kDirect = 1, kAlpha = 2 };

// One generated textured loop: every choice fixed for the call.
struct TriangleConfig {
    int layout;
    TexelFetch fetch;
    int mode;    // run mode: alpha at 255 already turned into copy
    bool mask;
    bool bright;
    bool key;
};

// What the loops read per call besides the walk.
struct TriangleContext {
    MEMIMG* target;
    const MEMIMG* source;
    const MEMIMG* mask;
    std::uint32_t param;
    std::uint32_t bright;
    std::uint32_t colour;
};

inline std::uint32_t Load(const std::uint8_t* p, int bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, p, static_cast<std::size_t>(bytes));
    return value;
}

inline void Store(std::uint8_t* p, std::uint32_t value, int bytes)
{
    std::memcpy(p, &value, static_cast<std::size_t>(bytes));
}

template <TriangleConfig C>
void DrawTexturedTriangle(const SoftTriangleWalk& walk, const TriangleContext& x)
{
    constexpr int kTargetBytes = C.layout == 1 ? 4 : 2;
    // Layout 0 alpha texels take four bytes, with R5G6B5 in the low 16 bits and alpha in bits 16
    // to 23 as read below; layout 0 direct texels take two.
    constexpr int kTexelBytes =
        C.fetch == TexelFetch::kPalette ? 1 : (C.layout == 1 || C.fetch == TexelFetch::kAlpha ? 4 : 2);
    const MEMIMG& src = *x.source;
    // u and v are 14.18 texel positions: a width of 100 gives a limit of 100 << 18, and a position
    // that wrapped below zero is a huge unsigned value, so one unsigned compare rejects both
    // sides.
    const std::uint64_t uLimit = std::uint64_t(src.width) << 18;
    const std::uint64_t vLimit = std::uint64_t(src.height) << 18;
    // Texels beyond the mask plane are not drawn: the plane need not cover the source.
    const std::uint32_t maskWidth = C.mask ? static_cast<std::uint32_t>(x.mask->width) : 0;
    const std::uint32_t maskHeight = C.mask ? static_cast<std::uint32_t>(x.mask->height) : 0;
    const std::uint32_t key = src.transparentColour;
    WalkSoftTriangle(walk, [&](std::int32_t row, std::int32_t x0, std::int32_t count, std::uint32_t u,
                               std::uint32_t v) {
        std::uint8_t* out = x.target->pixels + std::int64_t{row} * x.target->pitch +
                            std::int64_t{x0} * kTargetBytes;
        for (std::int32_t i = 0; i < count; ++i, out += kTargetBytes, u += walk.gux, v += walk.gvx) {
            if (u >= uLimit || v >= vLimit) continue;
            const std::uint32_t tx = u >> 18, ty = v >> 18;
            SoftPixelWeights weights;
            if constexpr (C.mask) {
                if (tx >= maskWidth || ty >= maskHeight) continue;
                weights.Add(MaskFactorTable[x.mask->pixels[std::int64_t{ty} * x.mask->pitch + tx]]);
            }
            const std::uint32_t raw =
                Load(src.pixels + std::int64_t{ty} * src.pitch + std::int64_t{tx} * kTexelBytes, kTexelBytes);
            std::uint32_t s = raw, alpha = 255;
            if constexpr (C.fetch == TexelFetch::kPalette) {
                s = Load(src.palette + raw * kTargetBytes, kTargetBytes);
            } else if constexpr (C.fetch == TexelFetch::kAlpha) {
                // Layout 1 keeps the alpha byte inside s; layout 0 strips it so that s is a plain
                // R5G6B5 value.
                alpha = C.layout == 1 ? raw >> 24 : (raw >> 16) & 0xFF;
                if constexpr (C.layout == 0) s = raw & 0xFFFF;
            }
            constexpr bool kAlphaSource = C.fetch == TexelFetch::kAlpha;
            // raw is compared with the key before any palette lookup, so a palette source is keyed
            // by its index byte.
            if (SoftRuleSkips(C.key, kAlphaSource, C.mode, raw, key, alpha)) continue;
            if constexpr (kAlphaSource) AddSoftAlphaWeight(&weights, C.key, alpha);
            if constexpr (C.bright) s = BrightImagePixel<C.layout>(s, x.bright);
            const std::uint32_t d = Load(out, kTargetBytes);
            // Bright repacks three channels into a new value, so only the unbrightened texel may
            // be written whole when no weight applies.
            Store(out, ApplySoftRule<C.layout>(C.mode, x.param, d, s, weights, !C.bright), kTargetBytes);
        }
    });
}

// A copy of one colour along a span: the whole value in every pixel.
template <int Bytes>
inline void FillSpan(std::uint8_t* out, std::int32_t count, std::uint32_t colour)
{
    if constexpr (Bytes == 4) {
        if ((reinterpret_cast<std::uintptr_t>(out) & 3) == 0) {
            std::fill_n(reinterpret_cast<std::uint32_t*>(out), count, colour);
            return;
        }
    }
    for (std::int32_t i = 0; i < count; ++i) std::memcpy(out + std::int64_t{i} * Bytes, &colour, Bytes);
}

template <int L, int Mode>
void DrawFlatTriangle(const SoftTriangleWalk& walk, const TriangleContext& x)
{
    constexpr int kBytes = L == 1 ? 4 : 2;
    const std::uint32_t colour = BrightImagePixel<L>(x.colour, x.bright);
    WalkSoftTriangle(walk, [&](std::int32_t row, std::int32_t x0, std::int32_t count, std::uint32_t,
                               std::uint32_t) {
        std::uint8_t* out =
            x.target->pixels + std::int64_t{row} * x.target->pitch + std::int64_t{x0} * kBytes;
        if constexpr (Mode == 0) {
            FillSpan<kBytes>(out, count, colour);
        } else {
            // Other modes read each target pixel and blend with no mask or alpha weight; the flat
            // path never reads the mask plane or the transparent flag.
            for (std::int32_t i = 0; i < count; ++i, out += kBytes)
                Store(out, ApplySoftRule<L>(Mode, x.param, Load(out, kBytes), colour, SoftPixelWeights{}, true),
                      kBytes);
        }
    });
}

using TriangleLoop = void (*)(const SoftTriangleWalk&, const TriangleContext&);

// Index of a textured loop: layout, fetch, mode, mask, bright, key.
constexpr int TexturedIndex(int layout, int fetch, int mode, bool mask, bool bright, bool key)
{
    // Mixed radix with key fastest: layout 1, alpha fetch 2, mode 1, mask, no bright, key gives
    // 120 + 80 + 8 + 4 + 0 + 1 = 213.
    return ((((layout * 3 + fetch) * 5 + mode) * 2 + mask) * 2 + bright) * 2 + key;
}

constexpr int kTexturedLoops = 2 * 3 * 5 * 8;

template <int I>
constexpr TriangleConfig TexturedConfigOf()
{
    return {I / 120, static_cast<TexelFetch>(I / 40 % 3), I / 8 % 5, (I / 4 % 2) != 0,
            (I / 2 % 2) != 0, (I % 2) != 0};
}

template <int... I>
constexpr std::array<TriangleLoop, sizeof...(I)> MakeTexturedTable(std::integer_sequence<int, I...>)
{
    return {&DrawTexturedTriangle<TexturedConfigOf<I>()>...};
}

// The table that picks a textured loop per call (palette sources have no alpha loops; their
// entries are never picked).
constexpr std::array<TriangleLoop, kTexturedLoops> kTexturedTable =
    MakeTexturedTable(std::make_integer_sequence<int, kTexturedLoops>{});

// Indexed by layout and run mode; mode 1 only arrives here with a parameter from 1 to 254.
constexpr TriangleLoop kFlatTable[2][5] = {
    {&DrawFlatTriangle<0, 0>, &DrawFlatTriangle<0, 1>, &DrawFlatTriangle<0, 2>, &DrawFlatTriangle<0, 3>,
     &DrawFlatTriangle<0, 4>},
    {&DrawFlatTriangle<1, 0>, &DrawFlatTriangle<1, 1>, &DrawFlatTriangle<1, 2>, &DrawFlatTriangle<1, 3>,
     &DrawFlatTriangle<1, 4>},
};

bool HasPixels(const MEMIMG* image)
{
    return image != nullptr && image->magic == kMemImgMagic && image->pixels != nullptr;
}

} // namespace

void RasterSoftTriangle(MEMIMG* target, const MEMIMG* source, const SoftTriVertex* vertices,
                        std::int32_t transparent, const MEMIMG* maskPlane, std::uint32_t colour,
                        const SoftDrawInputs& inputs)
{
    if (!HasPixels(target) || vertices == nullptr) return;
    // A given source must have pixels and the target's layout, since each loop uses one layout for
    // both texel and target widths.
    if (source != nullptr && (!HasPixels(source) || source->layout != target->layout)) return;
    // Only flag values of 1 refuse here; SoftRuleRefuses below gets zero flags, so it checks only
    // layout, mode and parameter.
    if (target->paletteFlag == 1 || target->alphaFlag == 1) return;
    const std::int32_t layout = source != nullptr ? source->layout : target->layout;
    if (layout != 0 && layout != 1) return;
    const std::int32_t mode = inputs.blendMode;
    // Clamping comes before the refusal check: -5 acts as 0 and refuses alpha, add and subtract,
    // while 300 acts as 255 and turns alpha into copy.
    const std::int32_t param = std::clamp(inputs.blendParam, 0, 255);
    if (SoftRuleRefuses(layout, 0, 0, mode, param)) return;

    SoftTriangleWalk walk;
    if (!SetupSoftTriangleWalk(vertices, DrawAreaInside(inputs.drawArea, target->width, target->height),
                               &walk))
        return;
    const TriangleContext context{target, source, maskPlane, static_cast<std::uint32_t>(param),
                                  inputs.brightColour, colour};
    const int runMode = SoftRuleMode(mode, param);
    if (source == nullptr) {
        kFlatTable[layout][runMode](walk, context);
        return;
    }
    // A mask plane that fails HasPixels is dropped and the draw goes on unmasked rather than being
    // refused.
    const bool mask = HasPixels(maskPlane);
    const TriangleContext masked{target, source, mask ? maskPlane : nullptr, context.param,
                                 context.bright, colour};
    const int fetch = source->paletteFlag == 1 ? 0 : (source->alphaFlag == 1 ? 2 : 1);
    // Bright loops are picked only when the bright colour is not white, so the white case keeps
    // whole-value copies.
    kTexturedTable[TexturedIndex(layout, fetch, runMode, mask, !IsWhiteBright(inputs.brightColour),
                                 transparent != 0)](walk, masked);
}

void RasterSoftQuad(MEMIMG* target, const MEMIMG* source, const std::int32_t* corners,
                    std::int32_t transparent, const MEMIMG* maskPlane, const SoftDrawInputs& inputs)
{
    if (target == nullptr || source == nullptr || corners == nullptr) return;
    std::int64_t minX = corners[0], maxX = corners[0], minY = corners[1], maxY = corners[1];
    for (int i = 1; i < 4; ++i) {
        minX = std::min<std::int64_t>(minX, corners[2 * i]);
        maxX = std::max<std::int64_t>(maxX, corners[2 * i]);
        minY = std::min<std::int64_t>(minY, corners[2 * i + 1]);
        maxY = std::max<std::int64_t>(maxY, corners[2 * i + 1]);
    }
    const Rect& a = inputs.drawArea;
    // The box grows by 2 on the top and left and by 4 on the bottom and right before the clamp; an
    // empty result means the quad cannot reach the draw area.
    const WideRect box = ClampRectToArea({minX - 2, minY - 2, maxX + 4, maxY + 4},
                                         {a.left, a.top, a.right, a.bottom});
    if (box.left >= box.right || box.top >= box.bottom) return;
    const std::int32_t w = source->width, h = source->height;
    // Corners map to the source's corners, with u and v running up to width and height; texels at
    // u or v equal to the size fall outside the textured loop's limits.
    const SoftTriVertex v[4] = {{corners[0], corners[1], 0, 0},
                                {corners[2], corners[3], w, 0},
                                {corners[4], corners[5], 0, h},
                                {corners[6], corners[7], w, h}};
    // The vertex array is read three at a time: &v[0] gives corners 0, 1, 2 and &v[1] gives 1, 2,
    // 3, so both triangles share the diagonal from corner 1 to corner 2.
    RasterSoftTriangle(target, source, &v[0], transparent, maskPlane, 0, inputs);
    RasterSoftTriangle(target, source, &v[1], transparent, maskPlane, 0, inputs);
}
