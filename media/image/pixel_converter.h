// The pixel converter: copies a rectangle of pixels between buffers of any two pixel formats,
// with optional alpha image, colour key to alpha, key skipping, mirroring and dithering.
// Every transfer between decoded images, software images, surfaces and textures uses it.
#pragma once

#include <cstdint>

#include "media/image/image_api.h"

// Dither modes of the converter.
enum ConvertDither : int {
    kDitherNone = 0,
    kDitherOrdered = 1,  // 4 x 4 ordered matrix
    kDitherCarry = 2,    // running error carried through the whole call
};

// Copies srcRect (right and bottom exclusive) of the source to (dstX, dstY) of the
// destination. The alpha image, when its pixels and format are both given, is read at the
// same place as the source. mirror writes each row right to left; keyToAlpha gives pixels of
// colour `key` (0x00RRGGBB) alpha 0 and all others full alpha; skipKey leaves destination
// pixels alone where the source pixel equals `key`; dither is a ConvertDither; colourToZero
// zeroes red, green and blue; alphaFromRed makes the result's alpha its converted red.
// The caller keeps every pixel of the rectangle inside all three buffers.
// Returns 0; for an 8-bit to 8-bit copy the highest index copied; -1 for an empty or
// inverted rectangle, a depth other than 8, 16, 24 or 32, or an 8-bit destination with a
// source that is not 8-bit.
int ConvertImageFormat(void* dstPixels, std::int32_t dstPitch, const PixelFormat* dstFormat,
                       const void* srcPixels, std::int32_t srcPitch, const PixelFormat* srcFormat,
                       const void* alphaPixels, std::int32_t alphaPitch,
                       const PixelFormat* alphaFormat, std::int32_t dstX, std::int32_t dstY,
                       const Rect* srcRect, int mirror, int keyToAlpha, std::uint32_t key,
                       int dither, int colourToZero, int alphaFromRed, int skipKey);
