// Operations on decoded images: making, filling, reading and writing single pixels, mirroring
// and releasing. Used by the image readers, graphic creation and the library start.
#pragma once

#include <cstdint>

#include "media/image/graph_image.h"

// An RGB 24 image (bytes blue, green, red), pitch (3 x width + 3) rounded down to 4, pixels not
// set. -1 (the record cleared) for sides outside 1..32767, an area above the image bound, or a
// refused allocation.
int CreateGraphImage(std::int32_t width, std::int32_t height, GraphImage* image);
// The same as ARGB 32 with pitch 4 x width.
int CreateAlphaGraphImage(std::int32_t width, std::int32_t height, GraphImage* image);
// Frees the pixels (tracked heap) and clears every byte of the record. 0.
int ReleaseGraphImage(GraphImage* image);
// Stores the packed colour in every pixel of every row, leaving the bytes after each row alone;
// 2-, 3- and 4-byte pixels only. 0.
int FillGraphImage(GraphImage* image, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   std::uint8_t a);
// The same for pixel (x, y); a pixel outside the image is left alone. 0.
int SetGraphImagePixel(GraphImage* image, std::int32_t x, std::int32_t y, std::uint8_t r,
                       std::uint8_t g, std::uint8_t b, std::uint8_t a);
// The 0..255 components of pixel (x, y) (a palette image through its palette); alpha 0 when
// the format has none; null outputs skipped. A pixel outside the image reads as 0. 0.
int GetGraphImagePixel(const GraphImage* image, std::int32_t x, std::int32_t y, int* r, int* g,
                       int* b, int* a);
// Pixel (x, y) of a 2-, 3- or 4-byte image with each channel's top bit on its byte's top bit:
// red 16-23, green 8-15, blue 0-7, alpha 24-31 when present. 0 without pixels, outside the
// image, or for other pixel sizes.
std::uint32_t GetGraphImageColour(const GraphImage* image, std::int32_t x, std::int32_t y);
// Reverses every row left to right in place. -1 for a width or height of 0 (or no pixels).
int MirrorGraphImage(GraphImage* image);
