// Decoded-image operations: creation, release, pixel access, fill and mirror.
#include "media/image/graph_image_ops.h"

#include <algorithm>
#include <cstring>

#include "media/core/tracked_memory.h"
#include "media/image/image_loader.h"
#include "media/image/pixel_access.h"
#include "media/image/pixel_format.h"

namespace {

// True only when the image has pixels and (x, y) lies within 0..width-1 by 0..height-1;
// single-pixel calls check it before PixelAt, so a negative or too-large coordinate never becomes
// an address.
bool Inside(const GraphImage* image, std::int32_t x, std::int32_t y)
{
    return image->pixels != nullptr && x >= 0 && y >= 0 && x < image->width && y < image->height;
}

// Address from the row pitch and the format's bytes per pixel, with no bounds check of its own.
std::uint8_t* PixelAt(const GraphImage* image, std::int32_t x, std::int32_t y)
{
    return PixelAddress(image->pixels, image->pitch, x, y, image->format.bytesPerPixel);
}

int CreateImage(std::int32_t width, std::int32_t height, std::int64_t pitch, bool alpha,
                GraphImage* image)
{
    // Cleared before any check, so after every -1 the record holds no buffer and a zeroed format.
    std::memset(image, 0, sizeof(*image));
    if (!ImageSizeAllowed(width, height, pitch)) return -1;
    // pitch * height is a 64-bit product that ImageSizeAllowed has already held to the image
    // bound, so the size_t cast cannot wrap.
    image->pixels = static_cast<std::uint8_t*>(
        AllocTracked(static_cast<std::size_t>(pitch * height), "graph image", 0));
    if (image->pixels == nullptr) return -1;
    // The format is written only after the buffer exists.
    if (alpha)
        BuildArgb32PixelFormat(&image->format);
    else
        BuildRgb24PixelFormat(&image->format);
    image->width = width;
    image->height = height;
    image->pitch = static_cast<std::int32_t>(pitch);
    return 0;
}

// A channel moved so that its top bit is bit 7 of the result's byte.
std::uint32_t TopAligned(std::uint32_t value, std::uint32_t mask, int location, int width)
{
    // An absent channel reads 0. A 5-bit channel holding 31 becomes 31 << 3 = 248; an 8-bit one
    // passes unchanged; a wider one keeps only its top 8 bits.
    if (width == 0) return 0;
    const std::uint32_t c = (value & mask) >> location;
    return width >= 8 ? c >> (width - 8) : c << (8 - width);
}

} // namespace

int CreateGraphImage(std::int32_t width, std::int32_t height, GraphImage* image)
{
    // Width 5 needs 15 bytes: 15 + 3 = 18, and clearing the low two bits gives 16, the smallest
    // multiple of 4 that holds them.
    return CreateImage(width, height, (3 * std::int64_t{width} + 3) & ~std::int64_t{3}, false, image);
}

int CreateAlphaGraphImage(std::int32_t width, std::int32_t height, GraphImage* image)
{
    // 4-byte pixels already keep each row on a 4-byte boundary, so no padding is added.
    return CreateImage(width, height, 4 * std::int64_t{width}, true, image);
}

int ReleaseGraphImage(GraphImage* image)
{
    if (image->pixels != nullptr) FreeTracked(image->pixels);
    std::memset(image, 0, sizeof(*image));
    return 0;
}

int FillGraphImage(GraphImage* image, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   std::uint8_t a)
{
    const int bytes = image->format.bytesPerPixel;
    // No pixels, or 1-byte palette pixels, leave the image untouched and still return 0.
    if (image->pixels == nullptr || bytes < 2 || bytes > 4) return 0;
    const std::uint32_t value = PackColourToPixel(&image->format, r, g, b, a);
    for (std::int32_t y = 0; y < image->height; ++y) {
        // Each row starts from its own pitch offset, so the padding after the last pixel of a row
        // is never written.
        std::uint8_t* p = PixelAt(image, 0, y);
        for (std::int32_t x = 0; x < image->width; ++x, p += bytes) StorePixelBytes(p, bytes, value);
    }
    return 0;
}

