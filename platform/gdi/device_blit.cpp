// Device-to-device copies over pixels in memory.
#include "platform/gdi/device_blit.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/pixel_channels.h"

namespace platform::gdi {
namespace {

// Each thread keeps its own value, and BitBlt writes it on success as well as on failure, so
// GetLastError after a successful copy reads ERROR_SUCCESS.
thread_local std::uint32_t g_lastError = ERROR_SUCCESS;

bool Readable(const DevicePixels& device)
{
    // Masks are not checked here. A row must fit in the pitch, so a 100-pixel row at 32 bits needs
    // a pitch of at least 400 bytes.
    return device.pixels != nullptr && device.width > 0 && device.height > 0 &&
           (device.bitCount == 16 || device.bitCount == 32) &&
           device.pitch >= static_cast<std::int64_t>(device.width) * (device.bitCount / 8);
}

// A channel value moved from one width to another; widening repeats the top bits, so white
// stays white.
std::uint32_t Rescale(std::uint32_t value, int from, int to)
{
    // Widening repeats the value until at least `to` bits are filled, then drops the surplus:
    // 5-bit 31 widened to 8 bits becomes 1023 after two passes, and shifting right by 2 gives 255.
    // `from` must not be 0, or the loop never ends; BitBlt skips such channels.
    if (from == to) {
        return value;
    }
    if (from > to) {
        return value >> (from - to);
    }
    std::uint32_t result = 0;
    int filled = 0;
    while (filled < to) {
        result = (result << from) | value;
        filled += from;
    }
    return result >> (filled - to);
}

// Records the reason and returns false, so a caller can fail in one statement.
bool Fail(std::uint32_t error)
{
    g_lastError = error;
    return false;
}

}  // namespace

bool BitBlt(const DevicePixels& destination, int xDest, int yDest, int width, int height, const DevicePixels& source,
            int xSource, int ySource, std::uint32_t operation)
{
    if (operation != SRCCOPY || width < 0 || height < 0 || !Readable(destination) || !Readable(source)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // Cut the rectangle to the source, then to the destination, moving both corners together.
    std::int64_t sx = xSource, sy = ySource, dx = xDest, dy = yDest;
    std::int64_t w = width, h = height;
    // If a corner coordinate is negative, the overhang comes off the size and the partner corner
    // moves on by the same amount: sx = -3, dx = 10, w = 20 becomes sx = 0, dx = 13, w = 17.
    const auto cut = [&](std::int64_t& a, std::int64_t& b, std::int64_t& size) {
        if (a < 0) {
            size += a;
            b -= a;
            a = 0;
        }
    };
    cut(sx, dx, w);
    cut(sy, dy, h);
    // The destination passes see the shift the source passes made: sx = -2, dx = -5 ends at sx =
    // 3, dx = 0, with the width 5 smaller.
    cut(dx, sx, w);
    cut(dy, sy, h);
    w = std::min({w, static_cast<std::int64_t>(source.width) - sx, static_cast<std::int64_t>(destination.width) - dx});
    h = std::min(
        {h, static_cast<std::int64_t>(source.height) - sy, static_cast<std::int64_t>(destination.height) - dy});
    // A rectangle wholly outside either device copies nothing and still succeeds.
    if (w <= 0 || h <= 0) {
        g_lastError = ERROR_SUCCESS;
        return true;
    }
    const std::uint32_t inBytes = source.bitCount / 8;
    const std::uint32_t outBytes = destination.bitCount / 8;
    const Channel in[3] = {ChannelOf(source.redMask), ChannelOf(source.greenMask), ChannelOf(source.blueMask)};
    const Channel out[3] = {ChannelOf(destination.redMask), ChannelOf(destination.greenMask),
                            ChannelOf(destination.blueMask)};
    // Every written pixel starts with all of its alpha bits set. The channels are then ORed in,
    // and bits in no mask stay zero.
    const std::uint32_t opaque = destination.alphaMask;
    for (std::int64_t row = 0; row < h; ++row) {
        const std::uint8_t* from = source.pixels + (sy + row) * source.pitch + sx * inBytes;
        std::uint8_t* to = destination.pixels + (dy + row) * destination.pitch + dx * outBytes;
        for (std::int64_t column = 0; column < w; ++column) {
            const std::uint32_t pixel = ReadPixel(from + column * inBytes, static_cast<int>(inBytes));
            std::uint32_t result = opaque;
            for (int c = 0; c < 3; ++c) {
                // A channel missing on either side leaves its bits zero in the result.
                if (in[c].width == 0 || out[c].width == 0) {
                    continue;
                }
                const std::uint32_t value = Rescale((pixel & in[c].mask) >> in[c].shift, in[c].width, out[c].width);
                result |= (value << out[c].shift) & out[c].mask;
            }
            WritePixel(to + column * outBytes, static_cast<int>(outBytes), result);
        }
    }
    g_lastError = ERROR_SUCCESS;
    return true;
}

std::uint32_t GetLastError()
{
    return g_lastError;
}

}  // namespace platform::gdi
