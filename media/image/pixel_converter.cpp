// The pixel converter's entry: option normalisation, the choice of path, and the paths that
// copy pixels without converting their colour (8-bit copy, same-format copy, colour key to
// alpha on an identical colour layout).
#include "media/image/pixel_converter.h"

#include <algorithm>
#include <cstring>

#include "media/core/block_copy.h"
#include "media/image/pixel_converter_internal.h"
#include "media/image/pixel_format.h"

namespace {

bool IsSupportedDepth(int depth)
{
    return depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// The bits of a value that a pixel of this depth holds.
std::uint32_t CutToDepth(std::uint32_t value, int depth)
{
    return depth >= 32 ? value : value & ((1u << depth) - 1u);
}

// Indices copied row by row; the result is the highest index seen, starting from 0.
int CopyIndices(const ConvertJob& job)
{
    std::uint8_t highest = 0;
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        for (std::int64_t x = 0; x < job.width; ++x) highest = std::max(highest, s[x]);
        std::memmove(d, s, static_cast<std::size_t>(job.width));
    }
    return highest;
}

void CopySameFormat(const ConvertJob& job)
{
    const int bytes = job.SourceBytes();
    const std::int64_t rowBytes = job.width * bytes;
    const std::uint32_t key = CutToDepth(job.key, job.srcFormat.depth);
    if (!job.mirror && !job.skipKey && job.srcPitch == rowBytes && job.dstPitch == rowBytes) {
        // Rows without gaps on both sides: one block, unless the two overlap (a buffer
        // converted onto itself), which only the row-by-row memmove takes in order.
        const std::uint8_t* s = job.SourceRow(0);
        std::uint8_t* d = job.DestRow(0);
        const std::int64_t total = rowBytes * job.height;
        if (d + total <= s || s + total <= d) {
            MoveBytes(d, s, static_cast<std::size_t>(total));
            return;
        }
    }
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        if (job.mirror) {
            std::uint8_t* out = d + rowBytes - bytes;
            for (std::int64_t x = 0; x < job.width; ++x, s += bytes, out -= bytes)
                std::memcpy(out, s, static_cast<std::size_t>(bytes));
        } else if (job.skipKey) {
            for (std::int64_t x = 0; x < job.width; ++x, s += bytes, d += bytes) {
                if (LoadPixelBytes(s, bytes) != key)
                    std::memcpy(d, s, static_cast<std::size_t>(bytes));
            }
        } else {
            std::memmove(d, s, static_cast<std::size_t>(rowBytes));
        }
    }
}

// Source and destination share depth and colour masks; only the alpha bits change.
void KeyToAlphaSameLayout(const ConvertJob& job)
{
    const PixelFormat& dst = job.dstFormat;
    const int bytes = job.DestBytes();
    const std::uint32_t keyPixel =
        PackColourToPixel(&dst, static_cast<std::uint8_t>(job.key >> 16),
                          static_cast<std::uint8_t>(job.key >> 8),
                          static_cast<std::uint8_t>(job.key), 255);
    // A value is compared with every bit outside the colour masks set, as the key pixel
    // carries the no-mask bits and full alpha there. Sixteen-bit pixels whose unused bit is
    // clear (as 16-bit image files often store them) would otherwise never match the key.
    const std::uint32_t fill = CutToDepth(~(job.srcFormat.maskR | job.srcFormat.maskG |
                                            job.srcFormat.maskB),
                                          job.srcFormat.depth);
    const std::int64_t step = job.mirror ? -bytes : bytes;
    for (std::int64_t row = 0; row < job.height; ++row) {
        const std::uint8_t* s = job.SourceRow(row);
        std::uint8_t* d = job.DestRow(row);
        if (job.mirror) d += (job.width - 1) * bytes;
        for (std::int64_t x = 0; x < job.width; ++x, s += bytes, d += step) {
            const std::uint32_t value = LoadPixelBytes(s, bytes) | fill;
            const std::uint32_t out = value == keyPixel ? value & ~dst.maskA : value | dst.maskA;
            StorePixelBytes(d, bytes, out);
        }
    }
}

