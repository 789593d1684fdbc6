// The no-mask bits of captured pixels.
#include "media/display/soft/unused_pixel_bits.h"

#include <cstring>
#include <utility>

int FillUnusedPixelBits(Rect area, std::uint8_t* pixels, std::int64_t pitch, const PixelFormat& format,
                        std::uint32_t value)
{
    // The corners are put in order, so a rectangle given right to left or bottom to top fills the
    // same pixels.
    if (area.left > area.right) {
        std::swap(area.left, area.right);
    }
    if (area.top > area.bottom) {
        std::swap(area.top, area.bottom);
    }
    const int bytes = format.bytesPerPixel;
    // A format with no no-mask bits, a null buffer, or pixels of 1 or 3 bytes leaves everything
    // untouched and still returns 0.
    if (format.noMaskBits == 0 || pixels == nullptr || (bytes != 2 && bytes != 4)) {
        return 0;
    }
    // When the no-mask bits are exactly the top byte of a four-byte pixel, `value` is ORed into
    // byte 3 unshifted. Byte 3 is the top byte in little-endian order.
    const bool topByte = bytes == 4 && format.noMaskBits == 0xFF000000u;
    const std::uint32_t bits = topByte ? 0 : value << format.noMaskLocation;
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
        // Row offsets use 64-bit arithmetic, so y times pitch cannot overflow an int.
        std::uint8_t* p = pixels + y * pitch + std::int64_t{area.left} * bytes;
        for (std::int64_t x = area.left; x < area.right; ++x, p += bytes) {
            if (topByte) {
                p[3] = static_cast<std::uint8_t>(p[3] | value);
            } else if (bytes == 4) {
                std::uint32_t v;
                // memcpy reads and writes each pixel without requiring aligned addresses.
                std::memcpy(&v, p, 4);
                v |= bits;
                std::memcpy(p, &v, 4);
            } else {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                v = static_cast<std::uint16_t>(v | bits);
                std::memcpy(p, &v, 2);
            }
        }
    }
    return 0;
}
