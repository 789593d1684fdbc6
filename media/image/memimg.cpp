// Software images: set-up, screen images, views, release and fill.
#include "media/image/memimg.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "media/image/image_loader.h"
#include "media/image/pixel_format.h"

namespace {

// The widest row a software image can have: 32767 pixels of 4 bytes, rounded as computed.
constexpr std::int64_t kMaxPitch = (4 * std::int64_t{kMemImgMaxSide} + 15) & ~std::int64_t{15};

// Fills `length` bytes (whole pixels of `bytes` bytes) with the pixel `value`: one memset when
// every byte of the pixel is the same, else plain stores of a 64-byte pattern of whole pixels,
// which write the run once instead of reading back what was just written (a screen clear to a
// colour whose bytes differ is one such fill every frame).
void FillPixelRun(std::uint8_t* p, std::size_t length, int bytes, std::uint32_t value)
{
    if (length == 0) return;
    std::uint8_t pixel[4] = {};
    StorePixelBytes(pixel, bytes, value);
    bool sameBytes = true;
    for (int i = 1; i < bytes; ++i) sameBytes = sameBytes && pixel[i] == pixel[0];
    if (sameBytes) {
        std::memset(p, pixel[0], length);
        return;
    }
    constexpr std::size_t kPattern = 64;
    if (kPattern % static_cast<std::size_t>(bytes) == 0) {
        std::uint8_t pattern[kPattern];
        for (std::size_t i = 0; i < kPattern; ++i) pattern[i] = pixel[i % static_cast<std::size_t>(bytes)];
        std::size_t done = 0;
        for (; length - done >= kPattern; done += kPattern) std::memcpy(p + done, pattern, kPattern);
        // The rest is whole pixels too, so the pattern's start fits it.
        std::memcpy(p + done, pattern, length - done);
        return;
    }
    // Pixel sizes that do not divide the pattern: one pixel doubled by copies up to a block
    // that stays in the cache, and that block copied on.
    std::memcpy(p, pixel, static_cast<std::size_t>(bytes));
    constexpr std::size_t kBlock = 65535;  // a multiple of 3, the one such size that comes here
    std::size_t done = static_cast<std::size_t>(bytes);
    while (done < length) {
        const std::size_t step = std::min({done, kBlock, length - done});
        std::memcpy(p + done, p, step);
        done += step;
    }
}

// The layout of screen images when none is named: the game always asks for 32-bit colour,
// and nothing below the display layer knows another requested depth.
constexpr std::int32_t kScreenLayout = kLayoutXrgb8888;

// A zeroed plane, or null when the memory is not there.
MemImgPlane AllocatePlane(std::int64_t bytes)
{
    const auto size = static_cast<std::size_t>(std::max<std::int64_t>(bytes, 1));
    return MemImgPlane(static_cast<std::uint8_t*>(std::calloc(size, 1)));
}

// Returns the record to its zeroed state, freeing what it owned.
void ClearMemImg(MEMIMG* image)
{
    image->ownedPixels.reset();
    image->ownedPremultiplied.reset();
    image->ownedRunLength.reset();
    image->magic = 0;
    image->width = image->height = image->pitch = image->log2Pitch = 0;
    image->format = nullptr;
    image->transparentColour = 0;
    image->layout = image->paletteFlag = image->paletteCount = image->alphaFlag = 0;
    image->premultipliedValid = image->wholeImageFlag = image->pixelsNotOwned = 0;
    image->palette = image->paletteCopy = nullptr;
    std::fill(std::begin(image->paletteStorage), std::end(image->paletteStorage), 0);
    std::fill(std::begin(image->paletteCopyStorage), std::end(image->paletteCopyStorage), 0);
    image->pixels = image->premultipliedPlane = image->runLengthPlane = nullptr;
}

// n when 2^n, the smallest power of two not below rowBytes (n = 0 for 1 or less), equals
// the pitch; else -1.
std::int32_t Log2Pitch(std::int64_t rowBytes, std::int64_t pitch)
{
    std::int32_t n = 0;
    while ((std::int64_t{1} << n) < rowBytes) ++n;
    return (std::int64_t{1} << n) == pitch ? n : -1;
}

} // namespace

