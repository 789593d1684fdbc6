// The packed add of a flat colour onto 32-bit pixels as byte arithmetic, for the fill loops.
// The packed add drops the lowest bit of green and red from both words, adds them as one word
// so each channel's carry lands in the next channel's lowest bit (the fourth byte gets red's),
// ors both lowest bits back in and fills an overflowing channel with ones. Per byte that is a
// saturating add of the pixel (its fourth byte cleared, the colour's lowest bits of green and red
// ored in) and the colour without those bits, with a one ored into the byte above each byte
// whose sum passed 255. A pixel's lowest bit cannot push an even sum past 255, so the carry test
// may read the pixel with its own lowest bits.
#pragma once

#include <cstdint>

struct FlatAddConstants {
    std::uint32_t lows;   // the colour's lowest bits of green and red
    std::uint32_t added;  // the colour without them and without its fourth byte
    std::uint32_t limit;  // per byte 255 - added: a byte above it carries
};

inline FlatAddConstants FlatAddConstantsOf(std::uint32_t colour)
{
    const std::uint32_t added = colour & 0x00FEFEFFu;
    return FlatAddConstants{colour & 0x00010100u, added, ~added};
}

// The packed add of `colour` onto the first pixels of a run of `count`, eight at a time with
// AVX2; returns how many it drew (a multiple of eight). Call only where the AVX2 set is chosen.
std::int64_t AddFlatRunAvx2(std::uint8_t* pixels, std::int64_t count, std::uint32_t colour);