int SetGraphImagePixel(GraphImage* image, std::int32_t x, std::int32_t y, std::uint8_t r,
                       std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const int bytes = image->format.bytesPerPixel;
    if (!Inside(image, x, y) || bytes < 2 || bytes > 4) return 0;
    StorePixelBytes(PixelAt(image, x, y), bytes, PackColourToPixel(&image->format, r, g, b, a));
    return 0;
}

int GetGraphImagePixel(const GraphImage* image, std::int32_t x, std::int32_t y, int* r, int* g,
                       int* b, int* a)
{
    const PixelFormat& f = image->format;
    const int bytes = f.bytesPerPixel;
    std::uint32_t value = 0;
    // Otherwise value stays 0 and still goes through GetPixelComponents below.
    if (Inside(image, x, y) && bytes >= 1 && bytes <= 4) {
        value = LoadPixelBytes(PixelAt(image, x, y), bytes);
        if (bytes == 1) {
            // The palette entry's blue, green and red bytes go to the format's own places.
            const std::uint32_t entry = f.palette[value & 0xFF];
            // The palette entry is rebuilt as a pixel value in the format's own layout, so the
            // same component split serves both cases: entry 0x00112233 puts 0x11 at locationR.
            value = (((entry >> 16) & 0xFF) << f.locationR) |
                    (((entry >> 8) & 0xFF) << f.locationG) | ((entry & 0xFF) << f.locationB);
        }
    }
    std::uint32_t cr = 0, cg = 0, cb = 0, ca = 0;
    GetPixelComponents(&f, value, &cr, &cg, &cb, &ca);
    if (r) *r = static_cast<int>(cr);
    if (g) *g = static_cast<int>(cg);
    if (b) *b = static_cast<int>(cb);
    // Alpha is forced to 0 for a format without alpha, whatever the split produced.
    if (a) *a = f.widthA != 0 ? static_cast<int>(ca) : 0;
    return 0;
}

std::uint32_t GetGraphImageColour(const GraphImage* image, std::int32_t x, std::int32_t y)
{
    const PixelFormat& f = image->format;
    const int bytes = f.bytesPerPixel;
    if (!Inside(image, x, y) || bytes < 2 || bytes > 4) return 0;
    const std::uint32_t value = LoadPixelBytes(PixelAt(image, x, y), bytes);
    // Each channel is top-aligned into its byte: RGB 565 white 0xFFFF gives 0xF8FCF8, the low bits
    // of each byte left 0.
    std::uint32_t colour = TopAligned(value, f.maskR, f.locationR, f.widthR) << 16 |
                           TopAligned(value, f.maskG, f.locationG, f.widthG) << 8 |
                           TopAligned(value, f.maskB, f.locationB, f.widthB);
    if (f.widthA != 0) colour |= TopAligned(value, f.maskA, f.locationA, f.widthA) << 24;
    return colour;
}

int MirrorGraphImage(GraphImage* image)
{
    // Only these cases return -1; an unsupported pixel size returns 0 with nothing changed.
    if (image->width <= 0 || image->height <= 0 || image->pixels == nullptr) return -1;
    const int bytes = image->format.bytesPerPixel;
    if (bytes < 1 || bytes > 4) return 0;
    for (std::int32_t y = 0; y < image->height; ++y) {
        std::uint8_t* left = PixelAt(image, 0, y);
        std::uint8_t* right = PixelAt(image, image->width - 1, y);
        // The pointers close in one whole pixel at a time, keeping byte order inside each pixel;
        // an odd width leaves the middle pixel in place, and width 1 swaps nothing.
        for (; left < right; left += bytes, right -= bytes) std::swap_ranges(left, left + bytes, right);
    }
    return 0;
}