int MemImgBytesPerPixel(std::int32_t layout, std::int32_t paletteFlag, std::int32_t alphaFlag)
{
    static constexpr int kByLayout[4] = {2, 4, 1, 2};
    if (alphaFlag && layout == kLayoutRgb565) return 4;
    if (paletteFlag) return 1;
    return layout >= 0 && layout < 4 ? kByLayout[layout] : 0;
}

int SetupMemImg(MEMIMG* image, std::int32_t width, std::int32_t height, std::int32_t pitch,
                std::uint32_t transparentColour, std::int32_t layout, std::int32_t paletteFlag,
                std::int32_t alphaFlag, std::int32_t withPlanes)
{
    if (image->magic == kMemImgMagic) return -1;
    if (width < 1 || height < 1 || width > kMemImgMaxSide || height > kMemImgMaxSide) return -1;
    if (layout < 0 || layout > 3) return -1;

    if (layout == kLayoutSingle8 || layout == kLayoutDepth16) paletteFlag = alphaFlag = 0;
    paletteFlag = paletteFlag ? 1 : 0;
    alphaFlag = alphaFlag && !paletteFlag ? 1 : 0;

    const std::int64_t bytes = MemImgBytesPerPixel(layout, paletteFlag, alphaFlag);
    const std::int64_t rowBytes = bytes * width;
    std::int64_t usedPitch = pitch;
    std::int64_t log2Basis = pitch;
    if (pitch == -1) {
        usedPitch = (rowBytes + 15) & ~std::int64_t{15};
        log2Basis = rowBytes;
    } else if (pitch < rowBytes || pitch > kMaxPitch) {
        return -1;
    }
    // Each side may be legal while the area is not: no plane is asked for beyond the bound.
    if (usedPitch * height > kMaxImagePixelBytes) return -1;

    image->width = width;
    image->height = height;
    image->pitch = static_cast<std::int32_t>(usedPitch);
    image->log2Pitch = Log2Pitch(log2Basis, usedPitch);
    image->transparentColour = transparentColour;
    image->layout = layout;
    image->paletteFlag = paletteFlag;
    image->alphaFlag = alphaFlag;
    image->format = GetCachedPixelFormat(static_cast<std::uint32_t>(layout), alphaFlag, paletteFlag);

    // Whatever this call allocates is dropped again when a later allocation fails.
    MemImgPlane pixels;
    MemImgPlane premultiplied;
    MemImgPlane runLength;
    const std::int64_t planeBytes = usedPitch * height;
    if (image->pixels == nullptr) {
        pixels = AllocatePlane(planeBytes);
        if (!pixels) return -1;
    }
    if (withPlanes) {
        if (alphaFlag && image->premultipliedPlane == nullptr) {
            premultiplied = AllocatePlane(planeBytes);
            if (!premultiplied) return -1;
        }
        if (layout != kLayoutSingle8 && image->runLengthPlane == nullptr) {
            runLength = AllocatePlane((std::int64_t{width} + 5) * height);
            if (!runLength) return -1;
        }
    }
    if (pixels) {
        image->pixels = pixels.get();
        image->ownedPixels = std::move(pixels);
        image->pixelsNotOwned = 0;
    } else {
        image->pixelsNotOwned = 1;
    }
    if (premultiplied) {
        image->premultipliedPlane = premultiplied.get();
        image->ownedPremultiplied = std::move(premultiplied);
    }
    if (runLength) {
        image->runLengthPlane = runLength.get();
        image->ownedRunLength = std::move(runLength);
    }

    image->palette = image->paletteStorage;
    image->paletteCopy = image->paletteCopyStorage;
    image->premultipliedValid = 0;
    image->wholeImageFlag = 0;
    image->magic = kMemImgMagic;
    return 0;
}

int CreateScreenMemImg(MEMIMG* image, std::int32_t width, std::int32_t height,
                       std::int32_t layout)
{
    ClearMemImg(image);
    if (layout == -1) layout = kScreenLayout;
    return SetupMemImg(image, width, height, -1, 0, layout, 0, 0, 0);
}