bool SameColourMasks(const PixelFormat& a, const PixelFormat& b)
{
    return a.maskR == b.maskR && a.maskG == b.maskG && a.maskB == b.maskB;
}

} // namespace

int ConvertImageFormat(void* dstPixels, std::int32_t dstPitch, const PixelFormat* dstFormat,
                       const void* srcPixels, std::int32_t srcPitch, const PixelFormat* srcFormat,
                       const void* alphaPixels, std::int32_t alphaPitch,
                       const PixelFormat* alphaFormat, std::int32_t dstX, std::int32_t dstY,
                       const Rect* srcRect, int mirror, int keyToAlpha, std::uint32_t key,
                       int dither, int colourToZero, int alphaFromRed, int skipKey)
{
    if (dstPixels == nullptr || dstFormat == nullptr || srcPixels == nullptr ||
        srcFormat == nullptr || srcRect == nullptr)
        return -1;

    ConvertJob job{};
    job.dst = static_cast<std::uint8_t*>(dstPixels);
    job.dstPitch = dstPitch;
    job.dstFormat = *dstFormat;
    job.src = static_cast<const std::uint8_t*>(srcPixels);
    job.srcPitch = srcPitch;
    job.srcFormat = *srcFormat;
    const bool alphaGiven = alphaPixels != nullptr && alphaFormat != nullptr;
    if (alphaGiven) {
        job.alpha = static_cast<const std::uint8_t*>(alphaPixels);
        job.alphaPitch = alphaPitch;
        job.alphaFormat = *alphaFormat;
    }
    job.dstX = dstX;
    job.dstY = dstY;
    job.left = srcRect->left;
    job.top = srcRect->top;
    job.width = static_cast<std::int64_t>(srcRect->right) - srcRect->left;
    job.height = static_cast<std::int64_t>(srcRect->bottom) - srcRect->top;
    job.key = key;
    job.dither = dither;
    job.mirror = mirror != 0;
    job.colourToZero = colourToZero != 0;
    job.alphaFromRed = alphaFromRed != 0;

    const bool dstHasAlpha = job.dstFormat.maskA != 0;
    const bool srcHasAlpha = job.srcFormat.maskA != 0;
    job.alphaOut = dstHasAlpha && (alphaGiven || srcHasAlpha);
    job.alphaFromImage = dstHasAlpha && alphaGiven && !srcHasAlpha;
    job.keyToAlpha = keyToAlpha != 0 && !job.alphaOut && dstHasAlpha && !job.alphaFromRed;
    job.skipKey = skipKey != 0 && !job.alphaOut && !job.mirror;

    // An inverted rectangle is as empty as a zero-sized one.
    if (job.width <= 0 || job.height <= 0) return -1;
    // Depths come from file headers too; only whole-byte pixels of 1 to 4 bytes are read.
    if (!IsSupportedDepth(job.dstFormat.depth) || !IsSupportedDepth(job.srcFormat.depth) ||
        (job.alphaFromImage && !IsSupportedDepth(job.alphaFormat.depth)))
        return -1;

    if (job.dstFormat.depth == 8 && !job.colourToZero && !job.skipKey) {
        if (job.srcFormat.depth != 8) return -1;
        return CopyIndices(job);
    }

    if (!job.keyToAlpha && !job.alphaFromImage && !job.colourToZero && !job.alphaFromRed &&
        IsSamePixelFormat(&job.dstFormat, &job.srcFormat)) {
        CopySameFormat(job);
        return 0;
    }

    if (job.skipKey) {
        RunGeneralConversion(job);
        return 0;
    }

    if (job.keyToAlpha && !job.colourToZero && job.dstFormat.depth == job.srcFormat.depth &&
        SameColourMasks(job.dstFormat, job.srcFormat)) {
        KeyToAlphaSameLayout(job);
        return 0;
    }

    if (job.dither == 0 && !job.colourToZero && !job.alphaFromRed && !job.mirror &&
        !alphaGiven && RunFastConversion(job))
        return 0;

    if (!RunPlannedConversion(job)) RunGeneralConversion(job);
    return 0;
}
