// Loads and stores of little-endian pixel values at any byte address, and row addressing with
// 64-bit offsets. Used by the pixel converter, software images and the blit kernels.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "pixel values are stored little-endian and read as host words");

inline std::uint16_t LoadPixel16(const std::uint8_t* p)
{
    std::uint16_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline std::uint32_t LoadPixel24(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16;
}

inline std::uint32_t LoadPixel32(const std::uint8_t* p)
{
    std::uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline std::uint64_t LoadPixels64(const std::uint8_t* p)
{
    std::uint64_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline void StorePixel16(std::uint8_t* p, std::uint32_t value)
{
    const auto v = static_cast<std::uint16_t>(value);
    std::memcpy(p, &v, sizeof(v));
}

inline void StorePixel24(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
}

inline void StorePixel32(std::uint8_t* p, std::uint32_t value)
{
    std::memcpy(p, &value, sizeof(value));
}

inline void StorePixels64(std::uint8_t* p, std::uint64_t value)
{
    std::memcpy(p, &value, sizeof(value));
}

// Loads a pixel of 1, 2, 3 or 4 bytes.
inline std::uint32_t LoadPixelBytes(const std::uint8_t* p, int bytes)
{
    switch (bytes) {
    case 1: return p[0];
    case 2: return LoadPixel16(p);
    case 3: return LoadPixel24(p);
    default: return LoadPixel32(p);
    }
}

// Stores the low 1, 2, 3 or 4 bytes of a value.
inline void StorePixelBytes(std::uint8_t* p, int bytes, std::uint32_t value)
{
    switch (bytes) {
    case 1: p[0] = static_cast<std::uint8_t>(value); break;
    case 2: StorePixel16(p, value); break;
    case 3: StorePixel24(p, value); break;
    default: StorePixel32(p, value); break;
    }
}

// The address of pixel (x, y) of a buffer, computed in 64 bits so that no row offset wraps.
inline std::uint8_t* PixelAddress(std::uint8_t* base, std::int64_t pitch, std::int64_t x,
                                  std::int64_t y, std::int64_t bytesPerPixel)
{
    return base + (y * pitch + x * bytesPerPixel);
}

inline const std::uint8_t* PixelAddress(const std::uint8_t* base, std::int64_t pitch,
                                        std::int64_t x, std::int64_t y,
                                        std::int64_t bytesPerPixel)
{
    return base + (y * pitch + x * bytesPerPixel);
}
