#include "media/render/rotated_blit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "media/core/number_utils.h"
#include "media/render/soft_pixel_rules.h"
#include "media/render/triangle_kernel.h"

namespace {

using i64 = std::int64_t;

// One fixed-point unit: positions carry 18 fraction bits.
constexpr std::uint32_t kOne = 262144;

enum class RotatedFetch : int { kPalette = 0, kDirect = 1, kAlpha = 2 };

// One generated loop: every choice fixed for the call.
struct RotatedConfig {
    int layout;
    RotatedFetch fetch;
    int mode;            // run mode: alpha at 255 already turned into copy
    bool mask;
    bool bright;
    bool transparent;
};

// What a loop reads: the clipped rectangle, the 14.18 walk (wrapping in 32 bits) and the images.
struct RotatedJob {
    std::uint8_t* first;            // target pixel (left, top)
    i64 targetPitch;
    i64 rows, columns;
    std::uint32_t u, v;             // source position of the first pixel
    std::uint32_t du, dv;           // per column
    std::uint32_t ru, rv;           // per row
    std::uint64_t uLimit, vLimit;   // source width and height in 14.18
    const std::uint8_t* source;
    i64 sourcePitch;
    const std::uint8_t* mask;
    i64 maskPitch;
    const std::uint8_t* palette;
    std::uint32_t key;
    std::uint32_t param;
    std::uint32_t bright;
};

// The loop works on a local copy of the job: the pixel stores go through byte pointers, which
// may alias the caller's record, and would make the compiler reload every field per pixel.
template <RotatedConfig C>
void RotatedLoop(const RotatedJob& shared)
{
    const RotatedJob job = shared;
    constexpr int L = C.layout;
    constexpr int kTargetBytes = L == 1 ? 4 : 2;
    constexpr int kTexelBytes =
        C.fetch == RotatedFetch::kPalette ? 1 : (L == 1 || C.fetch == RotatedFetch::kAlpha ? 4 : 2);
    constexpr bool kAlphaSource = C.fetch == RotatedFetch::kAlpha;
    std::uint32_t rowU = job.u, rowV = job.v;
    for (i64 row = 0; row < job.rows; ++row, rowU += job.ru, rowV += job.rv) {
        std::uint8_t* out = job.first + row * job.targetPitch;
        std::uint32_t u = rowU, v = rowV;
        for (i64 i = 0; i < job.columns; ++i, out += kTargetBytes, u += job.du, v += job.dv) {
            // One unsigned test per axis also skips negative positions.
            if (u >= job.uLimit || v >= job.vLimit) continue;
            const i64 tx = u >> 18, ty = v >> 18;
            std::uint32_t raw = 0;
            std::memcpy(&raw, job.source + ty * job.sourcePitch + tx * kTexelBytes, kTexelBytes);
            std::uint32_t s = raw, alpha = 255;
            if constexpr (C.fetch == RotatedFetch::kPalette) {
                s = 0;
                std::memcpy(&s, job.palette + raw * kTargetBytes, kTargetBytes);
            } else if constexpr (kAlphaSource) {
                alpha = L == 1 ? raw >> 24 : (raw >> 16) & 0xFF;
                if constexpr (L == 0) s = raw & 0xFFFF;
            }
            if (SoftRuleSkips(C.transparent, kAlphaSource, C.mode, raw, job.key, alpha)) continue;
            SoftPixelWeights weights;
            if constexpr (C.mask) weights.Add(MaskFactorTable[job.mask[ty * job.maskPitch + tx]]);
            if constexpr (kAlphaSource) AddSoftAlphaWeight(&weights, C.transparent, alpha);
            if constexpr (C.bright) s = BrightImagePixel<L>(s, job.bright);
            std::uint32_t d = 0;
            std::memcpy(&d, out, kTargetBytes);
            if constexpr (L == 1 && C.mode == 0 && !C.mask && kAlphaSource) {
                if (weights.count == 1) {
                    // d + floor((s - d) * a / 256) is (d * (256 - a) + s * a) >> 8, never
                    // negative: blue and red in one word, green in another.
                    const std::uint32_t rb =
                        (((d & 0xFF00FF) * (256 - alpha) + (s & 0xFF00FF) * alpha) >> 8) & 0xFF00FF;
                    const std::uint32_t g = (((d & 0xFF00) * (256 - alpha) + (s & 0xFF00) * alpha) >> 8) & 0xFF00;
                    const std::uint32_t blended = (d & 0xFF000000u) | rb | g;
                    std::memcpy(out, &blended, kTargetBytes);
                    continue;
                }
            }
            const std::uint32_t result = ApplySoftRule<L>(C.mode, job.param, d, s, weights, !C.bright);
            std::memcpy(out, &result, kTargetBytes);
        }
    }
}

using RotatedLoopFn = void (*)(const RotatedJob&);

constexpr int LoopIndex(int layout, RotatedFetch fetch, int mode, bool mask, bool bright, bool transparent)
{
    return ((((layout * 3 + static_cast<int>(fetch)) * 5 + mode) * 2 + mask) * 2 + bright) * 2 + transparent;
}

// Palette and direct sources per layout: 8 loops per mode for palettes (mask, bright,
// transparent), 16 for direct sources (the same, with and without per-pixel alpha): 240.
constexpr int kLoopCount = 2 * 3 * 5 * 8;

template <int I>
constexpr RotatedConfig ConfigOf()
{
    return {I / 120, static_cast<RotatedFetch>(I / 40 % 3), I / 8 % 5, (I / 4 % 2) != 0, (I / 2 % 2) != 0,
            (I % 2) != 0};
}

template <int... I>
constexpr std::array<RotatedLoopFn, sizeof...(I)> MakeTable(std::integer_sequence<int, I...>)
{
    return {&RotatedLoop<ConfigOf<I>()>...};
}

constexpr std::array<RotatedLoopFn, kLoopCount> kLoops = MakeTable(std::make_integer_sequence<int, kLoopCount>{});

bool HasPixels(const MEMIMG* image)
{
    return image != nullptr && image->magic == kMemImgMagic && image->pixels != nullptr;
}

// A 14.18 value as the signed number it stands for, and its whole pixels toward zero.
std::int32_t Signed(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

i64 WholePixels(std::uint32_t value)
{
    return Signed(value) / static_cast<std::int32_t>(kOne);
}

// The fixed-point trigonometry and geometry of one call. Everything wraps in 32 bits, as the
// two's complement arithmetic of the walk does, so positions far outside the usual range give
// the same wrapped values rather than undefined results.
struct RotatedGeometry {
    std::int32_t sn, cn, sa, ca;
    std::uint32_t cornerX[4], cornerY[4];   // top-left, bottom-left, bottom-right, top-right
};

RotatedGeometry ComputeCorners(std::int32_t x, std::int32_t y, float angle, float scale, std::uint32_t width,
                               std::uint32_t height)
{
    RotatedGeometry g{};
    float sine = 0, cosine = 0;
    SinCosFloat(-angle, &sine, &cosine);
    g.sn = FloatToIntTrunc(sine * 262144.0f);
    g.cn = FloatToIntTrunc(cosine * 262144.0f);
    SinCosFloat(angle, &sine, &cosine);
    g.sa = FloatToIntTrunc(sine * 262144.0f);
    g.ca = FloatToIntTrunc(cosine * 262144.0f);
    // The half sizes are exact in double; each product with a sine or cosine is then rounded
    // to a float, and so is each sum of two products.
    const double halfW = static_cast<double>(width) * static_cast<double>(scale) * 0.5;
    const double halfH = static_cast<double>(height) * static_cast<double>(scale) * 0.5;
    const float caW = static_cast<float>(g.ca * halfW), saW = static_cast<float>(g.sa * halfW);
    const float caH = static_cast<float>(g.ca * halfH), saH = static_cast<float>(g.sa * halfH);
    const std::uint32_t X = static_cast<std::uint32_t>(x) * kOne, Y = static_cast<std::uint32_t>(y) * kOne;
    auto at = [](float value, std::uint32_t offset) {
        return static_cast<std::uint32_t>(FloatToIntTrunc(value)) + offset;
    };
    const float negCaW = -caW, negCaH = -caH;
    g.cornerX[0] = at(negCaW + saH, X);
    g.cornerY[0] = at(negCaH - saW, Y);
    g.cornerX[1] = at(negCaW - saH, X);
    g.cornerY[1] = at(caH - saW, Y);
    g.cornerX[2] = at(caW - saH, X);
    g.cornerY[2] = at(caH + saW, Y);
    g.cornerX[3] = at(caW + saH, X);
    g.cornerY[3] = at(negCaH + saW, Y);
    return g;
}

// The source position of target pixel (px, py): the inverse turn in 14.18 about (x, y), scaled
// by inv and moved to the source's integer centre.
void SourcePosition(const RotatedGeometry& g, std::int32_t x, std::int32_t y, float inv, std::uint32_t width,
                    std::uint32_t height, i64 px, i64 py, std::uint32_t* u, std::uint32_t* v)
{
    const std::uint32_t ox = static_cast<std::uint32_t>(px) - static_cast<std::uint32_t>(x);
    const std::uint32_t oy = static_cast<std::uint32_t>(py) - static_cast<std::uint32_t>(y);
    const std::uint32_t cn = static_cast<std::uint32_t>(g.cn), sn = static_cast<std::uint32_t>(g.sn);
    const std::uint32_t bracketU = ox * cn - oy * sn;
    const std::uint32_t bracketV = ox * sn + oy * cn;
    const auto scaled = [inv](std::uint32_t bracket) {
        return static_cast<std::uint32_t>(
            FloatToIntTrunc(static_cast<float>(static_cast<double>(Signed(bracket)) * inv)));
    };
    *u = scaled(bracketU) + (width >> 1) * kOne;
    *v = scaled(bracketV) + (height >> 1) * kOne;
}

} // namespace

void BlitSoftImageRotated(MEMIMG* target, const MEMIMG* source, std::int32_t x, std::int32_t y, float angle,
                          float scale, std::int32_t transparent, std::int32_t turn, const MEMIMG* maskPlane,
                          const SoftDrawInputs& inputs)
{
    if (!HasPixels(target) || !HasPixels(source)) return;
    if (target->layout != source->layout || target->paletteFlag == 1 || target->alphaFlag == 1) return;
    const std::int32_t layout = source->layout;
    if (layout != 0 && layout != 1) return;
    if (source->width <= 0 || source->height <= 0) return;
    // A scale of 0 or below, or not a number, has no inverse to walk with.
    if (!std::isfinite(scale) || !(scale > 0.0f)) return;
    const MEMIMG* mask = HasPixels(maskPlane) ? maskPlane : nullptr;
    // A mask plane is read at every source pixel: one that does not cover the source is refused.
    if (mask != nullptr &&
        (mask->width < source->width || mask->height < source->height || mask->pitch < source->width))
        return;
    const bool palette = source->paletteFlag == 1;
    if (palette && source->palette == nullptr) return;
    const std::int32_t mode = inputs.blendMode;
    const std::int32_t param = std::clamp(inputs.blendParam, 0, 255);
    if (SoftRuleRefuses(layout, 0, 0, mode, param)) return;

    const auto width = static_cast<std::uint32_t>(source->width);
    const auto height = static_cast<std::uint32_t>(source->height);
    const RotatedGeometry g = ComputeCorners(x, y, angle, scale, width, height);

    if (turn != 0) {
        // Mirrored: the quad puts the source's top-left on its first corner, so handing it the
        // top-right corner first draws the image flipped left to right.
        const std::int32_t corners[8] = {
            static_cast<std::int32_t>(WholePixels(g.cornerX[3])), static_cast<std::int32_t>(WholePixels(g.cornerY[3])),
            static_cast<std::int32_t>(WholePixels(g.cornerX[0])), static_cast<std::int32_t>(WholePixels(g.cornerY[0])),
            static_cast<std::int32_t>(WholePixels(g.cornerX[2])), static_cast<std::int32_t>(WholePixels(g.cornerY[2])),
            static_cast<std::int32_t>(WholePixels(g.cornerX[1])), static_cast<std::int32_t>(WholePixels(g.cornerY[1]))};
        RasterSoftQuad(target, source, corners, transparent, mask, inputs);
        return;
    }

    std::int32_t leastX = Signed(g.cornerX[0]), greatestX = leastX;
    std::int32_t leastY = Signed(g.cornerY[0]), greatestY = leastY;
    for (int i = 1; i < 4; ++i) {
        leastX = std::min(leastX, Signed(g.cornerX[i]));
        greatestX = std::max(greatestX, Signed(g.cornerX[i]));
        leastY = std::min(leastY, Signed(g.cornerY[i]));
        greatestY = std::max(greatestY, Signed(g.cornerY[i]));
    }
    // Margins of two pixels before and four after the corners' whole pixels.
    const i64 div = kOne;
    const WideRect box{leastX / div - 2, leastY / div - 2, greatestX / div + 4, greatestY / div + 4};
    const WideRect r = ClampRectToArea(box, DrawAreaInside(inputs.drawArea, target->width, target->height));
    if (r.left >= r.right || r.top >= r.bottom) return;

    const float inv = 1.0f / scale;
    RotatedJob job{};
    const int targetBytes = layout == 1 ? 4 : 2;
    job.first = target->pixels + r.top * target->pitch + r.left * targetBytes;
    job.targetPitch = target->pitch;
    job.rows = r.bottom - r.top;
    job.columns = r.right - r.left;
    job.du = static_cast<std::uint32_t>(
        FloatToIntTrunc(static_cast<float>(static_cast<double>(g.ca) * (1.0 / static_cast<double>(scale)))));
    job.dv = static_cast<std::uint32_t>(FloatToIntTrunc(static_cast<float>(g.sn) * inv));
    std::uint32_t uBottom = 0, vBottom = 0;
    SourcePosition(g, x, y, inv, width, height, r.left, r.top, &job.u, &job.v);
    SourcePosition(g, x, y, inv, width, height, r.left, r.bottom, &uBottom, &vBottom);
    const auto n = static_cast<std::int32_t>(job.rows);
    job.ru = static_cast<std::uint32_t>(Signed(uBottom - job.u) / n);
    job.rv = static_cast<std::uint32_t>(Signed(vBottom - job.v) / n);
    job.uLimit = std::uint64_t{width} * kOne;
    job.vLimit = std::uint64_t{height} * kOne;
    job.source = source->pixels;
    job.sourcePitch = source->pitch;
    job.mask = mask != nullptr ? mask->pixels : nullptr;
    job.maskPitch = mask != nullptr ? mask->pitch : 0;
    job.palette = source->palette;
    job.key = source->transparentColour;
    job.param = static_cast<std::uint32_t>(param);
    job.bright = inputs.brightColour;

    const RotatedFetch fetch =
        palette ? RotatedFetch::kPalette : (source->alphaFlag == 1 ? RotatedFetch::kAlpha : RotatedFetch::kDirect);
    kLoops[LoopIndex(layout, fetch, SoftRuleMode(mode, param), mask != nullptr, !IsWhiteBright(inputs.brightColour),
                     transparent != 0)](job);
}