void DeriveMemImg(MEMIMG* view, const MEMIMG* source, std::int32_t x, std::int32_t y,
                  std::int32_t width, std::int32_t height)
{
    if (view == source) return;
    if (source->magic != kMemImgMagic) {
        ClearMemImg(view);
        return;
    }
    // Every field but the palette storage, which a view never reads: it is drawn through once a
    // draw, and zeroing 2 KB each time was a good part of a small sprite's cost.
    view->ownedPixels.reset();
    view->ownedPremultiplied.reset();
    view->ownedRunLength.reset();
    view->premultipliedValid = view->wholeImageFlag = 0;
    view->pixelsNotOwned = 0;
    view->premultipliedPlane = view->runLengthPlane = nullptr;

    // Cut the rectangle to the parent so that the view's pixels stay inside its buffer.
    const std::int64_t left = std::clamp<std::int64_t>(x, 0, source->width);
    const std::int64_t top = std::clamp<std::int64_t>(y, 0, source->height);
    const std::int64_t right = std::clamp<std::int64_t>(std::int64_t{x} + std::max(width, 0),
                                                        left, source->width);
    const std::int64_t bottom = std::clamp<std::int64_t>(std::int64_t{y} + std::max(height, 0),
                                                         top, source->height);

    view->width = static_cast<std::int32_t>(right - left);
    view->height = static_cast<std::int32_t>(bottom - top);
    view->pitch = source->pitch;
    view->log2Pitch = source->log2Pitch;
    view->format = source->format;
    view->transparentColour = source->transparentColour;
    view->layout = source->layout;
    view->paletteFlag = source->paletteFlag;
    view->paletteCount = source->paletteCount;
    view->alphaFlag = source->alphaFlag;
    view->palette = source->palette;
    view->paletteCopy = source->paletteCopy;
    view->pixels = source->pixels == nullptr ? nullptr : MemImgPixelAddress(*source, left, top);
    view->magic = kMemImgMagic;
}

void ReleaseMemImg(MEMIMG* image)
{
    if (image->magic != kMemImgMagic) return;
    image->ownedPixels.reset();
    image->ownedPremultiplied.reset();
    image->ownedRunLength.reset();
    image->pixels = image->premultipliedPlane = image->runLengthPlane = nullptr;
    image->magic = 0;
}

int MemImgHasPixels(const MEMIMG* image)
{
    return image->pixels != nullptr ? 1 : 0;
}

void MarkMemImgPixelsChanged(MEMIMG* image)
{
    if (image == nullptr) return;
    image->wholeImageFlag = 0;
    image->premultipliedValid = 0;
}

void FillMemImgRect(MEMIMG* image, const Rect* rect, std::uint32_t value)
{
    if (image->magic != kMemImgMagic || image->pixels == nullptr) return;
    std::int64_t left = 0, top = 0, right = image->width, bottom = image->height;
    if (rect != nullptr) {
        // An inverted rectangle collapses, then every edge is held inside the image.
        left = std::clamp<std::int64_t>(rect->left, 0, image->width);
        top = std::clamp<std::int64_t>(rect->top, 0, image->height);
        right = std::clamp<std::int64_t>(std::max(rect->right, rect->left), 0, image->width);
        bottom = std::clamp<std::int64_t>(std::max(rect->bottom, rect->top), 0, image->height);
    }
    if (right <= left || bottom <= top) return;

    const int bytes = image->format->bytesPerPixel;
    if (bytes != 1 && bytes != 2 && bytes != 4) return;
    MarkMemImgPixelsChanged(image);
    const std::size_t rowBytes = static_cast<std::size_t>(right - left) * static_cast<std::size_t>(bytes);
    std::uint8_t* first = MemImgPixelAddress(*image, left, top);
    // Rows that follow each other without a gap are one run; otherwise each row is one.
    const bool oneRun = image->pitch == static_cast<std::int64_t>(rowBytes);
    const std::size_t runBytes = oneRun ? rowBytes * static_cast<std::size_t>(bottom - top) : rowBytes;
    const std::int64_t runs = oneRun ? 1 : bottom - top;
    FillPixelRun(first, runBytes, bytes, value);
    for (std::int64_t run = 1; run < runs; ++run) {
        std::memcpy(first + run * image->pitch, first, rowBytes);
    }
}
