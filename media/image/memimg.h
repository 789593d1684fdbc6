// Software images (MEMIMG): pixels in system memory in one of four layouts, with their
// standard pixel format, transparent colour, optional palette and per-pixel alpha, and the
// run-length plane of transparent runs. The software renderer draws into and from them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "media/image/graph_image.h"
#include "media/image/pixel_access.h"
#include "media/image/image_api.h"

constexpr std::uint32_t kMemImgMagic = 0x12345678;

// Sizes above this are refused, so that no later step overflows a 16-bit size or a pitch.
constexpr std::int32_t kMemImgMaxSide = 32767;

// Layout codes (the same numbers as the standard pixel-format kinds).
enum MemImgLayout : std::int32_t {
    kLayoutRgb565 = 0,    // 2 bytes R5G6B5; 4 bytes with alpha: colour in bits 0-15, alpha 16-23
    kLayoutXrgb8888 = 1,  // 4 bytes blue, green, red, fourth byte (alpha when the image has it)
    kLayoutSingle8 = 2,   // 1 byte, one channel
    kLayoutDepth16 = 3,   // 2 bytes of depth value
};

// Run-length plane: per row, code bytes of (kind | count - 1) for runs of 1 to 64 pixels,
// ended by kRunRowEnd. Any byte of kind 0xC0 ends a row.
constexpr std::uint8_t kRunTransparent = 0x00;  // equal to the transparent colour, or alpha 0
constexpr std::uint8_t kRunOpaque = 0x40;       // any other colour, or alpha 255
constexpr std::uint8_t kRunPartial = 0x80;      // alpha 1..254
constexpr std::uint8_t kRunRowEnd = 0xC0;
constexpr std::uint8_t kRunKindMask = 0xC0;
constexpr int kRunMaxLength = 64;

// A plane's bytes as the image owns them. They come from calloc, which hands a large block
// over as fresh pages the system has already zeroed: a new screen or work image costs nothing
// until it is drawn on, where zeroing it byte by byte would fault every page in at once.
struct MemImgPlaneFree {
    void operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }
};
using MemImgPlane = std::unique_ptr<std::uint8_t[], MemImgPlaneFree>;

// The record is set up in place (its palette pointers point into itself), so it is neither
// copied nor moved. Buffers it owns are freed by ReleaseMemImg, or at the latest when the
// record goes away.
// A view made for one draw (DeriveMemImg) reads its parent's palette through its pointers and
// never its own storage: MEMIMG(kMemImgViewOnly) leaves the 2 KB of storage unwritten.
enum MemImgViewOnly { kMemImgViewOnly };

struct MEMIMG {
    MEMIMG() : paletteStorage{}, paletteCopyStorage{} {}
    explicit MEMIMG(MemImgViewOnly) {}
    MEMIMG(const MEMIMG&) = delete;
    MEMIMG& operator=(const MEMIMG&) = delete;

    std::uint32_t magic = 0;               // kMemImgMagic while set up
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;                // bytes from one row to the next
    std::int32_t log2Pitch = 0;            // n when pitch = 2^n, else -1
    const PixelFormat* format = nullptr;   // a cached standard descriptor, never owned
    std::uint32_t transparentColour = 0;   // a pixel value (a palette index in palette images)
    std::int32_t layout = 0;               // MemImgLayout
    std::int32_t paletteFlag = 0;          // 1: one index byte per pixel
    std::int32_t paletteCount = 0;         // entries in use (highest index + 1)
    std::int32_t alphaFlag = 0;            // 1: per-pixel alpha
    std::int32_t premultipliedValid = 0;   // 1: the premultiplied plane copies the whole image
    std::int32_t wholeImageFlag = 0;       // 1: the run-length plane describes the whole image
    std::int32_t pixelsNotOwned = 0;       // 1: the caller supplied the pixel buffer
    std::uint8_t* palette = nullptr;       // this record's palette storage, or a view's parent's
    std::uint8_t* paletteCopy = nullptr;
    // Palette entries in the image's pixel form: 16-bit R5G6B5 values (512 bytes used) in
    // layout 0, 32-bit 0x00RRGGBB values in layout 1.
    alignas(8) std::uint8_t paletteStorage[1024];
    alignas(8) std::uint8_t paletteCopyStorage[1024];
    std::uint8_t* pixels = nullptr;              // row 0, column 0
    std::uint8_t* premultipliedPlane = nullptr;  // pitch x height bytes, or null
    std::uint8_t* runLengthPlane = nullptr;      // (width + 5) x height bytes, or null

    // What this record owns; a view and a caller-supplied pixel buffer own nothing here.
    MemImgPlane ownedPixels;
    MemImgPlane ownedPremultiplied;
    MemImgPlane ownedRunLength;
};

