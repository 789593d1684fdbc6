// Colour channels of a masked pixel layout, and reading and writing 16- and 32-bit pixels in
// memory: shared by the bitmap transfers and the device-to-device copies.
#pragma once

#include <cstdint>
#include <cstring>

namespace platform::gdi {

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;
};

inline Channel ChannelOf(std::uint32_t mask)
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

inline std::uint32_t ReadPixel(const std::uint8_t* at, int bytes)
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

inline void WritePixel(std::uint8_t* at, int bytes, std::uint32_t value)
{
    if (bytes == 2) {
        const auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(at, &narrow, 2);
    } else {
        std::memcpy(at, &value, 4);
    }
}

}  // namespace platform::gdi
