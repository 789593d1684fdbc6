// Device-to-device copies over pixels in memory.
#include "platform/gdi/device_blit.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {
namespace {

thread_local std::uint32_t g_lastError = ERROR_SUCCESS;

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;
};

Channel ChannelOf(std::uint32_t mask)
{
    Channel channel{mask, 0, 0};
    if (mask == 0) {
        return channel;
    }
    while (((mask >> channel.shift) & 1u) == 0) {
        ++channel.shift;
    }
    while (channel.shift + channel.width < 32 && ((mask >> (channel.shift + channel.width)) & 1u) != 0) {
        ++channel.width;
    }
    return channel;
}

bool Readable(const DevicePixels& device)
{
    return device.pixels != nullptr && device.width > 0 && device.height > 0 &&
           (device.bitCount == 16 || device.bitCount == 32) &&
           device.pitch >= static_cast<std::int64_t>(device.width) * (device.bitCount / 8);
}

std::uint32_t Read(const std::uint8_t* at, std::uint32_t bytes)
{
    if (bytes == 2) {
        std::uint16_t value = 0;
        std::memcpy(&value, at, 2);
        return value;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

void Write(std::uint8_t* at, std::uint32_t bytes, std::uint32_t value)
{
    if (bytes == 2) {
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(at, &narrow, 2);
    } else {
        std::memcpy(at, &value, 4);
    }
}

// A channel value moved from one width to another; widening repeats the top bits, so white
// stays white.
std::uint32_t Rescale(std::uint32_t value, int from, int to)
{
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
    const auto cut = [&](std::int64_t& a, std::int64_t& b, std::int64_t& size) {
        if (a < 0) {
            size += a;
            b -= a;
            a = 0;
        }
    };
    cut(sx, dx, w);
    cut(sy, dy, h);
    cut(dx, sx, w);
    cut(dy, sy, h);
    w = std::min({w, static_cast<std::int64_t>(source.width) - sx, static_cast<std::int64_t>(destination.width) - dx});
    h = std::min(
        {h, static_cast<std::int64_t>(source.height) - sy, static_cast<std::int64_t>(destination.height) - dy});
    if (w <= 0 || h <= 0) {
        g_lastError = ERROR_SUCCESS;
        return true;
    }
    const std::uint32_t inBytes = source.bitCount / 8;
    const std::uint32_t outBytes = destination.bitCount / 8;
    const Channel in[3] = {ChannelOf(source.redMask), ChannelOf(source.greenMask), ChannelOf(source.blueMask)};
    const Channel out[3] = {ChannelOf(destination.redMask), ChannelOf(destination.greenMask),
                            ChannelOf(destination.blueMask)};
    const std::uint32_t opaque = destination.alphaMask;
    for (std::int64_t row = 0; row < h; ++row) {
        const std::uint8_t* from = source.pixels + (sy + row) * source.pitch + sx * inBytes;
        std::uint8_t* to = destination.pixels + (dy + row) * destination.pitch + dx * outBytes;
        for (std::int64_t column = 0; column < w; ++column) {
            const std::uint32_t pixel = Read(from + column * inBytes, inBytes);
            std::uint32_t result = opaque;
            for (int c = 0; c < 3; ++c) {
                if (in[c].width == 0 || out[c].width == 0) {
                    continue;
                }
                const std::uint32_t value = Rescale((pixel & in[c].mask) >> in[c].shift, in[c].width, out[c].width);
                result |= (value << out[c].shift) & out[c].mask;
            }
            Write(to + column * outBytes, outBytes, result);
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
