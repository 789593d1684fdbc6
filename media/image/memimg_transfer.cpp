// Software images: conversions of rectangles into and out of them through the pixel
// converter, and the premultiplied and run-length planes built after a whole-image fill.
#include <algorithm>
#include <cstring>

#include "media/image/memimg.h"
#include "media/image/pixel_converter.h"

namespace {

struct Extent {
    std::int64_t width;
    std::int64_t height;
};

// Cuts a transfer of the rectangle (left, top, right, bottom) of a source to (dstX, dstY)
// of a destination so that every pixel read and written lies inside both. Returns false
// when nothing is left.
bool CutTransfer(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                 Extent source, std::int64_t& dstX, std::int64_t& dstY, Extent destination,
                 Rect* out)
{
    // A source rectangle starting left of or above the source moves the destination start by the
    // same amount: left -5 with dstX 10 gives left 0 and dstX 15, so the pixel that lands at 15 is
    // still source column 0.
    if (left < 0) dstX -= left, left = 0;
    if (top < 0) dstY -= top, top = 0;
    right = std::min(right, source.width);
    bottom = std::min(bottom, source.height);
    // A negative destination start is taken from the source instead: dstX -3 with left 0 gives
    // left 3 and dstX 0, dropping the three columns that would fall outside.
    if (dstX < 0) left -= dstX, dstX = 0;
    if (dstY < 0) top -= dstY, dstY = 0;
    // The copy may not run past the destination's edge: destination width 100, dstX 90 and left 3
    // cap right at 13, ten columns.
    right = std::min(right, left + (destination.width - dstX));
    bottom = std::min(bottom, top + (destination.height - dstY));
    // When this passes, 0 <= left < right <= source width (and likewise for rows), so the casts to
    // 32 bits below cannot truncate; a rectangle lying wholly outside either image ends here.
    if (right <= left || bottom <= top) return false;
    *out = Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
    return true;
}

// A decoded image is usable when its pixels exist and every row fits in its pitch.
bool IsUsableGraphImage(const GraphImage* image)
{
    // The pitch check is done in 64 bits so that a large width times bytes per pixel cannot wrap.
    return image != nullptr && image->pixels != nullptr && image->width >= 0 &&
           image->height >= 0 &&
           std::int64_t{image->pitch} >= std::int64_t{image->width} * (image->format.depth / 8);
}

// These overloads let CutTransfer bound a transfer by either kind of image.
Extent ExtentOf(const MEMIMG& image) { return {image.width, image.height}; }
Extent ExtentOf(const GraphImage& image) { return {image.width, image.height}; }

// The decoded palette (entries 0x00RRGGBB) in the image's own pixel form.
void BuildMemImgPalette(MEMIMG* image, const PixelFormat& decoded)
{
    // All 256 entries are converted, whatever paletteCount is. In layout 0 each channel keeps its
    // top bits: 0x00FF8040 becomes 0xF800 | 0x0400 | 0x0008 = 0xFC08.
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t e = decoded.palette[i];
        const std::uint32_t red = (e >> 16) & 0xFF, green = (e >> 8) & 0xFF, blue = e & 0xFF;
        if (image->layout == kLayoutRgb565)
            StorePixel16(image->palette + 2 * i, ((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
        else
            StorePixel32(image->palette + 4 * i, (red << 16) | (green << 8) | blue);
    }
    // The copy is refreshed with the whole storage size, so after every load it matches the
    // palette.
    std::memcpy(image->paletteCopy, image->palette, sizeof(image->paletteStorage));
}

// Copies every pixel into the premultiplied plane with its colour scaled by its alpha.
void BuildPremultipliedPlane(MEMIMG* image)
{
    // Four bytes a pixel are assumed: the caller builds this plane only for alpha images of
    // layouts 0 and 1, which are 4 bytes a pixel, and the plane shares the image's pitch.
    for (std::int64_t y = 0; y < image->height; ++y) {
        const std::uint8_t* s = MemImgPixelAddress(*image, 0, y);
        std::uint8_t* d = image->premultipliedPlane + y * image->pitch;
        for (std::int64_t x = 0; x < image->width; ++x, s += 4, d += 4) {
            const std::uint32_t v = LoadPixel32(s);
            std::uint32_t out;
            if (image->layout == kLayoutRgb565) {
                // Each R5G6B5 field is multiplied by alpha where it sits, masked to its width
                // shifted up 8, then shifted down: red 31 (0xF800) with alpha 128 gives 0x7C0000,
                // masked 0x780000, shifted 0x7800, red 15. Alpha and the upper bits are kept.
                const std::uint32_t c = v & 0xFFFF, a = (v >> 16) & 0xFF;
                out = (v & 0xFFFF0000u) |
                      ((((c & 0xF800) * a) & 0xF80000) | (((c & 0x07E0) * a) & 0x7E000) |
                       (((c & 0x001F) * a) & 0x1F00)) >> 8;
            } else {
                // Each channel is scaled by alpha / 256: channel 200 with alpha 128 gives 100. The
                // alpha byte is kept as it is.
                const std::uint32_t a = v >> 24;
                out = (v & 0xFF000000u) | ((((v >> 16) & 0xFF) * a >> 8) << 16) |
                      ((((v >> 8) & 0xFF) * a >> 8) << 8) | ((v & 0xFF) * a >> 8);
            }
            StorePixel32(d, out);
        }
    }
}

// The class of one pixel for the run-length plane: 0 transparent, 1 opaque, 2 partly.
int PixelClass(const MEMIMG& image, const std::uint8_t* p)
{
    // A palette image compares its index byte with the transparent colour; alpha is not consulted.
    if (image.paletteFlag) return p[0] == image.transparentColour ? 0 : 1;
    if (image.alphaFlag) {
        // Alpha sits in bits 16-23 of a layout-0 pixel and in the fourth byte of a layout-1 pixel.
        const std::uint8_t alpha = image.layout == kLayoutRgb565 ? p[2] : p[3];
        return alpha == 0 ? 0 : alpha == 255 ? 1 : 2;
    }
    // Without alpha the whole stored value is compared, so in layout 1 the fourth byte must match
    // too.
    const std::uint32_t value = image.layout == kLayoutRgb565 ? LoadPixel16(p) : LoadPixel32(p);
    return value == image.transparentColour ? 0 : 1;
}

// Rows are written back to back, not at a fixed stride: each row takes at most width run bytes
// plus its end byte. 70 opaque pixels give 0x7F (64 pixels) then 0x45 (6 pixels), then 0xC0. Kind
// 3 is never produced, so 0xC0 appears only as a row end.
void BuildRunLengthPlane(MEMIMG* image)
{
    const int bytes = image->format->bytesPerPixel;
    std::uint8_t* out = image->runLengthPlane;
    for (std::int64_t y = 0; y < image->height; ++y) {
        const std::uint8_t* p = MemImgPixelAddress(*image, 0, y);
        std::int64_t x = 0;
        while (x < image->width) {
            const int kind = PixelClass(*image, p);
            int count = 1;
            p += bytes;
            ++x;
            // Runs stop at 64 pixels so that count - 1 fits in the six low bits.
            while (x < image->width && count < kRunMaxLength && PixelClass(*image, p) == kind) {
                ++count;
                p += bytes;
                ++x;
            }
            *out++ = static_cast<std::uint8_t>(kind << 6 | (count - 1));
        }
        *out++ = kRunRowEnd;
    }
}

} // namespace

int ConvertMemImgToMemImg(MEMIMG* destination, const MEMIMG* source, const Rect* srcRect,
                          std::int32_t dstX, std::int32_t dstY)
{
    if (destination->magic != kMemImgMagic || source->magic != kMemImgMagic ||
        destination->pixels == nullptr || source->pixels == nullptr)
        return -1;
    // With no rectangle given the whole source is copied.
    const Rect whole{0, 0, source->width, source->height};
    const Rect& asked = srcRect != nullptr ? *srcRect : whole;
    std::int64_t x = dstX, y = dstY;
    Rect rect;
    if (!CutTransfer(asked.left, asked.top, asked.right, asked.bottom, ExtentOf(*source), x, y,
                     ExtentOf(*destination), &rect))
        return -1;
    // The destination is marked before the conversion, so its planes are treated as stale even
    // when the converter fails.
    MarkMemImgPixelsChanged(destination);
    return ConvertImageFormat(destination->pixels, destination->pitch, destination->format,
                              source->pixels, source->pitch, source->format, nullptr, 0, nullptr,
                              static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), &rect,
                              0, 0, 0, 0, 0, 0, 0);
}

void ConvertGraphImageToMemImg(const GraphImage* image, const GraphImage* alphaImage,
                               MEMIMG* destination, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height, std::int32_t dstX,
                               std::int32_t dstY, std::int32_t keyToAlpha)
{
    if (destination->magic != kMemImgMagic || destination->pixels == nullptr) return;
    if (!IsUsableGraphImage(image)) return;
    // An unusable alpha image is dropped and the colour is still converted, without alpha.
    if (alphaImage != nullptr && !IsUsableGraphImage(alphaImage)) alphaImage = nullptr;

    // The alpha image is read at the source's place, so it bounds the source as well.
    Extent source = ExtentOf(*image);
    if (alphaImage != nullptr) {
        source.width = std::min<std::int64_t>(source.width, alphaImage->width);
        source.height = std::min<std::int64_t>(source.height, alphaImage->height);
    }
    std::int64_t toX = dstX, toY = dstY;
    Rect rect;
    // The right and bottom edges are summed in 64 bits, so x + width beyond the 32-bit range does
    // not wrap.
    if (!CutTransfer(x, y, std::int64_t{x} + width, std::int64_t{y} + height, source, toX, toY,
                     ExtentOf(*destination), &rect))
        return;
    const auto atX = static_cast<std::int32_t>(toX);
    const auto atY = static_cast<std::int32_t>(toY);

    // This branch ignores its result, so the palette and plane steps below run even when it fails.
    if (destination->layout == kLayoutSingle8 || destination->layout == kLayoutDepth16) {
        // A single-channel image keeps the red channel.
        ConvertImageFormat(destination->pixels, destination->pitch, destination->format,
                           image->pixels, image->pitch, &image->format, nullptr, 0, nullptr, atX,
                           atY, &rect, 0, 0, 0, 0, 1, 1, 0);
    } else {
        const int result = ConvertImageFormat(
            destination->pixels, destination->pitch, destination->format, image->pixels,
            image->pitch, &image->format, alphaImage ? alphaImage->pixels : nullptr,
            alphaImage ? alphaImage->pitch : 0, alphaImage ? &alphaImage->format : nullptr, atX,
            atY, &rect, 0, keyToAlpha, destination->transparentColour, 0, 0, 0, 0);
        // On failure the palette, the planes and their flags are left as they were.
        if (result < 0) return;
        // The result is taken as the highest index written, since paletteCount holds the highest
        // index plus one.
        if (alphaImage == nullptr && destination->paletteFlag)
            destination->paletteCount = result + 1;
    }
    if (destination->paletteFlag) BuildMemImgPalette(destination, image->format);

    // Both flags are cleared first, so a fill of part of the image leaves the draws reading the
    // pixels.
    destination->premultipliedValid = 0;
    destination->wholeImageFlag = 0;
    // After cutting, a rectangle the size of the destination can only start at (0, 0).
    const bool whole = rect.right - rect.left == destination->width &&
                       rect.bottom - rect.top == destination->height;
    // Layouts 2 and 3 are never given a run-length plane by this path.
    if (!whole || destination->runLengthPlane == nullptr ||
        (destination->layout != kLayoutRgb565 && destination->layout != kLayoutXrgb8888))
        return;
    destination->wholeImageFlag = 1;
    if (destination->alphaFlag && destination->premultipliedPlane != nullptr) {
        destination->premultipliedValid = 1;
        // Whole-image builds also set the whole-image flag, so the draws use these planes until
        // pixels change.
        BuildPremultipliedPlane(destination);
    }
    BuildRunLengthPlane(destination);
}

void CopyMemImgToGraphImage(GraphImage* destination, const MEMIMG* source, std::int32_t x,
                            std::int32_t y, std::int32_t width, std::int32_t height,
                            std::int32_t dstX, std::int32_t dstY, std::uint32_t transparent,
                            std::int32_t skipTransparent)
{
    if (source->magic != kMemImgMagic || source->pixels == nullptr) return;
    // Only plain 16-bit and 32-bit images are copied out; palette and alpha images are left alone.
    if (source->layout != kLayoutRgb565 && source->layout != kLayoutXrgb8888) return;
    if (source->paletteFlag || source->alphaFlag) return;
    if (!IsUsableGraphImage(destination)) return;
    std::int64_t toX = dstX, toY = dstY;
    Rect rect;
    if (!CutTransfer(x, y, std::int64_t{x} + width, std::int64_t{y} + height, ExtentOf(*source),
                     toX, toY, ExtentOf(*destination), &rect))
        return;
    // Only a skipTransparent of exactly 1 enables skipping; other non-zero values pass 0.
    ConvertImageFormat(destination->pixels, destination->pitch, &destination->format,
                       source->pixels, source->pitch, source->format, nullptr, 0, nullptr,
                       static_cast<std::int32_t>(toX), static_cast<std::int32_t>(toY), &rect, 0,
                       0, transparent, 0, 0, 0, skipTransparent == 1 ? 1 : 0);
}
