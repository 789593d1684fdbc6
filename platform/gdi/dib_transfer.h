// The device-independent-bitmap transfers the display's software road calls, over pixels in
// memory: copy and stretch a bitmap onto a device's pixels, and read them back. A device here
// is a block of pixels (the window's picture, in media/display/core). Plain C++, no system calls.
#pragma once

#include <cstdint>

namespace platform::gdi {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t DIB_RGB_COLORS = 0;
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// A bitmap's header and its three colour masks (with BI_BITFIELDS; BI_RGB means 5:5:5 at 16
// bits and 8:8:8 at 32). A negative height is a top-down bitmap (first row at the top).
struct BitmapInfo {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue
};

// The pixels of a device: 16 or 32 bits a pixel, each channel by its mask.
struct DevicePixels {
    std::uint8_t* pixels = nullptr;
    std::int64_t pitch = 0;
    int width = 0;
    int height = 0;
    std::uint32_t bitCount = 32;
    std::uint32_t redMask = 0xFF0000, greenMask = 0x00FF00, blueMask = 0x0000FF;
    std::uint32_t alphaMask = 0;  // device-to-device copies write it opaque
};

// Bytes from one bitmap row to the next: rows are padded to four bytes.
std::int64_t BitmapStride(const BitmapInfo& info);

// Copies the bitmap's rectangle (xSource, ySource, width, height) to (xDest, yDest) on the
// device, clipped to both. The bits hold `scanLines` rows from `startScan`; a top-down bitmap
// must start at 0. Source rows count from the bitmap's bottom, also for a top-down bitmap.
// Returns the rows given (`scanLines`), or 0 for a bitmap it cannot read.
int SetDIBitsToDevice(const DevicePixels& device, int xDest, int yDest, std::uint32_t width, std::uint32_t height,
                      int xSource, int ySource, std::uint32_t startScan, std::uint32_t scanLines, const void* bits,
                      const BitmapInfo* info, std::uint32_t usage);
// Scales the bitmap's rectangle (xSource, ySource, sourceWidth, sourceHeight) onto the device
// rectangle (xDest, yDest, destWidth, destHeight) with the nearest pixel, so a magnified
// bitmap shows each pixel replicated; clipped to the device. Source rows count from the
// bitmap's bottom, also for a top-down bitmap. Returns sourceHeight, or 0 on refusal (a
// negative size, an unreadable bitmap, an operation other than SRCCOPY).
int StretchDIBits(const DevicePixels& device, int xDest, int yDest, int destWidth, int destHeight, int xSource,
                  int ySource, int sourceWidth, int sourceHeight, const void* bits, const BitmapInfo* info,
                  std::uint32_t usage, std::uint32_t operation);
// Reads `scanLines` rows of the device from row `startScan` (counted from the bitmap's first
// row: the top for a top-down bitmap, the bottom otherwise) into `bits` in the bitmap's
// format. Columns beyond the device read as black. Returns the rows read, 0 on refusal.
int GetDIBits(const DevicePixels& device, std::uint32_t startScan, std::uint32_t scanLines, void* bits,
              const BitmapInfo* info, std::uint32_t usage);

}  // namespace platform::gdi
