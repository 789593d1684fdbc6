// Small integer helpers of the map's arithmetic on values from files and scripts: Euclidean
// wrap-around, the absolute value, saturation and wrapping into the 32-bit range.
#pragma once

#include <cstdint>
#include <limits>

// v modulo n into 0 .. n - 1 for n >= 1 (negative values come back from the other side); v
// itself for n < 1.
inline std::int64_t WrapCell(std::int64_t v, std::int64_t n)
{
    if (n < 1) {
        return v;
    }
    if (v >= 0 && v < n) {
        return v;
    }
    const std::int64_t r = v % n;
    return r < 0 ? r + n : r;
}

// |v|, for values far inside the 64-bit range (differences of 32-bit cells and pulls).
inline std::int64_t Abs64(std::int64_t v)
{
    return v < 0 ? -v : v;
}

// v held in the 32-bit range.
inline std::int32_t Saturate32(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(v);
}

// The low 32 bits of v, as a 32-bit sum would leave them.
inline std::int32_t Wrap32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
