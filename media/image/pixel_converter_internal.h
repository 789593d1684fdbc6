// The pixel converter's working record and its paths; only the converter's own files use it.
#pragma once

#include <cstdint>

#include "media/image/pixel_access.h"
#include "media/image/image_api.h"

// One call of the converter with its options normalised and the formats copied, so that a
// caller may pass the same descriptor for both sides.
struct ConvertJob {
    std::uint8_t* dst;
    std::int64_t dstPitch;
    PixelFormat dstFormat;
    const std::uint8_t* src;
    std::int64_t srcPitch;
    PixelFormat srcFormat;
    const std::uint8_t* alpha;  // null when no alpha image is given
    std::int64_t alphaPitch;
    PixelFormat alphaFormat;
    std::int64_t dstX, dstY;
    std::int64_t left, top;      // the rectangle's origin in the source (and alpha image)
    std::int64_t width, height;  // the rectangle's size, both above 0
    bool mirror;
    bool keyToAlpha;
    bool skipKey;
    bool colourToZero;
    bool alphaFromRed;
    bool alphaOut;        // the destination receives alpha from the source or the alpha image
    bool alphaFromImage;  // the destination's alpha comes from the alpha image
    int dither;
    std::uint32_t key;

    int SourceBytes() const { return srcFormat.depth / 8; }
    int DestBytes() const { return dstFormat.depth / 8; }
    int AlphaBytes() const { return alphaFormat.depth / 8; }
    const std::uint8_t* SourceRow(std::int64_t row) const
    {
        return PixelAddress(src, srcPitch, left, top + row, SourceBytes());
    }
    const std::uint8_t* AlphaRow(std::int64_t row) const
    {
        return PixelAddress(alpha, alphaPitch, left, top + row, AlphaBytes());
    }
    std::uint8_t* DestRow(std::int64_t row) const
    {
        return PixelAddress(dst, dstPitch, dstX, dstY + row, DestBytes());
    }
};

// The fixed fast conversions for the common format pairs; false when none applies.
bool RunFastConversion(const ConvertJob& job);

// The general path's common cases (no key, colour-to-zero or alpha image) by per-call
// tables, and the ordered dither of 32-bit colour to 565; false when none applies. The
// pixels are exactly the general path's.
bool RunPlannedConversion(const ConvertJob& job);

// The per-pixel path that serves every other combination.
void RunGeneralConversion(const ConvertJob& job);
