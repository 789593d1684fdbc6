// The converter's general path: every pixel is read by its depth, split into channels,
// rescaled to the destination's widths, optionally dithered and keyed, and written back.
// Everything that depends only on the formats is worked out once per call.
#include <algorithm>
#include <cstdint>

#include "media/image/pixel_converter.h"
#include "media/image/pixel_converter_internal.h"
#include "media/image/pixel_format.h"

namespace {

constexpr std::uint8_t kOrderedMatrix[16] = {0, 8, 2, 10, 12, 4, 14, 6,
                                             3, 11, 1, 9, 15, 7, 13, 5};

// One destination channel and the source bits it is made from.
struct ChannelPlan {
    std::uint32_t srcMask = 0;
    int srcLocation = 0;
    int srcWidth = 0;
    std::uint64_t dstMask = 0;
    int dstLocation = 0;
    int dstWidth = 0;
    // Rescaling is read from a table instead of dividing when every value the source mask
    // can give is below 256.
    bool useTable = false;
    std::uint64_t table[256] = {};
    // Dither of a narrowed channel.
    bool dithered = false;
    std::uint64_t droppedMask = 0;
    std::uint64_t unit = 0;
    std::uint64_t threshold[16] = {};
    std::uint64_t carried = 0;

    // Moves a source channel value to the destination width. Widening rescales exactly,
    // c * (2^dw - 1) / (2^sw - 1) rounded down; a source channel of width 0 has nothing to
    // rescale and gives 0 rather than dividing by 2^0 - 1.
    std::uint64_t Rescale(std::uint64_t c) const
    {
        if (dstWidth < srcWidth) return c >> (srcWidth - dstWidth);
        if (dstWidth == srcWidth) return c;
        if (srcWidth == 0) return 0;
        const int k = dstWidth - srcWidth;
        return (c << k) + c * ((std::uint64_t{1} << k) - 1) / ((std::uint64_t{1} << srcWidth) - 1);
    }

    std::uint64_t Extract(std::uint32_t value) const
    {
        const std::uint64_t c = (value & srcMask) >> srcLocation;
        return useTable ? table[c] : Rescale(c);
    }

    void Plan(std::uint32_t sourceMask, int sourceLocation, int sourceWidth,
              std::uint32_t destMask, int destLocation, int destWidth)
    {
        srcMask = sourceMask;
        srcLocation = sourceLocation;
        srcWidth = sourceWidth;
        dstMask = destMask;
        dstLocation = destLocation;
        dstWidth = destWidth;
        // A mask with gaps can give values above 2^width - 1, so the table covers every
        // value of the whole shifted mask.
        const std::uint32_t highest = srcMask >> srcLocation;
        useTable = highest < 256;
        if (useTable) {
            for (std::uint32_t c = 0; c <= highest; ++c)
                table[c] = Rescale(c);
        }
    }

    // A channel narrowed by d bits adds one destination unit when the bits it dropped
    // exceed the ordered threshold, or when their running sum overflows d bits. A widened
    // channel has no dropped bits and is left alone.
    void PlanDither()
    {
        const int d = srcWidth - dstWidth;
        if (d <= 0) return;
        dithered = true;
        droppedMask = ((std::uint64_t{1} << d) - 1) << srcLocation;
        unit = std::uint64_t{1} << dstLocation;
        for (int cell = 0; cell < 16; ++cell)
            threshold[cell] = (((std::uint64_t{1} << d) * kOrderedMatrix[cell]) >> 4) << srcLocation;
    }

    std::uint64_t Dither(std::uint64_t positioned, std::uint32_t value, int mode, int cell)
    {
        const std::uint64_t dropped = value & droppedMask;
        if (mode == kDitherOrdered) {
            if (dropped > threshold[cell]) positioned += unit;
        } else {
            carried += dropped;
            if (carried > droppedMask) {
                positioned += unit;
                carried &= droppedMask;
            }
        }
        return positioned;
    }
};

enum class AlphaSource { kConstant, kSource, kImage };

// Reads a pixel by depth; an 8-bit pixel reads as its palette entry.
std::uint32_t ReadColour(const PixelFormat& format, const std::uint8_t* p, int bytes)
{
    if (bytes == 1) return format.palette[p[0]];
    return LoadPixelBytes(p, bytes);
}

} // namespace