// Bytes per pixel of an image: 4 for layout 0 with alpha, 1 for a palette image, else
// 2, 4, 1, 2 by layout.
int MemImgBytesPerPixel(std::int32_t layout, std::int32_t paletteFlag, std::int32_t alphaFlag);

// The address of pixel (x, y), with 64-bit offsets.
inline std::uint8_t* MemImgPixelAddress(const MEMIMG& image, std::int64_t x, std::int64_t y)
{
    return PixelAddress(image.pixels, image.pitch, x, y, image.format->bytesPerPixel);
}

// Sets up a record whose magic is not set: pitch -1 computes (bytes x width + 15) rounded
// down to 16; a null pixel pointer gets a zeroed buffer of pitch x height bytes, a preset one
// is kept and marked not owned. withPlanes adds the premultiplied plane (alpha images) and
// the run-length plane (layouts other than 2). Palette and alpha flags are forced to 0 where
// the layout cannot have them. Returns -1, leaving the record without magic and owning
// nothing, for a record already set up, a width or height outside 1..32767, a pixel plane
// (pitch x height) above the decoded-image bound of 256 MiB, a layout
// outside 0..3, a given pitch that cannot hold a row, or a failed allocation.
int SetupMemImg(MEMIMG* image, std::int32_t width, std::int32_t height, std::int32_t pitch,
                std::uint32_t transparentColour, std::int32_t layout, std::int32_t paletteFlag,
                std::int32_t alphaFlag, std::int32_t withPlanes);

// Clears the whole record (freeing what it owned) and sets up a plain screen image: pitch
// computed, transparent colour 0, no palette, alpha or planes. Layout -1 means the screen's.
int CreateScreenMemImg(MEMIMG* image, std::int32_t width, std::int32_t height,
                       std::int32_t layout);

// Makes `view` show the rectangle (x, y, width, height) of `source`, sharing its pixels and
// palette; the view owns nothing, needs no release, and must not outlive `source`. The
// rectangle is cut to the source, so a view never reaches outside its parent's pixels.
void DeriveMemImg(MEMIMG* view, const MEMIMG* source, std::int32_t x, std::int32_t y,
                  std::int32_t width, std::int32_t height);

// Frees what a set-up record owns and clears its magic; a record without magic is left alone.
void ReleaseMemImg(MEMIMG* image);

// 1 when the image has a pixel buffer.
int MemImgHasPixels(const MEMIMG* image);

// To be called by every write into an image's pixels other than a whole-image load: the planes
// built from the pixels at the load (premultiplied colours, transparent runs) no longer describe
// them, so the draws read the pixels themselves until the next whole load builds the planes anew.
// A keyed sprite drawn onto after its load otherwise keeps its old transparency.
void MarkMemImgPixelsChanged(MEMIMG* image);

// Fills the rectangle (the whole image when null), cut to the image, with a pixel value of 1,
// 2 or 4 bytes; images of other pixel sizes and empty rectangles are left unchanged.
void FillMemImgRect(MEMIMG* image, const Rect* rect, std::uint32_t value);

// Copies srcRect of `source` (the whole image when null) to (dstX, dstY) of `destination`,
// converting between their formats. The transfer is cut to both images. Returns the
// converter's result, -1 when nothing is left to copy or an image is not set up.
int ConvertMemImgToMemImg(MEMIMG* destination, const MEMIMG* source, const Rect* srcRect,
                          std::int32_t dstX, std::int32_t dstY);

// Converts the rectangle (x, y, width, height) of a decoded image, and the same rectangle of
// its alpha image when given, into `destination` at (dstX, dstY); keyToAlpha turns the
// destination's transparent colour into alpha 0. Layouts 2 and 3 receive the red channel.
// A palette destination receives the decoded palette. When the whole image was filled, the
// premultiplied plane and the run-length plane are rebuilt and the whole-image flag set.
void ConvertGraphImageToMemImg(const GraphImage* image, const GraphImage* alphaImage,
                               MEMIMG* destination, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height, std::int32_t dstX,
                               std::int32_t dstY, std::int32_t keyToAlpha);

// Converts the rectangle (x, y, width, height) of a software image of layout 0 or 1 without
// palette or alpha into a decoded image at (dstX, dstY); with skipTransparent 1, source
// pixels equal to `transparent` are not written. Other images are left alone.
void CopyMemImgToGraphImage(GraphImage* destination, const MEMIMG* source, std::int32_t x,
                            std::int32_t y, std::int32_t width, std::int32_t height,
                            std::int32_t dstX, std::int32_t dstY, std::uint32_t transparent,
                            std::int32_t skipTransparent);
