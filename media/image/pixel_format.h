// Pixel-format descriptors: builders, single-pixel packing and conversion, and the cache of
// the library's standard formats. Used by images, the pixel converter and the blit kernels.
#pragma once

#include <cstdint>

#include "media/image/image_api.h"

// The standard format kinds; the same numbers are the software-image layout codes.
enum StandardFormatKind : std::uint32_t {
    kFormatRgb565 = 0,     // 16-bit R5G6B5 (4 bytes per pixel with an alpha byte in bits 16-23)
    kFormatXrgb8888 = 1,   // 32-bit X8R8G8B8 / A8R8G8B8
    kFormatSingle8 = 2,    // 8-bit single channel
    kFormatDepth16 = 3,    // 16-bit depth values
};

int BuildPixelFormatFromMasksImpl(PixelFormat* format, int depth, std::uint32_t maskR,
                                  std::uint32_t maskG, std::uint32_t maskB, std::uint32_t maskA);
int BuildPixelFormatFromSurfaceFormat(const DDPIXELFORMAT* record, PixelFormat* format);
int BuildCompactPixelFormatImpl(DDPIXELFORMAT* record, std::uint32_t bitCount,
                                std::uint32_t maskR, std::uint32_t maskG, std::uint32_t maskB,
                                std::uint32_t maskA);

// Fixed formats of the image loaders. They set depth, bytes per pixel, masks, locations,
// widths and no-mask bits, but not the location and width of the no-mask bits.
int BuildPalettePixelFormat(PixelFormat* format);      // 8-bit, palette left to the loader
int BuildGreyPalettePixelFormat(PixelFormat* format);  // 8-bit, palette entry i = grey i
int BuildRgb24PixelFormat(PixelFormat* format);
int BuildArgb32PixelFormat(PixelFormat* format);

// Recomputes the no-mask bits: 0 when the four widths fill the depth, else the depth's bits
// minus the four masks.
void UpdateNoMaskBits(PixelFormat* format);

// 1 when depth and the four masks are equal (bytes per pixel and palette are not compared).
int IsSamePixelFormat(const PixelFormat* a, const PixelFormat* b);

// Packs 8-bit components: each is cut to its channel's width (alpha only when the format has
// alpha) and the no-mask bits are added.
std::uint32_t PackColourToPixel(const PixelFormat* format, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b, std::uint8_t a);

// Converts one pixel value channel by channel with plain shifts (no bit replication); a
// source without alpha gives the destination's full alpha; the no-mask bits are added.
std::uint32_t ConvertPixelValue(const PixelFormat* dst, const PixelFormat* src,
                                std::uint32_t value);

// Splits a pixel value into 0..255 components; null outputs are skipped. A channel of
// width 0 reads as 0. Returns 0.
int GetPixelComponents(const PixelFormat* format, std::uint32_t value, std::uint32_t* r,
                       std::uint32_t* g, std::uint32_t* b, std::uint32_t* a);

// The cached standard descriptors: built on first use, never changed or freed, so callers
// keep the pointer for the whole run. Null for a kind above 3. Alpha and palette are flags;
// kinds 2 and 3 ignore them.
const PixelFormat* GetCachedPixelFormat(std::uint32_t kind, int alpha, int palette);
const DDPIXELFORMAT* GetCachedSurfacePixelFormat(std::uint32_t kind, int alpha, int palette);

// The location (lowest set bit) and width (run of set bits from there) of a mask; both 0
// for an empty mask. A mask with gaps counts only its lowest run.
void GetMaskLocationWidth(std::uint32_t mask, std::uint8_t* location, std::uint8_t* width);
