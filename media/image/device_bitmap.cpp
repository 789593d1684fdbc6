// Bitmaps of decoded images: the DIB description and the in-memory drawn bitmap.
#include "media/image/device_bitmap.h"

#include <cstring>

#include "media/core/tracked_memory.h"
#include "media/image/image_loader.h"
#include "media/image/pixel_access.h"
#include "media/image/pixel_converter.h"
#include "media/image/pixel_format.h"

namespace {

std::int64_t Stride(std::int64_t width, int bitCount)
{
    // Rows are padded to 32 bits. For example, width 5 at 24 bits gives (120 + 31) / 32 × 4 = 16
    // bytes.
    return ((width * bitCount + 31) / 32) * 4;
}

void SetTopDownHeader(BitmapInfoHeader& header, std::int32_t width, std::int32_t height,
                      int bitCount, std::uint32_t compression)
{
    std::memset(&header, 0, sizeof(header));
    header.size = sizeof(BitmapInfoHeader);
    header.width = width;
    // A negative height marks the rows as top-down.
    header.height = -height;
    header.planes = 1;
    header.bitCount = static_cast<std::uint16_t>(bitCount);
    header.compression = compression;
}

std::uint8_t* AllocateBits(std::int64_t bytes)
{
    // Bits from here are released with FreeTracked.
    return static_cast<std::uint8_t*>(
        AllocTracked(static_cast<std::size_t>(bytes), "dib bits", 0));
}

bool IsPlainRgb24(const PixelFormat& f)
{
    // Only the depth and the three colour masks are checked, not the alpha.
    return f.depth == 24 && f.maskR == 0xFF0000 && f.maskG == 0xFF00 && f.maskB == 0xFF;
}

} // namespace

// Returns 0 when *bits borrows the image's own pixels, 1 when *bits is a new tracked buffer, and
// -1 on failure with *bits null. A copy value of 1 always forces a new buffer.
int BuildDibFromGraphImage(const GraphImage* image, BitmapInfo* info, std::uint8_t** bits,
                           int copy, int force24)
{
    const std::int64_t width = image->width, height = image->height;
    *bits = nullptr;
    if (image->pixels == nullptr || width < 1 || height < 1) return -1;
    const PixelFormat& f = image->format;
    if (f.depth == 8 && !force24) {
        // For example, width 5 gives an 8-byte stride.
        const std::int64_t stride = (width + 3) & ~std::int64_t{3};
        if (!ImageSizeAllowed(width, height, stride)) return -1;
        SetTopDownHeader(info->header, image->width, image->height, 8, kBitmapRgb);
        std::memcpy(info->colours, f.palette, sizeof(info->colours));
        // The pixels are shared only when the image's pitch already equals the bitmap stride.
        if (copy != 1 && image->pitch == stride) {
            *bits = image->pixels;
            return 0;
        }
        std::uint8_t* out = AllocateBits(stride * height);
        if (out == nullptr) return -1;
        for (std::int64_t y = 0; y < height; ++y) {
            std::memcpy(out + y * stride, image->pixels + y * image->pitch, static_cast<std::size_t>(width));
            // The padding bytes past the row are zeroed.
            std::memset(out + y * stride + width, 0, static_cast<std::size_t>(stride - width));
        }
        *bits = out;
        return 1;
    }

    // For example, width 5 gives (15 + 3) & ~3 = 16.
    const std::int64_t stride = (3 * width + 3) & ~std::int64_t{3};
    if (!ImageSizeAllowed(width, height, stride)) return -1;
    SetTopDownHeader(info->header, image->width, image->height, 24, kBitmapRgb);
    if (IsPlainRgb24(f) && copy != 1 && image->pitch == stride) {
        *bits = image->pixels;
        return 0;
    }
    std::uint8_t* out = AllocateBits(stride * height);
    if (out == nullptr) return -1;
    // The buffer is zeroed, so row padding and anything the converter skips read as 0.
    std::memset(out, 0, static_cast<std::size_t>(stride * height));
    if (IsPlainRgb24(f)) {
        for (std::int64_t y = 0; y < height; ++y)
            std::memcpy(out + y * stride, image->pixels + y * image->pitch, static_cast<std::size_t>(3 * width));
    } else {
        // Other formats, including 8-bit images when force24 is set, are converted into plain RGB
        // 24 over the whole image. On failure the buffer is freed.
        PixelFormat rgb{};
        BuildRgb24PixelFormat(&rgb);
        const Rect whole{0, 0, image->width, image->height};
        if (ConvertImageFormat(out, static_cast<std::int32_t>(stride), &rgb, image->pixels, image->pitch,
                               &f, nullptr, 0, nullptr, 0, 0, &whole, 0, 0, 0, 0, 0, 0, 0) < 0) {
            FreeTracked(out);
            return -1;
        }
    }
    *bits = out;
    return 1;
}