void RunGeneralConversion(const ConvertJob& job)
{
    const PixelFormat& src = job.srcFormat;
    const PixelFormat& dst = job.dstFormat;
    const int srcBytes = job.SourceBytes();
    const int dstBytes = job.DestBytes();
    const int alphaBytes = job.AlphaBytes();

    ChannelPlan plans[4];
    ChannelPlan& red = plans[0];
    ChannelPlan& green = plans[1];
    ChannelPlan& blue = plans[2];
    ChannelPlan& alpha = plans[3];
    red.Plan(src.maskR, src.locationR, src.widthR, dst.maskR, dst.locationR, dst.widthR);
    green.Plan(src.maskG, src.locationG, src.widthG, dst.maskG, dst.locationG, dst.widthG);
    blue.Plan(src.maskB, src.locationB, src.widthB, dst.maskB, dst.locationB, dst.widthB);

    AlphaSource alphaSource = AlphaSource::kConstant;
    std::uint64_t constantAlpha = dst.maskA;  // full alpha, or 0 without an alpha channel
    if (job.alphaFromImage) {
        alphaSource = AlphaSource::kImage;
        const PixelFormat& a = job.alphaFormat;
        alpha.Plan(a.maskR, a.locationR, a.widthR, dst.maskA, dst.locationA, dst.widthA);
    } else if (src.maskA != 0) {
        if (dst.maskA != 0) {
            alphaSource = AlphaSource::kSource;
            alpha.Plan(src.maskA, src.locationA, src.widthA, dst.maskA, dst.locationA, dst.widthA);
        } else {
            constantAlpha = 0;
        }
    }
    alpha.dstMask = dst.maskA;
    alpha.dstLocation = dst.locationA;

    const bool ditherOn =
        (job.dither == kDitherOrdered || job.dither == kDitherCarry) &&
        (src.widthR != dst.widthR || src.widthG != dst.widthG ||
         (job.alphaFromImage && job.alphaFormat.widthR != dst.widthA));
    if (ditherOn) {
        if (!job.colourToZero) {
            red.PlanDither();
            green.PlanDither();
            blue.PlanDither();
        }
        if (alphaSource != AlphaSource::kConstant && !job.alphaFromRed) alpha.PlanDither();
    }

    std::uint64_t keyColour = 0;
    if (job.keyToAlpha) {
        keyColour = PackColourToPixel(&dst, static_cast<std::uint8_t>(job.key >> 16),
                                      static_cast<std::uint8_t>(job.key >> 8),
                                      static_cast<std::uint8_t>(job.key), 255) &
                    (dst.maskR | dst.maskG | dst.maskB);
    }
    // The skip test compares with the key cut to the source's depth; an 8-bit source
    // compares its index (its palette colour when the key is a colour key).
    const bool skipByIndex = srcBytes == 1 && !job.keyToAlpha;
    std::uint32_t skipValue = job.key;
    if (!job.keyToAlpha && srcBytes < 4) skipValue &= (1u << (srcBytes * 8)) - 1u;

    const std::uint32_t noMask = dstBytes == 2 || dstBytes == 4 ? dst.noMaskBits : 0u;
    const std::int64_t step = job.mirror ? -dstBytes : dstBytes;

    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        const std::uint8_t* a = alphaSource == AlphaSource::kImage ? job.AlphaRow(row) : nullptr;
        std::uint8_t* d = job.DestRow(row);
        if (job.mirror) d += (job.width - 1) * dstBytes;
        const int rowCell = static_cast<int>(row & 3) * 4;
        for (std::int64_t x = 0; x < job.width; ++x, s += srcBytes, d += step) {
            const std::uint32_t value = ReadColour(src, s, srcBytes);
            std::uint32_t alphaValue = 0;
            if (a) {
                alphaValue = ReadColour(job.alphaFormat, a, alphaBytes);
                a += alphaBytes;
            }
            if (job.skipKey && (skipByIndex ? s[0] : value) == skipValue) continue;

            std::uint64_t r = red.Extract(value);
            std::uint64_t g = green.Extract(value);
            std::uint64_t b = blue.Extract(value);
            std::uint64_t pa;
            switch (alphaSource) {
            case AlphaSource::kImage: pa = alpha.Extract(alphaValue) << alpha.dstLocation; break;
            case AlphaSource::kSource: pa = alpha.Extract(value) << alpha.dstLocation; break;
            default: pa = constantAlpha; break;
            }
            if (job.alphaFromRed) pa = r << alpha.dstLocation;
            if (job.colourToZero) r = g = b = 0;
            std::uint64_t pr = r << red.dstLocation;
            std::uint64_t pg = g << green.dstLocation;
            std::uint64_t pb = b << blue.dstLocation;

            if (ditherOn) {
                const int cell = static_cast<int>(x & 3) + rowCell;
                if (red.dithered) pr = red.Dither(pr, value, job.dither, cell);
                if (green.dithered) pg = green.Dither(pg, value, job.dither, cell);
                if (blue.dithered) pb = blue.Dither(pb, value, job.dither, cell);
                if (alpha.dithered)
                    pa = alpha.Dither(pa, alphaSource == AlphaSource::kImage ? alphaValue : value,
                                      job.dither, cell);
            }
            // A channel never spills out of its own bits (a dithered unit saturates).
            pr = std::min(pr, red.dstMask);
            pg = std::min(pg, green.dstMask);
            pb = std::min(pb, blue.dstMask);
            pa = std::min(pa, alpha.dstMask);

            if (job.keyToAlpha) pa = (pr | pg | pb) == keyColour ? 0 : alpha.dstMask;
            const auto out = static_cast<std::uint32_t>(pa | pr | pg | pb) | noMask;
            StorePixelBytes(d, dstBytes, out);
        }
    }
}
