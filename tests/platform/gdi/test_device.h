// A device of packed pixels for the bitmap-transfer and device-copy tests: its bytes and the
// view the transfers write through, with each pixel read and written as a value.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/dib_transfer.h"

namespace gdi_test {

struct Device {
    Device(int width, int height, std::uint32_t bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
           std::uint32_t alpha = 0)
        : pixels(static_cast<std::size_t>(width) * height * (bits / 8), 0)
    {
        view.pixels = pixels.data();
        view.pitch = static_cast<std::int64_t>(width) * (bits / 8);
        view.width = width;
        view.height = height;
        view.bitCount = bits;
        view.redMask = red;
        view.greenMask = green;
        view.blueMask = blue;
        view.alphaMask = alpha;
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::uint32_t At(int x, int y) const
    {
        std::uint32_t value = 0;
        std::memcpy(&value, pixels.data() + view.pitch * y + x * (view.bitCount / 8), view.bitCount / 8);
        return value;
    }
    void Set(int x, int y, std::uint32_t value)
    {
        std::memcpy(pixels.data() + view.pitch * y + x * (view.bitCount / 8), &value, view.bitCount / 8);
    }

    std::vector<std::uint8_t> pixels;
    platform::gdi::DevicePixels view;
};

}  // namespace gdi_test