// The bitmap comes out top-down whatever the source's row order. The format picks the target depth
// and may be rewritten.
MemoryBitmap* ConvertGraphImageToBitmap(const BitmapInfo* source, const std::uint8_t* sourceBits,
                                        int mirror, PixelFormat* format)
{
    const BitmapInfoHeader& in = source->header;
    const std::int64_t width = in.width;
    const std::int64_t height = in.height < 0 ? -std::int64_t{in.height} : in.height;
    const int sourceBits8 = in.bitCount;
    if (sourceBits == nullptr || in.compression != kBitmapRgb ||
        (sourceBits8 != 8 && sourceBits8 != 24 && sourceBits8 != 32))
        return nullptr;

    int bitCount = 24;
    std::uint32_t compression = kBitmapRgb;
    if (format != nullptr) {
        // A 16-bit target, or one deeper than 24 from a source that is not 24-bit, takes bit
        // fields with the format's masks.
        if (format->depth == 16 || (format->depth > 24 && sourceBits8 != 24)) {
            compression = kBitmapBitFields;
            bitCount = format->depth;
        } else {
            // A 32-bit target from a 24-bit source has its format rebuilt as RGB 24, and bitCount
            // is then read back from it.
            if (format->depth == 32 && sourceBits8 == 24) BuildRgb24PixelFormat(format);
            bitCount = format->depth;
        }
    }
    if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return nullptr;
    // An 8-bit target is accepted only from an 8-bit source, whose indices and palette are copied
    // without conversion.
    if (bitCount == 8 && sourceBits8 != 8) return nullptr;
    const std::int64_t pitch = Stride(width, bitCount);
    if (!ImageSizeAllowed(width, height, pitch)) return nullptr;

    // Zeroed allocations leave the padding at 0. The bitmap is freed if its bits cannot be
    // allocated.
    auto* bitmap = static_cast<MemoryBitmap*>(AllocTrackedZeroed(sizeof(MemoryBitmap), "bitmap", 0));
    if (bitmap == nullptr) return nullptr;
    bitmap->bits = static_cast<std::uint8_t*>(
        AllocTrackedZeroed(static_cast<std::size_t>(pitch * height), "bitmap bits", 0));
    if (bitmap->bits == nullptr) {
        FreeTracked(bitmap);
        return nullptr;
    }
    SetTopDownHeader(bitmap->info.header, static_cast<std::int32_t>(width),
                     static_cast<std::int32_t>(height), bitCount, compression);
    bitmap->width = static_cast<std::int32_t>(width);
    bitmap->height = static_cast<std::int32_t>(height);
    bitmap->pitch = static_cast<std::int32_t>(pitch);

    PixelFormat target{};
    if (compression == kBitmapBitFields) {
        BuildPixelFormatFromMasksImpl(&target, bitCount, format->maskR, format->maskG, format->maskB, 0);
        target.noMaskBits = 0;
        // In bit-fields mode the first three colour entries hold the red, green and blue masks.
        bitmap->info.colours[0] = format->maskR;
        bitmap->info.colours[1] = format->maskG;
        bitmap->info.colours[2] = format->maskB;
    } else if (bitCount == 8) {
        std::memcpy(bitmap->info.colours, source->colours, sizeof(source->colours));
    } else {
        BuildPixelFormatFromMasksImpl(&target, bitCount, 0xFF0000, 0xFF00, 0xFF, 0);
        target.noMaskBits = 0;
    }

    const std::int64_t sourceStride = Stride(width, sourceBits8);
    const int sourceBytes = sourceBits8 / 8;
    const int targetBytes = bitCount / 8;
    for (std::int64_t y = 0; y < height; ++y) {
        // A bottom-up source is read from its last row. For example, height 4 and y 0 read row 3.
        const std::int64_t sourceRow = in.height < 0 ? y : height - 1 - y;
        const std::uint8_t* from = sourceBits + sourceRow * sourceStride;
        std::uint8_t* to = bitmap->bits + y * pitch;
        for (std::int64_t x = 0; x < width; ++x) {
            // With mirror set, each row is read right to left.
            const std::int64_t column = mirror ? width - 1 - x : x;
            const std::uint32_t value = LoadPixelBytes(from + column * sourceBytes, sourceBytes);
            if (bitCount == 8) {
                to[x] = static_cast<std::uint8_t>(value);
                continue;
            }
            // An 8-bit source goes through its palette. Otherwise bits 16–23 are taken as red,
            // bits 8–15 as green and the low byte as blue.
            const std::uint32_t colour = sourceBytes == 1 ? source->colours[value & 0xFF] : value;
            StorePixelBytes(to + x * targetBytes, targetBytes,
                            PackColourToPixel(&target, static_cast<std::uint8_t>(colour >> 16),
                                              static_cast<std::uint8_t>(colour >> 8),
                                              static_cast<std::uint8_t>(colour), 0));
        }
    }
    return bitmap;
}

void DeleteMemoryBitmap(MemoryBitmap* bitmap)
{
    // A null bitmap is ignored, and the bits are freed before the struct that holds them.
    if (bitmap == nullptr) return;
    FreeTracked(bitmap->bits);
    FreeTracked(bitmap);
}
