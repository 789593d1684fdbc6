// The device-to-device copy of the GDI layer and its error word, over pixels in memory: the
// screen read-back copies a render surface's pixels into a texture's through it. Plain C++,
// no system calls.
#pragma once

#include <cstdint>

#include "platform/gdi/dib_transfer.h"

namespace platform::gdi {

constexpr std::uint32_t ERROR_SUCCESS = 0;
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;

// Copies the (xSource, ySource, width, height) rectangle of `source` to (xDest, yDest) of
// `destination`, converting between the two devices' channel masks; the part outside either
// device is cut off. A destination alpha channel (`alphaMask`) comes out opaque. Only SRCCOPY
// is done. False (with the reason in GetLastError) for another operation, a negative size or
// a device it cannot read.
bool BitBlt(const DevicePixels& destination, int xDest, int yDest, int width, int height, const DevicePixels& source,
            int xSource, int ySource, std::uint32_t operation);
// The reason the last failed call gave.
std::uint32_t GetLastError();

}  // namespace platform::gdi
