// Rectangles, pixel formats and the pixel-format records of the library's public interface.
#pragma once

#include <cstdint>

#include "media/core/core_api.h"

// ---- Pixel formats ------------------------------------------------------------------------
// How the pixels of an image are laid out: the bit depth, and for red, green, blue and alpha
// the channel's bits within a pixel value (mask 0 = channel absent). An 8-bit format is a
// palette format: its masks describe a palette entry, and each entry reads 0x00RRGGBB.
struct PixelFormat {
    std::uint16_t depth;          // bits per pixel: 8, 16, 24 or 32
    std::uint16_t bytesPerPixel;  // depth / 8
    std::uint8_t widthR, widthG, widthB, widthA;
    std::uint8_t locationR, locationG, locationB, locationA;
    std::uint32_t maskR, maskG, maskB, maskA;
    std::uint32_t noMaskBits;     // bits inside the depth no channel covers; writers set them
    std::uint32_t palette[256];
    std::uint8_t noMaskLocation, noMaskWidth;
};

// The 32-byte RGB pixel-format record of a display surface.
struct DDPIXELFORMAT {
    std::uint32_t size, flags, fourCC, rgbBitCount;
    std::uint32_t redMask, greenMask, blueMask, alphaMask;
};

// These two take no lock: they only compute on the caller's memory. Both always return 0.
// Fills depth, bytes per pixel, the masks, every channel's location and width and the
// no-mask bits; the palette is left as it was.
int BuildPixelFormatFromMasks(PixelFormat* format, int depth, std::uint32_t maskR,
                              std::uint32_t maskG, std::uint32_t maskB, std::uint32_t maskA);
// Clears the record, then sets size 32, flags 0x40 (RGB), the bit count and the four masks.
int BuildCompactPixelFormat(DDPIXELFORMAT* record, std::uint32_t bitCount, std::uint32_t maskR,
                            std::uint32_t maskG, std::uint32_t maskB, std::uint32_t maskA);
