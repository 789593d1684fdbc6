// Device-independent bitmaps of decoded images, and in-memory bitmaps drawn from them (flipped
// to top-down, optionally mirrored, in a chosen pixel format). The 2D-surface upload uses them.
#pragma once

#include <cstdint>

#include "media/image/graph_image.h"

constexpr std::uint32_t kBitmapRgb = 0;        // no compression
constexpr std::uint32_t kBitmapBitFields = 3;  // three colour masks follow the header

// The 40-byte header of a device-independent bitmap. A positive height stores rows bottom
// row first, a negative one top row first.
struct BitmapInfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t coloursUsed;
    std::uint32_t coloursImportant;
};

// The header with room for 256 palette entries (0x00RRGGBB) or, for bit fields, the red,
// green and blue masks in the first three.
struct BitmapInfo {
    BitmapInfoHeader header;
    std::uint32_t colours[256];
};

// Describes the image as a top-down bitmap: an 8-bit image (unless force24) as 8-bit with the
// image's palette, anything else as 24-bit with rows of (3 x width + 3) rounded down to 4.
// 0: *bits are the image's own rows (copy 0 and a matching layout); 1: *bits is a new buffer
// from the tracked heap, freed by the caller with FreeTracked; -1: failure, nothing allocated.
int BuildDibFromGraphImage(const GraphImage* image, BitmapInfo* info, std::uint8_t** bits,
                           int copy, int force24);

// A bitmap in memory: its header (bit fields with masks where its format needs them) and its
// top-down rows.
struct MemoryBitmap {
    BitmapInfo info;
    std::int32_t width;
    std::int32_t height;
    std::int32_t pitch;
    std::uint8_t* bits;
};

// Draws 8-, 24- or 32-bit source bits described by `source` into a new top-down bitmap:
// 24-bit without a format; with one, bit fields of its masks at depth 16 (or above 24 for a
// source that is not 24-bit), else plain rows at its depth, where a 32-bit format over a 24-bit
// source is first rebuilt as RGB 24 in the caller's record. `mirror` turns it left to right.
// Null for a source or format it cannot draw, or when memory is refused.
MemoryBitmap* ConvertGraphImageToBitmap(const BitmapInfo* source, const std::uint8_t* sourceBits,
                                        int mirror, PixelFormat* format);
// Frees a bitmap from ConvertGraphImageToBitmap; null does nothing.
void DeleteMemoryBitmap(MemoryBitmap* bitmap);
